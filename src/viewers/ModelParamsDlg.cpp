/*
 * Fills the Parameters dialog from its member texts and decides, as it opens, what the user may
 * change. DoDataExchange ties each member to a control, and OnInitDialog then adjusts the controls
 * themselves. The caller therefore sets the members, m_basementAvailable included, before the
 * dialog is shown.
 */
#include "viewers/ModelParamsDlg.h"

#include "common/Profile.h"
#include "framework/Controls.h"

namespace {

constexpr int kBasementBox = 514;
constexpr int kExplanation = 1168;
// The same nine ids that DoDataExchange binds to parameter texts; an edit added there must be
// added here to be unlocked with the others.
constexpr int kEdits[9] = {1154, 1155, 1156, 1157, 1158, 1159, 1162, 1163, 1164};

}  // namespace

const char* const CModelParamsDlg::kIncludedExplanation =
    "The costs for this building model are based on the following parameter values. Basement components and costs "
    "will be added if checked below, however basement area will not be included in building floor area.";
const char* const CModelParamsDlg::kNotApplicableExplanation =
    "The costs for this building model are based on the following parameter values. Basement components and costs "
    "are not applicable for the model selected.";
const char* const CModelParamsDlg::kUnlockSetting = "HXHZCZMYGZJNMSXAWFZHE";

CModelParamsDlg::CModelParamsDlg(CWnd* pParent) : CDialog(IDD_MODEL_PARAMETERS, pParent)
{
    // The default text; a caller can put the other explanation in this member before opening the
    // dialog.
    m_explanation = kIncludedExplanation;
}

void CModelParamsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kBasementBox, m_includeBasement);
    DDX_Text(pDX, 1154, m_stories);
    DDX_Text(pDX, 1155, m_storyHeight);
    DDX_Text(pDX, 1156, m_partitionDensity);
    DDX_Text(pDX, 1157, m_partitionHeight);
    DDX_Text(pDX, 1158, m_doorDensity);
    DDX_Text(pDX, 1159, m_architecturalFees);
    DDX_Text(pDX, 1162, m_area);
    DDX_Text(pDX, 1164, m_overheadProfit);
    DDX_Text(pDX, 1163, m_perimeter);
    DDX_Text(pDX, kExplanation, m_explanation);
}

BOOL CModelParamsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Hides the check box without clearing m_includeBasement, which keeps the value the caller
    // gave it.
    if (m_basementAvailable == 0)
        if (CWnd* box = GetDlgItem(kBasementBox)) box->ShowWindow(SW_HIDE);
    // A missing setting reads as 0 and leaves the edits as the dialog template made them.
    if (GetGlobalSettingInt(kUnlockSetting, 0) != 0) {
        for (int id : kEdits)
            if (CWnd* edit = GetDlgItem(id)) edit->SendMessage(EM_SETREADONLY, FALSE, 0);
    }
    return TRUE;
}
