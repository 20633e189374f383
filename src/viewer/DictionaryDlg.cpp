#include "viewer/DictionaryDlg.h"

#include "common/AppSettings.h"
#include "common/WindowHelpers.h"

BEGIN_MESSAGE_MAP(CDictionaryDlg, CDialog)
END_MESSAGE_MAP()

CDictionaryDlg::CDictionaryDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_windowPosition.Init(this, FALSE, TRUE, "Dictionary", TRUE);
}

CDictionaryDlg::~CDictionaryDlg() = default;

void CDictionaryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1000, m_strWord);
    DDX_Text(pDX, 1080, m_strDefinition);
    DDX_Text(pDX, 6106, m_nPos);
    DDX_Text(pDX, 6007, m_strLookup);
}

BOOL CDictionaryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    m_windowPosition.Restore();
    return TRUE;
}

void CDictionaryDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }
void CDictionaryDlg::ReadCurrentEntry() {}
BOOL CDictionaryDlg::MoveToNextEntry(BOOL bWrap) { return FALSE; }
BOOL CDictionaryDlg::MoveToPreviousEntry(BOOL bWrap) { return FALSE; }
void CDictionaryDlg::SeekToEntry(long offset) {}
BOOL CDictionaryDlg::FindWord(LPCTSTR text) { return FALSE; }
void CDictionaryDlg::OnFind() {}
void CDictionaryDlg::OnPrevious() {}
void CDictionaryDlg::OnNext() {}
void CDictionaryDlg::OnShowCurrentWord() {}
void CDictionaryDlg::OnLookupSetFocus() { SelectEditText(this, 6007); }
void CDictionaryDlg::FocusLookup() { SelectEditText(this, 6007); }
