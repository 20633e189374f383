/*
 * Starts and ends the application: it sets up profile, tables and document template, opens the
 * main frame, and routes idle time and messages to the content view and the splash window.
 * InitInstance depends on its order, since the profile store and the table hook must exist before
 * the shell command creates the frame and its view. The tip of the day is chained to the splash
 * window through a callback that runs once the splash is hidden.
 */
#include "shell/RuvokApp.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "costlist/CostListDlg.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SplashWnd.h"
#include "shell/Strings.h"
#include "shell/TipDlg.h"
#include "tables/TeskFile.h"

#include <QGuiApplication>
#include <QScreen>

// Dynamic creation lets the document template make the document from its RUNTIME_CLASS.
IMPLEMENT_DYNCREATE(CRuvokDoc, CDocument)
IMPLEMENT_DYNCREATE(CRuvokView, CView)

BEGIN_MESSAGE_MAP(CRuvokApp, CWinApp)
    ON_COMMAND(ID_TIP_OF_THE_DAY, &CRuvokApp::OnAppTipOfTheDay),
END_MESSAGE_MAP()

void CRuvokCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag && pszParam) {
        const CString p(pszParam);
        // The parser strips one leading dash, so "--no-splash" arrives as "-no-splash"; both
        // spellings are taken, in any letter case.
        if (p.CompareNoCase("no-splash") == 0 || p.CompareNoCase("-no-splash") == 0) {
            m_bShowSplash = FALSE;
            return;
        }
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

namespace {

void ShowTipAfterSplash()
{
    // The splash window takes a plain function pointer, so the application object is looked up
    // here instead of being captured.
    if (auto* app = dynamic_cast<CRuvokApp*>(AfxGetApp())) app->ShowTipAtStartup();
}

}  // namespace

CRuvokApp::CRuvokApp() : CWinApp("Tarvex") {}

CRuvokApp::~CRuvokApp()
{
    // The store is a member and dies with this object, so the global pointer to it must go first.
    // A store that someone else has set since is left alone.
    if (GetProfileStore() == &m_profileStore) SetProfileStore(nullptr);
}

BOOL CRuvokApp::InitInstance()
{
    RegisterShellResources();
    RegisterCostListWindow();
    theSettings.UpdateDisplaySettings();

    CRuvokCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    CSplashWnd::EnableSplashScreen(cmdInfo.m_bShowSplash);
    CSplashWnd::s_pfnAfterHide = &ShowTipAfterSplash;
    // The viewers' "Tip of the Day" pick.
    CViewer::s_appCalls.showTipOfTheDay = [] {
        if (auto* app = dynamic_cast<CRuvokApp*>(AfxGetApp())) app->OnAppTipOfTheDay();
    };

    AfxEnableControlContainer();

    // A profile chosen earlier is kept. Profile and store come before LoadStdProfileSettings,
    // which reads the list of recent files (here up to 4) from them.
    if (!HasAppProfile()) SetAppProfile(GetDefaultAppProfilePath());
    SetProfileStore(&m_profileStore);
    LoadStdProfileSettings(4);

    // Tables open through the update folder; the wait cursor shows while they work.
    CTeskSettings& tables = TeskSettings();
    // This is the hook that ReadReleaseIdentity detaches while it opens a path it has already
    // resolved.
    tables.resolveUpdatedPath = [](const std::string& path) { return ResolveUpdatedPath(path.c_str()).str(); };

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CRuvokDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CContentView)));

    CRuvokCommandLineInfo shellInfo;
    ParseCommandLine(shellInfo);
    // The command is forced to a new document, whatever the command line asked for, because it is
    // what makes the template create document, frame and view.
    shellInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    if (!ProcessShellCommand(shellInfo)) {
        // An exit code set during the failed start is kept; otherwise 1 reports the failure.
        if (m_nExitCode == 0) m_nExitCode = 1;
        return FALSE;
    }

    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame) {
        m_nExitCode = 1;
        return FALSE;
    }
    // The whole screen first: a desktop without a window manager does not maximise.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        frame->MoveWindow(area.x(), area.y(), area.width(), area.height(), FALSE);
    }
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    // Showing the maximised frame would otherwise cover a splash window that is still up.
    if (CSplashWnd* splash = CSplashWnd::Current()) splash->BringWindowToTop();
    // The flag is set before the call, so CheckTitleCommand is not started a second time from here
    // or by code that tests the flag while it runs.
    if (frame->GetSafeHwnd() && !frame->m_bStarted) {
        frame->m_bStarted = 1;
        frame->CheckTitleCommand();
    }
    return TRUE;
}

int CRuvokApp::ExitInstance()
{
    // Cleared first, so that a splash window hidden during shutdown does not open the tip dialog.
    CSplashWnd::s_pfnAfterHide = nullptr;
    return CWinApp::ExitInstance();
}

BOOL CRuvokApp::OnIdle(LONG lCount)
{
    const BOOL more = CWinApp::OnIdle(lCount);
    // The base class's answer is handed to the view, whose own result then decides whether more
    // idle calls follow. The handle test covers a view whose window is not yet made or already
    // gone.
    if (m_pContentView && m_pContentView->GetSafeHwnd()) return m_pContentView->OnIdle(more);
    return more;
}

BOOL CRuvokApp::PreTranslateMessage(MSG* pMsg)
{
    // The splash window sees each message first and may consume it, in which case normal
    // translation is skipped.
    if (CSplashWnd::PreTranslateAppMessage(pMsg)) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

void CRuvokApp::ShowTipAtStartup()
{
    CRuvokCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Starting without the splash also means starting without the tip.
    if (!cmdInfo.m_bShowSplash) return;
    CTipDlg dlg(m_pMainWnd);
    if (dlg.m_bStartup) dlg.DoModal();
}

void CRuvokApp::OnAppTipOfTheDay()
{
    // Unlike ShowTipAtStartup, this ignores m_bStartup: the user asked for the dialog.
    CTipDlg dlg(m_pMainWnd);
    dlg.DoModal();
}
