/*
 * Tests INI handling on two levels. CIniFile works on text alone: it parses, answers lookups,
 * takes edits and serialises again, leaving lines it was not asked to change as they were. The
 * private profile functions are then tested on real files, where caching, permissions, file modes
 * and names that differ only in case come in. Those tests often write a file directly and read it
 * through the profile functions, or the other way round, so cached contents have to keep up with
 * the disk.
 */
#include "common/IniFile.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

using testenv::ReadFile;
using testenv::WriteFile;

namespace {

// The odd lines here are matched by rows in the table below. A key added to the first section must
// also go into the expected KeyNames list, which follows the order of the text.
const char* const kSample =
    "; a comment line\n"
    "[Settings]\n"
    "Minimum Width = 640\n"
    "  Key2=  spaced value  \n"
    "\tTabbed\t=\tx\t\n"
    "Empty=\n"
    "Quoted=\"  keep  \"\n"
    "Single='x'\n"
    "HalfQuote=\"x\n"
    "Dup=first\n"
    "dup=second\n"
    "NoEquals line\n"
    ";Commented=1\n"
    "Eq=a=b\n"
    "\n"
    "[Window Position Main Window]\n"
    "Left=-4\n"
    "[UnitBookMarks Bookmark 0222540010: Concrete forms [x]]\n"
    "Bookmark 0=022 254\n"
    "[  Spaced Section  ]\n"
    "k=v\n"
    "[settings]\n"
    "Late=never seen\n"
    "[Unclosed\n"
    "u=1\n";

// An expected nullopt means that Find must return null. An empty string means that the key is
// there with an empty value.
struct ReadCase {
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

class IniRead : public ::testing::TestWithParam<const char*> {};

TEST_P(IniRead, SemanticsTable)
{
    std::string text = kSample;
    // Wrapped in a std::string because comparing two char pointers would compare addresses and not
    // the text.
    if (std::string(GetParam()) == "crlf") {
        std::string crlf;
        for (char c : text) {
            // Each line feed gets a carriage return before it, so the same table has to hold for
            // both kinds of line ends.
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        text = crlf;
    }
    const CIniFile ini(text);
    const ReadCase cases[] = {
        {"Settings", "Minimum Width", "640"},
        {"SETTINGS", "minimum width", "640"},          // names match ignoring case
        {"settings", "Key2", "spaced value"},          // blanks around key and value trimmed
        {"Settings", "Tabbed", "x"},                   // tabs too
        {"Settings", " Key2 ", "spaced value"},        // the asked-for name is trimmed as well
        {"Settings", "Empty", ""},                     // present and empty is not absent
        {"Settings", "Quoted", "  keep  "},            // one pair of matching quotes removed
        {"Settings", "Single", "x"},
        {"Settings", "HalfQuote", "\"x"},
        {"Settings", "Dup", "first"},                  // the first of two keys wins
        {"Settings", "NoEquals line", std::nullopt},   // a line without '=' is no key
        {"Settings", ";Commented", std::nullopt},
        {"Settings", "Eq", "a=b"},                     // split at the first '='
        {"Settings", "Late", std::nullopt},            // a second section of the name is not seen
        {"Settings", "Missing", std::nullopt},
        {"Window Position Main Window", "Left", "-4"},
        {"UnitBookMarks Bookmark 0222540010: Concrete forms [x]", "Bookmark 0", "022 254"},  // up to the last ']'
        {"Spaced Section", "k", "v"},
        {"Unclosed", "u", "1"},
        {"No Such Section", "k", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        const std::string* v = ini.Find(c.section, c.key);
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        if (c.expected) {
            // Ends the test before the null pointer would be followed in the next check.
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(*v, *c.expected);
        } else {
            EXPECT_EQ(v, nullptr);
        }
    }
    // Lists the first section of the name only, so "Late" is not in it. The second "dup" is left
    // out, and lines without '=' and comments do not count as keys.
    EXPECT_EQ(ini.KeyNames("settings"),
              (std::vector<std::string>{"Minimum Width", "Key2", "Tabbed", "Empty", "Quoted", "Single", "HalfQuote",
                                        "Dup", "Eq"}));
    EXPECT_TRUE(ini.KeyNames("nothing").empty());
    // The repeated "[settings]" appears once, in its first spelling, and blanks inside the
    // brackets are trimmed.
    EXPECT_EQ(ini.SectionNames(),
              (std::vector<std::string>{"Settings", "Window Position Main Window",
                                        "UnitBookMarks Bookmark 0222540010: Concrete forms [x]", "Spaced Section",
                                        "Unclosed"}));
    // Unchanged text serialises byte for byte.
    EXPECT_EQ(ini.Serialize(), text);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, IniRead, ::testing::Values("lf", "crlf"));

TEST(IniText, MixedAndLoneCarriageReturnLineEnds)
{
    // A carriage return alone ends a line too; otherwise "b" would become part of the value of
    // "a".
    const CIniFile ini("[A]\r\na=1\rb=2\nc=3");
    EXPECT_EQ(*ini.Find("a", "a"), "1");
    EXPECT_EQ(*ini.Find("a", "b"), "2");
    EXPECT_EQ(*ini.Find("a", "c"), "3");
    // The byte order mark has to be skipped, or the first line would not start with '[' and the
    // section would be lost.
    const CIniFile bom("\xEF\xBB\xBF[B]\nk=v\n");
    ASSERT_NE(bom.Find("B", "k"), nullptr);
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    // A std::string and not a char pointer, because one case holds a NUL in the middle of its
    // value.
    std::string value;
    const char* after;
};

TEST(IniText, SetKeepsEveryOtherLine)
{
    // A replaced line is rebuilt as a whole in the caller's spelling: "k = old ; x" becomes
    // "K=new", and the text after the semicolon goes with it. A value that begins and ends with a
    // quote, or has a tab at its edge, gets one more pair of quotes, because reading removes one
    // pair. In the NUL case the length 6 counts a, CR, LF, b, NUL and c, of which three become
    // blanks.
    const WriteCase cases[] = {
        {"empty text", "", "S", "k", "v", "[S]\nk=v\n"},
        {"replace in place", "; c\n[S]\na=1\nk = old ; x\nb=2\n", "s", "K", "new", "; c\n[S]\na=1\nK=new\nb=2\n"},
        {"new key after the last non-blank line", "[S]\na=1\n\n[T]\nb=2\n", "S", "k", "v",
         "[S]\na=1\nk=v\n\n[T]\nb=2\n"},
        {"new key in an empty section", "[S]\n[T]\n", "S", "k", "v", "[S]\nk=v\n[T]\n"},
        {"new key after a trailing comment", "[S]\na=1\n; note\n", "S", "k", "v", "[S]\na=1\n; note\nk=v\n"},
        {"new section at the end", "[S]\na=1\n", "T", "k", "v", "[S]\na=1\n[T]\nk=v\n"},
        {"no line end on the last line", "[S]\na=1", "S", "k", "v", "[S]\na=1\nk=v\n"},
        {"CR LF kept for new lines", "[S]\r\na=1\r\n", "T", "k", "v", "[S]\r\na=1\r\n[T]\r\nk=v\r\n"},
        {"CR LF in place", "[S]\r\na=1\r\nb=2\r\n", "S", "a", "9", "[S]\r\na=9\r\nb=2\r\n"},
        {"line breaks and NUL become blanks", "", "S\r\n", "k\n", std::string("a\r\nb\0c", 6),
         "[S]\nk=a  b c\n"},
        {"quoted value protected", "", "S", "k", "\"q\"", "[S]\nk=\"\"q\"\"\n"},
        {"empty value", "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"},
        {"edge tab protected", "", "S", "k", "\tx", "[S]\nk=\"\tx\"\n"},
        {"second section of the name stays untouched", "[S]\na=1\n[s]\nk=2\n", "S", "k", "3",
         "[S]\na=1\nk=3\n[s]\nk=2\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        CIniFile ini(c.before);
        const std::string& value = c.value;
        // The result says whether the text changed, not whether the call was valid.
        EXPECT_TRUE(ini.Set(c.section, c.key, value));
        EXPECT_EQ(ini.Serialize(), c.after);
        // What was written reads back, through the same names.
        const CIniFile reread(ini.Serialize());
        const std::string* back = reread.Find(c.section, c.key);
        ASSERT_NE(back, nullptr);
        // Compared with the sanitised value, because line breaks and NULs were turned into blanks
        // on the way in and cannot come back.
        EXPECT_EQ(*back, CIniFile::Sanitize(value));
    }
    CIniFile same("[S]\nk=v\n");
    EXPECT_FALSE(same.Set("S", "k", "v"));  // no change, no rewrite
}

TEST(IniText, RemoveKeysAndSections)
{
    // Key "a" occurs twice in the first section and the section name twice in the text, both times
    // in different case, so removal is tested against duplicates of either kind.
    CIniFile ini("[A]\na=1\nb=2\nA=3\n[B]\nx=1\n; c\n[a]\nc=4\n[C]\ny=2\n");
    EXPECT_TRUE(ini.RemoveKey("a", "A"));  // every copy of the key in the section
    EXPECT_EQ(ini.Serialize(), "[A]\nb=2\n[B]\nx=1\n; c\n[a]\nc=4\n[C]\ny=2\n");
    // Removing something that is not there reports false, as nothing changed.
    EXPECT_FALSE(ini.RemoveKey("A", "missing"));
    EXPECT_FALSE(ini.RemoveKey("missing", "b"));
    EXPECT_TRUE(ini.RemoveSection("A"));   // every section of the name, with its lines
    // The comment stands before the second "[a]" header, so it belongs to section B and stays.
    EXPECT_EQ(ini.Serialize(), "[B]\nx=1\n; c\n[C]\ny=2\n");
    EXPECT_EQ(ini.Find("a", "c"), nullptr);
    EXPECT_FALSE(ini.RemoveSection("A"));
}

// ---- files ---------------------------------------------------------------------------------------------

TEST(IniFiles, WriteThenReadBack)
{
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "new.ini";
    // The file does not exist yet, so the first write creates it together with its section. The
    // later writes add to the end of that section and then open a new one.
    EXPECT_TRUE(WritePrivateProfileString("Settings", "Rows At Once", "24", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Settings", "Rows In Memory", "72", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Paths", "CostData", "/data/Cost1999/", file.c_str()));
    EXPECT_EQ(ReadFile(file), "[Settings]\nRows At Once=24\nRows In Memory=72\n[Paths]\nCostData=/data/Cost1999/\n");
    // Forces the reads below to parse the file again, so they test what reached the disk.
    IniFlushCache();
    EXPECT_EQ(GetPrivateProfileInt("settings", "rows in memory", 0, file.c_str()), 72);
    char buf[64];
    // The result is the text length without the closing NUL: 6 for "/data/", 8 for "Cost1999" and
    // 1 for the last separator make 15.
    EXPECT_EQ(GetPrivateProfileString("PATHS", "costdata", "", buf, sizeof buf, file.c_str()), 15u);
    EXPECT_STREQ(buf, "/data/Cost1999/");
}

TEST(IniFiles, InPlaceRewriteOfAForeignFile)
{
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "Settings.cfg";
    const std::string before =
        "; written by hand\r\n[Project]\r\nName = Old School\r\nNotes=keep\r\n\r\n[Other]\r\nx=1\r\n";
    WriteFile(file, before);
    // The section header keeps its spelling in the file, while the rewritten key line takes the
    // caller's and loses the blanks around '='.
    EXPECT_TRUE(WritePrivateProfileString("project", "name", "New School", file.c_str()));
    // The new key goes before the blank line that closes the section, and takes the CR LF line end
    // used in the file.
    EXPECT_TRUE(WritePrivateProfileString("Project", "Added", "1", file.c_str()));
    EXPECT_EQ(ReadFile(file),
              "; written by hand\r\n[Project]\r\nname=New School\r\nNotes=keep\r\nAdded=1\r\n\r\n[Other]\r\nx=1\r\n");
}

TEST(IniFiles, AbsentEmptyDefaultsAndCuts)
{
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "a.ini";
    WriteFile(file, "[S]\nEmpty=\nLong=abcdefghij\nUtf=\xC3\xA4\xC3\xA4\xC3\xA4\nNum=12ab\nNeg= -40\nWord=abc\n");
    char buf[16];
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        DWORD size;
        const char* expected;
        DWORD result;
    };
    // The size includes the closing NUL. With size 4 there is room for three bytes, but the third
    // would be half of a two-byte character, so only two are returned; size 5 holds two whole
    // characters.
    const Case cases[] = {
        {"S", "Empty", "dflt", 16, "", 0},              // present and empty
        {"S", "Absent", "dflt  ", 16, "dflt", 4},       // absent: default, trailing blanks removed
        {"S", "Absent", " lead", 16, " lead", 5},       // leading blanks of the default stay
        {"Nope", "Long", nullptr, 16, "", 0},           // null default is empty
        {"S", "Long", "", 5, "abcd", 4},                // cut to size - 1
        {"S", "Long", "", 11, "abcdefghij", 10},
        {"S", "Utf", "", 4, "\xC3\xA4", 2},             // no split character
        {"S", "Utf", "", 5, "\xC3\xA4\xC3\xA4", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, buf, c.size, file.c_str()), c.result);
        EXPECT_STREQ(buf, c.expected);
    }
    // A missing file behaves like a missing key and gives the default.
    EXPECT_EQ(GetPrivateProfileString("S", "Absent", "dflt", buf, 16, (dir + "missing.ini").c_str()), 4u);
    EXPECT_STREQ(buf, "dflt");

    struct IntCase {
        const char* key;
        int def;
        int expected;
    };
    // The default is used only when the key is absent. A value that is empty or has no leading
    // number gives 0, and "12ab" gives the 12 it starts with.
    const IntCase ints[] = {{"Num", 5, 12}, {"Neg", 5, -40}, {"Word", 5, 0}, {"Empty", 5, 0}, {"Absent", 7, 7}};
    for (const IntCase& c : ints) EXPECT_EQ(GetPrivateProfileInt("S", c.key, c.def, file.c_str()), c.expected) << c.key;
    EXPECT_EQ(ParseProfileInt("+17x"), 17);
    EXPECT_EQ(ParseProfileInt("-"), 0);
    // 4294967297 is 2^32 + 1, so 1 is left.
    EXPECT_EQ(ParseProfileInt("4294967297"), 1);  // wraps at 32 bits, as the 32-bit original did
}

TEST(IniFiles, KeyAndSectionListsWithCuts)
{
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "k.ini";
    WriteFile(file, "[A]\nfirst=1\nsecond=2\nthird=3\n[B]\n[C]\n");
    char buf[64];
    // A null key asks for the names in the section, each ended by a NUL, with one more NUL to
    // close the list. The result leaves out that last one: 6 + 7 + 6 = 19.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buf, sizeof buf, file.c_str()), 19u);
    // Built with an explicit length, because a plain string comparison would stop at the first
    // NUL.
    EXPECT_EQ(std::string(buf, 20), std::string("first\0second\0third\0\0", 20));
    // Cut: "first\0sec" then the two closing NULs; the result is size - 2.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buf, 11, file.c_str()), 9u);
    EXPECT_EQ(std::string(buf, 11), std::string("first\0sec\0\0", 11));
    // Cut right after a whole name.
    EXPECT_EQ(GetPrivateProfileString("A", nullptr, "", buf, 8, file.c_str()), 6u);
    EXPECT_EQ(std::string(buf, 8), std::string("first\0\0\0", 8));
    // An empty section gives 0, but the buffer still gets both closing NULs, so a caller walking
    // the list finds its end.
    EXPECT_EQ(GetPrivateProfileString("B", nullptr, "", buf, sizeof buf, file.c_str()), 0u);
    EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));
    // A null section lists the section names in the same form, here three names of two bytes each.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, file.c_str()), 6u);
    EXPECT_EQ(std::string(buf, 7), std::string("A\0B\0C\0\0", 7));
}

TEST(IniFiles, DeleteKeyAndSection)
{
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "d.ini";
    WriteFile(file, "[A]\na=1\nb=2\n[B]\nc=3\n");
    // A null value deletes the key, and a null key, as in the next line, deletes the whole
    // section. Names are matched without regard to case here too.
    EXPECT_TRUE(WritePrivateProfileString("A", "a", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(ReadFile(file), "[A]\nb=2\n");
    // Deleting what is not there succeeds and creates nothing.
    EXPECT_TRUE(WritePrivateProfileString("Z", nullptr, nullptr, (dir + "none.ini").c_str()));
    EXPECT_FALSE(testenv::Exists(dir + "none.ini"));
}

TEST(IniFiles, FailedWritesAreReported)
{
    const std::string dir = testenv::NewFolder();
    // Missing folders are not created for the file, not even the first of them.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (dir + "no/such/folder/x.ini").c_str()));
    EXPECT_FALSE(testenv::Exists(dir + "no"));

    const std::string ro = dir + "ro.ini";
    WriteFile(ro, "[S]\nk=old\n");
    ::chmod(ro.c_str(), 0444);
    // Expected without the permission guard used for the folder below, so a read-only file has to
    // be refused even when the user running the tests could write to it.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "new", ro.c_str()));
    EXPECT_EQ(ReadFile(ro), "[S]\nk=old\n");
    char buf[16];
    GetPrivateProfileString("S", "k", "", buf, sizeof buf, ro.c_str());
    EXPECT_STREQ(buf, "old");  // the failed write left no trace in the cache either

    const std::string roDir = testenv::NewFolder("ro");
    ::chmod(roDir.c_str(), 0555);
    // A user whom permissions do not bind could still create the file in the read-only folder, so
    // the check is skipped for such a user.
    if (!testenv::IgnoresPermissions()) {
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (roDir + "x.ini").c_str()));
    }
    ::chmod(roDir.c_str(), 0755);
    // No temporary files are left behind.
    std::vector<std::string> names;
    // The failed writes may leave nothing in the folder beside the original file, whatever they
    // had begun to write.
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"ro.ini"});
}

TEST(IniFiles, AFileThatCannotBeReadIsNeverReplaced)
{
    // Mode bits do not keep such a user from reading, so the state this test needs cannot be set
    // up.
    if (testenv::IgnoresPermissions()) GTEST_SKIP() << "permissions do not apply";
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "locked.ini";
    WriteFile(file, "[S]\nkeep=1\n");
    ::chmod(file.c_str(), 0200);   // writable, not readable
    // A write has to read the old contents first to keep the other lines. If a failed read were
    // taken for an empty file, "keep=1" would be lost. Setting a key, deleting a key and deleting
    // a section must all stop at this point.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("S", "keep", nullptr, file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("S", nullptr, nullptr, file.c_str()));
    ::chmod(file.c_str(), 0600);
    // Possible only because the mode above was first set to allow reading again.
    EXPECT_EQ(ReadFile(file), "[S]\nkeep=1\n");
}

TEST(IniFiles, WriteKeepsTheFileMode)
{
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "m.ini";
    WriteFile(file, "[S]\n");
    ::chmod(file.c_str(), 0640);
    // If the write puts a new file in place of the old one, the mode has to be carried over to it.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", file.c_str()));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask removes the file type bits, which st_mode also holds, and leaves the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(IniFiles, ReadsSeeChangesMadeBehindTheCache)
{
    const std::string dir = testenv::NewFolder();
    const std::string file = dir + "c.ini";
    WriteFile(file, "[S]\nk=1\n");
    // The first read may fill the cache, so the later ones show whether old contents are noticed.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, file.c_str()), 1);
    // One byte longer than before, so the change shows in the file size even when the time stamp
    // does not move.
    WriteFile(file, "[S]\nk=22\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, file.c_str()), 22);
    // Replaced by another file of the same size (another inode).
    WriteFile(dir + "other", "[S]\nk=33\n");
    ASSERT_EQ(std::rename((dir + "other").c_str(), file.c_str()), 0);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, file.c_str()), 33);
    std::remove(file.c_str());
    // Once the file is gone the default comes back and not the last value read.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, file.c_str()), 0);
}

TEST(IniFiles, BareNamesLiveInTheConfigFolderAndMatchIgnoringCase)
{
    const std::string config = std::getenv("TARVEX_CONFIG_DIR");
    // A name without a folder is joined to the configuration folder. The variable ends in a
    // separator, as the name is simply appended.
    EXPECT_EQ(ResolveIniPath("Default.mrk"), config + "Default.mrk");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", "Bare.ini"));
    EXPECT_TRUE(testenv::Exists(config + "Bare.ini"));

    const std::string dir = testenv::NewFolder("Proj");
    // The existing file differs from the name asked for below in the case of both the name and the
    // extension.
    WriteFile(dir + "settings.CFG", "[Settings]\nk=lower\n");
    const std::string asked = dir + "Settings.cfg";
    char buf[16];
    GetPrivateProfileString("Settings", "k", "", buf, sizeof buf, asked.c_str());
    EXPECT_STREQ(buf, "lower");
    EXPECT_TRUE(WritePrivateProfileString("Settings", "k", "upper", asked.c_str()));
    EXPECT_FALSE(testenv::Exists(asked));  // the existing file was written, no second one made
    EXPECT_EQ(ReadFile(dir + "settings.CFG"), "[Settings]\nk=upper\n");
    // A file that was missing when first asked for is seen once it appears, in any case.
    const std::string later = dir + "Later.ini";
    // The default of -1 cannot be mistaken for the 5 read afterwards. This miss must not be
    // remembered once a matching file exists.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", -1, later.c_str()), -1);
    WriteFile(dir + "later.INI", "[S]\nk=5\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", -1, later.c_str()), 5);
}

} // namespace
