// The application object's profile through the INI engine: the store the application installs with
// CWinApp::SetProfileStore after SetAppProfile (Profile.h) has named the profile file.
#pragma once

#include "framework/WinApp.h"

class CIniProfileStore : public IProfileStore {
public:
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) override;
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) override;
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) override;
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) override;
};
