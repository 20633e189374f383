// The authored layouts and master CostLists under resources/grid/ and the files built from them.
#include "gridbuild/LayoutText.h"
#include "grid/Sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace grid;

namespace {

// Returns the bytes of a file unchanged; binary mode matters because the result is compared byte
// for byte with Serialize(). A file that cannot be opened gives an empty string, which Build then
// refuses with "no sheet command".
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds a sheet from its authored text. A failure is recorded here with the parser's message, and
// the result is also returned because ASSERT_TRUE needs a void function; callers assert on it to
// stop before they use a half-built sheet.
bool BuildFile(const std::string& name, Sheet& sheet)
{
    std::string error;
    bool ok = gridtext::Build(Read(fs::path(TARVEX_SOURCE_DIR) / "resources/grid" / (name + ".txt")), sheet, error);
    EXPECT_TRUE(ok) << name << ": " << error;
    return ok;
}

TEST(LayoutFiles, BuiltFilesAreInStepWithTheirText)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TARVEX_SOURCE_DIR) / "resources/grid")) {
        if (entry.path().extension() != ".txt") continue;
        // stem() takes off only the last extension, so "Master.uvw.txt" becomes "Master.uvw",
        // which is also the name of the built file.
        std::string name = entry.path().stem().string();
        Sheet fresh;
        ASSERT_TRUE(BuildFile(name, fresh));
        fs::path built = fs::path(TARVEX_BINARY_DIR) / "share/tarvex" / name;
        ASSERT_TRUE(fs::exists(built)) << built << " (build the grid-layouts target)";
        EXPECT_EQ(Read(built), fresh.Serialize()) << name << " is out of step with its text";
        // Equal bytes alone do not show that the file can be read back, so it is loaded into a
        // second sheet as well.
        Sheet loaded;
        EXPECT_TRUE(loaded.Deserialize(Read(built))) << name;
        ++count;
    }
    // Eight Master layouts and four .tpl templates. The fixed count keeps the test from passing on
    // an empty directory, and it has to change when a layout is added or removed.
    EXPECT_EQ(count, 12);
}

// What one layout must look like: its size, one known header cell and the columns that must be
// hidden. Columns missing from the hidden list are not checked, so a newly hidden one goes
// unnoticed here.
struct LayoutCase {
    const char* name;
    long cols, rows, frozen;
    long headerCol, headerRow;
    const char* header;
    std::vector<long> hidden;
};

// Lets GoogleTest name the layout in its messages instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LayoutCase& c) { return os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, HasTheShapeItsUsersNeed)
{
    const LayoutCase& c = GetParam();
    Sheet s;
    ASSERT_TRUE(BuildFile(c.name, s));
    EXPECT_EQ(s.MaxCols(), c.cols);
    EXPECT_EQ(s.RowCount(), c.rows);
    EXPECT_EQ(s.FrozenRows(), c.frozen);
    EXPECT_EQ(s.DisplayText(c.headerCol, c.headerRow), c.header);
    for (long col : c.hidden) EXPECT_TRUE(s.ColHidden(col)) << col;
    // The data cells are read-only except the quantities of a CostList.
    for (long col = 2; col <= c.cols; ++col) EXPECT_FALSE(s.StyleAt(col, 1).IsEditable()) << col;
    // Column headers are texts (static, or the viewers' header buttons), never numbers.
    for (long col = 1; col <= c.cols; ++col) {
        const std::int16_t type = s.StyleAt(col, 0).type;
        EXPECT_TRUE(type == kTypeStaticText || type == kTypeHeaderButton) << col << " has type " << type;
        // The case-sensitive match picks Master.UDL, Master.ADL and Master.DDL, whose headers may
        // not be buttons.
        if (std::string(c.name).find("DL") != std::string::npos) {
            EXPECT_EQ(type, kTypeStaticText) << col;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Layout,
    ::testing::Values(LayoutCase{"Master.uvw", 21, 1, 1, 12, 0, "Total Incl. O&P", {13, 14, 15, 17, 18, 19, 20, 21}},
                      LayoutCase{"Master.dvw", 17, 1, 1, 9, 0, "Median", {4, 5, 6, 11, 12, 13, 14, 15, 17}},
                      LayoutCase{"Master.avw", 40, 0, 0, 18, 0, "TOTAL", {10, 11, 17, 19, 40}},
                      LayoutCase{"Master.crw", 8, 101, 0, 1, 2, "Crew", {}},
                      LayoutCase{"Master.asc", 6, 3, 0, 5, 0, "Installation", {}},
                      LayoutCase{"Master.UDL", 12, 2, 0, 12, 0, "Total Incl. O&P", {}},
                      LayoutCase{"Master.ADL", 7, 2, 0, 2, 0, "Assembly Number", {}},
                      LayoutCase{"Master.DDL", 7, 2, 0, 6, 0, "Median", {}}));

TEST(LayoutFiles, MasterCostListTakesLinesWithTheirFormats)
{
    Sheet s;
    ASSERT_TRUE(BuildFile("Master.UDL", s));
    // The totals of an empty list, then one line added above the spare row.
    EXPECT_EQ(s.FormulaText(8, 2), "0");
    EXPECT_EQ(s.DisplayText(12, 2), "0.00");
    // The count is raised before the insertion because InsertRows keeps the row count and pushes
    // the last row off. The new line is then row 1, the spare row 2 and the totals row 3.
    s.SetRowCount(3);
    s.InsertRows(1, 1);
    s.SetText(Range{1, 1, 1, 1}, "2");
    // '#' stands for the row of the cell, so H1 becomes A1*12.5 = 2*12.5 = 25.
    s.SetFormula(Range{8, 12, 1, 1}, "A#*12.500000");
    s.SetFormula(Range{8, 12, 3, 3}, "SUM(H1:H1)");
    EXPECT_EQ(s.DisplayText(1, 1), "2.000");
    EXPECT_TRUE(s.StyleAt(1, 1).IsEditable());
    EXPECT_EQ(s.DisplayText(8, 1), "25.00");
    EXPECT_EQ(s.DisplayText(8, 3), "25.00");
    // Nothing in this test sets bold, so it comes from the layout.
    EXPECT_TRUE(s.StyleAt(8, 3).bold);
}

// The export templates: the title cell, the headings, the line format of row 3 and the totals of row 5.
TEST(LayoutFiles, ExportTemplatesHoldTheWorkbookLayout)
{
    struct Case {
        const char* name;
        long cols;
        const char* lastHeading;
        long firstTotal, lastTotal;
    } cases[] = {{"udl.tpl", 16, "Note", 8, 12}, {"adl.tpl", 11, "Note", 5, 7}, {"ddl.tpl", 11, "Note", 5, 7}};
    for (const Case& c : cases) {
        // Adds the template's name to each failure inside the loop, as the checks themselves do
        // not print it.
        SCOPED_TRACE(c.name);
        Sheet s;
        ASSERT_TRUE(BuildFile(c.name, s));
        EXPECT_EQ(s.MaxCols(), c.cols);
        EXPECT_EQ(s.RowCount(), 5);
        EXPECT_TRUE(s.StyleAt(1, 1).bold);
        EXPECT_EQ(s.DisplayText(1, 2), "Qty");
        EXPECT_EQ(s.DisplayText(c.cols, 2), c.lastHeading);
        EXPECT_EQ(s.DisplayText(3, 5), "Total");
        EXPECT_EQ(s.StyleAt(1, 3).decimals, 3);
        for (long col = c.firstTotal; col <= c.lastTotal; ++col) {
            // Column number to letter: 8 gives 'H' and 12 gives 'L'. This works for single-letter
            // columns only, up to 26.
            const std::string letter(1, static_cast<char>('A' + col - 1));
            EXPECT_EQ(s.FormulaText(col, 5), "SUM(" + letter + "3:" + letter + "4)");
            EXPECT_EQ(s.DisplayText(col, 5), "0.00");
            EXPECT_EQ(s.StyleAt(col, 3).type, kTypeNumber);
            EXPECT_EQ(s.StyleAt(col, 3).decimals, 2);
        }
        EXPECT_EQ(s.ColWidth(3), 80.0);
    }
    // The model template is checked by its column styles instead of its cells; equal ids mean that
    // columns 4 and 5 share one style.
    Sheet model;
    ASSERT_TRUE(BuildFile("mdl.tpl", model));
    EXPECT_EQ(model.MaxCols(), 6);
    EXPECT_EQ(model.ColumnStyleId(4), model.ColumnStyleId(5));
    EXPECT_EQ(model.Style(model.ColumnStyleId(4)).type, kTypeNumber);
    EXPECT_EQ(model.Style(model.ColumnStyleId(6)).type, kTypeStaticText);
}

struct BadText {
    const char* text;
    const char* error;
};

TEST(LayoutText, ReportsTheLineOfAMistake)
{
    for (BadText b : {BadText{"", "no sheet command"}, BadText{"text 1,1 \"x\"", "line 1: the sheet command comes first"},
                      BadText{"sheet cols=2 rows=2\nstyle 3,1 bold=1", "line 2: range outside the sheet 3,1"},
                      BadText{"sheet cols=2 rows=2\n\nstyle 1,1 colour=1", "line 3: unknown style key colour"},
                      BadText{"sheet cols=2 rows=2\ntext 1,1 \"open", "line 2: unterminated text"},
                      BadText{"sheet cols=2 rows=2\nstyle 1,* back=#12345", "line 2: bad colour #12345"},
                      BadText{"sheet cols=2 rows=2\nwidth 1-3 4", "line 2: outside the sheet 1-3"},
                      BadText{"sheet cols=2 rows=2\nfly 1", "line 2: unknown command fly"}}) {
        Sheet s;
        std::string error;
        EXPECT_FALSE(gridtext::Build(b.text, s, error)) << b.text;
        EXPECT_EQ(error, b.error);
    }
    Sheet s;
    std::string error;
    // A '#' after a command starts a comment, yet the one in back=#102030 belongs to the colour.
    // The text also covers escaped quotes, a column span and '*' for all columns.
    ASSERT_TRUE(gridtext::Build("sheet cols=3 rows=2 # a comment\ntext 2,0 \"say \\\"hi\\\"\" # more\n"
                                "style *,2 back=#102030 type=2 decimals=1\ntext 1-3,2 \"4.25\"\nwidth * 5\nhidden 2",
                                s, error))
        << error;
    EXPECT_EQ(s.DisplayText(2, 0), "say \"hi\"");
    // 4.25 lies exactly between 4.2 and 4.3 and is rounded away from zero.
    EXPECT_EQ(s.DisplayText(3, 2), "4.3");
    EXPECT_EQ(s.StyleAt(1, 2).backColor, Rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(s.ColWidth(3), 5.0);
    EXPECT_TRUE(s.ColHidden(2));
}

}  // namespace
