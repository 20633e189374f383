/*
 * Shows the cost factors of one location as a list of tabbed lines, unit cost divisions first and
 * assembly divisions after them. The data folder, city, area and zip prefix must be set before the
 * dialog opens, since OnInitDialog builds the heading and reads both tables at once. Each line is
 * a label with its own number of tabs, followed by three factor texts. FactorTabStops measures the
 * same labels in the list's font so that their tabs end at one column, and PlaceColumns moves the
 * headings over it. Without a prefix, table or key a section keeps its title but gets no factor
 * lines.
 */
#include "viewer/LocationFactorDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "framework/core/Codepage.h"
#include "tables/TeskTable.h"
#include "viewer/TableText.h"

#include "framework/Template.h"

#include <algorithm>
#include <climits>
#include <map>
#include <cstring>
#include <vector>

BEGIN_MESSAGE_MAP(CLocationFactorDlg, CColoredDlg)
END_MESSAGE_MAP()

namespace {

// A label text and the number of tab characters that follow it. Narrower labels carry more tabs,
// and FactorTabStops relies on that order.
struct DivisionLabel {
    const char* code;
    const char* label;
    int tabs;
};

// A new or changed label needs a tab count that fits its width. If it is as wide as a label with
// fewer tabs, or wider, FactorTabStops returns no stops and the whole list stays on its default
// ones.
constexpr DivisionLabel kUnitLabels[] = {
    {"016", "1.6   Equipment", 6},
    {"020", "2     SITE WORK", 6},
    {"022", "2.2   Earthwork", 6},
    {"023", "2.3   Tunneling, Piles & Caissons", 4},
    {"025", "2.5   Paving & Surfacing", 5},
    {"026", "2.6   Piped Utilities", 6},
    {"028", "2.8   Site Improvements", 5},
    {"029", "2.9   Landscaping", 6},
    {"030", "3     CONCRETE", 6},
    {"031", "3.1   Formwork", 6},
    {"032", "3.2   Reinforcement", 5},
    {"033", "3.3   Cast In Place Concrete", 5},
    {"034", "3.4   Precast Concrete", 5},
    {"040", "4     MASONRY", 6},
    {"041", "4.1   Mortar & Masonry Accessories", 4},
    {"042", "4.2   Unit Masonry", 6},
    {"044", "4.4   Stone", 6},
    {"045", "4.5   Masonry Restoration, Cleaning & Refractories", 2},
    {"050", "5     METALS", 6},
    {"051", "5.1   Structural Metal Framing", 4},
    {"052", "5.2   Metal Joists", 6},
    {"055", "5.5   Metal Fabrications", 5},
    {"060", "6     WOOD & PLASTICS", 5},
    {"061", "6.1   Rough Carpentry", 5},
    {"062", "6.2   Finish Carpentry", 5},
    {"070", "7     THERMAL & MOISTURE PROTECTION", 3},
    {"071", "7.1   Waterproofing & Dampproofing", 4},
    {"072", "7.2   Insulation & Fireproofing", 4},
    {"075", "7.5   Membrane Roofing", 5},
    {"076", "7.6   Flashing & Sheet Metal", 5},
    {"080", "8     DOORS & WINDOWS", 5},
    {"081", "8.1   Metal Doors & Frames", 5},
    {"088", "8.8   Glazing", 6},
    {"090", "9     FINISHES", 6},
    {"092", "9.2   Lath, Plaster & Gypsum Board", 4},
    {"093", "9.3   Tile", 6},
    {"095", "9.5   Acoustical Treatment & Wood Flooring", 3},
    {"096", "9.6   Flooring & Carpet", 5},
    {"099", "9.9   Painting & Wall Covering", 4},
    {"100", "10-14 TOTAL DIV. 10-14", 5},
    {"150", "15    MECHANICAL", 5},
    {"151", "15.1  Pipe & Fittings", 5},
    {"154", "15.4  Fire Protection", 5},
    {"155", "15.5  Heating", 6},
    {"156", "15.6  HVAC Piping Specialties", 4},
    {"160", "16    ELECTRICAL", 5},
    {"998", "1-16  WEIGHTED AVERAGE", 4},
    {"999", "1-16  WEIGHTED AVERAGE", 4},
};

// Used with kind 1. A code can stand for another division here than in kUnitLabels: "020" is site
// work there and foundations here, so the kind has to match the table file being read.
constexpr DivisionLabel kAssemblyLabels[] = {
    {"020", "1,2   Foundations/Substructures", 4},
    {"030", "3     Superstructure", 5},
    {"040", "4     Exterior Closure", 5},
    {"050", "5     Roofing", 6},
    {"060", "6     Interior Construction", 5},
    {"070", "7     Conveying", 6},
    {"080", "8     Mechanical", 6},
    {"090", "9     Electrical", 6},
    {"110", "11    Equipment", 6},
    {"120", "12    Site Work", 6},
    {"998", "1-12  Weighted Average", 5},
    {"999", "1-12  Weighted Average", 5},
};

constexpr int kSeparatorLength = 126;
constexpr int kItemTextInset = 7;        // where CBitmapListBox draws an item's text
constexpr int kFirstColumnHeading = 1076;   // "Material", "Installation", "Total"
constexpr int kColumnGap = 24;           // between the widest label and the material column

}  // namespace

// With tab counts from 2 to 6 the result has six stops: four that separate the groups of labels,
// then two past the widest label. A 5-tab label already covers stop 1 and its tabs run over stops
// 2 to 6; a 2-tab label covers four stops and ends on stop 6 as well.
CTabStops CLocationFactorDlg::FactorTabStops(const std::function<int(const CString&)>& width, int columnWidth)
{
    // The widths of the labels (with the two leading blanks of a line) by their number of tabs.
    std::map<int, std::pair<int, int>> ranges;   // tabs -> narrowest, widest
    int widest = 0;
    auto measure = [&](const DivisionLabel& e) {
        const int w = width(CString("  ") + e.label);
        // The first label of a group sets both ends of its range; for a group already present
        // try_emplace changes nothing and the next two lines widen the range.
        auto [it, added] = ranges.try_emplace(e.tabs, w, w);
        it->second.first = std::min(it->second.first, w);
        it->second.second = std::max(it->second.second, w);
        widest = std::max(widest, w);
    };
    // Both tables are measured together because their lines share one list and so one set of
    // stops.
    for (const DivisionLabel& e : kUnitLabels) measure(e);
    for (const DivisionLabel& e : kAssemblyLabels) measure(e);
    // The map is sorted by tab count, so its two ends give the extremes, 6 and 2 for the tables
    // above.
    const int most = ranges.rbegin()->first;
    const int fewest = ranges.begin()->first;
    // Every label with t tabs must have most - t stops within its width, so that its tabs end on stop number
    // `most`: stop k lies beyond the labels of more than most - k tabs and within those of fewer.
    CTabStops tabs;
    tabs.interval = columnWidth;
    for (int k = 1; k <= most - fewest; ++k) {
        int lower = 0;
        int upper = INT_MAX;
        for (const auto& [t, range] : ranges) {
            if (t > most - k) lower = std::max(lower, range.second);
            else upper = std::min(upper, range.first);
        }
        if (lower >= upper) return CTabStops{{}, 0};   // labels of this font do not sort by their tabs
        // Halfway between the two groups, rounded up so that the stop is strictly beyond lower:
        // 100 and 101 give 101, where rounding down would give 100, the very end of a label that
        // still has to tab to this stop.
        tabs.stops.push_back((lower + upper + 1) / 2);
    }
    // The labels of the fewest tabs pass their first tabs beyond every label; the last stop is the material
    // column.
    for (int j = 1; j <= fewest; ++j) tabs.stops.push_back(widest + j * kColumnGap / std::max(fewest, 1));
    return tabs;
}

CLocationFactorDlg::CLocationFactorDlg(CWnd* pParent) : CColoredDlg(IDD, pParent) {}

CLocationFactorDlg::~CLocationFactorDlg() = default;

CString CLocationFactorDlg::GetDivisionLabel(LPCTSTR code, int kind)
{
    // Blanks are added on the right, so "30" becomes "30 " and matches no entry, while a longer
    // "0301" is cut to "030" and does.
    CString padded(code);
    while (padded.GetLength() < 3) padded += ' ';
    padded = padded.Left(3);
    // The parameter is auto because the two tables differ in length and therefore in type.
    auto find = [&](const auto& table) -> CString {
        for (const DivisionLabel& entry : table)
            if (padded == entry.code) return CString(entry.label) + CString('\t', entry.tabs);
        return CString();
    };
    if (kind == 0) return find(kUnitLabels);
    if (kind == 1) return find(kAssemblyLabels);
    return CString();
}

CString CLocationFactorDlg::BuildHeading() const
{
    return "Factors for " + m_strCity + ", " + m_strArea + " (" + m_strZipPrefix + ")";
}

void CLocationFactorDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, 6051, m_listFactors);
    DDX_Text(pDX, 1074, m_strHeading);
}

BOOL CLocationFactorDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    m_listFactors.SetPointFont("Arial", 90);
    m_listFactors.LoadBitmaps(7004, 7005, 7006, 7006);
    m_listFactors.m_bmpNormal.SetBorders(15, 5);
    m_listFactors.m_bmpSelected.SetBorders(15, 5);
    m_listFactors.SetColors(theSettings.m_crControlText, theSettings.m_crThemeText, RGB(64, 64, 64));
    m_listFactors.ResetContent();
    // Has to follow SetPointFont, because the stops are measured with the list's font.
    PlaceColumns();

    // The heading must be built before UpdateData(FALSE), which copies it from the member to its
    // control.
    m_strHeading = BuildHeading();
    SetWindowText(m_strHeading);
    UpdateData(FALSE);

    const CString separator('_', kSeparatorLength);
    m_listFactors.AddString("UNIT COST FACTORS");
    FillFactors("CCI.TSK", 0);
    m_listFactors.AddString(separator);
    m_listFactors.AddString("ASSEMBLY FACTORS");
    FillFactors("AssmCCI.TSK", 1);
    m_listFactors.AddString(separator);
    // Row 0 is the section title, so row 1 is the first factor line, or the separator if the unit
    // table gave none.
    m_listFactors.SetCurSel(1);
    return TRUE;
}

void CLocationFactorDlg::PlaceColumns()
{
    CClientDC dc(&m_listFactors);
    // A new device context does not start with the list's font, so it is selected for measuring.
    // The old font goes back before the early return below, so that dc is never destroyed with the
    // list's font still selected.
    CFont* old = m_listFactors.m_font.GetSafeHandle() ? dc.SelectObject(&m_listFactors.m_font) : nullptr;
    auto width = [&](const CString& text) { return static_cast<int>(dc.GetTextExtent(text).cx); };
    // The longest of the three headings sets the width of all three columns.
    const int columnWidth = width("Installation") + kColumnGap;
    const CTabStops tabs = FactorTabStops(width, columnWidth);
    if (old) dc.SelectObject(old);
    if (tabs.stops.empty()) return;   // the list's default stops
    m_listFactors.SetTabStops(tabs);
    // The column headings over the factor columns: the list draws an item's text 7 pixels into its client area.
    CPoint origin(kItemTextInset, 0);
    // Stops count from where the item text begins, while MoveWindow takes coordinates of the
    // dialog's client area; the way from one window to the other leads through screen coordinates.
    m_listFactors.ClientToScreen(&origin);
    ScreenToClient(&origin);
    for (int i = 0; i < 3; ++i) {
        CWnd* heading = GetDlgItem(kFirstColumnHeading + i);
        if (!heading) continue;
        CRect rect;
        heading->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // The last stop is the material column. If it is 300 and columnWidth is 90, the headings
        // start 300, 390 and 480 pixels right of the text's edge; their height and vertical
        // position stay as they were.
        heading->MoveWindow(origin.x + tabs.stops.back() + i * columnWidth, rect.top, columnWidth, rect.Height());
    }
}

void CLocationFactorDlg::FillFactors(LPCTSTR fileName, int kind)
{
    // The prefix is taken whole, blanks around it trimmed (never cut to the typed zip code).
    CString prefix = m_strZipPrefix;
    prefix.Trim();
    if (prefix.IsEmpty()) return;
    CTeskTable table;
    // Folder and file name are joined as they are, so m_strDataPath has to bring its own trailing
    // separator.
    if (!table.Open(ResolveUpdatedPath(m_strDataPath + fileName).str())) return;
    const int zipField = table.GetFieldIndex("ZipCode");
    const int divisionField = table.GetFieldIndex("Division");
    const int materialField = table.GetFieldIndex("MaterialFactor");
    const int installationField = table.GetFieldIndex("InstallationFactor");
    const int totalField = table.GetFieldIndex("TotalFactor");
    const int key = table.FindString(EncodeUtf8To1252(prefix), 1, false);
    if (zipField < 0 || key < 0) return;
    table.SelectByKey(TeskSelectNew, zipField, key);
    for (int record = table.m_recordSet.FindNext(-1); record >= 0; record = table.m_recordSet.FindNext(record)) {
        if (table.GoToRecord(record) != record) continue;
        // The two leading blanks are part of the widths FactorTabStops measures, so both places
        // must change together. The label brings its own tabs; the factors are shown as text and
        // not parsed.
        const CString line = "  " + GetDivisionLabel(LoadedFieldText(table, divisionField), kind) +
                             LoadedFieldText(table, materialField) + "\t" + LoadedFieldText(table, installationField) + "\t" +
                             LoadedFieldText(table, totalField);
        m_listFactors.AddString(line);
    }
}
