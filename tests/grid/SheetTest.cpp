/*
 * Exercises Sheet through its public calls: cell types and rounding, recalculation, row insertion,
 * deletion and sorting, column styles, and the saved and exported forms. Most of the arithmetic
 * rests on one small cost sheet, where a quantity in column A feeds a formula in E and a SUM in
 * the last row adds up E, so a change can be followed from input to total. Cells are addressed as
 * column, then row, both from 1, with row 0 for the headers. Each test builds its own sheets, so
 * no state passes between tests, but steps within a test build on the earlier ones.
 */
#include "grid/Sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

using namespace grid;

namespace {

Range At(long c, long r) { return Range{c, c, r, r}; }
// Takes two corners as column, row, while Range itself lists both columns first and then both
// rows.
Range Block(long c1, long r1, long c2, long r2) { return Range{c1, c2, r1, r2}; }
// With allRows set the range covers the whole column, including rows not yet written; the row
// bounds of 1 do not limit it.
Range Column(long c)
{
    Range r{c, c, 1, 1};
    r.allRows = true;
    return r;
}

void Number(Sheet& s, Range r, int decimals)
{
    s.SetCellType(r, kTypeNumber);
    s.ModifyStyle(r, [decimals](CellStyle& st) { st.decimals = static_cast<std::int16_t>(decimals); });
}

// A CostList-like sheet: n lines, a spare row and the totals row; quantity in A, costs "A#*c" in E.
void CostList(Sheet& s, int n)
{
    s.SetMaxCols(5);
    // Lines fill rows 1 to n, the spare row is n + 1 and the totals row n + 2.
    s.SetRowCount(n + 2);
    Number(s, Column(1), 3);
    Number(s, Column(5), 2);
    for (int r = 1; r <= n; ++r) {
        s.SetText(At(1, r), "1");
        char f[32];
        std::snprintf(f, sizeof f, "A#*%f", 10.0 * r);
        s.SetFormula(At(5, r), f);
        s.SetText(At(2, r), "line " + std::to_string(r));
    }
    s.SetFormula(At(5, n + 2), "SUM(E1:E" + std::to_string(n) + ")");
}

// One input with the two readings expected of it: display is rounded to the decimals, value is
// what the cell holds.
struct TextCase {
    std::int16_t type;
    int decimals;
    const char* input;
    const char* display;
    const char* value;
};

std::ostream& operator<<(std::ostream& os, const TextCase& c) { return os << "type " << c.type << " '" << c.input << "'"; }

class SheetText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SheetText, DisplayAndValue)
{
    const TextCase& c = GetParam();
    Sheet s;
    s.SetMaxCols(2);
    s.SetRowCount(2);
    s.SetCellType(At(1, 1), c.type);
    // Type, decimals and length limit must be in place before SetText, which converts the input by
    // them. The limit of 5 is set for every case but cuts only texts: the number 3333.333333 keeps
    // its digits.
    s.ModifyStyle(At(1, 1), [&](CellStyle& st) {
        st.decimals = static_cast<std::int16_t>(c.decimals);
        st.maxTextLength = 5;
    });
    s.SetText(At(1, 1), c.input);
    EXPECT_EQ(s.DisplayText(1, 1), c.display) << c.input;
    EXPECT_EQ(s.ValueText(1, 1), c.value) << c.input;
}

// Ties round away from zero by the decimal digits: -2.675 shows -2.68 although its nearest double
// lies slightly closer to zero. A result that rounds to zero loses its minus sign. Blank input
// leaves a number cell empty, while "abc" becomes 0. An integer cell rounds the stored value too,
// so 7.6 is held as 8. Text is cut by characters, not bytes: the five kept of the accented case
// take seven bytes.
INSTANTIATE_TEST_SUITE_P(
    Types, SheetText,
    ::testing::Values(TextCase{kTypeNumber, 2, "1234.5", "1234.50", "1234.5"},
                      TextCase{kTypeNumber, 3, "3333.333333", "3333.333", "3333.333333"},
                      TextCase{kTypeNumber, 2, " 1,234.567 ", "1234.57", "1234.567"},
                      TextCase{kTypeNumber, 0, "2460.6", "2461", "2460.6"},
                      TextCase{kTypeNumber, 2, "-0.001", "0.00", "-0.001"},
                      TextCase{kTypeNumber, 2, "0.125", "0.13", "0.125"},
                      TextCase{kTypeNumber, 2, "-2.675", "-2.68", "-2.675"},
                      TextCase{kTypeNumber, 1, "99.95", "100.0", "99.95"},
                      TextCase{kTypeNumber, 2, "   ", "", ""},
                      TextCase{kTypeNumber, 2, "abc", "0.00", "0"},
                      TextCase{kTypeInteger, 2, "7.6", "8", "8"},
                      TextCase{kTypeStaticText, 2, "123456789", "12345", "12345"},     // cut to 5
                      TextCase{kTypeEditText, 2, "\xC3\xA9t\xC3\xA9s et", "\xC3\xA9t\xC3\xA9s ", "\xC3\xA9t\xC3\xA9s "},
                      TextCase{kTypeHeaderButton, 2, "Unit", "Unit", "Unit"}));

TEST(Sheet, TypeChangeConvertsValues)
{
    Sheet s;
    s.SetMaxCols(2);
    s.SetRowCount(1);
    s.SetText(At(1, 1), "  1000.00  ");
    EXPECT_EQ(s.CellValue(1, 1).kind, Value::Text);
    s.SetCellType(At(1, 1), kTypeNumber);
    EXPECT_EQ(s.DisplayText(1, 1), "1000.00");
    // Going back to text uses the stored number, not the earlier input or display, so the decimals
    // are gone.
    s.SetCellType(At(1, 1), kTypeStaticText);
    EXPECT_EQ(s.DisplayText(1, 1), "1000");
}

TEST(Sheet, RecalculatesWhatDependsOnAChange)
{
    Sheet s;
    CostList(s, 3);
    EXPECT_EQ(s.DisplayText(5, 5), "60.00");
    s.SetText(At(1, 2), "2.5");                 // line 2 quantity
    EXPECT_EQ(s.DisplayText(5, 2), "50.00");
    EXPECT_EQ(s.DisplayText(5, 5), "90.00");
    // A chain: F = E * 2, G = F + total.
    s.SetMaxCols(7);
    s.SetFormula(At(6, 1), "E1*2");
    // G1 depends on E1 by two paths, through F1 and through the total, so both must be up to date
    // before it is computed. At first it is 20+90 = 110; with a quantity of 3, E1 is 30, F1 60 and
    // the total 110, which gives 170.
    s.SetFormula(At(7, 1), "F1+E5");
    EXPECT_EQ(s.ValueText(7, 1), "110");
    s.SetText(At(1, 1), "3");
    EXPECT_EQ(s.ValueText(6, 1), "60");
    EXPECT_EQ(s.ValueText(7, 1), "170");
    // Replacing a formula by a text drops its dependency; clearing a formula empties the cell.
    s.SetText(At(5, 1), "x");
    EXPECT_EQ(s.ValueText(6, 1), "0");
    s.SetFormula(At(7, 1), "");
    EXPECT_EQ(s.ValueText(7, 1), "");
    EXPECT_EQ(s.FormulaText(7, 1), "");
    // A cycle ends.
    s.SetFormula(At(6, 2), "F3+1");
    s.SetFormula(At(6, 3), "F2+1");
    SUCCEED();
}

TEST(Sheet, HeldBackRecalculationRunsOnceWhenSwitchedOn)
{
    Sheet s;
    CostList(s, 3);
    s.SetAutoRecalc(false);
    s.SetText(At(1, 2), "2.5");
    // Structure changes take effect at once even while recalculation is held back: the total moves
    // to row 6 but still shows its old result.
    s.SetRowCount(6);
    s.InsertRows(2, 1);
    s.SetCellValue(1, 1, Value::Num(4));
    EXPECT_EQ(s.DisplayText(5, 6), "60.00");   // nothing recomputed yet
    s.SetAutoRecalc(true);
    // The inserted blank row 2 lies inside the range, which grows to E4. The lines now give
    // 40+0+50+30 = 120.
    EXPECT_EQ(s.FormulaText(5, 6), "SUM(E1:E4)");
    EXPECT_EQ(s.DisplayText(5, 1), "40.00");
    EXPECT_EQ(s.DisplayText(5, 6), "120.00");
    // A value stored as it is: a text in a number cell stays a whole text.
    s.SetCellValue(1, 1, Value::Str(std::string(300, 'x')));
    EXPECT_EQ(s.DisplayText(1, 1), std::string(300, 'x'));
    EXPECT_EQ(s.DisplayText(5, 6), "80.00");
}

TEST(Sheet, StructureChangesMoveFormulasAndAdjustSums)
{
    Sheet s;
    CostList(s, 5);                                  // total SUM(E1:E5) in row 7
    EXPECT_EQ(s.ValueText(5, 7), "150");

    // Delete lines 2..4: rows move up, blank rows at the bottom, the SUM range shrinks.
    s.DeleteRows(2, 3);
    EXPECT_EQ(s.RowCount(), 7);
    EXPECT_EQ(s.FormulaText(5, 4), "SUM(E1:E2)");
    EXPECT_EQ(s.ValueText(5, 4), "60");              // lines 1 and 5
    EXPECT_EQ(s.DisplayText(2, 2), "line 5");
    // The formula text is unchanged by the move because '#' follows the row it is in.
    EXPECT_EQ(s.FormulaText(5, 2), "A#*50.000000");
    EXPECT_EQ(s.DisplayText(5, 7), "");
    s.SetRowCount(4);

    // Insert above the spare row after raising the count: the last (blank) row falls off.
    s.SetRowCount(5);
    s.InsertRows(3, 1);
    EXPECT_EQ(s.FormulaText(5, 5), "SUM(E1:E2)");    // the new row 3 lies after the range
    s.SetText(At(1, 3), "1");
    s.SetFormula(At(5, 3), "A#*7");
    // The range has to be widened by hand, since a row added just below its end is not taken in:
    // 10+50+7 = 67.
    s.SetFormula(At(5, 5), "SUM(E1:E3)");
    EXPECT_EQ(s.ValueText(5, 5), "67");
    // An insertion inside the range grows it.
    s.SetRowCount(6);
    s.InsertRows(2, 1);
    EXPECT_EQ(s.FormulaText(5, 6), "SUM(E1:E4)");
    EXPECT_EQ(s.ValueText(5, 6), "67");
}

TEST(Sheet, SortIsStableAndKeepsOtherRows)
{
    Sheet s;
    s.SetMaxCols(3);
    s.SetRowCount(7);
    Number(s, Column(1), 0);
    const char* keys[] = {"b", "a", "b", "a", "c"};
    const char* qty[] = {"2", "10", "1", "10", "3"};
    for (int r = 1; r <= 5; ++r) {
        s.SetText(At(1, r), qty[r - 1]);
        s.SetText(At(2, r), keys[r - 1]);
        s.SetText(At(3, r), std::to_string(r));
        // Replaces the text just written to column 3. The row number is tracked by RowData
        // instead, which must travel with its row.
        s.SetFormula(At(3, r), "A#*1");
        s.SetRowData(r, r * 100);
    }
    s.SetText(At(2, 6), "spare");
    s.SetFormula(At(1, 7), "SUM(A1:A5)");

    // Text key ascending: equal keys keep their order (stable); formulas follow with '#'.
    s.SortRows(1, 3, 1, 5, {SortKey{2, 1}, SortKey{}, SortKey{}});
    std::string order;
    for (int r = 1; r <= 5; ++r) order += s.DisplayText(2, r) + s.DisplayText(1, r) + " ";
    EXPECT_EQ(order, "a10 a10 b2 b1 c3 ");
    // The two "a" rows came from rows 2 and 4, in that order.
    EXPECT_EQ(s.RowData(1), 200);
    EXPECT_EQ(s.RowData(2), 400);
    EXPECT_EQ(s.ValueText(3, 3), "2");
    EXPECT_EQ(s.DisplayText(2, 6), "spare");
    // Still 2+10+1+10+3 = 26, as sorting only reorders the rows being summed.
    EXPECT_EQ(s.ValueText(1, 7), "26");

    // Numbers numerically (10 after 2), descending, second key ascending.
    s.SortRows(1, 3, 1, 5, {SortKey{1, 2}, SortKey{2, 1}, SortKey{}});
    order.clear();
    for (int r = 1; r <= 5; ++r) order += s.DisplayText(1, r) + " ";
    EXPECT_EQ(order, "10 10 3 2 1 ");
}

TEST(Sheet, SortUsesTheThirdKeyOnlyForTiesOfTheFirstTwo)
{
    Sheet s;
    s.SetMaxCols(4);
    s.SetRowCount(6);
    Number(s, Column(3), 0);
    // Columns: key 1 text, key 2 text, key 3 number, row tag.
    const char* rows[][4] = {{"x", "b", "2", "1"}, {"x", "a", "9", "2"}, {"y", "a", "1", "3"},
                             {"x", "b", "1", "4"}, {"x", "b", "2", "5"}};
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c) s.SetText(At(c, r), rows[r - 1][c - 1]);
    s.SetText(At(4, 6), "last");
    // Row 2 leads on its second key "a". Among the x/b rows the descending third key puts 1 and 5
    // (value 2) before 4 (value 1), and y comes last.
    s.SortRows(1, 4, 1, 5, {SortKey{1, 1}, SortKey{2, 1}, SortKey{3, 2}});
    std::string order;
    for (int r = 1; r <= 6; ++r) order += s.DisplayText(4, r) + " ";
    EXPECT_EQ(order, "2 1 5 4 3 last ");   // 1 and 5 tie on all keys and keep their order
}

TEST(Sheet, WholeColumnStylesReachRowsNotYetWritten)
{
    Sheet s;
    s.SetMaxCols(3);
    s.SetRowCount(100000);
    s.SetVirtualRows(true);
    s.ModifyStyle(Column(2), [](CellStyle& st) { st.bold = true; });
    EXPECT_TRUE(s.StyleAt(2, 50000).bold);
    // A column style must not create rows, or a virtual sheet of 100000 rows would be filled by
    // one call.
    EXPECT_FALSE(s.IsRowMaterialised(50000));
    s.SetText(Block(1, 10, 3, 10), "x");
    EXPECT_TRUE(s.StyleAt(2, 10).bold);
    s.SetRowData(10, 7);
    // Dropping a row discards its cells and its row data, so both read as empty afterwards.
    s.DropRow(10);
    EXPECT_EQ(s.DisplayText(1, 10), "");
    EXPECT_EQ(s.RowData(10), 0);
}

// ---- files ------------------------------------------------------------------------------------------------

TEST(SheetFile, RoundTripsEveryCostListProperty)
{
    Sheet s;
    CostList(s, 3);
    s.SetFrozenRows(1);
    s.SetText(At(2, 0), "Line Number");
    s.SetColWidth(2, 12.345);
    s.SetColHidden(4, true);
    s.SetRowHeight(2, 30.5);
    s.SetRowData(3, -1);
    s.Options()[44] = 1;
    s.OptionItems()[6] = 2;
    s.ModifyStyle(Block(1, 1, 5, 5), [](CellStyle& st) { st.lock = true; });
    // The quantity cells are unlocked after the whole block is locked; in the other order the lock
    // would cover them again.
    s.ModifyStyle(Block(1, 1, 1, 3), [](CellStyle& st) {
        st.lock = false;
        st.minValue = -99999999.999;
        st.maxValue = 99999999.999;
        st.option165 = false;
        st.option166 = true;
        st.align = 1;
    });
    s.ModifyStyle(At(3, 2), [](CellStyle& st) {
        st.type = kTypeEditText;
        st.align = 0;
        st.option155 = 1;
        st.option156 = 0;
        st.multiLine = true;
        st.option159 = false;
        st.maxTextLength = 1500;
        st.option181 = 1;
        st.wrap = true;
        st.bold = true;
        st.foreColor = Rgb(127, 127, 127);
        st.backColor = Rgb(0, 128, 128);
        st.fontName = "Arial Narrow";
        st.fontSize = 12.5f;
        st.borderSides = 15;
        st.borderStyle = 1;
        st.borderColor = Rgb(1, 2, 3);
    });
    // Written after the limit of 1500 is set, and long enough to show that a long text survives
    // saving.
    s.SetText(At(3, 2), std::string(1400, 'n'));

    Sheet t;
    ASSERT_TRUE(t.Deserialize(s.Serialize()));
    EXPECT_EQ(t.MaxCols(), 5);
    EXPECT_EQ(t.RowCount(), 5);
    EXPECT_EQ(t.FrozenRows(), 1);
    // Starts at 0 so that the header row and column 0 are compared too.
    for (long r = 0; r <= 5; ++r)
        for (long c = 0; c <= 5; ++c) {
            EXPECT_EQ(t.DisplayText(c, r), s.DisplayText(c, r)) << c << "," << r;
            EXPECT_EQ(t.FormulaText(c, r), s.FormulaText(c, r)) << c << "," << r;
            EXPECT_TRUE(t.StyleAt(c, r) == s.StyleAt(c, r)) << c << "," << r;
        }
    EXPECT_DOUBLE_EQ(t.ColWidth(2), 12.345);
    EXPECT_TRUE(t.ColHidden(4));
    EXPECT_DOUBLE_EQ(t.RowHeight(2), 30.5);
    EXPECT_EQ(t.RowData(3), -1);
    EXPECT_EQ(t.Options().at(44), 1);
    EXPECT_EQ(t.OptionItems().at(6), 2);
    // Formulas live again after loading.
    t.SetText(At(1, 1), "4");
    EXPECT_EQ(t.DisplayText(5, 5), "90.00");
    EXPECT_EQ(t.Serialize(), t.Serialize());
}

TEST(SheetFile, RefusesDamagedFilesAndChangesNothing)
{
    Sheet s;
    CostList(s, 2);
    std::string good = s.Serialize();

    Sheet target;
    target.SetMaxCols(1);
    target.SetRowCount(1);
    // Gives the target content of its own, so that a refused load which clears or partly
    // overwrites it shows up in the comparison below.
    target.SetText(At(1, 1), "keep");
    std::string before = target.Serialize();

    std::vector<std::string> bad = {"", "TVXGRID", std::string(good.size(), '\0'), good.substr(0, good.size() - 1),
                                    good + "x"};
    std::string version = good;
    // The fixed offsets here and below follow the byte layout Serialize writes now. If that layout
    // changes they must move with it, or the cases damage a different field than intended.
    version[8] = 9;
    bad.push_back(version);
    std::string count = good;
    count[12] = 50;   // more sections than present
    bad.push_back(count);
    // A cell beyond the sheet: bump the sheet's column count down to 1 (first payload byte).
    std::string cols = good;
    cols[16 + 6] = 1;
    bad.push_back(cols);
    for (std::size_t cut = 0; cut < good.size(); cut += 7) bad.push_back(good.substr(0, cut));
    for (const std::string& b : bad) {
        EXPECT_FALSE(target.Deserialize(b)) << b.size();
        EXPECT_EQ(target.Serialize(), before);
    }
    // Every single flipped byte either loads or is refused, never crashes (the fuzzer goes further).
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string m = good;
        // XOR with a nonzero mask changes the byte whatever its value, so no pass tests the intact
        // file.
        m[i] = static_cast<char>(m[i] ^ 0x5A);
        Sheet x;
        (void)x.Deserialize(m);
    }
}

TEST(SheetFile, TextExport)
{
    Sheet s;
    CostList(s, 2);
    s.SetText(At(2, 0), "Key");
    s.SetText(At(3, 1), "a\tb");
    std::string t = s.TextExport();
    // Five columns give four tabs, with empty cells keeping their place.
    EXPECT_EQ(t.substr(0, t.find('\n')), "\tKey\t\t\t");
    // The tab inside the cell is exported as a space, otherwise it would shift the columns after
    // it.
    EXPECT_NE(t.find("1.000\tline 1\ta b\t\t10.00\n"), std::string::npos) << t;
    // The header row and all four sheet rows, the spare one included, each end in a newline.
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 5);
}

}  // namespace
