/*
 * Drives the bookmarks dialog through its controls and checks the list it shows and the text it
 * leaves in the bookmark file, in several tests byte for byte. A test may write that file first,
 * then opens the window, types, clicks and answers the queued message boxes, and reads the file or
 * the list back. The file is the shared state: opening the window again shows what was really
 * stored. File names must be set before Open, and answers queued before the click that asks for
 * them.
 */
#include "ToolsFixture.h"

#include "../support/EventLoop.h"
#include "common/IniFile.h"
#include "framework/Controls.h"
#include "viewer/BookmarksDlg.h"

#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Must match the dialog's message word for word; DamagedMessage puts the file path in place of %s.
constexpr const char* kDamagedText =
    "The bookmark file %s cannot be read and was left as it is. Bookmarks cannot be changed until it is repaired "
    "or replaced.";

class BookmarksTest : public ToolsTest {
protected:
    void SetUp() override
    {
        // The base comes first because the path is built from its folder and then handed to its
        // viewer. The file itself is not created here, so a test starts without bookmarks unless
        // it calls WriteText.
        ToolsTest::SetUp();
        path = folder.Path("Project.MRK");
        viewer.m_strBookmarkFile = path.c_str();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. It may still be null, which delete
        // accepts.
        delete window;
        ToolsTest::TearDown();
    }
    void Open(int kind = 0)
    {
        // Deleting the old window first makes a second Open in one test read the file afresh,
        // which is how the tests prove that a change was stored.
        delete window;
        ASSERT_TRUE(OpenTool(window, kind));
        // Qt gives a widget the keyboard focus only in an active window, and TypeNotes depends on
        // real focus changes.
        window->GetSafeHwnd()->activateWindow();
        QApplication::setActiveWindow(window->GetSafeHwnd());
    }
    std::string FileText() const { return FileText(path); }
    static std::string FileText(const std::string& file)
    {
        // Binary mode keeps line endings as they are, so exact comparisons hold. A file that
        // cannot be opened gives an empty string.
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next call.
    void WriteText(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    // Enters the line in edit 1041 and clicks 6012. Notes already typed in 6052 are stored with
    // the new line, so TypeNotes may come before Add.
    void Add(LPCTSTR line)
    {
        TypeInto(window, 1041, line);
        Click(window, 6012);
    }
    // Clicks the entry whose text is exactly text.
    void Select(LPCTSTR text)
    {
        const auto texts = ListTexts(window, 6051);
        // The comparison respects case, so entries that differ only in case can be told apart; the
        // position found is the list row to click.
        const auto it = std::find(texts.begin(), texts.end(), CString(text));
        ASSERT_NE(it, texts.end()) << text;
        ClickListItem(window, 6051, static_cast<int>(it - texts.begin()));
    }
    void Remove()
    {
        // The question appears while the click is being handled, so its answer has to be waiting
        // beforehand.
        platform.messageBoxAnswers.push_back(IDYES);
        Click(window, 6011);
    }
    // Types notes and moves the focus to the list, as a user leaving the edit.
    void TypeNotes(LPCTSTR notes)
    {
        TypeInto(window, 6052, notes);
        // Losing the focus is what makes the dialog store the notes; typing alone would leave the
        // file unchanged. Pump then lets the pending events run.
        window->GetDlgItem(6051)->GetSafeHwnd()->setFocus();
        Pump();
    }
    CString DamagedMessage(const std::string& file) const
    {
        CString text;
        text.Format(kDamagedText, file.c_str());
        return text;
    }

    std::string path;
    CBookmarksDlg* window = nullptr;
};

}  // namespace

TEST_F(BookmarksTest, RemoveEmptiesTheSelectedSlotAndKeepsTheCount)
{
    // The list shows numbers in groups, such as 022 254 0010, while the file holds them without
    // spaces as 0222540010.
    Open();
    Add("022 254 0010: Concrete forms");
    Add("033 100 0050: Footings");
    EXPECT_EQ(ListTexts(window, 6051), (std::vector<CString>{"022 254 0010: Concrete forms", "033 100 0050: Footings"}));
    Select("022 254 0010: Concrete forms");
    EXPECT_TRUE(window->GetDlgItem(6011)->IsWindowEnabled());
    EXPECT_TRUE(window->GetDlgItem(6024)->IsWindowEnabled());
    Remove();
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, "Are you sure you want to remove this bookmark?");
    EXPECT_EQ(platform.messageBoxes[0].caption, "Remove Bookmark");
    // Slot 0 is emptied rather than closed up, so slot 1 keeps its number and the count stays 2.
    // Keys stand in the order they were first written: slot 0, the count, then slot 1. The notes
    // section of the removed line stays behind with no lines.
    EXPECT_EQ(FileText(), "[UnitBookMarks]\n"
                          "Bookmark 0=\n"
                          "Total Bookmarks=2\n"
                          "Bookmark 1=0331000050: Footings\n"
                          "[UnitBookMarks Bookmark 0222540010: Concrete forms]\n"
                          "Total Lines=0\n"
                          "[UnitBookMarks Bookmark 0331000050: Footings]\n"
                          "Total Lines=0\n");
    // Nothing is selected after a removal, so there is nothing left to remove.
    EXPECT_FALSE(window->GetDlgItem(6011)->IsWindowEnabled());
    Open();
    // An empty slot inside the count is skipped when the list is filled.
    EXPECT_EQ(ListTexts(window, 6051), std::vector<CString>{"033 100 0050: Footings"});
}

TEST_F(BookmarksTest, CaseVariantsAreSeparateBookmarks)
{
    Open();
    Add("022 254 0010: forms");
    Add("022 254 0010: Forms");
    Add("022 254 0010: Forms");   // already listed behind its case variant: only selected
    EXPECT_EQ(ListTexts(window, 6051).size(), 2u);
    auto* list = static_cast<CListBox*>(window->GetDlgItem(6051));
    CString selected;
    list->GetText(list->GetCurSel(), selected);
    EXPECT_EQ(selected, "022 254 0010: Forms");
    // This entry is in slot 1. A lookup that ignores case would stop at slot 0 and remove the
    // wrong bookmark.
    Select("022 254 0010: Forms");
    Remove();
    const std::string text = FileText();
    EXPECT_NE(text.find("Bookmark 0=0222540010: forms\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Bookmark 1=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Total Bookmarks=2\n"), std::string::npos) << text;
    EXPECT_EQ(ListTexts(window, 6051), std::vector<CString>{"022 254 0010: forms"});
}

TEST_F(BookmarksTest, NotesBelongToTheLine)
{
    Open();
    TypeNotes("first line\nsecond line");
    Add("022 254 0010: Concrete forms");
    EXPECT_NE(FileText().find("Line 0=first|line~Rsecond|line\n"), std::string::npos) << FileText();
    Add("033 100 0050: Footings");
    Select("022 254 0010: Concrete forms");
    // Reading back reverses the coding, and the edit control returns the break as a carriage
    // return and line feed.
    EXPECT_EQ(ControlText(window, 6052), "first line\r\nsecond line");
    TypeNotes("changed");
    EXPECT_NE(FileText().find("[UnitBookMarks Bookmark 0222540010: Concrete forms]\nTotal Lines=1\nLine 0=changed\n"),
              std::string::npos)
        << FileText();
    // Leaving the notes without a change writes nothing.
    const std::string before = FileText();
    // Passing the focus into the notes and out again runs the same leaving step as TypeNotes, but
    // with unchanged text.
    Select("033 100 0050: Footings");
    window->GetDlgItem(6052)->GetSafeHwnd()->setFocus();
    window->GetDlgItem(6051)->GetSafeHwnd()->setFocus();
    Pump();
    EXPECT_EQ(FileText(), before);
    Open();
    Select("022 254 0010: Concrete forms");
    EXPECT_EQ(ControlText(window, 6052), "changed");
}

TEST_F(BookmarksTest, SaveAndLoadCopyOnlyTheViewersSection)
{
    // Holds two viewers' sections plus notes for one unit line, so the export shows both what is
    // taken along and what is left out.
    WriteText("[UnitBookMarks]\nTotal Bookmarks=2\nBookmark 0=0222540010: Concrete forms\nBookmark 1=0331000050: Footings\n"
              "[UnitBookMarks Bookmark 0331000050: Footings]\nTotal Lines=1\nLine 0=deep\n"
              "[AssmBookMarks]\nTotal Bookmarks=1\nBookmark 0=A1010: Slab\n");
    Open();
    const std::string exported = folder.Path("Other");
    platform.fileDialogAnswers.push_back(exported.c_str());   // no extension: ".MRK" is added
    Click(window, 1058);
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_FALSE(platform.fileDialogs[0].open);
    EXPECT_EQ(platform.fileDialogs[0].filter, "Bookmark Files (*.mrk *.MRK)|*.mrk *.MRK||");
    EXPECT_EQ(platform.fileDialogs[0].initialName, CString(path.c_str()));
    // The notes section travels with its bookmark, while [AssmBookMarks] does not appear.
    EXPECT_EQ(FileText(exported + ".MRK"),
              "[UnitBookMarks]\nTotal Bookmarks=2\nBookmark 0=0222540010: Concrete forms\nBookmark 1=0331000050: Footings\n"
              "[UnitBookMarks Bookmark 0331000050: Footings]\nTotal Lines=1\nLine 0=deep\n");

    // Another project's file with three slots takes one slot and the count from the exported one.
    path = folder.Path("Second.MRK");
    viewer.m_strBookmarkFile = path.c_str();
    WriteText("[UnitBookMarks]\nTotal Bookmarks=3\nBookmark 0=0111000010: Old\nBookmark 2=0999000010: Third\n");
    Open();
    // Yes ends the load before a file is chosen, so the number of file dialogs stays at the one
    // from the export.
    platform.messageBoxAnswers.push_back(IDYES);   // stop to save first
    Click(window, 1059);
    EXPECT_TRUE(platform.fileDialogs.size() == 1u);
    platform.messageBoxAnswers.push_back(IDNO);
    platform.fileDialogAnswers.push_back((exported + ".MRK").c_str());
    Click(window, 1059);
    ASSERT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_TRUE(platform.fileDialogs[1].open);
    EXPECT_EQ(platform.messageBoxes.back().caption, "Warning");
    // Loading merges key by key: the count and slot 0 are replaced in place, and slot 1 is
    // appended behind slot 2. Slot 2 stays in the file, but with a count of 2 only slots 0 and 1
    // are listed.
    EXPECT_EQ(FileText(), "[UnitBookMarks]\nTotal Bookmarks=2\nBookmark 0=0222540010: Concrete forms\n"
                          "Bookmark 2=0999000010: Third\nBookmark 1=0331000050: Footings\n"
                          "[UnitBookMarks Bookmark 0331000050: Footings]\nTotal Lines=1\nLine 0=deep\n");
    EXPECT_EQ(ListTexts(window, 6051), (std::vector<CString>{"022 254 0010: Concrete forms", "033 100 0050: Footings"}));

    // Cancel changes nothing.
    const std::string before = FileText();
    // No continues past the warning, but no file name is queued, so the dialogs of both load and
    // save end as cancelled.
    platform.messageBoxAnswers.push_back(IDNO);
    Click(window, 1059);
    Click(window, 1058);
    EXPECT_EQ(FileText(), before);
}

TEST_F(BookmarksTest, DamagedFilesAreReportedAndKept)
{
    struct Case {
        const char* name;
        std::string text;   // empty: a folder in the file's place
    };
    // The NUL is added as a character, since a literal converted to a string would end there. The
    // count 2147483647 is refused, although one less is accepted in
    // AHugeCountListsOnlyThePresentSlots.
    const Case cases[] = {
        {"NUL byte", std::string("[UnitBookMarks]\nTotal Bookmarks=1\nBookmark 0=01") + '\0' + "x\n"},
        {"folder", ""},
        {"count", "[UnitBookMarks]\nTotal Bookmarks=abc\nBookmark 0=0222540010: Concrete forms\n"},
        {"huge count", "[UnitBookMarks]\nTotal Bookmarks=2147483647\nBookmark 0=0222540010: Concrete forms\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file or a folder here; remove_all clears either.
        std::filesystem::remove_all(path);
        if (c.text.empty())
            std::filesystem::create_directory(path);
        else
            WriteText(c.text);
        platform.messageBoxes.clear();
        Open();
        ASSERT_EQ(platform.messageBoxes.size(), 1u);
        EXPECT_EQ(platform.messageBoxes[0].text, DamagedMessage(path));
        EXPECT_EQ(platform.messageBoxes[0].caption, "Bookmarks");
        EXPECT_TRUE(ListTexts(window, 6051).empty());
        Add("033 100 0050: Footings");
        // Opening reported the damage once, and trying to add reports it again instead of writing.
        EXPECT_EQ(platform.messageBoxes.size(), 2u);
        platform.messageBoxAnswers.push_back(IDNO);
        Click(window, 1059);
        // The load click brings two more boxes, 2 + 2 = 4, and stops before a file dialog opens.
        EXPECT_EQ(platform.messageBoxes.size(), 4u);
        EXPECT_TRUE(platform.fileDialogs.empty());
        if (!c.text.empty()) EXPECT_EQ(FileText(), c.text);
        else EXPECT_TRUE(std::filesystem::is_directory(path));
        // Update still works.
        SetCurrentLine(13, 3, "0331000050");
        Click(window, 1039);
        EXPECT_EQ(ControlText(window, 1041), "033 100 0050");
    }
}

TEST_F(BookmarksTest, AHugeCountListsOnlyThePresentSlots)
{
    // Filling the list must not count through two billion slot numbers. Slot 5 is found by its
    // key, while "Bookmark 05" is not taken for a slot because of its leading zero.
    WriteText("[UnitBookMarks]\nTotal Bookmarks=2147483646\nBookmark 5=0222540010: Concrete forms\nBookmark 05=0111: Odd\n");
    Open();
    EXPECT_EQ(ListTexts(window, 6051), std::vector<CString>{"022 254 0010: Concrete forms"});
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(BookmarksTest, AFailedWriteIsReportedAndTheListShowsTheFile)
{
    // The parent folder does not exist, so the write must fail. Opening is silent, because a
    // missing file counts as having no bookmarks; the one message comes from Add.
    path = folder.Path("missing-folder/Project.MRK");
    viewer.m_strBookmarkFile = path.c_str();
    Open();
    Add("022 254 0010: Concrete forms");
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    CString expected;
    expected.Format("The bookmark file %s could not be written, so the change was not saved.", path.c_str());
    EXPECT_EQ(platform.messageBoxes[0].text, expected);
    // The list follows the file, so a line that was not stored does not stay on show.
    EXPECT_TRUE(ListTexts(window, 6051).empty());
}

TEST_F(BookmarksTest, EachViewerKeepsItsSectionAfterHideAndShow)
{
    // Kind 1 uses the section AssmBookMarks, kind 0 UnitBookMarks. Pressing again hides the same
    // window and then shows it, and the section must survive that.
    Open(1);
    PressAgain(window);
    EXPECT_FALSE(window->IsWindowVisible());
    PressAgain(window);
    EXPECT_TRUE(window->IsWindowVisible());
    Add("A1010: Slab on grade");
    EXPECT_EQ(window->m_strSection, "AssmBookMarks");
    EXPECT_NE(FileText().find("[AssmBookMarks]\nBookmark 0=A1010: Slab on grade\nTotal Bookmarks=1\n"), std::string::npos)
        << FileText();
}

TEST_F(BookmarksTest, TheDefaultFileLiesInTheConfigFolder)
{
    // A name without a folder is looked up in the configuration folder, here the test's own.
    viewer.m_strBookmarkFile = "Default.mrk";
    Open();
    Add("022 254 0010: Concrete forms");
    EXPECT_NE(FileText(folder.Path("Default.mrk")).find("Bookmark 0=0222540010: Concrete forms"), std::string::npos);
}

TEST_F(BookmarksTest, AnUnreadableFileIsReportedAndKept)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    WriteText("[UnitBookMarks]\nTotal Bookmarks=1\nBookmark 0=0222540010: Concrete forms\n");
    // Write permission without read permission is the risky case: a write could succeed although
    // the old bookmarks were never read.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write);
    Open();
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, DamagedMessage(path));
    Add("033 100 0050: Footings");
    // Reading is allowed again so that FileText can see the contents; without it the comparison
    // would get an empty string.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(FileText(), "[UnitBookMarks]\nTotal Bookmarks=1\nBookmark 0=0222540010: Concrete forms\n");
}

TEST_F(BookmarksTest, ALongLineTextKeepsItsNotes)
{
    // The notes section is named after the line, which makes its name 23 + 12 + 300 = 335
    // characters long. Cutting it short when writing or reading would separate the notes from
    // their line.
    const std::string description(300, 'x');
    const CString line = ("022 254 0010: " + description).c_str();
    Open();
    TypeNotes("long one");
    Add(line);
    Open();
    EXPECT_EQ(ListTexts(window, 6051), std::vector<CString>{line});
    Select(line);
    EXPECT_EQ(ControlText(window, 6052), "long one");
    Add(line);   // listed already: nothing new
    EXPECT_NE(FileText().find("Total Bookmarks=1\n"), std::string::npos);
}
