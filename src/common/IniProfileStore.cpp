/*
 * Passes the four profile calls of the store interface on to the App* functions, so the installed
 * profile decides what each one returns.
 */
#include "common/IniProfileStore.h"

#include "common/Profile.h"

UINT CIniProfileStore::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    // A negative result wraps: -1 arrives as 4294967295, and a cast back to int restores it.
    return static_cast<UINT>(AppGetProfileInt(lpszSection, lpszEntry, nDefault));
}

CString CIniProfileStore::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    return AppGetProfileString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CIniProfileStore::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return AppWriteProfileInt(lpszSection, lpszEntry, nValue);
}

BOOL CIniProfileStore::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    return AppWriteProfileString(lpszSection, lpszEntry, lpszValue);
}
