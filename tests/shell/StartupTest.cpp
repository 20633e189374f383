// The program's start on a release, the bars per mode, hints, the window-title protocol, titles opened,
// the home page and shut-down.
#include "ShellTestSupport.h"

#include "common/Profile.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "shell/RuvokApp.h"
#include "shell/ShellIds.h"
#include "shell/ViewHint.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// Attached to the frame's document to record which hints reach its views. Every update counts in
// hints, but only a CViewHint adds its code, so an update with a null or other hint object leaves
// codes unchanged.
class CProbeView : public CView {
public:
    int hints = 0;
    std::vector<int> codes;
    void OnUpdate(CView*, LPARAM, CObject* pHint) override
    {
        ++hints;
        if (auto* h = dynamic_cast<CViewHint*>(pHint)) codes.push_back(h->m_nCode);
    }
};

// Runs the real application inside a test. Start creates the application and fills frame and view,
// which the other helpers rely on; Stop takes everything down again, so one test can start the
// program several times.
class StartupTest : public ShellTest {
protected:
    // Stops here and not in the base class, because the application must be gone before ShellTest
    // resets the profile and the variables and before the platform member is destroyed.
    ~StartupTest() override { Stop(); }

    // Returns the main frame, or null when the application has no main window of that type, so
    // tests wrap the call in ASSERT_TRUE before they use frame or view. Pass FALSE when
    // InitInstance is expected to fail.
    CMainFrame* Start(BOOL expectOk = TRUE)
    {
        m_app = std::make_unique<CRuvokApp>();
        m_app->m_argv = {"--no-splash"};
        EXPECT_EQ(m_app->InitInstance(), expectOk);
        frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        view = frame ? frame->GetContentView() : nullptr;
        return frame;
    }
    void Stop()
    {
        // Destroys the frame only while the application still names it as its main window. After a
        // WM_CLOSE that pointer is null and the window must not be destroyed again.
        if (frame && m_app && m_app->m_pMainWnd == frame) frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
        // Deferred deletions are carried out while the application object still exists.
        Pump();
        m_app.reset();
    }
    // Needs a started program, as it works through view. The codes are written first because
    // RefreshTitles is not given them and has to pick up the stored choice.
    void OpenTitles(std::initializer_list<const char*> codes)
    {
        CStringArray list;
        for (const char* c : codes) list.Add(c);
        view->WriteOpenTitleCodes(list);
        view->RefreshTitles();
    }
    BOOL Visible(CWnd& bar, UINT id = 0)
    {
        CWnd* w = id ? bar.GetDlgItem(static_cast<int>(id)) : &bar;
        // isHidden reports the widget's own state, so a control counts as visible even if the
        // window around it is not on screen.
        return w && w->GetWidget() && !w->GetWidget()->isHidden();
    }
    // The rectangle is relative to the parent, and its right edge is x plus width. Two controls
    // that touch therefore have the right of one equal to the left of the next.
    RECT ChildRect(CWnd& bar, UINT id)
    {
        QWidget* w = bar.GetDlgItem(static_cast<int>(id))->GetWidget();
        return RECT{w->x(), w->y(), w->x() + w->width(), w->y() + w->height()};
    }
    CString Text(CWnd& wnd, UINT id)
    {
        CString t;
        wnd.GetDlgItemText(static_cast<int>(id), t);
        return t;
    }

    std::unique_ptr<CRuvokApp> m_app;
    CMainFrame* frame = nullptr;
    CContentView* view = nullptr;
};

}  // namespace

TEST_F(StartupTest, StartsOnTheReleaseInTheResourceFolder)
{
    MakeRelease(ResourceFolder() + "CostDemo/");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(view);
    EXPECT_TRUE(platform.messageBoxes.empty());
    EXPECT_EQ(frame->m_bStarted, 1);
    EXPECT_EQ(AppGetProfileString("Paths", "CostData", ""), ResourceFolder() + "CostDemo/");
    CString title;
    frame->GetWindowText(title);
    // Two blanks follow the dash because the project summary set by ShellTest begins with a blank
    // itself.
    EXPECT_EQ(title, "Fixture Cost Data -  [No Active Project]");

    // Twelve bars; mode 0 shows the mode, home and internet bars only.
    for (CColoredDialogBar* bar : frame->AllBars()) ASSERT_TRUE(bar->GetSafeHwnd());
    EXPECT_TRUE(Visible(frame->m_wndModeBar));
    EXPECT_TRUE(Visible(frame->m_wndHomeBar));
    EXPECT_TRUE(Visible(frame->m_wndInternetBar));
    for (CColoredDialogBar* bar : {&frame->m_wndUnitsToolBar, &frame->m_wndUnitsCostCalc, &frame->m_wndModelSelectBar})
        EXPECT_FALSE(Visible(*bar));
    CString costCalc;
    frame->m_wndAssmCostCalc.GetWindowText(costCalc);
    EXPECT_EQ(costCalc, "CostCalc");
    EXPECT_EQ(frame->m_wndAssmCostCalc.GetDlgCtrlID(), 7891);
    EXPECT_EQ(frame->m_checkButtons.size(), 23u);
    EXPECT_EQ(frame->m_wndModelSelectBar.m_sizeDefault.cy, 106);

    // No title open: only "&Settings" of the mode buttons, 4211 and 4210 right after it.
    for (UINT id : {IDC_MODE_UNITS, IDC_MODE_ASSM, IDC_MODE_DIV17, IDC_MODE_MODELS}) EXPECT_FALSE(Visible(frame->m_wndModeBar, id));
    EXPECT_EQ(ChildRect(frame->m_wndModeBar, IDC_MODE_WIDE).left, ChildRect(frame->m_wndModeBar, IDC_MODE_HOME).right);
    EXPECT_EQ(ChildRect(frame->m_wndModeBar, IDC_LOCATION_CAPTION).left, ChildRect(frame->m_wndModeBar, IDC_MODE_WIDE).right);
    EXPECT_FALSE(Visible(frame->m_wndHomeBar, IDC_WAGE_CAPTION));
    EXPECT_FALSE(Visible(frame->m_wndHomeBar, IDC_SELECT_WAGE));
    // The expected text is exactly 35 characters long, four for the line ends and 31 for the
    // sentence, so whatever follows it on the page does not matter.
    EXPECT_EQ(Text(*view, IDC_HOME_TITLES).Left(35), CString("\r\n\r\nNo titles are currently opened."));
    EXPECT_EQ(Text(frame->m_wndModeBar, IDC_LOCATION_CAPTION), " 1999 National Average Costs");
    EXPECT_EQ(view->OnIdle(0), 0);   // no viewer: the framework's answer passes through
    EXPECT_EQ(view->OnIdle(1), 1);
}

TEST_F(StartupTest, DecliningTheDataFolderEndsWithExitCode1)
{
    // No release is made in this test, so the start has to ask for the data folder. The size check
    // below makes sure that it asks once and accepts the refusal.
    platform.messageBoxAnswers = {IDNO};
    EXPECT_FALSE(Start(FALSE));
    EXPECT_EQ(m_app->ExitInstance(), 1);
    EXPECT_EQ(platform.messageBoxes.size(), 1u);
}

TEST_F(StartupTest, TitlesModesAndBars)
{
    CDialogAnswer closer(platform);   // the unit viewer's first outline build shows message 503
    MakeRelease(ResourceFolder() + "CostDemo/");
    ASSERT_TRUE(Start());
    // T-BLD has units, assemblies and Div17 set to "Y" and models to "N", which gives the three
    // visible buttons and the hidden one below.
    OpenTitles({"T-BLD"});
    for (UINT id : {IDC_MODE_UNITS, IDC_MODE_ASSM, IDC_MODE_DIV17}) EXPECT_TRUE(Visible(frame->m_wndModeBar, id));
    EXPECT_FALSE(Visible(frame->m_wndModeBar, IDC_MODE_MODELS));
    EXPECT_EQ(ChildRect(frame->m_wndModeBar, IDC_MODE_UNITS).left, ChildRect(frame->m_wndModeBar, IDC_MODE_HOME).right);
    // The hidden models button leaves no gap: the next control starts where the Div17 button ends.
    EXPECT_EQ(ChildRect(frame->m_wndModeBar, IDC_MODE_WIDE).left, ChildRect(frame->m_wndModeBar, IDC_MODE_DIV17).right);

    CProbeView probe;
    frame->GetActiveDocument()->AddView(&probe);
    struct Case {
        int mode;
        std::vector<CColoredDialogBar*> shown;
    } cases[] = {
        {1, {&frame->m_wndUnitsToolBar, &frame->m_wndUnitsCostCalc}},
        {2, {&frame->m_wndAssmToolBar, &frame->m_wndAssmCostCalc}},
        {3, {&frame->m_wndDiv17ToolBar, &frame->m_wndDiv17CostCalc}},
        {4, {&frame->m_wndModelToolBar, &frame->m_wndModelSelectBar, &frame->m_wndModelCostCalc}},
        {0, {&frame->m_wndHomeBar, &frame->m_wndInternetBar}},
    };
    // Mode 0 comes last so that the loop ends on the home page, which the repeated
    // SetViewerMode(0) below depends on. Mode 4 is entered as well, although the open title has no
    // models.
    for (const Case& c : cases) {
        frame->SetViewerMode(static_cast<UINT>(c.mode));
        EXPECT_EQ(view->m_nActiveMode, c.mode);
        EXPECT_EQ(view->m_pActiveViewer, view->ViewerOfMode(c.mode));
        for (CColoredDialogBar* bar : frame->AllBars()) {
            // The mode bar is expected in every mode, so the table does not list it.
            const bool expected = bar == &frame->m_wndModeBar || std::find(c.shown.begin(), c.shown.end(), bar) != c.shown.end();
            EXPECT_EQ(Visible(*bar), expected) << "mode " << c.mode << " bar " << bar->GetDlgCtrlID();
        }
        EXPECT_EQ(Visible(frame->m_wndCommonAdditives), c.mode == 4) << c.mode;
        EXPECT_EQ(Visible(*view, IDC_HOME_TITLES), c.mode == 0);
        for (int m = 1; m <= 4; ++m) {
            QWidget* grid = view->GridOfMode(m)->GetWidget();
            // The active grid fills the view. The others are parked, not hidden: 950 wide from
            // -1000, they end at -50, outside the view.
            const QRect expected = m == c.mode ? view->GetWidget()->rect() : QRect(-1000, -1000, 950, 950);
            EXPECT_EQ(grid->geometry(), expected) << "mode " << c.mode << " grid " << m;
        }
    }
    // The current mode again: the button looks only, no hint.
    const int hints = probe.hints;
    frame->SetViewerMode(0);
    EXPECT_EQ(probe.hints, hints);
    // The probe lives on the stack, so it is detached before Stop takes the document's window down
    // and before it goes out of scope itself.
    frame->GetActiveDocument()->RemoveView(&probe);

    // The choice of titles survives a restart.
    Stop();
    // The second start uses the same temporary folders, so it finds the profile and settings the
    // first one left.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Visible(frame->m_wndModeBar, IDC_MODE_UNITS));
    EXPECT_EQ(view->m_openTitleCodes.GetSize(), 1);
}

TEST_F(StartupTest, HintsAndDocumentCommands)
{
    MakeRelease(ResourceFolder() + "CostDemo/");
    ASSERT_TRUE(Start());
    CViewHint toAssemblies(HintModeChanged, 2);
    view->OnUpdate(view, 0, &toAssemblies);          // from the view itself: ignored
    EXPECT_EQ(view->m_nActiveMode, 0);
    view->OnUpdate(nullptr, 0, &toAssemblies);
    EXPECT_EQ(view->m_nActiveMode, 2);
    // A code the view does not know leaves the mode at 2, even though the hint carries the value
    // 1.
    CViewHint unknown(9, 1);
    view->OnUpdate(nullptr, 0, &unknown);
    EXPECT_EQ(view->m_nActiveMode, 2);
    CViewHint outside(HintModeChanged, 7);             // any other mode: the home page
    view->OnUpdate(nullptr, 0, &outside);
    EXPECT_EQ(view->m_nActiveMode, 0);
    EXPECT_EQ(view->m_pActiveViewer, nullptr);
    EXPECT_EQ(view->GridOfMode(2)->GetWidget()->geometry(), QRect(-1000, -1000, 950, 950));

    // The document commands and the editing keys are no accelerators: nothing is made, opened or saved.
    for (const ACCEL& a : *AcceleratorsOf(frame->m_hAccelTable)) EXPECT_FALSE(a.fVirt & FCONTROL) << a.cmd;
    CDocument* doc = frame->GetActiveDocument();
    // Sent straight to the frame, so the check does not depend on how a key or menu would raise
    // the command. The active document and the main window must be the same objects afterwards.
    for (UINT cmd : {0xE100u, 0xE101u, 0xE103u}) frame->SendMessage(WM_COMMAND, cmd, 0);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_EQ(m_app->m_pMainWnd, frame);

    // Zeroed first, so the 500 and 400 below can only come from the handling of the message.
    MINMAXINFO mmi{};
    frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 500);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 400);
}

TEST_F(StartupTest, WindowTitleCommands)
{
    CDialogAnswer closer(platform);   // the unit viewer's first outline build shows message 503
    MakeRelease(ResourceFolder() + "CostDemo/");
    ASSERT_TRUE(Start());
    CProbeView probe;
    frame->GetActiveDocument()->AddView(&probe);

    // Without unit costs the command is remembered, not acted on.
    platform.windowTitles = {"Estimate - have tarvex go to unit line 0311 005"};
    frame->CheckTitleCommand();
    EXPECT_EQ(frame->m_strLastTitle, "Estimate - have tarvex go to unit line 0311 005");
    EXPECT_EQ(frame->m_nViewerMode, 0);
    OpenTitles({"T-BLD"});
    // The title still equals m_strLastTitle, so the command is not taken up again although unit
    // costs are now available.
    frame->CheckTitleCommand();
    EXPECT_EQ(frame->m_nViewerMode, 0);

    platform.windowTitles = {"Estimate - HAVE TARVEX GO TO MF95 UNIT LINE 0331"};
    // Drops codes recorded so far, so that the comparison sees this command alone.
    probe.codes.clear();
    frame->CheckTitleCommand();
    EXPECT_EQ(frame->m_nViewerMode, 1);
    // The order matters: the mode changes first, then the line hint follows for the viewer now
    // active.
    EXPECT_EQ(probe.codes, (std::vector<int>{HintModeChanged, HintGoToMF95UnitLine}));

    // Not before the start has finished.
    frame->m_bStarted = 0;
    platform.windowTitles = {"HAVE TARVEX GO TO UNIT LINE 1"};
    frame->CheckTitleCommand();
    // The title seen too early is not remembered either; the previous one stays.
    EXPECT_EQ(frame->m_strLastTitle, "Estimate - HAVE TARVEX GO TO MF95 UNIT LINE 0331");
    frame->GetActiveDocument()->RemoveView(&probe);
}

TEST_F(StartupTest, ClosingOpensTheShutdownPageWhenThereIsOne)
{
    for (BOOL withPage : {FALSE, TRUE}) {
        // Removes the whole resource folder, so each pass starts from a fresh release; MakeRelease
        // creates the path again.
        QDir(QString::fromUtf8(ResourceFolder().GetString())).removeRecursively();
        MakeRelease(ResourceFolder() + "CostDemo/");
        if (withPage) WriteTextFile(ResourceFolder() + "CostDemo/HTML/shutdown.htm", "<HTML></HTML>");
        // The platform outlives both passes, so its record is emptied before each.
        platform.shellOpened.clear();
        ASSERT_TRUE(Start());
        frame->SendMessage(WM_CLOSE);
        Pump();
        EXPECT_EQ(m_app->m_pMainWnd, nullptr);
        // The window is gone after the close, so the pointer is dropped before Stop could use it.
        frame = nullptr;
        ASSERT_EQ(platform.shellOpened.size(), withPage ? 1u : 0u);
        if (withPage) {
            EXPECT_EQ(platform.shellOpened[0], ResourceFolder() + "CostDemo/HTML/shutdown.htm");
        }
        Stop();
    }
}

TEST_F(StartupTest, ClosingTheWindowEndsTheMainLoop)
{
    MakeRelease(ResourceFolder() + "CostDemo/");
    ASSERT_TRUE(Start());
    // The close has to arrive while Run is looping, hence the timer. If closing did not end the
    // loop, Run would not return.
    QTimer::singleShot(50, [this] { frame->SendMessage(WM_CLOSE); });
    EXPECT_EQ(m_app->Run(), 0);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    frame = nullptr;
}

TEST_F(StartupTest, RefreshTitlesLettersTextAndWageCaptions)
{
    MakeRelease(ResourceFolder() + "CostDemo/");
    ASSERT_TRUE(Start());
    platform.now = CTime(2000, 1, 10, 12, 0, 0);   // January: no data-update notice

    OpenTitles({"T-SQF", "T-REM"});   // the third and fifth records, asked for in the other order
    // A letter stands for the record's position in the table, headings included: T-REM is third
    // and gives C, T-SQF is fifth and gives E. Table order decides, not the order asked for.
    EXPECT_EQ(view->m_strTitleLetters, "CE");
    EXPECT_EQ(Text(*view, IDC_HOME_TITLES), " Repair Costs\r\n\r\n Square Foot Costs\r\n\r\n");
    EXPECT_EQ(view->m_nWageRateMask, 3);   // the first open title's
    EXPECT_TRUE(Visible(frame->m_wndHomeBar, IDC_WAGE_CAPTION));
    EXPECT_EQ(Text(frame->m_wndHomeBar, IDC_WAGE_CAPTION), "R and R");   // its own DataSource 2

    // A stored choice for this mix of titles wins for every title.
    CString key;
    key.Format("Wage Rate for %s", GetTitleMixId().GetString());
    // The key contains the mix identifier, so the choice holds for these two titles together. It
    // replaces their own defaults "2" and "0" with "1".
    WriteIniString("Settings", key, "1", theSettings.m_strProjectConfigFile);
    view->RefreshTitles();
    EXPECT_EQ(Text(frame->m_wndUnitsToolBar, IDC_WAGE_CAPTION), "Metric");
    EXPECT_EQ(view->m_wageTypes[0], "1");
    EXPECT_EQ(view->m_wageTypes[1], "1");

    // Another mix falls back to the titles' defaults; a first title without choices hides the captions.
    OpenTitles({"T-SQF"});
    // The mix now differs, so the stored "1" does not apply. T-SQF brings its own DataSource "0",
    // and its OtherDataSource "0" leaves an empty mask.
    EXPECT_EQ(view->m_wageTypes[0], "0");
    EXPECT_EQ(view->m_nWageRateMask, 0);
    EXPECT_FALSE(Visible(frame->m_wndHomeBar, IDC_WAGE_CAPTION));
    EXPECT_FALSE(Visible(frame->m_wndHomeBar, IDC_SELECT_WAGE));
    EXPECT_TRUE(Visible(frame->m_wndModeBar, IDC_MODE_MODELS));
    EXPECT_FALSE(Visible(frame->m_wndModeBar, IDC_MODE_UNITS));

    // A code of a heading record opens nothing.
    OpenTitles({"G-CCD"});
    EXPECT_TRUE(view->m_strTitleLetters.IsEmpty());
    EXPECT_EQ(Text(*view, IDC_HOME_TITLES).Left(35), CString("\r\n\r\nNo titles are currently opened."));
}

TEST_F(StartupTest, DataUpdateNoticeByMonth)
{
    // No program is started here, so the two values a release would supply are set by hand.
    theSettings.m_strDataYear = "1999";
    theSettings.m_strLocationPrefix = "1999 Q1";
    struct Case {
        int year, month;
        BOOL note;
        int stored;   // "Global Settings" "1999" afterwards (-1: not written)
    } cases[] = {
        {2000, 1, FALSE, -1},   // January: nothing at all
        {1998, 6, FALSE, -1},   // before 1999
        {2000, 6, TRUE, 1},     // another quarter of the same data year: counted
        {2000, 7, TRUE, 2},
        {2000, 3, FALSE, 6},    // the release's own quarter: never again
        {2000, 8, FALSE, 6},
    };
    // The rows share one stored count and must run in this order: June raises it to 1, July to 2,
    // March sets it to 6, and August then finds the limit reached.
    for (const Case& c : cases) {
        CString text;
        CContentView::ApplyUpdateNotice(CTime(c.year, c.month, 10, 12, 0, 0), text);
        EXPECT_EQ(!text.IsEmpty(), c.note) << c.year << "-" << c.month;
        // The default of -1 tells a value never written from a stored zero.
        EXPECT_EQ(GetGlobalSettingInt("1999", -1), c.stored) << c.year << "-" << c.month;
    }

    // Six notes at most in one data year; October's stamp has no digit and matches the prefix.
    WriteGlobalSettingInt("1999", 0);
    int notes = 0;
    // Eight calls against a count of 0: the first six give a text, the last two find the limit of
    // 6 and give none.
    for (int i = 0; i < 8; ++i) {
        CString text;
        CContentView::ApplyUpdateNotice(CTime(2000, 5, 10, 12, 0, 0), text);
        notes += !text.IsEmpty();
    }
    EXPECT_EQ(notes, 6);
    WriteGlobalSettingInt("1999", 0);
    CString october;
    CContentView::ApplyUpdateNotice(CTime(2000, 10, 10, 12, 0, 0), october);
    EXPECT_TRUE(october.IsEmpty());
    // The count was reset to 0, so the 6 was written in one step, as for March above.
    EXPECT_EQ(GetGlobalSettingInt("1999", -1), 6);
}
