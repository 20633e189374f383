/*
 * Maps the program's path names to paths on disk and locates its folders. ResolvePath puts a
 * relative name under the per-user program folder and, when the exact path is absent, corrects the
 * case one component at a time through FindNoCase. The folder functions read the environment on
 * each call and end in Finish, so resolving a relative name can create the program folder.
 * CreateFolderTree must take its path as given: calling ResolvePath there could recurse back
 * through GetUserProgramFolder.
 */
#include "framework/core/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

inline char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (Fold(*a) != Fold(*b)) return false;
    // True only when both strings end together: for "abc" and "abcd" this compares the terminator
    // with 'd'.
    return *a == *b;
}

bool Exists(const std::string& p)
{
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // name.
    return ::lstat(p.c_str(), &st) == 0;
}

bool IsDir(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Finds a name in folder that equals name with ASCII case folded; empty when none.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    // ResolvePath passes its prefix without a trailing slash, so an empty folder stands for the
    // root.
    DIR* d = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!d) return std::string();
    std::string best;
    while (dirent* e = ::readdir(d)) {
        // Keeping the smallest name in byte order makes the choice independent of the order
        // readdir delivers.
        if (EqualNoCase(e->d_name, name.c_str()) && (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0))
            best = e->d_name;
    }
    ::closedir(d);
    return best;
}

std::string EnvFolder(const char* var)
{
    const char* v = std::getenv(var);
    return (v && *v) ? std::string(v) : std::string();
}

std::string HomeFolder()
{
    std::string home = EnvFolder("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

CString Finish(std::string folder, bool create)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    // The result is ignored: the caller gets the path even when the folder could not be created,
    // and later file operations on it fail.
    if (create) CreateFolderTree(folder.c_str());
    return CString(std::move(folder));
}

bool MatchFrom(const char* p, const char* n)
{
    // Iterative wildcard match with one back-tracking point per '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '*') {
            star = p++;
            resume = n;
        } else if (*p == '?' || (*p && Fold(*p) == Fold(*n))) {
            ++p;
            ++n;
        } else if (star) {
            // Let the last '*' swallow one more byte and retry. With "*.prj" and "a.prj.prj", the
            // first ".prj" uses up the pattern while text remains; the star then grows until the
            // second ".prj" matches to the end.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == '\0';
}

} // namespace

CString AddTrailingSlash(const CString& folder)
{
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == '/') return folder;
    return folder + '/';
}

CString GetFolderPart(const CString& path)
{
    int slash = path.ReverseFind('/');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

CString GetNamePart(const CString& path) { return path.Mid(path.ReverseFind('/') + 1); }

BOOL CreateFolderTree(LPCTSTR folder)
{
    if (!folder || !*folder) return FALSE;
    std::string p(folder);
    // Starting at 1 skips a leading '/': "/a/b" creates "/a" and then "/a/b".
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            std::string part = p.substr(0, i);
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return FALSE;
        }
    }
    // EEXIST is also reported for a plain file of that name, so success needs this final check.
    return IsDir(p);
}

CString ResolvePath(LPCTSTR path)
{
    if (!path || !*path) return CString();
    std::string in(path);
    if (in[0] != '/') in = GetUserProgramFolder().str() + in;
    if (Exists(in)) return CString(std::move(in));

    const bool trailingSlash = in.back() == '/';
    std::string out;   // resolved prefix, without a trailing '/'
    size_t pos = 1;
    bool matching = true;
    while (pos <= in.size()) {
        size_t next = in.find('/', pos);
        if (next == std::string::npos) next = in.size();
        std::string comp = in.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty()) continue;
        std::string candidate = out + '/' + comp;
        // Example: with only "/data" on disk, "/Data/New/x.prj" becomes "/data/New/x.prj". "Data"
        // is corrected, "New" has no match, and that ends matching for the rest.
        if (matching && comp != "." && comp != ".." && !Exists(candidate)) {
            std::string found = FindNoCase(out, comp);
            if (found.empty())
                matching = false;   // from here on the names are new: keep them as given
            else
                candidate = out + '/' + found;
        }
        out = std::move(candidate);
    }
    // The loop drops slashes at the end, so the root and a path given with a trailing '/' get
    // theirs back here.
    if (out.empty() || trailingSlash) out += '/';
    return CString(std::move(out));
}

CString GetConfigFolder()
{
    std::string f = EnvFolder("TARVEX_CONFIG_DIR");
    if (f.empty()) {
        std::string xdg = EnvFolder("XDG_CONFIG_HOME");
        f = xdg.empty() ? HomeFolder() + "/.config/tarvex/" : xdg + "/tarvex/";
    }
    return Finish(std::move(f), true);
}

CString GetUserProgramFolder()
{
    std::string f = EnvFolder("TARVEX_HOME");
    if (f.empty()) {
        std::string xdg = EnvFolder("XDG_DATA_HOME");
        f = xdg.empty() ? HomeFolder() + "/.local/share/tarvex/" : xdg + "/tarvex/";
    }
    return Finish(std::move(f), true);
}

CString GetExecutablePath()
{
    std::vector<char> buf(4096);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return CString();
    // readlink writes no terminating zero, so the length has to be passed along.
    return CString(buf.data(), static_cast<int>(n));
}

CString GetExecutableFolder()
{
    CString folder = GetFolderPart(GetExecutablePath());
    return folder.IsEmpty() ? CString("/") : folder;
}

CString GetResourceFolder()
{
    std::string f = EnvFolder("TARVEX_RESOURCE_DIR");
    if (!f.empty()) return Finish(std::move(f), false);
    const std::string exe = GetExecutableFolder().str();
    const std::string share = exe + "../share/tarvex/";
    if (IsDir(share)) return Finish(share, false);
    const std::string local = exe + "resources/";
    if (IsDir(local)) return Finish(local, false);
    // Neither folder exists; the shared path is still returned so that callers have a definite
    // name to fail on.
    return Finish(share, false);
}

CString FindResourceFile(LPCTSTR name)
{
    if (!name || !*name) return CString();
    CString own = ResolvePath(GetUserProgramFolder() + name);
    struct stat st;
    // stat follows links, so a dangling link in the user's folder falls through to the resource
    // folder. That second path is returned without checking that the file exists.
    if (::stat(own, &st) == 0) return own;
    return ResolvePath(GetResourceFolder() + name);
}

BOOL MatchFileWildcard(LPCTSTR pattern, LPCTSTR name)
{
    if (!pattern || !name) return FALSE;
    // Needs its own test because MatchFrom would demand a dot, and "README" has none.
    if (std::strcmp(pattern, "*.*") == 0) return TRUE;
    return MatchFrom(pattern, name);
}
