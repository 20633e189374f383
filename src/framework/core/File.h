// Files: CFile, CStdioFile, CFileFind and the file functions, over POSIX.
//
// No exceptions: a failed Open is FALSE (with the cause in the optional CFileException), a failed Write or
// Flush returns FALSE and marks the file as failed (HasFailed), Read returns the bytes it got.
// Every path goes through ResolvePath (Paths.h): bare names mean the per-user program folder and existing
// files are found case-insensitively. The share flags are accepted and have no effect (no mandatory locks
// here); typeText/typeBinary matter only to CStdioFile.
//
// Atomic writing: CFile::modeAtomic together with modeCreate|modeWrite writes into a temporary file in the
// same folder; Close() then flushes it to disk, gives it the mode of the file it replaces (or the default
// mode for a new file) and renames it over the target. Close() returns FALSE, and the target stays as it was,
// when any write failed; Abort(), or destroying the object without Close(), discards the temporary file.
// A read-only target (no owner write permission) is never replaced: the Open fails, as a direct write would.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Object.h"
#include "framework/core/Time.h"

#include <string>
#include <vector>

struct CFileStatus {
    CTime m_ctime;            // status change time
    CTime m_mtime;            // last modification
    CTime m_atime;            // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;     // CFile::Attribute bits: readOnly from the write permission, directory
    CString m_szFullName;     // the resolved path
};

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        modeAtomic = 0x00100000,   // ours: write a temporary file and replace the target on Close
    };
    enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08,
                            directory = 0x10, archive = 0x20 };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags) { Open(lpszFileName, nOpenFlags); }
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual BOOL Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);   // the new position; on failure the old one
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual BOOL SetLength(ULONGLONG dwNewLen);
    virtual BOOL Flush();
    virtual BOOL Close();
    virtual void Abort();                                 // closes; an atomic file is discarded
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }

    BOOL IsOpen() const { return m_hFile != hFileNull; }
    BOOL HasFailed() const { return m_bFailed; }
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    CString GetFileTitle() const;                         // the name without its extension
    BOOL GetStatus(CFileStatus& rStatus) const;

    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Applies the read-only bit to the write permissions (hidden and system have no meaning here) and a
    // non-zero m_mtime as the modification time.
    static BOOL SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);
    static BOOL Remove(LPCTSTR lpszFileName);             // fails for a read-only file, as on Windows
    static BOOL Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);   // fails when the new name exists

    int m_hFile = hFileNull;

protected:
    void MarkFailed() { m_bFailed = true; }
    UINT m_nOpenFlags = 0;
    CString m_strFileName;    // resolved path of the file (the target for an atomic file)

private:
    CString m_strTempName;    // atomic: the temporary file
    int m_nTargetMode = -1;   // atomic: mode of the file being replaced, -1 for a new one
    bool m_bFailed = false;
};

// A text file read and written line by line. In text mode (the default) ReadString drops the line end "\n"
// and a "\r" before it; with typeBinary the "\r" stays. WriteString writes the text as it is ("\n" ends a
// line). Reading and writing are buffered; Seek and GetPosition account for the buffer.
class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) { Open(lpszFileName, nOpenFlags); }
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    BOOL ReadString(CString& rString);                       // FALSE at the end of the file
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);               // fgets-like: keeps "\n"; null at the end
    BOOL WriteString(LPCTSTR lpsz);

    UINT Read(void* lpBuf, UINT nCount) override;
    BOOL Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    BOOL SetLength(ULONGLONG dwNewLen) override;
    BOOL Flush() override;
    BOOL Close() override;
    void Abort() override;

private:
    bool FillBuffer();
    void DropReadBuffer();
    BOOL FlushWrite();
    std::vector<char> m_buf;
    size_t m_pos = 0;         // read position in m_buf
    size_t m_end = 0;         // bytes of m_buf holding read data
    std::string m_out;        // pending write data
    bool m_bText = true;
};

// Lists the entries of a folder that match a wildcard pattern (Windows rules, case-insensitive), sorted by
// name. "." and ".." are listed when the pattern matches them. Usage:
//   CFileFind ff; BOOL more = ff.FindFile(folder + "*.prj");
//   while (more) { more = ff.FindNextFile(); ... ff.GetFilePath() ... }
class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);   // null: "*.*" in the program folder
    BOOL FindNextFile();      // moves to the next entry; FALSE when it is the last one
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const { return m_strRoot; }   // the folder, with a trailing '/'
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    BOOL IsReadOnly() const;

private:
    struct Entry {
        std::string name;
        bool directory = false;
        bool readOnly = false;
        ULONGLONG size = 0;
        std::time_t mtime = 0;
    };
    const Entry* Current() const;
    CString m_strRoot;
    std::vector<Entry> m_entries;
    int m_nNext = 0;          // entries handed out so far; the current one is m_nNext - 1
};

// ---- file functions (Win32 names and results) --------------------------------------------------------------
// Copies bytes and mode atomically; with bFailIfExists an existing target makes it fail.
BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists);
// Renames a file or folder; fails when the target exists.
BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName);
BOOL DeleteFile(LPCTSTR lpFileName);                         // fails for folders and read-only files
BOOL CreateDirectory(LPCTSTR lpPathName, void* lpSecurityAttributes = nullptr);   // parent must exist
BOOL RemoveDirectory(LPCTSTR lpPathName);                    // empty folders only
BOOL FileExistsOnDisk(LPCTSTR path);                         // GetStatus succeeds (files and folders)

// Writes bytes to path atomically (temporary file in the same folder, flush, rename), keeping the mode of
// the file it replaces. FALSE, with the old file untouched, on any failure.
BOOL AtomicWriteFile(LPCTSTR path, const void* data, size_t size);
inline BOOL AtomicWriteFile(LPCTSTR path, const std::string& bytes)
{
    return AtomicWriteFile(path, bytes.data(), bytes.size());
}
// Reads a whole file (at most maxBytes); FALSE when it cannot be opened, read, or is larger.
BOOL ReadWholeFile(LPCTSTR path, std::string& bytes, size_t maxBytes = 256u << 20);
