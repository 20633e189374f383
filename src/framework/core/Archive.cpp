/*
 * Moves typed values between memory and a CFile through one buffer, in the direction that the load
 * bit of the mode selects. Numbers go through WriteLE and ReadLE, which build on Write and
 * EnsureRead; strings and counts put a length prefix in front. The file's own position may differ
 * from the archive's until Flush or Close runs, so call one of them before using the file
 * directly.
 */
#include "framework/core/Archive.h"

#include <algorithm>
#include <cstring>

// The file is borrowed: the archive neither closes nor deletes it. The buffer has at least 128
// bytes, so a zero or negative nBufSize is accepted; the last argument is ignored.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode), m_buf(static_cast<size_t>(std::max(nBufSize, 128)))
{
}

CArchive::~CArchive()
{
    // After Close or Abort m_pFile is null and nothing is written. A loading archive does not give
    // back its read-ahead here; Flush and Close do that.
    if (m_pFile && IsStoring() && !(m_nMode & bNoFlushOnDelete)) Flush();
}

void CArchive::CheckStoring()
{
    if (!IsStoring()) throw CArchiveException(CArchiveException::readOnly);
}

void CArchive::CheckLoading()
{
    if (!IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    if (!m_pFile || !lpBuf || nMax == 0) return 0;
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT got = 0;
    while (got < nMax) {
        // With 100 bytes buffered and 10000 wanted through a 4096-byte buffer, the first pass
        // copies 100; the other 9900 exceed the buffer and are read straight into the caller's
        // memory.
        if (m_cur < m_lim) {
            size_t take = std::min<size_t>(nMax - got, m_lim - m_cur);
            std::memcpy(out + got, m_buf.data() + m_cur, take);
            m_cur += take;
            got += static_cast<UINT>(take);
            continue;
        }
        const UINT rest = nMax - got;
        if (rest >= m_buf.size()) {   // large reads bypass the buffer
            UINT n = m_pFile->Read(out + got, rest);
            got += n;
            if (n < rest) break;
            continue;
        }
        m_cur = 0;
        m_lim = m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
        if (m_lim == 0) break;
    }
    return got;
}

void CArchive::EnsureRead(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount) throw CArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    // The direction is checked first, so writing to a loading archive throws even when it is
    // detached or nMax is 0.
    CheckStoring();
    if (!m_pFile || nMax == 0 || !lpBuf) return;
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    if (m_cur + nMax <= m_buf.size()) {
        std::memcpy(m_buf.data() + m_cur, in, nMax);
        m_cur += nMax;
        return;
    }
    // With 4000 of 4096 bytes held, 200 more do not fit: the 4000 go out first to keep the order,
    // then the 200 start a fresh buffer.
    Flush();
    if (nMax >= m_buf.size()) {
        if (!m_pFile->Write(in, nMax)) m_bFailed = true;
        return;
    }
    std::memcpy(m_buf.data(), in, nMax);
    m_cur = nMax;
}

void CArchive::Flush()
{
    if (!m_pFile) return;
    if (IsStoring()) {
        if (m_cur > 0 && !m_pFile->Write(m_buf.data(), static_cast<UINT>(m_cur))) m_bFailed = true;
        m_cur = 0;
    } else {
        // The file is ahead by the unread bytes: with m_lim 4096 and m_cur 100 it moves back 3996,
        // to where the next Read would have continued.
        if (m_lim > m_cur) m_pFile->Seek(-static_cast<LONGLONG>(m_lim - m_cur), CFile::current);
        m_cur = m_lim = 0;
    }
}

void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_cur = m_lim = 0;
    m_pFile = nullptr;
}

void CArchive::WriteLE(ULONGLONG v, int bytes)
{
    BYTE b[8];
    // Lowest byte first, whatever the host's byte order: 0x1234 in 2 bytes is stored as 34 12. The
    // count must not exceed 8, the size of b.
    for (int i = 0; i < bytes; ++i) b[i] = static_cast<BYTE>(v >> (8 * i));
    Write(b, static_cast<UINT>(bytes));
}

ULONGLONG CArchive::ReadLE(int bytes)
{
    BYTE b[8];
    EnsureRead(b, static_cast<UINT>(bytes));
    ULONGLONG v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

void CArchive::WriteCount(DWORD dwCount)
{
    // 0xFFFF is the escape mark, so a count of exactly 65535 must take the long form, 6 bytes in
    // total.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << dwCount;
    }
}

DWORD CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    return d;
}

CArchive& CArchive::operator<<(BYTE v)
{
    WriteLE(v, 1);
    return *this;
}
CArchive& CArchive::operator<<(WORD v)
{
    WriteLE(v, 2);
    return *this;
}
CArchive& CArchive::operator<<(DWORD v)
{
    WriteLE(v, 4);
    return *this;
}
CArchive& CArchive::operator<<(ULONGLONG v)
{
    WriteLE(v, 8);
    return *this;
}
CArchive& CArchive::operator<<(float v)
{
    std::uint32_t bits;
    // Copies the bit pattern; a cast would convert the value, 1.5f to 1.
    std::memcpy(&bits, &v, 4);
    WriteLE(bits, 4);
    return *this;
}
CArchive& CArchive::operator<<(double v)
{
    ULONGLONG bits;
    std::memcpy(&bits, &v, 8);
    WriteLE(bits, 8);
    return *this;
}

CArchive& CArchive::operator<<(const CString& s)
{
    CheckStoring();
    const size_t len = static_cast<size_t>(s.GetLength());
    // A length of 300 becomes FF 2C 01, followed by the 300 bytes.
    if (len < 0xFF) {
        *this << static_cast<BYTE>(len);
    } else if (len < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(len);
    }
    Write(s.GetString(), static_cast<UINT>(len));
    return *this;
}

CArchive& CArchive::operator>>(BYTE& v)
{
    v = static_cast<BYTE>(ReadLE(1));
    return *this;
}
CArchive& CArchive::operator>>(char& v)
{
    v = static_cast<char>(ReadLE(1));
    return *this;
}
CArchive& CArchive::operator>>(WORD& v)
{
    v = static_cast<WORD>(ReadLE(2));
    return *this;
}
CArchive& CArchive::operator>>(SHORT& v)
{
    v = static_cast<SHORT>(ReadLE(2));
    return *this;
}
CArchive& CArchive::operator>>(DWORD& v)
{
    v = static_cast<DWORD>(ReadLE(4));
    return *this;
}
CArchive& CArchive::operator>>(int& v)
{
    v = static_cast<int>(static_cast<DWORD>(ReadLE(4)));
    return *this;
}
CArchive& CArchive::operator>>(long& v)
{
    // The cast to LONG comes before the widening to long, so that FF FF FF FF loads as -1 and not
    // as 4294967295.
    v = static_cast<LONG>(static_cast<DWORD>(ReadLE(4)));
    return *this;
}
CArchive& CArchive::operator>>(unsigned long& v)
{
    v = static_cast<DWORD>(ReadLE(4));
    return *this;
}
CArchive& CArchive::operator>>(LONGLONG& v)
{
    v = static_cast<LONGLONG>(ReadLE(8));
    return *this;
}
CArchive& CArchive::operator>>(ULONGLONG& v)
{
    v = ReadLE(8);
    return *this;
}
CArchive& CArchive::operator>>(float& v)
{
    std::uint32_t bits = static_cast<std::uint32_t>(ReadLE(4));
    std::memcpy(&v, &bits, 4);
    return *this;
}
CArchive& CArchive::operator>>(double& v)
{
    ULONGLONG bits = ReadLE(8);
    std::memcpy(&v, &bits, 8);
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    s.Empty();
    DWORD len;
    BYTE b;
    *this >> b;
    if (b < 0xFF) {
        len = b;
    } else {
        WORD w;
        *this >> w;
        if (w < 0xFFFF) {
            len = w;
        } else {
            *this >> len;
        }
    }
    // Grow with the bytes that really arrive, so that a damaged length cannot allocate gigabytes.
    std::string& out = s.str();
    DWORD left = len;
    while (left > 0) {
        // A length of 150000 is read as chunks of 65536, 65536 and 18928 bytes.
        const DWORD chunk = std::min<DWORD>(left, 1u << 16);
        const size_t at = out.size();
        out.resize(at + chunk);
        UINT got = Read(out.data() + at, chunk);
        if (got != chunk) {
            s.Empty();
            throw CArchiveException(CArchiveException::endOfFile);
        }
        left -= chunk;
    }
    return *this;
}
