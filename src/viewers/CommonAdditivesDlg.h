// CCommonAdditivesDlg: the modeless Common Additives window of the model viewer, owned by the main frame. Its
// grid (1004, over the whole client area) lists the model's common additives with their quantities; the
// window lies over the lower part of the models grid (collapsed) or over all of it (expanded). Minimise and
// maximise switch between the two, the close box hides the window.
#pragma once

#include "framework/Dialog.h"
#include "viewer/SpreadSheet.h"

#include <memory>

class CModel;
class QObject;

constexpr UINT IDD_COMMON_ADDITIVES = 8939;
constexpr UINT IDC_ADDITIVES_GRID = 1004;

class CCommonAdditivesDlg : public CDialog {
public:
    explicit CCommonAdditivesDlg(CWnd* pParent = nullptr);
    ~CCommonAdditivesDlg() override;

    // Creates the window (hidden) from its template unless the grid has a window already; TRUE when it
    // exists afterwards.
    BOOL CreateIfNeeded(CWnd* pParent);
    // Expand when m_expanded, else Collapse.
    void ApplyLayout();
    // Over the lower part of the target: 130 pixels below its top, halved while that does not fit (at most
    // four times).
    void Collapse();
    // Over the whole target.
    void Expand();
    CSpreadSheet* GetGrid() { return &m_grid; }

    CSpreadSheet m_grid;
    CModel* m_viewer = nullptr;
    CWnd* m_targetWnd = nullptr;
    BOOL m_expanded = FALSE;

    void OnSysCommand(UINT nID, LPARAM lParam) override;
    // Enter and Escape typed in the grid belong to the grid (its cell editor), not to the dialog.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnOK() override;
    void OnCancel() override;
    void OnGridLeaveCell(long column, long row, long newColumn, long newRow, BOOL* cancel);
    void OnGridKeyUp();
    void OnGridEntryStored();

private:
    // Minimise and maximise requests of the window manager become SC_MINIMIZE and SC_MAXIMIZE.
    class CStateWatcher;
    std::unique_ptr<QObject> m_pWatcher;
};
