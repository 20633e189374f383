/*
 * Moves a note's text or a set of check marks between the caller and a modal dialog. The note
 * dialog does this through its data exchange and tints its edit box by answering the colour
 * request with a brush it owns. The selector takes its items before DoModal, lays them over
 * consecutively numbered check boxes and hides the spare ones. On OK it reads the boxes back into
 * the same array, so leaving by Cancel keeps the states as they were added.
 */
#include "common/ui/NoteDialogs.h"

#include "common/AppSettings.h"

// ---- CEditNoteDlg ------------------------------------------------------------------------------------------

CEditNoteDlg::CEditNoteDlg(CWnd* pParent) : CDialog(IDD_EDIT_NOTE, pParent) {}

void CEditNoteDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NOTE_EDIT, m_strNote);
    DDV_MaxChars(pDX, m_strNote, kNoteMaxChars);
}

BOOL CEditNoteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_crBack = RGB(255, 255, 128);
    // Frees the brush of an earlier run, so that the same object can be opened again; a new brush
    // must not be created over one still attached.
    m_brushBack.DeleteObject();
    m_brushBack.CreateSolidBrush(m_crBack);
    return TRUE;
}

HBRUSH CEditNoteDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!pWnd || pWnd->GetDlgCtrlID() != static_cast<int>(IDC_NOTE_EDIT) || theSettings.m_nColors <= 256 ||
        !m_brushBack.GetSafeHandle())
        return hbr;
    // The returned brush fills only the area around the characters; their own background comes
    // from the device context and needs the same colour.
    if (nCtlColor == CTLCOLOR_EDIT && pDC) pDC->SetBkColor(m_crBack);
    if (nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_MSGBOX) return m_brushBack;
    return hbr;
}

// ---- CCheckBoxSelectorDlg --------------------------------------------------------------------------------------

CCheckBoxSelectorDlg::CCheckBoxSelectorDlg(LPCTSTR caption, CWnd* pParent)
    : CDialog(IDD_CHECK_BOX_SELECTOR, pParent), m_strCaption(caption ? caption : "")
{
}

CCheckBoxSelectorDlg::~CCheckBoxSelectorDlg()
{
    m_labels.RemoveAll();
    m_states.RemoveAll();
}

int CCheckBoxSelectorDlg::AddItem(LPCTSTR label, BOOL bState)
{
    if (!label || !*label) return -1;
    m_labels.Add(CString(label));
    // Labels and states grow together, so this index addresses both arrays.
    return m_states.Add(static_cast<WORD>(bState ? 1 : 0));
}

BOOL CCheckBoxSelectorDlg::GetCheck(int index) const
{
    return index >= 0 && index < m_states.GetSize() ? m_states.GetAt(index) : 0;
}

BOOL CCheckBoxSelectorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    const int count = m_labels.GetSize();
    for (int i = 0; i < count; ++i) {
        CWnd* pBox = GetDlgItem(static_cast<int>(IDC_FIRST_SELECTOR_BOX) + i);
        if (!pBox) continue;
        pBox->SetWindowText(m_labels.GetAt(i));
        pBox->SendMessage(BM_SETCHECK, m_states.GetAt(i) ? 1 : 0, 0);
    }
    for (int i = count; i < 100; ++i)
        if (CWnd* pBox = GetDlgItem(static_cast<int>(IDC_FIRST_SELECTOR_BOX) + i)) pBox->ShowWindow(SW_HIDE);

    CWnd* pFirstUnused = GetDlgItem(static_cast<int>(IDC_FIRST_SELECTOR_BOX) + count);
    CWnd* pLast = GetDlgItem(static_cast<int>(IDC_LAST_SELECTOR_BOX));
    if (pFirstUnused && pLast) {
        CRect rcFirst, rcLast;
        pFirstUnused->GetWindowRect(&rcFirst);
        pLast->GetWindowRect(&rcLast);
        // The height of the unused rows: with the first spare box starting at 200 and the last box
        // ending at 320, both buttons move up by 120 and the dialog becomes 120 shorter.
        const int height = rcLast.bottom - rcFirst.top;
        for (int id : {IDCANCEL, IDOK}) {
            CWnd* pButton = GetDlgItem(id);
            if (!pButton) continue;
            CRect rc;
            pButton->GetWindowRect(&rc);
            ScreenToClient(&rc);
            pButton->MoveWindow(rc.left, rc.top - height, rc.Width(), rc.Height());
        }
        CRect rcDialog;
        GetWindowRect(&rcDialog);
        SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, rcDialog.Width(), rcDialog.Height() - height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

void CCheckBoxSelectorDlg::OnOK()
{
    const int count = m_labels.GetSize();
    for (int i = 0; i < count; ++i)
        if (CWnd* pBox = GetDlgItem(static_cast<int>(IDC_FIRST_SELECTOR_BOX) + i))
            m_states.SetAt(i, static_cast<WORD>(pBox->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0));
    EndDialog(IDOK);
}
