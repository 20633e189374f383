// CGoToLineDlg: the Go To Line Number tool window (template 146): a line edit, Go To and Update.
#pragma once

#include "viewer/GoToBaseDlg.h"

class CGoToLineDlg : public CGoToBaseDlg {
    DECLARE_DYNAMIC(CGoToLineDlg)
public:
    enum { IDD = 146 };
    explicit CGoToLineDlg(CWnd* pParent = nullptr);
    ~CGoToLineDlg() override;

    BOOL CreateModeless() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    void OnMove(int x, int y) override;
    void OnGoToButton();
    void OnUpdateLine();
    void OnLineSetFocus();

    DECLARE_MESSAGE_MAP()
};
