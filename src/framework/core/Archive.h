// CArchive: the framework's binary serialization over a CFile, with its byte layout.
//
// Numbers are little-endian: BYTE/char 1 byte, WORD/SHORT 2, DWORD/UINT/int/LONG/long/unsigned long 4 (long
// is 64-bit on this platform but 32-bit in the layout: it is narrowed on store and sign-extended on load),
// LONGLONG/ULONGLONG 8, float 4 and double 8 (IEEE). A CString is its length followed by its bytes, no
// terminator: a length below 255 as one byte; otherwise 0xFF and a WORD length when below 0xFFFE; otherwise
// 0xFF, the WORD 0xFFFF and a DWORD length.
//
// Loading past the end of the file throws CArchiveException(endOfFile): callers catch
// `const CArchiveException&` and treat the file as damaged. A failed write while storing does not throw:
// HasFailed() turns TRUE and the file is marked as failed (an atomic CFile then refuses to commit).
#pragma once

#include "framework/core/CString.h"
#include "framework/core/File.h"
#include "framework/core/Object.h"

#include <vector>

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    BOOL HasFailed() const { return m_bFailed; }

    UINT Read(void* lpBuf, UINT nMax);              // as many bytes as there are, up to nMax
    void Write(const void* lpBuf, UINT nMax);
    void EnsureRead(void* lpBuf, UINT nCount);      // exactly nCount bytes or CArchiveException(endOfFile)
    void Flush();
    void Close();                                   // flushes; the file stays open
    void Abort();                                   // detaches without flushing

    // Element counts of the framework's collections: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(char v) { return *this << static_cast<BYTE>(v); }
    CArchive& operator<<(WORD v);
    CArchive& operator<<(SHORT v) { return *this << static_cast<WORD>(v); }
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(int v) { return *this << static_cast<DWORD>(v); }
    CArchive& operator<<(long v) { return *this << static_cast<DWORD>(static_cast<LONG>(v)); }
    CArchive& operator<<(unsigned long v) { return *this << static_cast<DWORD>(v); }
    CArchive& operator<<(LONGLONG v) { return *this << static_cast<ULONGLONG>(v); }
    CArchive& operator<<(ULONGLONG v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char* s) { return *this << CString(s); }

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(SHORT& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(long& v);
    CArchive& operator>>(unsigned long& v);
    CArchive& operator>>(LONGLONG& v);
    CArchive& operator>>(ULONGLONG& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& s);

private:
    void CheckStoring();
    void CheckLoading();
    void WriteLE(ULONGLONG v, int bytes);
    ULONGLONG ReadLE(int bytes);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buf;
    size_t m_cur = 0;     // load: next byte; store: bytes held
    size_t m_lim = 0;     // load: bytes held
    bool m_bFailed = false;
};
