// The unit cost viewer on small tables: columns, selections, the outline and its caches, row pricing and
// format, the captions and parent-line row that follow scrolling, finding lines, crews, references, the
// section popup, the return to a line, and the CostList interface.
#include "UnitsFixture.h"

#include "common/CostText.h"
#include "common/Profile.h"
#include "support/EventLoop.h"
#include "viewer/CostListWindow.h"
#include "viewer/CrewLookupDlg.h"
#include "viewers/LineCache.h"
#include "viewers/LineViewer.h"

#include <QFile>
#include <QWidget>

namespace {

constexpr const char* kEnd = "This is the last line of this division.";

// Turns the set into a list of record numbers in rising order, so that a failed comparison prints
// them. The search starts at -1 so that bit 0 is included, and a negative result ends it.
std::vector<int> SetBits(CBitArray& bits)
{
    std::vector<int> out;
    for (int r = bits.FindNext(-1, true); r >= 0; r = bits.FindNext(r, true)) out.push_back(r);
    return out;
}

// Puts an entry into the outline at index (the record numbers of the others are kept).
void InsertEntry(CNavigationOutline& outline, int index, WORD level, const char* key, const char* text)
{
    struct Entry {
        WORD level;
        long record;
        CString key, text;
        long extra;
    };
    // The entries are copied out before RemoveAll, as the outline is rebuilt from them from the
    // start.
    std::vector<Entry> entries;
    for (int i = 0; i < outline.GetCount(); ++i)
        entries.push_back({outline.GetLevel(i), outline.GetRecord(i), outline.GetKey(i), outline.GetText(i), outline.GetExtra(i)});
    // The index must lie between 0 and the number of entries. Record 1000 lies far above the
    // numbers of the built outline, and -1 is the extra value its entries have.
    entries.insert(entries.begin() + index, Entry{level, 1000, key, text, -1});
    outline.RemoveAll();
    for (const Entry& e : entries) outline.AddEntry(e.level, e.record, e.key, e.text, e.extra);
}

// ---- columns, selections, outline, caches ------------------------------------------------------------------------

TEST_F(UnitsTest, ColumnsByWageRate)
{
    struct Case {
        int wage;
        const char* desc;
        const char* hours;
        const char* material;
        const char* totalOp;
        const char* general;
    };
    const Case cases[] = {
        {-1, "BookDesc", "StdManhours", "StdMaterialCost", "StdTotalCostOp", "GeneralDesc"},
        {0, "BookDesc", "StdManhours", "StdMaterialCost", "StdTotalCostOp", "GeneralDesc"},
        {1, "MetricBookDesc", "MetricManhours", "MetricMaterialCost", "MetricTotalCostOp", "MetricGeneralDesc"},
        {2, "BookDesc", "RrManhours", "RrmaterialCost", "RrtotalCostOp", "GeneralDesc"},
        {3, "BookDesc", "OpnManhours", "OpnmaterialCost", "OpntotalCostOp", "GeneralDesc"},
    };
    for (const Case& c : cases) {
        units.m_nWageType = c.wage;
        units.DefineColumns();
        ASSERT_EQ(units.m_nColumnCount, 35);
        // m_columnIndex leads from a column constant to a position in m_columnFields, so the test
        // does not depend on where a field stands in the list.
        const int* index = units.m_columnIndex;
        EXPECT_EQ(units.m_columnFields[index[CUnits::kBookDesc]], c.desc) << c.wage;
        EXPECT_EQ(units.m_columnFields[index[CUnits::kLaborHours]], c.hours) << c.wage;
        EXPECT_EQ(units.m_columnFields[index[CUnits::kBareMaterial]], c.material) << c.wage;
        EXPECT_EQ(units.m_columnFields[index[CUnits::kTotalOp]], c.totalOp) << c.wage;
        EXPECT_EQ(units.m_columnFields[index[CUnits::kGeneralDesc]], c.general) << c.wage;
    }
    std::string columns;
    for (int i = 0; i < units.m_columnGridCols.GetSize(); ++i) columns += std::to_string(units.m_columnGridCols[i]) + " ";
    // One number per field position: the grid column it fills, or 0 for a field that is read but
    // has no column. The line number is there twice, at position 16 for grid column 13 and at
    // position 19 for grid column 2.
    EXPECT_EQ(columns, "0 0 0 0 0 0 0 14 17 0 0 0 0 0 0 0 13 1 16 2 3 4 5 6 7 8 9 10 11 19 20 21 12 15 18 ");
    EXPECT_EQ(units.m_columnIndex[CUnits::kLineNumber], 19);   // the grid-column-2 copy

    Open();
    for (long c = 1; c <= 21; ++c) {
        grid.SetCol(c);
        grid.SetRow(0);
        // What stays visible is columns 1 to 12 and column 16. Column 13, which the other tests
        // read for the full line number, is hidden but still filled.
        const bool hidden = c == 13 || c == 14 || c == 15 || c >= 17;
        EXPECT_EQ(grid.GetColHidden() != FALSE, hidden) << c;
    }
    CWordArray widths;
    EXPECT_TRUE(units.GetCostListColumnWidths(widths));
    ASSERT_EQ(widths.GetSize(), 14);
    EXPECT_EQ(widths[0], 10);
    EXPECT_EQ(widths[1], 80);
    EXPECT_EQ(widths[13], 10);
    EXPECT_EQ(units.GetCostListUnitColumn(), 7);
    EXPECT_EQ(units.GetCostListNoteColumn(), 16);
    EXPECT_EQ(CUnits::GetDivisionName(3), "3 Concrete ");
    // Division 17 has no name, which is why its outline entry has an empty text in the outline
    // test below.
    EXPECT_EQ(CUnits::GetDivisionName(17), "");
}

TEST_F(UnitsTest, DivisionSetsByTitlesAndWageRate)
{
    struct Case {
        std::vector<std::string> titles;
        int wage;
        std::vector<int> records;
    };
    // Records 0 and 1, the first two lines of the division, are in none of the sets, and record 10
    // has ImperialIndicator N. Record 5 stays in all five, although its book code is 05 and both
    // of its indicators are N: a C1 note row is not filtered like a priced line.
    const std::vector<int> both = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const Case cases[] = {
        {{"01", "02"}, 0, both},
        {{}, 0, both},                                                              // no title: every line
        {{"01"}, 0, {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19}},       // 13 is of title 02
        {{"01"}, 1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19}},   // metric: 10 too
        {{"02"}, 0, {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19}},
    };
    for (const Case& c : cases) {
        Open(c.titles, c.wage);
        EXPECT_EQ(SetBits(units.m_divisionSet), c.records) << c.titles.size() << " " << c.wage;
        // The extra row is the end row. With 17 records the grid has 18 rows: row 1 stands for the
        // first record and row 18 shows the closing text.
        EXPECT_EQ(grid.GetMaxRows(), static_cast<long>(c.records.size()) + 1);
        EXPECT_EQ(Cell(3, grid.GetMaxRows()), kEnd);
    }
    // A division of two lines shows only its end row.
    Open();
    EXPECT_TRUE(units.FindLine("0300000010", nullptr, FALSE, FALSE));
    EXPECT_EQ(units.m_strDivision, "03");
    // Division 03 consists of records 28 and 29, and the first two lines of a division are left
    // out, so nothing remains for the set.
    EXPECT_EQ(units.m_divisionSet.GetCount(), 0);
    EXPECT_EQ(grid.GetMaxRows(), 1);
}

TEST_F(UnitsTest, OutlineOfTheHeadings)
{
    Open();
    struct Entry {
        int level;
        long record;
        const char* key;
        const char* text;
    };
    // The record of an entry is not a table record but a running count of the entries below
    // division level; a division shares the number of its first heading, so 02 and 0210000000 both
    // have 6. H1 and H2 lines become level 1, H3 and L1 lines level 2. Division 03 has no heading
    // and gets no entry.
    const Entry expected[] = {
        {0, 0, "01", "1 General Requirements"},      {1, 0, "0110000000", "011 Overhead"},
        {2, 1, "0111000000", "011 100 Field Personnel"}, {2, 2, "0112000000", "011 200 Insurance"},
        {1, 3, "0160000000", "016 Equipment Rental"}, {2, 4, "0164000000", "016 400 Concrete Equipment"},
        {2, 5, "0164001100", "Mixer"},                {0, 6, "02", "2 Site Work"},
        {1, 6, "0210000000", "021 Subsurface Investigation"}, {2, 7, "0211000000", "021 100 Borings"},
        {0, 8, "17", ""},                             {1, 8, "1700000010", "170 Division 17 heading"},
    };
    const CNavigationOutline& o = units.m_indexOutline;
    // Checked with ASSERT because the loop below uses the outline's count to index the expected
    // array.
    ASSERT_EQ(o.GetCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < o.GetCount(); ++i) {
        EXPECT_EQ(o.GetLevel(i), expected[i].level) << i;
        EXPECT_EQ(o.GetRecord(i), expected[i].record) << i;
        EXPECT_EQ(o.GetKey(i), expected[i].key) << i;
        EXPECT_EQ(o.GetText(i), expected[i].text) << i;
        EXPECT_EQ(o.GetExtra(i), -1) << i;
    }
    ASSERT_EQ(platform.dialogs.size(), 1u);   // message 503 before the build
    EXPECT_NE(platform.dialogs[0].Find("must build a navigation menu"), -1);
}

TEST_F(UnitsTest, CachesPerTitleMixAndMeasurementSystem)
{
    // Both settings are switched on before Open, because the outline and the filter sets are built
    // and stored while it runs.
    theSettings.m_nStoredMenus = 1;
    theSettings.m_nStoredFilters = 1;
    Open();
    const CString mix = GetTitleMixId();
    for (const char* name : {"UN%sI.mnu", "BU%sI.flt", "HU%sI.flt"}) {
        CString file;
        file.Format(name, mix.GetString());
        EXPECT_TRUE(QFile::exists(QString::fromUtf8((Folder("menus") + file).GetString()))) << file.GetString();
    }
    EXPECT_EQ(platform.dialogs.size(), 1u);
    // Metric: caches of their own, built once.
    Open({"01", "02"}, 1);
    // Each build of an outline shows one message, so the number of dialogs serves as the count of
    // builds throughout this test.
    EXPECT_EQ(platform.dialogs.size(), 2u);
    CString metric;
    metric.Format("UN%sM.mnu", mix.GetString());
    EXPECT_TRUE(QFile::exists(QString::fromUtf8((Folder("menus") + metric).GetString())));

    // A viewer of its own takes both from the caches, without building.
    CUnits second;
    // This viewer does not go through the fixture's Attach, so its table, data path and grid are
    // set here. It shares the grid with units.
    second.SetTable(&second.m_unitTable);
    second.m_strDataPath = Data();
    second.SetGrid(&grid);
    CStringArray titles, wages;
    titles.Add("01");
    titles.Add("02");
    wages.Add("0");
    second.SetTitles(titles, wages, FALSE);
    second.Redisplay();
    EXPECT_EQ(platform.dialogs.size(), 2u);
    EXPECT_EQ(second.m_indexOutline.GetCount(), units.m_indexOutline.GetCount());
    // The 17 records are those of titles 01 and 02 in imperial units, so the set read from the
    // cache equals a built one in size.
    EXPECT_EQ(SetBits(second.m_divisionSet).size(), 17u);

    // An outline file without entries counts as missing; an empty outline is never written.
    CString union_;
    union_.Format("%sUN%sI.mnu", Folder("menus").GetString(), mix.GetString());
    CNavigationOutline empty;
    // This overwrites the stored imperial outline with one that has no entries. The viewer still
    // holds the metric outline, so opening it with wage 0 makes it look for the imperial file
    // again, and a third message shows that it built a new outline.
    ASSERT_TRUE(empty.SaveToFile(union_));
    Open();
    EXPECT_EQ(platform.dialogs.size(), 3u);
    EXPECT_EQ(units.m_indexOutline.GetCount(), 12);
    // With the line table gone, a build can find no headings. The new mix id and the removal of
    // its file make sure that no stored outline stands in for it.
    QFile::remove(QString::fromUtf8((Data() + "Units.tsk").GetString()));
    StoreTitleMixId("XYZ");
    QFile::remove(QString::fromUtf8(linecache::CachePath("UN", FALSE, "mnu").GetString()));
    CUnits third;
    third.m_strDataPath = Data();
    third.SetGrid(&grid);
    third.OpenTables();
    EXPECT_EQ(third.m_indexOutline.GetCount(), 0);
    // Had the empty outline been stored, a later run could have taken it for the menu of this mix.
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(linecache::CachePath("UN", FALSE, "mnu").GetString())));
}

TEST_F(UnitsTest, WhatAChangeRebuilds)
{
    Open();
    // Counted after the first Open, so that the checks below compare with a viewer that already
    // has its outline.
    const size_t built = platform.dialogs.size();
    // Zip prefix: the factors, no outline.
    EXPECT_EQ(Cell(8, kClerkRow), "12.35");
    units.m_strZipPrefix = "011";
    Reopen();
    // The exact product is 13.585, which rounds to 13.60. The dialog count on the next line shows
    // that new factors alone do not build the outline again.
    EXPECT_EQ(Cell(8, kClerkRow), "13.60");   // 12.35 x 1.1, rounded to the 0.05 step
    EXPECT_EQ(platform.dialogs.size(), built);
    // Wage rate: the columns, and the outline of the other measurement system.
    units.m_nWageType = 1;
    Reopen();
    EXPECT_EQ(units.m_columnFields[units.m_columnIndex[CUnits::kBookDesc]], "MetricBookDesc");
    EXPECT_EQ(platform.dialogs.size(), built + 1);
    // Another mix of titles: the outline.
    Open({"01"});
    EXPECT_EQ(platform.dialogs.size(), built + 2);
    // The count is still 12, because the headings and the L1 line of the table belong to title 01
    // as well as 02.
    EXPECT_EQ(units.m_indexOutline.GetCount(), 12);
}

// ---- pricing and row format ------------------------------------------------------------------------------------

TEST_F(UnitsTest, RowsArePricedAndFormattedByKind)
{
    Open();
    struct Case {
        long row;
        long column;
        CString text;
    };
    // The clerk's totals come from the parts, not from the stored 16.90 and 17. An indent step is
    // two blanks and the indent stops at eight, so code 5 looks like code 4. Crew B2 shows no
    // count although its quantity is 3. The rental O&P total is 2.95 + 82 + 245 = 329.95, shown as
    // 330, while its bare total is the stored 400.
    const Case national[] = {
        {kClerkRow, 8, "12.35"},    {kClerkRow, 9, "4.52"},     {kClerkRow, 10, " "},
        {kClerkRow, 11, "16.87"},   {kClerkRow, 12, "16.85"},   // the sum, and the O&P sum rounded to 0.05
        {kClerkRow, 4, "2 Carp"},   {kClerkRow, 3, "  Clerk"},  {kClerkRow, 1, "  "},
        {kClerkRow, 2, "1050"},     {kClerkRow, 7, "Week"},     {kClerkRow, 14, "R0111-10"},
        {kEngineerRow, 4, "C-1"},   {kEngineerRow, 3, "      Engineer"}, {kEngineerRow, 14, "Several"},
        {kPercentRow, 4, "12 Carp"}, {kPercentRow, 8, FormatPercentText("0.5")}, {kPercentRow, 11, FormatPercentText("2.5")},
        {kPercentRow, 12, FormatPercentText("2.5")},
        {kStoredTotalRow, 11, "100     "}, {kStoredTotalRow, 12, ""},    // stored total; an O&P total of 0
        {kIndentFiveRow, 3, "        Indent five"}, {kIndentFiveRow, 4, "B2"},
        {kRentalRow, 11, "400     "}, {kRentalRow, 12, "330     "},   // 016 keeps its stored bare total
        {kBoldRow, 1, "100"},        {kBoldRow, 16, "100"},        {kBoldRow, 2, "1000"},
        {kHeadingRow, 1, "      011 Overhead"}, {kHeadingRow, 3, ""}, {kHeadingRow, 13, ""},
        {kSubsectionRow, 1, "100"},  {kSubsectionRow, 16, "100"}, {kSubsectionRow, 3, "Field Personnel"},
        {kSubsectionRow, 8, ""},
        {kNoteRow, 4, "CREW"},       {kNoteRow, 11, "TOTAL"},     {kNoteRow, 12, "TOTAL INCL O&P"},
        {kEndRow, 3, kEnd},          {kEndRow, 5, " "},           {kEndRow, 11, ""}, {kEndRow, 12, ""},
    };
    for (const Case& c : national) EXPECT_EQ(Cell(c.column, c.row), c.text) << c.row << "," << c.column;

    // Location factors: material 1.1, installation 1.2, total 1.15, and 2 for everything of 016.
    units.m_strZipPrefix = "011";
    Reopen();
    // The clerk's labor is 4.52 x 1.2 = 5.424, shown as 5.40, and the stored total is 100 x 1.15 =
    // 115. Rental material is 2.95 x 2 = 5.90, not 2.95 x 1.1, and the percent text is not
    // multiplied at all.
    const Case located[] = {
        {kClerkRow, 8, "13.60"},  {kClerkRow, 9, "5.40"},  {kClerkRow, 11, "19     "}, {kClerkRow, 12, "19     "},
        {kStoredTotalRow, 11, "115     "}, {kRentalRow, 11, "800     "}, {kRentalRow, 8, "5.90"},
        {kPercentRow, 8, FormatPercentText("0.5")},
    };
    for (const Case& c : located) EXPECT_EQ(Cell(c.column, c.row), c.text) << c.row << "," << c.column;
}

TEST_F(UnitsTest, CellLooks)
{
    Open();
    // Returns the text and background colors of one cell. It leaves that cell selected and block
    // mode off, which the direct SetCol and SetRow calls further down rely on.
    auto style = [this](long column, long row) {
        grid.SetBlockMode(FALSE);
        grid.SetCol(column);
        grid.SetRow(row);
        return std::make_pair(static_cast<COLORREF>(grid.GetForeColor()), static_cast<COLORREF>(grid.GetBackColor()));
    };
    EXPECT_EQ(style(2, kClerkRow).first, theSettings.m_crHighlight);        // a reference
    EXPECT_EQ(style(2, kEngineerRow).second, theSettings.m_crGraphicMark);  // a graphic
    EXPECT_EQ(style(1, kBoldRow).second, theSettings.m_crNumberBand);
    EXPECT_EQ(style(3, kHeadingRow).second, theSettings.m_crTheme);
    EXPECT_EQ(style(3, kSubsectionRow).first, theSettings.m_crTheme);
    grid.SetCol(8);
    grid.SetRow(kClerkRow);
    EXPECT_EQ(grid.GetOption168(), 1);
    // The row is still the clerk row, so this reads the crew cell of the same line.
    grid.SetCol(4);
    EXPECT_EQ(grid.GetOption168(), 2);
    EXPECT_GT(grid.GetRowHeight(kHeadingRow), grid.GetRowHeight(kClerkRow));
}

// ---- the line above the view ------------------------------------------------------------------------------------

TEST_F(UnitsTest, CaptionsHeadersAndParentLineFollowTheView)
{
    CString section;
    Open();
    // At the start: the division's lead-in lies above its first heading.
    EXPECT_EQ(units.RecordOfRow(1), 0);
    EXPECT_EQ(Cell(3, 1), "DIVISION 1 GENERAL REQUIREMENTS");
    EXPECT_EQ(Header(1), "");
    EXPECT_EQ(Header(3), "");
    EXPECT_EQ(BarText(1044), "1 General Requirements");
    EXPECT_EQ(BarText(1045), "");
    EXPECT_EQ(BarText(1043), "Book Title");

    struct Step {
        long top;
        const char* key;
        long parent;
        const char* subsection;
        const char* heading;
        const char* section;
        int position;
    };
    // The key belongs to the row just above the top row, and the parent is the nearest bold line
    // at or before it. With top row 11 that is row 10, record 12, which is bold and so its own
    // parent. The position counts the bold lines of the table from 1: records 0, 6, 12 and 17 are
    // 1 to 4.
    const Step steps[] = {
        {kClerkRow + 1, "0111001050", 6, "100", "Field Personnel", "011 Overhead", 2},
        {kClerkRow + 2, "0111001100", 6, "100", "Field Personnel", "011 Overhead", 2},
        {kInsuranceRow + 2, "0112001000", 12, "200", "Insurance", "011 Overhead", 3},
        {kInsuranceRow, "0111001150", 6, "100", "Field Personnel", "011 Overhead", 2},   // back: one step
        {kRentalRow + 1, "0164001050", 17, "400", "Concrete Equipment", "016 Equipment Rental", 4},
    };
    for (const Step& s : steps) {
        ScrollTo(s.top);
        EXPECT_EQ(units.m_strCurrentKey, s.key) << s.top;
        EXPECT_EQ(units.RecordOfRow(1), s.parent) << s.top;
        EXPECT_EQ(Header(1), s.subsection) << s.top;
        // Column 16 repeats the subsection number of column 1, in the header as in the rows.
        EXPECT_EQ(Header(16), s.subsection) << s.top;
        EXPECT_EQ(Header(3), s.heading) << s.top;
        EXPECT_EQ(BarText(1045), s.section) << s.top;
        // The fourth step goes back from position 3 to 2, so the search for the parent line has to
        // work in both directions from where it last stood.
        EXPECT_EQ(units.m_nBoldPosition, s.position) << s.top;
    }
    // The equipment rental subsection relabels the cost headers while it is at the top.
    EXPECT_EQ(units.m_nEquipmentSection, 1);
    CString text = "Bare Mat.";
    // The header text is passed in and replaced; the other outputs are not wanted and are passed
    // as null pointers.
    units.GetButtonCellStyle(8, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr);
    EXPECT_EQ(text, "Hourly Oper. Cost");
    // Another division starts its search afresh.
    ASSERT_TRUE(units.FindLine("0211001100", nullptr, FALSE, FALSE));
    LoadRows(units, 2, grid.GetMaxRows());
    units.SyncCurrentRow();
    EXPECT_EQ(BarText(1044), "2 Site Work");
    EXPECT_EQ(units.m_nEquipmentSection, 0);
}

TEST_F(UnitsTest, ParentLinesFollowTheOpenTitles)
{
    Open();
    ScrollTo(kRentalRow + 1);
    EXPECT_EQ(units.RecordOfRow(1), 17);
    // Title 02 alone lacks the rental subsection's bold line: its parent is the one before.
    Open({"02"});
    // Records 10 and 17 are missing with title 02 alone, so the buggy line moves from row 16 to
    // row 15 and kRentalRow cannot be used.
    const long rental = RowOf("0164001050");
    ASSERT_GT(rental, 0);
    ScrollTo(rental + 1);
    // Record 17 belongs to title 01 alone, so the search passes it and ends at record 12, though
    // that line lies in another section.
    EXPECT_EQ(units.RecordOfRow(1), 12);
    EXPECT_EQ(Cell(3, 1), "Builders risk");
}

TEST_F(UnitsTest, RowOneIsWrittenOnlyBySelectRow)
{
    Open();
    ASSERT_EQ(units.RecordOfRow(1), 0);   // the parent line is record 0
    // Eighty idle steps are far more than the 18 rows of the grid, so the background fill had
    // ample chance to overwrite row 1.
    for (int i = 0; i < 80; ++i) units.OnIdleFill(i);
    EXPECT_EQ(Cell(3, 1), "DIVISION 1 GENERAL REQUIREMENTS");
    EXPECT_EQ(units.RecordOfRow(1), 0);

    // A data request from row 1 blanks it and has the next top-row hint write it again.
    theSettings.m_bPendingTopRow = FALSE;
    long loaded = 0;
    BOOL top = FALSE, bottom = FALSE;
    units.OnGridQueryData(1, 3, &loaded, 0, &top, &bottom);
    EXPECT_EQ(Cell(4, 1), "");
    // A blanked row 1 stands for no record. The value is -1 because 0 is a valid record, the very
    // one that was shown here.
    EXPECT_EQ(units.RecordOfRow(1), -1);
    EXPECT_TRUE(theSettings.m_bPendingTopRow);
    units.SyncCurrentRow();
    EXPECT_EQ(Cell(3, 1), "DIVISION 1 GENERAL REQUIREMENTS");
    EXPECT_EQ(units.RecordOfRow(1), 0);
    // The end row has no record either, while a data row gives its record from the set: row 6 is
    // record 7.
    EXPECT_EQ(units.RecordOfRow(kEndRow), -1);
    EXPECT_EQ(units.RecordOfRow(kClerkRow), 7);
}

// ---- finding lines ------------------------------------------------------------------------------------------------

TEST_F(UnitsTest, FindLine)
{
    Open();
    struct Case {
        const char* key;
        BOOL warn;
        BOOL exact;
        const char* lands;     // the active row's line (column 13)
        bool message;
        BOOL result;
        const char* division;
    };
    // A key without an exact match lands on the line it begins, or else on the line before it:
    // 0111001120 lies between 1100 and 1150 and gives 1100. The warn flag decides on the message
    // alone, while the exact flag turns the result to FALSE even though the view has moved.
    const Case cases[] = {
        {"0111001100", TRUE, FALSE, "0111001100", false, TRUE, "01"},
        {"011100115", TRUE, FALSE, "0111001150", false, TRUE, "01"},     // leading digits of a later line
        {"0111001120", TRUE, FALSE, "0111001100", true, TRUE, "01"},     // between two lines: the one before
        {"0111001120", FALSE, FALSE, "0111001100", false, TRUE, "01"},
        {"0111001120", TRUE, TRUE, "0111001100", true, FALSE, "01"},
        {"0199999999", TRUE, FALSE, "0100000030", true, TRUE, "01"},     // after every line: the first line
        {"0211001050", TRUE, FALSE, "0211001050", false, TRUE, "02"},    // another division
        {"021100110", TRUE, FALSE, "0211001100", false, TRUE, "02"},     // leading digits, in the last section
        {"9911001050", TRUE, FALSE, "0200000030", true, TRUE, "02"},     // no such division: kept
        {"0", TRUE, FALSE, nullptr, false, FALSE, "02"},                  // one character: nothing moves
    };
    // The scan starts at the key's section: the entries at least as deep as the deepest of the first ten
    // outline entries (levels 0 to 2 here). The second pass adds an entry of level 3 after the first ten:
    // the level-2 entries stay sections, and the new entry is one too.
    CNavigationOutline& outline = units.m_indexOutline;
    ASSERT_EQ(outline.GetCount(), 12);
    int deepest = 0;
    for (int i = 0; i < 10; ++i) deepest = std::max<int>(deepest, outline.GetLevel(i));
    ASSERT_EQ(deepest, 2);
    // Index 10 is the division 17 entry. The deeper entry goes in right before it, behind the
    // entries of division 02, so the first ten entries and their deepest level stay the same.
    ASSERT_EQ(outline.GetKey(10), "17");
    for (const bool deeper : {false, true}) {
        SCOPED_TRACE(deeper ? "a level-3 entry after the first ten" : "the built outline");
        if (deeper) InsertEntry(outline, 10, 3, "0211001000", "Borings, initial");
        for (const Case& c : cases) {
            const size_t dialogs = platform.dialogs.size();
            const long before = grid.GetActiveRow();
            // A marker text, so that the empty key after a message is known to have been cleared
            // by FindLine itself.
            units.m_strCurrentKey = "x";
            EXPECT_EQ(units.FindLine(c.key, nullptr, c.warn, c.exact), c.result) << c.key;
            // Read from the table's current record right after the search, before loading the rows
            // can move the table to other records.
            const CString found = lineviewer::FieldText(units.m_unitTable, units.m_unitTable.GetFieldIndex("CsiLineNum"));
            EXPECT_EQ(units.m_strDivision, c.division) << c.key;
            EXPECT_EQ(platform.dialogs.size() > dialogs, c.message) << c.key;
            if (c.message) EXPECT_EQ(units.m_strCurrentKey, "") << c.key;
            LoadRows(units, 2, grid.GetMaxRows());
            if (c.lands) {
                EXPECT_EQ(found, c.lands) << c.key;
                // The first line of a division lies under the parent-line row: the grid goes to its first row.
                const long row = grid.GetActiveRow();
                // 0100000030 and 0200000030 are the first records of their sets and belong to row
                // 1, which shows the parent line instead, so column 13 is not compared there.
                if (row > 1) {
                    EXPECT_EQ(Cell(13, row), c.lands) << c.key;
                    EXPECT_EQ(grid.GetTopRow(), row) << c.key;
                }
            } else {
                EXPECT_EQ(grid.GetActiveRow(), before);
            }
        }
    }
    EXPECT_EQ(outline.GetCount(), 13);   // the outline was kept through the division changes
    // The cases end in division 02. The records passed to GoToRecord below are those of division
    // 01, so that division has to be opened first.
    EXPECT_TRUE(units.FindLine("0111001050", nullptr, FALSE, FALSE));
    // GoToRecord: a record outside the set goes to row 1; a middle record to its row, at the top, active.
    EXPECT_TRUE(units.GoToRecord(10));   // metric-only line
    EXPECT_EQ(grid.GetActiveRow(), 1);
    EXPECT_TRUE(units.GoToRecord(7));
    EXPECT_EQ(grid.GetActiveRow(), kClerkRow);
    EXPECT_EQ(grid.GetTopRow(), kClerkRow);
    // Record 2 is in the set but is its first member, so it ends on row 1 as well.
    EXPECT_TRUE(units.GoToRecord(2));
    EXPECT_EQ(grid.GetActiveRow(), 1);
}

// ---- commands -------------------------------------------------------------------------------------------------------

TEST_F(UnitsTest, SectionPopupEntriesAndColumnBreaks)
{
    Open();
    units.PrepareSectionPopup("0111001050");
    const CNavigationOutline& o = units.m_lineOutline;
    ASSERT_EQ(o.GetCount(), 2);
    // FormatCharacters is 5, so six characters are kept: "Field " with its blank, which trimming
    // removes. The second entry has no such field and keeps its whole text.
    EXPECT_EQ(o.GetText(0), "100 1000 Field");   // cut to FormatCharacters + 1, then trimmed
    EXPECT_EQ(o.GetKey(0), "0111001000");
    // Here the record is the table record of the bold line, unlike the running count in the
    // navigation outline.
    EXPECT_EQ(o.GetRecord(0), 6);
    EXPECT_EQ(o.GetText(1), "200 1000 Builders risk");
    EXPECT_EQ(o.m_nBreakEvery, 12);
    // Started from a position in another division, the walk still finds the section.
    units.m_nBoldPosition = 6;
    units.PrepareSectionPopup("0164001050");
    ASSERT_EQ(o.GetCount(), 1);
    EXPECT_EQ(o.GetText(0), "400 1000 Concrete equipment rental");
    // Up to 12 entries the interval stays at 12, and 13 still fit one column. From there it grows
    // with the count to keep the columns even: 25 entries split into 13 and 12, and 40 into 14, 14
    // and 12.
    for (auto [count, interval] : std::vector<std::pair<int, int>>{{5, 12}, {11, 12}, {12, 12}, {13, 13}, {25, 13}, {40, 14}})
        EXPECT_EQ(lineviewer::SectionBreakInterval(count), interval) << count;
}

TEST_F(UnitsTest, CrewLookupHandOver)
{
    Open();
    struct Case {
        long row;
        bool shown;
        const char* code;
        int count;
    };
    // A quantity of 0 is handed over as one crew. The B2 line has quantity 3 but also gives 1, in
    // line with its row text, which shows no count.
    const Case cases[] = {
        {kClerkRow, true, "CARP", 2}, {kPercentRow, true, "CARP", 12}, {kEngineerRow, true, "C-1", 1},
        {kIndentFiveRow, true, "B2", 1}, {kBoldRow, false, "", 0},   {kEndRow, false, "", 0},
    };
    for (const Case& c : cases) {
        CCrewLookupDlg dialog;
        EXPECT_EQ(units.PrepareCrew(c.row, dialog) != FALSE, c.shown) << c.row;
        if (!c.shown) continue;
        EXPECT_EQ(dialog.m_strCrewKey, c.code) << c.row;
        EXPECT_EQ(dialog.m_nCrewCount, c.count) << c.row;
    }
    struct Tables {
        int wage;
        bool withRR;
        const char *crew, *labor, *equipment, *name;
    };
    // The metric type has its own crew and equipment tables but shares the standard labor table.
    // For type 2 the standard crew table is used until CrewRR.tsk exists. That file stays once it
    // is written, so the case without it must come first.
    const Tables tables[] = {
        {0, false, "CrewSTD.tsk", "LaborSTD.tsk", "EquipSTD.tsk", "Union"},
        {1, false, "CrewMET.tsk", "LaborSTD.tsk", "EquipMET.tsk", "Metric"},
        {2, false, "CrewSTD.tsk", "LaborRR.tsk", "EquipSTD.tsk", "R and R"},
        {2, true, "CrewRR.tsk", "LaborRR.tsk", "EquipSTD.tsk", "R and R"},
        {3, false, "CrewOPN.tsk", "LaborOPN.tsk", "EquipSTD.tsk", "Open"},
    };
    for (const Tables& t : tables) {
        if (t.withRR) WriteTable("CrewRR.tsk", {{{"Crew", "CARP"}}});
        units.m_nWageType = t.wage;
        CCrewLookupDlg dialog;
        ASSERT_TRUE(units.PrepareCrew(kClerkRow, dialog));
        EXPECT_EQ(dialog.m_strCrewFile, Data() + t.crew) << t.wage;
        EXPECT_EQ(dialog.m_strLaborFile, Data() + t.labor) << t.wage;
        EXPECT_EQ(dialog.m_strEquipFile, Data() + t.equipment) << t.wage;
        EXPECT_EQ(dialog.m_strWageName, t.name) << t.wage;
    }
    // A row without a crew beeps.
    const size_t beeps = platform.beeps.size();
    units.ShowCrew(0, 0, kBoldRow);
    EXPECT_EQ(platform.beeps.size(), beeps + 1);
}

TEST_F(UnitsTest, ReferencesGraphicAndTips)
{
    Open();
    // References and tips share m_lineOutline with the section popup. The lambda reads whatever
    // the last Prepare call left there, so it must run before the next one.
    auto entries = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < units.m_lineOutline.GetCount(); ++i)
            out.push_back(units.m_lineOutline.GetKey(i).str() + "=" + units.m_lineOutline.GetText(i).str());
        return out;
    };
    ASSERT_TRUE(units.PrepareReferences(kClerkRow));
    // The key is the reference without its hyphen, which is also how RefUnit.tsk and the PDF file
    // names spell it.
    EXPECT_EQ(entries(), (std::vector<std::string>{"R011110=R0111-10 Field staff", "All=Select From All References"}));
    ASSERT_TRUE(units.PrepareReferences(kEngineerRow));
    // Eight references and the closing entry for all of them make nine.
    ASSERT_EQ(units.m_lineOutline.GetCount(), 9);
    EXPECT_EQ(entries()[1], "R011120=R0111-20 Engineers");
    EXPECT_EQ(entries()[7], "R011180=R0111-80");   // not in the reference table: the reference itself
    EXPECT_EQ(units.m_lineOutline.GetRecord(7), 7);
    // A line without references still succeeds and gets an entry that says so; just the end row,
    // which has no line, fails and leaves the list empty.
    ASSERT_TRUE(units.PrepareReferences(kBoldRow));
    EXPECT_EQ(entries(), (std::vector<std::string>{"None=There are no references for this line",
                                                   "All=Select From All References"}));
    EXPECT_FALSE(units.PrepareReferences(kEndRow));
    EXPECT_EQ(units.m_lineOutline.GetCount(), 0);

    // A double click on the number of a line without references beeps.
    const size_t beeps = platform.beeps.size();
    units.OnGridDblClick(2, kEndRow);
    EXPECT_EQ(platform.beeps.size(), beeps + 1);

    // The name is G011-1 without its hyphen, which gives the file G0111.pdf opened below.
    EXPECT_EQ(units.GraphicName(kEngineerRow), "G0111");
    EXPECT_EQ(units.GraphicName(kEndRow), "");
    units.ShowGraphic(0, 0, kEngineerRow);
    ASSERT_EQ(platform.shellOpened.size(), 1u);
    EXPECT_EQ(platform.shellOpened[0], Data() + "PDF/Unit/GraphPDF/G0111.pdf");

    units.PrepareTips();
    EXPECT_EQ(entries(), (std::vector<std::string>{"Misctips1=Division 1 Estimating Tips", "TipOfTheDay=Tip of the Day"}));
}

TEST_F(UnitsTest, TitlesAndLocationReturnToTheLine)
{
    Open();
    // The active row is what the viewer comes back to, so it is set before the location changes.
    Activate(kStoredTotalRow);
    EXPECT_TRUE(units.SetLocation("011", TRUE));
    // The reload fills the grid with the new prices, and it has to come before the cells are read.
    LoadRows(units, 2, grid.GetMaxRows());
    EXPECT_EQ(Cell(13, grid.GetActiveRow()), "0112001050");
    EXPECT_EQ(Cell(11, grid.GetActiveRow()), "115     ");
    // From a heading row (no line number): the next row that has one.
    Activate(kInsuranceRow);
    CStringArray titles, wages;
    titles.Add("01");
    titles.Add("02");
    wages.Add("0");
    EXPECT_TRUE(units.SetTitles(titles, wages, TRUE));
    LoadRows(units, 2, grid.GetMaxRows());
    EXPECT_EQ(Cell(13, grid.GetActiveRow()), "0112001000");
    EXPECT_EQ(units.m_strTitleCaption, "Book Title");
}

TEST_F(UnitsTest, LinkedControlsAndLabels)
{
    Open();
    Activate(kEngineerRow);
    // The quantity is read from this edit box, so the update has to be repeated once its text has
    // changed.
    units.m_quantityEdit.SetWindowText("2.500");
    units.UpdateLinkedControls(kEngineerRow, 1.0);
    // The line number is split into three, three and four digits for display.
    EXPECT_EQ(BarText(6058), "011 100 1100");
    // The argument of the update stays 1.0, so the factor 2.5 comes from the edit box alone.
    EXPECT_EQ(BarText(1066), "25     ");   // 10 x 2.5
    EXPECT_EQ(BarText(1067), "50     ");
    EXPECT_EQ(BarText(6062), "C-1");
    EXPECT_EQ(BarText(1057), "Engineer, general");
    EXPECT_EQ(units.m_buttons[CUnits::kReferencesButton].m_crLabel, theSettings.m_crHighlight);
    EXPECT_FALSE(units.m_buttons[CUnits::kCrewButton].GetSafeHwnd()->isHidden());
    EXPECT_FALSE(units.m_buttons[CUnits::kGraphicButton].GetSafeHwnd()->isHidden());
    units.UpdateLinkedControls(kPercentRow, 1.0);
    EXPECT_EQ(BarText(1066), FormatPercentText("0.5"));   // percent texts unchanged
    units.UpdateLinkedControls(kBoldRow, 1.0);
    // The bold line has neither references, a crew nor a graphic, so the label color goes back to
    // normal and both buttons are hidden again, which shows that a row does not inherit the state
    // of the one before.
    EXPECT_EQ(units.m_buttons[CUnits::kReferencesButton].m_crLabel, theSettings.m_crNormalText);
    EXPECT_TRUE(units.m_buttons[CUnits::kCrewButton].GetSafeHwnd()->isHidden());
    EXPECT_TRUE(units.m_buttons[CUnits::kGraphicButton].GetSafeHwnd()->isHidden());
    EXPECT_EQ(BarText(518), "Material");
    units.UpdateLinkedControls(kRentalRow, 1.0);
    // In the rental section the labels follow the meaning of its costs. The clerk row further down
    // has to bring the usual label back.
    EXPECT_EQ(BarText(518), "Hourly");
    EXPECT_EQ(BarText(522), "C.Eqp.");
    units.UpdateLinkedControls(kClerkRow, 1.0);
    // The ampersand is doubled because a single one in a label marks the next letter as a
    // shortcut.
    EXPECT_EQ(BarText(522), "O&&P");

    // Missing bars and controls are skipped; the text operations check their index.
    CUnits bare;
    bare.SetGrid(&grid);
    // The first control has no bar and the second an id that its bar does not have. Both are
    // registered, so that the update and the text calls meet them.
    bare.AddLinkedControl(8, nullptr, 0, 1066, TRUE);
    bare.AddLinkedControl(8, &costCalc, 0, 4242, TRUE);
    // The qualified name calls the base class version directly, without what CUnits adds to it.
    EXPECT_TRUE(bare.CViewer::UpdateLinkedControls(kClerkRow, 2.0));
    EXPECT_FALSE(bare.SetLinkedControlText(0, "x"));
    EXPECT_FALSE(bare.SetLinkedControlText(1, "x"));
    // Index 5 lies beyond the two registered controls and must be refused rather than read.
    EXPECT_FALSE(bare.SetLinkedControlText(5, "x"));
    EXPECT_EQ(bare.GetLinkedControlText(1), "");
    EXPECT_TRUE(units.SetLinkedControlText(0, "typed"));
    EXPECT_EQ(units.GetLinkedControlText(0), "typed");
}

// ---- CostList ------------------------------------------------------------------------------------------------------

// A CostList window that records what the viewer asks of it.
class CRecordingCostList : public CCostListWindow {
public:
    BOOL Create() override { return CDialog::Create(8923, nullptr); }
    void Close() override {}
    BOOL CheckLines(BOOL) override { return TRUE; }
    void OnAddCurrentLine() override {}
    void ShowSummaryView() override {}
    void ShowDetailView() override {}
    void SetQuantityCellFormat() override {}
    // Counted because a percent line must not get the cost format.
    void SetCostCellFormat() override { ++costFormats; }
    void SetTotalCellFormat() override {}
    void SetTextCellFormat() override {}
    void CopyCellFromViewer(long viewerRow, long viewerColumn, long costRow, long costColumn, BOOL numeric) override
    {
        // One text per copied cell: viewer row and column, then cost row and column, then n for a
        // number or t for text. So 6:4>1:4t is the crew of the clerk row copied as text.
        copies.push_back(std::to_string(viewerRow) + ":" + std::to_string(viewerColumn) + ">" + std::to_string(costRow) +
                         ":" + std::to_string(costColumn) + (numeric ? "n" : "t"));
    }
    CSpreadSheet* GetLinesGrid() override { return m_grid; }

    // Not owned; the test sets it to a grid that lives on its own stack.
    CSpreadSheet* m_grid = nullptr;
    std::vector<std::string> copies;
    int costFormats = 0;
};

TEST_F(UnitsTest, CostListKeyLineAndCurrency)
{
    Open();
    CSpreadSheet lines;
    ASSERT_TRUE(lines.Create("Grid", "lines", WS_CHILD, RECT{0, 0, 300, 200}, &host, 1035));
    lines.SetMaxCols(12);
    lines.SetMaxRows(5);
    CRecordingCostList window;
    window.m_grid = &lines;

    // Without a window nothing is copied.
    EXPECT_FALSE(units.CopyLineToCostList(&lines, 1, kClerkRow, 2));
    units.m_pCostList = &window;
    Activate(kRentalRow);
    EXPECT_FALSE(units.PrepareCostListKey());
    // The first dialog is the message of the outline build in Open, so the refusal is the second
    // one, at index 1.
    ASSERT_EQ(platform.dialogs.size(), 2u);
    EXPECT_NE(platform.dialogs[1].Find("section 016"), -1);
    Activate(kEndRow);
    EXPECT_FALSE(units.PrepareCostListKey());
    // The end row is refused without a message, so the count stays at 2.
    EXPECT_EQ(platform.dialogs.size(), 2u);
    Activate(kClerkRow);
    EXPECT_TRUE(units.PrepareCostListKey());
    // The key and the column to look for it in are left in the window, for its own search for
    // duplicates.
    EXPECT_EQ(window.m_nDuplicateColumn, 2);
    EXPECT_EQ(window.m_strDuplicateKey, "0111001050");

    // A negative cost row and the end row, which has no line to copy, are both turned down before
    // the successful copy is tried.
    EXPECT_FALSE(units.CopyLineToCostList(&lines, -1, kClerkRow, 2));
    EXPECT_FALSE(units.CopyLineToCostList(&lines, 1, kEndRow, 2));
    units.m_strZipPrefix = "011";
    // With release number 0 the release column gets the text 1997, as checked below.
    theSettings.m_strReleaseNumber = "0";
    ASSERT_TRUE(units.CopyLineToCostList(&lines, 1, kClerkRow, 2.5));
    auto cell = [&lines](long c, long r) {
        lines.SetBlockMode(FALSE);
        lines.SetCol(c);
        lines.SetRow(r);
        return lines.GetText();
    };
    EXPECT_EQ(cell(1, 1), "2.500000");
    EXPECT_EQ(cell(2, 1), "0111001050");
    EXPECT_EQ(cell(3, 1), "Clerk, general");
    // The grid started with 12 columns; the copy adds three and writes their headers, since these
    // values later decide whether the line is still current.
    EXPECT_EQ(lines.GetMaxCols(), 15);
    EXPECT_EQ(cell(13, 0), "Zip Code Prefix");
    EXPECT_EQ(cell(14, 0), "Type");
    EXPECT_EQ(cell(15, 0), "Release");
    EXPECT_EQ(cell(13, 1), "011");
    EXPECT_EQ(cell(14, 1), "Union");
    EXPECT_EQ(cell(15, 1), "1997");
    EXPECT_EQ(window.costFormats, 1);
    // Viewer columns 4 to 12 go one by one to cost columns 4 to 12, which makes nine copies. The
    // quantity, number and description in columns 1 to 3 are written directly and leave no entry
    // here.
    ASSERT_EQ(window.copies.size(), 9u);
    EXPECT_EQ(window.copies.front(), "6:4>1:4t");
    EXPECT_EQ(window.copies.back(), "6:12>1:12n");

    // A percent line: quantity 0 and text cells; metric takes the metric description.
    window.copies.clear();
    units.m_nWageType = 1;
    ASSERT_TRUE(units.CopyLineToCostList(&lines, 2, kPercentRow, 3));
    // The quantity of 3 passed in is dropped, as a percentage cannot be multiplied by it.
    EXPECT_EQ(cell(1, 2), "0.000000");
    EXPECT_EQ(cell(3, 2), "Percent line, metric");
    EXPECT_EQ(window.copies.back(), "8:12>2:12t");
    // Still 1 from the clerk line, so the percent line did not ask for the cost format.
    EXPECT_EQ(window.costFormats, 1);
    // Back to the standard wage, whose name Union is what the cases below are compared with.
    units.m_nWageType = 0;

    struct Current {
        const char* zip;
        const char* type;
        const char* release;
        BOOL result;
    };
    // One matching case, then three that each differ from it in a single value, so that each
    // comparison is tested by itself.
    const Current cases[] = {{"011", "Union", "1997", TRUE},  {"012", "Union", "1997", FALSE},
                             {"011", "Metric", "1997", FALSE}, {"011", "Union", "2", FALSE}};
    for (const Current& c : cases) {
        lines.SetCol(13);
        lines.SetRow(1);
        lines.SetText(c.zip);
        lines.SetCol(14);
        lines.SetText(c.type);
        lines.SetCol(15);
        lines.SetText(c.release);
        EXPECT_EQ(units.IsCostListLineCurrent(&lines, 1), c.result) << c.zip << c.type << c.release;
    }
    EXPECT_FALSE(units.IsCostListLineCurrent(nullptr, 1));
    EXPECT_FALSE(units.IsCostListLineCurrent(&lines, -1));
    // This cuts off the release column, and a line without it cannot count as current.
    lines.SetMaxCols(14);
    EXPECT_FALSE(units.IsCostListLineCurrent(&lines, 1));
    // The window is a local of this test and units outlives it, so the pointer must be cleared
    // before the window is gone.
    units.m_pCostList = nullptr;
}

}  // namespace
