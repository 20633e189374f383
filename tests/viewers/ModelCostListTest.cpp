// The model CostList: a transfer expands the model into its assemblies, basement assemblies and common
// additives; the check of a line; the way back from a CostList to the model.
#include "ModelFixture.h"

#include "common/AppSettings.h"
#include "common/Profile.h"

#include <vector>

namespace {

constexpr const char* kSection = "ModelParamsFor 001 Release 3";

class ModelCostListTest : public ModelTest {
protected:
    // A transfer of the model's row at the area of its column, answering the Parameters dialog with OK.
    BOOL Transfer(long column, long row)
    {
        Click(column, row);
        CDialogAnswer answer(platform);
        list->OnAddCurrentLine();
        return list->lastCopy;
    }
    CString Line(long column, long row)
    {
        CSpreadSheet& g = list->lines;
        g.SetBlockMode(FALSE);
        g.SetCol(column);
        g.SetRow(row);
        return g.GetText();
    }
    std::vector<CString> Column(long column)
    {
        std::vector<CString> texts;
        for (long r = 1; r <= list->lines.GetMaxRows() - 2; ++r) texts.push_back(Line(column, r));
        return texts;
    }
    void OpenWithList(ModelData data = ModelData::Standard())
    {
        AppWriteProfileString("Project", "City", "Springfield");
        AppWriteProfileString("Project", "Area", "Illinois");
        Open(data);
        list = MakeCostList();
    }
    CFakeCostList* list = nullptr;
};

using Texts = std::vector<CString>;

TEST_F(ModelCostListTest, TransferWritesTheModelLines)
{
    OpenWithList();
    TypeAdditive(4, "2");
    ASSERT_TRUE(Transfer(8, 2));
    // Written in master-record order, then left sorted by assembly number by the summary report.
    EXPECT_EQ(Column(2), (Texts{"0110", "0210", "0410", "0610", "0910", "1110"}));
    EXPECT_EQ(Column(1), (Texts{"10000.00000", "3333.33333", "7200.00000", "8000.00000", "20000.00000", "2.00000"}));
    EXPECT_EQ(Column(3)[0], "Spread footings");
    EXPECT_EQ(Column(4)[2], "S.F.");
    EXPECT_EQ(Column(7), (Texts{"20000.00", "16666.67", "108000.00", "48000.00", "80000.00", "2000.00"}));
    EXPECT_EQ(Column(5)[0], "10000.00");
    EXPECT_EQ(Column(6)[0], "10000.00");
    EXPECT_EQ(Column(23), (Texts{"0", "0", "0.2", "0", "0.4", "0.4"}));
    EXPECT_EQ(Column(24), (Texts{"1.0", "1.0", "0.5", "1", "2", "2"}));
    EXPECT_EQ(Column(25), (Texts{"0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(Column(28), (Texts{"", "", "", "", "", "Assembly"}));
    const char* const expected[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", "Union", "3",
                                    "",      "001",   "01",    "10000", "400",   "3",     "12",   "10", "8", "90",
                                    "7",     "15"};
    for (long c = 8; c <= 22; ++c) EXPECT_EQ(Line(c, 1), expected[c - 1]) << c;
    EXPECT_EQ(Line(26, 1), "Test House, Brick / Wood");
    EXPECT_EQ(Line(27, 1), "Springfield, IL");
    EXPECT_EQ(Line(1, 0), "Qty");
    EXPECT_EQ(Line(28, 0), "Additive");
    EXPECT_EQ(list->lines.GetMaxRows(), 8);
    CSpreadSheet& g = list->lines;
    g.SetCol(7);
    g.SetRow(3);
    EXPECT_EQ(g.GetFormula(), "A#*15.000000");
    g.SetCol(6);
    EXPECT_EQ(g.GetFormula(), "G#-E#");
    EXPECT_EQ(list->summaries, 1);
    EXPECT_EQ(list->m_nViewMode, 1);
}

// Basement included: basement lines first, and no model line of group 01 or 02.
TEST_F(ModelCostListTest, BasementLinesReplaceGroups01And02)
{
    OpenWithList();
    WriteIniInt(kSection, "basement", 1, theSettings.m_strProjectConfigFile);
    ASSERT_TRUE(Transfer(8, 2));
    EXPECT_EQ(Column(2), (Texts{"0150", "0230", "0410", "0610", "0910"}));
    EXPECT_EQ(Column(11), (Texts{"Basement Assembly", "Basement Assembly", "", "", ""}));
    EXPECT_EQ(Column(1)[1], "400.00000");
    EXPECT_EQ(Column(23)[0], "1.0");
    EXPECT_EQ(Column(25), (Texts{"1", "1", "1", "1", "1"}));
}

TEST_F(ModelCostListTest, UnitAdditiveAndNoBasementAvailable)
{
    OpenWithList();
    model.FindLine("002", nullptr, FALSE, FALSE);
    TypeAdditive(3, "1");
    ASSERT_TRUE(Transfer(11, 2));
    EXPECT_EQ(Column(2), (Texts{"0910", "1110"}));
    EXPECT_EQ(Column(25), (Texts{"-1", "-1"}));
    model.FindLine("001", nullptr, FALSE, FALSE);
    TypeAdditive(5, "3");
    ASSERT_TRUE(Transfer(8, 3));
    EXPECT_EQ(Column(2), (Texts{"0910", "1181662002050"}));
    EXPECT_EQ(Column(28), (Texts{"", "Unit"}));
    EXPECT_EQ(Column(3)[1], "Smoke detector");
    EXPECT_EQ(list->lines.GetMaxRows(), 4);
}

// A transfer that gives no model line keeps the old lines: a combination without master records, and one
// whose code the master table does not hold at all.
TEST_F(ModelCostListTest, TransferWithoutModelLinesKeepsTheList)
{
    ModelData data = ModelData::Standard();
    data.models[1].rows.push_back({"02", "Glass", "Wood", "A1", {"150.00"}, {"80.00"}, {}});
    OpenWithList(data);
    ASSERT_TRUE(Transfer(8, 2));
    const Texts before = Column(2);
    EXPECT_FALSE(Transfer(8, 4));   // "03": not a code of the master table
    EXPECT_EQ(Column(2), before);
    EXPECT_EQ(list->lines.GetMaxRows(), 7);
    model.FindLine("002", nullptr, FALSE, FALSE);
    EXPECT_FALSE(Transfer(11, 3));   // "02" of building 002: no master record
    EXPECT_EQ(Column(2), before);
    EXPECT_EQ(Line(12, 1), "001");
}

// A parameter of 0 under a division gives the quantity 0; the line stays.
TEST_F(ModelCostListTest, ZeroDivisorWritesZero)
{
    OpenWithList();
    WriteIniString(kSection, "bldg_stories", "0", theSettings.m_strProjectConfigFile);
    WriteIniString(kSection, "bldg_part_density", "none", theSettings.m_strProjectConfigFile);
    ASSERT_TRUE(Transfer(8, 2));
    EXPECT_EQ(Column(1)[1], "0.00000");   // G = A x F / N
    EXPECT_EQ(Column(1)[3], "0.00000");   // P = PH x A x F / PD
    EXPECT_EQ(Line(7, 2), "0.00");
}

TEST_F(ModelCostListTest, LineCurrentAgainstTheViewer)
{
    OpenWithList();
    ASSERT_TRUE(Transfer(8, 2));
    EXPECT_TRUE(model.IsCostListLineCurrent(&list->lines, 1));
    EXPECT_FALSE(model.IsCostListLineCurrent(nullptr, 1));
    EXPECT_FALSE(model.IsCostListLineCurrent(&list->lines, -1));
    model.m_strZipPrefix = "627";
    EXPECT_FALSE(model.IsCostListLineCurrent(&list->lines, 1));
    model.m_strZipPrefix.Empty();
    model.m_nWageType = 3;
    EXPECT_FALSE(model.IsCostListLineCurrent(&list->lines, 1));
    model.m_nWageType = 0;
    theSettings.m_strReleaseNumber = "0";
    EXPECT_FALSE(model.IsCostListLineCurrent(&list->lines, 1));
    list->lines.SetCol(10);
    list->lines.SetRow(1);
    list->lines.SetText("1997");
    EXPECT_TRUE(model.IsCostListLineCurrent(&list->lines, 1));
    list->lines.SetMaxCols(21);
    EXPECT_FALSE(model.IsCostListLineCurrent(&list->lines, 1));
}

// The CostList's go-to brings back the model, its row, area, parameters and additive quantities.
TEST_F(ModelCostListTest, RestoreFromTheCostList)
{
    OpenWithList();
    model.FindLine("002", nullptr, FALSE, FALSE);
    TypeAdditive(3, "2");
    ASSERT_TRUE(Transfer(8, 2));
    model.FindLine("001", nullptr, FALSE, FALSE);
    TypeAdditive(4, "5");
    WriteIniString("ModelParamsFor 002 Release 3", "bldg_stories", "9", theSettings.m_strProjectConfigFile);
    // Another area than the column's.
    CSpreadSheet& g = list->lines;
    g.SetCol(14);
    g.SetRow(1);
    g.SetText("2500.4");

    ASSERT_TRUE(model.FindLine("SUMMARY", nullptr, FALSE, TRUE));
    Settle();
    EXPECT_EQ(model.m_modelCode, "002");
    EXPECT_EQ(grid->GetActiveRow(), 2);
    EXPECT_EQ(grid->GetActiveCol(), 9);   // the column the restored area falls in
    EXPECT_EQ(model.m_interpolated, 1);
    EXPECT_EQ(Ini("ModelParamsFor 002 Release 3", "bldg_stories"), "6");
    EXPECT_EQ(Ini("ModelParamsFor 002 Release 3", "basement"), "-1");
    EXPECT_EQ(Additive(2, 3), "2.00");
    CString area;
    model.m_quantityEdit.GetWindowText(area);
    EXPECT_EQ(area, "2500");
}

// A CostList without a model line leads nowhere and changes nothing.
TEST_F(ModelCostListTest, RestoreFromAnEmptyCostList)
{
    OpenWithList();
    model.FindLine("002", nullptr, FALSE, FALSE);
    TypeAdditive(3, "2");
    WriteIniString("ModelParamsFor 002 Release 3", "bldg_stories", "9", theSettings.m_strProjectConfigFile);
    EXPECT_FALSE(model.FindLine("summary", nullptr, FALSE, TRUE));
    list->lines.SetMaxRows(3);   // a row without a model
    EXPECT_FALSE(model.RestoreFromCostList());
    EXPECT_EQ(model.m_modelCode, "002");
    EXPECT_EQ(Additive(2, 3), "2.00");
    EXPECT_EQ(Ini("ModelParamsFor 002 Release 3", "bldg_stories"), "9");
}

}  // namespace
