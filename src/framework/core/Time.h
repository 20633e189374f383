// CTime / CTimeSpan (seconds since the epoch, local time for the calendar fields) and GetTickCount.
#pragma once

#include "framework/core/CString.h"

#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(LONGLONG seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int mins, int secs)
        : m_span(((static_cast<LONGLONG>(days) * 24 + hours) * 60 + mins) * 60 + secs) {}
    LONGLONG GetDays() const { return m_span / 86400; }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONGLONG GetTotalSeconds() const { return m_span; }
    int GetHours() const { return static_cast<int>(GetTotalHours() % 24); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() % 60); }
    int GetSeconds() const { return static_cast<int>(m_span % 60); }
    friend auto operator<=>(const CTimeSpan&, const CTimeSpan&) = default;

private:
    LONGLONG m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(std::time_t t) : m_time(static_cast<LONGLONG>(t)) {}
    // Local time; nDST < 0 lets the system decide daylight saving, 0 standard time, > 0 daylight time.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    // The platform clock (Platform().Now()), so that tests can set it.
    static CTime GetCurrentTime();

    std::time_t GetTime() const { return static_cast<std::time_t>(m_time); }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    int GetDayOfWeek() const { return Local().tm_wday + 1; }   // 1 = Sunday
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;

    // strftime codes, C locale (English names), local time / UTC.
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    friend auto operator<=>(const CTime&, const CTime&) = default;
    CTimeSpan operator-(const CTime& t) const { return CTimeSpan(m_time - t.m_time); }
    CTime operator+(const CTimeSpan& s) const { return CTime(static_cast<std::time_t>(m_time + s.GetTotalSeconds())); }
    CTime operator-(const CTimeSpan& s) const { return CTime(static_cast<std::time_t>(m_time - s.GetTotalSeconds())); }

private:
    struct tm Local() const;
    LONGLONG m_time = 0;
};

// Milliseconds since an arbitrary start (monotonic), wrapping at 2^32 like the Windows counter.
DWORD GetTickCount();
