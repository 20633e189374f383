/*
 * Runs dialogs built from templates and moves values between their controls and program variables.
 * DoModal and Create both build the window through CreateFromTemplate and then send WM_INITDIALOG,
 * whose default handling reaches OnInitDialog and loads the controls with UpdateData(FALSE).
 * DoModal then waits in a nested event loop until EndDialog records a result and stops it. The
 * exchange functions further down share one CDataExchange, which holds the direction and the last
 * control prepared. A failed check uses that control to put the focus back and leaves by an
 * exception, so a validation call belongs directly after the exchange of the same field.
 */
#include "framework/Dialog.h"

#include "framework/Controls.h"
#include "framework/Menu.h"
#include "framework/Template.h"
#include "framework/WinApp.h"
#include "framework/detail/Controls_p.h"
#include "framework/detail/Hook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cerrno>
#include <cstdlib>

using namespace fw::detail;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK),
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel),
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    if (m_pLoop) m_pLoop->exit();
    // The menu belongs to m_pTemplateMenu, and m_pMenu only points at it. Members are gone before
    // the base class destructor runs, so the pointer is cleared here rather than left dangling. A
    // menu set from elsewhere is not touched.
    if (m_pTemplateMenu && m_pMenu == m_pTemplateMenu.get()) m_pMenu = nullptr;
}

BOOL CDialog::CreateFromTemplate(QWidget* parent)
{
    QString error;
    QWidget* w = fw::LoadTemplate(m_nIDTemplate, parent, fw::TemplateKind::Dialog, &error);
    if (!w) return FALSE;
    // Until subclassing succeeds nothing else owns the new widget, so the failure path deletes it.
    if (!SubclassWindow(w)) {
        delete w;
        return FALSE;
    }
    if (m_pParentWnd) SetOwner(m_pParentWnd);
    if (const int menuId = w->property(fw::kTemplateMenuProperty).toInt(); menuId > 0) {
        auto menu = std::make_unique<CMenu>();
        if (menu->LoadMenu(static_cast<UINT>(menuId))) {
            // The new menu is attached before the move, because assigning m_pTemplateMenu destroys
            // the menu it held before.
            SetMenu(menu.get());
            m_pTemplateMenu = std::move(menu);
        }
    }
    return TRUE;
}

// Returns the value given to EndDialog, or -1 if the dialog already has a window, cannot be
// created, or goes away without EndDialog.
INT_PTR CDialog::DoModal()
{
    if (m_hWnd) return -1;
    QWidget* parent = nullptr;
    // A given parent is replaced by its top-level window. The main window is the fallback only
    // while visible, whereas Create also takes a hidden one.
    if (m_pParentWnd && m_pParentWnd->m_hWnd) parent = m_pParentWnd->m_hWnd->window();
    else if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && main->m_hWnd->isVisible()) parent = main->m_hWnd;
    m_bModal = TRUE;
    m_bEnded = FALSE;
    m_nModalResult = -1;
    if (!CreateFromTemplate(parent)) {
        m_bModal = FALSE;
        return -1;
    }
    const BOOL focusFirst = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    // The WM_INITDIALOG handler may already have ended the dialog. With EndDialog(5) called there,
    // m_bEnded is set, the window is never shown, the loop is skipped and DoModal returns 5.
    if (!m_bEnded && m_hWnd) {
        m_hWnd->setWindowModality(Qt::ApplicationModal);
        if (!m_hWnd->isVisible()) ShowWindow(SW_SHOW);
        // A zero answer to WM_INITDIALOG means the handler placed the focus itself, so it is left
        // alone.
        if (focusFirst && m_hWnd) {
            if (CWnd* first = GetNextDlgTabItem(FromHandle(m_hWnd->focusWidget() ? m_hWnd->focusWidget() : m_hWnd)))
                GotoDlgCtrl(first);
        }
        // Tested again because showing the window and moving the focus can run handlers that end
        // the dialog.
        if (!m_bEnded && m_hWnd) {
            QEventLoop loop;
            // The loop lives on the stack. EndDialog reaches it through m_pLoop, which must be
            // null again before the loop goes out of scope.
            m_pLoop = &loop;
            ModalScope modal(this);
            loop.exec(QEventLoop::DialogExec);
            m_pLoop = nullptr;
        }
    }
    // Copied before DestroyWindow, so handlers run by the destruction cannot change the returned
    // value.
    const int result = m_nModalResult;
    m_bModal = FALSE;
    if (m_hWnd) DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (m_hWnd) return FALSE;
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    m_bEnded = FALSE;
    QWidget* parent = pParentWnd && pParentWnd->m_hWnd ? pParentWnd->m_hWnd : nullptr;
    if (!parent)
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) parent = main->m_hWnd;
    if (!CreateFromTemplate(parent)) return FALSE;
    // After the message only this guarded pointer may be read until the window is known to be
    // alive. The property test covers a widget that still exists but is already marked dead.
    QPointer<QWidget> w = m_hWnd;
    SendMessage(WM_INITDIALOG, 0, 0);   // may destroy the window (and delete this)
    if (!w || w->property(kDeadProperty).toBool()) return FALSE;
    if (GetStyleBits(w) & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

// Hides the window but does not destroy it; DoModal does that once its loop has returned. For a
// dialog made with Create there is no loop, so the window stays hidden until someone destroys it.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    if (m_hWnd) m_hWnd->hide();
    if (m_pLoop) m_pLoop->exit();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When validation fails the dialog stays open, with no result recorded.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const
{
    if (CWnd* f = GetFocus())
        if (CWnd* n = GetNextDlgTabItem(f)) n->SetFocus();
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* f = GetFocus())
        if (CWnd* n = GetNextDlgTabItem(f, TRUE)) n->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->m_hWnd) return;
    pWndCtrl->SetFocus();
    if (auto* e = qobject_cast<QLineEdit*>(pWndCtrl->m_hWnd)) e->selectAll();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(pWndCtrl->m_hWnd)) m->selectAll();
}

// An ID set explicitly wins, then the first button marked as default, then IDOK. BS_OWNERDRAW is
// one value of the type field and shares bits with other types, so the style is masked and
// compared, not tested as a bit.
DWORD CDialog::GetDefID() const
{
    if (m_nDefID) return m_nDefID;
    if (m_hWnd) {
        for (auto* b : m_hWnd->findChildren<QAbstractButton*>())
            if (b->property("_fw_default").toBool() && (GetStyleBits(b) & BS_TYPEMASK) != BS_OWNERDRAW)
                return static_cast<DWORD>(b->property(kIdProperty).toInt());
    }
    return IDOK;
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect) return;
    lpRect->left = fw::DluToPixelsX(lpRect->left);
    lpRect->right = fw::DluToPixelsX(lpRect->right);
    lpRect->top = fw::DluToPixelsY(lpRect->top);
    lpRect->bottom = fw::DluToPixelsY(lpRect->bottom);
}

// TRUE means the key is used up. Escape sends IDCANCEL even if the dialog has no such control.
// Enter is tried in order: a multi-line edit with ES_WANTRETURN keeps it, a focused enabled push
// button is clicked, and otherwise the default ID is sent. With a disabled default button, Enter
// only beeps.
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd || (pMsg->message != WM_KEYDOWN)) return FALSE;
    if (pMsg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? reinterpret_cast<LPARAM>(cancel->m_hWnd) : 0);
        return TRUE;
    }
    if (pMsg->wParam != VK_RETURN) return FALSE;
    QWidget* focus = pMsg->hwnd;
    if (auto* m = qobject_cast<QPlainTextEdit*>(focus); m && (GetStyleBits(m) & ES_WANTRETURN)) return FALSE;
    if (auto* b = qobject_cast<QPushButton*>(focus); b && b->isEnabled() && (GetStyleBits(b) & BS_TYPEMASK) != BS_OWNERDRAW) {
        SendMessage(WM_COMMAND, MAKEWPARAM(b->property(kIdProperty).toInt(), BN_CLICKED), reinterpret_cast<LPARAM>(b));
        return TRUE;
    }
    const UINT id = GetDefID();
    CWnd* def = GetDlgItem(static_cast<int>(id));
    if (def && !def->IsWindowEnabled()) {
        MessageBeep(0);
        return TRUE;
    }
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), def ? reinterpret_cast<LPARAM>(def->m_hWnd) : 0);
    return TRUE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    // Closing the window becomes the same IDCANCEL command as Escape, so one OnCancel override
    // handles both.
    case WM_CLOSE: {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? reinterpret_cast<LPARAM>(cancel->m_hWnd) : 0);
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ======================================================================================================
// data exchange
// ======================================================================================================

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // A missing control leaves m_hWndLastControl null, which callers test before going on. The
    // edit flag is cleared each time, so PrepareEditCtrl has to set it after this call.
    CWnd* p = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    m_hWndLastControl = p ? p->m_hWnd : nullptr;
    m_bEditLastControl = FALSE;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = h != nullptr;
    return h;
}

// Does not return: it throws in both directions, so callers need no return after it. When saving,
// it first focuses the last prepared control and, for an edit, selects its text for retyping.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        CWnd* p = CWnd::FromHandle(m_hWndLastControl);
        p->SetFocus();
        if (m_bEditLastControl) static_cast<CEdit*>(p)->SetSel(0, -1);
    }
    throw CUserException();
}

namespace {

void TextExchange(CDataExchange* pDX, int nIDC, CString& text)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    CWnd* p = CWnd::FromHandle(h);
    if (pDX->m_bSaveAndValidate) p->GetWindowText(text);
    else p->SetWindowText(text);
}

// When saving, value is assigned only after the whole text has parsed, so a rejected entry keeps
// the old number. " 42 " is trimmed and gives 42; "12x" stops at "x", shows the prompt and fails.
template <class T>
void NumberExchange(CDataExchange* pDX, int nIDC, T& value, const char* format, const char* prompt)
{
    CString text;
    if (pDX->m_bSaveAndValidate) {
        TextExchange(pDX, nIDC, text);
        // Without this return a missing control would look like an empty entry and raise the
        // prompt.
        if (!pDX->m_hWndLastControl) return;
        text.Trim();
        const char* s = text.GetString();
        char* end = nullptr;
        // The strto functions set errno on overflow but never reset it, so an old error would
        // reject a good number.
        errno = 0;
        T parsed{};
        if constexpr (std::is_floating_point_v<T>) parsed = static_cast<T>(std::strtod(s, &end));
        else if constexpr (std::is_unsigned_v<T>) parsed = static_cast<T>(std::strtoul(s, &end, 10));
        else parsed = static_cast<T>(std::strtol(s, &end, 10));
        // Empty text needs its own test: nothing is parsed and end already points at the
        // terminator, which otherwise looks like success.
        if (text.IsEmpty() || errno != 0 || (end && *end != 0)) {
            AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = parsed;
    } else {
        if constexpr (std::is_floating_point_v<T>) text.Format(format, static_cast<double>(value));
        else if constexpr (std::is_unsigned_v<T>) text.Format(format, static_cast<unsigned long>(value));
        else text.Format(format, static_cast<long>(value));
        TextExchange(pDX, nIDC, text);
    }
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) { TextExchange(pDX, nIDC, value); }
// The format must suit the type NumberExchange widens to, not the variable's own type: an int is
// passed as long, hence "%ld".
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { NumberExchange(pDX, nIDC, value, "%ld", "Please enter an integer."); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { NumberExchange(pDX, nIDC, value, "%lu", "Please enter a positive integer."); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { NumberExchange(pDX, nIDC, value, "%ld", "Please enter an integer."); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { NumberExchange(pDX, nIDC, value, "%.15g", "Please enter a number."); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// The value is the checked button's position counted from nIDC, which is 0. With the second of
// three checked, saving gives 1; with none checked it gives -1. Loading -1 matches no position and
// so unchecks them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    auto* first = qobject_cast<QRadioButton*>(h);
    if (!first) return;
    const std::vector<QAbstractButton*> group = RadioGroupOf(first);
    auto it = std::find(group.begin(), group.end(), first);
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (; it != group.end(); ++it, ++index) {
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(*it, BM_GETCHECK, 0, 0)) value = index;
        } else {
            ::SendMessage(*it, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    // The handle may map to a plain CWnd wrapper. The cast depends on CListBox having no data
    // members and working through the widget only, so keep it that way; the same goes for
    // CComboBox and CEdit.
    auto* list = static_cast<CListBox*>(CWnd::FromHandle(h));
    if (pDX->m_bSaveAndValidate) index = list->GetCurSel();
    else list->SetCurSel(index);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    auto* list = static_cast<CListBox*>(CWnd::FromHandle(h));
    if (pDX->m_bSaveAndValidate) {
        const int i = list->GetCurSel();
        if (i >= 0) list->GetText(i, value);
        else value.Empty();
    } else if (list->SelectString(-1, value) == LB_ERR) {
        list->SetCurSel(-1);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    auto* combo = static_cast<CComboBox*>(CWnd::FromHandle(h));
    if (pDX->m_bSaveAndValidate) index = combo->GetCurSel();
    else combo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    auto* combo = static_cast<CComboBox*>(CWnd::FromHandle(h));
    // Saving reads the combo's own text, not a list item, so typed text that is not in the list is
    // kept. Loading likewise falls back to setting the text when no item matches.
    if (pDX->m_bSaveAndValidate) combo->GetWindowText(value);
    else if (combo->SelectString(-1, value) == CB_ERR) combo->SetWindowText(value);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Exchanges run repeatedly, in both directions; only the first one attaches the control
    // object.
    if (rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (h) rControl.SubclassWindow(h);
}

// When saving, a limit of 5 accepts five characters and rejects six. When loading, it sets the
// limit on the last prepared edit, so calling it after another field's exchange would limit the
// wrong control.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString prompt;
            prompt.Format("Please enter no more than %d characters.", nChars);
            AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

// Both bounds are allowed: for 1 to 10, 10 passes and 11 fails. The check runs on a value already
// exchanged, so a rejected number stays in the caller's variable.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
    CString prompt;
    prompt.Format("Please enter an integer between %d and %d.", minVal, maxVal);
    AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}
