/*
 * Tests the layer between the program and the operating system: time, message boxes, keys,
 * volumes, starting programs and the Win32-style path calls. Where a real answer would depend on
 * the user or the machine, a CRecordingPlatform is installed through CScopedPlatform; the free
 * functions then read their answers from the fake, and the test inspects what it recorded.
 * Starting a program and parsing the mount table are tested on the real code, with a small
 * recorder class standing in only for the launch made by ShellOpen.
 */
#include "framework/core/Platform.h"
#include "framework/core/RecordingPlatform.h"
#include "framework/core/Paths.h"
#include "framework/core/Time.h"
#include "framework/core/Win32.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

TEST(Time, CalendarFieldsAndFormat)
{
    const CTime t(1999, 3, 5, 12, 0, 0, -1);
    EXPECT_EQ(t.GetYear(), 1999);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 5);
    EXPECT_EQ(t.GetHour(), 12);
    // Days count from Sunday as 1.
    EXPECT_EQ(t.GetDayOfWeek(), 6);   // a Friday
    EXPECT_EQ(t.Format("%m%d%Y"), "03051999");
    EXPECT_EQ(t.Format("%A, %B %d"), "Friday, March 05");
    EXPECT_EQ(t.Format(""), "");
    EXPECT_EQ((CTime(1999, 3, 6, 12, 0, 0) - t).GetDays(), 1);
    EXPECT_LT(t, CTime(1999, 3, 5, 12, 0, 1));

    const DWORD a = GetTickCount();
    EXPECT_GE(GetTickCount() - a, 0u);
}

TEST(Platform, RecordingFakeIsInstalledForAScope)
{
    // Declared outside the block so that it outlives the scope and its address can still be
    // compared afterwards.
    CRecordingPlatform fake;
    {
        CScopedPlatform scope(fake);
        // Each message box uses up one answer. The two later boxes find none left and get the
        // cancelling answer for their buttons: No for yes/no, Cancel where that button exists.
        fake.messageBoxAnswers = {IDYES};
        EXPECT_EQ(Platform().MessageBox("Are you sure?", "Warning", MB_YESNO | MB_ICONQUESTION), IDYES);
        EXPECT_EQ(Platform().MessageBox("Again?", "Warning", MB_YESNO), IDNO);   // unscripted: cancelled
        EXPECT_EQ(Platform().MessageBox("Save?", "CostList", MB_YESNOCANCEL), IDCANCEL);
        ASSERT_EQ(fake.messageBoxes.size(), 3u);
        EXPECT_EQ(fake.messageBoxes[0].caption, "Warning");
        EXPECT_EQ(fake.messageBoxes[0].type, MB_YESNO | MB_ICONQUESTION);

        // The current time is taken from the installed platform, so the test controls the clock.
        fake.now = CTime(2001, 7, 4, 9, 30, 0);
        EXPECT_EQ(CTime::GetCurrentTime().GetYear(), 2001);
        fake.keysDown.insert(VK_SHIFT);
        // The high bit of the key state means that the key is down.
        EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
        EXPECT_FALSE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
        MessageBeep(MB_BEEP_SIMPLE);
        EXPECT_EQ(fake.beeps, std::vector<UINT>{MB_BEEP_SIMPLE});
        fake.fileDialogAnswers = {CString("/x/CostData.ID")};
        CFileDialogRequest req;
        req.defaultExt = "ID";
        EXPECT_EQ(Platform().FileDialog(req), "/x/CostData.ID");
        // The only scripted answer is used up, so the dialog counts as cancelled and returns an
        // empty path; the request is recorded all the same.
        EXPECT_EQ(Platform().FileDialog(req), "");
        EXPECT_EQ(fake.fileDialogs.size(), 2u);
    }
    // The end of the block must have taken the fake out of use again.
    EXPECT_NE(&Platform(), static_cast<CPlatform*>(&fake));
    // A box with only an OK button has nothing else to answer.
    EXPECT_EQ(CancelAnswerFor(MB_OK), IDOK);
    EXPECT_EQ(Platform().FileDialog(CFileDialogRequest()), "");   // the default cancels
}

TEST(Platform, MountsSkipPseudoFileSystems)
{
    // The mount table writes a space in a path as the octal escape \040. One mount is listed twice
    // and the last line has too few fields, to cover duplicates and junk.
    const std::string mounts =
        "overlay / overlay rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "sysfs /sys sysfs ro 0 0\n"
        "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
        "/dev/sda2 /home/My\\040Data ext4 rw 0 0\n"
        "server:/export /mnt/net nfs4 rw 0 0\n"
        "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
        "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
        "/dev/sda2 /home/My\\040Data ext4 rw 0 0\n"
        "garbage\n";
    const std::vector<CVolume> v = ParseMounts(mounts);
    // Of eleven lines, the root, the optical disc, the data disk and the network share remain. The
    // repeated mount counts once, and each root gets a trailing slash.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].root, "/");
    EXPECT_EQ(v[1].root, "/media/cdrom0/");
    EXPECT_EQ(v[1].kind, VolumeKind::Optical);
    EXPECT_EQ(v[2].root, "/home/My Data/");
    EXPECT_EQ(v[3].kind, VolumeKind::Remote);
    // The real table has at least the root file system.
    EXPECT_FALSE(CDefaultPlatform().GetVolumes().empty());
}

TEST(Platform, StartProgramPassesArgumentsWithoutAShell)
{
    TempFolder tmp;
    CDefaultPlatform platform;
    // A shell would split this name at the semicolon and create a file called a. Passed as one
    // argument, it is a single odd file name.
    const std::string odd = tmp.path() + "a; touch b";
    ASSERT_TRUE(platform.StartProgram("touch", {CString(odd)}));
    // StartProgram does not wait for the program to finish, so the test polls for up to five
    // seconds (500 times 10 ms).
    for (int i = 0; i < 500 && !std::filesystem::exists(odd); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(odd));
    EXPECT_FALSE(std::filesystem::exists(tmp.path() + "a"));
    // Failure to launch must reach the caller as a result.
    EXPECT_FALSE(platform.StartProgram("/no/such/program", {}));
}

// Records what ShellOpen would start.
class CStartRecorder : public CDefaultPlatform {
public:
    std::vector<std::vector<CString>> started;
    BOOL StartProgram(LPCTSTR program, const std::vector<CString>& arguments) override
    {
        // The program comes first and its arguments follow, so index 1 of a recorded call is the
        // first argument.
        std::vector<CString> call{CString(program)};
        call.insert(call.end(), arguments.begin(), arguments.end());
        started.push_back(call);
        // Reports success without launching anything, so ShellOpen carries on as if the program
        // had started.
        return TRUE;
    }
};

TEST(Platform, ShellOpenTakesEveryPathForAFile)
{
    TempFolder tmp;
    // The colon is legal in a folder name and a double slash counts as one, so the path below
    // names a real file.
    std::filesystem::create_directories(tmp.path() + "odd:");
    const std::string page = tmp.path() + "odd://page.htm";   // looks like an address
    std::ofstream(tmp.path() + "odd:/page.htm") << "<html></html>";
    CStartRecorder platform;
    ASSERT_TRUE(platform.ShellOpen(page.c_str()));
    ASSERT_EQ(platform.started.size(), 1u);
    ASSERT_EQ(platform.started[0].size(), 2u);
    EXPECT_EQ(platform.started[0][0], "xdg-open");
    EXPECT_EQ(platform.started[0][1], CString(page.c_str()));
    // A relative name lies in the program folder: the argument is an absolute path, never an address.
    ASSERT_TRUE(platform.ShellOpen("http://example/page.htm"));
    EXPECT_EQ(platform.started[1][1][0], '/');
    EXPECT_FALSE(platform.ShellOpen(""));
}

} // namespace

namespace {

TEST(Win32, PathFunctions)
{
    TempFolder tmp;
    std::filesystem::create_directories(tmp.path() + "CostData/HTML");
    char buf[512];
    ASSERT_GT(GetShortPathName(tmp("costdata/html/"), buf, sizeof buf), 0u);
    EXPECT_EQ(CString(buf), tmp("CostData/HTML/"));
    EXPECT_EQ(GetShortPathName(tmp("none"), buf, sizeof buf), 0u);
    // When the buffer is too small, the result is the size needed including the terminator, hence
    // the length plus one.
    const DWORD need = GetShortPathName(tmp("CostData"), buf, 4);   // too small: the size needed
    EXPECT_EQ(need, static_cast<DWORD>(tmp("CostData").GetLength() + 1));

    char* part = nullptr;
    // The double slash and the dot disappear, and c is cancelled by the two dots after it. The
    // part pointer marks the last name.
    ASSERT_GT(GetFullPathName("/a//b/./c/../d.txt", sizeof buf, buf, &part), 0u);
    EXPECT_STREQ(buf, "/a/b/d.txt");
    EXPECT_STREQ(part, "d.txt");
    // A path that ends in a slash has no file name, so the part pointer becomes null.
    GetFullPathName("x/../y/", sizeof buf, buf, &part);
    EXPECT_EQ(CString(buf), tmp("home/y/"));   // relative: the program folder
    EXPECT_EQ(part, nullptr);

    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    // Only the last dot starts the extension, and it stays with the extension. The drive is empty
    // because the path has no drive letter.
    _splitpath("/opt/tarvex/bin/tarvex.bin.exe", drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, "/opt/tarvex/bin/");
    EXPECT_STREQ(fname, "tarvex.bin");
    EXPECT_STREQ(ext, ".exe");
    CString n, e;
    // Parts that are not wanted may be passed as null.
    SplitPath("Settings", nullptr, nullptr, &n, &e);
    EXPECT_EQ(n, "Settings");
    EXPECT_EQ(e, "");

    ASSERT_GT(GetModuleFileName(nullptr, buf, sizeof buf), 0u);
    EXPECT_EQ(CString(buf), GetExecutablePath());
    // With room for 3 the result equals the buffer size, which signals the cut; two characters and
    // the terminator are stored.
    EXPECT_EQ(GetModuleFileName(nullptr, buf, 3), 3u);
    EXPECT_EQ(std::strlen(buf), 2u);
}

TEST(Win32, DriveTypesFromTheVolumes)
{
    CRecordingPlatform fake;
    CScopedPlatform scope(fake);
    fake.volumes = {{CString("/"), VolumeKind::Fixed, CString(), CString("ext4")},
                    {CString("/media/cdrom/"), VolumeKind::Optical, CString(), CString("iso9660")}};
    // The volume root ends in a slash, but the name is matched without one too.
    EXPECT_EQ(GetDriveType("/media/cdrom"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveType("/"), DRIVE_FIXED);
    // This folder lies on the root volume but is not a mount point itself, so it does not count as
    // a drive.
    EXPECT_EQ(GetDriveType("/media/"), DRIVE_NO_ROOT_DIR);
    // In Win32 a clear high bit marks the Windows NT family.
    EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
}

} // namespace
