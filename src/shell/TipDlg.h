// CTipDlg: Tip of the Day. Shows one tip at a time from "tips.txt" and remembers in the profile (section
// "Tip") where the next one starts.
#pragma once

#include "framework/Afx.h"

#include <cstdio>

class CTipDlg : public CDialog {
public:
    explicit CTipDlg(CWnd* pParent = nullptr);
    ~CTipDlg() override;

    // The tips file: "tips.txt" of the per-user program folder, else of the resource folder.
    static CString TipsFilePath();

    BOOL m_bStartup = TRUE;     // check box 1001: shown at start-up
    CString m_strTip;           // static 1003
    FILE* m_pStream = nullptr;

    void GetNextTip();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnNextTip();

    BOOL m_bShown = FALSE;      // the dialog was shown, so its position is worth keeping

    DECLARE_MESSAGE_MAP()
};
