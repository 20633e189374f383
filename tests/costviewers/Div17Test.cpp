// The Division 17 viewer on small tables: columns, selections, rows and prices, the parent line and headers
// that follow the view, the section popup, commands, caches and CostList lines.
#include "CostViewersFixture.h"

#include "common/Profile.h"
#include "costlist/CostListDlg.h"
#include "support/EventLoop.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/SheetHelpers.h"
#include "viewers/Div17.h"
#include "grid/GridControl.h"

#include <QFile>

namespace {

constexpr const char* kEnd = "This is the last line of this division.";

Fields Line(const std::string& number, const std::string& desc, Fields more = {})
{
    Fields f{{"CsiLineNum", number}, {"CsiPart1", number.substr(0, 2)}, {"BookCode", "01"}, {"BookDesc", desc},
             {"MetricBookDesc", desc + " (m)"}, {"GeneralDesc", desc + ", general"}, {"ImperialIndicator", "Y"},
             {"MetricIndicator", "Y"}, {"FormatCharacters", "0"}, {"Unit", "S.F."}, {"MetricUnit", "m2"}};
    for (auto& [k, v] : more) f[k] = v;
    return f;
}
Fields Bold(const std::string& number, const std::string& desc, Fields more = {})
{
    more["FormatType"] = "BOLD";
    return Line(number, desc, more);
}

std::vector<Fields> Div17Lines()
{
    return {
        Bold("1700000010", "DIVISION 17", {{"FormatCode", "F1"}}),                   // r0: row 1's first parent
        Line("1700000020", "Costs are totals", {{"FormatCode", "F1"}}),              // r1: not shown
        Line("1700000030", "The median is typical", {{"FormatCode", "F1"}}),        // r2: under row 1
        Line("1710000000", "S.F., C.F. and % of Total Costs", {{"FormatCode", "H1"}}),   // row 2
        Line("1711000000", "Residential Buildings", {{"FormatCode", "H3"}}),          // row 3
        Bold("1711000300", "Apartments, 1-3 story",
             {{"FormatCharacters", "9"}, {"GraphicRefNum", "D-171"}, {"CircleRefNum", "D17 G1"},
              {"UnitQtr", "44.46"}, {"UnitMed", "100"}, {"Unit3Qtr", "10"}, {"MetricUnitQtr", "480"}}),   // row 4
        Line("1711000400", "Mechanical", {{"IndentCode", "1"}, {"PercentFlag", "Y"}, {"Unit", "%"},
                                          {"UnitQtr", "13.900"}, {"UnitMed", "15.000"}}),   // row 5
        Line("1711000500", "An H2 row", {{"FormatCode", "H2"}, {"UnitQtr", "1"}}),    // row 6
        Line("1711000600", "A C1 row", {{"FormatCode", "C1"}, {"UnitQtr", "2"}}),     // row 7
        Bold("1711000700", "Garages"),                                                // rows 8 to 10
        Bold("1711000800", "Garages"),
        Bold("1711000900", "Garages"),
        Bold("1711001000", "Hospitals."),                                             // rows 11, 12
        Bold("1711001100", "Hospitals."),
        Line("1711001200", "Metric only", {{"ImperialIndicator", "N"}}),
        Line("1711001300", "Imperial only", {{"MetricIndicator", "N"}}),             // row 13 (imperial)
        Line("1712000000", "Commercial", {{"FormatCode", "H3"}}),                     // row 14
        Bold("1712000300", "Banks", {{"UnitQtr", "90"}}),                             // row 15
        Line("1712000400", "Banks, per cubic foot"),                                  // row 16; end row 17
    };
}
constexpr long kRows = 17;

class Div17Test : public CostViewersTest {
protected:
    void SetUp() override
    {
        WriteTable("Div17.tsk", Div17Lines(), {"FormatCode", "FormatType", "CsiLineNum"});
        WriteTable("CCI.tsk", {{{"ZipCode", "111"}, {"City", "Testville"}, {"Division", "998"}, {"MaterialFactor", "1"},
                                {"InstallationFactor", "1"}, {"TotalFactor", "1.1"}},
                               {{"ZipCode", "111"}, {"City", "Testville"}, {"Division", "150"}, {"TotalFactor", "3"}}},
                   {"ZipCode"});
        Attach(div17, 8920, 8921);
        Open(0);
    }
    void Open(int wage) { OpenTitles(div17, {"01"}, wage, 2); }
    void Load() { LoadRows(div17, 2, grid.GetMaxRows()); }
    // Columns 1, 2, 3, 7, 8, 9, 10 and 16 of a row.
    CString Shown(long row) { return Cells(row, 1, 3) + "|" + Cells(row, 7, 10) + "|" + Cell(16, row); }
    COLORREF Fore(long column, long row)
    {
        grid.SetBlockMode(FALSE);
        grid.SetCol(column);
        grid.SetRow(row);
        return static_cast<COLORREF>(grid.GetForeColor());
    }

    CDiv17 div17;
};

TEST_F(Div17Test, ColumnsByWageRate)
{
    for (int wage : {-1, 0, 1, 2, 3}) {
        div17.m_nWageType = wage;
        div17.DefineColumns();
        const bool metric = wage == 1;
        ASSERT_EQ(div17.m_nColumnCount, 19);
        EXPECT_EQ(div17.m_columnFields[div17.m_columnIndex[CDiv17::kBookDesc]], metric ? "MetricBookDesc" : "BookDesc");
        EXPECT_EQ(div17.m_columnFields[div17.m_columnIndex[CDiv17::kUnit]], metric ? "MetricUnit" : "Unit");
        EXPECT_EQ(div17.m_columnFields[div17.m_columnIndex[CDiv17::kThreeQuarter]], metric ? "MetricUnit3Qtr" : "Unit3Qtr");
        EXPECT_EQ(div17.m_columnFields[div17.m_columnIndex[CDiv17::kGeneralDesc]], "GeneralDesc");
    }
    EXPECT_EQ(div17.m_columnGridCols[div17.m_columnIndex[CDiv17::kGraphicRef]], 14);
    EXPECT_EQ(div17.m_columnGridCols[div17.m_columnIndex[CDiv17::kCircleRef]], 17);
}

TEST_F(Div17Test, OpenTablesShowsTheLinesOfTheMeasurementSystem)
{
    EXPECT_EQ(grid.GetMaxRows(), kRows);
    EXPECT_EQ(grid.GetRowData(2), 3);   // the first two lines are not shown, the third is under row 1
    EXPECT_EQ(Cell(13, 13), "1711001300");
    EXPECT_EQ(grid.GetRowData(kRows), -1);
    grid.SetBlockMode(FALSE);
    for (long c : {4L, 5L, 6L, 11L, 12L, 13L, 14L, 15L, 17L}) {
        grid.SetCol(c);
        grid.SetRow(0);
        EXPECT_TRUE(grid.GetColHidden()) << c;
    }
    EXPECT_EQ(BarText(1044), "17 S.F. and C.F. Costs");

    Open(1);   // metric: the metric-only line instead of the imperial-only one, and the metric texts
    EXPECT_EQ(grid.GetMaxRows(), kRows);
    EXPECT_EQ(Cell(13, 13), "1711001200");
    EXPECT_EQ(Cell(3, 4), "Apartments, 1-3 story (m)");
    EXPECT_EQ(Cell(8, 4), "480     ");
    EXPECT_EQ(BarText(1044), "17 m2 and m3 Costs");
}

TEST_F(Div17Test, RowsByKindAndPrice)
{
    const std::pair<long, const char*> national[] = {
        {2, "171 S.F., C.F. and % of Total Costs|||||||"},
        {3, "100||Residential Buildings|||||100"},
        {4, "100|0300|Apartments, 1-3 story|S.F.|44.50|100     |10     |100"},
        {5, " |0400|  Mechanical|%|13.90%   |15%        | | "},
        {6, " |0500|An H2 row|S.F.|1     | | | "},
        {7, " |0600|A C1 row|S.F.|2     | | | "},
        {kRows, " | |This is the last line of this division.| | | | | "},
    };
    for (const auto& [row, shown] : national) EXPECT_EQ(Shown(row), shown) << row;
    EXPECT_EQ(Fore(2, 4), theSettings.m_crHighlight);   // a line with a graphic reference
    EXPECT_NE(Fore(2, 5), theSettings.m_crHighlight);

    // The total factor of code 998 prices every line of division 17; percent lines stay as they are.
    div17.SetLocation("111", TRUE);
    Load();
    EXPECT_EQ(Shown(4), "100|0300|Apartments, 1-3 story|S.F.|49     |110     |11     |100");
    EXPECT_EQ(Shown(5), " |0400|  Mechanical|%|13.90%   |15%        | | ");
}

TEST_F(Div17Test, ParentLineAndSubsectionFollowTheView)
{
    struct Step {
        long top;
        long parent;          // the record shown in row 1
        const char* header;   // header cells 1 and 16
    };
    const Step steps[] = {
        {2, 0, ""},        // the line above is the division's lead-in
        {5, 5, "100"},     // below the apartments
        {9, 9, "100"},     // a new parent line in the same subsection
        {12, 12, "100"},
        {15, 13, "200"},   // the commercial heading: still the last residential parent line
        {16, 17, "200"},
        {kRows, 17, "200"},   // the division's last lines keep its last parent line
        {4, 0, "100"},
    };
    for (const Step& s : steps) {
        div17.SelectRow(s.top, FALSE);
        EXPECT_EQ(div17.RecordOfRow(1), s.parent) << s.top;
        EXPECT_EQ(Cell(1, 0), s.header) << s.top;
        EXPECT_EQ(Cell(16, 0), s.header) << s.top;
        EXPECT_NE(Cell(3, 1), kEnd) << s.top;
    }

    // The grid asking for row 1 again, or a new location, never leaves another line in it.
    div17.SelectRow(9, FALSE);
    long loaded = 0;
    BOOL top = FALSE, bottom = FALSE;
    div17.OnGridQueryData(1, 1, &loaded, 0, &top, &bottom);
    EXPECT_EQ(div17.RecordOfRow(1), -1);
    div17.SelectRow(9, FALSE);
    EXPECT_EQ(div17.RecordOfRow(1), 9);
    EXPECT_EQ(Cell(3, 1), "Garages");
    grid.GetControl()->SetTopRow(12);
    div17.SetLocation("111", TRUE);
    EXPECT_EQ(grid.GetTopRow(), 12);
    EXPECT_EQ(div17.RecordOfRow(1), 12);
    EXPECT_EQ(Cell(3, 1), "Hospitals.");
}

TEST_F(Div17Test, SectionPopupOfTheTopOfTheView)
{
    div17.SelectRow(6, FALSE);   // the search is in section 171
    div17.PrepareSectionPopup(nullptr);
    const CNavigationOutline& popup = div17.m_lineOutline;
    ASSERT_EQ(popup.GetCount(), 4);   // the section is 171: both subsections
    // Cut to FormatCharacters + 1; repeats collapse into one entry marked "...", unless it ends with ".".
    EXPECT_EQ(popup.GetText(0), "100 Apartments");
    EXPECT_EQ(popup.GetKey(0), "1711000300");
    EXPECT_EQ(popup.GetText(1), "100 Garages...");
    EXPECT_EQ(popup.GetText(2), "100 Hospitals.");
    EXPECT_EQ(popup.GetText(3), "200 Banks");
    EXPECT_EQ(popup.m_nBreakEvery, 16);

    // Every index button pops it up.
    const int before = platform.menusClosed;
    div17.ShowIndexMenuAll(0, 0);
    div17.ShowIndexMenuDivision(0, 0);
    div17.ShowIndexMenuSection(0, 0, -1);
    RunLoopUntil([&] { return platform.menusClosed >= before + 3; });
    EXPECT_EQ(div17.m_nPaneMode, 3);
    EXPECT_TRUE(div17.IsButtonCell(3));
    EXPECT_FALSE(div17.IsButtonCell(1));
}

TEST_F(Div17Test, ReferencesGraphicsTipsAndCrews)
{
    EXPECT_EQ(div17.ReferenceName(4), "D171");
    EXPECT_EQ(div17.GraphicName(4), "D17G1");
    EXPECT_EQ(div17.ReferenceName(5), "");
    EXPECT_EQ(div17.GraphicName(kRows), "");

    div17.PrepareTips();
    ASSERT_EQ(div17.m_lineOutline.GetCount(), 2);
    EXPECT_EQ(div17.m_lineOutline.GetKey(0), "Misctips17");
    EXPECT_EQ(div17.m_lineOutline.GetText(0), "Division 17 Estimating Tips");
    EXPECT_EQ(div17.m_lineOutline.GetKey(1), "TipOfTheDay");

    // No crew on our layout's column 4: the Crew command beeps; so does a double click on a number
    // without a graphic reference.
    CCrewLookupDlg crew;
    EXPECT_FALSE(div17.PrepareCrew(4, crew));
    div17.ShowCrew(0, 0, 4);
    div17.OnGridDblClick(2, 5);
    EXPECT_EQ(platform.beeps.size(), 2u);
}

TEST_F(Div17Test, CachesOfTheMeasurementSystem)
{
    theSettings.m_nStoredFilters = 1;
    theSettings.m_nStoredMenus = 1;
    CDiv17 viewer;
    viewer.SetGrid(&grid);
    viewer.m_strDataPath = Data();
    CStringArray codes, wages;
    codes.Add("01");
    wages.Add("1");
    viewer.SetTitles(codes, wages, FALSE);
    viewer.Redisplay();
    const CString mix = GetTitleMixId();
    for (const char* name : {"BD", "HD", "DV"}) {
        const CString file = Folder("menus") + name + mix + (CString(name) == "DV" ? "M.mnu" : "M.flt");
        EXPECT_TRUE(QFile::exists(file.GetString())) << name;
    }
    // The outline of the metric rate has the metric texts; back at another rate it is rebuilt.
    const int entry = viewer.m_indexOutline.FindByKey("1711000000");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(viewer.m_indexOutline.GetText(entry), "171 100 Residential Buildings (m)");
    wages.SetAt(0, "0");
    viewer.SetTitles(codes, wages, TRUE);
    EXPECT_EQ(viewer.m_indexOutline.GetText(viewer.m_indexOutline.FindByKey("1711000000")), "171 100 Residential Buildings");
    EXPECT_TRUE(QFile::exists((Folder("menus") + "DV" + mix + "I.mnu").GetString()));
}

// ---- CostList lines ------------------------------------------------------------------------------------------

class Div17CostListTest : public Div17Test {
protected:
    void SetUp() override
    {
        Div17Test::SetUp();
        window = OpenCostList(div17);
        ASSERT_NE(window, nullptr);
        lines = window->GetLinesGrid();
    }
    void TearDown() override
    {
        if (div17.m_pCostList) div17.m_pCostList->DestroyWindow();
        Pump();
    }
    void Add(long row) { AddLine(div17, row, "2.000"); }
    CString Line(long row) { return ListLine(lines, row); }

    CCostListDlg* window = nullptr;
    CSpreadSheet* lines = nullptr;
};

TEST_F(Div17CostListTest, LineColumnsAndCurrency)
{
    theSettings.m_strReleaseNumber = "0";
    const long before = lines->GetMaxRows();
    Add(4);
    Add(5);
    ASSERT_EQ(lines->GetMaxRows(), before + 2);
    EXPECT_EQ(Line(1), "2.000|1711000300|Apartments, 1-3 story, general|S.F.|89.00|200.00|20.00||Union|1997");
    // Percent cells are copied as texts.
    EXPECT_EQ(Line(2), "2.000|1711000400|Mechanical, general|%|13.90%   |15%        |0.00||Union|1997");
    EXPECT_TRUE(div17.IsCostListLineCurrent(lines, 1));
    div17.m_strZipPrefix = "111";
    EXPECT_FALSE(div17.IsCostListLineCurrent(lines, 1));

    // Rows that name no line add nothing.
    Add(kRows);
    grid.SetRowData(6, 0);
    Add(6);
    EXPECT_EQ(lines->GetMaxRows(), before + 2);
    EXPECT_TRUE(platform.messageBoxes.empty());
}

}  // namespace
