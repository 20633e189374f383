/*
 * Checks the Go To Line window: how typed line numbers are converted, what reaches the viewer's
 * FindLine, and how long the window lives. The conversions are tested alone first, then through
 * the window's edit and OK button, with the fake viewer recording the calls in m_finds. The
 * remaining tests follow the pointer the owner holds to the window, which is cleared when the
 * window is destroyed. They cover showing and hiding by repeated presses, Escape, deletion, and
 * closing along with the viewer.
 */
#include "ToolsFixture.h"

#include "../support/EventLoop.h"
#include "common/Profile.h"
#include "viewer/BookmarksDlg.h"
#include "viewer/GoToLineDlg.h"
#include "viewer/SearchDlg.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {

// One typed text with its expected results. A null key means that FindLine is not called and a
// message box appears instead.
struct LineCase {
    const char* typed;
    const char* shown;   // the edit afterwards
    const char* key;     // handed to FindLine; null: none
};

}  // namespace

TEST(LineForms, StoredAndDisplayForms)
{
    EXPECT_EQ(CGoToBaseDlg::ToStoredLine("022 254 0010"), "0222540010");
    // Spaces are removed only from the number; the text after the colon keeps its own.
    EXPECT_EQ(CGoToBaseDlg::ToStoredLine("022 254 0010: Concrete forms"), "0222540010: Concrete forms");
    EXPECT_EQ(CGoToBaseDlg::ToDisplayLine("0222540010: Concrete forms"), "022 254 0010: Concrete forms");
    // The space after the third digit is added even when no digit follows, while text without
    // digits is left as it is.
    EXPECT_EQ(CGoToBaseDlg::ToDisplayLine("001"), "001 ");
    EXPECT_EQ(CGoToBaseDlg::ToDisplayLine("abc"), "abc");
    // The key ends at the first colon, so a second one in the description does no harm.
    EXPECT_EQ(CGoToBaseDlg::LineKey("022 254 0010: Concrete: forms"), "0222540010");
}

TEST_F(ToolsTest, GoToLineHandsTheKeyToFindLine)
{
    const LineCase cases[] = {
        {"0222540010", "022 254 0010", "0222540010"},
        {"022 254 0010", "022 254 0010", "0222540010"},
        {"022-254-0010", "022 254 0010", "0222540010"},
        {"0222540010: Concrete forms", "022 254 0010: Concrete forms", "0222540010"},
        {"001", "001 ", "001"},
        {"abc", "abc", nullptr},
        {"", "", nullptr},
    };
    CGoToLineDlg* window = nullptr;
    ASSERT_TRUE(OpenTool(window));
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // One window serves all the cases, so the records of the previous case are cleared;
        // otherwise the counts of 1 below would fail.
        viewer.m_finds.clear();
        platform.messageBoxes.clear();
        TypeInto(window, 1041, c.typed);
        Click(window, IDOK);
        // The edit is rewritten in display form on OK: hyphens give way to spaces, and a
        // description after the colon stays.
        EXPECT_EQ(ControlText(window, 1041), c.shown);
        if (c.key) {
            ASSERT_EQ(viewer.m_finds.size(), 1u);
            EXPECT_EQ(viewer.m_finds[0].key, c.key);
            EXPECT_TRUE(viewer.m_finds[0].nullField);
            EXPECT_TRUE(viewer.m_finds[0].warn);
            EXPECT_FALSE(viewer.m_finds[0].exactOnly);
            EXPECT_TRUE(platform.messageBoxes.empty());
        } else {
            EXPECT_TRUE(viewer.m_finds.empty());
            ASSERT_EQ(platform.messageBoxes.size(), 1u);
            EXPECT_EQ(platform.messageBoxes[0].text, "Please enter a Line Number");
        }
    }
    delete window;
    // The variable was passed to OpenTool by reference, and destroying the window sets it to null.
    // It must therefore outlive the window.
    EXPECT_EQ(window, nullptr);
}

TEST_F(ToolsTest, EscapeDestroysTheWindowAndClearsTheViewersPointer)
{
    SetCurrentLine(13, 2, "0222540010");
    CGoToLineDlg* window = nullptr;
    ASSERT_TRUE(OpenTool(window));
    EXPECT_EQ(ControlText(window, 1041), "022 254 0010");
    // The key goes to the window itself; Pump then lets pending events run before the pointer is
    // checked.
    QTest::keyClick(window->GetSafeHwnd(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(window, nullptr);
}

TEST_F(ToolsTest, PressesShowHideAndShowWithTheCurrentLine)
{
    SetCurrentLine(13, 2, "0222540010");
    CGoToLineDlg* window = nullptr;
    ASSERT_TRUE(OpenTool(window));
    EXPECT_TRUE(window->IsWindowVisible());
    PressAgain(window);
    EXPECT_FALSE(window->IsWindowVisible());
    // The current line changes while the window is hidden, so the next press proves that showing
    // it reads the line afresh.
    SetCurrentLine(13, 3, "0331000050");
    PressAgain(window);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(ControlText(window, 1041), "033 100 0050");
    // Update takes the grid's current line too.
    SetCurrentLine(13, 4, "0151001050");
    // In this window 1042 is a button; in the search window the same number is the edit for the
    // typed text.
    Click(window, 1042);
    EXPECT_EQ(ControlText(window, 1041), "015 100 1050");
    delete window;
}

TEST_F(ToolsTest, AViewerDestroyedWithItsWindowsOpenTakesThemAlong)
{
    auto* other = new CFakeViewer;
    other->SetGrid(&grid);
    other->m_nKeyColumn = 13;
    ASSERT_TRUE(OpenTool(other->m_pGoToWnd));
    ASSERT_TRUE(OpenTool(other->m_pSearchWnd));
    ASSERT_TRUE(OpenTool(other->m_pBookmarksWnd));
    // A QPointer turns null when its widget is destroyed, so it can be tested after the viewer and
    // its dialogs are gone.
    QPointer<QWidget> go = other->m_pGoToWnd->GetSafeHwnd();
    delete other;
    Pump();
    EXPECT_TRUE(go.isNull() || !go->isVisible());
}

TEST_F(ToolsTest, ThePositionIsRememberedAndTheSizeIsNot)
{
    CGoToLineDlg* window = nullptr;
    ASSERT_TRUE(OpenTool(window));
    window->MoveWindow(123, 145, 500, 90);
    Pump();
    delete window;
    // The default of -1 tells a value that was never stored from the expected 123 and 145.
    EXPECT_EQ(AppGetProfileInt("Window Position Go To", "Left", -1), 123);
    EXPECT_EQ(AppGetProfileInt("Window Position Go To", "Top", -1), 145);
    ASSERT_TRUE(OpenTool(window));
    CRect rect;
    window->GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 123);
    EXPECT_EQ(rect.top, 145);
    // Only the position comes back on reopening; the width of 500 set above must not.
    EXPECT_NE(rect.Width(), 500);
    delete window;
}

TEST_F(ToolsTest, TheViewersButtonsShowHideAndShowAndDeactivationClosesAll)
{
    SetCurrentLine(13, 2, "0222540010");
    ASSERT_TRUE(viewer.ShowGoToLineWindow());
    ASSERT_NE(viewer.m_pGoToWnd, nullptr);
    EXPECT_TRUE(viewer.m_pGoToWnd->IsWindowVisible());
    EXPECT_EQ(ControlText(viewer.m_pGoToWnd, 1041), "022 254 0010");
    viewer.ShowGoToLineWindow();
    EXPECT_FALSE(viewer.m_pGoToWnd->IsWindowVisible());
    SetCurrentLine(13, 3, "0331000050");
    viewer.ShowGoToLineWindow();
    EXPECT_TRUE(viewer.m_pGoToWnd->IsWindowVisible());
    EXPECT_EQ(ControlText(viewer.m_pGoToWnd, 1041), "033 100 0050");

    viewer.ShowSearchOnKeywordWindow();
    viewer.ShowBookmarksWindow();
    ASSERT_NE(viewer.m_pSearchWnd, nullptr);
    ASSERT_NE(viewer.m_pBookmarksWnd, nullptr);
    QPointer<QWidget> bookmarks = viewer.m_pBookmarksWnd->GetSafeHwnd();
    // The three pointers must be null as soon as Activate returns. The widget is checked only
    // after Pump, which leaves room for its destruction to finish in the event loop.
    viewer.Activate(FALSE);
    EXPECT_EQ(viewer.m_pGoToWnd, nullptr);
    EXPECT_EQ(viewer.m_pSearchWnd, nullptr);
    EXPECT_EQ(viewer.m_pBookmarksWnd, nullptr);
    Pump();
    EXPECT_TRUE(bookmarks.isNull());

    // Escape: the window goes and the viewer's pointer with it; the next press makes a new one.
    viewer.ShowGoToLineWindow();
    // Escape must clear the viewer's pointer, or the next press would act on a destroyed window
    // instead of making a new one.
    QTest::keyClick(viewer.m_pGoToWnd->GetSafeHwnd(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(viewer.m_pGoToWnd, nullptr);
    viewer.ShowGoToLineWindow();
    EXPECT_NE(viewer.m_pGoToWnd, nullptr);
}
