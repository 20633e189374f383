/*
 * Tests the window helpers on real windows backed by Qt: a visible popup with two edit children,
 * made anew for each test and destroyed after it. The tests change these windows through the
 * helpers and read back selection, text, visibility, rectangles or icon. Several steps in a test
 * build on the state left by the one before, so their order matters. Calls with null windows check
 * that the helpers do nothing or return a neutral result.
 */
#include "common/WindowHelpers.h"

#include "common/AppSettings.h"

#include "TestEnv.h"

#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/Resources.h"
#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <filesystem>
#include <memory>

namespace {

class WindowHelpers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Widgets need a QApplication, and a process may have just one, so an existing one is
        // reused. It keeps references to argc and argv, hence their static storage.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "common_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);   // lives as long as the process
        }
    }

    void SetUp() override
    {
        // The parent is placed away from the screen origin, so a screen coordinate cannot pass for
        // a client coordinate in the rectangle tests.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 50, 60, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 20, 110, 45), &parent, 1041));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 100, 50, 120), &parent, 1042));
    }
    void TearDown() override
    {
        other.DestroyWindow();
        edit.DestroyWindow();
        parent.DestroyWindow();
    }

    static bool Same(const RECT& a, const RECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    CWnd parent;
    CEdit edit;
    CEdit other;
};

TEST_F(WindowHelpers, EditFocusAndSelection)
{
    edit.SetWindowText("hello");
    // This sets the caret with nothing selected, so the range 0 to 5 below must come from the
    // helper.
    edit.SetSel(2, 2);
    EXPECT_TRUE(SelectEditText(&parent, 1041));
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    other.SetWindowText("abc");
    EXPECT_TRUE(FocusEditText(&other));
    other.GetSel(start, end);
    EXPECT_EQ(end, 3);
    EXPECT_FALSE(SelectEditText(&parent, 9999));
    EXPECT_FALSE(SelectEditText(nullptr, 1041));
    EXPECT_FALSE(FocusEditText(nullptr));
    CWnd noWidget;
    EXPECT_FALSE(FocusEditText(&noWidget));
}

TEST_F(WindowHelpers, TextsAndVisibility)
{
    // With TRUE the ampersand is doubled, so a control that reads & as a mnemonic mark shows it as
    // a character.
    SetWindowTextEx(&edit, "R&D", TRUE);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "R&&D");
    SetWindowTextEx(&edit, "R&D", FALSE);
    edit.GetWindowText(text);
    EXPECT_EQ(text, "R&D");
    SetWindowTextEx(nullptr, "x", TRUE);

    // The third argument decides: blanks alone count as empty and hide the window.
    ShowIfNotBlank(&edit, "label", "   ", FALSE, TRUE);
    EXPECT_FALSE(edit.IsWindowVisible());
    ShowIfNotBlank(&edit, "label", "value", FALSE, FALSE);   // not enabled: nothing changes
    EXPECT_FALSE(edit.IsWindowVisible());
    ShowIfNotBlank(&edit, "label", "value", FALSE, TRUE);
    EXPECT_TRUE(edit.IsWindowVisible());
    ShowIfNotBlank(&edit, "label", nullptr, FALSE, TRUE);
    EXPECT_FALSE(edit.IsWindowVisible());
}

TEST_F(WindowHelpers, Rectangles)
{
    EXPECT_TRUE(Same(GetChildRect(&parent, &edit), CRect(10, 20, 110, 45)));
    EXPECT_TRUE(Same(GetChildRect(nullptr, &edit), RECT{}));
    EXPECT_TRUE(Same(GetChildRect(&parent, nullptr), RECT{}));

    // The left edge goes to the rectangle's right edge, 200. Top 100 and the size of 50 by 20
    // stay, so the right edge is 250.
    const RECT moved = MoveRightOf(CRect(0, 0, 200, 10), &other);
    EXPECT_TRUE(Same(moved, CRect(200, 100, 250, 120)));
    EXPECT_TRUE(Same(GetChildRect(&parent, &other), CRect(200, 100, 250, 120)));
    EXPECT_TRUE(Same(MoveRightOf(CRect(0, 0, 200, 10), nullptr), RECT{}));

    // Beside the edit, tops aligned.
    AlignWindowTo(&edit, &other, 0x01 | 0x40);
    // The size stays 50 by 20: 110 + 50 = 160 and 20 + 20 = 40.
    EXPECT_TRUE(Same(GetChildRect(&parent, &other), CRect(110, 20, 160, 40)));
    // Same width and height as the edit, stretched.
    AlignWindowTo(&edit, &other, 0x10 | 0x20);
    // The corner stays at 110, 20 and the edit's size of 100 by 25 is taken over, giving 210 and
    // 45.
    EXPECT_TRUE(Same(GetChildRect(&parent, &other), CRect(110, 20, 210, 45)));
    AlignWindowTo(nullptr, &other, 0x01);
}

TEST_F(WindowHelpers, ListBoxItemFromPoint)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(200, 20, 360, 280), &parent, 1050));
    for (const char* s : {"zero", "one", "two", "three", "four"}) list.AddString(s);
    const int h = list.GetItemHeight(0);
    ASSERT_GT(h, 0);
    RECT client{};
    list.GetClientRect(&client);
    BOOL outside = FALSE;
    EXPECT_EQ(ListBoxItemFromPoint(&list, 5, 2 * h + 1, outside), 2);
    EXPECT_FALSE(outside);
    EXPECT_EQ(ListBoxItemFromPoint(&list, 0, 0, outside), 0);
    EXPECT_FALSE(outside);
    EXPECT_EQ(ListBoxItemFromPoint(&list, -3, h + 1, outside), 1);
    EXPECT_TRUE(outside);   // found, but left of the list
    EXPECT_EQ(ListBoxItemFromPoint(&list, client.right + 1, h + 1, outside), 1);
    EXPECT_TRUE(outside);
    // Index 0 comes back here and for a null list as well as for the real first item, so 0 by
    // itself does not mean a hit.
    EXPECT_EQ(ListBoxItemFromPoint(&list, 5, 5 * h + 1, outside), 0);   // below the last item
    EXPECT_TRUE(outside);
    EXPECT_EQ(ListBoxItemFromPoint(nullptr, 5, 5, outside), 0);
    EXPECT_TRUE(outside);
    list.DestroyWindow();
}

TEST_F(WindowHelpers, Colours)
{
    EXPECT_EQ(TranslateOleColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    // A set high bit marks the low bits as a system colour index; without it the value is a plain
    // RGB colour.
    EXPECT_EQ(TranslateOleColor(0x80000000u | COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(TranslateOleColor(0x80000000u | COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT));
    // Once the application runs, the graphic-mark colour is the button face.
    CAppSettings s;
    EXPECT_EQ(s.m_crGraphicMark, GetSysColor(COLOR_BTNFACE));
}

TEST_F(WindowHelpers, DialogIconIsLoadedOnceAndShared)
{
    const std::string folder = testenv::NewFolder("res");
    std::filesystem::create_directories(folder + "icon");
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(folder + "icon/7023.png")));
    AfxAddResourceFolder(folder.c_str());

    // This call puts the icon from the new folder into theSettings; the call for the second window
    // reuses that handle.
    CAppSettings::SetDialogIcon(&parent, ICON_SMALL);
    const HICON icon = theSettings.m_hIcon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(parent.GetIcon(FALSE), icon);
    CWnd second;
    ASSERT_TRUE(second.CreateEx(0, nullptr, "second", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CAppSettings::SetDialogIcon(&second, ICON_BIG);
    EXPECT_EQ(theSettings.m_hIcon, icon);
    EXPECT_EQ(second.GetIcon(TRUE), icon);
    CAppSettings::SetDialogIcon(nullptr, ICON_SMALL);
    second.DestroyWindow();
}

} // namespace
