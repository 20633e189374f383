// Dialogs and data exchange.
//
// A dialog is made from its template (Template.h). DoModal creates the window hidden, runs OnInitDialog
// and returns at once, without showing anything, when OnInitDialog ended the dialog; otherwise it shows the
// dialog and runs a modal loop until EndDialog. Create makes a modeless dialog; it shows only when the
// program shows it. In a dialog Escape sends IDCANCEL (OnCancel), Enter the default button's id (the
// template's default button, SetDefID, else IDOK; a focused ordinary push button takes Enter itself;
// owner-drawn buttons are never default). The caption's close box is IDCANCEL too.
//
// A template may name a menu (the root's dynamic property "menu"): it becomes the dialog's menu bar, above
// the client area, before OnInitDialog runs.
//
// Data exchange: DoDataExchange calls the DDX_/DDV_ functions; UpdateData(FALSE) fills the controls,
// UpdateData(TRUE) reads and validates them. The window's control notifications are dropped meanwhile.
#pragma once

#include "framework/Wnd.h"

#include <memory>

class CMenu;
class QEventLoop;

class CUserException : public CException {
public:
    const char* what() const noexcept override { return "data exchange failed"; }
};

class CDataExchange {
public:
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    HWND PrepareCtrl(int nIDC);        // null when the window has no such control
    HWND PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();          // focuses the last control and ends the exchange (UpdateData: FALSE)
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    using CWnd::Create;
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();       // default: UpdateData(FALSE); TRUE focuses the first control
    virtual void OnOK();               // default: UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();           // default: EndDialog(IDCANCEL)

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);  // focus, and an edit's whole text selected
    void SetDefID(UINT nID) { m_nDefID = nID; }
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;   // dialog units to pixels
    BOOL IsModal() const { return m_bModal; }
    // EndDialog has run (a modal dialog stays modal until its loop has returned).
    BOOL HasEnded() const { return m_bEnded; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp = 0;

protected:
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    int m_nModalResult = -1;
    BOOL m_bModal = FALSE;
    BOOL m_bEnded = FALSE;
    UINT m_nDefID = 0;
    QEventLoop* m_pLoop = nullptr;
    std::unique_ptr<CMenu> m_pTemplateMenu;   // the template's menu bar

    // Makes the window from the template and runs WM_INITDIALOG; FALSE when the template is missing.
    BOOL CreateFromTemplate(QWidget* parent);
    DECLARE_MESSAGE_MAP()
};

// ---- data exchange -----------------------------------------------------------------------------------------------
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);      // index within the group of radio nIDC; -1 none
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);   // subclasses the control once
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);   // loading: limits the edit
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
