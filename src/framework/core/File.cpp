/*
 * Implements file access over POSIX descriptors: a plain file class, a buffered text layer on top
 * of it, a folder search and functions that work on paths. A file opened with modeAtomic is
 * written to a temporary file beside its target; Close renames that over the target, while Abort
 * or the destructor deletes it, and CopyFile takes the same route. A failed write sets a flag that
 * makes Close report failure, and Open clears it. The buffered layer holds either unread input or
 * pending output, and settles the one before it starts the other.
 */
#include "framework/core/File.h"

#include "framework/core/Paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

bool StatPath(const char* path, struct stat& st) { return ::stat(path, &st) == 0; }

// Only the owner's write bit counts: a file of mode 0464 is read-only here although its group may
// write.
bool IsReadOnlyMode(mode_t mode) { return (mode & S_IWUSR) == 0; }

void SetError(CFileException* pError, int err)
{
    if (pError) {
        pError->m_cause = CFileException::CauseFromErrno(err);
        pError->m_lOsError = err;
    }
}

// write may take fewer bytes than asked, so the rest is offered again, as it is after a signal. On
// failure part of the data may already be in the file, and errno holds the cause.
bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Returns fewer than n bytes at the end of the file and after an error alike; the count does not
// tell the two apart.
size_t ReadAll(int fd, char* p, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

// A rename is a change to the folder, so the folder must be flushed too for the new name to
// survive a crash. Errors are ignored because the file is already in place by then.
void SyncFolderOf(const std::string& path)
{
    std::string folder = GetFolderPart(CString(path)).str();
    if (folder.empty()) folder = "/";
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The real file a write to path ends in: a symbolic link is followed.
std::string WriteTarget(const std::string& path)
{
    struct stat lst;
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // Renaming onto a link would replace the link itself, so the temporary file has to aim at
        // the file behind it. For a link that leads nowhere realpath fails, and the link's own
        // path is used.
        char* real = ::realpath(path.c_str(), nullptr);
        if (real) {
            std::string r(real);
            std::free(real);
            return r;
        }
    }
    return path;
}

// Creates a new temporary file next to target (mode 0666 less the umask). -1 on failure.
int CreateTempNextTo(const std::string& target, std::string& tempName)
{
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 rng{std::random_device{}()};
    const std::string folder = GetFolderPart(CString(target)).str();
    const std::string name = GetNamePart(CString(target)).str();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.%08x.tmp", static_cast<int>(::getpid()), counter++,
                      static_cast<unsigned>(rng()));
        // The name stays in the target's folder because rename cannot cross file systems. A target
        // b.txt gives .b.txt, then the process id, the counter, eight hex digits and .tmp.
        tempName = folder + "." + name + suffix;
        // O_EXCL makes the open fail when the name is taken, so no other file is ever opened here;
        // the loop then tries a new suffix.
        int fd = ::open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    // Open reports errno to its caller, so it is set again for the case where all 100 names were
    // taken.
    errno = EEXIST;
    return -1;
}

// Renames temp to target; with noReplace an existing target makes it fail.
bool RenameInto(const std::string& temp, const std::string& target, bool noReplace)
{
    if (!noReplace) return ::rename(temp.c_str(), target.c_str()) == 0;
#ifdef RENAME_NOREPLACE
    // Checks for the target and renames in one step. EINVAL and ENOSYS mean that the file system
    // or kernel lacks the flag, and only then are the other ways tried.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // link never replaces an existing name, so it gives the same guarantee; the temporary name is
    // removed afterwards.
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    struct stat st;
    // Reached where hard links do not work either. lstat also finds a link that leads nowhere, so
    // that too counts as an existing target.
    if (::lstat(target.c_str(), &st) == 0) return false;
    return ::rename(temp.c_str(), target.c_str()) == 0;
}

// Flushes, sets the mode and moves the temporary file into place; removes it on failure.
bool CommitTemp(int fd, const std::string& temp, const std::string& target, int mode, bool noReplace)
{
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on an incomplete file.
    bool ok = ::fsync(fd) == 0;
    // A mode of -1 keeps what the umask gave the new file. fchmod is not subject to the umask, so
    // the wanted bits are set exactly.
    if (ok && mode >= 0) ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    // close can still report a write error, so its result decides whether the target is replaced.
    if (::close(fd) != 0) ok = false;
    if (ok) ok = RenameInto(temp, target, noReplace);
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(target);
    return true;
}

} // namespace

// ---- CFile ------------------------------------------------------------------------------------------------

CFile::~CFile()
{
    // The calls are qualified because the derived part is already gone here. An atomic file that
    // was not closed is dropped, and its target keeps the old content.
    if (IsOpen()) {
        if (m_strTempName.IsEmpty())
            CFile::Close();
        else
            CFile::Abort();
    }
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // An atomic file still open on this object is discarded, not committed, when another is
    // opened.
    if (IsOpen()) Abort();
    m_bFailed = false;
    m_strTempName.Empty();
    m_nTargetMode = -1;
    SetError(pError, 0);
    if (!lpszFileName || !*lpszFileName) {
        SetError(pError, ENOENT);
        return FALSE;
    }
    const CString path = ResolvePath(lpszFileName);
    const UINT access = nOpenFlags & 0x3;
    const bool writing = access == modeWrite || access == modeReadWrite;
    int flags = O_CLOEXEC;
    flags |= access == modeWrite ? O_WRONLY : (access == modeReadWrite ? O_RDWR : O_RDONLY);

    struct stat st;
    const bool exists = StatPath(path, st);
    if (exists && S_ISDIR(st.st_mode)) {
        SetError(pError, EISDIR);
        return FALSE;
    }
    // The check matters most for atomic writing: a rename needs write permission on the folder
    // only, and would replace a read-only file.
    if (writing && exists && IsReadOnlyMode(st.st_mode)) {   // also when running with privileges
        SetError(pError, EACCES);
        return FALSE;
    }

    if (nOpenFlags & modeAtomic) {
        // Atomic writing starts from an empty file and replaces the whole target, so reading
        // alone, or keeping the old content, cannot be combined with it.
        if (!writing || !(nOpenFlags & modeCreate) || (nOpenFlags & modeNoTruncate)) {
            SetError(pError, EINVAL);
            return FALSE;
        }
        const std::string target = WriteTarget(path.str());
        std::string temp;
        int fd = CreateTempNextTo(target, temp);
        if (fd < 0) {
            SetError(pError, errno);
            return FALSE;
        }
        m_hFile = fd;
        m_strTempName = CString(temp);
        m_strFileName = CString(target);
        // The new file takes over the permission bits of the one it replaces; -1 leaves a new
        // target with the default mode.
        m_nTargetMode = exists ? static_cast<int>(st.st_mode & 07777) : -1;
        m_nOpenFlags = nOpenFlags;
        return TRUE;
    }

    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    int fd = ::open(path, flags, 0666);
    if (fd < 0) {
        SetError(pError, errno);
        return FALSE;
    }
    m_hFile = fd;
    m_strFileName = path;
    m_nOpenFlags = nOpenFlags;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (!IsOpen() || !lpBuf || nCount == 0) return 0;
    return static_cast<UINT>(ReadAll(m_hFile, static_cast<char*>(lpBuf), nCount));
}

// A failure is remembered, so a caller may make many writes and test only Close. Writing zero
// bytes succeeds even with a null buffer, but not on a closed file.
BOOL CFile::Write(const void* lpBuf, UINT nCount)
{
    if (!IsOpen()) {
        m_bFailed = true;
        return FALSE;
    }
    if (nCount == 0) return TRUE;
    if (!lpBuf || !WriteAll(m_hFile, static_cast<const char*>(lpBuf), nCount)) {
        m_bFailed = true;
        return FALSE;
    }
    return TRUE;
}

// Any nFrom other than current and end counts from the beginning. When the move fails, the
// position stays and is returned: at position 4, seeking to -10 from the beginning returns 4.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (!IsOpen()) return 0;
    int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    off_t r = ::lseek(m_hFile, static_cast<off_t>(lOff), whence);
    if (r < 0) return GetPosition();
    return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetPosition() const
{
    if (!IsOpen()) return 0;
    off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    return r < 0 ? 0 : static_cast<ULONGLONG>(r);
}

// For an atomic file this is the length of the temporary file, so it starts at 0 whatever the
// target holds.
ULONGLONG CFile::GetLength() const
{
    struct stat st;
    if (!IsOpen() || ::fstat(m_hFile, &st) != 0) return 0;
    return static_cast<ULONGLONG>(st.st_size);
}

// The file position does not move. Bytes gained by growing read as zeros.
BOOL CFile::SetLength(ULONGLONG dwNewLen)
{
    if (!IsOpen() || ::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0) {
        m_bFailed = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Flush()
{
    if (!IsOpen()) return FALSE;
    if ((m_nOpenFlags & 0x3) == modeRead) return TRUE;
    // EINVAL and EROFS come from descriptors that cannot be synchronised, such as pipes, and do
    // not count as a failure. For an atomic file this flushes the temporary file; the target is
    // still unchanged.
    if (::fdatasync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) {
        m_bFailed = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Close()
{
    if (!IsOpen()) return TRUE;
    const int fd = m_hFile;
    // Cleared before anything can fail: the object is closed whatever the result, and a second
    // Close returns TRUE without touching the descriptor number, which may be in use again.
    m_hFile = hFileNull;
    bool ok = !m_bFailed;
    if (!m_strTempName.IsEmpty()) {
        const std::string temp = m_strTempName.str();
        m_strTempName.Empty();
        // After a failed write the temporary file is incomplete, so it is deleted and the target
        // keeps its old content.
        if (!ok) {
            ::close(fd);
            ::unlink(temp.c_str());
            return FALSE;
        }
        return CommitTemp(fd, temp, m_strFileName.str(), m_nTargetMode, false) ? TRUE : FALSE;
    }
    if (::close(fd) != 0) ok = false;
    return ok ? TRUE : FALSE;
}

// Only an atomic file is undone by this. In any other file, what was already written stays.
void CFile::Abort()
{
    if (!IsOpen()) return;
    ::close(m_hFile);
    m_hFile = hFileNull;
    if (!m_strTempName.IsEmpty()) {
        ::unlink(m_strTempName);
        m_strTempName.Empty();
    }
}

CString CFile::GetFileName() const { return GetNamePart(m_strFileName); }

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot at the start does not begin an extension: .profile stays whole, while a.tar.gz gives
    // a.tar.
    return dot > 0 ? name.Left(dot) : name;
}

namespace {

void FillStatus(const struct stat& st, const CString& path, CFileStatus& rStatus)
{
    rStatus.m_ctime = CTime(st.st_ctime);
    rStatus.m_mtime = CTime(st.st_mtime);
    rStatus.m_atime = CTime(st.st_atime);
    rStatus.m_size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
    rStatus.m_attribute = 0;
    if (S_ISDIR(st.st_mode)) rStatus.m_attribute |= CFile::directory;
    if (IsReadOnlyMode(st.st_mode)) rStatus.m_attribute |= CFile::readOnly;
    rStatus.m_szFullName = path;
}

} // namespace

// The name is that of the target, but for an atomic file the size and times are those of the
// temporary file.
BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    struct stat st;
    if (!IsOpen() || ::fstat(m_hFile, &st) != 0) return FALSE;
    FillStatus(st, m_strFileName, rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    if (!lpszFileName || !*lpszFileName) return FALSE;
    const CString path = ResolvePath(lpszFileName);
    struct stat st;
    if (!StatPath(path, st)) return FALSE;
    FillStatus(st, path, rStatus);
    return TRUE;
}

BOOL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status)
{
    if (!lpszFileName || !*lpszFileName) return FALSE;
    const CString path = ResolvePath(lpszFileName);
    struct stat st;
    if (!StatPath(path, st)) return FALSE;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears the write bits of owner, group and others, but lifting it gives
    // back only the owner's: 0666 becomes 0444 and then 0644.
    if (status.m_attribute & readOnly)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else if (IsReadOnlyMode(mode))
        mode |= S_IWUSR;
    if (mode != (st.st_mode & 07777) && ::chmod(path, mode) != 0) return FALSE;
    // A modification time of 0 means that the times are to be left alone, and so is the access
    // time when it alone is 0. The mode has already been changed if setting the times fails.
    if (status.m_mtime.GetTime() != 0 && status.m_mtime.GetTime() != st.st_mtime) {
        struct timespec times[2];
        times[0].tv_sec = status.m_atime.GetTime();
        times[0].tv_nsec = status.m_atime.GetTime() != 0 ? 0 : UTIME_OMIT;
        times[1].tv_sec = status.m_mtime.GetTime();
        times[1].tv_nsec = 0;
        if (::utimensat(AT_FDCWD, path, times, 0) != 0) return FALSE;
    }
    return TRUE;
}

BOOL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName) return FALSE;
    const CString path = ResolvePath(lpszFileName);
    struct stat st;
    if (::lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) return FALSE;
    // unlink asks for write permission on the folder only, so the read-only state must be checked
    // here. A link is removed itself, whatever the mode of the file behind it.
    if (!S_ISLNK(st.st_mode) && IsReadOnlyMode(st.st_mode)) return FALSE;
    return ::unlink(path) == 0;
}

BOOL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!lpszOldName || !*lpszOldName || !lpszNewName || !*lpszNewName) return FALSE;
    const CString from = ResolvePath(lpszOldName);
    CString to = ResolvePath(lpszNewName);
    struct stat sf, stTo;
    if (::lstat(from, &sf) != 0) return FALSE;
    if (::lstat(to, &stTo) == 0) {
        // Device and inode together identify a file. When they are equal, both names lead to one
        // file, and the new name is built from the resolved folder and the caller's own spelling.
        if (sf.st_dev != stTo.st_dev || sf.st_ino != stTo.st_ino) return FALSE;   // another file: exists
        // Only the case of the name changes: rename to the name as given.
        to = GetFolderPart(to) + GetNamePart(CString(lpszNewName));
        if (to == from) return TRUE;
        return ::rename(from, to) == 0;
    }
#ifdef RENAME_NOREPLACE
    // A file that appears under the new name after the check above still makes this fail instead
    // of being replaced.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return TRUE;
    if (errno != EINVAL && errno != ENOSYS) return FALSE;
#endif
    return ::rename(from, to) == 0;
}

// ---- CStdioFile -------------------------------------------------------------------------------------------

CStdioFile::~CStdioFile()
{
    // Pending output lives in this class and the base destructor cannot write it, so an ordinary
    // file has to be flushed and closed here.
    if (IsOpen()) {
        if (m_nOpenFlags & modeAtomic) {
            Abort();
        } else {
            Close();
        }
    }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_pos = m_end = 0;
    m_out.clear();
    if (!CFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
    // Text mode affects only how line ends are read; writing adds no carriage returns.
    m_bText = (nOpenFlags & typeBinary) == 0;
    if (m_buf.empty()) m_buf.resize(8192);
    return TRUE;
}

bool CStdioFile::FillBuffer()
{
    // Pending output goes first, so that the read starts behind it. The old buffer content is
    // overwritten, so callers come here only when it is used up.
    if (!FlushWrite()) return false;
    m_pos = 0;
    m_end = IsOpen() ? ReadAll(m_hFile, m_buf.data(), m_buf.size()) : 0;
    return m_end > 0;
}

// The descriptor stands ahead of the reader by the unread bytes. With 8192 bytes buffered and 100
// used, it moves back 8092, so that a following write lands where reading stopped.
void CStdioFile::DropReadBuffer()
{
    if (m_end > m_pos && IsOpen()) ::lseek(m_hFile, -static_cast<off_t>(m_end - m_pos), SEEK_CUR);
    m_pos = m_end = 0;
}

BOOL CStdioFile::FlushWrite()
{
    if (m_out.empty()) return TRUE;
    std::string out;
    // The buffer is emptied before the write, so failed output is not tried again; the failure
    // stays in the flag that Close reports.
    out.swap(m_out);
    return CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    std::string& s = rString.str();
    bool any = false;
    for (;;) {
        if (m_pos >= m_end && !FillBuffer()) break;
        const char* start = m_buf.data() + m_pos;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', m_end - m_pos));
        if (nl) {
            s.append(start, static_cast<size_t>(nl - start));
            m_pos += static_cast<size_t>(nl - start) + 1;
            // The test is made on the joined line, so it also works when the two characters of a
            // line end fall into different buffers.
            if (m_bText && !s.empty() && s.back() == '\r') s.pop_back();
            return TRUE;
        }
        s.append(start, m_end - m_pos);
        m_pos = m_end;
        any = true;
    }
    // A last line without a newline still counts: "a" newline "b" gives a, b and then FALSE. An
    // empty line returns TRUE above, with an empty string.
    return any ? TRUE : FALSE;
}

// Unlike the other overload, this keeps the newline. At most nMax - 1 characters are stored before
// the closing zero, and the next call continues a longer line.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    while (n + 1 < nMax) {
        if (m_pos >= m_end && !FillBuffer()) break;
        char c = m_buf[m_pos++];
        if (m_bText && c == '\r') {
            // The carriage return is already in c, so refilling loses nothing. One that no newline
            // follows is kept as it is.
            if (m_pos >= m_end) FillBuffer();
            if (m_pos < m_end && m_buf[m_pos] == '\n') {
                ++m_pos;
                c = '\n';
            }
        }
        lpsz[n++] = c;
        if (c == '\n') break;
    }
    lpsz[n] = '\0';
    return n == 0 ? nullptr : lpsz;
}

BOOL CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (!lpsz) return TRUE;
    return Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (!lpBuf || nCount == 0) return 0;
    if (!FlushWrite()) return 0;
    char* out = static_cast<char*>(lpBuf);
    UINT got = 0;
    if (m_end > m_pos) {
        size_t take = std::min<size_t>(nCount, m_end - m_pos);
        std::memcpy(out, m_buf.data() + m_pos, take);
        m_pos += take;
        got = static_cast<UINT>(take);
    }
    // The remainder bypasses the buffer: with 4 bytes buffered and 10 wanted, 4 are copied and 6
    // read directly. Line ends are not converted.
    if (got < nCount) got += CFile::Read(out + got, nCount - got);
    return got;
}

BOOL CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (!IsOpen()) {
        MarkFailed();
        return FALSE;
    }
    if (nCount == 0) return TRUE;
    if (!lpBuf) {
        MarkFailed();
        return FALSE;
    }
    DropReadBuffer();
    m_out.append(static_cast<const char*>(lpBuf), nCount);
    // Output collects up to 64 KiB, so TRUE usually means only that the bytes were accepted. A
    // disk error can show up as late as Flush or Close.
    if (m_out.size() >= 65536) return FlushWrite();
    return !HasFailed();
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    FlushWrite();
    // Callers count from the logical position, not from the descriptor's. With 8192 bytes buffered
    // and 100 used, Seek(10, current) moves the descriptor by -8082, to 110.
    if (nFrom == current) lOff -= static_cast<LONGLONG>(m_end - m_pos);
    m_pos = m_end = 0;
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const
{
    ULONGLONG pos = CFile::GetPosition();
    // Pending output and unread input never exist together, so only one correction applies.
    if (!m_out.empty()) return pos + m_out.size();
    return pos - (m_end - m_pos);
}

ULONGLONG CStdioFile::GetLength() const
{
    // The bytes still pending belong to the length, so they are written first.
    const_cast<CStdioFile*>(this)->FlushWrite();
    return CFile::GetLength();
}

BOOL CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    if (!FlushWrite()) return FALSE;
    DropReadBuffer();
    return CFile::SetLength(dwNewLen);
}

// Hands the output to the system only; it does not wait for the disk as CFile::Flush does.
BOOL CStdioFile::Flush() { return FlushWrite(); }

BOOL CStdioFile::Close()
{
    if (!IsOpen()) return TRUE;
    // The result can be ignored: a failed write sets the flag, and CFile::Close then returns FALSE
    // and discards an atomic file.
    FlushWrite();
    m_pos = m_end = 0;
    return CFile::Close();
}

void CStdioFile::Abort()
{
    m_out.clear();
    m_pos = m_end = 0;
    CFile::Abort();
}

// ---- CFileFind --------------------------------------------------------------------------------------------

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    CString pattern = (pstrName && *pstrName) ? CString(pstrName) : GetUserProgramFolder() + "*.*";
    CString folder = GetFolderPart(pattern);
    const CString mask = GetNamePart(pattern);
    if (mask.IsEmpty()) return FALSE;
    folder = folder.IsEmpty() ? GetUserProgramFolder() : AddTrailingSlash(ResolvePath(folder));
    DIR* d = ::opendir(folder);
    if (!d) return FALSE;
    m_strRoot = folder;
    // The whole folder is read now, so later steps show its state at this moment. Names . and ..
    // are not filtered out here, which is what IsDots is for.
    while (dirent* e = ::readdir(d)) {
        if (!MatchFileWildcard(mask, e->d_name)) continue;
        Entry entry;
        entry.name = e->d_name;
        struct stat st;
        // stat follows links. An entry it cannot examine, such as a link that leads nowhere, is
        // still listed, with the default values of Entry.
        if (::stat((folder.str() + entry.name).c_str(), &st) == 0) {
            entry.directory = S_ISDIR(st.st_mode);
            entry.readOnly = IsReadOnlyMode(st.st_mode);
            entry.size = entry.directory ? 0 : static_cast<ULONGLONG>(st.st_size);
            entry.mtime = st.st_mtime;
        }
        m_entries.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        int c = CString(a.name).CompareNoCase(b.name.c_str());
        // readdir has no fixed order. Names that differ only in case are ordered by their exact
        // bytes, so the result is the same each time.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return m_entries.empty() ? FALSE : TRUE;
}

// m_nNext is the number of the current entry, counted from 1. The result says whether more follow:
// three entries give TRUE, TRUE, FALSE, and after the FALSE the third is still current and must be
// handled.
BOOL CFileFind::FindNextFile()
{
    const int count = static_cast<int>(m_entries.size());
    if (m_nNext < count) ++m_nNext;
    return m_nNext < count ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_entries.clear();
    m_nNext = 0;
    m_strRoot.Empty();
}

// Null until the first FindNextFile after FindFile; the getters then return empty values.
const CFileFind::Entry* CFileFind::Current() const
{
    if (m_nNext <= 0 || m_nNext > static_cast<int>(m_entries.size())) return nullptr;
    return &m_entries[static_cast<size_t>(m_nNext - 1)];
}

CString CFileFind::GetFileName() const
{
    const Entry* e = Current();
    return e ? CString(e->name) : CString();
}

CString CFileFind::GetFilePath() const
{
    const Entry* e = Current();
    return e ? m_strRoot + CString(e->name) : CString();
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    const Entry* e = Current();
    return e ? e->size : 0;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    const Entry* e = Current();
    if (!e) return FALSE;
    refTime = CTime(e->mtime);
    return TRUE;
}

BOOL CFileFind::IsDirectory() const
{
    const Entry* e = Current();
    return e && e->directory;
}

BOOL CFileFind::IsDots() const
{
    const Entry* e = Current();
    return e && (e->name == "." || e->name == "..");
}

BOOL CFileFind::IsReadOnly() const
{
    const Entry* e = Current();
    return e && e->readOnly;
}

// ---- file functions ---------------------------------------------------------------------------------------

BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists)
{
    if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName) return FALSE;
    const CString from = ResolvePath(lpExistingFileName);
    const std::string to = WriteTarget(ResolvePath(lpNewFileName).str());
    struct stat sf, st;
    if (!StatPath(from, sf) || !S_ISREG(sf.st_mode)) return FALSE;
    if (StatPath(to.c_str(), st)) {
        if (bFailIfExists || S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode)) return FALSE;
        // Two different names can lead to one file, so device and inode are compared rather than
        // paths.
        if (st.st_dev == sf.st_dev && st.st_ino == sf.st_ino) return FALSE;   // onto itself
    }
    int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return FALSE;
    std::string temp;
    int out = CreateTempNextTo(to, temp);
    if (out < 0) {
        ::close(in);
        return FALSE;
    }
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        if (!WriteAll(out, buf.data(), static_cast<size_t>(r))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (!ok) {
        ::close(out);
        ::unlink(temp.c_str());
        return FALSE;
    }
    // The copy takes the source's permission bits. bFailIfExists is passed on to catch a target
    // that appeared while the data was being copied.
    return CommitTemp(out, temp, to, static_cast<int>(sf.st_mode & 07777), bFailIfExists) ? TRUE : FALSE;
}

// Fails when the new name belongs to another file, and across file systems, as no copy is made.
BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName)
{
    return CFile::Rename(lpExistingFileName, lpNewFileName);
}

BOOL DeleteFile(LPCTSTR lpFileName) { return CFile::Remove(lpFileName); }

BOOL CreateDirectory(LPCTSTR lpPathName, void*)
{
    if (!lpPathName || !*lpPathName) return FALSE;
    // Creates the last level only; it fails when the parent is missing or the name is taken.
    return ::mkdir(ResolvePath(lpPathName), 0777) == 0;
}

BOOL RemoveDirectory(LPCTSTR lpPathName)
{
    if (!lpPathName || !*lpPathName) return FALSE;
    return ::rmdir(ResolvePath(lpPathName)) == 0;
}

// A folder counts as existing too; a link that leads nowhere does not.
BOOL FileExistsOnDisk(LPCTSTR path)
{
    CFileStatus status;
    return CFile::GetStatus(path, status);
}

BOOL AtomicWriteFile(LPCTSTR path, const void* data, size_t size)
{
    CFile f;
    if (!f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic)) return FALSE;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // Write takes a UINT count, so a larger size_t is split: 3 GiB goes out as three pieces of
        // 1 GiB.
        UINT chunk = static_cast<UINT>(std::min<size_t>(size, 1u << 30));
        if (!f.Write(p, chunk)) {
            f.Abort();
            return FALSE;
        }
        p += chunk;
        size -= chunk;
    }
    return f.Close();
}

BOOL ReadWholeFile(LPCTSTR path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return FALSE;
    const ULONGLONG len = f.GetLength();
    // The limit is tested before memory is reserved. On every failure bytes is left empty.
    if (len > maxBytes) return FALSE;
    bytes.resize(static_cast<size_t>(len));
    UINT got = f.Read(bytes.data(), static_cast<UINT>(len));
    // Also catches a file that became shorter after its length was taken.
    if (got != len) {
        bytes.clear();
        return FALSE;
    }
    return TRUE;
}
