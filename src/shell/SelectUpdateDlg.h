// CSelectUpdateDlg: the update folders of the release's data year, one of which (or none) is chosen.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"
#include "framework/core/Collections.h"

constexpr UINT IDD_SELECT_UPDATE = 8938;

class CSelectUpdateDlg : public CColoredDlg {
public:
    explicit CSelectUpdateDlg(CWnd* pParent = nullptr);
    ~CSelectUpdateDlg() override;

    static constexpr const char* kNoUpdate = " No Update - Use Original Release";

    CBitmapListBox m_updateList;   // 1149
    CString m_strUpdateFolder;     // 1150; in: the current update folder; out: the chosen one, empty for none
    CString m_strUpdateRoot;
    CStringArray m_updateNames;

    // "Global Settings" "<data year> UpdatePaths", default the program folder + "Updates/Cost<data year>/".
    static CString UpdateRoot();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_MESSAGE_MAP()
};
