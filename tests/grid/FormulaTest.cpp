/*
 * Checks the grid's formulas without a sheet: source text goes through Parse, and the resulting
 * object is evaluated, asked for its references or adjusted for inserted and deleted rows. Cell
 * values come from a callback over a small fixed table, so each expected number can be worked out
 * by hand. Text() ties the tests together: it must return the source unchanged after parsing, and
 * text that parses again after an adjustment. Evaluation and adjustment are table-driven, so a new
 * case is one more line in a list.
 */
#include "grid/Formula.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

using grid::Formula;
using grid::Value;

namespace {

// A small sheet: A = quantity, B..Z costs; row 3 holds texts and an empty cell.
Value Cell(long c, long r)
{
    // Keys are column and row, with column 1 as A: 17 is Q, 18 is R and 19 is S.
    static const std::map<std::pair<long, long>, Value> cells = {
        {{1, 1}, Value::Num(2)},    {{2, 1}, Value::Num(1000)}, {{4, 1}, Value::Num(3)},
        {{5, 1}, Value::Num(10)},   {{7, 1}, Value::Num(25)},   {{17, 1}, Value::Num(4)},
        {{18, 1}, Value::Num(6.5)}, {{1, 2}, Value::Num(0)},    {{2, 2}, Value::Num(0)},
        {{5, 2}, Value::Num(7)},    {{5, 3}, Value::Str("abc")}, {{1, 3}, Value::Str("")},
        {{19, 1}, Value::Num(1)},   {{19, 2}, Value::Num(2)},   {{19, 3}, Value::Num(3)},
    };
    auto it = cells.find({c, r});
    // A cell that is not in the table gives a default Value, which stands for an empty cell.
    return it == cells.end() ? Value() : it->second;
}

// A formula, the row it is evaluated in and its result. The number is not compared when a text is
// expected.
struct EvalCase {
    const char* formula;
    long row;
    double number;
    const char* text;   // non-null: a text result
};

// Google Test prints a failing parameter with this operator; without it the output would be raw
// bytes.
std::ostream& operator<<(std::ostream& os, const EvalCase& c) { return os << c.formula << " @" << c.row; }

class FormulaEval : public ::testing::TestWithParam<EvalCase> {};

TEST_P(FormulaEval, Evaluates)
{
    const EvalCase& c = GetParam();
    auto f = Formula::Parse(c.formula);
    ASSERT_TRUE(f) << c.formula;
    // Lower case, spaces and a leading "=" must survive, so the text is compared with the source
    // and not with a tidied form.
    EXPECT_EQ(f->Text(), c.formula);
    // The row replaces each "#": A#*12.5 reads A1 in row 1 and gives 25, and A2 in row 2, which
    // gives 0.
    Value v = f->Evaluate(c.row, Cell);
    if (c.text) {
        EXPECT_EQ(v.kind, Value::Text) << c.formula;
        EXPECT_EQ(v.text, c.text) << c.formula;
    } else {
        // The kind is checked as well, because an empty text and the number 0 are different
        // results.
        EXPECT_EQ(v.kind, Value::Number) << c.formula;
        EXPECT_DOUBLE_EQ(v.number, c.number) << c.formula;
    }
}

// Two cases traced: IF(B#>0.0,E#-R#,"") takes 10 - 6.5 = 3.5 in row 1, but B2 is 0, so row 2 gives
// the empty text. In IF(A1>=2,1,2)+IF(A1<>2,10,20), A1 is 2, so the sum is 1 + 20 = 21.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormulaEval,
    ::testing::Values(
        // The forms the program writes.
        EvalCase{"A#*12.500000", 1, 25.0, nullptr},
        EvalCase{"A#*12.500000", 2, 0.0, nullptr},
        EvalCase{"SUM(S1:S3)", 9, 6.0, nullptr},
        EvalCase{"SUM(E1:E3)", 9, 17.0, nullptr},            // the text in E3 counts 0
        EvalCase{"0", 4, 0.0, nullptr},
        EvalCase{"G#-E#", 1, 15.0, nullptr},
        EvalCase{"IF(B#>0.0,((B#*D#)*1.150000)*1.070000,\"\")", 1, 1000 * 3 * 1.15 * 1.07, nullptr},
        EvalCase{"IF(B#>0.0,((B#*D#)*1.150000)*1.070000,\"\")", 2, 0.0, ""},
        EvalCase{"((Q#*B#)*1.150000)*1.070000", 1, 4 * 1000 * 1.15 * 1.07, nullptr},
        EvalCase{"IF(B#>0.0,E#-R#,\"\")", 1, 3.5, nullptr},
        EvalCase{"IF(B#>0.0,E#-R#,\"\")", 2, 0.0, ""},
        EvalCase{"SUM(E2:E3)", 1, 7.0, nullptr},
        // Grammar corners.
        EvalCase{"1+2*3", 1, 7.0, nullptr},
        EvalCase{"(1+2)*3", 1, 9.0, nullptr},
        EvalCase{"-A1+.5", 1, -1.5, nullptr},
        EvalCase{"10/4-1", 1, 1.5, nullptr},
        EvalCase{"A1/A2", 1, 0.0, nullptr},                  // division by zero
        EvalCase{"Z9*3", 1, 0.0, nullptr},                   // empty cell
        EvalCase{"E3+1", 1, 1.0, nullptr},                   // text cell
        EvalCase{"a#*b#", 1, 2000.0, nullptr},               // lower case
        EvalCase{"SUM(A1,B1,2*2)", 1, 1006.0, nullptr},
        EvalCase{"SUM(S3:S1)", 1, 6.0, nullptr},             // reversed range
        EvalCase{"IF(A1<3,1,2)", 1, 1.0, nullptr},
        EvalCase{"IF(A1>=2,1,2)+IF(A1<>2,10,20)", 1, 21.0, nullptr},
        EvalCase{"IF(A1=2,\"two\",\"other\")", 1, 0.0, "two"},
        EvalCase{"\"say \"\"hi\"\"\"", 1, 0.0, "say \"hi\""},
        EvalCase{"=A1*2", 1, 4.0, nullptr},
        EvalCase{"SUM(#REF!)+1", 1, 1.0, nullptr}));

TEST(Formula, RefusesWhatIsNotAFormula)
{
    for (const char* bad : {"", "A", "1+", "(1", "SUM(", "SUM(A1:)", "FOO(1)", "A0*2", "IF(1,2)", "1 2", "\"open",
                            "A1:B2", "#", "AAAA1", "1..2"}) {
        EXPECT_FALSE(Formula::Parse(bad)) << bad;
    }
    // A row of digits is a valid number, so only the length can be the ground for refusing it.
    EXPECT_FALSE(Formula::Parse(std::string(Formula::kMaxLength + 1, '1')));
    // The brackets balance, so the grammar would accept this; a bound on size or depth has to stop
    // it.
    std::string deep(300, '(');
    deep += "1" + std::string(300, ')');
    EXPECT_FALSE(Formula::Parse(deep));
    // Text that does not parse can still be held: it keeps its source and evaluates to an error
    // text.
    auto u = Formula::Unparsed("FOO(");
    EXPECT_EQ(u->Text(), "FOO(");
    EXPECT_EQ(u->Evaluate(1, Cell).text, "#ERR");
}

TEST(Formula, ReportsItsReferences)
{
    // The condition and both branches are reported, whatever the condition would evaluate to.
    // Single cells and ranges go to separate callbacks, and "#" becomes the row passed in, here 7,
    // so B# is reported as {2, 7}.
    auto f = Formula::Parse("IF(B#>0.0,E#-R#,SUM(E2:E9))");
    ASSERT_TRUE(f);
    std::vector<std::pair<long, long>> cells;
    std::vector<std::array<long, 4>> ranges;
    f->ForEachReference(
        7, [&](long c, long r) { cells.push_back({c, r}); },
        [&](long c1, long r1, long c2, long r2) { ranges.push_back({c1, r1, c2, r2}); });
    EXPECT_EQ(cells, (std::vector<std::pair<long, long>>{{2, 7}, {5, 7}, {18, 7}}));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (std::array<long, 4>{5, 2, 5, 9}));
}

// Rows at to at + count - 1 are the ones inserted or deleted.
struct AdjustCase {
    const char* formula;
    bool insert;
    long at, count;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const AdjustCase& c)
{
    return os << c.formula << (c.insert ? " insert " : " delete ") << c.at << "+" << c.count;
}

class FormulaAdjust : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(FormulaAdjust, FollowsTheRows)
{
    const AdjustCase& c = GetParam();
    auto f = Formula::Parse(c.formula);
    ASSERT_TRUE(f);
    bool changed = c.insert ? f->AdjustForInsert(c.at, c.count) : f->AdjustForDelete(c.at, c.count);
    EXPECT_EQ(f->Text(), c.expected);
    // The return value must be true exactly when the text changed, so a caller can rely on it to
    // find touched formulas.
    EXPECT_EQ(changed, std::string(c.formula) != c.expected);
    // Adjusted text must stay readable by the parser, also when a lost reference has become #REF!.
    EXPECT_TRUE(Formula::Parse(f->Text())) << f->Text();
}

// Deleting 2+3 from E1:E5 removes rows 2 to 4, so two rows remain: E1:E2. Deleting 2+2 from E3:E5
// takes row 3 out of the range, and old rows 4 and 5 become 2 and 3. B9 loses two rows above it
// and becomes B7. References with "#" name no fixed row and stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Rows, FormulaAdjust,
    ::testing::Values(
        // Insertion: before the range moves it, inside grows it, after leaves it.
        AdjustCase{"SUM(E1:E5)", true, 1, 1, "SUM(E2:E6)"},
        AdjustCase{"SUM(E1:E5)", true, 3, 2, "SUM(E1:E7)"},
        AdjustCase{"SUM(E1:E5)", true, 5, 1, "SUM(E1:E6)"},
        AdjustCase{"SUM(E1:E5)", true, 6, 1, "SUM(E1:E5)"},
        AdjustCase{"A#*3.000000", true, 1, 4, "A#*3.000000"},
        AdjustCase{"B4 + C2", true, 3, 1, "B5 + C2"},
        // Deletion: a range shrinks by the rows it loses; references below move up.
        AdjustCase{"SUM(E1:E5)", false, 2, 3, "SUM(E1:E2)"},
        AdjustCase{"SUM(E1:E5)", false, 1, 1, "SUM(E1:E4)"},
        AdjustCase{"SUM(E1:E5)", false, 5, 1, "SUM(E1:E4)"},
        AdjustCase{"SUM(E3:E5)", false, 1, 2, "SUM(E1:E3)"},
        AdjustCase{"SUM(E3:E5)", false, 2, 2, "SUM(E2:E3)"},   // the deletion takes the first row
        AdjustCase{"SUM(E1:E5)", false, 4, 4, "SUM(E1:E3)"},   // ... or the last rows and beyond
        AdjustCase{"SUM(E1:E5)", false, 6, 2, "SUM(E1:E5)"},
        AdjustCase{"SUM(E2:E3)", false, 1, 5, "SUM(#REF!)"},
        AdjustCase{"B4*2", false, 4, 1, "#REF!*2"},
        AdjustCase{"B9*2", false, 4, 2, "B7*2"},
        AdjustCase{"G#-E#", false, 1, 3, "G#-E#"}));

}  // namespace
