// CWageRateDlg: the choice of wage rate among the ones the open titles provide.
#pragma once

#include "common/ui/ColoredDlg.h"

constexpr UINT IDD_SELECT_WAGE_RATE = 8930;

class CWageRateDlg : public CColoredDlg {
public:
    explicit CWageRateDlg(CWnd* pParent = nullptr);
    ~CWageRateDlg() override;

    CString m_strSelection = "0";   // "0" union, "1" metric, "2" repair and remodelling, "3" open shop
    BOOL m_bUnion = TRUE;
    BOOL m_bMetric = TRUE;
    BOOL m_bRepair = TRUE;
    BOOL m_bOpenShop = TRUE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUnion();
    void OnMetric();
    void OnRepair();
    void OnOpenShop();
    void Select(const char* value);

    DECLARE_MESSAGE_MAP()
};
