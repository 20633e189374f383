// Which file a CostList window starts from, and how and when it writes its files.
#include "CostListTestSupport.h"

#include "common/IniFile.h"
#include "common/Profile.h"
#include "framework/core/File.h"
#include "grid/GridControl.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// A failed ASSERT leaves only this helper, not the calling test. The file is closed, and so fully
// written, when f goes out of scope.
void WriteBytes(const CString& path, const std::string& bytes)
{
    QFile f(path.GetString());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The marker keeps a file that cannot be opened apart from an empty one, so a comparison with the
// expected bytes fails visibly.
std::string ReadBytes(const CString& path)
{
    QFile f(path.GetString());
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

// The owner's write permission (what the read-only mark clears; root could write regardless).
bool Writable(const CString& path)
{
    struct stat st {};
    return ::stat(path.GetString(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

// Loads the file into a grid of its own, so the count comes from what is on disk and not from the
// open window. A list without lines has 2 rows and each line adds one; -1 means that the file does
// not load.
long RowsOf(const CString& path)
{
    grid::GridControl g;
    return g.LoadFromFile(path.str()) ? g.GetMaxRows() : -1;
}

// Moves the file's times into the past. Call it after the file is written, since writing sets the
// time to now again.
void SetAge(const CString& path, int secondsAgo)
{
    struct utimbuf times {};
    times.actime = times.modtime = ::time(nullptr) - secondsAgo;
    ::utime(path.GetString(), &times);
}

bool Shown(CCostListDlg* w, const char* name)
{
    for (int i = 0; i < w->m_shownMessages.GetSize(); ++i)
        if (w->m_shownMessages[i] == name) return true;
    return false;
}

}  // namespace

TEST_F(CostListTest, WithoutAProjectFileTheMasterOpensAndTheAutosaveCreatesTheFileReadOnly)
{
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(1, 0), "Qty");
    EXPECT_EQ(Cell(3, 0), "Description");
    CString title;
    w->GetWindowText(title);
    EXPECT_EQ(title, "CostList");
    EXPECT_EQ(RecordedUserFile(), "");
    // Opening alone must not write the project file; the first autosave does.
    EXPECT_FALSE(FileExistsOnDisk(ProjectFile()));

    // The tests call the timer handler directly, so no test waits for the real interval.
    w->OnTimer(w->m_nTimer);
    EXPECT_EQ(RowsOf(ProjectFile()), 2);
    EXPECT_FALSE(Writable(ProjectFile()));
    w->GetWindowText(title);
    EXPECT_EQ(title, "CostList");
    EXPECT_EQ(w->GetCurrentFileKey(), "UDLCostListOSFileName");
    // The key depends on the project file's name, so the same window gives another key for a name
    // like this one. The real name is put back below so that nothing later works with the made-up
    // one.
    w->m_strProjectFile = "abc";
    EXPECT_EQ(w->GetCurrentFileKey(), "CostListOSFileName");
    w->m_strProjectFile = ProjectFile();
}

TEST_F(CostListTest, AGoodProjectFileIsWhatOpens)
{
    MakeListFile(ProjectFile(), {{1, "2.000"}, {2, "3.000"}});
    ASSERT_NE(viewer.OpenCostList(), nullptr);
    // Two lines and the two rows of an empty list make 4. Cell takes the column first, then the
    // row, and row 0 holds the headings.
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(2, 1), "0110001000");
    EXPECT_EQ(Cell(1, 2), "3.000");
}

TEST_F(CostListTest, ADamagedProjectFileIsKeptAsideAndTheListStartsFromTheMaster)
{
    const std::string garbage = "not a CostList at all";
    // The second round finds .damaged already taken and must choose .damaged.2 instead of
    // replacing the first copy.
    for (const char* aside : {".damaged", ".damaged.2"}) {
        WriteBytes(ProjectFile(), garbage);
        CCostListDlg* w = viewer.OpenCostList();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(Shown(w, "damaged"));
        EXPECT_EQ(Rows(), 2);
        EXPECT_EQ(ReadBytes(ProjectFile() + aside), garbage);
        ASSERT_FALSE(platform.messageBoxes.empty());
        EXPECT_EQ(platform.messageBoxes.back().caption, "Warning");
        // Find gives -1 when the text is absent, so this asks that the message name the copy's
        // full path.
        EXPECT_GE(platform.messageBoxes.back().text.Find(ProjectFile() + aside), 0);
        w->Close();
        EXPECT_EQ(viewer.m_pCostList, nullptr);
        // Closing has written the list taken from the master in place of the damaged one, so the
        // project file loads again.
        EXPECT_EQ(RowsOf(ProjectFile()), 2);
    }
}

TEST_F(CostListTest, AProjectFileThatCannotBeKeptAsideLeavesTheWindowClosedAndWritesNothing)
{
    // A file of a file system that refuses renames, also to root.
    const CString unmovable = "/proc/version";
    // Taken before the window opens, to show afterwards that the failed start changed nothing.
    const std::string before = ReadBytes(unmovable);
    viewer.m_strProjectCostList = unmovable;
    EXPECT_EQ(viewer.OpenCostList(), nullptr);
    EXPECT_EQ(viewer.m_pCostList, nullptr);
    EXPECT_EQ(Told("could not be read or kept aside"), 1);
    EXPECT_EQ(ReadBytes(unmovable), before);
    EXPECT_FALSE(FileExistsOnDisk(unmovable + ".damaged"));
}

TEST_F(CostListTest, ARecordedUserFileOpensAndIsCopiedOverTheProjectFile)
{
    const CString user = Folder("other") + "Job12.udl";
    MakeListFile(user, {{3, "4.000"}});
    // The entry has to be in the project's configuration before the window opens, because that is
    // when the start file is chosen.
    WriteIniString(kCurrentCostListFiles, "UDLCostListOSFileName", user, theSettings.m_strProjectConfigFile);
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(2, 1), "0330003000");
    CString title;
    w->GetWindowText(title);
    EXPECT_EQ(title, "CostList - " + user);
    // The copy is made while opening: no autosave has run yet, and the project file already has
    // the user file's 3 rows.
    EXPECT_EQ(RowsOf(ProjectFile()), 3);
    EXPECT_EQ(RecordedUserFile(), user);
}

TEST_F(CostListTest, AMissingRecordedUserFileIsForgotten)
{
    WriteIniString(kCurrentCostListFiles, "UDLCostListOSFileName", Folder("other") + "gone.udl", theSettings.m_strProjectConfigFile);
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(RecordedUserFile(), "");
    EXPECT_TRUE(w->m_strUserFile.IsEmpty());
    // A missing file is dropped without a message, unlike a damaged one, which the next test
    // expects to be reported.
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(CostListTest, ADamagedRecordedUserFileIsForgottenAndLeftAsItIs)
{
    const CString user = Folder("other") + "broken.udl";
    WriteBytes(user, "garbage");
    // Two lines here make the outcome plain: 4 rows mean the project file was opened, while the
    // master would give 2.
    MakeListFile(ProjectFile(), {{1, "1.000"}, {2, "1.000"}});
    WriteIniString(kCurrentCostListFiles, "UDLCostListOSFileName", user, theSettings.m_strProjectConfigFile);
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Shown(w, "user-file-unreadable"));
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(RecordedUserFile(), "");
    // Closing saves the list, so only after it can the test show that the forgotten user file is
    // no longer written to.
    w->Close();
    EXPECT_EQ(ReadBytes(user), "garbage");
}

TEST_F(CostListTest, AUserFileOlderThanTheProjectFileDoesNotReplaceIt)
{
    const CString user = Folder("other") + "Job12.udl";
    MakeListFile(user, {{1, "1.000"}});
    MakeListFile(ProjectFile(), {{1, "1.000"}, {2, "2.000"}});
    // Only the user file is aged. The project file was written just now, so it is about ten
    // minutes newer.
    SetAge(user, 600);
    WriteIniString(kCurrentCostListFiles, "UDLCostListOSFileName", user, theSettings.m_strProjectConfigFile);
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(), 4);
    // The older file loses its contents but not its place: it stays the window's user file, and
    // the next autosave takes it from 3 rows to the 4 of the project file.
    EXPECT_EQ(w->m_strUserFile, user);
    EXPECT_EQ(RecordedUserFile(), user);
    w->OnTimer(w->m_nTimer);
    EXPECT_EQ(RowsOf(user), 4);
}

TEST_F(CostListTest, WithoutProjectAndMasterFileTheWindowGoesAndTheNextTryWorks)
{
    viewer.m_strMasterCostList = "Nothing.UDL";
    // With no project file yet and a master name that leads nowhere, nothing is left to start
    // from.
    EXPECT_EQ(viewer.OpenCostList(), nullptr);
    EXPECT_EQ(viewer.m_pCostList, nullptr);
    EXPECT_EQ(Told("The CostList Files could not be found."), 1);
    EXPECT_EQ(platform.messageBoxes.back().caption, "Warning");
    EXPECT_FALSE(FileExistsOnDisk(ProjectFile()));
    viewer.m_strMasterCostList = "Master.UDL";
    // The same viewer is used again, so the failed try must not have left a half-made window in
    // m_pCostList.
    EXPECT_NE(viewer.OpenCostList(), nullptr);
}

TEST_F(CostListTest, CloseSavesBothFilesAndEnterDoesNothing)
{
    const CString user = Folder("other") + "mine.udl";
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    w->m_bMakeSoundOnTransfer = FALSE;
    // Set directly, without opening a file, so the user file first comes into being when the
    // window closes.
    w->m_strUserFile = user;
    viewer.AddLine(2, "2.500");
    // Enter reaches a dialog as IDOK, which would normally close it. The viewer must still hold
    // the same window afterwards.
    w->SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(viewer.m_pCostList, w);
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);   // File / Close
    EXPECT_EQ(viewer.m_pCostList, nullptr);
    // The 2 rows of the master and the added line make 3, in both files.
    EXPECT_EQ(RowsOf(ProjectFile()), 3);
    EXPECT_EQ(RowsOf(user), 3);
    EXPECT_FALSE(Writable(ProjectFile()));
}

TEST_F(CostListTest, AFailingAutosaveIsReportedOncePerRunOfFailures)
{
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    std::filesystem::create_directory(ProjectFile().str());   // a folder stands where the file goes
    w->OnTimer(w->m_nTimer);
    w->OnTimer(w->m_nTimer);
    // Two failures in a row give one message, so a lasting fault does not bring up a box at every
    // interval.
    EXPECT_EQ(Told("Tarvex could not save the CostList to"), 1);
    EXPECT_TRUE(Shown(w, "save-failed"));
    // With the folder gone the next autosave succeeds, which ends the run of failures. The folder
    // put back afterwards starts a new run, so the count goes from 1 to 2.
    std::filesystem::remove(ProjectFile().str());
    w->OnTimer(w->m_nTimer);
    EXPECT_EQ(RowsOf(ProjectFile()), 2);
    std::filesystem::remove(ProjectFile().str());
    std::filesystem::create_directory(ProjectFile().str());
    w->OnTimer(w->m_nTimer);
    EXPECT_EQ(Told("Tarvex could not save the CostList to"), 2);
    std::filesystem::remove(ProjectFile().str());
}

TEST_F(CostListTest, TheTitleSaysAutosavingWhileTheAutosaveWrites)
{
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    // Each title the window takes, and whether the project file was on disk by then.
    std::vector<std::pair<std::string, bool>> titles;
    // The lambda runs at the moment of each title change, so it sees the disk as it was then. It
    // refers to the local titles, so the connection has to be cut before the test ends.
    const QMetaObject::Connection watch =
        QObject::connect(w->GetSafeHwnd(), &QWidget::windowTitleChanged, w->GetSafeHwnd(), [&](const QString& title) {
            titles.push_back({title.toStdString(), FileExistsOnDisk(ProjectFile()) != FALSE});
        });
    w->OnTimer(w->m_nTimer);
    // The order is the point: the first title comes before the file exists, and the usual one
    // returns only once it is there.
    const std::vector<std::pair<std::string, bool>> written = {{"Autosaving...", false}, {"CostList", true}};
    EXPECT_EQ(titles, written);

    // A write that fails is reported under that title, and the title comes back after it.
    std::vector<CString> reportedUnder;
    // Called in place of a real message box, so the title read here is the one on show while the
    // failure is reported.
    platform.answerOverride = [&](const CString&, const CString&, UINT type) -> std::optional<int> {
        CString title;
        w->GetWindowText(title);
        reportedUnder.push_back(title);
        return CancelAnswerFor(type);
    };
    std::filesystem::remove(ProjectFile().str());
    std::filesystem::create_directory(ProjectFile().str());   // a folder stands where the file goes
    // Drops the titles of the successful save, so the last check sees only those of the failing
    // one.
    titles.clear();
    w->OnTimer(w->m_nTimer);
    EXPECT_EQ(reportedUnder, std::vector<CString>{"Autosaving..."});
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back().first, "CostList");
    QObject::disconnect(watch);
    std::filesystem::remove(ProjectFile().str());
}

TEST_F(CostListTest, AFailedWriteKeepsTheOldFileAndItsReadOnlyMark)
{
    MakeListFile(ProjectFile(), {{1, "1.000"}});
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    w->m_bMakeSoundOnTransfer = FALSE;
    // The added lines make the open list differ from the file, so an overwritten file could not
    // pass for the old one.
    for (long r = 1; r <= 3; ++r) viewer.AddLine(r);
    const std::string before = ReadBytes(ProjectFile());
    // Writes beyond a small size limit fail, also for root.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write itself fails and the code under test can handle it.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, to 64 bytes; the hard limit stays, so the old value can be
    // set again without special rights.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the whole process, so the result is only stored here and checked once
    // the limit and the signal handler are back.
    const BOOL written = w->WriteProjectFile();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(Told("The file keeps the CostList it had before."), 1);
    EXPECT_EQ(ReadBytes(ProjectFile()), before);
    EXPECT_FALSE(Writable(ProjectFile()));
}

// A child process saves two lists in turn to one path and is killed at changing moments. Whatever
// the moment, the file must be exactly one of the two lists, never a mixture or a part.
TEST(CostListSave, AKilledSaveLeavesTheOldOrTheNewList)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/Project.UDL").toStdString();
    grid::GridControl lists[2];
    // The lists differ in every line's text, so their files differ too, and a thousand lines give
    // each save some length to be interrupted in.
    for (int i = 0; i < 2; ++i) {
        lists[i].SetMaxCols(15);
        lists[i].SetMaxRows(1002);
        for (long r = 1; r <= 1000; ++r) {
            lists[i].SetCol(3);
            lists[i].SetRow(r);
            lists[i].SetText("Line " + std::to_string(r) + (i ? " of the new list" : ""));
        }
    }
    // The path holds a full list from the start, so a child killed before its first save finishes
    // still leaves a valid file.
    ASSERT_TRUE(lists[0].SaveToFile(path, false));
    std::string images[2];
    // Each list is also saved under a name of its own to get the bytes to compare with. This
    // relies on a list giving the same bytes each time it is saved.
    for (int i = 0; i < 2; ++i) {
        const std::string other = path + std::to_string(i);
        ASSERT_TRUE(lists[i].SaveToFile(other, false));
        images[i] = ReadBytes(other.c_str());
    }
    // A fixed seed makes the series of waiting times the same in every run of the test.
    std::mt19937 random(12345);
    for (int run = 0; run < 30; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child has its own copy of the lists and never leaves this loop, so it cannot go
            // on into the rest of the test; only the kill ends it. The index alternates 0, 1, 0,
            // 1.
            for (int i = 0;; i ^= 1) lists[i].SaveToFile(path, false);
        }
        // Waits from 0 to just under 40 milliseconds, so the kills fall at different points of a
        // save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Read only after waitpid has returned, when the child is gone and nothing can write any
        // more.
        const std::string now = ReadBytes(path.c_str());
        EXPECT_TRUE(now == images[0] || now == images[1]) << "run " << run;
        grid::GridControl check;
        EXPECT_TRUE(check.LoadFromFile(path));
    }
}
