// Finding and identifying the data release: the search order, the questions, refusals that keep the release
// in use, the identification values and the menu-cache folder.
#include "ShellTestSupport.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "shell/Release.h"

#include <QDir>

namespace {

class ReleaseTest : public ShellTest {
protected:
    // Makes a volume out of a folder in the test directory, so a test can place releases on it and
    // choose its kind without real media.
    CVolume Volume(const char* name, VolumeKind kind)
    {
        CVolume v;
        v.root = Folder(name);
        v.kind = kind;
        return v;
    }
};

}  // namespace

TEST_F(ReleaseTest, SearchOrder)
{
    // platform.now is in 2000: Cost2001, Cost2000, Cost1999, then CostDemo.
    struct Case {
        const char* name;
        std::vector<const char*> releases;   // folder paths relative to the test folder
        const char* expected;
    } cases[] = {
        {"next year under the program folder before any volume", {"optical/Cost2001/", "home/Cost2000/", "home/Cost2001/"}, "home/Cost2001/"},
        {"the demo release in the resource folder", {"resources/CostDemo/"}, "resources/CostDemo/"},
        {"a program-folder copy before the resource folder", {"resources/CostDemo/", "home/CostDemo/"}, "home/CostDemo/"},
        {"an optical volume before a fixed one", {"fixed/Cost1999/", "optical/Cost1999/"}, "optical/Cost1999/"},
        {"a newer year on a fixed volume before an older one on optical media", {"optical/CostDemo/", "fixed/Cost2000/"}, "fixed/Cost2000/"},
        {"nothing anywhere", {}, ""},
    };
    // The fixed volume is listed first on purpose: the optical one can win the fourth case only by
    // its kind, not by its position.
    platform.volumes = {Volume("fixed", VolumeKind::Fixed), Volume("optical", VolumeKind::Optical)};
    for (const Case& c : cases) {
        for (const char* f : {"home", "resources", "fixed", "optical"}) {
            // Each case starts with empty folders. Otherwise home/Cost2001 from the first case
            // would still be there and win all the later ones.
            QDir(QString::fromUtf8(Folder(f).GetString())).removeRecursively();
            QDir().mkpath(QString::fromUtf8(Folder(f).GetString()));
        }
        const CString root = CString((m_dir.path() + "/").toUtf8().constData());
        // An identification file alone is enough here, because the search goes by that file and
        // does not open the book code.
        for (const char* r : c.releases) WriteTextFile(root + r + "CostData.ID", "[CostData]\n");
        const CString expected = *c.expected ? root + c.expected : CString();
        EXPECT_EQ(SearchDataFolder(), expected) << c.name;
    }
}

TEST_F(ReleaseTest, MixedCaseIdFileIsFound)
{
    MakeRelease(ResourceFolder() + "CostDemo/", StandardRelease(), "costdata.Id");
    theSettings.m_strPdfFolder.Empty();   // what an empty profile gives
    ASSERT_TRUE(DiscoverDataFolder());
    // An empty PDF folder is filled with the folder of the release that was found.
    EXPECT_EQ(theSettings.m_strPdfFolder, ResourceFolder() + "CostDemo/");
    EXPECT_TRUE(platform.messageBoxes.empty());
    EXPECT_EQ(theSettings.m_strDataFolder, ResourceFolder() + "CostDemo/");
    // The path keeps the spelling found on the disk, so that the file can be opened again where
    // case matters.
    EXPECT_EQ(theSettings.m_strDataIdFile, ResourceFolder() + "CostDemo/costdata.Id");
    EXPECT_EQ(theSettings.m_strProductTitle, "Fixture Cost Data");
    EXPECT_EQ(AppGetProfileString("Paths", "CostData", ""), ResourceFolder() + "CostDemo/");
}

TEST_F(ReleaseTest, ProfileFolderStartsWithoutQuestion)
{
    // This folder is not one the search would try, so it can only have come from the setting made
    // below.
    const CString release = Folder("elsewhere/Data");
    MakeRelease(release);
    theSettings.m_strDataFolder = release;
    ASSERT_TRUE(DiscoverDataFolder());
    EXPECT_TRUE(platform.messageBoxes.empty());
    EXPECT_EQ(theSettings.m_strDataFolder, release);
    EXPECT_EQ(theSettings.m_strDataYear, "1999");
    EXPECT_EQ(theSettings.m_strLocationPrefix, "1999 Q1");
    EXPECT_EQ(theSettings.m_strReleaseNumber, "3");
}

TEST_F(ReleaseTest, QuestionsWhenNothingIsFound)
{
    // Yes and Cancel, Yes and Cancel, Yes and a file of another name, then the release is taken.
    const CString release = Folder("chosen");
    MakeRelease(release);
    // The file picked last is not CostData.ID, but the real one lies beside it. The folder of the
    // picked file decides, not its name.
    WriteTextFile(release + "Other.ID", "[CostData]\n");
    platform.messageBoxAnswers = {IDYES, IDYES, IDYES};
    // An empty string is a cancelled file dialog. Each cancel leads to the next question, and the
    // wording changes each time, which gives the three texts checked below.
    platform.fileDialogAnswers = {CString(), CString(), release + "Other.ID"};
    ASSERT_TRUE(DiscoverDataFolder());
    ASSERT_EQ(platform.messageBoxes.size(), 3u);
    EXPECT_EQ(platform.messageBoxes[0].text, "Tarvex needs to know location of the Tarvex data. Do you wish to continue?");
    EXPECT_EQ(platform.messageBoxes[1].text, "You must select the proper Tarvex data path to continue. Do you want to continue?");
    EXPECT_EQ(platform.messageBoxes[2].text, "Find the Tarvex.ID file and select it. Do you want to continue?");
    EXPECT_EQ(platform.messageBoxes[0].caption, "Tarvex");
    // MB_YESNO is 4, so the mask tests that bit and lets any icon flag pass. A Yes/No/Cancel box
    // has type 3, and 3 & 4 is 0.
    EXPECT_EQ(platform.messageBoxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(platform.fileDialogs[0].filter, "Tarvex Data Identifier Files (*.ID)|*.ID||");
    EXPECT_EQ(theSettings.m_strDataFolder, release);
}

TEST_F(ReleaseTest, NoEndsTheProgramAndCancelIdentifiesNothing)
{
    // No file answer is queued, so the file dialog after the Yes counts as cancelled and the
    // second question follows. No to that one ends the discovery.
    platform.messageBoxAnswers = {IDYES, IDNO};
    CDialogAnswer closer(platform);   // message 5000 would be a dialog
    EXPECT_FALSE(DiscoverDataFolder());
    EXPECT_EQ(platform.messageBoxes.size(), 2u);
    EXPECT_EQ(closer.closed, 0);   // a cancelled question runs no identification
}

TEST_F(ReleaseTest, ShiftSkipsTheSearchAndAsks)
{
    MakeRelease(ResourceFolder() + "CostDemo/");
    const CString release = Folder("profile");
    MakeRelease(release);
    // Two releases are within reach, this one from the profile and the demo in the resource
    // folder. With Shift down neither is taken and the question comes at once.
    theSettings.m_strDataFolder = release;
    platform.keysDown = {VK_SHIFT};
    platform.messageBoxAnswers = {IDNO};
    EXPECT_FALSE(DiscoverDataFolder());
    EXPECT_EQ(platform.messageBoxes.size(), 1u);
}

TEST_F(ReleaseTest, UnreadableBookCodeIsRefusedAndAskedAgain)
{
    const CString broken = Folder("broken");
    WriteTextFile(broken + "CostData.ID", "[CostData]\n");
    WriteTextFile(broken + "BookCode.tsk", "not a table");
    theSettings.m_strDataFolder = broken;
    platform.messageBoxAnswers = {IDNO};
    CDialogAnswer closer(platform);
    EXPECT_FALSE(DiscoverDataFolder());
    EXPECT_EQ(closer.closed, 1);   // message 5000
    EXPECT_EQ(platform.messageBoxes.size(), 1u);
    // The refused folder is cleared from the settings, so the program is not left pointing at a
    // release it could not open.
    EXPECT_TRUE(theSettings.m_strDataFolder.IsEmpty());
}

TEST_F(ReleaseTest, FailedSwitchKeepsThePriorRelease)
{
    const CString first = Folder("first");
    MakeRelease(first);
    ASSERT_TRUE(SetDataFolder(first));
    const CString menus = theSettings.m_strMenuFolder;

    EXPECT_FALSE(SetDataFolder(Folder("nothing-here")));   // no identification file: silent
    // This folder passes the check for the identification file but has no book code at all, so the
    // failure comes later than in the silent case above and shows a message.
    const CString broken = Folder("broken");
    WriteTextFile(broken + "CostData.ID", "[CostData]\n");
    {
        CDialogAnswer closer(platform);
        EXPECT_FALSE(SetDataFolder(broken));
        EXPECT_EQ(closer.closed, 1);
    }
    // The settings and the profile must all still describe the first release. A partly changed set
    // would mix the files of one release with the titles of another.
    EXPECT_EQ(theSettings.m_strDataFolder, first);
    EXPECT_EQ(theSettings.m_strDataIdFile, first + "CostData.ID");
    EXPECT_EQ(theSettings.m_strProductTitle, "Fixture Cost Data");
    EXPECT_EQ(theSettings.m_strMenuFolder, menus);
    EXPECT_EQ(AppGetProfileString("Paths", "CostData", ""), first);
}

TEST_F(ReleaseTest, IdentificationSetsEveryValueAfresh)
{
    ReleaseSpec numbered = StandardRelease();
    numbered.releaseNumber = "7";
    const CString a = Folder("a"), b = Folder("b");
    MakeRelease(a, numbered);
    ReleaseSpec unnumbered = StandardRelease();
    unnumbered.releaseNumber = "";
    unnumbered.productTitle = "Second";
    MakeRelease(b, unnumbered);
    ASSERT_TRUE(SetDataFolder(a));
    EXPECT_EQ(theSettings.m_strReleaseNumber, "7");
    ASSERT_TRUE(SetDataFolder(b));
    // The 7 of the release before must not show through: a missing number becomes "0" and does not
    // keep the old value.
    EXPECT_EQ(theSettings.m_strReleaseNumber, "0");   // the last record has none
    EXPECT_EQ(theSettings.m_strProductTitle, "Second");

    ReleaseSpec empty;
    const CString c = Folder("c");
    MakeRelease(c, empty);   // a table without records identifies nothing but still opens
    ASSERT_TRUE(SetDataFolder(c));
    EXPECT_EQ(theSettings.m_strReleaseNumber, "0");
    // The year is emptied as well, although release b had set one just before.
    EXPECT_TRUE(theSettings.m_strDataYear.IsEmpty());
}

TEST_F(ReleaseTest, MenuFolderFollowsTheBookCodeRead)
{
    const CString data = Folder("data"), update = Folder("update");
    MakeRelease(data);
    ReleaseSpec newer = StandardRelease();
    newer.productTitle = "Updated";
    WriteBookCode(update, newer);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(data + "BookCode.tsk", status));
    // The menu folder is named after the day the book code was last changed, as month, day and
    // year: 5 March 1999 gives 03051999. The status is read first so that only the time changes.
    status.m_mtime = CTime(1999, 3, 5, 12, 0, 0);
    ASSERT_TRUE(CFile::SetStatus(data + "BookCode.tsk", status));
    ASSERT_TRUE(CFile::GetStatus(update + "BookCode.tsk", status));
    status.m_mtime = CTime(2000, 11, 20, 12, 0, 0);
    ASSERT_TRUE(CFile::SetStatus(update + "BookCode.tsk", status));

    ASSERT_TRUE(SetDataFolder(data));
    EXPECT_EQ(theSettings.m_strMenuFolder, ProgramFolder() + "Menus/03051999/");
    EXPECT_TRUE(FileExists(theSettings.m_strMenuFolder));

    // The update folder has to be set before SetDataFolder, which then reads the book code there
    // in place of the release's own.
    theSettings.m_strUpdateFolder = update;
    ASSERT_TRUE(SetDataFolder(data));
    EXPECT_EQ(theSettings.m_strProductTitle, "Updated");
    const CString updated = theSettings.m_strMenuFolder;
    // Only the date and the dash are compared, as the rest of the name depends on the update
    // folder.
    EXPECT_EQ(updated.Left((ProgramFolder() + "Menus/11202000-").GetLength()), ProgramFolder() + "Menus/11202000-");

    // Another update folder with a BookCode of the same day gets a folder of its own.
    const CString other = Folder("other");
    WriteBookCode(other, newer);
    // The status still holds the time of 20 November 2000, so both updates have the same date part
    // and differ only after the dash. Without that difference they would share one set of cached
    // menus.
    ASSERT_TRUE(CFile::SetStatus(other + "BookCode.tsk", status));
    theSettings.m_strUpdateFolder = other;
    ASSERT_TRUE(SetDataFolder(data));
    EXPECT_NE(theSettings.m_strMenuFolder, updated);
}
