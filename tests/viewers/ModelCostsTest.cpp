// The model arithmetic on its own: floor-area columns, interpolation brackets, quantities by calculation unit
// and the sums of the preliminary report.
#include "viewers/ModelCosts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Fills the leading area slots and leaves the rest 0, which stands for an absent column. The list
// must hold no more than kModelAreaCount values, as the loop does not check.
ModelAreas Areas(std::initializer_list<double> values)
{
    double a[kModelAreaCount] = {};
    int i = 0;
    for (double v : values) a[i++] = v;
    return MakeModelAreas(a);
}

TEST(ModelAreas, ColumnChoiceAndRangeOverThreeAreas)
{
    // Index 0 is grid column 7, so these areas are columns 7, 8 and 9.
    const ModelAreas a = Areas({5000, 10000, 15000});
    EXPECT_EQ(a.imin, 0);
    EXPECT_EQ(a.imax, 2);
    struct Case {
        double area;
        int column;
        bool outOfRange;
    };
    // The choice is the first column whose area is not below the given one, not the nearest:
    // 10000.5 already goes to column 9. Above the largest area the last column stays. The range
    // reaches 15% past both ends, limits included: 5000 x 0.85 = 4250 and 15000 x 1.15 = 17250 are
    // still inside.
    for (const Case& c : {Case{7500, 8, false}, Case{5000, 7, false}, Case{4250, 7, false}, Case{4249, 7, true},
                          Case{15000, 9, false}, Case{17250, 9, false}, Case{17251, 9, true}, Case{50000, 9, true},
                          Case{10000.5, 9, false}}) {
        SCOPED_TRACE(c.area);
        EXPECT_EQ(ChooseAreaColumn(a, c.area), c.column);
        EXPECT_EQ(IsAreaOutOfRange(a, c.area), c.outOfRange);
    }
}

TEST(ModelAreas, BracketsOnlyStrictlyBetweenTwoAreas)
{
    const ModelAreas a = Areas({5000, 10000, 15000});
    AreaBracket b;
    ASSERT_TRUE(FindAreaBracket(a, 7500, &b));
    EXPECT_EQ(b.ilo, 0);
    EXPECT_EQ(b.ihi, 1);
    // The ratio is the position between the two areas: (7500 - 5000) / 5000 = 0.5, and below
    // (14000 - 10000) / 5000 = 0.8.
    EXPECT_DOUBLE_EQ(b.ratio, 0.5);
    ASSERT_TRUE(FindAreaBracket(a, 14000, &b));
    EXPECT_EQ(b.ilo, 1);
    EXPECT_EQ(b.ihi, 2);
    EXPECT_DOUBLE_EQ(b.ratio, 0.8);
    // An area equal to a column's own gets no bracket, since that column's costs apply unchanged.
    // Areas beyond the ends are not extrapolated.
    for (double area : {5000.0, 10000.0, 15000.0, 4000.0, 16000.0, 0.0})
        EXPECT_FALSE(FindAreaBracket(a, area, &b)) << area;
}

// Equal areas: the later column wins at both ends; a model without positive areas chooses column 7.
TEST(ModelAreas, EqualNeighboursAndNoAreas)
{
    AreaBracket b;
    // Indices 1 and 2 are equal. The bracket below them ends at 2 and the one above starts at 2,
    // so no bracket spans two equal areas, where the ratio would divide by 0.
    const ModelAreas twice = Areas({5000, 10000, 10000, 15000});
    ASSERT_TRUE(FindAreaBracket(twice, 7500, &b));
    EXPECT_EQ(b.ihi, 2);
    ASSERT_TRUE(FindAreaBracket(twice, 12500, &b));
    EXPECT_EQ(b.ilo, 2);
    // The column choice goes the other way and takes the first of the equal pair, index 1.
    EXPECT_EQ(ChooseAreaColumn(twice, 10000), 8);

    const ModelAreas none = Areas({});
    // Both indices stay 0 without any area, so imax does not tell an empty model by being
    // negative.
    EXPECT_EQ(none.imin, 0);
    EXPECT_EQ(none.imax, 0);
    EXPECT_EQ(ChooseAreaColumn(none, 5000), 7);
    EXPECT_FALSE(FindAreaBracket(none, 5000, &b));
}

// Ten areas: the eleventh (absent) takes no part, so the top interval lies between the 9th and 10th column.
TEST(ModelAreas, TenAreasInterpolateBelowTheLast)
{
    const ModelAreas a = Areas({1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000});
    AreaBracket b;
    ASSERT_TRUE(FindAreaBracket(a, 9500, &b));
    EXPECT_EQ(b.ilo + kModelFirstAreaColumn, 15);
    EXPECT_EQ(b.ihi + kModelFirstAreaColumn, 16);
    // Past the largest area the choice stops at the last column in use, 16, and does not move on
    // to the empty 17.
    EXPECT_EQ(ChooseAreaColumn(a, 12000), 16);
}

// Area 10,000, perimeter 400, 3 stories of 12 feet, partitions 10 L.F./S.F. of 8 feet, door density 90,
// standard area 5,000, factor and window area 1.0.
ModelQuantityInputs Inputs()
{
    // The factor and the window area are not set here and come from the struct's defaults.
    ModelQuantityInputs in;
    in.area = 10000;
    in.perimeter = 400;
    in.stories = 3;
    in.storyHeight = 12;
    in.partitionDensity = 10;
    in.partitionHeight = 8;
    in.doorDensity = 90;
    in.standardArea = 5000;
    return in;
}

TEST(ModelQuantities, EveryCalculationUnit)
{
    ModelQuantityInputs in = Inputs();
    struct Case {
        const char* code;
        const char* text;
    };
    // Some values by hand: EF leaves out one story, 10000 x 2 / 3; W is 400 x 3 x 12; P is 8 x
    // 10000 / 10 and S twice that; V is X times the story height, 56.988 x 12. Codes match without
    // regard to case or surrounding blanks, and an unknown or empty code gives 0.
    for (const Case& c : {Case{"G", "3333.333333"}, Case{"L", "400.000000"}, Case{"EF", "6666.666667"},
                          Case{"F", "10000.000000"}, Case{"W", "14400.000000"}, Case{"WW", "14400.000000"},
                          Case{"EA", "1.000000"}, Case{"E", "2.000000"}, Case{"DE", "2.000000"}, Case{"P", "8000.000000"},
                          Case{"DI", "111.111111"}, Case{"DW", "100.000000"}, Case{"S", "16000.000000"},
                          Case{"X", "56.988000"}, Case{"V", "683.856000"}, Case{" v ", "683.856000"}, Case{"ef", "6666.666667"},
                          Case{"Q", "0.000000"}, Case{"", "0.000000"}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ModelQuantityText(ModelQuantity(c.code, in)), c.text);
    }
    // WW is the wall area times factor over window area, 14400 x 0.5 / 0.2 = 36000. With both at
    // 1.0 it cannot be told from W, hence this second check.
    in.factor = 0.5;
    in.windowArea = 0.2;
    EXPECT_EQ(ModelQuantityText(ModelQuantity("WW", in)), "36000.000000");
}

// A divisor of 0 writes the quantity 0 instead of inf or nan.
TEST(ModelQuantities, ZeroDivisorsGiveZero)
{
    const ModelQuantityInputs in = Inputs();
    struct Case {
        const char* code;
        double ModelQuantityInputs::*zero;
    };
    for (const Case& c : {Case{"G", &ModelQuantityInputs::stories}, Case{"EF", &ModelQuantityInputs::stories},
                          Case{"E", &ModelQuantityInputs::standardArea}, Case{"P", &ModelQuantityInputs::partitionDensity},
                          Case{"S", &ModelQuantityInputs::partitionDensity}, Case{"DI", &ModelQuantityInputs::doorDensity},
                          Case{"L", &ModelQuantityInputs::area}, Case{"EA", &ModelQuantityInputs::area},
                          Case{"DW", &ModelQuantityInputs::area}}) {
        SCOPED_TRACE(c.code);
        // A fresh copy per case, so only one input is 0 at a time.
        ModelQuantityInputs z = in;
        z.*c.zero = 0.0;
        // The calculation itself may return inf or nan; the change to 0 happens in
        // ModelQuantityText. Code that uses the number directly has to expect a value that is not
        // finite.
        EXPECT_FALSE(std::isfinite(ModelQuantity(c.code, z)));
        EXPECT_EQ(ModelQuantityText(ModelQuantity(c.code, z)), "0.000000");
    }
    EXPECT_EQ(ModelQuantityText(std::numeric_limits<double>::infinity()), "0.000000");
}

// A group's own record has an empty subgroup and stands before its subgroups. Group 03 is absent
// on purpose: MissingHeadingShowsNoTitle depends on the gap.
std::vector<ModelHeading> Headings()
{
    return {{"01", "", "Foundations"}, {"01", "1", "Footings"},      {"01", "2", "Walls"},
            {"02", "", "Substructure"}, {"02", "1", "Slab on Grade"}, {"04", "", "Exterior"},
            {"04", "1", "Exterior Walls"}};
}

TEST(ModelReportSums, WorkedExampleToTheCent)
{
    const std::vector<ModelReportLine> lines = {
        {"0110", "a", 25070}, {"0111", "b", 15050}, {"0120", "c", 9880}, {"0210", "d", 120240}};
    // The first two characters of a number give the group and the third the subgroup, so 0110 and
    // 0111 share row 1.1. Amounts are rounded more coarsely as they grow: 40120 shows as 40100,
    // 9880 as 9875 and 120240 as 120000. The per-S.F. value is the rounded total over the area,
    // 40100 / 10000 = 4.01.
    const ModelReport r = ComputeModelReport(lines, Headings(), 10000, "15", "7", false);
    ASSERT_EQ(r.rows.size(), 5u);
    EXPECT_EQ(r.rows[0].label, "1.0 Foundations");
    EXPECT_EQ(r.rows[0].share, "29.4%");
    EXPECT_EQ(r.rows[1].label, "   1.1");
    EXPECT_EQ(r.rows[1].text, "Footings");
    EXPECT_DOUBLE_EQ(r.rows[1].perSquareFoot, 4.01);
    EXPECT_DOUBLE_EQ(r.rows[1].total, 40100);
    EXPECT_EQ(r.rows[2].text, "Walls");
    EXPECT_DOUBLE_EQ(r.rows[2].perSquareFoot, 0.9875);
    EXPECT_DOUBLE_EQ(r.rows[2].total, 9875);
    EXPECT_EQ(r.rows[3].label, "2.0 Substructure");
    // The shares fit the unrounded group sum over the rounded subtotal: 50000 / 169975 = 29.4% and
    // 120240 / 169975 = 70.7%. They need not add up to 100%.
    EXPECT_EQ(r.rows[3].share, "70.7%");
    EXPECT_DOUBLE_EQ(r.rows[4].total, 120000);
    EXPECT_NEAR(r.subTotalPerSf, 16.9975, 1e-9);
    // The subtotal adds the rounded rows, 40100 + 9875 + 120000, so the printed column adds up.
    EXPECT_DOUBLE_EQ(r.subTotal, 169975);
    EXPECT_DOUBLE_EQ(r.generalConditions, 25500);
    // The fees are taken on the subtotal plus general conditions: 7% of 195475 is 13683.25, shown
    // as 13700. On the subtotal alone they would be only about 11898.
    EXPECT_DOUBLE_EQ(r.architecturalFees, 13700);
    EXPECT_NEAR(r.totalPerSf, 20.9175, 1e-9);
    EXPECT_DOUBLE_EQ(r.total, 209175);
}

TEST(ModelReportSums, EdgeCases)
{
    // No lines: nothing in the body and zeros below it.
    ModelReport empty = ComputeModelReport({}, Headings(), 10000, "15", "7", false);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.total, 0.0);
    EXPECT_EQ(empty.totalPerSf, 0.0);

    // Area 0 counts as 1: per-S.F. values equal the totals.
    ModelReport flat = ComputeModelReport({{"0110", "a", 1000}}, Headings(), 0, "0", "0", false);
    EXPECT_DOUBLE_EQ(flat.area, 1.0);
    EXPECT_DOUBLE_EQ(flat.rows[1].perSquareFoot, 1000);

    // Short numbers are left out; the same subgroup character under a new group opens both rows again;
    // detail rows follow their subgroup.
    ModelReport detail = ComputeModelReport({{"01", "short", 5000}, {"0110", "a", 100}, {"0210", "b", 200}},
                                            Headings(), 100, "0", "0", true);
    ASSERT_EQ(detail.rows.size(), 6u);
    const ModelReportRow::Kind kinds[6] = {ModelReportRow::Group, ModelReportRow::Subgroup, ModelReportRow::Detail,
                                           ModelReportRow::Group, ModelReportRow::Subgroup, ModelReportRow::Detail};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(detail.rows[i].kind, kinds[i]) << i;
    EXPECT_EQ(detail.rows[2].text, "a");
    // The short number's 5000 is missing from the sum as well as from the rows: 100 + 200 = 300.
    EXPECT_DOUBLE_EQ(detail.subTotal, 300);
}

// A code without a heading shows no title, and the search after it starts again at the first record.
TEST(ModelReportSums, MissingHeadingShowsNoTitle)
{
    const ModelReport r =
        ComputeModelReport({{"0110", "a", 100}, {"0310", "b", 100}, {"0410", "c", 100}}, Headings(), 100, "0", "0", false);
    ASSERT_EQ(r.rows.size(), 6u);
    EXPECT_EQ(r.rows[2].label, "3.0 ");
    EXPECT_EQ(r.rows[3].text, "");
    // Titles are back for group 04, which shows that the failed search for 03 did not leave the
    // position at the end of the headings.
    EXPECT_EQ(r.rows[4].label, "4.0 Exterior");
    EXPECT_EQ(r.rows[5].text, "Exterior Walls");
}

}  // namespace
