// CInternetLoginDlg: asks for the user's name and company name before the internet start page opens, and
// whether to ask again.
#pragma once

#include "common/ui/ColoredDlg.h"

constexpr UINT IDD_INTERNET_LOGIN = 8937;

class CInternetLoginDlg : public CColoredDlg {
public:
    explicit CInternetLoginDlg(CWnd* pParent = nullptr);
    ~CInternetLoginDlg() override;

    static constexpr const char* kNamesMissing =
        "You must provide your name and your company name to connect to Quendry on the Internet.";

    CString m_strUserName;      // 1146
    CString m_strCompanyName;   // 1042
    int m_bHideDialog = 0;      // 1147

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
