// CLocationFactorDlg: the unit cost and assembly factors of one location by division (template 7013, modal,
// no caption bar). The Select Location dialog sets the data folder, the location's zip-code prefix, city and
// area, then runs it.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"

#include <functional>

class CLocationFactorDlg : public CColoredDlg {
public:
    enum { IDD = 7013 };
    explicit CLocationFactorDlg(CWnd* pParent = nullptr);
    ~CLocationFactorDlg() override;

    // The label of a division code (padded to 3 characters) with its tabs: kind 0 unit cost factors, kind 1
    // assembly factors; empty for a code not listed.
    static CString GetDivisionLabel(LPCTSTR code, int kind);
    // Tab stops (pixels) at which every label with its tabs ends on one stop, the material column (the last
    // listed stop, beyond every label), with the next columns columnWidth apart; no stops when the labels'
    // widths in this font do not sort by their tab counts (width measures a text in the list's font).
    static CTabStops FactorTabStops(const std::function<int(const CString&)>& width, int columnWidth);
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
    // Tab stops of the list and the column headings over its factor columns.
    void PlaceColumns();

    DECLARE_MESSAGE_MAP()
};
