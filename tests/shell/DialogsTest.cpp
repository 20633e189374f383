// Tip of the Day, the splash window and the Open Titles dialog.
#include "ShellTestSupport.h"

#include "common/Profile.h"
#include "framework/core/File.h"
#include "shell/OpenTitlesDlg.h"
#include "shell/ShellIds.h"
#include "shell/SplashWnd.h"
#include "shell/TipDlg.h"

#include <QDir>
#include <QImage>

namespace {

using DialogsTest = ShellTest;

// The tests compare against the loaded resource and not a literal, so rewording the string table
// does not break them.
CString StringOf(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

}  // namespace

// ---- Tip of the Day -------------------------------------------------------------------------------------------

TEST_F(DialogsTest, TipsSkipCommentsWrapAndRememberOnlyShownTips)
{
    const CString tips = ProgramFolder() + "tips.txt";
    // Bytes 0 to 31 hold the two comments and a blank line, so the first tip starts at offset 32.
    // The tab-indented line after it must be passed over as well, which is why tip five follows
    // tip four directly.
    WriteTextFile(tips, ";first comment\n;second comment\n\nTip four\n\tindented\nTip five\n");
    {
        // The block destroys this dialog before the profile is read below, so the check covers
        // construction, two steps and destruction of a dialog that was not shown.
        CTipDlg dlg;
        EXPECT_EQ(dlg.m_strTip, "Tip four\n");
        EXPECT_TRUE(dlg.m_bStartup);
        dlg.GetNextTip();
        EXPECT_EQ(dlg.m_strTip, "Tip five\n");
        dlg.GetNextTip();
        EXPECT_EQ(dlg.m_strTip, "Tip four\n");   // after the last tip, the first again
    }
    EXPECT_EQ(AppGetProfileInt("Tip", "FilePos", -1), -1);   // not shown: the position stays

    {
        // The helper has to exist before DoModal, which blocks until something answers the dialog.
        // Its closed count shows that the dialog really came up.
        CDialogAnswer closer(platform);
        CTipDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(closer.closed, 1);
    }
    // Showing tip four, which ends at offset 41, must leave a stored position past 0. The default
    // of -1 would mean that nothing was written.
    EXPECT_GT(AppGetProfileInt("Tip", "FilePos", -1), 0);
    CTipDlg next;
    EXPECT_EQ(next.m_strTip, "Tip five\n");   // the next run goes on after the tip shown

    // An edited file starts from its first tip again.
    CFileStatus status;
    // The status is read first and written back with another modification time, so the contents
    // stay the same. From the stored position alone the next tip would again be tip five; the
    // changed time is what sends the dialog back to the start.
    ASSERT_TRUE(CFile::GetStatus(tips, status));
    status.m_mtime = CTime(2001, 2, 3, 4, 5, 6);
    ASSERT_TRUE(CFile::SetStatus(tips, status));
    CTipDlg edited;
    EXPECT_EQ(edited.m_strTip, "Tip four\n");
}

// With no usable line the dialog falls back to a message from the string table. The search must
// still come to an end: wrapping from the end to the start of such a file would otherwise go round
// for ever in the constructor.
TEST_F(DialogsTest, TipsFileWithoutTipsOrMissing)
{
    // The first content has a comment, a line with one space, an empty line and a line with one
    // tab, none of which counts as a tip. The second is an empty file.
    for (const char* content : {";only\n \n\n\t\n", ""}) {
        WriteTextFile(ProgramFolder() + "tips.txt", content);
        CTipDlg dlg;   // ends its search after one pass
        EXPECT_EQ(dlg.m_strTip, StringOf(IDS_TIPS_MISSING)) << content;
    }
    CFile::Remove(ProgramFolder() + "tips.txt");
    // The check on control 1002 runs inside the open dialog, as the control exists just while the
    // window does. The closed count at the end proves that the dialog came up at all.
    CDialogAnswer closer(platform, [](CDialog& d) { EXPECT_FALSE(d.GetDlgItem(1002)->IsWindowEnabled()); });
    CTipDlg missing;
    EXPECT_EQ(missing.m_strTip, StringOf(IDS_TIPS_MISSING));
    missing.DoModal();
    EXPECT_EQ(closer.closed, 1);
}

// Clearing box 1001 and pressing OK stores 1, not 0, under StartUp, and a new dialog reads that 1
// back as m_bStartup false. Changing one side without the other would turn the user's choice round
// at the next start.
TEST_F(DialogsTest, TipStartUpStoresTheInverseOfTheCheckBox)
{
    WriteTextFile(ProgramFolder() + "tips.txt", "A tip\n");
    CDialogAnswer closer(platform, [](CDialog& d) {
        d.CheckDlgButton(1001, 0);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    CTipDlg dlg;
    dlg.DoModal();
    EXPECT_EQ(AppGetProfileInt("Tip", "StartUp", -1), 1);
    CTipDlg again;
    EXPECT_FALSE(again.m_bStartup);
}

// ---- splash ---------------------------------------------------------------------------------------------------

namespace {
// A global, since CountAfterHide takes no argument that could carry the counter. The splash test
// resets it before use.
int g_afterHide = 0;
void CountAfterHide() { ++g_afterHide; }
}  // namespace

TEST_F(DialogsTest, SplashShowsOnceAndEndsOnAKeyOrItsTimer)
{
    g_afterHide = 0;
    // The hook and the enable flag are static members that outlive the test, hence the reset of
    // both at its end.
    CSplashWnd::s_pfnAfterHide = &CountAfterHide;
    // With the flag off, ShowSplashScreen has to return without creating a window, so Current
    // stays null.
    CSplashWnd::EnableSplashScreen(FALSE);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);   // an embedding start shows none

    CSplashWnd::EnableSplashScreen(TRUE);
    CSplashWnd::ShowSplashScreen(nullptr);
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    CSplashWnd::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWnd::Current(), splash);    // a second call does nothing

    // Mouse movement must neither end the splash nor be consumed; the key press below does both.
    MSG move;
    move.message = WM_MOUSEMOVE;
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&move));
    MSG key;
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&key));   // consumed
    // The window is gone as soon as the key is handled, before messages are pumped. The same key
    // message is then no longer consumed and can reach the program.
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key));  // later presses go on
    // Pumping lets work still in the queue run before the hook's calls are counted.
    Pump();
    EXPECT_EQ(g_afterHide, 1);

    // Left alone, its timer ends it.
    CSplashWnd::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // Handling what is already queued must not end the splash. Without this step a window that
    // closed at once would pass for one ended by its timer.
    Pump();
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(RunLoopUntil([] { return CSplashWnd::Current() == nullptr; }, 10000));
    Pump();
    // One call for the splash ended by the key and one for the splash ended by the timer.
    EXPECT_EQ(g_afterHide, 2);
    CSplashWnd::s_pfnAfterHide = nullptr;
    CSplashWnd::EnableSplashScreen(FALSE);
}

// ---- Open Titles ----------------------------------------------------------------------------------------------

namespace {

// Writes a small release with titles, start pages and bitmaps, and runs the real dialog on it.
// Checks happen in a callback while the dialog is open, because its list and picture controls have
// no windows before or after DoModal.
class OpenTitlesTest : public ShellTest {
protected:
    OpenTitlesTest()
    {
        ReleaseSpec r;
        // The list shows the first six records: 0 A group, 1 A one, 2 A two, 3 Empty group, 4 B
        // group, 5 B one. The two records left out stand last, so list index and record number
        // agree, and the tests use one number for both.
        r.titles = {
            {"00", "G-A", "A group", "A"},
            {"01", "T-A1", "A one", "A"},
            {"02", "T-A2", "A two", "A"},
            {"00", "G-E", "Empty group", "E"},
            {"00", "G-B", "B group", "B"},
            {"03", "T-B1", "B one", "B"},
            {"04", "T-X", "~Hidden", "B"},
            {"05", "T-N", "", "B"},
        };
        data = Folder("data");
        MakeRelease(data, r);
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QDir().mkpath(QString::fromUtf8((data + "HTML/images").GetString()));
        for (const char* name : {"opena", "openb", "book01"})
            picture.save(QString::fromUtf8((data + "HTML/images/" + name + ".bmp").GetString()), "BMP");
        // Two pictures and an escaped ampersand, so one page covers the side-by-side layout, the
        // removal of tags and the decoding of entities.
        WriteTextFile(data + "HTML/open.htm",
                      "<HTML><body bgcolor=\"#FFFFFF\"><IMG SRC=\"images/opena.bmp\"> <IMG SRC=\"images/openb.bmp\">"
                      "<P>Opening &amp; welcome</P></body></HTML>");
        WriteTextFile(data + "HTML/Book01.htm", "<HTML><BODY><IMG SRC=\"images/book01.bmp\"><P>About A one</P></BODY></HTML>");
        theSettings.m_nColors = 1 << 24;
    }

    // Runs the dialog with the codes, calls check inside it, then ends it with OK (or as check leaves it).
    INT_PTR Run(std::initializer_list<const char*> codes, const std::function<void(COpenTitlesDlg&)>& check,
                CStringArray* result = nullptr)
    {
        COpenTitlesDlg dlg;
        dlg.m_strDataFolder = data;
        for (const char* c : codes) dlg.m_titleCodes.Add(c);
        // The helper hands over a plain CDialog, and the cast makes sure that check runs on the
        // Open Titles dialog alone.
        CDialogAnswer closer(platform, [&](CDialog& d) {
            if (auto* o = dynamic_cast<COpenTitlesDlg*>(&d)) check(*o);
        });
        const INT_PTR rc = dlg.DoModal();
        // Copied before dlg goes out of scope, whichever way the dialog was ended.
        if (result) result->Copy(dlg.m_titleCodes);
        return rc;
    }
    static std::set<int> Ticks(COpenTitlesDlg& d)
    {
        // GetSel gives a negative value on an error, so the test is for greater than 0 and not for
        // nonzero; otherwise a bad index would count as ticked.
        std::set<int> s;
        for (int i = 0; i < d.m_titleList.GetCount(); ++i)
            if (d.m_titleList.GetSel(i) > 0) s.insert(i);
        return s;
    }
    // Gives a point just inside the item's top left corner, in the list's client coordinates,
    // which is what HoverAt takes.
    static CPoint PointOf(COpenTitlesDlg& d, int item)
    {
        CRect rc;
        d.m_titleList.GetItemRect(item, &rc);
        return CPoint(rc.left + 5, rc.top + 2);
    }

    // The release folder. The dialog loads its pages and pictures from here on each run, so a test
    // can replace files between two calls of Run.
    CString data;
};

}  // namespace

TEST_F(OpenTitlesTest, ListsGroupsAndTicksTheOpenCodes)
{
    // Both titles of group A are open, yet the heading at index 0 stays unticked: ticks follow the
    // codes given and are not derived from the group.
    Run({"T-A1", "T-A2"}, [](COpenTitlesDlg& d) {
        ASSERT_EQ(d.m_titleList.GetCount(), 6);   // "~Hidden" and the record without a title are left out
        CString text;
        d.m_titleList.GetText(0, text);
        // A heading row shows the dialog's fixed text and not the record's own title "A group".
        EXPECT_EQ(text, COpenTitlesDlg::kHeadingText);
        d.m_titleList.GetText(1, text);
        EXPECT_EQ(text, "      A one");
        EXPECT_EQ(d.m_titleList.GetItemData(5), 5u);   // the record number
        EXPECT_TRUE(d.m_titleList.IsItemDisabled(3));    // a heading followed by a heading
        EXPECT_FALSE(d.m_titleList.IsItemDisabled(4));
        EXPECT_EQ(Ticks(d), (std::set<int>{1, 2}));
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        // Cancel is sent from inside the callback, so the dialog ends here and not through the
        // helper's OK.
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(OpenTitlesTest, TickRules)
{
    // Each case gives the ticks before the click, the item clicked, the ticks after it, and
    // whether a beep is due.
    struct Case {
        const char* name;
        std::set<int> start;
        int clicked;
        std::set<int> expected;
        bool beep;
    } cases[] = {
        {"a heading ticks its group and unticks the others", {1, 2}, 4, {4, 5}, false},
        {"unticking a title unticks its heading", {0, 1, 2}, 1, {2}, false},
        {"a title of another group unticks the other groups", {4, 5}, 1, {1}, false},
        {"unticking a heading unticks its group", {0, 1, 2}, 0, {}, false},
        {"a heading of a ticked title's group ticks the whole group", {5}, 0, {0, 1, 2}, false},
        {"a disabled heading never stays ticked", {1}, 3, {1}, true},
    };
    Run({}, [&](COpenTitlesDlg& d) {
        for (const Case& c : cases) {
            // Ticks are set directly, without ApplyClick, so the rules do not act while the start
            // state is being built.
            for (int i = 0; i < d.m_titleList.GetCount(); ++i) d.m_titleList.SetSel(i, c.start.count(i) > 0);
            const size_t beeps = platform.beeps.size();
            // ApplyClick expects the clicked item to be toggled already. First case: {1, 2}
            // becomes {1, 2, 4}, then the rules clear group A and add title 5, giving {4, 5}. Last
            // case: heading 3 is ticked, and ApplyClick takes the tick back with a beep, leaving
            // {1}.
            d.m_titleList.SetSel(c.clicked, d.m_titleList.GetSel(c.clicked) <= 0);   // the list's own toggle
            d.ApplyClick(c.clicked);
            EXPECT_EQ(Ticks(d), c.expected) << c.name;
            EXPECT_EQ(platform.beeps.size() > beeps, c.beep) << c.name;
            // OK is enabled exactly when something is ticked; the case that ends with an empty set
            // expects it disabled.
            EXPECT_EQ(d.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE, !c.expected.empty()) << c.name;
        }
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(OpenTitlesTest, OkReturnsTheTickedCodesHeadingsIncluded)
{
    CStringArray codes;
    const INT_PTR rc = Run({"G-A", "T-A1", "T-A2"}, [](COpenTitlesDlg& d) { d.SendMessage(WM_COMMAND, IDOK, 0); }, &codes);
    EXPECT_EQ(rc, IDOK);
    // Fatal on purpose, since reading codes[2] below needs three entries.
    ASSERT_EQ(codes.GetSize(), 3);
    EXPECT_EQ(codes[0], "G-A");
    EXPECT_EQ(codes[2], "T-A2");
}

TEST_F(OpenTitlesTest, HoverPagesAndPictures)
{
    // The page changes only after the pointer has rested on an item, so each HoverAt call stands
    // for one pass of that check. Calling it directly keeps the test free of real time and of the
    // real pointer.
    Run({}, [&](COpenTitlesDlg& d) {
        // The opening page: two pictures side by side, its text without tags.
        EXPECT_EQ(d.m_strCurrentPage, d.PageAddress(-1));
        EXPECT_EQ(d.m_strPage, "Opening & welcome");
        // Fatal, because the positions compared next mean nothing unless both pictures were
        // loaded.
        ASSERT_NE(d.m_picture1.m_hDib, nullptr);
        ASSERT_NE(d.m_picture2.m_hDib, nullptr);
        CRect first, second;
        d.m_picture1.GetWindowRect(&first);
        d.m_picture2.GetWindowRect(&second);
        // The right edge of a CRect lies one past its last pixel, so equal values mean that the
        // pictures touch without gap or overlap.
        EXPECT_EQ(second.left, first.right);
        EXPECT_EQ(second.top, first.top);

        // Resting on a title: the pass that finds it and three more show its page.
        const CPoint one = PointOf(d, 1);
        for (int pass = 0; pass < 3; ++pass) d.HoverAt(one);
        // Three passes are not enough: the first finds the item and two more count. The fourth
        // call below brings the page.
        EXPECT_EQ(d.m_strCurrentPage, d.PageAddress(-1));
        d.HoverAt(one);
        EXPECT_EQ(d.m_strCurrentPage, d.PageAddress(1));
        EXPECT_EQ(d.m_strPage, "About A one");
        EXPECT_NE(d.m_picture1.m_hDib, nullptr);
        // The page of this title names one picture, so the second must be released and not left
        // over from the opening page.
        EXPECT_EQ(d.m_picture2.m_hDib, nullptr);
        EXPECT_EQ(d.m_titleList.GetCaretIndex(), 1);

        // Another item and back: three passes again.
        for (int pass = 0; pass < 4; ++pass) d.HoverAt(PointOf(d, 0));
        // Resting on the heading at index 0 brings the opening page back.
        EXPECT_EQ(d.m_strCurrentPage, d.PageAddress(-1));
        for (int pass = 0; pass < 3; ++pass) d.HoverAt(one);
        // The earlier rest on this title must not count towards the new one; a counter kept across
        // items would show the page too early here.
        EXPECT_EQ(d.m_strCurrentPage, d.PageAddress(-1));
        d.HoverAt(one);
        EXPECT_EQ(d.m_strCurrentPage, d.PageAddress(1));

        // Outside the list's client area nothing is under the pointer.
        CRect client;
        d.m_titleList.GetClientRect(&client);
        EXPECT_EQ(d.ItemFromListPoint(CPoint(5, client.Height() + 3)), -1);
        EXPECT_EQ(d.ItemFromListPoint(CPoint(5, -1)), -1);
        EXPECT_EQ(d.ItemFromListPoint(CPoint(client.Width() + 2, one.y)), -1);
        // This point lies inside the client area, so -1 comes from there being no item under it.
        // It needs a list taller than its six rows.
        EXPECT_EQ(d.ItemFromListPoint(CPoint(5, client.Height() - 2)), -1);   // below the last item
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(OpenTitlesTest, PicturesWiderThanThePageAreScaledIntoIt)
{
    // 300 and 200 pixels side by side in a page text 264 pixels wide: both scaled by one factor.
    QImage wide(300, 120, QImage::Format_RGB32), narrow(200, 60, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    narrow.fill(Qt::green);
    // Replaces the fixture's small bitmaps before the dialog starts and loads them.
    wide.save(QString::fromUtf8((data + "HTML/images/opena.bmp").GetString()), "BMP");
    narrow.save(QString::fromUtf8((data + "HTML/images/openb.bmp").GetString()), "BMP");
    Run({}, [&](COpenTitlesDlg& d) {
        CRect client, first, second, page, ok;
        d.GetClientRect(&client);
        d.m_picture1.GetWindowRect(&first);
        d.m_picture2.GetWindowRect(&second);
        d.GetDlgItem(1102)->GetWindowRect(&page);
        d.GetDlgItem(IDOK)->GetWindowRect(&ok);
        // GetWindowRect gives screen coordinates, while client.right is relative to the dialog.
        // All four are converted so that they can be compared.
        for (CRect* r : {&first, &second, &page, &ok}) d.ScreenToClient(r);
        EXPECT_EQ(second.left, first.right);
        EXPECT_LE(second.right, page.right);
        // Together with the check above: the pair must fill the page width to within 2 pixels, not
        // merely fit. With 264 pixels for 500 the factor is 0.528, so the widths come to about 158
        // and 106.
        EXPECT_GE(second.right, page.right - 2);
        EXPECT_LE(second.right, client.right);
        // One factor, aspect kept.
        EXPECT_NEAR(first.Width() * 200.0 / 300.0, second.Width(), 1.5);
        // Sizes are whole pixels, and an error of one pixel in the height grows with the ratio:
        // 2.5 in the width here, 3.3 for the second picture. Hence the tolerances of 3 and 4.
        EXPECT_NEAR(first.Height() * 300.0 / 120.0, first.Width(), 3.0);
        EXPECT_NEAR(second.Height() * 200.0 / 60.0, second.Width(), 4.0);
        // The text below both pictures and above the buttons.
        EXPECT_GE(page.top, std::max(first.bottom, second.bottom));
        EXPECT_LE(page.bottom, ok.top);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    // Pictures that fit keep their natural size.
    QImage small(40, 20, QImage::Format_RGB32);
    // Twice 40 pixels is well below the page width, so no scaling may happen, and small pictures
    // must not be enlarged either.
    small.fill(Qt::red);
    small.save(QString::fromUtf8((data + "HTML/images/opena.bmp").GetString()), "BMP");
    small.save(QString::fromUtf8((data + "HTML/images/openb.bmp").GetString()), "BMP");
    Run({}, [&](COpenTitlesDlg& d) {
        CRect first;
        d.m_picture1.GetWindowRect(&first);
        EXPECT_EQ(first.Width(), 40);
        EXPECT_EQ(first.Height(), 20);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

// PictureName works on the markup alone, so neither fixture nor files are needed. A picture named
// as .gif is looked for as .bmp, and a path with a further folder or ".." after "images/" gives an
// empty name, which keeps a page from reaching outside the picture folder.
TEST(OpenTitlesPictures, NamesComeFromTheMarkupAndStayInTheirFolder)
{
    struct Case {
        const char* page;
        const char* first;
        const char* second;
    } cases[] = {
        {"<IMG SRC=\"images/a.bmp\"><IMG SRC=\"images/b.gif\">", "a.bmp", "b.bmp"},
        {"<IMG SRC=\"images/only.bmp\">", "only.bmp", ""},
        {"no pictures here", "", ""},
        {"<IMG SRC=\"images/../secret.bmp\">", "", ""},
        {"<IMG SRC=\"images/sub/x.bmp\">", "", ""},
    };
    for (const Case& c : cases) {
        // Pictures are counted from 1; asking for one that the page does not have gives an empty
        // name.
        EXPECT_EQ(COpenTitlesDlg::PictureName(c.page, 1), c.first) << c.page;
        EXPECT_EQ(COpenTitlesDlg::PictureName(c.page, 2), c.second) << c.page;
    }
}
