/*
 * Tests ini reading and writing on real files: values named by file, long texts split into
 * numbered chunks, a title hash, global settings and copying between files. The fixture gives a
 * test its own folder and makes an ini file there the application profile, which calls without a
 * file name then use. Several tests clear the profile halfway to check what such calls do without
 * one. Results are read back through the same functions and, where the stored layout matters, as
 * raw file bytes.
 */
#include "common/Profile.h"

#include "common/IniFile.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <string>

using testenv::ReadFile;
using testenv::WriteFile;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is new for each test, so no values from an earlier test can be found.
        dir = testenv::NewFolder("profile");
        profile = dir + "tarvex.ini";
        SetAppProfile(profile.c_str());
    }
    // The profile setting outlives the fixture object, so it is cleared here; otherwise a later
    // test could write into this test's file.
    void TearDown() override { SetAppProfile(nullptr); }

    std::string dir;
    std::string profile;
};

TEST_F(ProfileTest, DefaultProfileIsTarvexIniInTheConfigFolder)
{
    EXPECT_EQ(GetDefaultAppProfilePath(), CString(std::getenv("TARVEX_CONFIG_DIR")) + "tarvex.ini");
}

TEST_F(ProfileTest, NamedIniValues)
{
    const std::string file = dir + "Settings.cfg";
    WriteFile(file, "[S]\nNum=12ab\nEmpty=\nLong=" + std::string(600, 'x') + "\n");
    // Parsing stops at the first non-digit, so 12ab gives 12 and not the default.
    EXPECT_EQ(ReadIniInt("S", "Num", 5, file.c_str()), 12);
    EXPECT_EQ(ReadIniInt("S", "Absent", 7, file.c_str()), 7);
    EXPECT_EQ(ReadIniInt("S", "Absent", -7, file.c_str()), -7);
    EXPECT_EQ(ReadIniInt("S", "Empty", 7, file.c_str()), 0);   // present and empty: atol("")
    // Reading cuts a value at 509 characters: 600 are stored, 509 come back.
    EXPECT_EQ(ReadIniString("S", "Long", "", file.c_str()).GetLength(), 509);
    EXPECT_EQ(ReadIniString("S", "Absent", "def", file.c_str()), "def");
    EXPECT_TRUE(WriteIniInt("S", "Neg", -123456, file.c_str()));
    EXPECT_EQ(ReadIniInt("S", "Neg", 0, file.c_str()), -123456);
    // A bare name is a file in the config folder.
    EXPECT_TRUE(WriteIniString("Bookmarks", "Total Bookmarks", "0", "Default.mrk"));
    EXPECT_TRUE(testenv::Exists(std::string(std::getenv("TARVEX_CONFIG_DIR")) + "Default.mrk"));
    EXPECT_FALSE(WriteIniString("S", "k", "v", (dir + "missing/x.ini").c_str()));
}

TEST_F(ProfileTest, LongTextChunks)
{
    const std::string file = dir + "notes.ini";
    ASSERT_TRUE(WriteIniText("Notes", CString(std::string(450, 'x')), file.c_str()));
    EXPECT_EQ(ReadFile(file), "[Notes]\nTotal Lines=3\nLine 0=" + std::string(200, 'x') + "\nLine 1=" +
                                  std::string(200, 'x') + "\nLine 2=" + std::string(50, 'x') + "\n");
    // A shorter text later: the left-over chunk stays in the file and is not read.
    ASSERT_TRUE(WriteIniText("Notes", "a b\r\nc", file.c_str()));
    // A blank is stored as a bar and a CR LF as ~R, which keeps the text on one ini line.
    EXPECT_EQ(ReadIniString("Notes", "Line 0", "", file.c_str()), "a|b~Rc");
    EXPECT_EQ(ReadIniString("Notes", "Line 2", "", file.c_str()), CString(std::string(50, 'x')));
    EXPECT_EQ(ReadIniText("Notes", file.c_str()), "a b\r\nc");
}

TEST_F(ProfileTest, LongTextRoundTrips)
{
    const std::string file = dir + "round.ini";
    struct Case {
        const char* name;
        std::string text;
        std::string back;
    };
    // Chunks hold at most 200 bytes. With 199 letters before two tabs, one chunk ends with a tab
    // and the next begins with one, and both must survive. With 199 letters before a two-byte
    // character, bytes 200 and 201 belong together, so the first chunk ends at 199.
    const Case cases[] = {
        {"empty", "", ""},
        {"CR LF lines", "first line\r\nsecond\r\n\r\nlast", "first line\r\nsecond\r\n\r\nlast"},
        {"bare LF lines become CR LF", "a b\nc\n\nd", "a b\r\nc\r\n\r\nd"},
        {"mixed", "a\r\nb\nc", "a\r\nb\r\nc"},
        {"edge blanks", "  lead and trail  ", "  lead and trail  "},
        {"quoted", "\"quoted\"", "\"quoted\""},
        {"tab at a chunk edge", std::string(199, 'y') + "\t\tz", std::string(199, 'y') + "\t\tz"},
        {"long with breaks", std::string(700, 'q') + "\n" + std::string(300, 'r'),
         std::string(700, 'q') + "\r\n" + std::string(300, 'r')},
        {"UTF-8 at a chunk edge", std::string(199, 'u') + "\xC3\xA4\xC3\xB6", std::string(199, 'u') + "\xC3\xA4\xC3\xB6"},
        // The stored format cannot tell these from blanks and line breaks.
        {"typed bar and ~R", "a|b~Rc", "a b\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteIniText(c.name, CString(c.text), file.c_str()));
        EXPECT_EQ(ReadIniText(c.name, file.c_str()), CString(c.back));
    }
    // No chunk splits a UTF-8 character.
    EXPECT_EQ(ReadIniString("UTF-8 at a chunk edge", "Line 0", "", file.c_str()), CString(std::string(199, 'u')));
    // An empty text still writes its section, with a count of 0 and so no chunk to read.
    EXPECT_EQ(ReadIniString("empty", "Total Lines", "", file.c_str()), "0");
}

TEST_F(ProfileTest, LongTextCountBeyondTheChunks)
{
    const std::string file = dir + "count.ini";
    // Two thousand million chunks are announced and two exist: the result holds just those two,
    // with no padding.
    WriteFile(file, "[T]\nTotal Lines=2000000000\nLine 0=a|b\nLine 1=c\n");
    EXPECT_EQ(ReadIniText("T", file.c_str()), "a bc");
    WriteFile(file, "[T]\nTotal Lines=3\nLine 0=a\nLine 2=c\n");
    EXPECT_EQ(ReadIniText("T", file.c_str()), "ac");  // an absent chunk is empty
    EXPECT_EQ(ReadIniText("Absent", file.c_str()), "");
}

TEST_F(ProfileTest, LongTextInTheProfile)
{
    EXPECT_TRUE(WriteIniText("Tip", "x y", nullptr));  // no file name: the application profile
    EXPECT_EQ(ReadProfileText("Tip"), "x y");
    EXPECT_EQ(ReadIniText("Tip", ""), "x y");
    SetAppProfile(nullptr);
    EXPECT_TRUE(WriteProfileText("Other", "z"));  // nothing happens, and 1
    EXPECT_EQ(ReadProfileText("Tip"), "");
    SetAppProfile(profile.c_str());
    EXPECT_EQ(ReadProfileText("Other"), "");
}

TEST_F(ProfileTest, TitleMix)
{
    struct Case {
        const char* text;
        unsigned hash;
    };
    // The hash starts at 0 and becomes hash * 33 + byte for each byte, kept to 16 bits. For AB
    // this is 65 * 33 + 66 = 2211. The byte E9 is 233, or -23 when signed, which wraps to 65513.
    const Case cases[] = {
        {"", 0},
        {"A", 65},
        {"AB", 65 * 33 + 66},
        {"\xE9", 65536 - 23},        // a byte above 127 counts as negative
        {"UAMD", 0xBAE7},             // ((85*33+65)*33+77)*33+68 = 3128039, wrapped at 16 bits
    };
    for (const Case& c : cases) EXPECT_EQ(HashTitleMix(c.text), c.hash) << c.text;
    EXPECT_TRUE(StoreTitleMixId("AB"));
    EXPECT_EQ(GetTitleMixId(), "2211");
    EXPECT_EQ(ReadFile(profile), "[OpenVolumeSerialFilter]\nTotal Lines=1\nLine 0=2211\n");
    SetAppProfile(nullptr);
    EXPECT_EQ(GetTitleMixId(), "");
}

TEST_F(ProfileTest, GlobalSettings)
{
    EXPECT_TRUE(WriteGlobalSetting("Internet User Name", "Pat"));
    EXPECT_TRUE(WriteGlobalSettingInt("VDX Hide Dialog", -1));
    EXPECT_EQ(GetGlobalSetting("internet user name", "x"), "Pat");
    EXPECT_EQ(GetGlobalSetting("Absent", "dflt"), "dflt");
    EXPECT_EQ(GetGlobalSettingInt("VDX Hide Dialog", 0), -1);
    EXPECT_EQ(GetGlobalSettingInt("Absent", 4), 4);
    EXPECT_EQ(ReadFile(profile), "[Global Settings]\nInternet User Name=Pat\nVDX Hide Dialog=-1\n");
    SetAppProfile(nullptr);  // no application object: nothing, 0 or an empty text
    EXPECT_FALSE(WriteGlobalSetting("k", "v"));
    EXPECT_FALSE(WriteGlobalSettingInt("k", 1));
    // Without a profile the global readers ignore the caller's default and return an empty text or
    // 0; the App readers below do return the default.
    EXPECT_EQ(GetGlobalSetting("Internet User Name", "dflt"), "");
    EXPECT_EQ(GetGlobalSettingInt("VDX Hide Dialog", 4), 0);
    EXPECT_EQ(AppGetProfileString("Global Settings", "Internet User Name", "d"), "d");
    EXPECT_EQ(AppGetProfileInt("Global Settings", "VDX Hide Dialog", 3), 3);
    EXPECT_FALSE(AppWriteProfileInt("S", "k", 1));
}

TEST_F(ProfileTest, CopySectionAndKey)
{
    const std::string source = dir + "source.mrk";
    const std::string target = dir + "target.mrk";
    // More than 7,500 characters of key names, an empty value and a long one.
    std::string text = "[UnitBookMarks]\nTotal Bookmarks=400\nBookmark 0=\nLong=" + std::string(600, 'v') + "\n";
    // Bookmark 0 is already in the text with an empty value, so the loop starts at 1 and brings
    // the bookmarks to 400.
    for (int i = 1; i < 400; ++i) text += "Bookmark " + std::to_string(i) + "=0222540010: Line " + std::to_string(i) + "\n";
    text += "[Other]\nx=1\n";
    WriteFile(source, text);
    // Keep is not in the source, Total Bookmarks is in both with different values, and Tail is
    // another section. Copying must leave the first and last alone and replace the second.
    WriteFile(target, "[UnitBookMarks]\nKeep=me\nTotal Bookmarks=2\n[Tail]\ny=2\n");
    ASSERT_TRUE(CopyIniSection("UnitBookMarks", source.c_str(), target.c_str()));
    EXPECT_EQ(ReadIniString("UnitBookMarks", "Keep", "", target.c_str()), "me");
    EXPECT_EQ(ReadIniInt("UnitBookMarks", "Total Bookmarks", 0, target.c_str()), 400);
    // The default tells an empty copied value from a key that was not copied.
    EXPECT_EQ(ReadIniString("UnitBookMarks", "Bookmark 0", "absent", target.c_str()), "");
    EXPECT_EQ(ReadIniString("UnitBookMarks", "Bookmark 399", "", target.c_str()), "0222540010: Line 399");
    EXPECT_EQ(ReadIniString("UnitBookMarks", "Long", "", target.c_str()).GetLength(), 509);
    EXPECT_EQ(ReadIniString("Tail", "y", "", target.c_str()), "2");
    EXPECT_EQ(ReadIniString("Other", "x", "absent", target.c_str()), "absent");
    // Copying an absent key writes it empty.
    EXPECT_TRUE(CopyIniKey("Tail", "absent", source.c_str(), target.c_str()));
    EXPECT_EQ(ReadIniString("Tail", "absent", "d", target.c_str()), "");
    // An absent section copies nothing and creates no file.
    EXPECT_TRUE(CopyIniSection("Nothing", source.c_str(), (dir + "new.mrk").c_str()));
    EXPECT_FALSE(testenv::Exists(dir + "new.mrk"));
}

} // namespace
