// The idle contract: OnIdle again while it asks for more, nothing once it stops, again after a real
// message; modal loops give the dialog WM_KICKIDLE instead.
#include "TestSupport.h"

#include <vector>

namespace {

class IdleApp : public CWinApp {
public:
    std::vector<LONG> counts;
    LONG moreUntil = 3;   // TRUE for counts below this
    BOOL OnIdle(LONG lCount) override
    {
        counts.push_back(lCount);
        return lCount < moreUntil;
    }
};

class KickDlg : public CDialog {
public:
    KickDlg() : CDialog(300) {}
    std::vector<LONG> kicks;
    LRESULT OnKickIdle(WPARAM, LPARAM lCount) override
    {
        kicks.push_back(static_cast<LONG>(lCount));
        if (lCount >= 2) {
            EndDialog(IDOK);
            return FALSE;
        }
        return TRUE;
    }
};

class IdleTest : public FrameworkTest {
protected:
    IdleApp app;
};

TEST_F(IdleTest, RunsWhileAskedStopsAndRestartsAfterARealMessage)
{
    CDialog target(300);
    ASSERT_TRUE(target.Create(300));
    target.PostMessage(WM_NULL);
    RunLoopUntil([&] { return app.counts.size() >= 4; });
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2, 3}));
    RunLoopUntil([] { return false; }, 60);
    EXPECT_EQ(app.counts.size(), 4u) << "nothing runs while nobody asks for idle time";

    app.counts.clear();
    app.moreUntil = 1;
    target.PostMessage(WM_NULL);   // a posted message is a real one
    ASSERT_TRUE(RunLoopUntil([&] { return app.counts.size() >= 2; }));
    RunLoopUntil([] { return false; }, 30);
    EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1}));

    app.counts.clear();
    ShowActive(target);
    RunLoopUntil([] { return false; }, 20);
    app.counts.clear();
    QTest::keyClick(target.GetDlgItem(1041)->GetSafeHwnd(), Qt::Key_A);
    ASSERT_TRUE(RunLoopUntil([&] { return app.counts.size() >= 2; }));
    EXPECT_EQ(app.counts.front(), 0);
    target.DestroyWindow();
}

TEST_F(IdleTest, ModalDialogsGetKickIdleAndTheApplicationNothing)
{
    app.moreUntil = 100;
    app.counts.clear();
    KickDlg dlg;
    QTimer::singleShot(5000, [&] { dlg.EndDialog(IDCANCEL); });   // a safety stop only
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.kicks, (std::vector<LONG>{0, 1, 2}));
    EXPECT_TRUE(app.counts.empty());
}

TEST_F(IdleTest, TheBaseIdleAsksForOneMorePass)
{
    CWinApp base;
    EXPECT_TRUE(base.OnIdle(0));
    EXPECT_FALSE(base.OnIdle(1));
    EXPECT_FALSE(base.OnIdle(2));
}

}  // namespace
