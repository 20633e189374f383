// CLocationFactorDlg: the unit cost and assembly factors of one location by division (template 7013, modal,
// no caption bar). The Select Location dialog sets the data folder, the location's zip-code prefix, city and
// area, then runs it.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"

class CLocationFactorDlg : public CColoredDlg {
public:
    enum { IDD = 7013 };
    explicit CLocationFactorDlg(CWnd* pParent = nullptr);
    ~CLocationFactorDlg() override;

    // The label of a division code (padded to 3 characters) with its tabs: kind 0 unit cost factors, kind 1
    // assembly factors; empty for a code not listed.
    static CString GetDivisionLabel(LPCTSTR code, int kind);
    // The heading "Factors for <city>, <area> (<prefix>)".
    CString BuildHeading() const;
    // Appends the factor lines of table file (after m_strDataPath) for m_strZipPrefix.
    void FillFactors(LPCTSTR fileName, int kind);

    CBitmapListBox m_listFactors;   // 6051
    CString m_strHeading;           // 1074
    CString m_strDataPath;
    CString m_strArea;
    CString m_strCity;
    CString m_strZipPrefix;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};
