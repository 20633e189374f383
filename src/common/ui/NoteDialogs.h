// The two small modal dialogs of the CostList: CEditNoteDlg edits a line's note (at most 1500 characters,
// on light yellow where the display has more than 256 colours); CCheckBoxSelectorDlg offers up to eighteen
// labelled check boxes and hands their states back.
#pragma once

#include "framework/Dialog.h"
#include "framework/core/Collections.h"

constexpr UINT IDD_EDIT_NOTE = 8936;
constexpr UINT IDC_NOTE_EDIT = 6052;
constexpr int kNoteMaxChars = 1500;

class CEditNoteDlg : public CDialog {
public:
    explicit CEditNoteDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    CString m_strNote;           // set before DoModal, read after OK
    COLORREF m_crBack = 0;
    CBrush m_brushBack;
};

constexpr UINT IDD_CHECK_BOX_SELECTOR = 7024;
constexpr UINT IDC_FIRST_SELECTOR_BOX = 514;
constexpr UINT IDC_LAST_SELECTOR_BOX = 531;

class CCheckBoxSelectorDlg : public CDialog {
public:
    CCheckBoxSelectorDlg(LPCTSTR caption, CWnd* pParent = nullptr);
    ~CCheckBoxSelectorDlg() override;

    // The new item's index; -1 (nothing added) for a null or empty label.
    int AddItem(LPCTSTR label, BOOL bState);
    // The item's state after the dialog; 0 for an index beyond the items.
    BOOL GetCheck(int index) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strCaption;
    CStringArray m_labels;
    CWordArray m_states;
};
