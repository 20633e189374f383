/*
 * Settles where the program keeps its files, finds paths written in the wrong case and replaces
 * files in one step. The two folder functions choose a location from the environment through
 * EnvFolder and create it with MakeFolders before returning it. Nothing is cached, so a changed
 * variable or a deleted folder is noticed on the next call. Failures to create a folder aren't
 * reported here; they show when a file in it is used.
 */
#include "common/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty text stays empty, so it can't turn into the root folder.
std::string WithSlash(std::string s)
{
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// A variable set to an empty text counts as unset. The folder in own is taken as it is, while the
// other two get a subfolder of the program; /tmp stands in for a missing HOME.
std::string EnvFolder(const char* own, const char* xdg, const char* fallback)
{
    if (const char* v = std::getenv(own); v && *v) return WithSlash(v);
    if (const char* v = std::getenv(xdg); v && *v) return WithSlash(v) + "tarvex/";
    const char* home = std::getenv("HOME");
    return WithSlash(home && *home ? home : "/tmp") + fallback;
}

void MakeFolders(const std::string& folder)
{
    // Starting at 1 skips the root slash: "/a/b/" makes "/a", then "/a/b". An existing folder just
    // makes mkdir fail, which is ignored.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            std::string part = folder.substr(0, i);
            if (!part.empty()) ::mkdir(part.c_str(), 0777);
        }
    }
}

bool Exists(const std::string& path)
{
    // lstat doesn't follow links, so a link whose target is gone still counts as existing.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

} // namespace

std::string ConfigFolderPath()
{
    std::string folder = EnvFolder("TARVEX_CONFIG_DIR", "XDG_CONFIG_HOME", ".config/tarvex/");
    MakeFolders(folder);
    return folder;
}

std::string ProgramFolderPath()
{
    std::string folder = EnvFolder("TARVEX_HOME", "XDG_DATA_HOME", ".local/share/tarvex/");
    MakeFolders(folder);
    return folder;
}

std::string ResolveExistingPath(std::string_view path)
{
    std::string p(path);
    if (p.empty() || Exists(p)) return p;
    std::string out;
    size_t i = 0;
    if (p.front() == '/') {
        out = "/";
        i = 1;
    }
    // Once a component matches nothing, the folders below it can't be searched, so the rest is
    // copied as written.
    bool matching = true;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string_view comp(p.data() + i, j - i);
        std::string name(comp);
        if (matching && !comp.empty() && comp != "." && comp != "..") {
            std::string folder = out.empty() ? "." : out;
            if (!Exists(out + name)) {
                matching = false;
                if (DIR* d = ::opendir(folder.c_str())) {
                    while (dirent* e = ::readdir(d)) {
                        // When several entries differ only in case, the order of readdir decides.
                        if (EqualNoCase(e->d_name, comp)) {
                            name = e->d_name;
                            matching = true;
                            break;
                        }
                    }
                    ::closedir(d);
                }
            }
        }
        out += name;
        if (j < p.size()) out += '/';
        i = j + 1;
    }
    return out;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, int mode)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty()) return false;

    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder + "." + base + ".tmp" + std::to_string(rng() % 1000000000ULL);
        // O_EXCL refuses a name already in use; only then is another random suffix tried, up to 16
        // times.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = true;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            ok = false;
        } else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // The umask limits the mode given to open; fchmod sets the exact bits.
    if (ok && mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) ok = false;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
