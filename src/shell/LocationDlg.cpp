/*
 * Lets the user pick a location by zip code or by area and city, all looked up in one table.
 * Typing a zip selects the matching area and city, and picking a city fills in its zip prefix, so
 * both ways end in m_strZip. m_nValid records whether the current state is a complete choice; it
 * controls the detail button and is checked on OK. The lookups share the table's selection and
 * current record, so fields must be read before the next lookup.
 */
#include "shell/LocationDlg.h"

#include "framework/WinApp.h"
#include "framework/core/Codepage.h"
#include "shell/ListLook.h"
#include "viewer/LocationFactorDlg.h"

#include <algorithm>

namespace {

constexpr UINT IDC_AREA_LIST = 6068;
constexpr UINT IDC_CITY_LIST = 6069;
constexpr UINT IDC_ZIP = 6070;
constexpr UINT IDC_NATIONAL = 1011;
constexpr UINT IDC_FACTOR_DETAIL = 1012;
constexpr UINT IDC_BUILD_AREAS = 1071;
constexpr UINT IDC_BUILD_CITIES = 1072;
constexpr UINT IDC_FROM_ZIP = 1073;

}  // namespace

BEGIN_MESSAGE_MAP(CLocationDlg, CColoredDlg)
    ON_COMMAND(IDC_BUILD_AREAS, &CLocationDlg::BuildAreaList),
    ON_COMMAND(IDC_BUILD_CITIES, &CLocationDlg::BuildCityList),
    ON_COMMAND(IDC_FROM_ZIP, &CLocationDlg::UpdateListFromZip),
    ON_LBN_SELCHANGE(IDC_AREA_LIST, &CLocationDlg::OnAreaSelChange),
    ON_LBN_SELCHANGE(IDC_CITY_LIST, &CLocationDlg::OnCitySelChange),
    ON_EN_CHANGE(IDC_ZIP, &CLocationDlg::OnZipChange),
    ON_COMMAND(IDC_NATIONAL, &CLocationDlg::OnNationalAverages),
    ON_COMMAND(IDC_FACTOR_DETAIL, &CLocationDlg::OnLocationFactorDetail),
END_MESSAGE_MAP()

CLocationDlg::CLocationDlg(CWnd* pParent) : CColoredDlg(IDD_SELECT_LOCATION, pParent) {}

CLocationDlg::~CLocationDlg() { m_table.Close(); }

void CLocationDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CITY_LIST, m_cityList);
    DDX_Control(pDX, IDC_AREA_LIST, m_areaList);
    DDX_Text(pDX, IDC_ZIP, m_strZip);
    DDV_MaxChars(pDX, m_strZip, 5);
}

BOOL CLocationDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    SetHomeListLook(m_areaList);
    SetHomeListLook(m_cityList);
    // If the table does not open, SelectRecords returns -1 and both lists stay empty.
    m_table.Open((m_strDataFolder + "location.tsk").str());
    BuildAreaList();
    UpdateListFromZip();
    // Without an area there is no city to list.
    if (m_areaList.GetCurSel() < 0) m_cityList.ShowWindow(SW_HIDE);
    CenterWindow();
    // The zip code can be typed at once.
    if (CWnd* zip = GetDlgItem(IDC_ZIP)) {
        GotoDlgCtrl(zip);
        // FALSE tells the dialog manager that the focus has been set here and must not be moved.
        return FALSE;
    }
    return TRUE;
}

// Reads from the record loaded last. An unknown field or one without a value gives an empty
// string.
CString CLocationDlg::Text(const char* field)
{
    const int f = m_table.GetFieldIndex(field);
    const int pos = f < 0 ? -1 : m_table.GetValuePos(f);
    return pos < 0 ? CString() : Decode1252ToUtf8(m_table.GetText(m_table.GetValueAt(pos)));
}

// Replaces the previous selection and goes to the first match, whose fields Text can then read.
// The result is that record's number, negative when nothing matched.
int CLocationDlg::SelectRecords(const char* field, const CString& text)
{
    if (!m_table.IsOpen()) return -1;
    const CString encoded = EncodeUtf8To1252(text);
    m_table.SelectByKey(TeskSelectNew, m_table.GetFieldIndex(field), m_table.FindString(encoded));
    return m_table.GoToSelected(1);
}

void CLocationDlg::BuildAreaList()
{
    m_areaList.ResetContent();
    if (SelectRecords("NewArea", "Yes") < 0) return;
    m_areaList.SetRedraw(FALSE);
    for (int n = 0; n < m_table.GetRecordCount(); ++n) {
        if (!m_table.IsRecordSelected(n) || !m_table.LoadRecord(n)) continue;
        const int index = m_areaList.AddString(Text("Area"));
        if (index >= 0) m_areaList.SetItemData(index, static_cast<DWORD_PTR>(n));
    }
    m_areaList.SetRedraw(TRUE);
    m_areaList.Invalidate();
}

void CLocationDlg::BuildCityList()
{
    const int area = m_areaList.GetCurSel();
    // Rebuilding for an unchanged area would only lose the city selected in the list.
    if (area == m_nLastArea) return;
    m_nLastArea = area;
    m_cityList.ResetContent();
    if (area < 0) {
        m_cityList.ShowWindow(SW_HIDE);
        return;
    }
    m_cityList.ShowWindow(SW_SHOW);
    CString areaText;
    m_areaList.GetText(area, areaText);
    if (SelectRecords("Area", areaText) < 0) return;
    m_cityList.SetRedraw(FALSE);
    for (int n = 0; n < m_table.GetRecordCount(); ++n) {
        if (!m_table.IsRecordSelected(n) || !m_table.LoadRecord(n)) continue;
        CString city = Text("City");
        // Cities with several codes show their prefix, as in "Name  (123)", so that entries of the
        // same name can be told apart.
        if (!Text("MultipleCodes").IsEmpty()) city += "  (" + Text("ZipCodePrefix") + ")";
        const int index = m_cityList.AddString(city);
        // The record number travels with the entry, because its position in the list says nothing
        // about its place in the table.
        if (index >= 0) m_cityList.SetItemData(index, static_cast<DWORD_PTR>(n));
    }
    m_cityList.SetRedraw(TRUE);
    m_cityList.Invalidate();
}

void CLocationDlg::ShowDetailButton()
{
    if (CWnd* detail = GetDlgItem(IDC_FACTOR_DETAIL)) detail->ShowWindow(m_nValid == 1 ? SW_SHOW : SW_HIDE);
}

void CLocationDlg::UpdateListFromZip()
{
    UpdateData(TRUE);
    m_nValid = 0;
    int found = -1;
    // Only the first three characters count: "12345" is looked up as "123", and anything shorter
    // finds nothing.
    if (m_strZip.GetLength() >= 3) found = SelectRecords("ZipCodePrefix", m_strZip.Left(3));
    if (found < 0) {
        m_areaList.SetCurSel(-1);
        BuildCityList();
        ShowDetailButton();
        return;
    }
    // Read before BuildCityList, which makes its own selection and loads other records.
    const CString area = Text("Area");
    m_areaList.SetCurSel(m_areaList.FindStringExact(-1, area));
    BuildCityList();
    for (int i = 0; i < m_cityList.GetCount(); ++i) {
        // Compared by record number, as the shown text may carry a prefix and names may repeat.
        if (static_cast<int>(m_cityList.GetItemData(i)) == found) {
            m_cityList.SetCurSel(i);
            m_nValid = 1;
            break;
        }
    }
    ShowDetailButton();
}

void CLocationDlg::OnZipChange() { UpdateListFromZip(); }

void CLocationDlg::OnAreaSelChange()
{
    BuildCityList();
    m_strZip.Empty();
    UpdateData(FALSE);
    // An area alone is no complete choice; it becomes valid once a city is picked.
    m_nValid = 0;
    ShowDetailButton();
}

void CLocationDlg::OnCitySelChange()
{
    m_strZip.Empty();
    m_nValid = 0;
    const int city = m_cityList.GetCurSel();
    if (city >= 0 && m_table.IsOpen()) {
        int record = static_cast<int>(m_cityList.GetItemData(city));
        // Keeps the record number within the table; an entry without a stored record, read as -1,
        // would become 0.
        record = std::max(0, std::min(record, m_table.GetRecordCount() - 1));
        if (m_table.LoadRecord(record)) {
            m_strZip = Text("ZipCodePrefix");
            m_nValid = 1;
        }
    }
    ShowDetailButton();
    UpdateData(FALSE);
}

void CLocationDlg::OnNationalAverages()
{
    m_strZip.Empty();
    m_areaList.SetCurSel(-1);
    BuildCityList();
    // Here an empty zip is a deliberate choice, so OK accepts it without the message and returns
    // the national average.
    m_nValid = 1;
    ShowDetailButton();
    UpdateData(FALSE);
}

void CLocationDlg::OnLocationFactorDetail()
{
    UpdateData(TRUE);
    if (SelectRecords("ZipCodePrefix", m_strZip.Left(3)) < 0) return;
    CLocationFactorDlg detail(nullptr);
    detail.m_strDataPath = m_strDataFolder;
    detail.m_strArea = Text("Area");
    detail.m_strCity = Text("City");
    detail.m_strZipPrefix = Text("ZipCodePrefix");
    detail.DoModal();
}

// Works on m_strZip as the handlers left it, since each change of the edit has already read it in.
// An invalid choice does not keep the dialog open: after the message the zip is emptied and the
// national average is returned.
void CLocationDlg::OnOK()
{
    if (m_nValid == 0) {
        AfxMessageBox(kNoValidZip, MB_OK);
        m_strZip.Empty();
    }
    // The caller gets a three-character prefix or nothing: "12345" becomes "123" and "12" becomes
    // empty.
    if (m_strZip.GetLength() > 3)
        m_strZip = m_strZip.Left(3);
    else if (m_strZip.GetLength() < 3)
        m_strZip.Empty();
    if (SelectRecords("ZipCodePrefix", m_strZip) >= 0 && !m_strZip.IsEmpty()) {
        m_strArea = Text("Area");
        m_strCity = Text("City");
    } else {
        m_strArea.Empty();
        m_strCity = kNationalAverage;
    }
    EndDialog(IDOK);
}
