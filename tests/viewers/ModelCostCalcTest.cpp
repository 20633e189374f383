// The cost controls of the model CostCalc bar: the typed floor area, the column it selects, the colours of the
// quantity edit and the interpolated costs, with the common additives added in.
#include "ModelFixture.h"

#include "common/Helpers.h"

#include <QLineEdit>
#include <QPalette>

namespace {

CString T(const CString& text) { return TrimSpaces(text); }

// Areas 5,000, 10,000 and 15,000; row 2 totals 100, 90, 80 and materials 60, 56, 50.
TEST_F(ModelTest, TypedAreasOverThreeColumns)
{
    Open();
    struct Case {
        const char* area;
        long column;
        int interpolated, outOfRange;
        const char* perSf[3];
        const char* costs[3];
    };
    const Case cases[] = {
        {"7500", 8, 1, 0, {"95", "58", "37"}, {"712,500", "435,000", "277,500"}},
        {"10000", 8, 0, 0, {"90.00", "56.00", "34.00"}, {"900,000", "560,000", "340,000"}},
        {"4250", 7, 0, 0, {"100.00", "60.00", "40.00"}, {"425,000", "255,000", "170,000"}},
        {"4249", 7, 0, 1, {"100.00", "60.00", "40.00"}, {"424,900", "254,940", "169,960"}},
        {"17250", 9, 0, 0, {"80.00", "50.00", "30.00"}, {"1,380,000", "862,500", "517,500"}},
        {"17251", 9, 0, 1, {"80.00", "50.00", "30.00"}, {"1,380,080", "862,550", "517,530"}},
        {"40000", 9, 0, 1, {"80.00", "50.00", "30.00"}, {"3,200,000", "2,000,000", "1,200,000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        Click(7, 2);
        TypeArea(c.area);
        EXPECT_EQ(grid->GetActiveCol(), c.column);
        EXPECT_EQ(grid->GetActiveRow(), 2);
        EXPECT_EQ(model.m_interpolated, c.interpolated);
        EXPECT_EQ(model.m_outOfRange, c.outOfRange);
        const UINT perSf[3] = {6984, 1136, 1137}, costs[3] = {1141, 1139, 1140};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(T(Bar(perSf[i])), c.perSf[i]) << i;
            EXPECT_EQ(T(Bar(costs[i])), c.costs[i]) << i;
        }
        // Red wins over blue; the bar's colour answer is the edit's text colour.
        const QColor expected = c.outOfRange ? QColor(255, 0, 0) : c.interpolated ? QColor(0, 0, 255) : QColor();
        const QColor shown = model.m_quantityEdit.GetSafeHwnd()->palette().color(QPalette::Text);
        if (expected.isValid()) EXPECT_EQ(shown, expected);
        else EXPECT_NE(shown, QColor(255, 0, 0));
    }
}

TEST_F(ModelTest, ColumnAreaReplacesTheDefaultQuantity)
{
    Open();
    model.m_quantityEdit.SetWindowText("1");
    Settle();
    EXPECT_EQ(Bar(6050), "5000");
    Click(9, 3);
    EXPECT_EQ(Bar(6050), "15000");
    EXPECT_EQ(T(Bar(6984)), "100.00");
    EXPECT_EQ(model.m_outOfRange, 0);
}

// Description cells and the area and perimeter rows cannot become current.
TEST_F(ModelTest, OnlyCostCellsBecomeCurrent)
{
    Open();
    Click(8, 3);
    ASSERT_EQ(grid->GetActiveCol(), 8);
    for (auto [column, row] : {std::pair{5L, 4L}, std::pair{6L, 2L}, std::pair{9L, 1L}}) {
        Click(column, row);
        EXPECT_EQ(grid->GetActiveCol(), 8) << column << "," << row;
        EXPECT_EQ(grid->GetActiveRow(), 3) << column << "," << row;
    }
    BOOL cancel = FALSE;
    model.OnGridLeaveCell(8, 3, -1, 1, &cancel);
    EXPECT_FALSE(cancel);
}

// Ten areas: the hidden column 17 repeats column 16's header but takes no part in the interpolation.
TEST_F(ModelTest, TenAreasInterpolateBetweenColumns15And16)
{
    Open();
    model.FindLine("002", nullptr, FALSE, FALSE);
    Settle();
    TypeArea("9500");
    EXPECT_EQ(grid->GetActiveCol(), 16);
    EXPECT_EQ(model.m_interpolated, 1);
    EXPECT_EQ(T(Bar(6984)), "190.50");
    EXPECT_EQ(T(Bar(1136)), "90.50");
    EXPECT_EQ(T(Bar(1141)), "1,809,750");
}

// No positive area: the first column and no interpolation. A column whose area prints "1": no endless update.
TEST_F(ModelTest, ModelsWithoutUsableAreas)
{
    ModelData data = ModelData::Standard();
    MatrixModel none{"003", {}, {"100.000"}, {{"01", "Wall", "Frame", "A1", {"10.00"}, {"4.00"}, {}}}};
    MatrixModel one{"004", {"1.000", "500.000"}, {"10.000", "20.000"},
                    {{"01", "Wall", "Frame", "A1", {"10.00", "8.00"}, {"4.00", "3.00"}, {}}}};
    data.models.push_back(none);
    data.models.push_back(one);
    Open(data);

    model.FindLine("003", nullptr, FALSE, FALSE);
    Settle();
    TypeArea("5000");
    EXPECT_EQ(grid->GetActiveCol(), 7);
    EXPECT_EQ(model.m_interpolated, 0);
    EXPECT_EQ(T(Bar(1141)), "50,000");

    grid->SetFocus();   // the user leaves the quantity edit
    model.FindLine("004", nullptr, FALSE, FALSE);
    Settle();
    EXPECT_EQ(Bar(6050), "1");
    EXPECT_EQ(T(Bar(6984)), "10.00");
    Click(8, 2);
    EXPECT_EQ(Bar(6050), "500");
    Click(7, 2);
    EXPECT_EQ(Bar(6050), "1");
    EXPECT_EQ(T(Bar(1141)), "10");
}

TEST_F(ModelTest, AdditivesAddIntoTheCosts)
{
    Open();
    Click(8, 2);
    EXPECT_EQ(T(Bar(1141)), "900,000");
    // 2 x 1,000.00 x 1.15 x 1.07 = 2,461; material 2 x 600.00 x 1.15 x 1.07 = 1,476.60.
    TypeAdditive(4, "2");
    EXPECT_EQ(Additive(5, 4), "2461");
    EXPECT_EQ(T(Bar(1141)), "902,461");
    EXPECT_EQ(T(Bar(1139)), "561,476.60");
    EXPECT_EQ(T(Bar(1140)), "340,984.40");
    EXPECT_EQ(T(Bar(6984)), "90.25");
    EXPECT_EQ(T(Bar(1136)), "56.15");
    TypeAdditive(4, "0");
    EXPECT_EQ(T(Bar(1141)), "900,000");
    EXPECT_EQ(T(Bar(6984)), "90.00");
}

}  // namespace
