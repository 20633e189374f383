// CRuvokApp: the application object. It sets the framework up, registers the document template (document
// CRuvokDoc, frame CMainFrame, view CContentView), makes the main window through the shell command, shows
// it maximised and runs the first window-title check; it lends its idle time to the content view and lets
// the splash window see key and mouse presses first.
#pragma once

#include "common/IniProfileStore.h"
#include "framework/Afx.h"

class CContentView;

class CRuvokDoc : public CDocument {
    DECLARE_DYNCREATE(CRuvokDoc)
public:
    CRuvokDoc() = default;
};

class CRuvokView : public CView {
    DECLARE_DYNCREATE(CRuvokView)
public:
    CRuvokView() = default;
};

// The command line: the framework's, plus "--no-splash" (or "-no-splash", "/no-splash").
class CRuvokCommandLineInfo : public CCommandLineInfo {
public:
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
};

class CRuvokApp : public CWinApp {
public:
    CRuvokApp();
    ~CRuvokApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ShowTipAtStartup();
    void OnAppTipOfTheDay();

    CContentView* m_pContentView = nullptr;

protected:
    CIniProfileStore m_profileStore;

    DECLARE_MESSAGE_MAP()
};
