// The release list and its searches, the update choice, switching releases and the restart on a new update.
#include "HomeTestSupport.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "shell/OpenReleaseDlg.h"
#include "shell/Release.h"
#include "shell/SelectUpdateDlg.h"
#include "shell/ShellIds.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {

using ReleaseListTest = HomeTest;

// The title and release number go into the smallest identification file the searches can read. The
// folder must end in a slash, since the file name is appended to it directly. Pass another
// spelling of the name to test matching that ignores case.
void WriteId(const CString& folder, const char* title, int release, const char* name = "CostData.ID")
{
    CString text;
    text.Format("[CostData]\nTitle=%s\nRelease=%d\n", title, release);
    WriteTextFile(folder + name, text.str());
}

// The dialog keeps its list in four arrays that share one index, so this walks them by the length
// of m_paths and needs the others to be as long. One string per entry lets a single comparison
// check order, count and values together.
std::vector<std::string> Entries(const COpenReleaseDlg& dlg)
{
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(dlg.m_paths.GetSize()); ++i) {
        CString e;
        e.Format("%s|%s|%d|%d", dlg.m_paths[i].GetString(), dlg.m_titles[i].GetString(), dlg.m_releases[i], dlg.m_scanned[i]);
        out.push_back(e.str());
    }
    return out;
}

std::string Entry(const CString& path, const char* title, int release, int scanned)
{
    CString e;
    // The format must stay the same as in Entries, or no comparison between the two can match.
    e.Format("%s|%s|%d|%d", path.GetString(), title, release, scanned);
    return e.str();
}

// Escape is down for the first key-state query only, as a press that is let go.
class CEscapePlatform : public CRecordingPlatform {
public:
    int escapeDown = 1;
    SHORT GetAsyncKeyState(int key) override
    {
        // The other keys are reported as up and do not use up the press, so the order in which
        // keys are queried does not matter.
        if (key == VK_ESCAPE && escapeDown > 0) {
            --escapeDown;
            // The high bit of the result means that the key is down now.
            return SHORT(0x8000);
        }
        return 0;
    }
};

}  // namespace

TEST_F(ReleaseListTest, AddReleaseKeepsOnePathSortedByteWise)
{
    COpenReleaseDlg dlg;
    const CString a = Folder("a"), b = Folder("b"), upper = Folder("B");
    // The additions come in the order b, a, B, so the expected list can only come from sorting. By
    // bytes 'B' is 66, 'a' is 97 and 'b' is 98.
    dlg.AddRelease(b, "Bee", 1, 0);
    dlg.AddRelease(a, "Ay", 2, 1);
    dlg.AddRelease(upper, "Upper", 3, 0);   // 'B' sorts before 'a'
    EXPECT_EQ(Entries(dlg), (std::vector<std::string>{Entry(upper, "Upper", 3, 0), Entry(a, "Ay", 2, 1), Entry(b, "Bee", 1, 0)}));

    // A listed path takes the new title and release and keeps its flag; spelt otherwise it is the same path.
    dlg.AddRelease(Folder("x") + "../b//", "Bee 2", 4, 1);
    EXPECT_EQ(Entries(dlg)[2], Entry(b, "Bee 2", 4, 0));

    // Duplicates left in the list: the one found from the end is kept, the others go.
    dlg.m_paths.InsertAt(0, a);
    dlg.m_titles.InsertAt(0, "Stale");
    dlg.m_releases.InsertAt(0, WORD(9));
    dlg.m_scanned.InsertAt(0, WORD(0));
    dlg.AddRelease(a, "Fresh", 5, 0);
    // Flag 1 on the Fresh entry shows which copy survived: the one at index 2 had 1, the stale one
    // at index 0 had 0, and the call itself passed 0.
    EXPECT_EQ(Entries(dlg), (std::vector<std::string>{Entry(upper, "Upper", 3, 0), Entry(a, "Fresh", 5, 1), Entry(b, "Bee 2", 4, 0)}));
}

TEST_F(ReleaseListTest, TheProfileListLoadsCleanWithTheReleaseInUseSelected)
{
    const CString a = Folder("rel-a"), current = Folder("rel-c");
    WriteId(a, "Alpha", 1);
    WriteId(current, "Current", 7, "costdata.id");   // found ignoring case
    // The count says 4 but only sections 0 to 2 are written, so loading also has to cope with a
    // section that does not exist.
    AppWriteProfileInt("Release Information", "Total Paths", 4);
    AppWriteProfileString("Release 0 Information", "Path", a);
    AppWriteProfileString("Release 0 Information", "Title", "Old");
    // An entry with an empty path is dropped on loading, even though it has a title.
    AppWriteProfileString("Release 1 Information", "Path", "");
    AppWriteProfileString("Release 1 Information", "Title", "Nothing");
    // This is the folder of entry 0 spelt differently, so the two become one. The title Alpha
    // comes from here and replaces Old, while the Scanned value 1 below is not taken over.
    AppWriteProfileString("Release 2 Information", "Path", a + "../rel-a/");
    AppWriteProfileString("Release 2 Information", "Title", "Alpha");
    AppWriteProfileInt("Release 2 Information", "Release", 1);
    AppWriteProfileInt("Release 2 Information", "Scanned", 1);

    std::vector<CString> items;
    // GetCurSel gives -1 when nothing is selected, so a remaining -2 would mean that the callback
    // never ran.
    int selected = -2;
    // DoModal does not return until the dialog is ended, so the answer has to be set up before it.
    // The list box is read inside the callback, while its window still exists.
    CDialogAnswer closer(platform, [&](CDialog& d) {
        auto& dlg = dynamic_cast<COpenReleaseDlg&>(d);
        for (int i = 0; i < dlg.m_releaseList.GetCount(); ++i) {
            CString t;
            dlg.m_releaseList.GetText(i, t);
            items.push_back(t);
        }
        selected = dlg.m_releaseList.GetCurSel();
        d.SendMessage(WM_COMMAND, IDOK, 0);
    });
    COpenReleaseDlg dlg;
    // This folder is not in the stored list. The dialog adds it and takes title and release number
    // from its identification file.
    dlg.m_strDataFolder = current;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(items, (std::vector<CString>{"Alpha (" + a + ")", "Current (" + current + ")"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(dlg.m_strDataFolder, current);
    // OK writes the cleaned list back: of the four stored entries one is left, and the current
    // release joins it, which makes 2.
    EXPECT_EQ(AppGetProfileInt("Release Information", "Total Paths", 0), 2);
    EXPECT_EQ(AppGetProfileString("Release 0 Information", "Path", ""), a);
    EXPECT_EQ(AppGetProfileInt("Release 0 Information", "Scanned", -1), 0);   // the first entry's flag
    EXPECT_EQ(AppGetProfileString("Release 1 Information", "Path", ""), current);
    EXPECT_EQ(AppGetProfileInt("Release 1 Information", "Release", 0), 7);
    EXPECT_EQ(AppGetProfileInt("Release 1 Information", "Scanned", -1), 0);
}

TEST_F(ReleaseListTest, SearchFindsReleasesOnTheVolumesWithinItsDepth)
{
    const CString root = Folder("volume");
    WriteId(root + "a/", "A", 1);
    WriteId(root + "b/sub/", "B", 2, "costdata.id");
    WriteId(root + "deep/1/", "One", 3);
    WriteId(root + "deep/1/2/", "Two", 4);
    WriteTextFile(root + "CostData.ID/keep", "");   // a folder of that name is no release
    // The link points back to the folder that holds it, so a search that followed it would find
    // the same releases again under longer paths.
    ASSERT_EQ(::symlink(root.GetString(), (root + "loop").GetString()), 0);

    COpenReleaseDlg dlg;
    CStringArray found;
    BOOL stop = FALSE;
    // The search starts at level 0 with a limit of 3, so levels 0, 1 and 2 are read. Here deep/ is
    // level 1 and deep/1/ is level 2; deep/1/2/ would be level 3, so release Two is not found.
    dlg.SearchFolder("costdata.id", root, 0, 3, found, nullptr, stop);
    std::vector<CString> files;
    for (int i = 0; i < static_cast<int>(found.GetSize()); ++i) files.push_back(found[i]);
    // Three levels: the root and two below it; the link back to the root is not followed.
    EXPECT_EQ(files, (std::vector<CString>{root + "a/CostData.ID", root + "b/sub/costdata.id", root + "deep/1/CostData.ID"}));

    // The automatic search over the volumes replaces the scanned entries and keeps the ones added by hand.
    const CString hand = Folder("by-hand"), gone = Folder("gone");
    WriteId(hand, "Hand", 5);
    AppWriteProfileInt("Release Information", "Total Paths", 2);
    AppWriteProfileString("Release 0 Information", "Path", hand);
    AppWriteProfileString("Release 0 Information", "Title", "Hand");
    // The folder gone has no identification file. Its entry carries the scanned flag, so the new
    // search drops it, while the hand entry has no flag and stays.
    AppWriteProfileString("Release 1 Information", "Path", gone);
    AppWriteProfileString("Release 1 Information", "Title", "Gone");
    AppWriteProfileInt("Release 1 Information", "Scanned", 1);
    platform.volumes = {CVolume{root}};
    std::vector<std::string> after;
    CDialogAnswer closer(platform, [&](CDialog& d) {
        auto& open = dynamic_cast<COpenReleaseDlg&>(d);
        // The handler is called directly while the dialog is open, because it works on the
        // dialog's controls as well as on the arrays.
        open.OnAutoSearch();
        after = Entries(open);
        CString title;
        d.GetDlgItemText(1074, title);
        EXPECT_EQ(title, "Open Release");   // the texts come back
    });
    COpenReleaseDlg open;
    open.m_strDataFolder = hand;
    open.DoModal();
    // The hand entry keeps release 0, as the profile held no number for it, although its file says
    // 5: a listed path is not read again. Release Two shows up here, so the automatic search goes
    // deeper than the limit of 3 used above.
    EXPECT_EQ(after, (std::vector<std::string>{Entry(hand, "Hand", 0, 0), Entry(root + "a/", "A", 1, 1),
                                               Entry(root + "b/sub/", "B", 2, 1), Entry(root + "deep/1/", "One", 3, 1),
                                               Entry(root + "deep/1/2/", "Two", 4, 1)}));
    EXPECT_EQ(platform.beeps.size(), 1u);
}

TEST_F(ReleaseListTest, EscapeAsksAndYesStopsWithNothingChanged)
{
    const CString root = Folder("volume");
    WriteId(root + "a/", "A", 1);
    WriteId(root + "b/", "B", 2);
    // Yes has to run first. OK stores the list in the profile, so after a No pass the entry for b/
    // would be loaded again and the Yes pass would find it listed.
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        // A new platform in each pass sets the Escape press back to one and starts with no
        // recorded message boxes.
        CEscapePlatform escape;
        escape.volumes = {CVolume{root}};
        escape.messageBoxAnswers = {answer};
        CScopedPlatform scoped(escape);
        std::vector<std::string> after;
        CDialogAnswer closer(platform, [&](CDialog& d) {
            auto& open = dynamic_cast<COpenReleaseDlg&>(d);
            open.OnAutoSearch();
            after = Entries(open);
        });
        COpenReleaseDlg open;
        // The release in use is put on the list when the dialog opens, so a/ is there with flag 0
        // before the search begins.
        open.m_strDataFolder = root + "a/";
        // The dialog is still there after the search: the Escape did not cancel it.
        EXPECT_EQ(open.DoModal(), IDOK);
        ASSERT_EQ(escape.messageBoxes.size(), 1u);
        EXPECT_EQ(escape.messageBoxes[0].text, COpenReleaseDlg::kStopQuestion);
        EXPECT_EQ(escape.messageBoxes[0].caption, "CostList");
        EXPECT_EQ(escape.messageBoxes[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
        // With Yes the list stays as it was before the search. With No the search goes on and adds
        // b/ as scanned, while a/, found as well, keeps its flag 0 because it was already listed.
        if (answer == IDYES)
            EXPECT_EQ(after, (std::vector<std::string>{Entry(root + "a/", "A", 1, 0)}));
        else
            EXPECT_EQ(after, (std::vector<std::string>{Entry(root + "a/", "A", 1, 0), Entry(root + "b/", "B", 2, 1)}));
    }
}

TEST_F(ReleaseListTest, ManualSearchAddsTheFolderOfACostDataId)
{
    const CString current = Folder("current"), picked = Folder("picked"), empty = Folder("empty");
    WriteId(current, "Current", 1);
    WriteId(picked, "Picked", 2);
    // The file has the right section but another name, and its folder holds no CostData.ID.
    WriteTextFile(empty + "OTHER.ID", "[CostData]\n");
    // The answers are used up in order, one for each of the two OnManualSearch calls below.
    platform.fileDialogAnswers = {picked + "CostData.ID", empty + "OTHER.ID"};
    std::vector<std::string> after;
    CDialogAnswer closer(platform, [&](CDialog& d) {
        auto& open = dynamic_cast<COpenReleaseDlg&>(d);
        open.OnManualSearch();
        open.OnManualSearch();
        after = Entries(open);
    });
    COpenReleaseDlg open;
    open.m_strDataFolder = current;
    open.DoModal();
    // A release picked by hand gets flag 0, so a later automatic search will not remove it. The
    // second pick adds nothing and causes the one message box checked below.
    EXPECT_EQ(after, (std::vector<std::string>{Entry(current, "Current", 1, 0), Entry(picked, "Picked", 2, 0)}));
    ASSERT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_EQ(platform.fileDialogs[0].filter, "Tarvex Data Identifier Files (*.ID)|*.ID||");
    EXPECT_EQ(platform.fileDialogs[0].defaultExt, "ID");
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, COpenReleaseDlg::kNoIdFile);
}

TEST_F(ReleaseListTest, UpdateDialogListsTheUpdateFoldersOfTheDataYear)
{
    theSettings.m_strDataYear = "1999";
    // The data year is part of the folder name, so m_strDataYear has to be set before the dialog
    // opens.
    const CString root = ProgramFolder() + "Updates/Cost1999/";
    struct Result {
        INT_PTR rc = 0;
        std::vector<CString> items;
        int selected = -1;
        CString folder;
    };
    // Opens the dialog with the given update folder as the one in use and answers OK. A pick of -1
    // leaves the dialog's own selection alone, which is how the preselection is tested.
    auto run = [&](const CString& current, int pick) {
        Result r;
        CDialogAnswer closer(platform, [&](CDialog& d) {
            auto& dlg = dynamic_cast<CSelectUpdateDlg&>(d);
            for (int i = 0; i < dlg.m_updateList.GetCount(); ++i) {
                CString t;
                dlg.m_updateList.GetText(i, t);
                r.items.push_back(t);
            }
            // Read before SetCurSel, so that it holds the dialog's choice and not the one made by
            // the test.
            r.selected = dlg.m_updateList.GetCurSel();
            if (pick >= 0) dlg.m_updateList.SetCurSel(pick);
            d.SendMessage(WM_COMMAND, IDOK, 0);
        });
        CSelectUpdateDlg dlg;
        dlg.m_strUpdateFolder = current;
        r.rc = dlg.DoModal();
        r.folder = dlg.m_strUpdateFolder;
        return r;
    };
    // No root, then an empty one: the dialog ends by itself.
    for (int pass = 0; pass < 2; ++pass) {
        const Result r = run(root + "b/", -1);
        EXPECT_EQ(r.rc, IDCANCEL);
        EXPECT_TRUE(r.items.empty());
        QDir().mkpath(QString::fromUtf8(root.GetString()));
    }
    // The folders are made in the order b, a to show that the list is sorted. Neither the hidden
    // folder nor the plain file c.txt may appear in it.
    for (const char* f : {"b", "a", ".hidden"}) QDir().mkpath(QString::fromUtf8((root + f).GetString()));
    WriteTextFile(root + "c.txt", "not an update");
    const Result second = run(root + "b/", -1);
    EXPECT_EQ(second.rc, IDOK);
    EXPECT_EQ(second.items, (std::vector<CString>{CSelectUpdateDlg::kNoUpdate, "a", "b"}));
    // Item 0 stands for no update, so a is item 1 and b, the folder in use, is item 2.
    EXPECT_EQ(second.selected, 2);
    EXPECT_EQ(second.folder, root + "b/");
    // Choosing item 0 returns an empty folder, which callers take as working without an update.
    EXPECT_EQ(run(root + "b/", 0).folder, "");
    EXPECT_EQ(run("", 1).folder, root + "a/");
    EXPECT_EQ(run("", -1).selected, 0);

    // Another root from the profile.
    WriteGlobalSetting("1999 UpdatePaths", Folder("elsewhere"));
    QDir().mkpath(QString::fromUtf8((Folder("elsewhere") + "x").GetString()));
    EXPECT_EQ(run("", 1).folder, Folder("elsewhere") + "x/");
}

TEST_F(ReleaseListTest, SetReleaseTakesAWorkingReleaseWithItsOwnUpdate)
{
    const CString first = MakeHomeRelease();
    ASSERT_TRUE(Start());
    view->SetLocation("021", "Massachusetts", "Boston");
    ASSERT_EQ(Text(frame->m_wndHomeBar, IDC_LOCATION_CAPTION), " 1999 Q1 Boston, MA (021)");

    ReleaseSpec second = StandardRelease();
    // A year other than 1999 makes the switch look for its update under "2000 CurrentUpdatePath",
    // the setting each case below fills in.
    second.dataYear = "2000";
    second.productTitle = "Second Release";
    second.locationPrefix = "2000 Q2";
    const CString good = Folder("second"), noId = Folder("no-id"), unreadable = Folder("unreadable");
    MakeRelease(good, second);
    // This folder has a readable book code but no identification file. The next one has the
    // identification file and a table that cannot be opened, so the two cases fail at different
    // steps.
    WriteBookCode(noId, second);
    WriteTextFile(unreadable + "CostData.ID", "[CostData]\n");
    WriteTextFile(unreadable + "BookCode.tsk", "not a table");
    ReleaseSpec updated = second;
    updated.productTitle = "Second Updated";
    const CString update = Folder("update"), broken = Folder("broken-update");
    WriteBookCode(update, updated);
    WriteTextFile(broken + "BookCode.tsk", "not a table");

    // The order of the cases matters. The two refused ones run while the first release is still in
    // use and expect to find it unchanged; from the third on, the second release is in use.
    struct Case {
        const char* name;
        CString folder;
        CString storedUpdate;            // "2000 CurrentUpdatePath" before
        CString dataFolder, title, updateFolder, caption;
        size_t messages;                 // message dialogs shown (5000, then 506)
    } cases[] = {
        {"no id", noId, "", first, "Fixture Cost Data", "", " 1999 Q1 Boston, MA (021)", 1},
        {"unreadable", unreadable, "", first, "Fixture Cost Data", "", " 1999 Q1 Boston, MA (021)", 2},
        {"good", good, "", good, "Second Release", "", " 2000 Q2 Boston, MA (021)", 0},
        {"its update", good, update, good, "Second Updated", update, " 2000 Q2 Boston, MA (021)", 0},
        {"broken update", good, broken, good, "Second Release", "", " 2000 Q2 Boston, MA (021)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteGlobalSetting("2000 CurrentUpdatePath", c.storedUpdate);
        // A new closer for each case, so that its texts count the messages of that case alone.
        CDialogAnswer closer(platform);
        view->SetRelease(c.folder);
        EXPECT_EQ(theSettings.m_strDataFolder, c.dataFolder);
        EXPECT_EQ(theSettings.m_strProductTitle, c.title);
        EXPECT_EQ(theSettings.m_strUpdateFolder, c.updateFolder);
        // The place chosen at the start, 021 Boston, survives each switch; just the prefix in
        // front of it follows the release.
        EXPECT_EQ(Text(frame->m_wndHomeBar, IDC_LOCATION_CAPTION), c.caption);
        EXPECT_EQ(Caption(), c.title + " -  [No Active Project]");
        ASSERT_EQ(closer.texts.size(), c.messages);
        if (c.messages) EXPECT_EQ(closer.texts.back().Left(20), CString("Tarvex could not fin"));
        EXPECT_EQ(view->m_units.m_strDataPath, c.dataFolder);
        EXPECT_EQ(AppGetProfileString("Paths", "CostData", ""), c.dataFolder);
        // The PDF files were the release's and stay so.
        EXPECT_EQ(theSettings.m_strPdfFolder, c.dataFolder);
    }
    // The last case had stored the broken folder here. The switch replaced it with an empty value,
    // so it is not tried again next time.
    EXPECT_EQ(GetGlobalSetting("2000 CurrentUpdatePath", "?"), "");   // what the last switch used
}

TEST_F(ReleaseListTest, ANewUpdateIsCheckedAndRestartsTheProgram)
{
    MakeHomeRelease();
    ASSERT_TRUE(Start());
    const CString root = ProgramFolder() + "Updates/Cost1999/";
    // Patch1 has no BookCode.tsk and still counts as a working update. In the list, item 0 is no
    // update, item 1 is Patch1 and item 2 is Patch2.
    QDir().mkpath(QString::fromUtf8((root + "Patch1").GetString()));
    WriteTextFile(root + "Patch2/BookCode.tsk", "not a table");
    const CString data = theSettings.m_strDataFolder;

    // pick: the update list item chosen (-1: as selected); OpenRelease: Cancel.
    auto run = [&](int pick) {
        // OnOpenRelease shows the release dialog and then, although that one is cancelled, the
        // update dialog. One callback serves both and tells them apart by type. The two do not add
        // to texts, so the returned size counts message dialogs.
        CDialogAnswer closer(platform, [pick](CDialog& d) {
            if (dynamic_cast<COpenReleaseDlg*>(&d)) d.EndDialog(IDCANCEL);
            if (auto* u = dynamic_cast<CSelectUpdateDlg*>(&d)) {
                if (pick >= 0) u->m_updateList.SetCurSel(pick);
                d.SendMessage(WM_COMMAND, IDOK, 0);
            }
        });
        view->OnOpenRelease();
        Pump();
        return closer.texts.size();
    };

    // The update in use chosen again: nothing restarts.
    EXPECT_EQ(run(0), 0u);
    EXPECT_TRUE(platform.programsStarted.empty());
    EXPECT_EQ(GetGlobalSetting("1999 CurrentUpdatePath", "?"), "");

    // A broken update: message 506, the update stays as it was.
    EXPECT_EQ(run(2), 1u);
    EXPECT_TRUE(platform.programsStarted.empty());
    EXPECT_TRUE(theSettings.m_strUpdateFolder.IsEmpty());
    ASSERT_EQ(m_app->m_pMainWnd, frame);

    // A working one: stored, the notice, the frame gone without the shut-down page and the program again.
    WriteTextFile(data + "HTML/SHUTDOWN.HTM", "<HTML></HTML>");
    EXPECT_EQ(run(1), 0u);
    EXPECT_EQ(theSettings.m_strUpdateFolder, root + "Patch1/");
    EXPECT_EQ(AppGetProfileString("Paths", "CurrentUpdatePath", ""), root + "Patch1/");
    ASSERT_FALSE(platform.messageBoxes.empty());
    EXPECT_EQ(platform.messageBoxes.back().text, CContentView::kRestartNotice);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    // The frame and its view are destroyed by now, so the fixture's pointers are cleared before
    // Stop and the second Start.
    frame = nullptr;
    view = nullptr;
    ASSERT_EQ(platform.programsStarted.size(), 1u);
    EXPECT_EQ(platform.programsStarted[0].program, GetExecutablePath());
    EXPECT_TRUE(platform.programsStarted[0].arguments.empty());
    EXPECT_TRUE(platform.shellOpened.empty());
    Stop();

    // The program starts on the release with the update; a start that fails says so.
    ASSERT_TRUE(Start());
    EXPECT_EQ(theSettings.m_strUpdateFolder, root + "Patch1/");
    platform.startProgramResult = FALSE;
    // Patch1 is in use now, so choosing no update is a change and leads to a restart. When the
    // program cannot be started, the new choice stays in force and the frame is closed all the
    // same.
    EXPECT_EQ(run(0), 0u);
    EXPECT_EQ(platform.messageBoxes.back().text, CContentView::kRestartFailed);
    EXPECT_EQ(theSettings.m_strUpdateFolder, "");
    frame = nullptr;
    view = nullptr;
}

TEST_F(ReleaseListTest, StartWithABrokenUpdateFolderKeepsTheRelease)
{
    const CString release = MakeHomeRelease();
    const CString broken = Folder("broken");
    WriteTextFile(broken + "BookCode.tsk", "not a table");
    AppWriteProfileString("Paths", "CostData", release);
    AppWriteProfileString("Paths", "CurrentUpdatePath", broken);
    ASSERT_TRUE(Start());
    EXPECT_EQ(theSettings.m_strDataFolder, release);
    EXPECT_TRUE(theSettings.m_strUpdateFolder.IsEmpty());
    // The default "?" tells an emptied setting from one that is missing: the broken path was
    // overwritten with an empty string.
    EXPECT_EQ(AppGetProfileString("Paths", "CurrentUpdatePath", "?"), "");
    EXPECT_TRUE(platform.messageBoxes.empty());
}
