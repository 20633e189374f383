/*
 * Asks for the two names and lets OK through only when both are filled in. The data exchange moves
 * them between the controls and the public members, which the caller sets before DoModal and reads
 * after IDOK.
 */
#include "shell/InternetLoginDlg.h"

#include "common/Helpers.h"
#include "framework/WinApp.h"

namespace {

constexpr UINT IDC_USER_NAME = 1146;
constexpr UINT IDC_COMPANY_NAME = 1042;
constexpr UINT IDC_HIDE_DIALOG = 1147;

}  // namespace

BEGIN_MESSAGE_MAP(CInternetLoginDlg, CColoredDlg)
END_MESSAGE_MAP()

CInternetLoginDlg::CInternetLoginDlg(CWnd* pParent) : CColoredDlg(IDD_INTERNET_LOGIN, pParent) {}

CInternetLoginDlg::~CInternetLoginDlg() = default;

void CInternetLoginDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USER_NAME, m_strUserName);
    DDX_Text(pDX, IDC_COMPANY_NAME, m_strCompanyName);
    DDX_Check(pDX, IDC_HIDE_DIALOG, m_bHideDialog);
}

BOOL CInternetLoginDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    CenterWindow();
    return TRUE;
}

// Trimming comes before the test, so a name of blanks counts as missing. The dialog then stays
// open after the message.
void CInternetLoginDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    m_strUserName = TrimSpaces(m_strUserName);
    m_strCompanyName = TrimSpaces(m_strCompanyName);
    if (!m_strUserName.IsEmpty() && !m_strCompanyName.IsEmpty()) {
        EndDialog(IDOK);
        return;
    }
    AfxShowMessageBox(this, kNamesMissing, "Entry Error", MB_OK);
}
