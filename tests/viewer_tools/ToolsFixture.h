// Shared fixture of the tool-window tests: a fake viewer that records its FindLine calls, a grid in a host
// window, the tests' answering platform and a temporary config folder.
#pragma once

#include "../support/DialogAnswer.h"
#include "../viewer_base/TestFolder.h"
#include "framework/Wnd.h"
#include "framework/core/RecordingPlatform.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CFakeViewer : public CViewer {
public:
    struct FindCall {
        CString key;
        bool nullField = false;
        BOOL warn = FALSE;
        BOOL exactOnly = FALSE;
    };
    BOOL FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly) override
    {
        m_finds.push_back({CString(key), keyField == nullptr, warn, exactOnly});
        return TRUE;
    }
    std::vector<FindCall> m_finds;
};

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts text into the grid's cell (column, row) and makes row the active one.
    void SetCurrentLine(long column, long row, LPCTSTR text);
    // What the viewer does on the first press: constructs and creates the window (FALSE when it refused).
    template <class T>
    BOOL OpenTool(T*& slot, int kind = 0)
    {
        slot = new T(nullptr);
        slot->SetOwnerSlot(&slot);
        slot->m_nLineColumn = viewer.m_nKeyColumn;
        slot->m_strLine = viewer.GetCellText(viewer.m_nKeyColumn, -1);
        slot->m_nViewerKind = kind;
        slot->m_pViewer = &viewer;
        slot->m_pGrid = &grid;
        slot->m_strIndexFile = viewer.m_strDataPath + viewer.m_strIndexTable;
        slot->m_strBookmarkFile = viewer.m_strBookmarkFile;
        return slot->CreateModeless();
    }
    // What the viewer does on a later press: hides a visible window, shows a hidden one with the line again.
    template <class T>
    void PressAgain(T* window)
    {
        if (window->IsWindowVisible()) {
            window->ShowWindow(SW_HIDE);
            return;
        }
        window->m_strLine = viewer.GetCellText(viewer.m_nKeyColumn, -1);
        window->m_pViewer = &viewer;
        window->m_pGrid = &grid;
        window->UpdateData(FALSE);
        window->ShowWindow(SW_SHOW);
    }
    // Text of a control of a window.
    static CString ControlText(CWnd* window, int id);
    // Types text into an edit as a user would (replacing what it holds).
    static void TypeInto(CWnd* window, int id, LPCTSTR text);
    static void Click(CWnd* window, int id);

    TestFolder folder;
    CTestPlatform platform;
    CPlatform* m_oldPlatform = nullptr;
    CWnd host;
    CSpreadSheet grid;
    CFakeViewer viewer;
};

// Clicks (or double-clicks) list item index of list box id as a user would.
void ClickListItem(CWnd* window, int id, int index, bool doubleClick = false);
// The texts of a list box's items.
std::vector<CString> ListTexts(CWnd* window, int id);
