// CLocationDlg: the choice of location. An area and a city from the release's location table, a zip-code
// prefix typed directly, or the national averages; the result is a zip-code prefix (three characters or
// empty), an area and a city.
#pragma once

#include "common/ui/BitmapListBox.h"
#include "common/ui/ColoredDlg.h"
#include "tables/TeskTable.h"

constexpr UINT IDD_SELECT_LOCATION = 151;

class CLocationDlg : public CColoredDlg {
public:
    explicit CLocationDlg(CWnd* pParent = nullptr);
    ~CLocationDlg() override;

    static constexpr const char* kNationalAverage = "National Average Costs";
    static constexpr const char* kNoValidZip =
        "You have not entered a valid zip code prefix. National Average Costs will be used instead.";

    CBitmapListBox m_cityList;   // 6069
    CBitmapListBox m_areaList;   // 6068
    CString m_strZip;            // 6070: in and out
    CString m_strDataFolder;     // in, with '/'
    CString m_strArea;           // out
    CString m_strCity;           // out
    CTeskTable m_table;          // data folder + "location.tsk"
    int m_nValid = 0;
    int m_nLastArea = -1;

    void BuildAreaList();
    void BuildCityList();
    void UpdateListFromZip();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAreaSelChange();
    void OnCitySelChange();
    void OnZipChange();
    void OnNationalAverages();
    void OnLocationFactorDetail();
    void ShowDetailButton();
    // Selects the records whose field holds text (TeskSelectNew); the first of them, -1 when none.
    int SelectRecords(const char* field, const CString& text);
    CString Text(const char* field);

    DECLARE_MESSAGE_MAP()
};
