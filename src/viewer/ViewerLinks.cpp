// CViewer: the dialog-bar controls linked to grid columns, the status label, the viewer's side of its
// CostList window and the three modeless tool windows.
#include "viewer/Viewer.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "viewer/BookmarksDlg.h"
#include "viewer/CostListWindow.h"
#include "viewer/GoToLineDlg.h"
#include "viewer/SearchDlg.h"
#include "viewer/SpreadSheet.h"

namespace {

// A link to this control id gets its cell text through FormatLineNumber, unless the link is
// flagged numeric, because that flag is tested first.
constexpr UINT kLineNumberDisplay = 6058;

}  // namespace

// ---- linked controls -------------------------------------------------------------------------------------------

BOOL CViewer::UpdateLinkedControls(long row, double factor)
{
    if (!HasGrid()) return FALSE;
    // Row -1 stands for the viewer's current row, so the controls can follow the active line
    // without the caller knowing its number.
    if (row == -1) row = m_nCurrentRow;
    m_pGrid->SetBlockMode(FALSE);
    // The link arrays run in parallel: entry i of each describes the same link. A link whose bar
    // or control has no window is passed over and the others are still updated, so TRUE does not
    // mean that every control was written.
    for (int i = 0; i < m_linkColumns.GetSize(); ++i) {
        CWnd* bar = static_cast<CWnd*>(m_linkParents[i]);
        if (!bar || !bar->GetSafeHwnd()) continue;
        CWnd* control = bar->GetDlgItem(m_linkControlIds[i]);
        if (!control || !control->GetSafeHwnd()) continue;
        CString text = GetCellText(m_linkColumns[i], row);
        if (m_linkNumeric[i]) {
            text = FormatCostText(text, factor, TRUE, FALSE);
        } else if (m_linkControlIds[i] == kLineNumberDisplay) {
            text = FormatLineNumber(text);
        }
        CString shown;
        // Text is written only when it differs, which spares a repaint and, in an edit control,
        // the loss of the caret position.
        control->GetWindowText(shown);
        if (shown != text) control->SetWindowText(text);
    }
    return TRUE;
}

// The index is a position in the link arrays, not a control id. Null text empties the control.
BOOL CViewer::SetLinkedControlText(int index, LPCTSTR text)
{
    if (index < 0 || index >= m_linkControlIds.GetSize()) return FALSE;
    CWnd* bar = static_cast<CWnd*>(m_linkParents[index]);
    if (!bar || !bar->GetSafeHwnd()) return FALSE;
    CWnd* control = bar->GetDlgItem(m_linkControlIds[index]);
    if (!control || !control->GetSafeHwnd()) return FALSE;
    control->SetWindowText(text ? text : "");
    return TRUE;
}

// An empty result can mean a bad index, a missing window or a control that is really empty; the
// caller cannot tell these apart.
CString CViewer::GetLinkedControlText(int index)
{
    CString text;
    if (index < 0 || index >= m_linkControlIds.GetSize()) return text;
    CWnd* bar = static_cast<CWnd*>(m_linkParents[index]);
    if (!bar || !bar->GetSafeHwnd()) return text;
    CWnd* control = bar->GetDlgItem(m_linkControlIds[index]);
    if (control && control->GetSafeHwnd()) control->GetWindowText(text);
    return text;
}

// Hands back the text it replaces, so a caller can put it back afterwards.
CString CViewer::SetStatusText(LPCTSTR text)
{
    CString previous;
    if (!m_statusLabel.GetSafeHwnd()) return previous;
    m_statusLabel.GetWindowText(previous);
    m_statusLabel.SetWindowText(text ? text : "");
    return previous;
}

// ---- CostList window -------------------------------------------------------------------------------------------

BOOL CViewer::ShowCostList()
{
    if (!HasGrid() || m_strProjectCostList.IsEmpty()) return FALSE;
    if (m_pCostList && m_pCostList->GetSafeHwnd()) {
        if (m_pCostList->IsWindowVisible()) {
            m_pCostList->ShowWindow(SW_HIDE);
        } else if (!(m_bAddingLine && m_bCostListHidden)) {
            m_pCostList->ShowWindow(SW_SHOW);
        }
    } else {
        // A window object without a window never comes back to life.
        if (m_pCostList) {
            CCostListWindow* stale = m_pCostList;
            m_pCostList = nullptr;
            delete stale;
        }
        CCostListWindow* window = NewCostListWindow();
        if (!window) return FALSE;
        // The window gets the address of the viewer's pointer so that it can clear it when it goes
        // away by itself.
        window->m_ppOwnerSlot = &m_pCostList;
        window->m_pViewer = this;
        window->m_pViewerGrid = m_pGrid;
        window->m_strMasterFile = theSettings.m_strProgramFolder + m_strMasterCostList;
        window->m_strProjectFile = m_strProjectCostList;
        window->m_strFilter = m_strCostListFilter;
        window->m_strExtension = m_strCostListExt;
        window->m_bStayHidden = m_bCostListHidden;
        window->m_bReportFirst = m_bCostListReportFirst;
        window->m_nMenuId = m_nCostListMenu;
        // Stored before Create, so code that runs during creation can already reach the window.
        // After a failure, a changed pointer shows that the window has gone and must not be
        // deleted again.
        m_pCostList = window;
        if (!window->Create()) {
            // The next press tries again.
            if (m_pCostList == window) {
                m_pCostList = nullptr;
                delete window;
            }
            return FALSE;
        }
    }
    // Skipped while a line is being added; AddCurrentLineToCostList runs the check itself once the
    // line is in.
    if (m_pCostList && m_pCostList->GetSafeHwnd() && m_pCostList->IsWindowVisible() && !m_bAddingLine)
        m_pCostList->CheckLines(FALSE);
    return TRUE;
}

void CViewer::AddCurrentLineToCostList()
{
    m_bAddingLine = TRUE;
    BOOL shown = FALSE;
    // ShowCostList is a toggle, so it is called only when no window is visible; otherwise it would
    // hide the list that is about to receive the line.
    if (!m_pCostList || !m_pCostList->GetSafeHwnd() || !m_pCostList->IsWindowVisible()) {
        ShowCostList();
        shown = TRUE;
    }
    if (m_pCostList && m_pCostList->GetSafeHwnd()) {
        m_pCostList->OnAddCurrentLine();
        // The pointer is tested again because adding the line may have closed the window.
        if (shown && m_pCostList && m_pCostList->GetSafeHwnd()) m_pCostList->CheckLines(FALSE);
    }
    m_bAddingLine = FALSE;
}

void CViewer::CloseCostList()
{
    CCostListWindow* window = m_pCostList;
    if (!window) return;
    window->Close();
    // Close may have destroyed the window, which then cleared the pointer.
    if (m_pCostList == window) {
        m_pCostList = nullptr;
        delete window;
    }
}

// ---- tool windows ------------------------------------------------------------------------------------------------

void CViewer::PrepareToolWindow(CGoToBaseDlg& window, BOOL creating)
{
    // Row -1 reads the key column of the active row. These three values are refreshed each time a
    // hidden window is shown again; those below are set once, at creation.
    window.m_strLine = GetCellText(m_nKeyColumn, -1);
    window.m_pViewer = this;
    window.m_pGrid = m_pGrid;
    if (!creating) return;
    window.m_nLineColumn = static_cast<int>(m_nKeyColumn);
    window.m_nViewerKind = ViewerKind();
    window.m_strIndexFile = m_strDataPath + m_strIndexTable;
    window.m_strBookmarkFile = m_strBookmarkFile;
}

namespace {

// Creates or toggles one tool window whose pointer the viewer keeps in slot.
template <class T>
BOOL ShowToolWindow(CViewer& viewer, T*& slot)
{
    if (!viewer.HasGrid()) return FALSE;
    if (slot && slot->GetSafeHwnd()) {
        if (slot->IsWindowVisible()) {
            slot->ShowWindow(SW_HIDE);
        } else {
            viewer.PrepareToolWindow(*slot, FALSE);
            // Moves the refreshed members into the controls; without it the window would reappear
            // with the line it showed before.
            slot->UpdateData(FALSE);
            slot->ShowWindow(SW_SHOW);
        }
        return TRUE;
    }
    if (slot) {
        T* stale = slot;
        slot = nullptr;
        delete stale;
    }
    T* window = new T(nullptr);
    // Owner slot and pointer are both in place before CreateModeless, so the window can clear the
    // slot if it is destroyed during creation. The comparison with slot below then prevents a
    // second delete. A refused creation still returns TRUE; only a missing grid gives FALSE.
    window->SetOwnerSlot(&slot);
    slot = window;
    viewer.PrepareToolWindow(*window, TRUE);
    if (!window->CreateModeless() && slot == window) {
        // Refused: the pointer stays null and the next press tries again.
        slot = nullptr;
        delete window;
    }
    return TRUE;
}

// Empties the slot before deleting, so nothing run by the destructor finds a half-destroyed window
// through it. A null slot is harmless, so closing a window that was never opened does nothing.
template <class T>
void CloseToolWindow(T*& slot)
{
    T* window = slot;
    slot = nullptr;
    delete window;
}

}  // namespace

BOOL CViewer::ShowGoToLineWindow() { return ShowToolWindow(*this, m_pGoToWnd); }
BOOL CViewer::ShowSearchOnKeywordWindow() { return ShowToolWindow(*this, m_pSearchWnd); }
BOOL CViewer::ShowBookmarksWindow() { return ShowToolWindow(*this, m_pBookmarksWnd); }
void CViewer::CloseGoToLineWindow() { CloseToolWindow(m_pGoToWnd); }
void CViewer::CloseSearchOnKeywordWindow() { CloseToolWindow(m_pSearchWnd); }
void CViewer::CloseBookmarksWindow() { CloseToolWindow(m_pBookmarksWnd); }
