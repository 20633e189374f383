// The model CostList in the real CostList window: To List, the summary report it opens on, and the update of
// the whole list, which re-adds the model and reports 505 when the model gives no line any more.
#include "ModelFixture.h"

#include "common/AppSettings.h"
#include "costlist/CostListDlg.h"

#include <cstdlib>

namespace {

class ModelUpdateTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        setenv("TARVEX_HOME", folder.Root().c_str(), 1);
        theSettings.m_strProgramFolder = folder.Root().c_str();
        theSettings.m_strProjectPath = folder.Root().c_str();
        RegisterCostListWindow();
    }
    void TearDown() override
    {
        if (model.m_pCostList) model.m_pCostList->DestroyWindow();
        Pump();
        ModelTest::TearDown();
        unsetenv("TARVEX_HOME");
    }
    CCostListDlg* Window() { return dynamic_cast<CCostListDlg*>(model.m_pCostList); }
    CString Report(long column, long row)
    {
        CSpreadSheet& g = Window()->m_reportGrid;
        g.SetBlockMode(FALSE);
        g.SetCol(column);
        g.SetRow(row);
        return g.GetText();
    }
};

TEST_F(ModelUpdateTest, ToListOpensTheSummaryAndTheUpdateReportsAModelWithoutLines)
{
    ModelData data = ModelData::Standard();
    Open(data);
    model.m_strProjectCostList = folder.Path("Project.MDL").c_str();
    Click(8, 2);
    {
        CDialogAnswer answer(platform);
        model.AddCurrentLineToCostList();
        EXPECT_EQ(answer.Shown(), 1);   // Parameters
    }
    CCostListDlg* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());   // hidden while the lines are written, then shown on its report
    EXPECT_EQ(window->m_nViewMode, 1);
    EXPECT_EQ(window->m_linesGrid.GetMaxRows(), 7);
    long last = window->m_reportGrid.GetMaxRows();
    EXPECT_EQ(Report(2, last), "TOTAL BUILDING COST");

    // The update re-adds the model with its stored parameters.
    {
        CDialogAnswer answer(platform);
        platform.messageBoxAnswers.push_back(IDYES);
        window->OnUpdateEntireCostList();
    }
    ASSERT_GE(window->m_shownMessages.GetSize(), 1);
    EXPECT_EQ(window->m_shownMessages[window->m_shownMessages.GetSize() - 1], "508");
    EXPECT_EQ(window->m_linesGrid.GetMaxRows(), 7);

    // Without master records for the model the update changes nothing and says so.
    data.master.records.erase(data.master.records.begin(), data.master.records.begin() + 5);
    data.master.records.erase(data.master.records.begin() + 1);
    data.Write(folder.Root());
    {
        CDialogAnswer answer(platform);
        platform.messageBoxAnswers.push_back(IDYES);
        window->OnUpdateEntireCostList();
    }
    EXPECT_EQ(window->m_shownMessages[window->m_shownMessages.GetSize() - 1], "505");
    EXPECT_EQ(window->m_linesGrid.GetMaxRows(), 7);
    last = window->m_reportGrid.GetMaxRows();
    EXPECT_EQ(Report(2, last), "TOTAL BUILDING COST");
}

}  // namespace
