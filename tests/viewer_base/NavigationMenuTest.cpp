/*
 * Builds menus from outline entries and checks their nesting, captions and command ids, then
 * tracks them as popups or in the list dialog and picks an item. Tracking blocks in an event loop
 * of its own, so the helper that makes the pick is queued before the call and runs inside that
 * loop. The pick is posted to the owner window, so the tests run further events until the sink has
 * recorded it. A command id is 20000 plus the index of the entry, which ties the dumped menus, the
 * picks and the key lookups together.
 */
#include "viewer/NavigationOutline.h"

#include "framework/Controls.h"
#include "framework/Wnd.h"
#include "viewer/MenuListDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

// The menu as text: "text=id" items, "-" separators, "[caption: items]" submenus, "|" before a column break.
std::string Dump(CMenu* menu)
{
    std::string out;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        // The comma comes before the break mark, so an item that starts a column reads ",
        // |L0=20002".
        if (i) out += ", ";
        const UINT state = menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        CString text;
        menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (state & MF_MENUBARBREAK) out += "|";
        if (state & MF_SEPARATOR) {
            out += "-";
        } else if (CMenu* sub = menu->GetSubMenu(i)) {
            // A submenu is written by a recursive call, so the brackets in the result show the
            // nesting depth.
            out += "[" + text.str() + ": " + Dump(sub) + "]";
        } else {
            out += text.str() + "=" + std::to_string(menu->GetMenuItemID(i));
        }
    }
    return out;
}

// Numbers the entries so that text, key and command id agree: entry 3 is "T3" with key "K3", and
// its menu item should carry 20003.
void Fill(CNavigationOutline& outline, const std::vector<WORD>& levels)
{
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string n = std::to_string(i);
        outline.AddEntry(levels[i], static_cast<long>(100 + i), ("K" + n).c_str(), ("T" + n).c_str(), -1);
    }
}

// Owner window for the tracked menus. It keeps the command id from the low word of wParam and
// reports the command as handled.
class CCommandSink : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(static_cast<UINT>(LOWORD(wParam)));
        return TRUE;
    }
    std::vector<UINT> commands;
};

// Runs the event loop in steps of about 5 ms until the condition holds, by default for about a
// second. The condition is tested once more at the end, so a time-out comes back as false.
bool RunUntil(const std::function<bool()>& done, int steps = 200)
{
    for (int i = 0; i < steps && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Picks the item of that text from the popup that is about to open; records what the popup offered.
void PickFromPopup(const QString& text, std::vector<std::string>* offered)
{
    // A zero timer fires once events are processed again, which is inside the popup's loop. The
    // text is copied into the lambda, but the list is held by pointer and must live until tracking
    // returns.
    QTimer::singleShot(0, [text, offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (offered && !a->isSeparator()) offered->push_back(a->text().toStdString());
        }
        // A second pass makes the pick, so the list of offered items is complete before anything
        // is triggered.
        for (QAction* a : menu->actions()) {
            if (a->text() == text) a->trigger();
        }
        // Closing the popup lets the tracking call return even when no item has the wanted text.
        menu->close();
    });
}

}  // namespace

TEST(NavigationMenu, LevelSequencesBecomeNestedPopups)
{
    // An entry followed by a deeper one becomes a popup, and a popup has no command of its own.
    // With start items, its first item carries the entry's id, so T0 stays reachable as 20000;
    // without them 20000 is absent. Skipped levels give popups without a caption, and level 12 is
    // cut to 9, which puts T1 inside nine popups.
    struct Case {
        std::vector<WORD> levels;
        BOOL startItems;
        std::string menu;
    } cases[] = {
        {{0, 1, 2, 2, 1, 0}, TRUE,
         "[T0: Start of T0=20000, -, [T1: Start of T1=20001, -, T2=20002, T3=20003], T4=20004], T5=20005"},
        {{0, 1, 2, 2, 1, 0}, FALSE, "[T0: [T1: T2=20002, T3=20003], T4=20004], T5=20005"},
        {{0, 0, 0}, TRUE, "T0=20000, T1=20001, T2=20002"},
        {{1, 1}, FALSE, "[: T0=20000, T1=20001]"},
        {{0, 2, 0}, FALSE, "[: [T0: T1=20001]], T2=20002"},
        {{0, 12, 12, 0}, FALSE, "[: [: [: [: [: [: [: [: [T0: T1=20001, T2=20002]]]]]]]]], T3=20003"},
        {{}, TRUE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        CNavigationOutline outline;
        Fill(outline, c.levels);
        outline.BuildMenu(c.startItems);
        // Even an outline without entries must give a menu with a valid handle.
        ASSERT_NE(outline.m_menu.GetSafeHmenu(), nullptr);
        EXPECT_EQ(Dump(&outline.m_menu), c.menu);
        EXPECT_EQ(outline.m_strStartPrefix, "Start of ");
    }
}

TEST(NavigationMenu, EntriesRememberTheirPopups)
{
    CNavigationOutline outline;
    Fill(outline, {0, 1, 2, 2, 1, 0});
    outline.BuildMenu(TRUE);
    CMenu* top = &outline.m_menu;
    CMenu* sub0 = top->GetSubMenu(0);
    // The nested popup is at position 2 because the start item and a separator come before it.
    CMenu* sub1 = sub0->GetSubMenu(2);
    ASSERT_TRUE(sub0 && sub1);
    // Each entry should hold the handle of the popup that contains it. The first entry is expected
    // to have none, although entry 5 on the same level holds the top menu's handle.
    const HMENU expected[] = {nullptr, sub0->GetSafeHmenu(), sub1->GetSafeHmenu(), sub1->GetSafeHmenu(),
                              sub0->GetSafeHmenu(), top->GetSafeHmenu()};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(outline.m_menuHandles[i], expected[i]) << i;

    // A rebuild after RemoveAll starts afresh; a prefix of its own is kept.
    outline.RemoveAll();
    EXPECT_EQ(outline.m_menu.GetSafeHmenu(), nullptr);
    outline.m_strStartPrefix = "All of ";
    Fill(outline, {0, 1});
    outline.BuildMenu(TRUE);
    EXPECT_EQ(Dump(&outline.m_menu), "[T0: All of T0=20000, -, T1=20001]");
}

TEST(NavigationMenu, AmpersandsAndColumnBreaks)
{
    // A single ampersand in a menu text marks the shortcut letter, so each one is doubled to be
    // shown: "&&" turns into four.
    CNavigationOutline outline;
    outline.AddEntry(0, 1, "02", "Site & Work", 1);
    outline.AddEntry(1, 2, "022", "Cut && Fill", 2);
    for (int i = 0; i < 4; ++i) outline.AddEntry(0, 10 + i, ("L" + std::to_string(i)).c_str(), ("L" + std::to_string(i)).c_str(), -1);
    // The breaks fall before entries 2 and 4, which are positions 1 and 3 of the top menu, so the
    // entry inside the submenu is counted too.
    outline.m_nBreakEvery = 2;
    outline.BuildMenu(TRUE);
    EXPECT_EQ(Dump(&outline.m_menu),
              "[Site && Work: Start of Site && Work=20000, -, Cut &&&& Fill=20001], |L0=20002, L1=20003, |L2=20004, L3=20005");
}

TEST(NavigationMenu, TrackShowsTheSubmenuOfAKeyAndPostsThePick)
{
    CCommandSink sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    CNavigationOutline outline;
    outline.AddEntry(0, 10, "01", "General & Requirements", 10);
    outline.AddEntry(1, 11, "011", "Overhead", 11);
    outline.AddEntry(2, 12, "01110", "Summary", 12);
    outline.AddEntry(1, 20, "015", "Temporary", 20);
    outline.AddEntry(0, 30, "02", "Site Work", 30);

    // The submenu holding the entry of the key; the pick arrives as a command after the menu closed.
    std::vector<std::string> offered;
    // This must come before TrackMenu, which does not return until the popup is closed.
    PickFromPopup("Temporary", &offered);
    EXPECT_TRUE(outline.TrackMenu(10, 10, &sink, "015", TRUE, FALSE));   // built on first use
    EXPECT_EQ(offered, (std::vector<std::string>{"Start of General && Requirements", "Overhead", "Temporary"}));
    ASSERT_TRUE(RunUntil([&] { return !sink.commands.empty(); }));
    // 20003 is entry 3, "Temporary", and the key lookup turns the id back into "015".
    EXPECT_EQ(sink.commands, std::vector<UINT>{20003});
    EXPECT_EQ(outline.GetKeyFromCommand(sink.commands[0]), "015");

    // A key that is no entry finds the nearest one at or before it ("01110"), inside "Overhead".
    offered.clear();
    sink.commands.clear();
    // Cut to four characters, "01110" becomes "0111" and sorts before "0112", while "015" sorts
    // after it. The popup that holds entry 2 is therefore shown.
    PickFromPopup("Summary", &offered);
    outline.TrackMenu(10, 10, &sink, "0112", TRUE, FALSE);
    EXPECT_EQ(offered, (std::vector<std::string>{"Start of Overhead", "Summary"}));
    ASSERT_TRUE(RunUntil([&] { return !sink.commands.empty(); }));
    EXPECT_EQ(sink.commands, std::vector<UINT>{20002});

    // No key: the whole menu.
    offered.clear();
    PickFromPopup("", &offered);
    outline.TrackMenu(10, 10, &sink, nullptr, TRUE, TRUE);
    EXPECT_EQ(offered, (std::vector<std::string>{"General && Requirements", "Site Work"}));
    sink.DestroyWindow();
}

namespace {

// Runs f on the menu-list dialog once it is up.
void WithListDialog(std::function<void(CMenuListDlg&)> f)
{
    // Queued like the popup helper, so it runs inside the dialog's modal loop. The function is
    // copied into the lambda because this helper returns before it is called.
    QTimer::singleShot(0, [f] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* dialog = dynamic_cast<CMenuListDlg*>(CWnd::FromHandlePermanent(modal));
        ASSERT_NE(dialog, nullptr);
        f(*dialog);
    });
}

std::vector<std::string> Items(CListBox& list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        items.push_back(text.str());
    }
    return items;
}

}  // namespace

TEST(NavigationMenu, OneLevelOutlineInTheListDialogRemembersTheLastChoice)
{
    CCommandSink sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr));
    CNavigationOutline refs;
    refs.AddEntry(0, 1, "R1", "Bolts & Nuts", -1);
    refs.AddEntry(0, 2, "R2", "Concrete", -1);
    refs.AddEntry(0, 3, "R3", "Steel", -1);

    std::vector<std::string> items;
    // The start value -2 differs from the -1 of an empty selection, so a callback that did not run
    // would be noticed.
    int selected = -2;
    WithListDialog([&](CMenuListDlg& dlg) {
        items = Items(dlg.m_list);
        selected = dlg.m_list.GetCurSel();
        dlg.m_list.SetCurSel(2);
        // Sends the command that a click on OK would send, which ends the dialog with row 2
        // selected.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_TRUE(refs.TrackMenu(10, 10, &sink, nullptr, FALSE, FALSE));
    // The list shows the texts as they were added; the doubling of ampersands belongs to menus.
    EXPECT_EQ(items, (std::vector<std::string>{"Bolts & Nuts", "Concrete", "Steel"}));
    EXPECT_EQ(selected, -1);
    ASSERT_TRUE(RunUntil([&] { return !sink.commands.empty(); }));
    EXPECT_EQ(sink.commands, std::vector<UINT>{20002});
    EXPECT_EQ(CMenuListDlg::GetLastChoice(&refs), 2);

    // Shown again: the last choice is selected; Cancel picks nothing.
    sink.commands.clear();
    WithListDialog([&](CMenuListDlg& dlg) {
        selected = dlg.m_list.GetCurSel();
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_TRUE(refs.TrackMenu(10, 10, &sink, nullptr, FALSE, FALSE));
    EXPECT_EQ(selected, 2);
    // Runs events for about 50 ms, so a command wrongly posted after Cancel would have time to
    // arrive.
    RunUntil([] { return false; }, 10);
    EXPECT_TRUE(sink.commands.empty());

    // With popupOnly the same outline is a popup menu.
    std::vector<std::string> offered;
    PickFromPopup("Concrete", &offered);
    refs.TrackMenu(10, 10, &sink, nullptr, FALSE, TRUE);
    EXPECT_EQ(offered, (std::vector<std::string>{"Bolts && Nuts", "Concrete", "Steel"}));
    ASSERT_TRUE(RunUntil([&] { return !sink.commands.empty(); }));
    EXPECT_EQ(sink.commands, std::vector<UINT>{20001});

    // An empty outline has nothing to list: the dialog cancels itself.
    CNavigationOutline none;
    // No helper is queued here, so the call would not return if the dialog stayed open.
    EXPECT_TRUE(none.TrackMenu(10, 10, &sink, nullptr, FALSE, FALSE));
    sink.DestroyWindow();
}
