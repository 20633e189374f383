/*
 * Answers a few system calls in Windows style on top of POSIX, the path helpers and the installed
 * platform. Path results are first built as a CString and then copied to the caller's buffer under
 * one of two rules: CopyOut writes all or nothing and reports the size needed, while CopyCut
 * shortens the text to fit. The mounted volumes are asked for again on each drive query, so no
 * state is kept between calls.
 */
#include "framework/core/Win32.h"

#include "framework/core/Paths.h"
#include "framework/core/Platform.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {

// A result no greater than the text length means success. For 5 characters, a size of 5 writes
// nothing and returns 6, while a size of 6 copies and returns 5.
DWORD CopyOut(const CString& s, LPTSTR buf, DWORD size)
{
    const DWORD len = static_cast<DWORD>(s.GetLength());
    if (!buf || size <= len) return len + 1;
    std::memcpy(buf, s.GetString(), len + 1);
    return len;
}

// The cut counts bytes, so it can fall inside a multibyte UTF-8 character. A null or zero-sized
// buffer is left alone.
void CopyCut(const CString& s, char* buf, size_t size)
{
    if (!buf || size == 0) return;
    const size_t n = std::min(static_cast<size_t>(s.GetLength()), size - 1);
    std::memcpy(buf, s.GetString(), n);
    buf[n] = '\0';
}

} // namespace

UINT GetDriveType(LPCTSTR root)
{
    if (!root || !*root) return DRIVE_NO_ROOT_DIR;
    // Volume roots end in '/', so "/mnt/cd" needs the slash added before it can match.
    const CString want = AddTrailingSlash(CString(root));
    for (const CVolume& v : Platform().GetVolumes()) {
        if (v.root != want) continue;
        switch (v.kind) {
        case VolumeKind::Optical: return DRIVE_CDROM;
        case VolumeKind::Removable: return DRIVE_REMOVABLE;
        case VolumeKind::Remote: return DRIVE_REMOTE;
        case VolumeKind::Fixed: return DRIVE_FIXED;
        }
    }
    return DRIVE_NO_ROOT_DIR;
}

void Sleep(DWORD milliseconds)
{
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(milliseconds / 1000);
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // A signal ends nanosleep early and leaves the remaining time in ts, so the loop sleeps just
    // the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

DWORD GetModuleFileName(void*, LPTSTR lpFilename, DWORD nSize)
{
    const CString exe = GetExecutablePath();
    if (!lpFilename || nSize == 0) return 0;
    const DWORD len = static_cast<DWORD>(exe.GetLength());
    if (len >= nSize) {
        CopyCut(exe, lpFilename, nSize);
        return nSize;
    }
    std::memcpy(lpFilename, exe.GetString(), len + 1);
    return len;
}

DWORD GetShortPathName(LPCTSTR lpszLongPath, LPTSTR lpszShortPath, DWORD cchBuffer)
{
    if (!lpszLongPath || !*lpszLongPath) return 0;
    const CString path = ResolvePath(lpszLongPath);
    struct stat st;
    // Any stat failure counts as a missing path, including a folder that may not be searched.
    if (::stat(path, &st) != 0) return 0;
    return CopyOut(path, lpszShortPath, cchBuffer);
}

DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart)
{
    // Cleared before the early returns so that the caller never keeps a stale pointer.
    if (lpFilePart) *lpFilePart = nullptr;
    if (!lpFileName || !*lpFileName) return 0;
    std::string in(lpFileName);
    if (in[0] != '/') in = GetUserProgramFolder().str() + in;
    // Noted now because splitting into components loses it.
    const bool trailingSlash = in.back() == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= in.size()) {
        size_t next = in.find('/', pos);
        if (next == std::string::npos) next = in.size();
        std::string comp = in.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            // This works on the text alone and follows no symbolic links. At the root there is
            // nothing to remove, so "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(comp));
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    if (out.empty() || trailingSlash) out += '/';
    const CString full(std::move(out));
    const DWORD r = CopyOut(full, lpBuffer, nBufferLength);
    // The pointer is set only after a successful copy. For "/a/b.txt" it is 8 - 5 = 3 bytes into
    // the buffer.
    if (lpBuffer && r <= static_cast<DWORD>(full.GetLength()) && lpFilePart && !trailingSlash && !parts.empty())
        *lpFilePart = lpBuffer + (full.GetLength() - static_cast<int>(parts.back().size()));
    return r;
}

void SplitPath(const CString& path, CString* drive, CString* dir, CString* fname, CString* ext)
{
    const CString folder = GetFolderPart(path);
    const CString name = GetNamePart(path);
    // The last dot decides: "a.tar.gz" splits into "a.tar" and ".gz", and ".profile" is all
    // extension with an empty name.
    const int dot = name.ReverseFind('.');
    if (drive) drive->Empty();
    if (dir) *dir = folder;
    if (fname) *fname = dot < 0 ? name : name.Left(dot);
    if (ext) *ext = dot < 0 ? CString() : name.Mid(dot);
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    CString d, f, n, e;
    SplitPath(CString(path), &d, &f, &n, &e);
    CopyCut(d, drive, _MAX_DRIVE);
    CopyCut(f, dir, _MAX_DIR);
    CopyCut(n, fname, _MAX_FNAME);
    CopyCut(e, ext, _MAX_EXT);
}
