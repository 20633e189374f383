// Fixtures of the CostList tests: folders of the test's own (per-user program folder, config folder, a
// project folder), the tests' answering platform (it ends the modal dialogs), and a small viewer that plays the
// viewer's part for the CostList window: its grid holds a few priced lines in the CostList's own column
// layout (2 key, 3 description, 4 crew, 7 unit, 8-12 costs), and it answers the CostList operations.
#pragma once

#include "common/AppSettings.h"
#include "costlist/CostListDlg.h"
#include "framework/Afx.h"
#include "framework/core/RecordingPlatform.h"
#include "support/DialogAnswer.h"
#include "support/EventLoop.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One line of the test viewer.
struct TestLine {
    std::string key;
    std::string description;
    std::string unit = "EA";
    std::vector<std::string> costs = {"10.00", "20.00", "5.00", "35.00", "45.50"};   // columns 8-12
    std::string crew = "C-1";
};

class CTestViewer : public CViewer {
public:
    CTestViewer();

    // Writes the lines into the viewer grid (row r+1 for line r) and the end row after them.
    void ShowLines(const std::vector<TestLine>& lines);
    // Makes the window as the viewer does on first use (the window maker, the hand-over, Create); the
    // window or null when it did not open.
    CCostListDlg* OpenCostList();
    CCostListDlg* Window() const { return static_cast<CCostListDlg*>(m_pCostList); }
    // Adds the line in viewer row row with the quantity text as the quantity edit holds it.
    void AddLine(long row, const char* quantity = nullptr);
    void SelectViewerRow(long row);

    BOOL PrepareCostListKey() override;
    BOOL CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity) override;
    BOOL IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow) override;
    BOOL FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly) override;
    int GetCostListUnitColumn() override { return m_nUnitColumn; }
    int GetCostListNoteColumn() override { return m_nNoteColumn; }
    BOOL BuildCostListReport(CSpreadSheet* lines, CSpreadSheet* report, int mode) override;

    std::vector<TestLine> m_lines;
    CString m_strRelease = "2024";
    BOOL m_bRefuse = FALSE;          // PrepareCostListKey refuses
    BOOL m_bCopyFails = FALSE;       // CopyLineToCostList fails
    std::vector<std::string> m_missingKeys;   // FindLine finds these nowhere
    int m_nUnitColumn = 7;
    int m_nNoteColumn = 16;
    int m_nFinds = 0;
    int m_nReports = 0;
    std::vector<std::string> m_foundKeys;

    CWnd m_host;
    CSpreadSheet m_grid;
    CWnd m_bar;                      // holds the quantity edit
};

class CostListTest : public ::testing::Test {
protected:
    CostListTest();
    ~CostListTest() override;

    // A path in the project folder.
    CString ProjectPath(const char* name) const;
    CString Folder(const char* name) const;
    CString ProjectFile() const { return ProjectPath("Project.UDL"); }
    // A CostList file with the lines (made through a window of its own, closed again).
    void MakeListFile(const CString& path, const std::vector<std::pair<long, const char*>>& rows);
    // Display text of a lines-grid cell of the open window.
    CString Cell(long col, long row);
    CString Formula(long col, long row);
    long Rows();
    // The recorded user file of the units window.
    CString RecordedUserFile();
    // Counts the message boxes whose text contains the fragment.
    int Told(const char* fragment) const;

    QTemporaryDir m_dir;
    CTestPlatform platform;
    CTestViewer viewer;

private:
    CScopedPlatform m_scoped{platform};
    std::string m_oldHome, m_oldConfig;
};

// The standard three lines.
std::vector<TestLine> StandardLines();
