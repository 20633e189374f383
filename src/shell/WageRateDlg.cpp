/*
 * Lets the user pick one of up to four wage rates and hands the choice back as a digit text, "0"
 * to "3", in m_strSelection. The caller sets the availability flags and the starting selection
 * before the dialog opens, because OnInitDialog reads them once. A click stores its digit and
 * copies it to a control, and OK reads it back from there.
 */
#include "shell/WageRateDlg.h"

namespace {

constexpr UINT IDC_UNION = 1112;
constexpr UINT IDC_METRIC = 1113;
constexpr UINT IDC_REPAIR = 1114;
constexpr UINT IDC_OPEN_SHOP = 1115;
constexpr UINT IDC_SELECTION = 1116;

}  // namespace

BEGIN_MESSAGE_MAP(CWageRateDlg, CColoredDlg)
    ON_BN_CLICKED(IDC_UNION, &CWageRateDlg::OnUnion),
    ON_BN_CLICKED(IDC_METRIC, &CWageRateDlg::OnMetric),
    ON_BN_CLICKED(IDC_REPAIR, &CWageRateDlg::OnRepair),
    ON_BN_CLICKED(IDC_OPEN_SHOP, &CWageRateDlg::OnOpenShop),
END_MESSAGE_MAP()

CWageRateDlg::CWageRateDlg(CWnd* pParent) : CColoredDlg(IDD_SELECT_WAGE_RATE, pParent) {}

CWageRateDlg::~CWageRateDlg() = default;

void CWageRateDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SELECTION, m_strSelection);
}

BOOL CWageRateDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    const struct {
        UINT id;
        BOOL available;
        const char* value;
    } radios[] = {{IDC_UNION, m_bUnion, "0"}, {IDC_METRIC, m_bMetric, "1"}, {IDC_REPAIR, m_bRepair, "2"}, {IDC_OPEN_SHOP, m_bOpenShop, "3"}};
    for (const auto& r : radios) {
        CWnd* button = GetDlgItem(static_cast<int>(r.id));
        if (!button) continue;
        button->ShowWindow(r.available ? SW_SHOW : SW_HIDE);
        button->EnableWindow(r.available);
        // An unavailable selection opens with nothing marked.
        const BOOL chosen = r.available && m_strSelection == r.value;
        button->SendMessage(BM_SETCHECK, chosen ? BST_CHECKED : BST_UNCHECKED, 0);
        if (chosen) button->SetFocus();
    }
    CenterWindow();
    // FALSE leaves the focus on the chosen button; TRUE would give it to the first control.
    return FALSE;
}

void CWageRateDlg::Select(const char* value)
{
    // OnOK reads the selection back from IDC_SELECTION, so it must be written there at once, or OK
    // would bring back the old digit.
    m_strSelection = value;
    UpdateData(FALSE);
}

void CWageRateDlg::OnUnion() { Select("0"); }
void CWageRateDlg::OnMetric() { Select("1"); }
void CWageRateDlg::OnRepair() { Select("2"); }
void CWageRateDlg::OnOpenShop() { Select("3"); }

void CWageRateDlg::OnOK()
{
    if (UpdateData(TRUE)) EndDialog(IDOK);
}
