/*
 * Checks how the dictionary dialog finds, steps through and shows the entries of a text file with
 * one "word|definition" line per entry. A test writes its word file into the fixture's folder,
 * then points a dialog at it through public fields. A modeless dialog lets the tests call the
 * search and step operations directly, while DoModal is used where the dialog is expected to end
 * itself with IDCANCEL. Results are read from m_strWord and m_strDefinition, or from the beeps and
 * message boxes recorded by the platform object.
 */
#include "ToolsFixture.h"

#include "../support/EventLoop.h"
#include "viewer/DictionaryDlg.h"

#include <QWidget>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Ten entries, sorted by their letters and digits; "CY" sorts as "cy".
constexpr const char* kSmall =
    "Abutment|A support at the end of an arch.\n"
    "Brick|A block of fired clay.\n"
    "Column|A vertical support.|see also Pier\n"
    "Concrete|Cement, aggregate and water.\r\n"
    "CY|Cubic yard\n"
    "No bar on this line\n"
    "Footing|The base of a foundation.\n"
    "Joist|A horizontal framing member.\n"
    "Mortar|Paste that binds masonry.\n"
    "Zoning|Rules for the use of land.";   // the last line has no line feed

class DictionaryTest : public ToolsTest {
protected:
    void WriteWords(const std::string& name, const std::string& text)
    {
        // Binary mode keeps "\r\n" and "\n" exactly as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before a dialog opens the file.
        std::ofstream(folder.Path(name), std::ios::binary) << text;
    }
    // The dialog created modeless (its entry operations are those of the modal one).
    std::unique_ptr<CDictionaryDlg> Open(const std::string& name, LPCTSTR lookup = "", BOOL lookupOnly = FALSE)
    {
        auto dlg = std::make_unique<CDictionaryDlg>(nullptr);
        // The fields are filled before Create because the tests read an entry straight after Open,
        // with no further call.
        dlg->m_strFolder = folder.Root().c_str();
        dlg->m_strFileName = name.c_str();
        dlg->m_strLookup = lookup;
        dlg->m_bLookupOnly = lookupOnly;
        dlg->Create(CDictionaryDlg::IDD, nullptr);
        return dlg;
    }
    // Joins word and definition with a bar, so an empty entry reads "|". A third field, such as
    // "see also Pier" after Column, does not appear.
    static CString Entry(CDictionaryDlg& dlg) { return dlg.m_strWord + "|" + dlg.m_strDefinition; }
};

// About 2,000 entries "Word0000" .. "Word1999", with one 3,000-byte line in the middle.
std::string LargeFile()
{
    std::string text;
    char word[32];
    // The zero padding makes numeric order the same as text order, which bisection relies on:
    // Word0999 sorts before Word1000.
    for (int i = 0; i < 2000; ++i) {
        std::snprintf(word, sizeof word, "Word%04d", i);
        text += word;
        text += i == 1000 ? "|" + std::string(3000, 'x') + "\n" : std::string("|definition ") + word + "\n";
    }
    return text;
}

}  // namespace

TEST_F(DictionaryTest, FindsTheFirstWordAtOrAfterTheTypedText)
{
    WriteWords("Words.tsk", kSmall);
    auto dlg = Open("Words.tsk");
    ASSERT_TRUE(dlg->GetSafeHwnd());
    EXPECT_EQ(Entry(*dlg), "Abutment|A support at the end of an arch.");
    const struct {
        const char* typed;
        const char* entry;
    } cases[] = {
        {"column", "Column|A vertical support."},
        {"c.y.", "CY|Cubic yard"},
        {"conc", "Concrete|Cement, aggregate and water."},     // the carriage return is not shown
        {"k", "Mortar|Paste that binds masonry."},           // between two words
        {"aa", "Abutment|A support at the end of an arch."},  // before the first
        {"zoning", "Zoning|Rules for the use of land."},      // the last line without a line feed
        {"zz", "|"},                                          // past the last: an empty entry
    };
    // FindWord returns TRUE even for "zz", where no entry is left, so its result does not tell
    // whether a word was found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(dlg->FindWord(c.typed));
        EXPECT_EQ(Entry(*dlg), c.entry);
    }
    // Without a letter or digit there is nothing to compare, and the search is refused.
    EXPECT_FALSE(dlg->FindWord("..."));
    dlg->FindWord("zz");
    dlg->MoveToNextEntry(TRUE);
    EXPECT_EQ(dlg->m_strWord, "Abutment");
}

TEST_F(DictionaryTest, PreviousAndNextWrap)
{
    WriteWords("Words.tsk", kSmall);
    auto dlg = Open("Words.tsk");
    dlg->MoveToPreviousEntry(TRUE);
    EXPECT_EQ(dlg->m_strWord, "Zoning");
    dlg->MoveToPreviousEntry(TRUE);
    EXPECT_EQ(dlg->m_strWord, "Mortar");
    // From Mortar the first step reaches Zoning and the second wraps to Abutment.
    dlg->MoveToNextEntry(TRUE);
    dlg->MoveToNextEntry(TRUE);
    EXPECT_EQ(dlg->m_strWord, "Abutment");
    dlg->FindWord("footing");
    dlg->MoveToPreviousEntry(TRUE);
    EXPECT_EQ(Entry(*dlg), "|");   // the line without '|'
    // An offset three bytes further on still gives the empty entry, not Footing from the next
    // line.
    dlg->SeekToEntry(dlg->m_nPos + 3);
    EXPECT_EQ(Entry(*dlg), "|");
}

TEST_F(DictionaryTest, ALastLineWithALineFeedIsReachedByPrevious)
{
    // The final line feed ends the Omega line and starts no entry of its own, so stepping back
    // from Alpha must not stop at an empty one.
    WriteWords("Words.tsk", "Alpha|first\nOmega|last\n");
    auto dlg = Open("Words.tsk");
    dlg->MoveToPreviousEntry(TRUE);
    EXPECT_EQ(Entry(*dlg), "Omega|last");
    dlg->MoveToNextEntry(TRUE);
    EXPECT_EQ(Entry(*dlg), "Alpha|first");
}

TEST_F(DictionaryTest, SearchesALargeFileByBisection)
{
    WriteWords("Large.tsk", LargeFile());
    auto dlg = Open("Large.tsk");
    for (const char* word : {"Word0000", "Word0999", "Word1000", "Word1001", "Word1500", "Word1999"}) {
        SCOPED_TRACE(word);
        dlg->FindWord(word);
        EXPECT_EQ(dlg->m_strWord, word);
    }
    // Word1000 is a prefix of the typed text and so sorts before it; Word1001 is greater at its
    // eighth character.
    dlg->FindWord("word10005");   // between Word1000 and Word1001
    EXPECT_EQ(dlg->m_strWord, "Word1001");
    dlg->FindWord("word1");   // the earliest word beginning with it
    EXPECT_EQ(dlg->m_strWord, "Word1000");
    dlg->SeekToEntry(0);
    dlg->MoveToPreviousEntry(TRUE);
    EXPECT_EQ(dlg->m_strWord, "Word1999");
}

TEST_F(DictionaryTest, ALineLongerThanHalfTheSpanDoesNotStopTheSearch)
{
    // Three entries, the first long enough that bisection lands inside it every time.
    WriteWords("Long.tsk", "Alpha|" + std::string(6000, 'a') + "\nBeta|b\nGamma|g\n");
    auto dlg = Open("Long.tsk");
    // The file has 6022 bytes and Alpha's line fills the first 6007, so the first midpoint, 3011,
    // falls inside it. The search must still get past that line to reach Gamma.
    dlg->FindWord("gamma");
    EXPECT_EQ(dlg->m_strWord, "Gamma");
    dlg->FindWord("beta");
    EXPECT_EQ(dlg->m_strWord, "Beta");
}

TEST_F(DictionaryTest, LookupOnlyShowsTheWordOrEndsWithABeep)
{
    WriteWords("Measure.tsk", "C.F.|Cubic foot\nC.S.F.|One hundred square feet\nEa.|Each\n");
    auto dlg = Open("Measure.tsk", "C.S.F.", TRUE);
    EXPECT_TRUE(dlg->IsWindowVisible() || dlg->GetSafeHwnd());
    EXPECT_EQ(Entry(*dlg), "C.S.F.|One hundred square feet");
    // isVisibleTo asks whether the control would show if the dialog did, so the check does not
    // depend on the dialog being on screen.
    for (int id : {6002, 6003, 1082, 6007, IDOK}) EXPECT_FALSE(dlg->GetDlgItem(id)->GetSafeHwnd()->isVisibleTo(dlg->GetSafeHwnd())) << id;
    EXPECT_TRUE(platform.beeps.empty());

    CDictionaryDlg modal(nullptr);
    modal.m_strFolder = folder.Root().c_str();
    modal.m_strFileName = "Measure.tsk";
    // The lookup is stricter than FindWord, which ignores case: the dialog beeps once and ends
    // itself, so DoModal returns without input.
    modal.m_strLookup = "c.s.f.";   // differs in case from the file's word
    modal.m_bLookupOnly = TRUE;
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    ASSERT_EQ(platform.beeps.size(), 1u);
    EXPECT_EQ(platform.beeps[0], 0xFFFFFFFFu);
}

TEST_F(DictionaryTest, AMissingFileIsReported)
{
    CDictionaryDlg modal(nullptr);
    modal.m_strFolder = folder.Root().c_str();
    modal.m_strFileName = "Missing.tsk";
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, "The file containing the dictionary could not be located.");
    EXPECT_EQ(platform.messageBoxes[0].caption, "Error");
}
