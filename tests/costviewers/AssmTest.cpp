// The assemblies viewer on small tables: columns, selections, rows, the captions and table headers that
// follow the view, the outline and its cache, references, graphics, components and CostList lines.
#include "CostViewersFixture.h"

#include "common/Profile.h"
#include "costlist/CostListDlg.h"
#include "support/EventLoop.h"
#include "viewer/CellFormat.h"
#include "viewer/SystemComponentsDlg.h"
#include "viewers/Assm.h"
#include "viewer/SheetHelpers.h"
#include "common/Helpers.h"
#include "viewers/LineCache.h"

#include <QFile>
#include <tuple>
#include <QWidget>

namespace {

// The viewer puts this text in column 2 of the extra row that follows a division's last record.
constexpr const char* kEnd = "This is the last line of this division.";

// Builds one table record with texts that tell the columns apart: the metric descriptions end
// differently from the plain ones, so a viewer reading the wrong field shows it. The parameter
// titles fills BookCode, the field that decides which opened titles the line belongs to.
Fields Line(const std::string& number, const std::string& desc, Fields more = {}, const std::string& titles = "01")
{
    Fields f{{"book_num", number}, {"num_part_1", number.substr(0, 2)}, {"BookCode", titles}, {"book_desc", desc},
             {"metric_book_desc", desc + " m"}, {"general_desc", desc + ", general"},
             {"metric_general_desc", desc + ", metric"}, {"unit", "Ea."}, {"metric_unit", "m"}};
    // An entry in more replaces the default of the same name. Heading relies on this to clear the
    // unit: WriteTable writes no value for an empty text.
    for (auto& [k, v] : more) f[k] = v;
    return f;
}
Fields Heading(const std::string& number, const std::string& desc, const std::string& titles = "01")
{
    return Line(number, desc, {{"format_code", "H1"}, {"unit", ""}}, titles);
}
// The opening line of a division. The viewer does not show it, so a division with nothing else has
// only its end row.
Fields Lead(const std::string& number, const std::string& titles = "01")
{
    return Line(number, "DIVISION", {{"format_code", "F1"}, {"format_type", "BOLD"}}, titles);
}
// The column captions travel in the circle_ref_num fields, which hold references in ordinary
// lines. At most five texts are taken, and a "^" in a text comes out as a blank: "LOAD^(K.S.F.)"
// is shown as "LOAD (K.S.F.)".
Fields Header(const std::string& number, std::vector<std::string> texts, const std::string& titles = "01")
{
    Fields f = Line(number, "", {{"format_code", "C1"}, {"unit", ""}}, titles);
    const char* names[5] = {"circle_ref_num", "circle_ref_num2", "circle_ref_num3", "circle_ref_num4", "circle_ref_num5"};
    for (size_t i = 0; i < texts.size() && i < 5; ++i) f[names[i]] = texts[i];
    return f;
}
// Gives only price fields, meant to be passed to Line as its more argument. An empty amount leaves
// the field without a value, which is not the same input as "0".
Fields Costs(const std::string& m, const std::string& i, const std::string& t, Fields more = {})
{
    Fields f{{"mat_cost_op", m}, {"inst_cost_op", i}, {"total_op", t}};
    for (auto& [k, v] : more) f[k] = v;
    return f;
}

// The assembly lines: division 01 (three sections, the first with a table header), 03 of another title, 05
// with one line only and 12.
std::vector<Fields> AssemblyLines()
{
    // The tests depend on the order and the number of these records. Grid row data holds the
    // position in this list counted from 0, so in division 01 row n shows record n + 1: row 15 is
    // record 16. Inserting a record shifts the row numbers, the row data and the expected picks of
    // the tests below.
    return {
        Lead("0100000010"),                                                        // r0, never shown
        Line("0111000000", "Spread Footings", {{"format_code", "H3"}}),            // r1, removed
        Heading("0111000010", "Spread Footings"),                                  // row 1
        Header("0111000020", {"SYSTEM", "LOAD^(K.S.F.)", "SIZE^(FT.)", "THICKNESS^(IN.)"}),   // row 2
        Line("0111001000", "a^b^c",
             Costs("100", "50", "150",
                   {{"circle_ref_num", "R011-1"}, {"circle_ref_num2", "R011-2"}, {"circle_ref_num3", "R-99"},
                    {"circle_ref_num4", "R011-3"}, {"circle_ref_num5", "R011-4"}, {"graphic_ref_num", "A-1 b"},
                    {"metric_mat_cost_op", "7"}, {"mat_cost_op_opn", "8"}})),      // row 3
        Line("0111001100", "a^^c", Costs("1", "2", "3")),                          // row 4
        Line("0111001200", "^a"),                                                  // row 5
        Line("0111001300", "a^"),                                                  // row 6
        Line("0111001400", "Three", {{"indent_code", "3"}}),                       // row 7
        Line("0111001500", "Five", {{"indent_code", "5"}}),                        // row 8
        Line("0111001600", "Seven", {{"indent_code", "7"}}),                       // row 9
        Line("0111001700", "Priced", Costs("100", "50", "999")),                   // row 10
        Line("0111001800", "Total only", Costs("", "", "48,500.00")),             // row 11
        Line("0111001900", "Nothing", Costs("", "", "0")),                         // row 12
        Line("0111002000", "Percent", Costs("10.000", "5.000", "15.000", {{"percent_flag", "Y"}})),   // row 13
        Line("0111002100", "Below zero", Costs("", "", "-5")),                     // row 14
        Heading("0112000010", "Strip Footings"),                                   // row 15
        Line("0112001000", "Strip footing", Costs("5", "6", "11")),                // row 16
        Heading("0113000010", "Piles"),                                            // row 17
        Header("0113000020", {"SYSTEM"}),                                          // row 18
        Line("0113001000", "Pile", Costs("5", "6", "11")),                         // row 19; end row 20
        Lead("0300000010", "03"),
        Heading("0311000010", "Floor", "03"),
        Header("0311000020", {"TYPE", "SPAN^(FT.)"}, "03"),
        Line("0311001000", "Joist", Costs("1", "1", "2"), "03"),
        Lead("0500000010"),
        Lead("1200000010"),
        Heading("1211000010", "Parking Lots"),
        Line("1211001000", "Lot", Costs("9", "9", "18", {{"graphic_ref_num", "A-12 b"}})),
    };
}
constexpr long kDivision01Rows = 20;   // 19 shown records and the end row

// Writes the tables, then attaches and opens the viewer, so a test starts with title 01 open and
// its rows loaded. As a member of the derived class, assm is destroyed before the base class's
// grid and bars, which it points to.
class AssmTest : public CostViewersTest {
protected:
    void SetUp() override
    {
        // The names listed last become the first fields in this order; the remaining ones follow
        // alphabetically.
        WriteTable("AssmDesc.tsk", AssemblyLines(), {"format_code", "format_type", "book_num", "num_part_1"});
        // Some records are there for the outline's edge cases: one without a title, one of title
        // 03 between those of 01, and one with a third part but no second. OutlineFromTheHeadings
        // counts positions in this list.
        WriteTable("AssmHead.tsk",
                   {
                       {{"BookCode", "01"}, {"CsiPart1", "01"}, {"Title", "Foundations"}},
                       {{"BookCode", "01"}, {"CsiPart1", "01"}, {"CsiPart2", "1"}, {"Title", "Footings"}},
                       {{"BookCode", "01"}, {"CsiPart1", "01"}, {"CsiPart2", "1"}, {"CsiPart3", "100"}, {"Title", "Spread Footings"}},
                       {{"BookCode", "01"}, {"CsiPart1", "01"}, {"CsiPart2", "1"}, {"CsiPart3", "200"}, {"Title", "Strip Footings"}},
                       {{"BookCode", "01"}, {"CsiPart1", "01"}, {"CsiPart2", "1"}, {"CsiPart3", "300"}},
                       {{"BookCode", "01"}, {"CsiPart1", "01"}, {"CsiPart2", "1"}, {"CsiPart3", "300"}, {"Title", "Piles"}},
                       {{"BookCode", "03"}, {"CsiPart1", "03"}, {"CsiPart2", "1"}, {"CsiPart3", "100"}, {"Title", "Floor"}},
                       {{"BookCode", "01"}, {"CsiPart1", "12"}, {"Title", "Site Work"}},
                       {{"BookCode", "01"}, {"CsiPart1", "12"}, {"CsiPart2", "1"}, {"CsiPart3", "100"}, {"Title", "Parking Lots"}},
                       {{"BookCode", "01"}, {"CsiPart1", "12"}, {"CsiPart3", "900"}, {"Title", "T"}},
                   },
                   {"BookCode", "CsiPart1", "CsiPart2", "CsiPart3", "Title"});
        // Prefix 222 doubles everything, so factors left over from another location would be plain
        // to see in the prices.
        WriteTable("AssmCCI.tsk",
                   {
                       {{"ZipCode", "111"}, {"City", "Testville"}, {"Division", "020"}, {"MaterialFactor", "1.1"},
                        {"InstallationFactor", "0.9"}, {"TotalFactor", "0.995"}},
                       {{"ZipCode", "222"}, {"City", "Other"}, {"Division", "020"}, {"MaterialFactor", "2"},
                        {"InstallationFactor", "2"}, {"TotalFactor", "2"}},
                   },
                   {"ZipCode"});
        WriteTable("RefAssm.tsk", {{{"Level", "1"}, {"RefNum", "R0111"}, {"Description", "R011-1 Spread Footings"}},
                                   {{"Level", "1"}, {"RefNum", "R0112"}, {"Description", "R011-2 Strip Footings"}}});
        // The viewer needs its grid and data path before titles are opened, and both come from
        // Attach.
        Attach(assm, 8917, 8918);
        Open({"01"});
    }

    // The titles opened and the viewer shown, as the content view does it.
    void Open(const std::vector<std::string>& titles, int wage = 0) { OpenTitles(assm, titles, wage, 1); }
    // Opens the tables again with the titles already set, so that fields a test has changed by
    // hand, such as the division or the zip prefix, take effect. The rows are loaded afterwards
    // because the checks read the grid's cells.
    void Reopen()
    {
        assm.OpenTables();
        LoadRows(assm, 1, grid.GetMaxRows());
    }
    // The row's columns 1 to 9 and 18.
    CString Shown(long row) { return Cells(row, 1, 9) + "|" + Cell(18, row); }
    CString Header(long column) { return Cell(column, 0); }

    CAssm assm;
};

TEST_F(AssmTest, ColumnsByWageRate)
{
    struct Case {
        int wage;
        const char* desc;
        const char* general;
        const char* unit;
        const char* material;
        const char* total;
    };
    // Wage types -1 and 2 use the same fields as 0. Type 1 switches texts and prices to metric,
    // and type 3 switches the prices only.
    const Case cases[] = {
        {-1, "book_desc", "general_desc", "unit", "mat_cost_op", "total_op"},
        {0, "book_desc", "general_desc", "unit", "mat_cost_op", "total_op"},
        {1, "metric_book_desc", "metric_general_desc", "metric_unit", "metric_mat_cost_op", "metric_total_op"},
        {2, "book_desc", "general_desc", "unit", "mat_cost_op", "total_op"},
        {3, "book_desc", "general_desc", "unit", "mat_cost_op_opn", "total_op_opn"},
    };
    for (const Case& c : cases) {
        // The columns are defined five times on one viewer. The count staying at 29 shows that
        // each call starts afresh instead of appending.
        assm.m_nWageType = c.wage;
        assm.DefineColumns();
        ASSERT_EQ(assm.m_nColumnCount, 29);
        EXPECT_EQ(assm.m_columnFields[assm.m_columns.bookDesc], c.desc) << c.wage;
        EXPECT_EQ(assm.m_columnFields[assm.m_columns.generalDesc], c.general) << c.wage;
        EXPECT_EQ(assm.m_columnFields[assm.m_columns.unit], c.unit) << c.wage;
        EXPECT_EQ(assm.m_columnFields[assm.m_columns.material], c.material) << c.wage;
        EXPECT_EQ(assm.m_columnFields[assm.m_columns.total], c.total) << c.wage;
        EXPECT_EQ(assm.m_columnFields[assm.m_columns.manhours], c.wage == 1 ? "metric_manhours" : "manhours");
    }
    // Three registrations of the number; the one shown in column 1 is kept.
    EXPECT_EQ(assm.m_columnGridCols[4], 10);
    // Fields 4 and 5 fill grid columns 10 and 39, both hidden. The index in m_columns must point
    // to the registration for column 1.
    EXPECT_EQ(assm.m_columnGridCols[5], 39);
    EXPECT_EQ(assm.m_columnGridCols[assm.m_columns.bookNum], 1);
    EXPECT_EQ(assm.m_columnGridCols[assm.m_columns.circleRefs[3]], 0);
}

TEST_F(AssmTest, OpenTablesShowsTheDivisionWithoutItsLeadAndSectionRecords)
{
    EXPECT_EQ(grid.GetMaxRows(), kDivision01Rows);
    // Row data is the record's position in the table, -1 for the end row and 0 for a row not
    // loaded yet. Two records are skipped ahead of row 1, so it holds 2.
    EXPECT_EQ(grid.GetRowData(1), 2);   // the first line and the "H3" record are not shown
    EXPECT_EQ(Cell(10, 3), "0111001000");
    EXPECT_EQ(grid.GetRowData(kDivision01Rows), -1);
    EXPECT_EQ(Cell(2, kDivision01Rows), kEnd);
    // With block mode off, the column and row set below address a single cell.
    grid.SetBlockMode(FALSE);
    for (long c : {10L, 11L, 17L, 19L, 39L, 40L}) {
        grid.SetCol(c);
        grid.SetRow(0);
        EXPECT_TRUE(grid.GetColHidden()) << c;
    }
    grid.SetCol(18);
    EXPECT_FALSE(grid.GetColHidden());
    EXPECT_EQ(BarText(1044), "1 Foundations");
}

TEST_F(AssmTest, DivisionMovesToOneTheTitlesHold)
{
    struct Case {
        std::vector<std::string> titles;
        const char* from;
        const char* to;
        long rows;
    };
    // The row counts include the end row: division 03 shows a heading, a table header and one
    // line, which makes 4. The cases run on the same viewer, so each sets its starting division
    // first.
    const Case cases[] = {
        {{"03"}, "01", "03", 4},           // forward to the titles' first division
        {{"01", "03"}, "03", "03", 4},     // never back to a lower one
        {{"03"}, "12", "03", 4},           // a division the titles do not hold gives way
        {{"01"}, "05", "05", 1},           // a division of one line shows the end row only
    };
    for (const Case& c : cases) {
        assm.m_strDivision = c.from;
        Open(c.titles);
        EXPECT_EQ(assm.m_strDivision, c.to) << c.from;
        EXPECT_EQ(grid.GetMaxRows(), c.rows) << c.from;
        // Division 05 has no record in AssmHead.tsk, so the expected caption comes from
        // GetDivisionTitle and not from the test's table.
        EXPECT_EQ(BarText(1044), CAssm::GetDivisionTitle(atoi(c.to))) << c.from;
    }
}

TEST_F(AssmTest, RowsByKindAndPrice)
{
    // The prefix is set before reopening because the factors are taken up when the tables open.
    assm.m_strZipPrefix = "111";   // material 1.1, installation 0.9, total 0.995
    Reopen();
    // A "^" moves the text after it to the next column: "a^^c" leaves column 3 empty and "^a"
    // leaves column 2 empty. Indent code 3 gives six blanks, 5 gives eight and 7 none. With both
    // parts priced, the total is their sum, 110 + 45 = 155, so neither the stored 999 nor the
    // total factor counts. A lone total uses the factor: 48,500 x 0.995 = 48,257.5, shown as
    // 48,300. Percentages are not factored, and amounts of zero or less stay blank.
    const std::pair<long, const char*> rows[] = {
        {1, "       A1.1-100 Spread Footings|||||||||"},
        {2, "|SYSTEM|LOAD (K.S.F.)|SIZE (FT.)|THICKNESS (IN.)|||||"},
        {3, "1000|a|b|c|||Ea.|110     |45     |155     "},
        {4, "1100|a||c|||Ea.|1.10|1.80|2.90"},
        {5, "1200||a||||Ea.|||"},
        {6, "1300|a|||||Ea.|||"},
        {7, "1400|      Three|||||Ea.|||"},
        {8, "1500|        Five|||||Ea.|||"},
        {9, "1600|Seven|||||Ea.|||"},
        {10, "1700|Priced|||||Ea.|110     |45     |155     "},   // the sum of the shown amounts
        {11, "1800|Total only|||||Ea.|||48,300     "},
        {12, "1900|Nothing|||||Ea.|||"},
        {13, "2000|Percent|||||Ea.|10%        |5%        |15%        "},
        {14, "2100|Below zero|||||Ea.|||"},
        {kDivision01Rows, "|This is the last line of this division.||||||||"},
    };
    for (const auto& [row, shown] : rows) EXPECT_EQ(Shown(row), shown) << row;

    // Headings on the theme colour; a number with a reference in the highlight colour.
    grid.SetBlockMode(FALSE);
    grid.SetCol(1);
    grid.SetRow(1);
    EXPECT_EQ(static_cast<COLORREF>(grid.GetBackColor()), theSettings.m_crTheme);
    grid.SetRow(3);
    // Row 3 is a line with references and row 4 one without, which accounts for the two colours.
    EXPECT_EQ(static_cast<COLORREF>(grid.GetForeColor()), theSettings.m_crHighlight);
    grid.SetRow(4);
    EXPECT_NE(static_cast<COLORREF>(grid.GetForeColor()), theSettings.m_crHighlight);
}

TEST_F(AssmTest, LocationsPriceByTheirOwnFactors)
{
    // Another prefix, one without records and back: each open prices with its own prefix only.
    const std::pair<const char*, const char*> cases[] = {
        {"111", "110     |45     |155     "},
        {"999", "100     |50     |150     "},
        {"222", "200     |100     |300     "},
        {"", "100     |50     |150     "},
    };
    // A prefix without records, like an empty one, gives the unfactored prices. Running 999
    // straight after 111 shows that the earlier factors are dropped: 110 goes back to 100.
    for (const auto& [zip, costs] : cases) {
        assm.SetLocation(zip, TRUE);
        LoadRows(assm, 1, grid.GetMaxRows());
        EXPECT_EQ(Cells(3, 8, 9) + "|" + Cell(18, 3), costs) << zip;
    }
    // A factor table that could not be opened is tried again at the next open.
    QFile::rename((Data() + "AssmCCI.tsk").GetString(), (Data() + "Away.tsk").GetString());
    assm.SetLocation("111", TRUE);
    LoadRows(assm, 1, grid.GetMaxRows());
    EXPECT_EQ(Cell(8, 3), "100     ");
    QFile::rename((Data() + "Away.tsk").GetString(), (Data() + "AssmCCI.tsk").GetString());
    // The prefix is the same as in the failed open just before. Had the viewer remembered that
    // failure for 111, the price would stay at 100.
    assm.SetLocation("111", TRUE);
    LoadRows(assm, 1, grid.GetMaxRows());
    EXPECT_EQ(Cell(8, 3), "110     ");
}

TEST_F(AssmTest, CaptionsAndHeadersFollowTheTopRow)
{
    struct Step {
        long top;
        const char* section;
        const char* headers;   // columns 2 to 6
        int present;
    };
    // At the top row 15 the line above is row 14, still in the first section; only from 16 on does
    // the strip footing heading in row 15 count. The last step goes back from 18 to 3, so the
    // search for the section and its header has to work upwards as well.
    const Step steps[] = {
        {1, "A1.1-100 Spread Footings", "SYSTEM|LOAD (K.S.F.)|SIZE (FT.)|THICKNESS (IN.)|", 1},
        {10, "A1.1-100 Spread Footings", "SYSTEM|LOAD (K.S.F.)|SIZE (FT.)|THICKNESS (IN.)|", 1},
        // The line above the view decides: the strip footing heading is row 15.
        {15, "A1.1-100 Spread Footings", "SYSTEM|LOAD (K.S.F.)|SIZE (FT.)|THICKNESS (IN.)|", 1},
        {16, "A1.1-200 Strip Footings", "||||", 0},      // no table header: merged
        {18, "A1.1-300 Piles", "SYSTEM||||", 0},            // one with an empty second text: merged
        {3, "A1.1-100 Spread Footings", "SYSTEM|LOAD (K.S.F.)|SIZE (FT.)|THICKNESS (IN.)|", 1},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(assm.SelectRow(s.top, FALSE)) << s.top;
        EXPECT_EQ(BarText(1045), s.section) << s.top;
        EXPECT_EQ(Cells(0, 2, 6), s.headers) << s.top;
        EXPECT_EQ(assm.m_bHeaderPresent, s.present) << s.top;
        EXPECT_EQ(assm.m_strMergedHeader, s.present ? "" : "DESCRIPTION") << s.top;
    }
    // A merged header paints one "DESCRIPTION" over columns 2 to 6.
    assm.SelectRow(16, FALSE);
    // The text goes in as the cell's own, which is empty for this section, and the call replaces
    // it. The other arguments only receive results that are not checked here.
    for (long c = 2; c <= 6; ++c) {
        CString text = Header(c);
        RECT rect{};
        COLORREF colour = 0;
        int inset = 0, shift = 0;
        CString font;
        float size = 0;
        BOOL bold = FALSE;
        UINT flags = 0;
        assm.GetButtonCellStyle(c, nullptr, &text, &rect, &colour, &colour, &inset, &shift, &colour, &font, &size,
                                &bold, &flags);
        EXPECT_EQ(text, "DESCRIPTION") << c;
    }
    EXPECT_FALSE(assm.SelectRow(kDivision01Rows + 1, FALSE));   // a row past the end names no line
}

TEST_F(AssmTest, HeaderSearchStartsInsideTheNewDivision)
{
    // Both titles are open, so the set of header rows spans divisions 01 and 03, and a position
    // reached in one can lie outside the other.
    Open({"01", "03"});
    assm.SelectRow(18, FALSE);   // the search ends on division 01's second header row
    EXPECT_EQ(assm.m_nHeaderSearchPos, 2);
    // The search position left by division 01 is still in place at this point. Reopening has to
    // bring it to the header of 03, or row 1 would get the captions of the wrong division.
    assm.m_strDivision = "03";   // as FindLine changes it
    Reopen();
    assm.SelectRow(1, FALSE);
    EXPECT_EQ(Cells(0, 2, 6), "TYPE|SPAN (FT.)|||");
    EXPECT_EQ(assm.m_bHeaderPresent, 1);
}

TEST_F(AssmTest, HeaderRowsFollowTheOpenTitles)
{
    // Built while only 03 is open, the header-row set holds no header of 01; reopening on 01 rebuilds it.
    assm.m_strDivision = "03";
    Open({"03"});
    // The division is set by hand so that the reopening starts at 01, instead of depending on
    // where the viewer would move from 03.
    assm.m_strDivision = "01";
    Open({"01"});
    EXPECT_EQ(assm.m_strDivision, "01");
    assm.SelectRow(1, FALSE);
    EXPECT_EQ(assm.m_bHeaderPresent, 1);
    EXPECT_EQ(Header(3), "LOAD (K.S.F.)");
}

TEST_F(AssmTest, OutlineFromTheHeadings)
{
    const CNavigationOutline& o = assm.m_indexOutline;
    struct Entry {
        WORD level;
        long record;
        const char* key;
        const char* text;
        long extra;
    };
    // The record number counts only records of open titles, while extra is the position among all
    // records of the table. They agree up to Piles, 5 and 5; the title 03 record after it sets
    // them apart, so Site Work has 6 and 7. The key joins the three parts as stored, "01", "1" and
    // "100" giving "011100", while the text drops the leading zero.
    const Entry entries[] = {
        {0, 0, "01", "1 Foundations", 0},
        {1, 1, "011", "1.1 Footings", 1},
        {2, 2, "011100", "1.1-100 Spread Footings", 2},
        {2, 3, "011200", "1.1-200 Strip Footings", 3},
        {2, 5, "011300", "1.1-300 Piles", 5},          // the record without a title is counted, not listed
        {0, 6, "12", "12 Site Work", 7},                // records of closed titles are not counted
        {2, 7, "121100", "12.1-100 Parking Lots", 8},
        {2, 8, "12900", "12.-900 T", 9},                // a third part without a second is level 2 too
    };
    ASSERT_EQ(o.GetCount(), static_cast<int>(std::size(entries)));
    for (int i = 0; i < o.GetCount(); ++i) {
        EXPECT_EQ(o.GetLevel(i), entries[i].level) << i;
        EXPECT_EQ(o.GetRecord(i), entries[i].record) << i;
        EXPECT_EQ(o.GetKey(i), entries[i].key) << i;
        EXPECT_EQ(o.GetText(i), entries[i].text) << i;
        EXPECT_EQ(o.GetExtra(i), entries[i].extra) << i;
    }
}

TEST_F(AssmTest, CachesBelongToTheirMixAndAreNeverEmpty)
{
    // The fixture switches both kinds of cache off, so this test has to turn them on before a
    // viewer opens.
    theSettings.m_nStoredMenus = 1;
    theSettings.m_nStoredFilters = 1;
    CStringArray codes, wages;
    codes.Add("01");
    wages.Add("0");
    // Opens title 01 in the given viewer on the shared grid and returns the number of outline
    // entries. Every call below passes a new viewer, so nothing can come from what an earlier one
    // holds in memory.
    auto show = [&](CAssm& viewer) {
        viewer.SetGrid(&grid);
        viewer.m_strDataPath = Data();
        viewer.SetTitles(codes, wages, FALSE);
        viewer.Redisplay();
        return viewer.m_indexOutline.GetCount();
    };
    // The mix was stored when SetUp opened title 01, and the cache files carry it in their names.
    const CString mix = GetTitleMixId();
    const CString outline = Folder("menus") + "AS" + mix + "I.mnu";
    const CString set = Folder("menus") + "BA" + mix + "I.flt";
    CAssm first;
    EXPECT_EQ(show(first), 8);
    ASSERT_TRUE(QFile::exists(outline.GetString()));
    ASSERT_TRUE(QFile::exists(set.GetString()));

    // A second viewer takes both from the caches, even with the heading table gone.
    const CString heads = Data() + "AssmHead.tsk", away = Data() + "Heads.tsk";
    // With the heading table renamed, eight entries can only come from the stored outline.
    QFile::rename(heads.GetString(), away.GetString());
    CAssm second;
    EXPECT_EQ(show(second), 8);
    EXPECT_EQ(second.m_indexOutline.GetText(2), "1.1-100 Spread Footings");
    EXPECT_EQ(grid.GetMaxRows(), kDivision01Rows);

    // Built without the heading table, an empty outline is not stored ...
    QFile::remove(outline.GetString());
    // Now the stored outline and the heading table are both gone, so there is nothing to build
    // entries from.
    CAssm third;
    EXPECT_EQ(show(third), 0);
    EXPECT_FALSE(QFile::exists(outline.GetString()));
    // ... and a cache file without entries counts as missing.
    CNavigationOutline none;
    // An outline without entries is written over the cache name, and the heading table is then put
    // back. A viewer that took the file at its word would show 0 entries; 8 proves that it built
    // them again.
    ASSERT_TRUE(none.SaveToFile(outline));
    QFile::rename(away.GetString(), heads.GetString());
    CAssm fourth;
    EXPECT_EQ(show(fourth), 8);
    // Reading the file back shows that the rebuilt outline has replaced the empty one on disk.
    CNavigationOutline stored;
    ASSERT_TRUE(stored.LoadFromFile(outline));
    EXPECT_EQ(stored.GetCount(), 8);

    // A mix text that is not 1 to 5 digits names no cache.
    EXPECT_EQ(linecache::CacheName("AS", "123456", FALSE, "mnu"), "");
    EXPECT_EQ(linecache::CacheName("AS", "12a", FALSE, "mnu"), "");
    EXPECT_EQ(linecache::CacheName("BA", "7", TRUE, "flt"), "BA7M.flt");
}

TEST_F(AssmTest, IndexPicksAndTitlesLandOnTheirLines)
{
    // Heading records numbered past their lines: 40 records of another title come first.
    std::vector<Fields> heads(40, Fields{{"BookCode", "99"}, {"CsiPart1", "99"}, {"Title", "Other"}});
    // Foundations now stands at position 40 of the heading table, while the last assembly line is
    // record 28. A pick that used the heading's position as a line number would therefore miss its
    // line.
    for (const auto& [p1, p2, p3, title] : std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"01", "", "", "Foundations"}, {"01", "1", "100", "Spread Footings"}, {"01", "1", "200", "Strip Footings"},
             {"12", "", "", "Site Work"}, {"12", "1", "100", "Parking Lots"}})
        heads.push_back({{"BookCode", "01"}, {"CsiPart1", p1}, {"CsiPart2", p2}, {"CsiPart3", p3}, {"Title", title}});
    WriteTable("AssmHead.tsk", heads, {"BookCode", "CsiPart1", "CsiPart2", "CsiPart3", "Title"});
    StoreTitleMixId("01x");   // another mix: the outline is built again
    Reopen();
    // Sends the menu command of the outline entry with this key, counted from
    // kOutlineFirstCommand, and returns the record in the active row. The rows are loaded before
    // that, as a row not yet loaded would give 0. Selecting the top row brings the captions up to
    // date for the checks that follow.
    auto pick = [this](const char* key) {
        const int entry = assm.m_indexOutline.FindByKey(key);
        EXPECT_GE(entry, 0) << key;
        assm.m_nPaneMode = 0;
        assm.OnNavigationPick(kOutlineFirstCommand + static_cast<UINT>(entry));
        LoadRows(assm, 1, grid.GetMaxRows());
        assm.SelectRow(grid.GetTopRow(), FALSE);
        return grid.GetRowData(grid.GetActiveRow());
    };
    // The returned number is a record position: 16 is the heading "Strip Footings", shown in row
    // 15.
    EXPECT_EQ(pick("011200"), 16);   // the strip footing heading, not the division's first line
    EXPECT_EQ(pick("121100"), 27);   // another division
    EXPECT_EQ(assm.m_strDivision, "12");
    EXPECT_EQ(BarText(1044), "12 Site Work");
    EXPECT_EQ(BarText(1045), "A12.1-100 Parking Lots");

    // A change of titles returns to the next line with a number within nine rows of the active one.
    pick("011100");
    grid.SetBlockMode(FALSE);
    grid.SetCol(2);
    grid.SetRow(1);   // the heading, then the table header: no number
    // Action 0 makes the cell just set the active one; setting the column and row alone only
    // addresses it.
    grid.SetAction(0);
    CStringArray codes, wages;
    codes.Add("01");
    wages.Add("0");
    // TRUE asks for the return to the line, where OpenTitles passes FALSE. Starting from row 1,
    // the search passes the heading and the table header and stops at row 3, the first numbered
    // line.
    assm.SetTitles(codes, wages, TRUE);
    LoadRows(assm, 1, grid.GetMaxRows());
    EXPECT_EQ(Cell(10, grid.GetActiveRow()), "0111001000");
}

TEST_F(AssmTest, ReferencesGraphicsAndComponentsOfARow)
{
    // Row 3: five references, two of them named in the all-references outline.
    assm.m_allRefsOutline.AddEntry(0, 0, "R0111", "R011-1 Spread Footings", -1);
    assm.m_allRefsOutline.AddEntry(0, 1, "R0112", "R011-2 Strip Footings", -1);
    // Entries follow the order of the line's five reference fields, and "All" comes last, making
    // six. Keys drop the dash, so "R011-1" finds "R0111" and takes its longer text, while "R-99"
    // has no match and keeps its own.
    ASSERT_TRUE(assm.BuildReferenceEntries(3));
    const CNavigationOutline& refs = assm.m_lineOutline;
    ASSERT_EQ(refs.GetCount(), 6);
    EXPECT_EQ(refs.GetKey(0), "R0111");
    EXPECT_EQ(refs.GetText(0), "R011-1 Spread Footings");
    EXPECT_EQ(refs.GetText(1), "R011-2 Strip Footings");
    EXPECT_EQ(refs.GetKey(2), "R99");
    EXPECT_EQ(refs.GetText(2), "R-99");
    EXPECT_EQ(refs.GetRecord(4), 4);
    EXPECT_EQ(refs.GetKey(5), "All");
    EXPECT_EQ(refs.GetText(5), "Select From All References");
    // A line without references: "None", then "All"; the end row and a row not loaded: no popup.
    ASSERT_TRUE(assm.BuildReferenceEntries(4));
    ASSERT_EQ(refs.GetCount(), 2);
    EXPECT_EQ(refs.GetKey(0), "None");
    EXPECT_EQ(refs.GetText(0), "There are no references for this line");
    EXPECT_FALSE(assm.BuildReferenceEntries(kDivision01Rows));
    // The refused call also empties the outline, so the entries of the line asked for before do
    // not linger.
    EXPECT_EQ(refs.GetCount(), 0);

    // The dash and the blank of the field's "A-1 b" are left out of the name.
    EXPECT_EQ(assm.GraphicName(3), "A1b");
    EXPECT_EQ(assm.GraphicName(4), "");
    EXPECT_EQ(assm.GraphicName(kDivision01Rows), "");

    CSystemComponentsDlg dialog(nullptr);
    // The dialog is only filled here, not shown. Its description is the stored general text with
    // the "^" marks still in it.
    ASSERT_TRUE(assm.PrepareComponents(3, dialog));
    EXPECT_EQ(dialog.m_strAssemblyNum, "0111001000");
    EXPECT_EQ(dialog.m_strAssemblyDesc, "a^b^c, general");
    EXPECT_EQ(dialog.m_nWageType, 0);
    EXPECT_FALSE(assm.PrepareComponents(kDivision01Rows, dialog));
    // Being refused the end row made no sound, so the single beep counted after ShowCrew must come
    // from that call.
    EXPECT_TRUE(platform.beeps.empty());
    assm.ShowCrew(0, 0, kDivision01Rows);
    EXPECT_EQ(platform.beeps.size(), 1u);
}

TEST_F(AssmTest, ButtonsFollowTheLine)
{
    CWnd* graphic = toolBar.GetDlgItem(1018);
    CWnd* components = toolBar.GetDlgItem(1014);
    // A fatal check, because both controls are dereferenced below.
    ASSERT_TRUE(graphic && components);
    assm.UpdateLinkedControls(3, 1.0);
    EXPECT_EQ(assm.m_buttons[3].m_crLabel, theSettings.m_crHighlight);
    // isHidden reports the widget's own state, so the check does not depend on whether its parent
    // is on screen.
    EXPECT_FALSE(graphic->GetSafeHwnd()->isHidden());
    EXPECT_FALSE(components->GetSafeHwnd()->isHidden());
    assm.UpdateLinkedControls(kDivision01Rows, 1.0);
    EXPECT_EQ(assm.m_buttons[3].m_crLabel, theSettings.m_crNormalText);
    EXPECT_TRUE(graphic->GetSafeHwnd()->isHidden());
    EXPECT_TRUE(components->GetSafeHwnd()->isHidden());
}

// ---- CostList lines ------------------------------------------------------------------------------------------

class AssmCostListTest : public AssmTest {
protected:
    // The base class comes first, since the list window takes over the grid, the file names and
    // the extension from the opened viewer. A fatal failure here keeps the test body from running,
    // so the tests use window and lines without checking them.
    void SetUp() override
    {
        AssmTest::SetUp();
        window = OpenCostList(assm);
        ASSERT_NE(window, nullptr);
        lines = window->GetLinesGrid();
    }
    void TearDown() override
    {
        // The window points to the viewer and its grid, so it has to go before they do. The
        // viewer's pointer is used because window stays null when creation fails halfway. Pumping
        // then handles the events still waiting.
        if (assm.m_pCostList) assm.m_pCostList->DestroyWindow();
        Pump();
    }
    // Adds the viewer row as To List does.
    void Add(long row, const char* quantity = "2.000") { AddLine(assm, row, quantity); }
    CString Line(long row) { return ListLine(lines, row); }

    // Neither pointer owns its object: the window is destroyed in TearDown, and the grid is the
    // one the window hands out.
    CCostListDlg* window = nullptr;
    CSpreadSheet* lines = nullptr;
};

TEST_F(AssmCostListTest, LineColumnsAndPricing)
{
    // This replaces the fixture's release number "1". With it, column 10 of a new line reads 1997.
    theSettings.m_strReleaseNumber = "0";
    assm.m_strZipPrefix = "111";
    Reopen();
    const long before = lines->GetMaxRows();
    Add(3);
    ASSERT_EQ(lines->GetMaxRows(), before + 1);
    // The amounts are the factored prices times the quantity: 2 x 110 = 220, 2 x 45 = 90 and 2 x
    // 155 = 310.
    EXPECT_EQ(Line(1), "2.000|0111001000|a^b^c, general|Ea.|220.00|90.00|310.00|111|Union|1997");
    lines->SetBlockMode(FALSE);
    lines->SetRow(0);
    CString headers;
    for (long c = 8; c <= 10; ++c) {
        lines->SetCol(c);
        headers += (c > 8 ? "|" : "") + lines->GetText();
    }
    EXPECT_EQ(headers, "Zip Code Prefix|Type|Release");
    // Duplicates are looked for by the assembly number, which stands in column 2 of the list.
    EXPECT_EQ(window->m_nDuplicateColumn, 2);
    EXPECT_EQ(window->m_strDuplicateKey, "0111001000");
    // A percent line's amounts stay texts.
    Add(13);
    // The quantity of 2 does not touch the percentages either: 10% stays 10%.
    EXPECT_EQ(Line(2), "2.000|0111002000|Percent, general|Ea.|10%        |5%        |15%        |111|Union|1997");
    EXPECT_TRUE(assm.IsCostListLineCurrent(lines, 1));
}

TEST_F(AssmCostListTest, RowsThatNameNoLineAddNothing)
{
    const long before = lines->GetMaxRows();
    Add(kDivision01Rows);   // the end row
    // Row data 0 puts the row back to its state before loading, although its texts are still in
    // the grid.
    grid.SetRowData(5, 0);  // a row not loaded
    Add(5);
    EXPECT_EQ(lines->GetMaxRows(), before);
    EXPECT_TRUE(platform.messageBoxes.empty());
    // The copy itself refuses the end row as well, not only the way through the list window.
    EXPECT_FALSE(assm.CopyLineToCostList(lines, 1, kDivision01Rows, 1.0));
}

TEST_F(AssmCostListTest, CurrentLines)
{
    theSettings.m_strReleaseNumber = "0";
    assm.m_strZipPrefix = "111";
    // A separate sheet lets the test choose the number of columns, which the list window would
    // otherwise set.
    CSpreadSheet sheet;
    ASSERT_TRUE(sheet.Create("Grid", "list", WS_CHILD, RECT{0, 0, 100, 100}, &host, 7000));
    sheet.SetMaxRows(2);
    // Sets the column count first and then writes all three compared cells, so no value carries
    // over from the previous case.
    auto line = [&](long columns, const char* zip, const char* wage, const char* release) {
        sheet.SetMaxCols(columns);
        SheetSetCell(&sheet, 8, 1, zip);
        SheetSetCell(&sheet, 9, 1, wage);
        SheetSetCell(&sheet, 10, 1, release);
        return assm.IsCostListLineCurrent(&sheet, 1);
    };
    // Each refused case below differs from this one in a single point. Nine columns are refused
    // although the values match, and the wage text is compared with regard to case.
    EXPECT_TRUE(line(10, "111", "Union", "1997"));
    EXPECT_FALSE(line(9, "111", "Union", "1997"));
    EXPECT_FALSE(line(10, "222", "Union", "1997"));
    EXPECT_FALSE(line(10, "111", "union", "1997"));
    EXPECT_FALSE(line(10, "111", "Open", "1997"));
    EXPECT_FALSE(line(10, "111", "Union", "0"));
    EXPECT_FALSE(assm.IsCostListLineCurrent(&sheet, -1));
    EXPECT_FALSE(assm.IsCostListLineCurrent(nullptr, 1));
    CWordArray widths;
    ASSERT_TRUE(assm.GetCostListColumnWidths(widths));
    ASSERT_EQ(widths.GetSize(), 9);
    EXPECT_EQ(widths[1], 80);
    // Column 4 is where the line texts above have "Ea.". The note column, 11, lies just past the
    // ten columns that ListLine reads.
    EXPECT_EQ(assm.GetCostListUnitColumn(), 4);
    EXPECT_EQ(assm.GetCostListNoteColumn(), 11);
}

}  // namespace
