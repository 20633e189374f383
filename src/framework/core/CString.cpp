/*
 * Implements a byte string over one std::string member, together with printf-like formatting and a
 * lookup hook for string resources. Lengths and indices are ints counting bytes; out-of-range ones
 * are clamped or rejected before they reach the std::string, where a negative value would turn
 * into a huge size_t. Formatting ends in FormatCLocaleV, which switches the calling thread to the
 * C locale for the duration of the call. LoadString depends on a hook that SetStringTableLookup
 * must have installed beforehand; until then it fails.
 */
#include "framework/core/CString.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

// Plain ASCII arithmetic, independent of the locale; bytes from 0x80 up pass unchanged, so
// multi-byte UTF-8 sequences stay intact.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// strchr also finds the terminator, so without the test for '\0' a NUL byte in the string would
// count as a member of every set.
inline bool InSet(char c, const char* set) { return set && c != '\0' && std::strchr(set, c) != nullptr; }

locale_t CLocale()
{
    // Created once, on first use, and then shared by the formatting calls of all threads.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

std::atomic<StringTableLookup> g_stringTable{nullptr};

} // namespace

std::string FormatCLocaleV(const char* pszFormat, va_list args)
{
    std::string out;
    if (!pszFormat) return out;
    // uselocale affects the calling thread alone, unlike setlocale, so other threads keep their
    // decimal point.
    locale_t old = uselocale(CLocale());
    char stack[256];
    va_list copy;
    // vsnprintf uses up a va_list, and the second pass below needs the arguments again, hence the
    // copies.
    va_copy(copy, args);
    int n = std::vsnprintf(stack, sizeof stack, pszFormat, copy);
    va_end(copy);
    if (n >= 0) {
        // n leaves out the terminator: 255 characters fit the 256-byte array, 256 take the second
        // pass.
        if (static_cast<size_t>(n) < sizeof stack) {
            out.assign(stack, static_cast<size_t>(n));
        } else {
            out.resize(static_cast<size_t>(n));
            va_copy(copy, args);
            // The extra byte is the string's own terminator, which vsnprintf overwrites with
            // another NUL.
            std::vsnprintf(out.data(), out.size() + 1, pszFormat, copy);
            va_end(copy);
        }
    }
    uselocale(old);
    return out;
}

std::string FormatCLocale(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::string s = FormatCLocaleV(pszFormat, args);
    va_end(args);
    return s;
}

void SetStringTableLookup(StringTableLookup lookup) { g_stringTable.store(lookup); }
StringTableLookup GetStringTableLookup() { return g_stringTable.load(); }

CString::CString(const char* pch, int nLength)
{
    // Copies nLength bytes without stopping at a NUL, so pch must have that many readable bytes.
    if (pch && nLength > 0) m_s.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0) m_s.assign(static_cast<size_t>(nRepeat), ch);
}

char CString::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetLength()) return '\0';
    return m_s[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex < 0 || nIndex >= GetLength()) return;
    m_s[static_cast<size_t>(nIndex)] = ch;
}

void CString::Append(const char* psz, int nLength)
{
    if (psz && nLength > 0) m_s.append(psz, static_cast<size_t>(nLength));
}

CString operator+(const CString& a, const CString& b)
{
    std::string s;
    s.reserve(a.m_s.size() + b.m_s.size());
    s += a.m_s;
    s += b.m_s;
    return CString(std::move(s));
}
CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(CString&& a, const CString& b)
{
    // Appends to the temporary and passes its buffer on, so a chain such as a + "," + b does not
    // copy the text gathered so far into a new string.
    a += b;
    return std::move(a);
}
CString operator+(CString&& a, const char* b)
{
    a += b;
    return std::move(a);
}
CString operator+(CString&& a, char b)
{
    a += b;
    return std::move(a);
}

int CString::Compare(const char* psz) const
{
    // Both sides end at their first NUL, whereas operator== between two CStrings compares the full
    // length. A null psz counts as empty.
    return std::strcmp(m_s.c_str(), psz ? psz : "");   // strcmp compares as unsigned char
}

int CString::CompareNoCase(const char* psz) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b) {
        // Folding to lower case decides the order against the characters between 'Z' and 'a': '_'
        // (0x5F) sorts before 'A', which becomes 0x61.
        unsigned char ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        unsigned char cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const
{
    const int len = GetLength();
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) of "abcdef" is "abc".
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst >= len || nCount == 0) return CString();
    // Compared by subtraction, as nFirst + nCount could overflow when nCount is near INT_MAX.
    if (nCount > len - nFirst) nCount = len - nFirst;
    return CString(m_s.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0) return CString();
    if (nCount >= GetLength()) return *this;
    return CString(m_s.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0) return CString();
    const int len = GetLength();
    if (nCount >= len) return *this;
    return CString(m_s.substr(static_cast<size_t>(len - nCount)));
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], pszCharSet)) ++n;
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    size_t n = 0;
    while (n < m_s.size() && !InSet(m_s[n], pszCharSet)) ++n;
    return CString(m_s.substr(0, n));
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength()) return -1;
    size_t p = m_s.find(ch, static_cast<size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* pszSub, int nStart) const
{
    // nStart may equal the length here, unlike in the char version, so Find("", 3) in "abc"
    // returns 3.
    if (!pszSub || nStart < 0 || nStart > GetLength()) return -1;
    size_t p = m_s.find(pszSub, static_cast<size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    size_t p = m_s.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    if (!pszCharSet || !*pszCharSet) return -1;
    size_t p = m_s.find_first_of(pszCharSet);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

CString& CString::MakeUpper()
{
    for (char& c : m_s) c = AsciiUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_s) c = AsciiLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && IsBlank(m_s[n])) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == chTarget) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets)
{
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], pszTargets)) ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && IsBlank(m_s[n - 1])) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == chTarget) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimRight(const char* pszTargets)
{
    size_t n = m_s.size();
    while (n > 0 && InSet(m_s[n - 1], pszTargets)) --n;
    m_s.resize(n);
    return *this;
}

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    for (char& c : m_s) {
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    // An empty search text would match at every position and never advance the loop.
    if (!pszOld || !*pszOld) return 0;
    const std::string_view from(pszOld);
    const std::string_view to(pszNew ? pszNew : "");
    size_t p = m_s.find(from);
    if (p == std::string::npos) return 0;
    std::string out;
    out.reserve(m_s.size());
    size_t last = 0;
    int count = 0;
    // Replace("aa", "b") in "aaaaa" matches at 0 and 2, then the final "a" is copied, giving "bba"
    // and a count of 2.
    while (p != std::string::npos) {
        out.append(m_s, last, p - last);
        out += to;
        last = p + from.size();
        ++count;
        p = m_s.find(from, last);
    }
    out.append(m_s, last, std::string::npos);
    // m_s stays untouched up to here, so pszOld and pszNew may point into this string.
    m_s.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int nIndex, char ch)
{
    // Clamped because std::string::insert throws for a position past the end.
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_s.insert(static_cast<size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz) m_s.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    const int len = GetLength();
    // Delete(-1, 2) on "abc" starts at 0 and still removes two bytes, leaving "c".
    if (nIndex < 0) nIndex = 0;
    if (nCount > 0 && nIndex < len) {
        if (nCount > len - nIndex) nCount = len - nIndex;
        m_s.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    }
    return GetLength();
}

// The result is complete before m_s changes, so an argument may be this string's own text, as in
// s.Format("%s!", s.GetString()).
void CString::FormatV(const char* pszFormat, va_list args) { m_s = FormatCLocaleV(pszFormat, args); }

void CString::AppendFormatV(const char* pszFormat, va_list args) { m_s += FormatCLocaleV(pszFormat, args); }

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    // Read once, so that the null test and the call use the same function even if another thread
    // swaps the hook.
    StringTableLookup lookup = g_stringTable.load();
    const char* text = lookup ? lookup(nID) : nullptr;
    if (!text) {
        m_s.clear();
        return FALSE;
    }
    m_s.assign(text);
    return TRUE;
}

char* CString::GetBuffer(int nMinBufLength)
{
    // Until ReleaseBuffer the length includes the padding: "abc" after GetBuffer(10) reports 10. A
    // smaller request does not shorten the text.
    if (nMinBufLength > GetLength()) m_s.resize(static_cast<size_t>(nMinBufLength), '\0');
    return m_s.data();
}

char* CString::GetBufferSetLength(int nNewLength)
{
    m_s.resize(static_cast<size_t>(std::max(nNewLength, 0)), '\0');
    return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0) {
        m_s.resize(std::strlen(m_s.c_str()));   // up to the first NUL
    } else if (static_cast<size_t>(nNewLength) <= m_s.size()) {
        // A length above the buffer's size skips this branch and leaves the string as it is.
        m_s.resize(static_cast<size_t>(nNewLength));
    }
}
