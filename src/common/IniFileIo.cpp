// File side of the INI engine: path resolution, the parsed-file cache and atomic writes.
#include "common/IniFile.h"

#include "framework/core/File.h"
#include "framework/core/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <sys/stat.h>

namespace {

// A snapshot that tells whether a file is still the one that was parsed. A missing file keeps the
// default values, so two snapshots of a missing file compare equal.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    // The change time also moves when content or mode changes and the modification time is set
    // back, so such a change is still noticed.
    long long ctimeNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// stat follows symbolic links, so a linked file is judged by its target. Anything but a regular
// file, such as a folder, counts as missing.
FileStamp StampOf(const std::string& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

struct CacheEntry {
    FileStamp stamp;
    CIniFile doc;
};

// The folder a bare name lies in depends on the environment: names are remembered with it.
std::string EnvKey(std::string_view file)
{
    if (!file.empty() && file.front() == '/') return {};
    std::string key;
    // An unset variable counts as an empty one. The NUL after each value keeps the borders apart,
    // so "a" and "b" never give the same key as "ab" and "".
    for (const char* name : {"TARVEX_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        key += v ? v : "";
        key += '\0';
    }
    return key;
}

// Works in two steps: the name as given leads to a resolved path, and the path leads to the parsed
// document. The methods do not lock; the caller holds mutex for the call and for as long as it
// uses a returned reference, since a later call may drop or replace the entry.
class IniCache {
public:
    std::mutex mutex;

    // The parsed file named file (an empty document when it does not exist). A file read before and
    // unchanged since costs one status call.
    const CIniFile& Get(std::string_view file)
    {
        const std::string env = EnvKey(file);
        auto n = m_names.find(std::string(file));
        if (n != m_names.end() && n->second.env == env) {
            auto e = m_entries.find(n->second.resolved);
            // The short way is open only to files that exist. A missing one is resolved again each
            // time, because it may have appeared since under a spelling that differs in case.
            if (e != m_entries.end() && e->second.stamp.exists && e->second.stamp == StampOf(n->second.resolved))
                return e->second.doc;
        }
        const std::string resolved = Resolve(file);
        if (resolved.empty()) return m_empty;
        return GetResolved(resolved);
    }

    // The resolved path of file, remembered for Get.
    std::string Resolve(std::string_view file)
    {
        std::string resolved = ResolveIniPath(file);
        if (resolved.empty()) return resolved;
        // Emptying the whole map keeps its size bounded and costs no more than resolving the names
        // again.
        if (m_names.size() >= kMaxNames) m_names.clear();
        m_names[std::string(file)] = {resolved, EnvKey(file)};
        return resolved;
    }

    // The parsed file at a resolved path; *unreadable (when given) tells an existing file that could not be
    // read from a missing one (both give the empty document).
    const CIniFile& GetResolved(const std::string& path, bool* unreadable = nullptr)
    {
        if (unreadable) *unreadable = false;
        // The stamp is taken before the read. If the file changes in between, the stored stamp is
        // the older one and the next call reads again.
        FileStamp stamp = StampOf(path);
        auto it = m_entries.find(path);
        if (it != m_entries.end() && it->second.stamp == stamp) return it->second.doc;
        // Only a path that is not cached yet can make the map grow, so a known one never triggers
        // the clearing. it is not used after this line.
        if (m_entries.size() >= kMaxEntries && it == m_entries.end()) m_entries.clear();
        CacheEntry& e = m_entries[path];
        e.stamp = stamp;
        // Dropping the old document first makes a file that has been deleted read as empty instead
        // of showing its former keys.
        e.doc = CIniFile();
        if (stamp.exists) {
            std::string bytes;
            if (ReadWholeFile(path.c_str(), bytes)) {
                e.doc.Parse(bytes);
            } else {
                m_entries.erase(path);  // unreadable now: do not remember it
                if (unreadable) *unreadable = true;
                return m_empty;
            }
        }
        return e.doc;
    }

    // Stamps the file as it is after the write, so the next Get takes the document from memory
    // instead of parsing our own output.
    void Store(const std::string& path, CIniFile doc)
    {
        CacheEntry& e = m_entries[path];
        e.stamp = StampOf(path);
        e.doc = std::move(doc);
    }

    void Forget(const std::string& path) { m_entries.erase(path); }
    void Clear()
    {
        m_entries.clear();
        m_names.clear();
    }

private:
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxNames = 256;

    struct Name {
        std::string resolved;
        std::string env;
    };
    std::unordered_map<std::string, CacheEntry> m_entries;  // by resolved path
    std::unordered_map<std::string, Name> m_names;          // by the name as given
    CIniFile m_empty;
};

IniCache& Cache()
{
    static IniCache cache;
    return cache;
}

// Writes the document over path through a temporary file in the same folder.
bool WriteDocument(const std::string& path, const CIniFile& doc)
{
    std::string target = path;
    struct stat st {};
    // Replacing the path itself would turn a symbolic link into a plain file. The link is resolved
    // first, so it stays and its target gets the new content.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            // With a null buffer realpath allocates the result with malloc, so it is released with
            // free.
            std::free(real);
        }
    }
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) return false;
        // None of the write bits for owner, group and others is set: 0444 is refused, 0644 passes.
        // The test is needed because replacing a file asks for write permission on its folder, not
        // on the file.
        if ((st.st_mode & 0222) == 0) return false;  // read-only file
    }
    return AtomicWriteFile(target.c_str(), doc.Serialize());
}

// The one path all writes take: resolve, copy the cached document, apply change to the copy, write
// it, then cache it. The lock is held throughout, so two threads of this program cannot each start
// from the same old text and lose one of the changes. change returns whether the text differs;
// when it does not, the file is neither written nor created.
template <class Change>
BOOL Modify(std::string_view file, Change&& change)
{
    IniCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    const std::string path = cache.Resolve(file);
    if (path.empty()) return FALSE;
    // A file that exists but cannot be read is never replaced by a document holding only the change.
    bool unreadable = false;
    // A copy, so the cached document never holds a change that did not reach the disk.
    CIniFile doc = cache.GetResolved(path, &unreadable);
    if (unreadable) return FALSE;
    if (!change(doc)) return TRUE;  // nothing changes: the file already says so
    if (!WriteDocument(path, doc)) {
        // After a failed write the next access reads the file again instead of relying on the
        // cached state.
        cache.Forget(path);
        return FALSE;
    }
    cache.Store(path, std::move(doc));
    return TRUE;
}

} // namespace

std::string ResolveIniPath(std::string_view file)
{
    if (file.empty()) return {};
    std::string path(file);
    if (path.front() != '/') path = GetConfigFolder().str() + path;
    return ResolvePath(path.c_str()).str();
}

bool IniReadValue(std::string_view file, std::string_view section, std::string_view key, std::string& value)
{
    if (file.empty()) return false;
    IniCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    const std::string* v = cache.Get(file).Find(section, key);
    if (!v) return false;
    // Copied while the lock is held; v points into the cached document, which another thread may
    // replace once the lock is released.
    value = *v;
    return true;
}

std::vector<std::string> IniReadKeyNames(std::string_view file, std::string_view section)
{
    if (file.empty()) return {};
    IniCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.Get(file).KeyNames(section);
}

std::vector<std::string> IniReadSectionNames(std::string_view file)
{
    if (file.empty()) return {};
    IniCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.Get(file).SectionNames();
}

bool IniHasSection(std::string_view file, std::string_view section)
{
    if (file.empty()) return false;
    IniCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.Get(file).HasSection(section);
}

BOOL IniWriteValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value)
{
    // Checked before Modify, because Set answers false for a refused name and Modify would report
    // that as TRUE, nothing to change.
    if (!CIniFile::IsStorableKey(key)) return FALSE;
    return Modify(file, [&](CIniFile& doc) { return doc.Set(section, key, value); });
}

BOOL IniWriteValues(std::string_view file, std::string_view section,
                    const std::vector<std::pair<std::string, std::string>>& values)
{
    // All names are checked first, so one refused name leaves the whole group unwritten.
    for (const auto& kv : values)
        if (!CIniFile::IsStorableKey(kv.first)) return FALSE;
    return Modify(file, [&](CIniFile& doc) {
        bool changed = false;
        // Unlike ||, the |= runs Set for every pair even after changed has become true.
        for (const auto& [k, v] : values) changed |= doc.Set(section, k, v);
        return changed;
    });
}

BOOL IniDeleteKey(std::string_view file, std::string_view section, std::string_view key)
{
    // Deleting a key that is absent returns TRUE without a write; the same holds for sections
    // below.
    return Modify(file, [&](CIniFile& doc) { return doc.RemoveKey(section, key); });
}

BOOL IniDeleteSection(std::string_view file, std::string_view section)
{
    return Modify(file, [&](CIniFile& doc) { return doc.RemoveSection(section); });
}

void IniFlushCache()
{
    IniCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.Clear();
}

// ---- the private-profile functions ---------------------------------------------------------------------

namespace {

DWORD CopyOut(std::string_view text, LPTSTR out, DWORD nSize)
{
    // A size of 0 has to leave here, since nSize - 1 would wrap to a huge count. With nSize 5,
    // "abcdef" is copied as "abcd" and 4 is returned.
    if (!out || nSize == 0) return 0;
    std::string_view cut = CutUtf8(text, nSize - 1);
    std::memcpy(out, cut.data(), cut.size());
    out[cut.size()] = '\0';
    return static_cast<DWORD>(cut.size());
}

DWORD CopyList(const std::vector<std::string>& names, LPTSTR out, DWORD nSize)
{
    if (!out || nSize == 0) return 0;
    // One character has no room for the two closing NULs, and nSize - 2 would wrap below.
    if (nSize == 1) {
        out[0] = '\0';
        return 0;
    }
    const size_t room = nSize - 2;  // characters before the closing two NULs
    size_t pos = 0;
    bool cut = false;
    for (const std::string& name : names) {
        // A name's own NUL may take index room, as the last index is kept for the closing one.
        // With nSize 8, room is 6: "abc" moves pos to 4, then "def" needs 8 > 7, so "de" is copied
        // and the two NULs fill indexes 6 and 7. If earlier names ended exactly at room + 1, pos
        // steps back to room and nothing more is copied.
        if (pos + name.size() + 1 > room + 1) {
            // The name does not fit with its NUL: take what fits and stop.
            pos = std::min(pos, room);
            std::string_view part = CutUtf8(name, room - pos);
            std::memcpy(out + pos, part.data(), part.size());
            pos += part.size();
            cut = true;
            break;
        }
        std::memcpy(out + pos, name.data(), name.size());
        pos += name.size();
        out[pos++] = '\0';
    }
    if (cut) {
        out[pos] = '\0';
        out[pos + 1] = '\0';
        return static_cast<DWORD>(nSize - 2);
    }
    // Each name adds at least its NUL, so pos is 0 only for an empty list.
    if (pos == 0) {
        out[0] = '\0';
        out[1] = '\0';
        return 0;
    }
    out[pos] = '\0';
    return static_cast<DWORD>(pos);
}

} // namespace

DWORD GetPrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpDefault, LPTSTR lpReturnedString,
                              DWORD nSize, LPCTSTR lpFileName)
{
    const std::string_view file = lpFileName ? lpFileName : "";
    // The section is tested before the key, so a null section lists the sections whatever the key
    // is. A null file name became an empty one above, which the readers answer with nothing found.
    if (!lpAppName) return CopyList(IniReadSectionNames(file), lpReturnedString, nSize);
    if (!lpKeyName) return CopyList(IniReadKeyNames(file, lpAppName), lpReturnedString, nSize);
    std::string value;
    if (IniReadValue(file, lpAppName, lpKeyName, value)) return CopyOut(value, lpReturnedString, nSize);
    std::string_view def = lpDefault ? lpDefault : "";
    while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
    return CopyOut(def, lpReturnedString, nSize);
}

int GetPrivateProfileInt(LPCTSTR lpAppName, LPCTSTR lpKeyName, int nDefault, LPCTSTR lpFileName)
{
    if (!lpAppName || !lpKeyName || !lpFileName) return nDefault;
    std::string value;
    if (!IniReadValue(lpFileName, lpAppName, lpKeyName, value)) return nDefault;
    // nDefault stands in only for an absent key; a key whose value has no digits gives 0.
    return ParseProfileInt(value);
}

BOOL WritePrivateProfileString(LPCTSTR lpAppName, LPCTSTR lpKeyName, LPCTSTR lpString, LPCTSTR lpFileName)
{
    if (!lpFileName || !*lpFileName) return FALSE;
    if (!lpAppName) return TRUE;  // a flush: every write is already on disk
    // This has to come before the test of lpString: with both null the whole section goes, not a
    // single key.
    if (!lpKeyName) return IniDeleteSection(lpFileName, lpAppName);
    if (!lpString) return IniDeleteKey(lpFileName, lpAppName, lpKeyName);
    return IniWriteValue(lpFileName, lpAppName, lpKeyName, lpString);
}
