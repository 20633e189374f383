// Window positions: centred first, stored rectangles applied, off-screen ones centred, and what is saved
// when a window moves or is resized.
#include "TestUi.h"

#include "common/AppSettings.h"
#include "common/Profile.h"
#include "common/ui/WindowPosition.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The full section name, made of the prefix "Window Position " and the short name "Crew Lookup"
// that Make hands to Init. The two must agree, or the tests would read and write another section
// than the keeper.
constexpr const char* kSection = "Window Position Crew Lookup";

// Passes its move and size events on to the keeper without a filter, so whether something is
// stored is decided by the keeper alone.
class KeptWindow : public CWnd {
public:
    CWindowPosition position;
    void OnMove(int x, int y) override { position.SavePosition(x, y); }
    void OnSize(UINT nType, int cx, int cy) override { position.SaveSize(nType, cx, cy); }
};

CRect RectOf(CWnd& w)
{
    CRect rc;
    w.GetWindowRect(&rc);
    return rc;
}

class WindowPositionTest : public UiTest {
protected:
    WindowPositionTest()
    {
        // the screen the windows are centred on
        const QRect g = QGuiApplication::primaryScreen()->availableGeometry();
        // The stored-rectangle cases derive their edge positions from these two values, so they
        // have to match the screen that CenterWindow works with.
        theSettings.m_nScreenWidth = g.width();
        theSettings.m_nScreenHeight = g.height();
    }

    // A resizable top-level window of 300 x 200, not shown, its keeper bound.
    void Make(KeptWindow& w, BOOL saveSize, CWnd* owner = nullptr)
    {
        ASSERT_TRUE(w.CreateEx(0, nullptr, "kept", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200,
                               owner ? owner->GetSafeHwnd() : nullptr, nullptr));
        w.position.Init(&w, saveSize, TRUE, "Crew Lookup");
    }
    // Where CenterWindow puts a window of that size.
    CRect Centred(int width, int height, CWnd* owner = nullptr)
    {
        // The expected place comes from a real window centred by CenterWindow, not from
        // arithmetic, so the tests hold for whatever screen size the platform reports. The probe
        // is destroyed before the result is returned.
        CWnd probe;
        probe.CreateEx(0, nullptr, "probe", WS_OVERLAPPEDWINDOW, 0, 0, width, height, owner ? owner->GetSafeHwnd() : nullptr, nullptr);
        probe.CenterWindow();
        const CRect rc = RectOf(probe);
        probe.DestroyWindow();
        return rc;
    }
    void Store(int left, int top, int width = -1, int height = -1)
    {
        // Left and top are written even when negative, which the off-screen cases need. A negative
        // width or height writes no entry at all.
        AppWriteProfileInt(kSection, "Left", left);
        AppWriteProfileInt(kSection, "Top", top);
        if (width >= 0) AppWriteProfileInt(kSection, "Width", width);
        if (height >= 0) AppWriteProfileInt(kSection, "Height", height);
    }
};

TEST_F(WindowPositionTest, TheFirstTimeAWindowIsCentredAndKeepsItsSize)
{
    KeptWindow w;
    Make(w, TRUE);
    // Init binds the window but leaves the keeper inactive; Restore is what activates it.
    EXPECT_FALSE(w.position.IsActive());
    ASSERT_TRUE(w.position.Restore());
    EXPECT_TRUE(w.position.IsActive());
    EXPECT_EQ(RectOf(w), Centred(300, 200));
    EXPECT_EQ(ProfileInt(kSection, "Left"), -12345) << "restoring writes nothing";
    w.DestroyWindow();
}

TEST_F(WindowPositionTest, StoredRectanglesAreAppliedUnlessTheyLieOffTheScreen)
{
    const int sw = theSettings.m_nScreenWidth, sh = theSettings.m_nScreenHeight;
    struct Case {
        const char* name;
        int left, top, width, height;   // stored; width -1: none
        BOOL saveSize;
        bool centred;
        CSize size;
    };
    // The limit on the right and at the bottom is the middle of the window. On a screen 800 wide,
    // a 300 wide window at 650 has its middle exactly at 800 and is kept, while at 651 the middle
    // is at 801 and it is centred. At the left and top edges a single pixel outside is enough.
    const std::vector<Case> cases = {
        {"a stored place", 100, 50, -1, -1, FALSE, false, CSize(300, 200)},
        {"a stored place and size", 120, 60, 400, 250, TRUE, false, CSize(400, 250)},
        {"a stored size the window does not keep", 120, 60, 400, 250, FALSE, false, CSize(300, 200)},
        {"half the window off the right edge: kept", sw - 150, 20, -1, -1, FALSE, false, CSize(300, 200)},
        {"more than half off the right edge: centred", sw - 149, 20, -1, -1, FALSE, true, CSize(300, 200)},
        {"more than half off the bottom edge: centred", 20, sh - 99, -1, -1, FALSE, true, CSize(300, 200)},
        {"partly off the left edge: centred", -10, 20, -1, -1, FALSE, true, CSize(300, 200)},
        {"partly off the top edge (title bar out of reach): centred", 20, -1, -1, -1, FALSE, true, CSize(300, 200)},
        {"at the top left corner", 0, 0, -1, -1, FALSE, false, CSize(300, 200)},
    };
    for (const Case& c : cases) {
        // The case's index is appended to the profile name, so each case starts with an empty
        // profile. Otherwise a stored 400 x 250 would carry over to later cases, because Store
        // leaves absent sizes untouched.
        SetAppProfile((profile + std::to_string(&c - cases.data())).c_str());
        Store(c.left, c.top, c.width, c.height);
        KeptWindow w;
        Make(w, c.saveSize);
        ASSERT_TRUE(w.position.Restore()) << c.name;
        const CRect rc = RectOf(w);
        EXPECT_EQ(rc.Size(), c.size) << c.name;
        const CPoint expected = c.centred ? Centred(rc.Width(), rc.Height()).TopLeft() : CPoint(c.left, c.top);
        EXPECT_EQ(rc.TopLeft(), expected) << c.name;
        w.DestroyWindow();
    }
}

TEST_F(WindowPositionTest, AnOwnedWindowIsPlacedInScreenCoordinates)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 100, 80, 600, 400, nullptr, nullptr));
    owner.ShowWindow(SW_SHOW);
    Pump();
    KeptWindow w;
    Make(w, FALSE, &owner);
    ASSERT_TRUE(w.position.Restore());
    EXPECT_EQ(RectOf(w), Centred(300, 200, &owner)) << "centred over its owner, not shifted by the owner's place";
    // These are screen coordinates. Taken relative to the owner at (100, 80), the window would
    // land at (250, 170).
    Store(150, 90);
    KeptWindow again;
    Make(again, FALSE, &owner);
    again.position.Restore();
    EXPECT_EQ(RectOf(again).TopLeft(), CPoint(150, 90));
    w.DestroyWindow();
    again.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(WindowPositionTest, MovesAndSizesAreSavedOnlyOnceRestoredAndOnlyWhatIsKept)
{
    KeptWindow w;
    Make(w, FALSE);
    w.ShowWindow(SW_SHOW);
    Pump();
    // The window is already shown and bound here, so the missing Restore is the one reason that
    // nothing is stored.
    w.MoveWindow(40, 30, 320, 210);
    Pump();
    EXPECT_EQ(ProfileInt(kSection, "Left"), -12345) << "moves before Restore are not stored";
    EXPECT_EQ(ProfileInt(kSection, "Width"), -12345);

    ASSERT_TRUE(w.position.Restore());
    w.MoveWindow(70, 60, 320, 210);
    Pump();
    EXPECT_EQ(ProfileInt(kSection, "Left"), 70);
    EXPECT_EQ(ProfileInt(kSection, "Top"), 60);
    // Same place, new size: the difference can reach the profile through SaveSize only, and Init
    // was told not to save sizes.
    w.MoveWindow(70, 60, 350, 260);
    Pump();
    EXPECT_EQ(ProfileInt(kSection, "Width"), -12345) << "the size is not kept for this window";
    w.DestroyWindow();

    KeptWindow sized;
    Make(sized, TRUE);
    sized.ShowWindow(SW_SHOW);
    // Uses the same section as the first window, so it starts from the stored (70, 60). No width
    // or height is stored yet.
    ASSERT_TRUE(sized.position.Restore());
    sized.MoveWindow(70, 60, 350, 260);
    Pump();
    EXPECT_EQ(ProfileInt(kSection, "Width"), 350);
    EXPECT_EQ(ProfileInt(kSection, "Height"), 260);
    // Called directly with the sizes that come with these states. Storing 0 x 0 or the maximised
    // size would spoil the next Restore, so both calls return FALSE and write nothing.
    EXPECT_FALSE(sized.position.SaveSize(SIZE_MINIMIZED, 0, 0));
    EXPECT_FALSE(sized.position.SaveSize(SIZE_MAXIMIZED, 1000, 700));
    EXPECT_EQ(ProfileInt(kSection, "Width"), 350) << "minimising and maximising keep the stored size";
    EXPECT_TRUE(sized.position.SaveSize(SIZE_RESTORED, 350, 260));
    sized.DestroyWindow();
}

TEST_F(WindowPositionTest, KeepersWithoutWindowOrSectionDoNothing)
{
    CWindowPosition none;
    EXPECT_FALSE(none.Restore());
    EXPECT_FALSE(none.IsActive());
    // Activating is not enough: IsActive also requires a window, and SavePosition below refuses
    // for the same keeper.
    none.Activate();
    EXPECT_FALSE(none.IsActive()) << "active, but no window";
    EXPECT_FALSE(none.SavePosition(1, 2));

    Store(11, 22, 333, 444);
    const CWindowPosition::Rect defaults{1, 2, 3, 4};
    // With TRUE the name is the short one and gets the prefix; without it, as in the next check,
    // the name is used as the full section name. A section without entries gives the defaults
    // back.
    EXPECT_EQ(CWindowPosition::ReadRect(defaults, "Crew Lookup", TRUE), (CWindowPosition::Rect{11, 22, 333, 444}));
    EXPECT_EQ(CWindowPosition::ReadRect(defaults, kSection), (CWindowPosition::Rect{11, 22, 333, 444}));
    EXPECT_EQ(CWindowPosition::ReadRect(defaults, "Go To", TRUE), defaults);
    CWindowPosition frame;
    // Reading needs a section but no window, so a rectangle can be fetched before the window
    // exists.
    frame.Init(nullptr, TRUE, TRUE, "Crew Lookup");
    EXPECT_EQ(frame.GetSavedRect(defaults), (CWindowPosition::Rect{11, 22, 333, 444}));
    // Has to come last, since the reads above need the profile. Without one the stored entries are
    // out of reach and the defaults come back.
    SetAppProfile(nullptr);
    EXPECT_EQ(CWindowPosition::ReadRect(defaults, "Crew Lookup", TRUE), defaults) << "no application profile";
}

}  // namespace
