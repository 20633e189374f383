/*
 * Converts between seconds since the epoch and calendar fields, and formats those fields as text.
 * A CTime holds nothing but the second count, so local fields are worked out again on each request
 * through Local(). Both formatting methods end in FormatTm and differ in whether they hand it
 * local or UTC fields.
 */
#include "framework/core/Time.h"

#include "framework/core/Platform.h"

#include <locale.h>

namespace {

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

CString FormatTm(const struct tm& tmv, LPCTSTR pszFormat)
{
    if (!pszFormat || !*pszFormat) return CString();
    char buf[512];
    // A result that does not fit in the buffer makes strftime_l return 0, so the text comes back
    // empty, not cut.
    size_t n = strftime_l(buf, sizeof buf, pszFormat, &tmv, CLocale());
    return CString(buf, static_cast<int>(n));
}

} // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    // mktime normalises fields out of range: month 13 of 2000 becomes January 2001.
    m_time = static_cast<LONGLONG>(mktime(&t));
}

CTime CTime::GetCurrentTime() { return Platform().Now(); }

struct tm CTime::Local() const
{
    struct tm t = {};
    std::time_t tt = GetTime();
    localtime_r(&tt, &t);
    return t;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (!ptm) return nullptr;
    *ptm = Local();
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (!ptm) return nullptr;
    std::time_t tt = GetTime();
    gmtime_r(&tt, ptm);
    return ptm;
}

CString CTime::Format(LPCTSTR pszFormat) const { return FormatTm(Local(), pszFormat); }

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
    struct tm t = {};
    GetGmtTm(&t);
    return FormatTm(t, pszFormat);
}

DWORD GetTickCount()
{
    struct timespec ts = {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast keeps the low 32 bits: 4294968000 ms comes out as 704.
    return static_cast<DWORD>(static_cast<ULONGLONG>(ts.tv_sec) * 1000u + static_cast<ULONGLONG>(ts.tv_nsec / 1000000));
}
