/*
 * Implements the default platform services on Linux and the switch that puts another CPlatform in
 * their place. Callers go through Platform(), which returns the object last given to SetPlatform,
 * or the built-in one when that is null. Message boxes go to stderr and are answered at once with
 * the choice from CancelAnswerFor. GetVolumes just reads the mount table; ParseMounts does the
 * filtering and classifying on plain text, so it works on any text in that format.
 */
#include "framework/core/Platform.h"

#include "framework/core/Paths.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

CDefaultPlatform& DefaultPlatform()
{
    // Built on first use, so it is available even to code that runs during static initialization.
    static CDefaultPlatform platform;
    return platform;
}

std::atomic<CPlatform*> g_platform{nullptr};

std::string Unescape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The mount table writes blanks and similar bytes as a backslash and three octal digits:
        // "\040" gives 0*64 + 4*8 + 0 = 32, a space. A first digit of at most 3 keeps the value
        // within one byte.
        if (s[i] == '\\' && i + 3 < s.size() + 0 && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsPseudo(const std::string& type, const std::string& mountPoint)
{
    static const std::set<std::string> pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "ramfs", "cgroup", "cgroup2", "securityfs", "pstore",
        "bpf", "tracefs", "debugfs", "mqueue", "hugetlbfs", "configfs", "fusectl", "autofs", "binfmt_misc",
        "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "squashfs", "nfsd", "sunrpc", "devfs", "usbfs",
        "none", "rootfs", "shm", "overlayfs-internal"};
    if (pseudo.count(type)) return true;
    // Other FUSE mounts are dropped; sshfs passes because KindOf lists it as a remote volume.
    if (type.rfind("fuse.", 0) == 0 && type != "fuse.sshfs") return true;
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run"}) {
        size_t n = std::strlen(prefix);
        // The prefix must end at a component boundary: "/dev" and "/dev/shm" match, "/devices"
        // does not.
        if (mountPoint.compare(0, n, prefix) == 0 && (mountPoint.size() == n || mountPoint[n] == '/')) return true;
    }
    return false;
}

bool IsRemovableDevice(const std::string& device)
{
    if (device.rfind("/dev/", 0) != 0) return false;
    std::string name = device.substr(5);
    if (name.empty() || name.find('/') != std::string::npos) return false;
    char* real = ::realpath(("/sys/class/block/" + name).c_str(), nullptr);
    if (!real) return false;
    std::string path(real);
    std::free(real);
    // A partition has no "removable" file of its own; the flag sits in the parent folder of the
    // whole disk, so "sdb1" is answered by "sdb". The first file that opens decides.
    for (const std::string& candidate : {path + "/removable", path + "/../removable"}) {
        if (FILE* f = std::fopen(candidate.c_str(), "r")) {
            int c = std::fgetc(f);
            std::fclose(f);
            return c == '1';
        }
    }
    return false;
}

VolumeKind KindOf(const std::string& type, const std::string& device)
{
    // Optical comes before the sysfs test because such drives can report themselves as removable
    // too.
    if (type == "iso9660" || type == "udf" || device.rfind("/dev/sr", 0) == 0 || device.rfind("/dev/cdrom", 0) == 0)
        return VolumeKind::Optical;
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs" || type == "9p" ||
        type == "fuse.sshfs")
        return VolumeKind::Remote;
    if (IsRemovableDevice(device)) return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

} // namespace

int CancelAnswerFor(UINT type)
{
    // The mask drops icon and default-button flags, which would otherwise keep the cases from
    // matching.
    switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

std::vector<CVolume> ParseMounts(const std::string& mountsText)
{
    std::vector<CVolume> volumes;
    std::set<std::string> seen;
    std::istringstream in(mountsText);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type)) continue;
        // Unescaping must wait until the line is split, or a space in a mount point would cut the
        // field in two.
        device = Unescape(device);
        mountPoint = Unescape(mountPoint);
        if (mountPoint.empty() || mountPoint[0] != '/' || IsPseudo(type, mountPoint)) continue;
        // Added before the duplicate test so that the set compares roots in their final form; of
        // several lines for one root, the first is kept.
        if (mountPoint.back() != '/') mountPoint += '/';
        if (!seen.insert(mountPoint).second) continue;
        CVolume v;
        v.root = CString(mountPoint);
        v.device = CString(device);
        v.fileSystem = CString(type);
        v.kind = KindOf(type, device);
        volumes.push_back(std::move(v));
    }
    return volumes;
}

int CDefaultPlatform::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return CancelAnswerFor(type);
}

BOOL CDefaultPlatform::StartProgram(LPCTSTR program, const std::vector<CString>& arguments)
{
    if (!program || !*program) return FALSE;
    // The array borrows the callers' string buffers, which have to stay alive until posix_spawnp
    // returns. It must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const CString& a : arguments) argv.push_back(const_cast<char*>(a.GetString()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end-of-file at once instead of competing for this program's standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // Returns the error number directly rather than through errno. The program's own exit status
    // is not reported to the caller.
    int rc = posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return FALSE;
    // Reap the child when it ends so that no zombie stays behind.
    std::thread([pid] {
        // The pid is captured by value because this thread outlives the call. waitpid is repeated
        // when a signal interrupts it.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return TRUE;
}

BOOL CDefaultPlatform::ShellOpen(LPCTSTR path)
{
    if (!path || !*path) return FALSE;
    // An absolute path: xdg-open never takes a file whose name holds "://" for an address.
    return StartProgram("xdg-open", {ResolvePath(path)});
}

CTime CDefaultPlatform::Now() { return CTime(std::time(nullptr)); }

std::vector<CVolume> CDefaultPlatform::GetVolumes()
{
    std::string text;
    if (FILE* f = std::fopen("/proc/self/mounts", "r")) {
        char buf[4096];
        // Read in pieces until nothing is left, since files under /proc do not report a usable
        // size. If the file cannot be opened, the text stays empty and so does the volume list.
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    return ParseMounts(text);
}

CPlatform& Platform()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread calls SetPlatform in between.
    CPlatform* p = g_platform.load();
    return p ? *p : DefaultPlatform();
}

CPlatform* SetPlatform(CPlatform* platform)
{
    // Ownership stays with the caller: the old object is not deleted, and the new one must live as
    // long as it is in use. Passing the returned pointer back restores the earlier state, null
    // meaning the default.
    CPlatform* old = g_platform.exchange(platform);
    return old;
}

std::vector<CPrinterInfo> CPlatform::GetPrinterInfos()
{
    std::vector<CPrinterInfo> out;
    // Fallback built on the names from GetPrinters; the second field is left as an empty string.
    for (const CString& name : GetPrinters()) out.push_back({name, CString()});
    return out;
}
