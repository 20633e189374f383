/*
 * Checks where the settings object gets its values: from construction, from the screen's size and
 * colour depth, and from the application profile, which loading may also write back to. The
 * fixture points the process-wide application profile at a file in a test folder, so LoadSettings
 * and SaveSettings work on that file. Tests then compare the members, and in places also the raw
 * profile entries read past the settings object. A recording platform has to be installed before
 * the screen values are changed and read.
 */
#include "common/AppSettings.h"

#include "common/Helpers.h"
#include "common/IniFile.h"
#include "common/Profile.h"

#include "TestEnv.h"

#include "framework/core/RecordingPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testenv::ReadFile;
using testenv::WriteFile;

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testenv::NewFolder("settings");
        // Only the path is chosen here. A test that needs profile contents writes the file itself
        // before it calls LoadSettings.
        profile = dir + "tarvex.ini";
        SetAppProfile(profile.c_str());
        // The variable must be set in the test environment, since a std::string cannot be built
        // from a null pointer. Its value ends in a separator, because the tests append names such
        // as "Menus/" to it directly.
        home = std::getenv("TARVEX_HOME");
    }
    // The profile path outlives the fixture, so it is cleared to keep later tests from reading or
    // saving in this folder.
    void TearDown() override { SetAppProfile(nullptr); }

    // Reads the profile directly, so a test sees what was really stored and not what the settings
    // object holds. The "<absent>" default tells a missing key from one that is present but empty.
    std::string Read(const char* section, const char* key)
    {
        char buf[512];
        GetPrivateProfileString(section, key, "<absent>", buf, sizeof buf, profile.c_str());
        return buf;
    }

    std::string dir, profile, home;
};

TEST_F(AppSettingsTest, ConstructionDefaults)
{
    CRecordingPlatform platform;   // 1024 x 768, 24 bits
    CScopedPlatform scoped(platform);
    // Built after the platform is installed. At 24 bits the edit background expected below is the
    // same tint that UpdateDisplaySettings picks for more than 256 colours.
    const CAppSettings s;
    EXPECT_TRUE(s.m_bWin32);
    EXPECT_EQ(s.m_strReleaseNumber, "0");
    EXPECT_EQ(s.m_crTheme, RGB(0, 128, 128));
    EXPECT_EQ(s.m_crButtonText, RGB(64, 64, 64));
    EXPECT_EQ(s.m_crHighlight, RGB(0, 0, 255));
    EXPECT_EQ(s.m_crButtonCell, RGB(192, 192, 192));
    EXPECT_EQ(s.m_crStaleText, RGB(127, 127, 127));
    EXPECT_EQ(s.m_crHomeEditBack, RGB(255, 255, 128));
    EXPECT_EQ(s.m_nMinWidth, 500);
    EXPECT_EQ(s.m_nMinHeight, 400);
    EXPECT_EQ(s.m_nRowsAtOnce, 24);
    EXPECT_EQ(s.m_nRowsInMemory, 72);
    EXPECT_EQ(s.m_nStoredFilters, 0);
    EXPECT_EQ(s.m_nStoredMenus, 1);
    EXPECT_TRUE(s.m_bReadCache);
    EXPECT_EQ(s.m_nMinCacheSize, 4000);
    EXPECT_EQ(s.m_nMaxCacheSize, 0);
    EXPECT_FALSE(s.m_bLoadVisibleOnly);
    EXPECT_EQ(s.m_strNoProject, " [No Active Project]");
    EXPECT_EQ(s.m_strConfigFileName, "Settings.cfg");
    EXPECT_TRUE(s.m_strDataFolder.IsEmpty());
}

TEST_F(AppSettingsTest, DisplayColoursAndColumnSection)
{
    struct Case {
        int bits;
        bool moreThan256;
    };
    // The limit is strict: 8 bits give exactly 256 colours and still count as few. The last row
    // follows 32 bits on the same object, so it also shows the background going back to white.
    const Case cases[] = {{4, false}, {8, false}, {16, true}, {24, true}, {32, true}, {0, false}};
    CRecordingPlatform platform;
    CScopedPlatform scoped(platform);
    CAppSettings s;
    for (const Case& c : cases) {
        platform.screen.colorBits = c.bits;
        s.UpdateDisplaySettings();
        EXPECT_EQ(s.m_nColors > 256, c.moreThan256) << c.bits;
        EXPECT_EQ(s.m_crHomeEditBack, c.moreThan256 ? RGB(255, 255, 128) : RGB(255, 255, 255)) << c.bits;
    }
    platform.screen.colorBits = 8;
    s.UpdateDisplaySettings();
    EXPECT_EQ(s.m_nColors, 256);
    // A depth of 0 gives the floor of 16 colours, not 2^0 = 1.
    platform.screen.colorBits = 0;
    s.UpdateDisplaySettings();
    EXPECT_EQ(s.m_nColors, 16);
    platform.screen.width = 1024;
    platform.screen.height = 768;
    s.UpdateDisplaySettings();
    EXPECT_EQ(s.m_strColumnWidthsSection, "Column Widths for 1024 by 768");
    // Column widths are kept per resolution, so a second update has to replace the section name
    // built by the first.
    platform.screen.width = 1280;
    platform.screen.height = 800;
    s.UpdateDisplaySettings();
    EXPECT_EQ(s.m_nScreenWidth, 1280);
    EXPECT_EQ(s.m_strColumnWidthsSection, "Column Widths for 1280 by 800");
}

TEST_F(AppSettingsTest, LoadFromAnEmptyProfile)
{
    CAppSettings s;
    std::vector<std::string> calls;
    CAppSettings::LoadHooks hooks;
    // The hook reads the program folder, so LoadSettings must have filled that in before calling
    // it; otherwise the menu folder would come out as plain "Menus/".
    hooks.makeMenuFolder = [&] {
        calls.push_back("menu");
        s.m_strMenuFolder = s.m_strProgramFolder + "Menus/";
    };
    // Runs after the PDF folder has taken its default from the data folder. That is why the PDF
    // folder stays empty below while CostData is saved with the folder set here.
    hooks.discoverDataFolder = [&] {
        calls.push_back("discover");
        s.m_strDataFolder = "/media/cdrom/Cost1999/";
    };
    s.LoadSettings(hooks);
    EXPECT_EQ(calls, (std::vector<std::string>{"menu", "discover"}));
    EXPECT_EQ(s.m_strProgramFolder, CString(home));
    EXPECT_EQ(s.m_strUpdateFolder, "");
    EXPECT_EQ(s.m_strProjectFolders, CString(home));
    EXPECT_EQ(s.m_strPdfFolder, "");   // the data folder as it was read
    EXPECT_EQ(s.m_strMenuFolder, CString(home + "Menus/"));
    EXPECT_EQ(s.m_strProjectPath, CString(home));
    EXPECT_EQ(s.m_strProjectSummary, " [No Active Project]");
    EXPECT_EQ(s.m_strProjectConfigFile, CString(home + "Settings.cfg"));
    EXPECT_EQ(s.m_nRowsAtOnce, 24);
    EXPECT_EQ(s.m_nRowsInMemory, 72);
    EXPECT_EQ(s.m_nStoredMenus, 1);
    EXPECT_EQ(s.m_nMinCacheSize, 4000);
    // Saved: the missing project configuration file reset the project, discovery settled the data folder.
    EXPECT_EQ(Read("Project", "Project Path"), home);
    EXPECT_EQ(Read("Project", "Project Summary"), "[No Active Project]");   // the profile trims blanks
    EXPECT_EQ(Read("Project", "Project Configuration File"), home + "Settings.cfg");
    EXPECT_EQ(Read("Paths", "CostData"), "/media/cdrom/Cost1999/");
    EXPECT_EQ(Read("Paths", "VDX Data"), CAppSettings::kDefaultVdxData);
    // A PDF program that does not exist is written back.
    if (!FileExists(CAppSettings::kDefaultPdfApplication)) {
        EXPECT_EQ(Read("Paths", "PDF Application"), CAppSettings::kDefaultPdfApplication);
    }
}

TEST_F(AppSettingsTest, LoadFromAFilledProfile)
{
    const std::string project = testenv::NewFolder("Cost0.prj");
    // The configuration file must exist: when it is missing, loading resets the project to the
    // home folder and the "No Active Project" summary.
    WriteFile(project + "Settings.cfg", "[Settings]\n");
    // The numbers and the flag all differ from the construction defaults (640 against 500, 30
    // against 24, menus 0 against 1), so a value that was not read shows up as a failure.
    WriteFile(profile, "[Settings]\nMinimum Width=640\nMinimum Height=480\nRows At Once=30\nRows In Memory=90\n"
                       "Stored Filters=1\nStored Menus=0\nMinimum Cache Size=8192\nMaximum Cache Size=65536\n"
                       "Load Visible Only=1\n"
                       "[Paths]\nCostData=/data/Cost1999/\nCurrentUpdatePath=/data/Cost1999/Updates/U1/\n"
                       "Project Folders=/projects/\nPDF Application=/bin/sh\nVDX Data=/media/vdx/\n"
                       "[Project]\nProject Path=" + project + "\nProject Summary=School\n"
                       "Project Configuration File=" + project + "settings.CFG\n");
    // The file was written past the profile functions, so anything they still hold for this path
    // is dropped before loading.
    IniFlushCache();
    CAppSettings s;
    s.LoadSettings();
    EXPECT_EQ(s.m_nMinWidth, 640);
    EXPECT_EQ(s.m_nMinHeight, 480);
    EXPECT_EQ(s.m_strDataFolder, "/data/Cost1999/");
    EXPECT_EQ(s.m_strUpdateFolder, "/data/Cost1999/Updates/U1/");
    EXPECT_EQ(s.m_strProjectFolders, "/projects/");
    EXPECT_EQ(s.m_strPdfFolder, "/data/Cost1999/");   // defaults to the data folder
    EXPECT_EQ(s.m_strMenuFolder, CString(home));
    EXPECT_EQ(s.m_strPdfApplication, "/bin/sh");
    EXPECT_EQ(s.m_strVdxData, "/media/vdx/");
    EXPECT_EQ(s.m_strProjectPath, CString(project));
    EXPECT_EQ(s.m_strProjectSummary, "School");
    EXPECT_EQ(s.m_strProjectConfigFile, CString(project + "settings.CFG"));   // found ignoring case: kept
    EXPECT_EQ(s.m_nRowsAtOnce, 30);
    EXPECT_EQ(s.m_nRowsInMemory, 90);
    EXPECT_EQ(s.m_nStoredFilters, 1);
    EXPECT_EQ(s.m_nStoredMenus, 0);
    EXPECT_EQ(s.m_nMinCacheSize, 8192);
    EXPECT_EQ(s.m_nMaxCacheSize, 65536);
    EXPECT_TRUE(s.m_bLoadVisibleOnly);
    // What was read is saved back unchanged, "PDF Application" included.
    EXPECT_EQ(Read("Paths", "PDF Files"), "/data/Cost1999/");
    EXPECT_EQ(Read("Paths", "PDF Application"), "/bin/sh");
}

TEST_F(AppSettingsTest, SaveRoundTrip)
{
    CAppSettings s;
    s.LoadSettings();
    const std::string project = testenv::NewFolder("Cost1.prj");
    // An empty file is enough, but it has to exist, or the second load would reset the project
    // fields and the comparisons would fail.
    WriteFile(project + "Settings.cfg", "");
    s.m_strDataFolder = "/data/CostDemo/";
    s.m_strUpdateFolder = "/data/CostDemo/Updates/A/";
    s.m_strPdfFolder = "/data/pdf/";
    s.m_strProjectPath = project.c_str();
    s.m_strProjectSummary = "Fire Station";
    s.m_strProjectConfigFile = (project + "Settings.cfg").c_str();
    // Stops the test here on failure, as the comparisons below mean nothing unless the values
    // reached the profile.
    ASSERT_TRUE(s.SaveSettings());
    CAppSettings t;
    t.LoadSettings();
    EXPECT_EQ(t.m_strDataFolder, s.m_strDataFolder);
    EXPECT_EQ(t.m_strUpdateFolder, s.m_strUpdateFolder);
    EXPECT_EQ(t.m_strPdfFolder, s.m_strPdfFolder);
    EXPECT_EQ(t.m_strProjectPath, s.m_strProjectPath);
    EXPECT_EQ(t.m_strProjectSummary, s.m_strProjectSummary);
    EXPECT_EQ(t.m_strProjectConfigFile, s.m_strProjectConfigFile);
}

TEST_F(AppSettingsTest, NothingWithoutAProfile)
{
    SetAppProfile(nullptr);
    CAppSettings s;
    s.LoadSettings();
    // With no profile set, loading does not even fill in the program folder.
    EXPECT_TRUE(s.m_strProgramFolder.IsEmpty());
    EXPECT_FALSE(s.SaveSettings());
    SetAppProfile(profile.c_str());
    // A profile that cannot be written: the save says so.
    SetAppProfile((dir + "missing/tarvex.ini").c_str());
    // The folder "missing" was not made beforehand and saving does not create it, so the file
    // cannot be written.
    EXPECT_FALSE(s.SaveSettings());
}

} // namespace
