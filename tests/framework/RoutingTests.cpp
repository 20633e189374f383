// Start-up through the document template, command routing, update handlers, accelerators, menus.
#include "TestSupport.h"

#include <QMenu>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

// Every handler in these tests appends one line here, so comparing the whole vector checks which
// handler ran, in what order, and that nothing else ran. It outlives a single test, so SetUp
// clears it.
std::vector<std::string> g_log;
// Read by the frame's update handler for 1016. It stands for application state that switches a
// command on or off between update passes.
bool g_additivesEnabled = false;
bool g_setQuantity = false;

// The document alone has 5000, while 1010 is also in the maps of the view and the frame. A log
// line "doc 1010" would mean that the view had been passed over.
class RouteDoc : public CDocument {
    DECLARE_DYNCREATE(RouteDoc)
protected:
    void OnDocCommand() { g_log.push_back("doc 5000"); }
    void OnGoTo() { g_log.push_back("doc 1010"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteDoc, CDocument)
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
    ON_COMMAND(5000, &RouteDoc::OnDocCommand),
    ON_COMMAND(1010, &RouteDoc::OnGoTo),
END_MESSAGE_MAP()

class RouteView : public CFormView {
    DECLARE_DYNCREATE(RouteView)
public:
    RouteView() : CFormView(130) {}
    void OnInitialUpdate() override
    {
        // The base class calls OnUpdate with no hint from here, so "update without hint" is logged
        // before "initial update". Logging first would reverse the order the start-up test
        // expects.
        CFormView::OnInitialUpdate();
        g_log.push_back("initial update");
    }
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        g_log.push_back(pHint ? "hint" : "update without hint");
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The message map gets the first try, and only commands nobody handled fall through to the
        // pick test. A popup command such as 20001 arrives with lParam 0 and is logged as "pick
        // 20001". A control notification carries its window in lParam, which the second condition
        // is there to keep out.
        if (CFormView::OnCommand(wParam, lParam)) return TRUE;
        if (wParam > 17000 && LOWORD(lParam) == 0) {
            g_log.push_back("pick " + std::to_string(wParam));
            return TRUE;
        }
        return FALSE;
    }

protected:
    // Mapped with ON_BN_CLICKED, whose notification code is 0, the same as a menu or accelerator
    // command. One entry therefore serves the bar's button, the posted message and Alt+G.
    void OnGoTo() { g_log.push_back("view 1010"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteView, CFormView)
BEGIN_MESSAGE_MAP(RouteView, CFormView)
    ON_BN_CLICKED(1010, &RouteView::OnGoTo),
END_MESSAGE_MAP()

class RouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(RouteFrame)
public:
    CDialogBar m_bar;
    CDialogBar m_hiddenBar;

protected:
    // Returning -1 makes creation of the frame fail, and with it InitInstance. Both bars come from
    // template 200 and share the id 7891, so tests reach them through the members and not by id.
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!m_bar.Create(this, 200, CBRS_TOP, 7891)) return -1;
        if (!m_hiddenBar.Create(this, 200, CBRS_BOTTOM, 7891)) return -1;
        // The hidden bar gives the tests something to compare with: it must take no room in the
        // layout and must be skipped by the idle update pass.
        m_hiddenBar.ShowWindow(SW_HIDE);
        g_log.push_back("frame created");
        return 0;
    }
    void OnAdditives() { g_log.push_back("frame 1016"); }
    void OnGoTo() { g_log.push_back("frame 1010"); }
    void OnQtyChange() { g_log.push_back("frame EN_CHANGE 6050"); }
    // Runs in the idle pass and also decides whether Ctrl+Q gets through. SetCheck is called
    // although 1016 is a push button, and the update test expects its check state to stay 0.
    void OnUpdateAdditives(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(g_additivesEnabled);
        pCmdUI->SetCheck(g_additivesEnabled ? 1 : 0);
    }
    void OnUpdateQty(CCmdUI* pCmdUI)
    {
        // Without the flag the field is left alone, so text typed or set by a test survives the
        // update pass.
        if (g_setQuantity) pCmdUI->SetText("1.000");
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(RouteFrame, CFrameWnd)
    ON_COMMAND(1016, &RouteFrame::OnAdditives),
    ON_COMMAND(1010, &RouteFrame::OnGoTo),
    ON_EN_CHANGE(6050, &RouteFrame::OnQtyChange),
    ON_UPDATE_COMMAND_UI(1016, &RouteFrame::OnUpdateAdditives),
    ON_UPDATE_COMMAND_UI(6050, &RouteFrame::OnUpdateQty),
END_MESSAGE_MAP()

class RouteApp : public CWinApp {
public:
    RouteApp() : CWinApp("Route") {}
    BOOL InitInstance() override
    {
        // The template has to be registered before ProcessShellCommand, which uses it to create
        // the document, frame and view. The number 128 also ties the frame to the title string and
        // the accelerator table registered in SetUp.
        AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteFrame), RUNTIME_CLASS(RouteView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info)) return FALSE;
        // m_pMainWnd is set while the shell command creates the frame, so it can be used only
        // after that call has succeeded.
        m_pMainWnd->ShowWindow(SW_SHOW);
        return TRUE;
    }

protected:
    void OnTip() { g_log.push_back("app 109"); }
    // The frame handles 1016 too and comes earlier on the route, so "app 1016" in the log would
    // mean the order is wrong.
    void OnAdditives() { g_log.push_back("app 1016"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
    ON_COMMAND(109, &RouteApp::OnTip),
    ON_COMMAND(1016, &RouteApp::OnAdditives),
END_MESSAGE_MAP()

class RoutingTest : public FrameworkTest {
protected:
    // The title string and the accelerators must be in place before InitInstance creates the frame
    // that uses them. The flags are globals, so they are reset here and not left to the fixture's
    // constructor.
    void SetUp() override
    {
        g_log.clear();
        g_additivesEnabled = false;
        g_setQuantity = false;
        AfxRegisterStrings({{128, "Quendry Tarvex\n\nTarvex"}});
        AfxRegisterAccelerators(128, {{FVIRTKEY | FALT, 'G', 1010}, {FVIRTKEY | FCONTROL, 'Q', 1016},
                                      {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT}, {FVIRTKEY | FALT, 'P', 109}});
        ASSERT_TRUE(app.InitInstance());
        frame = static_cast<RouteFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // The main window is missing if InitInstance failed, hence the check. Pumping afterwards
        // lets pending events run while the application object still exists, since it is a member
        // destroyed after TearDown.
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        Pump();
    }
    // Sends a real Qt mouse click to the control, so the command starts at the button inside the
    // bar and has to find its own way to the view or the frame.
    void ClickBar(int id) { QTest::mouseClick(frame->m_bar.GetDlgItem(id)->GetSafeHwnd(), Qt::LeftButton); }

    RouteApp app;
    RouteFrame* frame = nullptr;
    CView* view = nullptr;
};

TEST_F(RoutingTest, StartUpBuildsFrameBarsAndViewInOrder)
{
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame created", "update without hint", "initial update"}));
    CString title;
    frame->GetWindowText(title);
    // The registered string has parts separated by newlines, and only the part before the first
    // newline becomes the window title.
    EXPECT_EQ(title, "Quendry Tarvex");
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(RouteView)));
    EXPECT_TRUE(frame->GetActiveDocument()->IsKindOf(RUNTIME_CLASS(RouteDoc)));
    // the visible top bar stacks at the top, the hidden bottom bar takes no room, the view fills the rest
    CRect bar, pane, client;
    // GetWindowRect gives screen coordinates, so both rectangles are converted before the
    // comparison. The bar is 40 pixels high, hence the view starts at 40 and runs to the bottom of
    // the client area.
    frame->m_bar.GetWindowRect(&bar);
    view->GetWindowRect(&pane);
    frame->ScreenToClient(&bar);
    frame->ScreenToClient(&pane);
    frame->GetClientRect(&client);
    EXPECT_EQ(bar, CRect(0, 0, client.Width(), 40));
    EXPECT_EQ(pane, CRect(0, 40, client.Width(), client.bottom));

    g_log.clear();
    // OnUpdate only asks whether the pointer is null, so an empty object is enough as a hint.
    struct Hint : CObject {} hint;
    view->GetDocument()->UpdateAllViews(nullptr, 0, &hint);
    view->GetDocument()->UpdateAllViews(view, 0, &hint);
    EXPECT_EQ(g_log, std::vector<std::string>{"hint"}) << "synchronous, and never to the sender";
}

TEST_F(RoutingTest, CommandsTravelViewDocumentFrameApplication)
{
    g_log.clear();
    ClickBar(1010);                                  // the view handles it before the document and the frame
    ClickBar(1016);                                  // the frame before the application
    frame->SendMessage(WM_COMMAND, 5000, 0);         // only the document has it
    frame->SendMessage(WM_COMMAND, 109, 0);          // only the application
    frame->m_bar.SetDlgItemText(6050, "2");          // a control notification with its code
    EXPECT_EQ(g_log, (std::vector<std::string>{"view 1010", "frame 1016", "doc 5000", "app 109", "frame EN_CHANGE 6050"}));
}

TEST_F(RoutingTest, UpdatePassOfVisibleBarsEnablesChecksAndDisablesHandlerlessButtons)
{
    auto enabled = [&](CDialogBar& bar, int id) { return bar.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
    g_setQuantity = true;
    g_log.clear();
    // The first idle call runs the update pass and asks to be called again, while the call with
    // count 1 reports that nothing is left to do.
    ASSERT_TRUE(app.OnIdle(0));
    EXPECT_EQ(g_log, std::vector<std::string>{"frame EN_CHANGE 6050"}) << "a text set by an update handler notifies";
    EXPECT_FALSE(app.OnIdle(1));
    EXPECT_TRUE(enabled(frame->m_bar, 1010)) << "the view has a handler";
    EXPECT_FALSE(enabled(frame->m_bar, 4211)) << "no handler anywhere on the route";
    EXPECT_FALSE(enabled(frame->m_bar, 1016)) << "its update handler disables it";
    EXPECT_TRUE(enabled(frame->m_bar, 515)) << "check boxes are not disabled for lack of a handler";
    CString qty;
    frame->m_bar.GetDlgItemText(6050, qty);
    EXPECT_EQ(qty, "1.000");
    EXPECT_TRUE(enabled(frame->m_hiddenBar, 4211)) << "hidden bars are not updated";

    g_additivesEnabled = true;
    app.OnIdle(0);
    EXPECT_TRUE(enabled(frame->m_bar, 1016));
    // the frame's map is searched for update handlers through the bar's owner
    EXPECT_EQ(static_cast<CButton*>(frame->m_bar.GetDlgItem(1016))->GetCheck(), 0) << "push buttons have no check";
}

TEST_F(RoutingTest, AcceleratorsComeFirstAndDisabledCommandsAreDropped)
{
    ShowActive(*frame);
    auto* qty = static_cast<CEdit*>(frame->m_bar.GetDlgItem(6050));
    qty->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), qty);
    // Setting the text logs an EN_CHANGE, so the log is cleared afterwards. Selecting everything
    // matters for Shift+Delete: if the key reached the edit, "abc" would be cut and the last check
    // would see it.
    qty->SetWindowText("abc");
    qty->SetSel(0, -1);
    g_log.clear();
    QWidget* focus = qty->GetSafeHwnd();
    QTest::keyClick(focus, Qt::Key_G, Qt::AltModifier);
    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);   // 1016 is disabled by its update handler
    QTest::keyClick(focus, Qt::Key_Delete, Qt::ShiftModifier);   // the frame's cut command swallows the key
    QTest::keyClick(focus, Qt::Key_P, Qt::AltModifier);
    // Four keys are pressed but only two commands reach a handler. Ctrl+Q is stopped by its update
    // handler, and Shift+Delete ends as the cut command, which logs nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"view 1010", "app 109"}));
    CString text;
    qty->GetWindowText(text);
    EXPECT_EQ(text, "abc");

    // The test runs no idle pass of its own between changing the flag and pressing the key.
    g_additivesEnabled = true;
    g_log.clear();
    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(g_log, std::vector<std::string>{"frame 1016"});
}

TEST_F(RoutingTest, PostedCommandsAndPopupPicksArriveAfterTheCall)
{
    g_log.clear();
    // MAKEWPARAM(1010, BN_CLICKED) is simply 1010, since the code is 0. The message waits in the
    // queue, so the log stays empty until the loop runs.
    frame->m_bar.PostMessage(WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), 0);
    EXPECT_TRUE(g_log.empty());
    ASSERT_TRUE(RunLoopUntil([] { return !g_log.empty(); }));
    EXPECT_EQ(g_log, std::vector<std::string>{"view 1010"});

    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 20000, "First");
    popup.AppendMenu(MF_STRING, 20001, "Second && more");
    // TrackPopupMenu blocks in a loop of its own, so the choice must be scheduled before the call
    // and runs once the popup is open. The text is captured by value because the timer fires after
    // this lambda has returned. Closing the menu at the end lets the call return even when no
    // entry matched.
    auto pick = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text() == text) a->trigger();
            menu->close();
        });
    };
    g_log.clear();
    pick("Second && more");
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, view));
    EXPECT_TRUE(g_log.empty()) << "the pick comes after TrackPopupMenu returns";
    ASSERT_TRUE(RunLoopUntil([] { return !g_log.empty(); }));
    EXPECT_EQ(g_log, std::vector<std::string>{"pick 20001"});

    pick("First");
    // With TPM_RETURNCMD the chosen id is the return value itself, where the call above only
    // reported success.
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD, 10, 10, view), 20000);

    // explicit column breaks make a popup of columns
    CMenu columns;
    columns.CreatePopupMenu();
    // The break at entry 16 starts a second column. Entry 17 therefore lies in that column, and
    // picking it must give 20000 + 17 = 20017.
    for (int i = 0; i < 20; ++i) columns.AppendMenu(MF_STRING | (i == 16 ? MF_MENUBARBREAK : 0), 20000 + i, std::to_string(i).c_str());
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // In a popup with columns the entries are found as tool buttons, so the test clicks a
        // button where the plain popup triggered an action.
        for (auto* b : menu->findChildren<QToolButton*>())
            if (b->text() == "17") b->click();
    });
    EXPECT_EQ(columns.TrackPopupMenu(TPM_RETURNCMD, 10, 10, view), 20017);
}

}  // namespace
