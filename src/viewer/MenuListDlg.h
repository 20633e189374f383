// CMenuListDlg: a one-level navigation outline shown as a list; the pick is posted to the parent as the
// item's WM_COMMAND. The last choice per outline is remembered for the run of the program.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"
#include "framework/core/Collections.h"

class CNavigationOutline;

class CMenuListDlg : public CColoredDlg {
public:
    enum { IDD = 8929 };
    static constexpr UINT kListId = 1111;

    explicit CMenuListDlg(CWnd* parent);
    ~CMenuListDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // List index last chosen for an outline, -1 when none.
    static int GetLastChoice(const CNavigationOutline* outline);

    CBitmapListBox m_list;
    CNavigationOutline* m_pOutline = nullptr;   // the outline shown
    CWnd* m_pTarget = nullptr;                  // receives the pick
    HMENU m_hMenu = nullptr;                    // whose items are listed

protected:
    void OnListDblClk();
    DECLARE_MESSAGE_MAP()

private:
    static CMapPtrToPtr s_lastChoice;
};
