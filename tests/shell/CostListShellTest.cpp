// The shell's side of the CostList: the window maker installed at start, the active viewer's window checked
// after a change of location, and saved when the main window closes.
#include "ShellTestSupport.h"

#include "costlist/CostListDlg.h"
#include "grid/GridControl.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "shell/RuvokApp.h"

#include <QFile>

#include <memory>

namespace {

class CostListShellTest : public ShellTest {
protected:
    CostListShellTest()
    {
        MakeRelease(ResourceFolder() + "CostDemo/");
        QFile::copy(QString(TARVEX_BINARY_DIR) + "/share/tarvex/Master.UDL", (ResourceFolder() + "Master.UDL").GetString());
        m_app = std::make_unique<CRuvokApp>();
        m_app->m_argv = {"--no-splash"};
        EXPECT_TRUE(m_app->InitInstance());
        frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        view = frame ? frame->GetContentView() : nullptr;
    }
    ~CostListShellTest() override
    {
        if (frame && m_app && m_app->m_pMainWnd == frame) frame->DestroyWindow();
        Pump();
        m_app.reset();
    }
    std::unique_ptr<CRuvokApp> m_app;
    CMainFrame* frame = nullptr;
    CContentView* view = nullptr;
};

}  // namespace

TEST_F(CostListShellTest, ClosingTheMainWindowSavesTheOpenCostList)
{
    ASSERT_NE(view, nullptr);
    CDialogAnswer closer(platform);
    view->SwitchMode(1);
    ASSERT_TRUE(view->m_units.ShowCostList());
    auto* window = dynamic_cast<CCostListDlg*>(view->m_units.m_pCostList);
    ASSERT_NE(window, nullptr);
    const CString project = window->m_strProjectFile;
    EXPECT_EQ(project, ProgramFolder() + "Project.UDL");
    window->m_linesGrid.SetCol(3);
    window->m_linesGrid.SetRow(0);
    window->m_linesGrid.SetText("Description of the closing test");
    // A location change checks the lines of the open window (an empty list: nothing to ask).
    view->SetLocation("", "", "National Average Costs");
    EXPECT_EQ(view->m_units.m_pCostList, window);

    frame->SendMessage(WM_CLOSE);
    Pump();
    frame = nullptr;
    view = nullptr;
    grid::GridControl saved;
    ASSERT_TRUE(saved.LoadFromFile(project.str()));
    saved.SetCol(3);
    saved.SetRow(0);
    EXPECT_EQ(saved.GetText(), "Description of the closing test");
}
