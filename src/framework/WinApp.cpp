/*
 * Runs the application object from start to exit. The CWinApp constructor registers the object in
 * a file-wide pointer, so one must exist before AfxWinMain, which looks it up, fills in arguments
 * and names, installs the Qt platform and calls InitInstance, then Run. Run holds the main event
 * loop and ends in ExitInstance. The free functions work through the same pointer, and message
 * boxes go through the current platform. Wait cursors are counted here as well.
 */
#include "framework/WinApp.h"

#include "framework/Resources.h"
#include "framework/detail/Hook.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

using namespace fw::detail;

namespace {
CWinApp* g_pApp = nullptr;
int g_nWaitCursors = 0;
// Lets AfxPostQuitMessage tell the main loop from any other event loop.
bool g_bRunning = false;   // CWinApp::Run's event loop runs
}  // namespace

// ======================================================================================================
// CCommandLineInfo
// ======================================================================================================

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL)
{
    // A null parameter is ignored. Flags are compared without regard to case and unknown ones are
    // skipped. Only the first file name is kept: for "/Embedding a.dat b.dat" the splash is off,
    // the embedded flag is on and the file is a.dat.
    if (!pszParam) return;
    const CString p(pszParam);
    if (bFlag) {
        if (p.CompareNoCase("Embedding") == 0 || p.CompareNoCase("Automation") == 0) {
            m_bShowSplash = FALSE;
            if (p.CompareNoCase("Embedding") == 0) m_bRunEmbedded = TRUE;
            else m_bRunAutomated = TRUE;
        }
    } else if (m_strFileName.IsEmpty()) {
        m_strFileName = p;
        m_nShellCommand = FileOpen;
    }
}

// ======================================================================================================
// CWinApp
// ======================================================================================================

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) m_strAppName = lpszAppName;
    // Points into m_strAppName's buffer, so it has to be fetched again after each change of that
    // string, as AfxWinMain does.
    m_pszAppName = m_strAppName.GetString();
    m_hInstance = AfxGetInstanceHandle();
    // With several objects the one constructed last is current; the destructor clears the pointer
    // only if it still refers to the object being destroyed.
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    delete m_pDocTemplate;
    if (g_pApp == this) g_pApp = nullptr;
}

// Without a Qt application the loop is skipped and only ExitInstance runs. The return value is
// that of ExitInstance, not directly the code of the loop.
int CWinApp::Run()
{
    AppFilter::Instance();
    if (QCoreApplication::instance()) {
        g_bRunning = true;
        m_nExitCode = QCoreApplication::exec();
        g_bRunning = false;
    }
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // The first idle call refreshes the command state of a frame main window; other main windows,
    // or none, are passed over by the cast. By MFC convention TRUE asks for another idle call, and
    // the FALSE for higher counts ends the round.
    if (lCount <= 0) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd); frame && frame->m_hWnd) frame->OnIdleUpdateCmdUI();
        return TRUE;
    }
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWnd::WalkPreTranslateTree(pMsg); }

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (size_t i = 0; i < m_argv.size(); ++i) {
        const CString& a = m_argv[i];
        // A lone "-" or "/" is too short for a flag and is passed on as a plain parameter. One
        // leading character is removed, so "--x" arrives as "-x".
        const BOOL flag = a.GetLength() > 1 && (a[0] == '-' || a[0] == '/');
        rCmdInfo.ParseParam(flag ? a.GetString() + 1 : a.GetString(), flag, i + 1 == m_argv.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNothing:
        return TRUE;
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileOpen:
        if (!m_pDocTemplate) return FALSE;
        OnFileNew();
        // OnFileNew returns nothing, so success is judged by whether a main window exists now.
        return m_pMainWnd != nullptr;
    default:
        return FALSE;
    }
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate) m_pDocTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The application owns its single template. The comparison keeps a repeated call with the same
    // pointer from deleting the object it is about to keep.
    if (m_pDocTemplate && m_pDocTemplate != pTemplate) delete m_pDocTemplate;
    m_pDocTemplate = pTemplate;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    // Without a profile the default is returned, converted to unsigned: -1 comes back as
    // 4294967295. The string version likewise falls back to its default, and writes report FALSE.
    return m_pProfile ? m_pProfile->GetProfileInt(lpszSection, lpszEntry, nDefault) : static_cast<UINT>(nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    return m_pProfile ? m_pProfile->GetProfileString(lpszSection, lpszEntry, lpszDefault) : CString(lpszDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return m_pProfile ? m_pProfile->WriteProfileInt(lpszSection, lpszEntry, nValue) : FALSE;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    return m_pProfile ? m_pProfile->WriteProfileString(lpszSection, lpszEntry, lpszValue) : FALSE;
}

// ======================================================================================================
// free functions
// ======================================================================================================

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }
LPCTSTR AfxGetAppName() { return g_pApp ? g_pApp->m_pszAppName : ""; }
BOOL AfxEnableControlContainer() { return TRUE; }

void AfxPostQuitMessage(int nExitCode)
{
    if (g_pApp) g_pApp->m_nExitCode = nExitCode;
    // only the running main loop ends: a quit outside it would end every later event loop at once
    if (g_bRunning && QCoreApplication::instance()) QCoreApplication::exit(nExitCode);
}

int AfxWinMain(int argc, char** argv)
{
    std::unique_ptr<QApplication> own;
    // A QApplication is created only if the host has none, and it is then destroyed when this
    // function returns.
    if (!QCoreApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
    // Closing the last window must not end the loop by itself; it runs until an exit is requested.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    app->m_argv.clear();
    for (int i = 1; i < argc; ++i) app->m_argv.emplace_back(argv[i]);
    if (argc > 0 && argv[0]) {
        // Drops the directory and the last suffix: "/opt/demo/calc.bin" gives "calc". It also
        // serves as the application name if the constructor received none.
        app->m_strExeName = CString(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName().toUtf8().toStdString());
        app->m_pszExeName = app->m_strExeName.GetString();
        if (app->m_strAppName.IsEmpty()) {
            app->m_strAppName = app->m_strExeName;
            app->m_pszAppName = app->m_strAppName.GetString();
        }
    }
    if (app->m_strProfileName.IsEmpty()) {
        app->m_strProfileName = app->m_strExeName + ".INI";
        app->m_pszProfileName = app->m_strProfileName.GetString();
    }
    CPlatform* previous = SetPlatform(&AfxQtPlatform());
    AppFilter::Instance();
    int rc = 0;
    // Run calls ExitInstance itself, so the failure branch has to do so here; either way it is
    // called once. A main window left by the failed start is destroyed first.
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        rc = app->ExitInstance();
    } else {
        rc = app->Run();
    }
    // Puts back the caller's platform, which matters when AfxWinMain is run inside a larger
    // process.
    SetPlatform(previous);
    return rc;
}

int AfxShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // Only a null caption is replaced by the application name; an empty one stays empty. The
    // MessageBox function below passes "" for null to avoid that replacement.
    CString caption = lpszCaption ? CString(lpszCaption) : CString(AfxGetAppName());
    const int answer = Platform().MessageBox(lpszText ? lpszText : "", caption, nType);
    AppFilter::Instance().RealMessage();
    return answer;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) { return AfxShowMessageBox(nullptr, lpszText, nullptr, nType); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxShowMessageBox(nullptr, text, nullptr, nType);
}

int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    return AfxShowMessageBox(CWnd::FromHandle(hWnd), lpText, lpCaption ? lpCaption : "", uType);
}

CWaitCursor::CWaitCursor()
{
    // Counted even without a QApplication, so the depth stays right when there is no cursor to
    // show. Qt stacks override cursors, so with two nested objects the wait cursor stays until
    // both are gone.
    ++g_nWaitCursors;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    --g_nWaitCursors;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
}

int AfxWaitCursorDepth() { return g_nWaitCursors; }

// CCmdTarget's wait cursor calls (the last one ends it).
namespace {
// One stack for all CCmdTarget objects: a wait begun on one object can be ended through another.
std::vector<std::unique_ptr<CWaitCursor>>& WaitStack()
{
    static auto* stack = new std::vector<std::unique_ptr<CWaitCursor>>;   // never destroyed
    return *stack;
}
}  // namespace

void CCmdTarget::BeginWaitCursor() { WaitStack().push_back(std::make_unique<CWaitCursor>()); }

void CCmdTarget::EndWaitCursor()
{
    // A surplus call on an empty stack does nothing, so unbalanced calls cannot drive the count
    // below zero.
    if (!WaitStack().empty()) WaitStack().pop_back();
}

void CCmdTarget::RestoreWaitCursor() {}
