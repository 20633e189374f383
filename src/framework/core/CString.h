// CString: an 8-bit (UTF-8) byte string with the framework's semantics.
//
// - Positions and lengths are in bytes; comparisons are bytewise (unsigned), CompareNoCase folds ASCII only.
// - Left, Mid and Right clamp their arguments; Find and friends return -1 when nothing is found.
// - Format/AppendFormat are printf-like and always use the C locale (a '.' decimal point), whatever the
//   process locale. A CString cannot be passed through "..." itself: pass (LPCTSTR)s or s.GetString().
// - LoadString looks the id up through a global string-table hook set by the resources library.
#pragma once

#include "framework/core/Types.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* psz) : m_s(psz ? psz : "") {}            // null is an empty string
    CString(const char* pch, int nLength);                        // exactly nLength bytes (clamped at 0)
    CString(const unsigned char* psz) : CString(reinterpret_cast<const char*>(psz)) {}
    explicit CString(char ch, int nRepeat = 1);
    CString(const std::string& s) : m_s(s) {}
    CString(std::string&& s) noexcept : m_s(std::move(s)) {}
    explicit CString(std::string_view s) : m_s(s) {}

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz)
    {
        m_s.assign(psz ? psz : "");
        return *this;
    }
    CString& operator=(char ch)
    {
        m_s.assign(1, ch);
        return *this;
    }
    CString& operator=(const std::string& s)
    {
        m_s = s;
        return *this;
    }

    // ---- access --------------------------------------------------------------------------------------------
    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int nIndex) const;                 // 0 outside the string
    void SetAt(int nIndex, char ch);              // ignored outside the string
    char operator[](int nIndex) const { return GetAt(nIndex); }
    operator LPCTSTR() const { return m_s.c_str(); }
    LPCTSTR GetString() const { return m_s.c_str(); }

    // Interoperation with the standard library.
    const std::string& str() const { return m_s; }
    std::string& str() { return m_s; }
    std::string_view view() const { return m_s; }

    // ---- concatenation -------------------------------------------------------------------------------------
    CString& operator+=(const CString& s)
    {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const char* psz)
    {
        if (psz) m_s += psz;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_s += ch;
        return *this;
    }
    CString& operator+=(const std::string& s)
    {
        m_s += s;
        return *this;
    }
    CString& operator+=(std::string_view s)
    {
        m_s += s;
        return *this;
    }
    void Append(const char* psz, int nLength);
    void AppendChar(char ch) { m_s += ch; }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);
    friend CString operator+(CString&& a, const CString& b);
    friend CString operator+(CString&& a, const char* b);
    friend CString operator+(CString&& a, char b);

    // ---- comparison ----------------------------------------------------------------------------------------
    int Compare(const char* psz) const;           // <0, 0, >0, bytewise unsigned
    int CompareNoCase(const char* psz) const;     // ASCII letters folded
    int Collate(const char* psz) const { return Compare(psz); }
    int CollateNoCase(const char* psz) const { return CompareNoCase(psz); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
    friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
    friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
    friend bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

    // ---- extraction (all clamp) ----------------------------------------------------------------------------
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;   // leading run of bytes in the set
    CString SpanExcluding(const char* pszCharSet) const;   // leading run of bytes not in the set

    // ---- searching -----------------------------------------------------------------------------------------
    int Find(char ch, int nStart = 0) const;               // -1 when absent or nStart outside [0, length)
    int Find(const char* pszSub, int nStart = 0) const;    // -1 when absent or nStart outside [0, length]
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // ---- changing in place ---------------------------------------------------------------------------------
    CString& MakeUpper();                                  // ASCII letters only
    CString& MakeLower();
    CString& MakeReverse();                                // byte order
    CString& TrimLeft();                                   // blank, \t, \n, \v, \f, \r
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
    CString& Trim(const char* pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }
    int Replace(char chOld, char chNew);                    // returns the number replaced
    int Replace(const char* pszOld, const char* pszNew);   // left to right, not rescanning the new text
    int Remove(char ch);                                   // returns the number removed
    int Insert(int nIndex, char ch);                       // index clamped to [0, length]; returns new length
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);                // clamped; returns new length

    // ---- formatting (C locale) -----------------------------------------------------------------------------
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormatV(const char* pszFormat, va_list args);

    // ---- string table --------------------------------------------------------------------------------------
    BOOL LoadString(UINT nID);                             // FALSE (and empty) when the id is unknown

    // ---- raw buffer ----------------------------------------------------------------------------------------
    // GetBuffer(n) makes room for at least n bytes (plus a terminator) and returns the bytes; the caller
    // writes a NUL-terminated text and calls ReleaseBuffer() (length = up to the first NUL) or
    // ReleaseBuffer(n) (exactly n bytes).
    char* GetBuffer(int nMinBufLength = 0);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    std::string m_s;
};

// Formats like printf in the C locale; the result as a std::string.
std::string FormatCLocale(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCLocaleV(const char* pszFormat, va_list args);

// The string-table hook: returns the text of a string resource, or null when there is none.
using StringTableLookup = const char* (*)(UINT nID);
void SetStringTableLookup(StringTableLookup lookup);
StringTableLookup GetStringTableLookup();

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
