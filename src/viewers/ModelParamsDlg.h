// CModelParamsDlg: the Parameters dialog shown when a model goes to the CostList. It shows the building
// parameters the assembly quantities depend on and whether basement assemblies are included; the edits
// accept typing only when the global setting that unlocks them is on.
#pragma once

#include "framework/Dialog.h"

constexpr UINT IDD_MODEL_PARAMETERS = 7030;

class CModelParamsDlg : public CDialog {
public:
    explicit CModelParamsDlg(CWnd* pParent = nullptr);

    static const char* const kIncludedExplanation;
    static const char* const kNotApplicableExplanation;
    // "Global Settings" key whose non-zero value makes the nine edits editable.
    static const char* const kUnlockSetting;

    int m_includeBasement = 0;
    CString m_stories;
    CString m_storyHeight;
    CString m_partitionDensity;
    CString m_partitionHeight;
    CString m_doorDensity;
    CString m_architecturalFees;
    CString m_area;
    CString m_overheadProfit;
    CString m_perimeter;
    CString m_explanation;
    int m_basementAvailable = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
