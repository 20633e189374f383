/*
 * Creates the additives window on demand, keeps it laid over a target window and passes grid
 * activity on to the viewer. CreateIfNeeded builds the dialog and DoDataExchange puts the grid in
 * it, after which the caller's m_viewer and m_targetWnd take effect; while they are null, saving
 * and layout do nothing. Window state changes go through the watcher to OnSysCommand, which picks
 * Collapse or Expand, and both record the choice in m_expanded for ApplyLayout. Moving the window
 * leads to OnSize, which stretches the grid to fit.
 */
#include "viewers/CommonAdditivesDlg.h"

#include "common/AppSettings.h"
#include "viewers/Model.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

// The window manager's minimise and maximise become the window's own layouts; the window itself returns to
// the normal state.
class CCommonAdditivesDlg::CStateWatcher : public QObject {
public:
    explicit CStateWatcher(CCommonAdditivesDlg* owner) : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowStateChange) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        const Qt::WindowStates state = widget->windowState();
        UINT command = 0;
        // Minimised is tested first because a window can carry the minimised and maximised flags
        // together.
        if (state & Qt::WindowMinimized) command = SC_MINIMIZE;
        else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) command = SC_MAXIMIZE;
        // Restoring the normal state below raises this event again; it yields no command, so the
        // exchange ends here.
        if (command == 0) return false;
        // The window may be destroyed before the timer fires, so the deferred code checks this
        // guard first.
        QPointer<QWidget> guard(widget);
        CCommonAdditivesDlg* owner = m_owner;
        // After the window manager is done with the change.
        QTimer::singleShot(0, widget, [guard, owner, command] {
            if (!guard) return;
            guard->setWindowState(Qt::WindowNoState);
            guard->showNormal();
            owner->OnSysCommand(command, 0);
        });
        return false;
    }

private:
    CCommonAdditivesDlg* m_owner;
};

CCommonAdditivesDlg::CCommonAdditivesDlg(CWnd* pParent) : CDialog(IDD_COMMON_ADDITIVES, pParent) {}

CCommonAdditivesDlg::~CCommonAdditivesDlg()
{
    // The filter comes off while the watcher still exists, as members are destroyed only after
    // this body.
    if (QWidget* w = GetSafeHwnd(); w && m_pWatcher) w->removeEventFilter(m_pWatcher.get());
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CCommonAdditivesDlg::CreateIfNeeded(CWnd* pParent)
{
    if (m_grid.GetSafeHwnd()) return TRUE;
    if (!GetSafeHwnd() && !Create(IDD_COMMON_ADDITIVES, pParent)) return FALSE;
    ShowWindow(SW_HIDE);
    // The window can exist without its grid when the grid's creation failed, so success is judged
    // by the grid.
    return m_grid.GetSafeHwnd() != nullptr;
}

void CCommonAdditivesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The grid takes the place of the template's placeholder.
    if (pDX->m_bSaveAndValidate || m_grid.GetSafeHwnd()) return;
    // Fallback size when the template has no placeholder; OnSize later fits the grid to the client
    // area.
    RECT rc{0, 0, 100, 100};
    if (CWnd* placeholder = GetDlgItem(IDC_ADDITIVES_GRID)) {
        placeholder->GetWindowRect(&rc);
        ScreenToClient(&rc);
        placeholder->ShowWindow(SW_HIDE);
        // The placeholder gives up its control id because the grid is created with the same one.
        if (QWidget* w = placeholder->GetSafeHwnd()) w->setProperty("id", 0);
    }
    if (!m_grid.Create("Grid", "additives", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, this, IDC_ADDITIVES_GRID)) return;
    CSpreadSheetEvents events;
    events.OnLeaveCell = [this](long c, long r, long nc, long nr, BOOL* cancel) { OnGridLeaveCell(c, r, nc, nr, cancel); };
    events.OnKeyUp = [this](short*, short) { OnGridKeyUp(); };
    // An entry stored by Enter, Tab, an arrow or a click elsewhere raises no key-up of its own.
    events.OnEditCommit = [this](long, long) { OnGridEntryStored(); };
    m_grid.SetEvents(events);
}

BOOL CCommonAdditivesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    if (QWidget* w = GetSafeHwnd(); w && !m_pWatcher) {
        m_pWatcher = std::make_unique<CStateWatcher>(this);
        w->installEventFilter(m_pWatcher.get());
    }
    return TRUE;
}

void CCommonAdditivesDlg::ApplyLayout()
{
    if (m_expanded) Expand();
    else Collapse();
}

void CCommonAdditivesDlg::Collapse()
{
    if (!m_targetWnd || !m_targetWnd->GetSafeHwnd() || !GetSafeHwnd()) return;
    CRect target;
    m_targetWnd->GetWindowRect(&target);
    int d = 130;
    // A target 60 pixels high takes the offset from 130 to 65 to 33, leaving a window 27 high.
    // Four halvings end at 9.
    for (int i = 0; i < 4 && target.top + d >= target.bottom; ++i) d -= d / 2;
    MoveWindow(target.left, target.top + d, target.Width(), target.bottom - (target.top + d), TRUE);
    m_expanded = FALSE;
}

void CCommonAdditivesDlg::Expand()
{
    if (!m_targetWnd || !m_targetWnd->GetSafeHwnd() || !GetSafeHwnd()) return;
    CRect target;
    m_targetWnd->GetWindowRect(&target);
    MoveWindow(target.left, target.top, target.Width(), target.Height(), TRUE);
    m_expanded = TRUE;
}

void CCommonAdditivesDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The low four bits of a system command are used internally by Windows, so 0xF032 must still
    // match SC_MAXIMIZE, 0xF030.
    switch (nID & 0xFFF0) {
    case SC_MINIMIZE:
        Collapse();
        break;
    case SC_MAXIMIZE:
        Expand();
        break;
    case SC_CLOSE:
        ShowWindow(SW_HIDE);
        break;
    default:
        CDialog::OnSysCommand(nID, lParam);
        break;
    }
}

void CCommonAdditivesDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before DoDataExchange has created the grid.
    if (m_grid.GetSafeHwnd()) m_grid.MoveWindow(0, 0, cx, cy, TRUE);
}

// The grid covers the whole client area, so erasing beneath it would only add flicker.
BOOL CCommonAdditivesDlg::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CCommonAdditivesDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        QWidget* grid = m_grid.GetSafeHwnd();
        // FALSE lets the key travel on to the grid or its child editor; the base class would turn
        // it into OnOK or OnCancel.
        if (grid && pMsg->hwnd && (pMsg->hwnd == grid || grid->isAncestorOf(pMsg->hwnd))) return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Enter belongs to the grid's cell editor; Escape, like the close box, only hides the window.
void CCommonAdditivesDlg::OnOK() {}

// The base handler is not called, so the dialog is not ended and the grid keeps its contents for
// the next showing.
void CCommonAdditivesDlg::OnCancel() { ShowWindow(SW_HIDE); }

// Column 2 from row 3 down accepts the move, while column 2, row 2 or column 3, row 5 cancels it.
void CCommonAdditivesDlg::OnGridLeaveCell(long column, long row, long newColumn, long newRow, BOOL* cancel)
{
    // Only quantity cells can become current; a quantity entered before the move is stored by now.
    if (!(newColumn == 2 && newRow > 2) && cancel) *cancel = TRUE;
    if (m_viewer) m_viewer->ResetScrollState();
}

void CCommonAdditivesDlg::OnGridKeyUp()
{
    if (m_viewer) m_viewer->ResetScrollState();
}

// A stored quantity is kept at once, so that closing the program loses none.
void CCommonAdditivesDlg::OnGridEntryStored()
{
    if (!m_viewer) return;
    m_viewer->SaveAdditiveQuantities();
    m_viewer->ResetScrollState();
}
