/*
 * Exercises shared helpers for text clean-up and replacement, state codes, HTML text, dates,
 * rectangle alignment, and paths and files. The text and geometry tests work on values alone,
 * while the date test installs a platform with a fixed clock. The path tests share a fixture that
 * builds a small folder tree and points the data and update folders of the global settings at it,
 * because path resolution reads them from there. The old folders are put back after each of those
 * tests.
 */
#include "common/Helpers.h"

#include "common/AppSettings.h"

#include "TestEnv.h"

#include "framework/core/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

using testenv::ReadFile;
using testenv::WriteFile;

namespace {

struct TextCase {
    const char* in;
    const char* out;
};

TEST(TextHelpers, FormatLineNumber)
{
    // Digits are grouped as three, three and the rest, and separators in the input are dropped. A
    // blank follows each full group of three even when nothing comes after it, so "022254" ends in
    // a blank. Text without digits is returned as it came.
    const TextCase cases[] = {
        {"022254001000", "022 254 001000"},
        {"022254", "022 254 "},
        {"Concrete", "Concrete"},
        {"", ""},
        {"02 2254-0010", "022 254 0010"},
        {"2.5", "025 "},       // a one-digit group before a point is zero-padded and counts as two digits
        {"0.5", "05"},         // already starting with '0'
        {"12.5", "125 "},
    };
    for (const TextCase& c : cases) EXPECT_EQ(FormatLineNumber(c.in), c.out) << c.in;
}

TEST(TextHelpers, BlanksCaseAndLetters)
{
    // Blanks leave the two numeric texts here, but not words, and not "000 1", whose leading
    // number is zero.
    EXPECT_EQ(RemoveSpaces("022 201"), "022201");
    EXPECT_EQ(RemoveSpaces("Concrete forms"), "Concrete forms");
    EXPECT_EQ(RemoveSpaces("000 1"), "000 1");
    EXPECT_EQ(RemoveSpaces(" 5 3"), "53");
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    // Only blanks are trimmed, so the leading tab survives.
    EXPECT_EQ(TrimSpaces("\ta "), "\ta");
    EXPECT_TRUE(ContainsDigit("ab3"));
    EXPECT_FALSE(ContainsDigit("abc"));
    // The second argument sets the case: 0 keeps it, 1 lowers, 2 raises, 3 raises just the first
    // letter. The third limits the length, with 0 for no limit. It counts kept characters, not
    // source characters: "a-b c!9" cut to 3 gives "ABC", not "AB".
    EXPECT_EQ(KeepAlphanumeric("a-b c!9", 2, 3), "ABC");
    EXPECT_EQ(KeepAlphanumeric("a-b c!9", 0, 0), "abc9");
    EXPECT_EQ(KeepAlphanumeric("hELLO wORLD", 3, 0), "Helloworld");
    EXPECT_EQ(KeepAlphanumeric("AbC", 1, 10), "abc");
    CString s = "hELLO wORLD";
    // Works in place. FALSE raises only the first letter of the text, TRUE the first of each word,
    // and both lower the rest.
    MakeProperCase(s, FALSE);
    EXPECT_EQ(s, "Hello world");
    s = "hELLO wORLD";
    MakeProperCase(s, TRUE);
    EXPECT_EQ(s, "Hello World");
    s = "";
    MakeProperCase(s, TRUE);
    EXPECT_EQ(s, "");
    CStringArray array;
    array.Add("One");
    array.Add("Two");
    // The result is a zero-based index, or -1 when no entry matches with the same case.
    EXPECT_EQ(FindInStringArray(array, "Two"), 1);
    EXPECT_EQ(FindInStringArray(array, "two"), -1);
    EXPECT_EQ(CompareInts(1, 2), -1);
    EXPECT_EQ(CompareInts(2, 2), 0);
    EXPECT_EQ(CompareInts(-1, -2), 1);
}

TEST(TextHelpers, ReplaceAndCut)
{
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        BOOL ignoreCase;
        const char* expected;
    };
    // The search goes on behind the inserted text, so replacing "a" by "aa" in "aaa" ends at six
    // letters instead of finding its own output again. An empty search text changes nothing.
    const Case cases[] = {
        {"/x/Units.tsk", "/x/", "/x/Updates/", 1, "/x/Updates/Units.tsk"},   // a longer text holding find: once
        {"Hello hello", "HELLO", "bye", 1, "bye bye"},
        {"Hello HELLO", "hElLo", "bye", 1, "bye bye"},                      // both sides folded
        {"The Data folder", "data", "Info", 1, "The Info folder"},          // the rest keeps its case
        {"abcABC", "abc", "x", 0, "xABC"},
        {"aaa", "a", "aa", 0, "aaaaaa"},
        {"text", "", "x", 1, "text"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceText(c.text, c.find, c.with, c.ignoreCase), c.expected) << c.text;
    // Both occurrences are replaced here. A replacement longer than the searched text leaves the
    // text unchanged, and a null one removes the match.
    EXPECT_EQ(ReplaceTextOnce("aXbXc", "X", "Y"), "aYbYc");
    EXPECT_EQ(ReplaceTextOnce("aXb", "X", "XX"), "aXb");
    EXPECT_EQ(ReplaceTextOnce("aXb", "X", nullptr), "ab");
    EXPECT_EQ(ReplaceTextOnce("aXb", "", "Y"), "aXb");
    // Both ends are zero-based and included: 1 to 3 takes "bcd" out of "abcdef". Equal ends, a
    // negative start or an end at or past the length of 6 leave the text alone.
    EXPECT_EQ(CutRange("abcdef", 1, 3), "aef");
    EXPECT_EQ(CutRange("abcdef", 2, 2), "abcdef");
    EXPECT_EQ(CutRange("abcdef", -1, 2), "abcdef");
    EXPECT_EQ(CutRange("abcdef", 3, 6), "abcdef");
    EXPECT_EQ(CutRange("abcdef", 0, 5), "");
}

TEST(TextHelpers, StatesAndHtml)
{
    EXPECT_EQ(StateToPostalCode("New York"), "NY");
    EXPECT_EQ(StateToPostalCode("Idaho"), "ID");
    EXPECT_EQ(StateToPostalCode("District of Columbia"), "DC");
    EXPECT_EQ(StateToPostalCode("Wyoming"), "WY");
    // State names match with exact case, and an unknown or null name gives an empty text.
    EXPECT_EQ(StateToPostalCode("new york"), "");
    EXPECT_EQ(StateToPostalCode(nullptr), "");

    // The opening tag is matched in capitals only, and without it the result is empty. A '>' with
    // no tag open before it is kept as text, and so is a '<' that is not closed.
    const TextCase html[] = {
        {"<HTML><P>no body</P></HTML>", ""},
        {"<html><body>lower case tag</body></html>", ""},
        {"<HTML><BODY>\r\n<P>Hello <B>World</B></P>\r\n</BODY></HTML>", "Hello World"},
        {"<BODY> a > b <I>c</I> </BODY>", "a > b c"},
        {"<BODY>text <b", "text <b"},
    };
    for (const TextCase& c : html) EXPECT_EQ(HtmlBodyToText(c.in), c.out) << c.in;
    EXPECT_FALSE(ShowPageInternally("x.htm"));
}

TEST(Dates, ParseDateMDY)
{
    CRecordingPlatform platform;
    // Texts that are not ten characters long give the current time, so the clock is fixed to make
    // that result comparable.
    platform.now = CTime(2001, 2, 3, 4, 5, 6);
    CScopedPlatform scoped(platform);
    const CTime t = ParseDateMDY("03/05/1999");
    EXPECT_EQ(t.GetYear(), 1999);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 5);
    // A parsed date is set to noon, not midnight.
    EXPECT_EQ(t.GetHour(), 12);
    EXPECT_EQ(t.GetMinute(), 0);
    EXPECT_EQ(ParseDateMDY("3/5/1999"), platform.now);   // 8 characters
    EXPECT_EQ(ParseDateMDY("03/5/1999"), platform.now);  // 9 characters
}

TEST(Geometry, AlignRect)
{
    const RECT ref{100, 200, 300, 260};   // 200 x 60
    const RECT win{10, 20, 60, 40};       // 50 x 20
    struct Case {
        UINT flags;
        RECT expected;
    };
    // Traced for the first two rows: 0x01 moves the top to 200 and keeps the height of 20, so the
    // bottom is 220; with 0x100 added the bottom stays at 40, even though it then lies above the
    // top. 0x200 holds the right edge in the same way. 0x10 takes the reference's width: 10 + 200
    // = 210.
    const Case cases[] = {
        {0x01, {10, 200, 60, 220}},
        {0x01 | 0x100, {10, 200, 60, 40}},
        {0x02, {10, 240, 60, 260}},
        {0x02 | 0x100, {10, 240, 60, 40}},
        {0x04, {100, 20, 150, 40}},
        {0x04 | 0x200, {100, 20, 60, 40}},
        {0x08, {250, 20, 300, 40}},
        {0x10, {10, 20, 210, 40}},
        {0x10 | 0x200, {10, 20, 60, 40}},
        {0x20, {10, 20, 60, 80}},
        {0x40, {300, 20, 350, 40}},
        {0x80, {10, 260, 60, 280}},
        {0x01 | 0x40, {300, 200, 350, 220}},   // beside the reference, tops aligned
        {0x04 | 0x80 | 0x10, {100, 260, 300, 280}},
    };
    for (const Case& c : cases) {
        const RECT r = AlignRect(ref, win, c.flags);
        EXPECT_EQ(r.left, c.expected.left) << std::hex << c.flags;
        EXPECT_EQ(r.top, c.expected.top) << std::hex << c.flags;
        EXPECT_EQ(r.right, c.expected.right) << std::hex << c.flags;
        EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.flags;
    }
}

// ---- paths and files on a temporary tree -----------------------------------------------------------------

class PathHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testenv::NewFolder("tree");
        data = root + "Cost1999/";
        update = root + "Cost1999/Updates/U1/";
        std::filesystem::create_directories(data + "HTML");
        std::filesystem::create_directories(update);
        WriteFile(data + "Units.TSK", "data");
        WriteFile(data + "Crews.tsk", "data");
        // The update copy differs from the data file in case and in content, so a test can tell
        // which of the two was picked.
        WriteFile(update + "units.tsk", "update");
        // Copied before the next lines overwrite the global settings.
        saved = theSettings;
        theSettings.m_strDataFolder = data.c_str();
        theSettings.m_strUpdateFolder = update.c_str();
    }
    // Only the two folders are put back, as nothing else in the global settings is changed by
    // these tests.
    void TearDown() override
    {
        theSettings.m_strDataFolder = saved.m_strDataFolder;
        theSettings.m_strUpdateFolder = saved.m_strUpdateFolder;
    }

    std::string root, data, update;
    CAppSettings saved;
};

TEST_F(PathHelpers, ResolveUpdatedPath)
{
    // The update copy wins, found ignoring case.
    EXPECT_EQ(ResolveUpdatedPath((data + "UNITS.tsk").c_str()), CString(update + "units.tsk"));
    // No update copy: the data file itself, in its own spelling.
    EXPECT_EQ(ResolveUpdatedPath((data + "crews.TSK").c_str()), CString(data + "Crews.tsk"));
    // A path outside the data folder never changes.
    WriteFile(root + "units.tsk", "other");
    EXPECT_EQ(ResolveUpdatedPath((root + "units.tsk").c_str()), CString(root + "units.tsk"));
    // The data-folder test is exact.
    std::string upper = data;
    upper.replace(upper.find("Cost1999"), 8, "COST1999");
    // The folder part differs in case, so the update copy is not considered, yet the file lookup
    // itself ignores case and finds the data file.
    EXPECT_EQ(ResolveUpdatedPath((upper + "Units.TSK").c_str()), CString(data + "Units.TSK"));
    // Without an update folder nothing is remapped.
    theSettings.m_strUpdateFolder.Empty();
    // The update copy still exists on disk; only the setting is empty.
    EXPECT_EQ(ResolveUpdatedPath((data + "Units.TSK").c_str()), CString(data + "Units.TSK"));
    // A missing file comes back as asked.
    EXPECT_EQ(ResolveUpdatedPath((data + "Missing.tsk").c_str()), CString(data + "Missing.tsk"));
}

TEST_F(PathHelpers, OnlyTheLeadingDataFolderIsReplaced)
{
    const std::string d = root + "d/";
    const std::string u = root + "u/";
    theSettings.m_strDataFolder = d.c_str();
    theSettings.m_strUpdateFolder = u.c_str();
    // A path that holds the data folder's text twice: replacing every occurrence would look for
    // u/x/<root>/u/f.tsk and miss the update copy.
    const std::string tail = "x" + d + "f.tsk";
    // The data folder path is absolute, so the tail reads x/<root>/d/f.tsk and needs its own chain
    // of folders below the update folder.
    std::filesystem::create_directories(std::filesystem::path(u + tail).parent_path());
    WriteFile(u + tail, "update");
    EXPECT_EQ(ResolveUpdatedPath((d + tail).c_str()), CString(u + tail));
}

TEST_F(PathHelpers, FullPathsAndNames)
{
    EXPECT_EQ(GetFullShortPath("/a/b/../c/./file.txt"), "/a/c/");
    EXPECT_EQ(GetFileNamePart("/a/b/../c/./file.txt"), "file.txt");
    // A relative path is taken from the program folder, not from the current directory.
    EXPECT_EQ(GetFullShortPath("sub/x.txt"), GetProgramFolder("") + "sub/");
    EXPECT_EQ(GetFileNamePart("x.txt"), "x.txt");
    // A path that is too long gives empty results, not shortened ones.
    EXPECT_EQ(GetFullShortPath(("/" + std::string(520, 'a') + "/x").c_str()), "");
    EXPECT_EQ(GetFileNamePart(("/" + std::string(520, 'a') + "/x").c_str()), "");
    // The fallback is not used, because the environment variable is set.
    EXPECT_EQ(GetProgramFolder("fallback"), CString(std::getenv("TARVEX_HOME")));
    CString p = "/data//x///y";
    // Works in place and treats forward slashes as separators: runs of two and three both become
    // one.
    CollapseBackslashes(p);
    EXPECT_EQ(p, "/data/x/y");
    CString shortPath = "/Some/Path/";
    MakeShortPath(shortPath);
    EXPECT_EQ(shortPath, "/Some/Path/");
    // The lookup ignores case and accepts folders as well as files.
    EXPECT_TRUE(FileExists((data + "units.tsk").c_str()));
    EXPECT_TRUE(FileExists((data + "html").c_str()));
    EXPECT_FALSE(FileExists((data + "none").c_str()));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(PathHelpers, CopyFileToFolder)
{
    const std::string target = root + "INET/";
    std::filesystem::create_directories(target);
    EXPECT_TRUE(CopyFileToFolder("Crews.tsk", data.c_str(), target.c_str()));
    EXPECT_EQ(ReadFile(target + "Crews.tsk"), "data");
    EXPECT_FALSE(CopyFileToFolder("Crews.tsk", data.c_str(), target.c_str()));   // the target exists
    // From the HTML folder this name leads to a file that does exist, so the refusal comes from
    // the ".." in the name and not from a missing source.
    EXPECT_FALSE(CopyFileToFolder("../Units.TSK", (data + "HTML").c_str(), target.c_str()));
    EXPECT_FALSE(CopyFileToFolder("..", data.c_str(), target.c_str()));
}

TEST_F(PathHelpers, ReadOnlyProtection)
{
    // The data folder already ends in a separator, so this path has doubled ones in two places.
    CString path = (data + "/HTML//list.grd").c_str();
    WriteFile(data + "HTML/list.grd", "grid");
    SetFileHiddenReadOnly(path);
    EXPECT_EQ(path, CString(data + "HTML/list.grd"));   // separators collapsed in place
    struct stat st {};
    ASSERT_EQ(::stat(path, &st), 0);
    // The mask covers the write bits of owner, group and others; none may remain.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ClearFileHiddenReadOnly(path);
    ASSERT_EQ(::stat(path, &st), 0);
    // Only the owner's write bit has to come back.
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    CString missing = (data + "none.grd").c_str();
    SetFileHiddenReadOnly(missing);   // nothing happens
    EXPECT_FALSE(FileExists(missing));
}

TEST_F(PathHelpers, ReadFileText)
{
    WriteFile(data + "HTML/Title.htm", "<BODY>Line one\r\nCaf\xE9 two \nthree");
    // Each line loses its trailing blanks and is joined with a single blank, also after the last
    // line. The byte E9 is not valid UTF-8 at that place and is read as Latin-1, giving C3 A9.
    const CString expected = "<BODY>Line one Caf\xC3\xA9 two three ";
    EXPECT_EQ(ReadFileText((data + "HTML/Title.htm").c_str()), expected);
    EXPECT_EQ(ReadFileText(("file://" + data + "html/title.HTM").c_str()), expected);
    EXPECT_EQ(ReadFileText((data + "HTML/none.htm").c_str()), "");
    EXPECT_EQ(HtmlBodyToText(ReadFileText((data + "HTML/Title.htm").c_str())), "Line one Caf\xC3\xA9 two three");
}

} // namespace
