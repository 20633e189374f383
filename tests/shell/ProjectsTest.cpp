// Project folders: numbering, the list, New, Copy, Erase, renaming, names and notes, and the switch of the
// open project.
#include "HomeTestSupport.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/File.h"
#include "shell/ProjectDlg.h"
#include "shell/ShellIds.h"

#include <QDir>
#include <QWidget>

namespace {

using ProjectsTest = HomeTest;

// Creates missing parent folders as well, and a folder that is already there is no error.
void MakeFolder(const CString& path) { QDir().mkpath(QString::fromUtf8(path.GetString())); }

// One row of the project list, reduced to what the tests compare, so that a whole list can be
// checked with one expectation.
struct ListItem {
    CString name;
    CString folder;
    bool selected;
    bool operator==(const ListItem& o) const { return name == o.name && folder == o.folder && selected == o.selected; }
};

// Found by the test framework through the argument's namespace, so a failed comparison prints
// readable rows; "*" marks the selected one.
void PrintTo(const ListItem& item, std::ostream* os) { *os << (item.selected ? "*" : "-") << item.name << " " << item.folder; }

// The item data of a row is its index in m_folders. The row number will not do for that, because
// the list is sorted by name and rows move when projects are added.
std::vector<ListItem> Items(CProjectDlg& dlg)
{
    std::vector<ListItem> out;
    for (int i = 0; i < dlg.m_projectList.GetCount(); ++i) {
        CString name;
        dlg.m_projectList.GetText(i, name);
        out.push_back({name, dlg.m_folders[static_cast<int>(dlg.m_projectList.GetItemData(i))], i == dlg.m_projectList.GetCurSel()});
    }
    return out;
}

// The folder must be given as the dialog keeps it, with the final slash; if no row has it, the
// selection stays as it was. SetCurSel does not notify the dialog, so the handler is called here
// as a click would cause it.
void SelectItem(CProjectDlg& dlg, const CString& folder)
{
    for (int i = 0; i < dlg.m_projectList.GetCount(); ++i) {
        if (dlg.m_folders[static_cast<int>(dlg.m_projectList.GetItemData(i))] != folder) continue;
        dlg.m_projectList.SetCurSel(i);
        dlg.OnProjectSelChange();
    }
}

// Types into an edit as a user does: the text and the edit's modified flag.
void Type(CDialog& dlg, UINT id, const char* text)
{
    auto* edit = dynamic_cast<CEdit*>(dlg.GetDlgItem(static_cast<int>(id)));
    // A failure here leaves this helper but not the test that called it.
    ASSERT_TRUE(edit);
    edit->SetWindowText(text);
    // Must come after SetWindowText, which clears the flag in an edit control.
    edit->SetModify(TRUE);
}

// Sends the command straight to the dialog. The focus does not move as it would with a real click,
// so tests that depend on an edit losing it call the kill-focus handler themselves.
void Press(CDialog& dlg, UINT id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The control is the one of its window that has the focus (whether the window is active or not).
bool Focused(CDialog& dlg, UINT id)
{
    QWidget* w = dlg.GetDlgItem(static_cast<int>(id))->GetWidget();
    return w && w->window()->focusWidget() == w;
}

}  // namespace

// The number is the lowest one for which neither a CostN.prj nor a CostN.ERA exists. With
// Cost0.prj and cost1.ERA it is 2; with just Cost1.prj the gap at 0 is used.
TEST_F(ProjectsTest, NumberingSkipsUsedAndErasedNamesInAnyCase)
{
    struct Case {
        std::vector<const char*> folders, files;
        int expected;
    } cases[] = {
        {{}, {}, 0},
        {{"Cost0.prj", "cost1.ERA"}, {}, 2},
        {{"COST0.PRJ"}, {"Cost1.prj"}, 2},   // a file of that name counts too
        {{"Cost1.prj"}, {}, 0},
    };
    for (const Case& c : cases) {
        const CString root = Folder("numbering");
        // The cases share one folder, so what the case before made in it has to go first.
        QDir(QString::fromUtf8(root.GetString())).removeRecursively();
        MakeFolder(root);
        // The name is appended directly, so the root has to end in a slash.
        for (const char* f : c.folders) MakeFolder(root + f);
        for (const char* f : c.files) WriteTextFile(root + f, "");
        EXPECT_EQ(CProjectDlg::FreeProjectNumber(root), c.expected);
    }
}

// Runs New, Copy and Erase in one dialog. The list is copied after each step and compared once the
// dialog has closed, together with the files on disk.
TEST_F(ProjectsTest, ListNewCopyAndErase)
{
    const CString home = ProgramFolder();
    MakeFolder(home + "Cost4.PRJ");                           // no Summary: its folder name
    MakeFolder(home + "Cost7.prj");
    WriteIniString("Settings", "Summary", "Warehouse", home + "Cost7.prj/Settings.cfg");
    WriteIniString("Settings", "Zip Code", "021", home + "Settings.cfg");   // the project without a name
    WriteTextFile(home + "Cost7.prj/Project.UDL", "units");
    WriteTextFile(home + "Cost7.prj/Project.MRK", "marks");
    WriteIniText("Settings", "Its notes", home + "Cost7.prj/Settings.cfg");
    // A cost list kept outside the project folder. The copy must not go on pointing to it, which
    // is checked further down.
    WriteIniString("Current CostList Files", "UDLCostListOSFileName", "/tmp/x.udl", home + "Cost7.prj/Settings.cfg");
    WriteTextFile(home + "Notes.prj", "a file, not a project");

    std::vector<ListItem> first, afterNew, afterCopy, afterErase;
    // Used up in the order of the questions: New yes, Copy yes, the first Erase no, the second
    // yes. Another question in between would shift the answers.
    platform.messageBoxAnswers = {IDYES, IDYES, IDNO, IDYES};
    CDialogAnswer closer(platform, [&](CDialog& d) {
        auto& dlg = dynamic_cast<CProjectDlg&>(d);
        first = Items(dlg);
        Press(dlg, 3);   // New
        afterNew = Items(dlg);
        EXPECT_TRUE(Focused(dlg, 1074));
        SelectItem(dlg, home + "Cost7.prj/");
        Press(dlg, 5);   // Copy
        afterCopy = Items(dlg);
        // Copy has selected the new copy, so the project to erase must be selected again.
        SelectItem(dlg, home + "Cost0.prj/");
        Press(dlg, 4);   // Erase, answered No
        Press(dlg, 4);   // and Yes
        afterErase = Items(dlg);
        Press(dlg, IDCANCEL);
    });
    CProjectDlg dlg;
    dlg.m_strProjectsRoot = home;
    dlg.m_strFolder = home;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    // The leading blank sorts the no-project entry to the top. The file Notes.prj is missing from
    // the list, as a project has to be a folder.
    EXPECT_EQ(first, (std::vector<ListItem>{{" [No Active Project]", home, true}, {"Cost4", home + "Cost4.PRJ/", false},
                                            {"Warehouse", home + "Cost7.prj/", false}}));
    EXPECT_EQ(afterNew[2], (ListItem{"New Project", home + "Cost0.prj/", true}));   // sorted before "Warehouse"
    // (Cost0.prj is erased below.)
    EXPECT_EQ(ReadIniText("Settings", home + "Cost0.ERA/Settings.cfg"), CProjectDlg::kNewNotes);
    EXPECT_EQ(ReadIniString("Settings", "Zip Code", "", home + "Cost0.ERA/Settings.cfg"), "021");   // the current project's

    // Cost0.prj is in use at that moment, so the copy gets number 1. By name it comes before
    // "Cost4" and therefore lands in row 1.
    EXPECT_EQ(afterCopy[1], (ListItem{"Copy of Warehouse", home + "Cost1.prj/", true}));
    const CString copy = home + "Cost1.prj/";
    EXPECT_EQ(ReadTextFile(copy + "Project.UDL"), "units");
    EXPECT_EQ(ReadTextFile(copy + "Project.MRK"), "marks");
    // The source has no such file, and the copy must not invent one.
    EXPECT_FALSE(FileExists(copy + "Project.ADL"));
    EXPECT_EQ(ReadIniText("Settings", copy + "Settings.cfg"), "Its notes");
    // The default "?" tells a missing key from an empty one: getting "" means the copy has all
    // four keys with empty values, though the source had just the first.
    for (const char* key : {"UDLCostListOSFileName", "ADLCostListOSFileName", "DDLCostListOSFileName", "MDLCostListOSFileName"})
        EXPECT_EQ(ReadIniString("Current CostList Files", key, "?", copy + "Settings.cfg"), "") << key;

    EXPECT_TRUE(FileExists(home + "Cost0.ERA"));
    EXPECT_FALSE(FileExists(home + "Cost0.prj"));
    // With the selected project erased, the selection falls back to the no-project entry. The four
    // rows left are that entry, the copy, Cost4 and Warehouse.
    EXPECT_EQ(afterErase[0], (ListItem{" [No Active Project]", home, true}));
    EXPECT_EQ(afterErase.size(), 4u);
    EXPECT_EQ(platform.messageBoxes[0].caption, "Warning");
    EXPECT_EQ(platform.messageBoxes[3].text, "Are you sure you want to erase the New Project project?");
    // Number 0 is still taken by the erased Cost0.ERA and number 1 by the copy.
    EXPECT_EQ(CProjectDlg::FreeProjectNumber(home), 2);
}

TEST_F(ProjectsTest, FailedNewAndEraseAreReported)
{
    const CString home = ProgramFolder();
    // No folder can be made below a file.
    WriteTextFile(home + "blocked", "");
    {
        platform.messageBoxAnswers = {IDYES};
        CDialogAnswer closer(platform, [&](CDialog& d) {
            Press(d, 3);
            // After a failure there is no new project to name, so the focus must not go to the
            // name edit.
            EXPECT_FALSE(Focused(d, 1074));
        });
        CProjectDlg dlg;
        dlg.m_strProjectsRoot = home + "blocked/";
        dlg.m_strFolder = home;
        dlg.DoModal();
        ASSERT_EQ(platform.messageBoxes.size(), 2u);
        // The first box was the question and the second is the report. It names the root without
        // its final slash; the period ends the sentence.
        EXPECT_EQ(platform.messageBoxes[1].text, "The new project folder could not be made in " + home + "blocked.");
    }
    // An erased folder of that name exists already: nothing changes.
    MakeFolder(home + "Cost3.prj");
    // Written in lower case on purpose: the clash with Cost3.ERA has to be found whatever the
    // case.
    MakeFolder(home + "cost3.era");
    // The two boxes of the first part would otherwise be counted again below.
    platform.messageBoxes.clear();
    platform.messageBoxAnswers = {IDYES};
    std::vector<ListItem> after;
    CDialogAnswer closer(platform, [&](CDialog& d) {
        auto& dlg = dynamic_cast<CProjectDlg&>(d);
        SelectItem(dlg, home + "Cost3.prj/");
        Press(dlg, 4);
        after = Items(dlg);
    });
    CProjectDlg dlg;
    dlg.m_strProjectsRoot = home;
    dlg.m_strFolder = home;
    dlg.DoModal();
    ASSERT_EQ(platform.messageBoxes.size(), 2u);
    EXPECT_EQ(platform.messageBoxes[1].text, CProjectDlg::kEraseFailed);
    EXPECT_TRUE(FileExists(home + "Cost3.prj"));
    // The project that could not be erased stays in the list and stays selected.
    EXPECT_TRUE(after[1].selected);
}

// A refused name gives a beep and a message and leaves the folder as it is. The one accepted name
// comes last because the cases before it expect Cost0.prj to be there.
TEST_F(ProjectsTest, FolderNamesAreCheckedAndRenamed)
{
    const CString home = ProgramFolder();
    MakeFolder(home + "Cost0.prj");
    MakeFolder(home + "my job.prj");
    struct Case {
        // Null stands for a name of 252 characters, made in the loop. With the 4 of ".prj" it
        // comes to 256 bytes, one more than the 255 that common file systems allow.
        const char* typed;
        const char* message;   // null: renamed
        const char* folder;    // the folder afterwards
    } cases[] = {
        {"", CProjectFolderDlg::kEmpty, "Cost0.prj"},
        {"   ", CProjectFolderDlg::kEmpty, "Cost0.prj"},
        {"a.b", CProjectFolderDlg::kPeriods, "Cost0.prj"},
        {"..", CProjectFolderDlg::kPeriods, "Cost0.prj"},
        {"a/b", CProjectFolderDlg::kPeriods, "Cost0.prj"},
        {"a\\b", CProjectFolderDlg::kPeriods, "Cost0.prj"},
        {"MY JOB", CProjectFolderDlg::kRenameFailed, "Cost0.prj"},   // another project's in another case
        {nullptr, CProjectFolderDlg::kTooLong, "Cost0.prj"},          // 252 bytes
        {"  Smith Job ", nullptr, "Smith Job.prj"},
    };
    // Handed from case to case, so that after a rename it holds the new path. It has no final
    // slash, unlike the folders in the project list.
    CString folder = home + "Cost0.prj";
    for (const Case& c : cases) {
        const std::string typed = c.typed ? c.typed : std::string(252, 'x');
        SCOPED_TRACE(typed);
        platform.messageBoxes.clear();
        platform.beeps.clear();
        CString shown;
        CDialogAnswer closer(platform, [&](CDialog& d) {
            d.SetDlgItemText(1041, typed.c_str());
            Press(d, IDOK);
            // A refused name keeps the dialog open, so it needs Cancel to end; an accepted one has
            // closed it with OK already.
            if (c.message) {
                d.GetDlgItemText(1041, shown);
                Press(d, IDCANCEL);
            }
        });
        CProjectFolderDlg dlg;
        dlg.m_strFolderPath = folder;
        EXPECT_EQ(dlg.DoModal(), c.message ? IDCANCEL : IDOK);
        if (c.message) {
            ASSERT_EQ(platform.messageBoxes.size(), 1u);
            EXPECT_EQ(platform.messageBoxes[0].text, c.message);
            EXPECT_EQ(platform.messageBoxes[0].caption, "Warning");
            EXPECT_EQ(platform.beeps.size(), 1u);
            // The edit shows the folder name without its ".prj".
            EXPECT_EQ(shown, "Cost0");   // the old name again
        }
        EXPECT_TRUE(FileExists(home + c.folder));
        folder = dlg.m_strFolderPath;
    }
    // The blanks around the typed "  Smith Job " are cut off, while the one inside the name stays.
    EXPECT_EQ(folder, home + "Smith Job.prj");
}

// The name is stored as its edit loses the focus. The notes are still in the edit when the dialog
// is ended in one of three ways, and each of them has to store them.
TEST_F(ProjectsTest, NamesAndNotesAreStoredHoweverTheDialogEnds)
{
    const CString home = ProgramFolder();
    MakeFolder(home + "Cost0.prj");
    MakeFolder(home + "Cost1.prj");
    const CString config0 = home + "Cost0.prj/Settings.cfg", config1 = home + "Cost1.prj/Settings.cfg";
    struct Case {
        const char* name;
        // The first case calls the notes' kill-focus handler before Cancel; the other two send
        // just the closing command, so closing itself must save.
        std::function<void(CProjectDlg&)> end;
        INT_PTR rc;
    } cases[] = {
        {"focus moved", [](CProjectDlg& d) { d.OnNotesKillFocus(); Press(d, IDCANCEL); }, IDCANCEL},
        {"Escape (Cancel)", [](CProjectDlg& d) { d.SendMessage(WM_COMMAND, IDCANCEL, 0); }, IDCANCEL},
        {"Enter (Open)", [](CProjectDlg& d) { d.SendMessage(WM_COMMAND, IDOK, 0); }, IDOK},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has texts of its own, so what an earlier one stored cannot make it pass. The
        // line break checks that notes of several lines come back unchanged.
        const CString name = CString("Job ") + c.name, notes = CString("Notes\r\nof ") + c.name;
        CDialogAnswer closer(platform, [&](CDialog& d) {
            auto& dlg = dynamic_cast<CProjectDlg&>(d);
            SelectItem(dlg, home + "Cost0.prj/");
            Type(dlg, 1074, name);
            dlg.OnNameKillFocus();   // stored as the focus leaves it
            Type(dlg, 1029, notes);
            c.end(dlg);
        });
        CProjectDlg dlg;
        dlg.m_strProjectsRoot = home;
        dlg.m_strFolder = home;
        EXPECT_EQ(dlg.DoModal(), c.rc);
        // Both go into the same settings file: the name under the key Summary, the notes as a text
        // of the section.
        EXPECT_EQ(ReadIniString("Settings", "Summary", "", config0), name);
        EXPECT_EQ(ReadIniText("Settings", config0), notes);
        ++n;
    }

    // Typed, then another project clicked: stored for the one it was typed for.
    CDialogAnswer closer(platform, [&](CDialog& d) {
        auto& dlg = dynamic_cast<CProjectDlg&>(d);
        SelectItem(dlg, home + "Cost1.prj/");
        Type(dlg, 1029, "First notes");
        // The change of selection is what stores the notes here; the handler for the lost focus is
        // not called.
        SelectItem(dlg, home + "Cost0.prj/");
        Press(dlg, IDCANCEL);
    });
    CProjectDlg dlg;
    dlg.m_strProjectsRoot = home;
    dlg.m_strFolder = home;
    dlg.DoModal();
    EXPECT_EQ(ReadIniText("Settings", config1), "First notes");
    // Still the notes of the last case in the loop, so those typed for Cost1 did not end up here
    // as well.
    EXPECT_EQ(ReadIniText("Settings", config0), "Notes\r\nof Enter (Open)");
}

// The steps build on each other: the project is created, renamed, its folder renamed and then
// erased. After each one the settings, the caption and the cost list path have to agree with the
// folder on disk.
TEST_F(ProjectsTest, SelectProjectOpensRenamesAndErasesTheOpenProject)
{
    MakeHomeRelease();
    ASSERT_TRUE(Start());
    const CString home = ProgramFolder();
    // Two blanks after the dash, because the no-project name starts with one itself.
    EXPECT_EQ(Caption(), "Fixture Cost Data -  [No Active Project]");

    // New, a name typed, Open: the project is open, by its name.
    platform.messageBoxAnswers = {IDYES};
    {
        CDialogAnswer closer(platform, [&](CDialog& d) {
            auto& dlg = dynamic_cast<CProjectDlg&>(d);
            Press(dlg, 3);   // the focus is in the name edit now
            Type(dlg, 1074, "Smith Residence");
            dlg.OnNameKillFocus();   // as the edit loses the focus
            EXPECT_EQ(Items(dlg)[1], (ListItem{"Smith Residence", home + "Cost0.prj/", true}));
            Press(dlg, IDOK);
        });
        view->OnSelectProject();
    }
    EXPECT_EQ(theSettings.m_strProjectPath, home + "Cost0.prj/");
    EXPECT_EQ(theSettings.m_strProjectSummary, "Smith Residence");
    EXPECT_EQ(theSettings.m_strProjectConfigFile, home + "Cost0.prj/Settings.cfg");
    EXPECT_EQ(Caption(), "Fixture Cost Data - Smith Residence");
    // The field shows the project name, an empty line and then the notes that New writes.
    EXPECT_EQ(Text(*view, IDC_HOME_SUMMARY), "Smith Residence\r\n\r\nThis area is for any project notes...");
    EXPECT_EQ(view->m_units.m_strProjectCostList, home + "Cost0.prj/Project.UDL");

    // The open project renamed in the dialog: the caption follows at once.
    {
        CDialogAnswer closer(platform, [&](CDialog& d) {
            // The lambda is called with whatever dialog opens; the pointer cast gives null for
            // another kind, and that one is left alone.
            auto* dlg = dynamic_cast<CProjectDlg*>(&d);
            if (!dlg) return;
            Type(d, 1074, "Smith House");
            dlg->OnNameKillFocus();   // as the edit loses the focus
            // Checked while the dialog is still open, since the caption must not wait for it to
            // close.
            EXPECT_EQ(Caption(), "Fixture Cost Data - Smith House");
            Press(d, IDCANCEL);
        });
        view->OnSelectProject();
    }
    EXPECT_EQ(AppGetProfileString("Project", "Project Summary", ""), "Smith House");

    // Its folder renamed, then Cancel: the program follows the folder.
    {
        CDialogAnswer closer(platform, [&](CDialog& d) {
            // The folder dialog runs inside the project dialog's own action: a closer of its own.
            CDialogAnswer inner(platform, [](CDialog& folder) {
                folder.SetDlgItemText(1041, "Smith");
                Press(folder, IDOK);
            });
            Press(d, 6);
            // Press returns after the folder dialog has ended, so the count can be read at once.
            EXPECT_EQ(inner.closed, 1);
            Press(d, IDCANCEL);
        });
        view->OnSelectProject();
    }
    // Cancel does not take the rename back. The old path no longer exists, so the settings, the
    // cost list and the stored profile must all have moved to Smith.prj.
    EXPECT_EQ(theSettings.m_strProjectPath, home + "Smith.prj/");
    EXPECT_EQ(theSettings.m_strProjectConfigFile, home + "Smith.prj/Settings.cfg");
    EXPECT_EQ(view->m_units.m_strProjectCostList, home + "Smith.prj/Project.UDL");
    EXPECT_EQ(AppGetProfileString("Project", "Project Path", ""), home + "Smith.prj/");

    // Erased, then Cancel: no project, and the project's files are not written again.
    platform.messageBoxAnswers = {IDYES};
    {
        CDialogAnswer closer(platform, [&](CDialog& d) {
            // No row is selected first: the dialog opens on the open project, and that is the one
            // erased.
            Press(d, 4);
            Press(d, IDCANCEL);
        });
        view->OnSelectProject();
    }
    EXPECT_TRUE(FileExists(home + "Smith.ERA"));
    EXPECT_FALSE(FileExists(home + "Smith.prj"));
    // Without a project the path is the program folder itself, with the settings file directly in
    // it.
    EXPECT_EQ(theSettings.m_strProjectPath, home);
    EXPECT_EQ(theSettings.m_strProjectSummary, " [No Active Project]");
    EXPECT_EQ(theSettings.m_strProjectConfigFile, home + "Settings.cfg");
    EXPECT_EQ(Caption(), "Fixture Cost Data -  [No Active Project]");
    // Setting a location writes to the project's settings. If the program still held the old path,
    // this could bring the erased folder back.
    view->SetLocation("021", "Massachusetts", "Boston");
    EXPECT_FALSE(FileExists(home + "Smith.prj"));

    // The no-project entry chosen: no "//" and no project.
    {
        CDialogAnswer closer(platform, [&](CDialog& d) { Press(d, IDOK); });
        view->OnSelectProject();
    }
    // The program folder already ends in a slash, so adding another before the file name would
    // show up here.
    EXPECT_EQ(theSettings.m_strProjectConfigFile, home + "Settings.cfg");
}

// The name is typed and Open pressed without the lost-focus handler, so closing has to store it.
// Start after Stop then has to find the project from what was saved, as the test sets nothing in
// between.
TEST_F(ProjectsTest, TheOpenProjectSurvivesARestart)
{
    MakeHomeRelease();
    ASSERT_TRUE(Start());
    platform.messageBoxAnswers = {IDYES};
    {
        CDialogAnswer closer(platform, [&](CDialog& d) {
            Press(d, 3);
            Type(d, 1074, "Smith Residence");
            Press(d, IDOK);
        });
        view->OnSelectProject();
    }
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Caption(), "Fixture Cost Data - Smith Residence");
    EXPECT_EQ(theSettings.m_strProjectPath, ProgramFolder() + "Cost0.prj/");
}
