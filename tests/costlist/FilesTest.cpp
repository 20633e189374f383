// The file commands, notes, visible columns and the two settings of the CostList window.
#include "CostListTestSupport.h"

#include "common/IniFile.h"
#include "common/Profile.h"
#include "common/ui/NoteDialogs.h"
#include "framework/core/File.h"
#include "grid/GridControl.h"

#include <QFile>

#include <filesystem>
#include <string>

namespace {

// Opens the window anew for each test, with the transfer sound and the duplicate check off, so
// that the beeps and questions recorded come from the command under test. A list of n lines has n
// + 2 rows, the last two being the spare row and the totals; the row counts in these tests rest on
// that.
class FilesTest : public CostListTest {
protected:
    void SetUp() override { Open(); }
    void Open()
    {
        w = viewer.OpenCostList();
        ASSERT_NE(w, nullptr);
        w->m_bMakeSoundOnTransfer = FALSE;
        w->m_bCheckForDuplicates = FALSE;
    }
    std::vector<CString> Keys()
    {
        std::vector<CString> keys;
        // Stops before the spare row and the totals, which are no lines.
        for (long r = 1; r <= Rows() - 2; ++r) keys.push_back(Cell(2, r));
        return keys;
    }
    static long RowsOf(const CString& path)
    {
        grid::GridControl g;
        // Loads the file into a fresh grid, so the count is that of the disk and not of the
        // window. A file that does not load gives -1, which no list can have.
        return g.LoadFromFile(path.str()) ? g.GetMaxRows() : -1;
    }
    static std::string Bytes(const CString& path)
    {
        QFile f(path.GetString());
        // A missing file gives a marker text, so it cannot be taken for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }
    CString Title()
    {
        CString t;
        w->GetWindowText(t);
        return t;
    }
    UINT MenuState(UINT id) { return w->GetMenu()->GetMenuState(id, MF_BYCOMMAND); }
    // Moves the list to a cell of this row, as a user would before a command such as OnNotes that
    // works on the current line.
    void ActivateRow(long row)
    {
        w->m_linesGrid.SetBlockMode(FALSE);
        w->m_linesGrid.SetCol(2);
        w->m_linesGrid.SetRow(row);
        w->m_linesGrid.SetAction(0);
    }
    CCostListDlg* w = nullptr;
};

}  // namespace

TEST_F(FilesTest, NewBeepsOnAnEmptyListAndOtherwiseStartsAnEmptyOne)
{
    // An empty list without a user file has nothing to save or forget, so there is a beep and no
    // question.
    w->OnFileNew();
    EXPECT_EQ(platform.beeps.size(), 1u);
    EXPECT_TRUE(platform.messageBoxes.empty());

    viewer.AddLine(1);
    // Cancel leaves the line in place, which makes 1 + 2 = 3 rows. No, further down, drops it
    // without saving: two rows remain, the total becomes "0", and the project file is emptied
    // along with the window.
    platform.messageBoxAnswers = {IDCANCEL};
    w->OnFileNew();
    EXPECT_EQ(Rows(), 3);
    platform.messageBoxAnswers = {IDNO};
    w->OnFileNew();
    EXPECT_EQ(platform.messageBoxes.back().text, "Would you like to save the current CostList first?");
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Formula(8, 2), "0");
    EXPECT_EQ(RowsOf(ProjectFile()), 2);

    // An empty list with a user file asks, and forgets the user file.
    w->m_strUserFile = Folder("other") + "job.udl";
    platform.messageBoxAnswers = {IDNO};
    w->OnFileNew();
    EXPECT_TRUE(w->m_strUserFile.IsEmpty());
    EXPECT_EQ(RecordedUserFile(), "");
    EXPECT_EQ(Title(), "CostList");
}

// Both commands offer to save first. Yes without a user file leads to Save As, and cancelling that
// has to cancel the whole command, or the lines would be lost.
TEST_F(FilesTest, NewOrOpenAfterACancelledSaveAsChangesNothing)
{
    viewer.AddLine(1);
    viewer.AddLine(2);
    w->WriteProjectFile();
    // Written and read beforehand, to show that neither command touches the project file.
    const std::string project = Bytes(ProjectFile());
    for (int command = 0; command < 2; ++command) {
        platform.messageBoxAnswers = {IDYES};
        platform.fileDialogAnswers.clear();   // Save As cancelled
        if (command == 0) w->OnFileNew();
        else w->OnFileOpen();
        EXPECT_EQ(Rows(), 4);
        EXPECT_TRUE(w->m_strUserFile.IsEmpty());
        EXPECT_EQ(Bytes(ProjectFile()), project);
        ASSERT_FALSE(platform.fileDialogs.empty());
        EXPECT_EQ(platform.fileDialogs.back().title, "Save CostList File: Enter the CostList file name to save.");
        EXPECT_EQ(platform.fileDialogs.back().flags, 0x200Eu);
        EXPECT_FALSE(platform.fileDialogs.back().open);
        // One more dialog for each command. For Open this means that its own file dialog is not
        // reached after the cancelled save.
        EXPECT_EQ(platform.fileDialogs.size(), static_cast<size_t>(command + 1));
    }
}

TEST_F(FilesTest, SaveWithoutAUserFileIsSaveAsAndThenSavesThere)
{
    const CString target = Folder("other") + "mine.udl";
    viewer.AddLine(1);
    platform.fileDialogAnswers = {target};
    EXPECT_TRUE(w->OnFileSave());
    EXPECT_EQ(Title(), "CostList - " + target);
    EXPECT_EQ(RecordedUserFile(), target);
    EXPECT_EQ(RowsOf(target), 3);
    EXPECT_EQ(platform.fileDialogs.back().filter, "Unit Cost DataList Files (*.udl)|*.udl||");
    EXPECT_EQ(platform.fileDialogs.back().defaultExt, "udl");
    // Without a user file the dialog proposes the path of the project file.
    EXPECT_EQ(platform.fileDialogs.back().initialName, ProjectFile());
    viewer.AddLine(2);
    EXPECT_TRUE(w->OnFileSave());
    // The second save has a user file and goes straight to it without a dialog. The project file
    // is written as well, so both hold two lines and 4 rows.
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(RowsOf(target), 4);
    EXPECT_EQ(RowsOf(ProjectFile()), 4);
}

TEST_F(FilesTest, OpenUsesAFileOfTheProjectFolderWhereItIs)
{
    const CString same = ProjectPath("Job1.UDL");
    MakeListFile(same, {{1, "1.000"}, {2, "1.000"}, {3, "1.000"}});
    // An empty path stands for a cancelled dialog.
    platform.fileDialogAnswers = {CString()};
    w->OnFileOpen();
    EXPECT_EQ(Rows(), 2);
    platform.fileDialogAnswers = {same};
    w->OnFileOpen();
    // A file that is already in the project folder raises no question about copying. It becomes
    // the user file where it is, and its three lines reach the project file too.
    EXPECT_TRUE(platform.messageBoxes.empty());
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(w->m_strUserFile, same);
    EXPECT_EQ(RecordedUserFile(), same);
    EXPECT_EQ(RowsOf(ProjectFile()), 5);
    EXPECT_EQ(platform.fileDialogs.back().title, "Open CostList File: Enter the CostList file name to open.");
    EXPECT_EQ(platform.fileDialogs.back().flags, 0x8980Cu);
}

TEST_F(FilesTest, OpenFromAnotherFolderUsesTheFileInPlaceOrCopiesIt)
{
    const CString elsewhere = Folder("other") + "Job2.udl";
    MakeListFile(elsewhere, {{1, "1.000"}});
    // Cancel.
    platform.fileDialogAnswers = {elsewhere};
    // The list is still empty, so nothing is asked about saving and this one answer goes to the
    // question about copying.
    platform.messageBoxAnswers = {IDCANCEL};
    w->OnFileOpen();
    EXPECT_EQ(platform.messageBoxes.back().text, "File Open Has Been Cancelled");
    EXPECT_EQ(Rows(), 2);
    // No: used in place, and saves go there.
    platform.fileDialogAnswers = {elsewhere};
    platform.messageBoxAnswers = {IDNO};
    w->OnFileOpen();
    EXPECT_EQ(w->m_strUserFile, elsewhere);
    viewer.AddLine(2);
    w->OnFileSave();
    // One line opened and one added make 4 rows, found in the file outside the project. The check
    // after it shows that no copy was made.
    EXPECT_EQ(RowsOf(elsewhere), 4);
    EXPECT_FALSE(FileExistsOnDisk(ProjectPath("Job2.udl")));
    // Yes: copied into the project folder; an existing copy is replaced only when the user agrees.
    platform.fileDialogAnswers = {elsewhere};
    // The list has lines now, so the question about saving comes first: No to saving, then Yes to
    // copying.
    platform.messageBoxAnswers = {IDNO, IDYES};
    w->OnFileOpen();
    EXPECT_EQ(w->m_strUserFile, ProjectPath("Job2.udl"));
    EXPECT_EQ(RowsOf(ProjectPath("Job2.udl")), 4);
    MakeListFile(elsewhere, {{3, "1.000"}});
    platform.fileDialogAnswers = {elsewhere};
    // The third answer refuses to replace the copy made before. That copy and the list on screen
    // keep their 4 rows, although the file elsewhere now has a single line.
    platform.messageBoxAnswers = {IDNO, IDYES, IDNO};
    w->OnFileOpen();
    EXPECT_EQ(platform.messageBoxes.back().text, "File Open Has Been Cancelled");
    EXPECT_EQ(RowsOf(ProjectPath("Job2.udl")), 4);
    EXPECT_EQ(Rows(), 4);
}

TEST_F(FilesTest, OpenOfAFileThatDoesNotLoadOrCannotBeCopiedChangesNothing)
{
    viewer.AddLine(1);
    w->WriteProjectFile();
    const std::string project = Bytes(ProjectFile());
    const CString bad = Folder("other") + "bad.udl";
    QFile f(bad.GetString());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no list");
    f.close();
    platform.fileDialogAnswers = {bad};
    // No to saving the current line, Yes to copying the file into the project.
    platform.messageBoxAnswers = {IDNO, IDYES};
    w->OnFileOpen();
    EXPECT_EQ(Told("could not be read as a CostList"), 1);
    // Although copying was agreed to, a file that does not load must leave no copy in the project
    // folder.
    EXPECT_FALSE(FileExistsOnDisk(ProjectPath("bad.udl")));
    EXPECT_EQ(Rows(), 3);
    EXPECT_TRUE(w->m_strUserFile.IsEmpty());
    EXPECT_EQ(Bytes(ProjectFile()), project);

    // A folder stands where the copy should go.
    const CString good = Folder("other") + "good.udl";
    MakeListFile(good, {{2, "1.000"}});
    // A folder with the name of the copy makes copying fail even after the user has agreed to
    // replace it, which is the third answer below.
    std::filesystem::create_directory(ProjectPath("good.udl").str());
    platform.fileDialogAnswers = {good};
    platform.messageBoxAnswers = {IDNO, IDYES, IDYES};
    w->OnFileOpen();
    EXPECT_EQ(Told("could not be copied into the current project"), 1);
    // The line from before is still there: a failed copy must not leave the window showing the
    // other list.
    EXPECT_EQ(Keys(), (std::vector<CString>{"0110001000"}));
    EXPECT_TRUE(w->m_strUserFile.IsEmpty());
}

// The paths are compared as files, not as texts: ".." steps, another case in the name and a
// symbolic link still lead to the file in use. Lists named project or master are refused by name
// in other folders too, whatever the case of their letters.
TEST_F(FilesTest, DeleteRefusesTheFilesInUseInItsOrder)
{
    const CString user = Folder("other") + "user.udl";
    MakeListFile(user, {{1, "1.000"}});
    w->m_strUserFile = user;
    // Puts the project file on disk before the link to it is made and the delete command is tried
    // on it.
    w->WriteProjectFile();
    const CString link = Folder("other") + "link.udl";
    std::filesystem::create_symlink(ProjectFile().str(), link.str());
    const CString otherProject = Folder("other") + "PROJECT.adl";
    const CString master = Folder("other") + "master.UDL";
    const CString victim = Folder("other") + "old.udl";
    for (const CString& p : {otherProject, master, victim}) MakeListFile(p, {{1, "1.000"}});
    struct Case {
        CString path;
        const char* message;
    } cases[] = {
        {Folder("other") + "gone.udl", "The selected file no longer exists."},
        {Folder("other") + "../other/user.udl", "The selected internal memory file is used being used by Tarvex and can't be deleted."},
        {Folder("project") + "../project/Project.UDL", "The selected project file is used being used by Tarvex and can't be deleted."},
        {link, "The selected project file is used being used by Tarvex and can't be deleted."},
        {otherProject, "The selected project file is used by another Tarvex project and can't be deleted."},
        {master, "The selected master file is used by Tarvex and can't be deleted."},
    };
    for (const Case& c : cases) {
        platform.fileDialogAnswers = {c.path};
        w->OnFileDelete();
        EXPECT_EQ(platform.messageBoxes.back().text, c.message) << c.path.GetString();
    }
    // A refusal message alone would not show that the files were spared, so both are looked for on
    // disk.
    EXPECT_TRUE(FileExistsOnDisk(ProjectFile()));
    EXPECT_TRUE(FileExistsOnDisk(user));
    EXPECT_EQ(platform.fileDialogs.back().title, "Delete CostList File: Enter the CostList file name to delete.");
    EXPECT_EQ(platform.fileDialogs.back().flags, 0x100Cu);

    platform.fileDialogAnswers = {victim};
    // An ordinary list may go, but only after a Yes; No leaves it where it is.
    platform.messageBoxAnswers = {IDNO};
    w->OnFileDelete();
    EXPECT_EQ(platform.messageBoxes.back().text, "Are you sure it is OK to delete the CostList file \" " + victim + "\"");
    EXPECT_EQ(platform.messageBoxes.back().caption, "Confirm");
    EXPECT_TRUE(FileExistsOnDisk(victim));
    platform.fileDialogAnswers = {victim};
    platform.messageBoxAnswers = {IDYES};
    w->OnFileDelete();
    EXPECT_FALSE(FileExistsOnDisk(victim));

    // A folder cannot be unlinked: the failure is reported.
    const CString folder = Folder("other") + "folder.udl";
    std::filesystem::create_directory(folder.str());
    platform.fileDialogAnswers = {folder};
    platform.messageBoxAnswers = {IDYES};
    w->OnFileDelete();
    EXPECT_EQ(Told("could not be deleted"), 1);
}

TEST_F(FilesTest, MergeAppendsTheLinesOfAListOfTheSameKind)
{
    viewer.AddLine(1, "1.000");
    viewer.AddLine(2, "2.000");
    const CString three = Folder("other") + "three.udl";
    MakeListFile(three, {{3, "3.000"}, {2, "4.000"}, {1, "5.000"}});
    platform.fileDialogAnswers = {three};
    platform.messageBoxAnswers = {IDNO};
    w->OnFileMerge();
    EXPECT_EQ(platform.messageBoxes.back().text, "Are you sure you want to merge this CostList with the current CostList?");
    // After No the list has its two lines as before, and the title still names no user file.
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Title(), "CostList");
    EXPECT_FALSE(w->m_reportGrid.IsWindowVisible());
    EXPECT_EQ(platform.fileDialogs.back().title, "Merge CostList File: Enter the CostList file name to merge.");

    platform.fileDialogAnswers = {three};
    platform.messageBoxAnswers = {IDYES};
    w->OnFileMerge();
    EXPECT_EQ(Keys(), (std::vector<CString>{"0110001000", "0220002000", "0330003000", "0220002000", "0110001000"}));
    EXPECT_EQ(Cell(1, 3), "3.000");
    // The formula refers to its own row through A#, so it holds in whatever row the line lands.
    EXPECT_EQ(Formula(8, 3), "A#*10.000000");
    // The fifth line has quantity 5.000, times 10 is 50.00. The five quantities 1, 2, 3, 4 and 5
    // add up to 15, which gives the total of 150.00 in row 7.
    EXPECT_EQ(Cell(8, 5), "50.00");
    EXPECT_EQ(Formula(8, 7), "SUM(H1:H5)");
    EXPECT_EQ(Cell(8, 7), "150.00");
    // Merging does not make the merged file the user file, so a later save cannot go there.
    EXPECT_EQ(Title(), "CostList");
    EXPECT_EQ(w->m_reportGrid.GetMaxRows(), 0);
    EXPECT_EQ(RowsOf(ProjectFile()), 7);
    // The quantity of a merged line must stay open to editing like that of a line added by hand.
    EXPECT_TRUE(w->m_linesGrid.GetControl()->CellEditable(1, 4));
}

// Three lists are turned away: one without lines, one with another extension, and one with the
// right extension but other column headers. The line already in the window stays alone.
TEST_F(FilesTest, MergeRefusesListsWithoutLinesAndOfAnotherKind)
{
    viewer.AddLine(1);
    const CString empty = Folder("other") + "empty.udl";
    MakeListFile(empty, {});
    platform.fileDialogAnswers = {empty};
    w->OnFileMerge();
    EXPECT_EQ(platform.messageBoxes.back().text, "There are no lines in this CostList to merge.");
    const CString assemblies = Folder("other") + "list.adl";
    MakeListFile(assemblies, {{1, "1.000"}});
    platform.fileDialogAnswers = {assemblies};
    w->OnFileMerge();
    EXPECT_EQ(Told("is not a CostList of this kind"), 1);
    // The same extension with other headers.
    const CString other = Folder("other") + "other.udl";
    {
        // Built by hand with "Assembly" as its second header, since the extension alone would let
        // this file pass.
        grid::GridControl g;
        g.SetMaxCols(3);
        g.SetMaxRows(3);
        g.SetRow(0);
        g.SetCol(1);
        g.SetText("Qty");
        g.SetCol(2);
        g.SetText("Assembly");
        ASSERT_TRUE(g.SaveToFile(other.str(), false));
    }
    platform.fileDialogAnswers = {other};
    w->OnFileMerge();
    // The count covers the whole test, so 2 means one refusal for each of the last two files.
    EXPECT_EQ(Told("is not a CostList of this kind"), 2);
    EXPECT_EQ(Rows(), 3);
}

TEST_F(FilesTest, MergeGrowsTheListToTheMergedColumnsAndKeepsLongNotes)
{
    viewer.AddLine(1);
    // The list has 15 columns and no note column, so the merge has to add the sixteenth and its
    // header.
    ASSERT_EQ(w->m_linesGrid.GetMaxCols(), 15);
    const CString noted = Folder("other") + "noted.udl";
    const std::string note(1500, 'n');
    {
        CTestViewer maker;
        // The second window gets a project file of its own; otherwise it would write to the one
        // the first window uses.
        maker.m_strProjectCostList = Folder("other") + "noted-maker.udl";
        CDialogAnswer answer(platform, [&](CDialog& d) {
            if (dynamic_cast<CEditNoteDlg*>(&d)) {
                d.SetDlgItemText(IDC_NOTE_EDIT, note.c_str());
                d.OnOK();
            }
        });
        CCostListDlg* m = maker.OpenCostList();
        ASSERT_NE(m, nullptr);
        m->m_bMakeSoundOnTransfer = FALSE;
        maker.AddLine(2);
        m->m_linesGrid.SetCol(2);
        m->m_linesGrid.SetRow(1);
        m->m_linesGrid.SetAction(0);
        m->OnNotes();
        ASSERT_TRUE(m->m_linesGrid.SaveToFile(noted, FALSE));
        // The window goes, and the waiting events are handled, before the viewer it belongs to
        // leaves its scope.
        m->DestroyWindow();
        Pump();
    }
    platform.fileDialogAnswers = {noted};
    platform.messageBoxAnswers = {IDYES};
    w->OnFileMerge();
    EXPECT_EQ(w->m_linesGrid.GetMaxCols(), 16);
    EXPECT_EQ(Cell(16, 0), "Note");
    // The merged line lands in row 2, after the one already there, with its 1500 characters
    // complete.
    EXPECT_EQ(Cell(16, 2).str(), note);
}

TEST_F(FilesTest, NotesAddTheNoteColumnAndGoOnLinesOnly)
{
    viewer.AddLine(1);
    viewer.AddLine(2);
    // 1500 characters with a different last one, so a note cut short by even one character is
    // noticed.
    const std::string note = std::string(1499, 'x') + "!";
    CDialogAnswer answer(platform, [&](CDialog& d) {
        if (dynamic_cast<CEditNoteDlg*>(&d)) {
            d.SetDlgItemText(IDC_NOTE_EDIT, note.c_str());
            d.OnOK();
        }
    });
    ActivateRow(2);
    w->OnNotes();
    EXPECT_EQ(w->m_linesGrid.GetMaxCols(), 16);
    EXPECT_EQ(Cell(16, 0), "Note");
    EXPECT_EQ(Cell(16, 2).str(), note);
    EXPECT_EQ(RowsOf(ProjectFile()), 4);
    const size_t dialogs = answer.titles.size();
    // With two lines, rows 3 and 4 are the spare row and the totals. Each gives a beep and no note
    // dialog.
    for (long row : {3L, 4L}) {
        ActivateRow(row);
        w->OnNotes();
    }
    EXPECT_EQ(answer.titles.size(), dialogs);
    EXPECT_EQ(platform.beeps.size(), 2u);
    // Without a note column in the viewer, the command opens no dialog even on a line.
    viewer.m_nNoteColumn = -1;
    ActivateRow(1);
    w->OnNotes();
    EXPECT_EQ(answer.titles.size(), dialogs);
}

TEST_F(FilesTest, ViewColumnTogglesItsColumnAndItsCheckMark)
{
    viewer.AddLine(1);
    w->BuildColumnMenu();
    EXPECT_EQ(MenuState(ID_COSTLIST_COLUMN_BASE + 3) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    CString text;
    w->GetMenu()->GetMenuString(ID_COSTLIST_COLUMN_BASE + 12, text, MF_BYCOMMAND);
    // A single ampersand in a menu text would mark the next letter as a shortcut, so the one in
    // the header is doubled.
    EXPECT_EQ(text, "Total Incl. O&&P");
    w->SendMessage(WM_COMMAND, ID_COSTLIST_COLUMN_BASE + 3, 0);
    EXPECT_EQ(MenuState(ID_COSTLIST_COLUMN_BASE + 3) & MF_CHECKED, 0u);
    // The grid answers for its current column. This sets it to 3, and the check after the second
    // command relies on it still being 3.
    w->m_linesGrid.SetCol(3);
    EXPECT_TRUE(w->m_linesGrid.GetColHidden());
    w->SendMessage(WM_COMMAND, ID_COSTLIST_COLUMN_BASE + 3, 0);
    EXPECT_EQ(MenuState(ID_COSTLIST_COLUMN_BASE + 3) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_FALSE(w->m_linesGrid.GetColHidden());
}

TEST_F(FilesTest, ATwelveColumnListHasNoItemsBeyondColumn12)
{
    // The master list has twelve columns until a line adds three more.
    for (UINT n = 1; n <= 20; ++n) {
        const UINT state = MenuState(ID_COSTLIST_COLUMN_BASE + n);
        // GetMenuState returns -1 for an item that does not exist.
        if (n <= 12) EXPECT_NE(state, static_cast<UINT>(-1)) << n;
        else EXPECT_EQ(state, static_cast<UINT>(-1)) << n;
    }
    viewer.AddLine(1);
    w->BuildColumnMenu();
    // The added line brings the list to 15 columns, yet the rebuilt menu still ends at column 12.
    EXPECT_EQ(MenuState(ID_COSTLIST_COLUMN_BASE + 13), static_cast<UINT>(-1));
}

TEST_F(FilesTest, SelectColumnsMapsEachBoxToItsColumn)
{
    viewer.AddLine(1);
    // Column 4 without a header gets no box; the boxes after it stay with their columns.
    w->m_linesGrid.SetCol(4);
    w->m_linesGrid.SetRow(0);
    // The boxes now run 1, 2, 3, 5: the fourth box belongs to column 5. Taking the box number as
    // the column would hide column 4 instead.
    w->m_linesGrid.SetText("");
    std::vector<CString> labels;
    CDialogAnswer answer(platform, [&](CDialog& d) {
        auto* selector = dynamic_cast<CCheckBoxSelectorDlg*>(&d);
        // Other dialogs are passed over, so the labels come from the selector alone.
        if (!selector) return;
        for (int i = 0; i < selector->m_labels.GetSize(); ++i) labels.push_back(selector->m_labels[i]);
        // Untick the box of column 5 ("Daily Output", the fourth box).
        d.CheckDlgButton(IDC_FIRST_SELECTOR_BOX + 3, BST_UNCHECKED);
        d.OnOK();
    });
    w->OnSelectColumns();
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(labels[3], "Daily Output");
    EXPECT_EQ(answer.titles.back(), "Set Visible Columns");
    auto hidden = [&](long c) {
        w->m_linesGrid.SetCol(c);
        w->m_linesGrid.SetRow(0);
        return w->m_linesGrid.GetColHidden() != FALSE;
    };
    // Column 4 has no box and must not count as unticked. Columns 6 and 15 show that the boxes
    // after the gap are not shifted.
    EXPECT_FALSE(hidden(4));
    EXPECT_TRUE(hidden(5));
    EXPECT_FALSE(hidden(6));
    EXPECT_FALSE(hidden(15));
}

TEST_F(FilesTest, TheTwoSettingsToggleTheirCheckMarksAndReachTheProfileWhenTheWindowGoes)
{
    // The fixture has switched both settings off. They are set directly here, so the check marks
    // need UpdateSettingsMenu to follow.
    w->m_bMakeSoundOnTransfer = TRUE;
    w->m_bCheckForDuplicates = TRUE;
    w->UpdateSettingsMenu();
    EXPECT_EQ(MenuState(ID_COSTLIST_SOUND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    w->SendMessage(WM_COMMAND, ID_COSTLIST_SOUND, 0);
    EXPECT_EQ(MenuState(ID_COSTLIST_SOUND) & MF_CHECKED, 0u);
    w->SendMessage(WM_COMMAND, ID_COSTLIST_DUPLICATES, 0);
    EXPECT_EQ(MenuState(ID_COSTLIST_DUPLICATES) & MF_CHECKED, 0u);
    w->Close();
    // The default of 7 is a value the setting does not take, so a 0 shows that closing the window
    // really wrote it.
    EXPECT_EQ(AppGetProfileInt(kCostListGlobalSection, "MakeSoundOnTransfer", 7), 0);
    EXPECT_EQ(AppGetProfileInt(kCostListGlobalSection, "CheckForDuplicates", 7), 0);
}
