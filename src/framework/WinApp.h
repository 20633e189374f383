// The application object, the idle loop, profile access and the application-wide helpers.
//
// Start: a global CWinApp-derived object exists before main(); main() returns AfxWinMain(argc, argv), which
// makes the QApplication, installs the Qt platform services, runs InitInstance and, when it returns TRUE,
// Run (the event loop) and ExitInstance.
//
// Idle: whenever the event queue is empty and no framework modal loop runs, OnIdle(count) is called with
// count 0, 1, 2 ... as long as it returns TRUE; once it returns FALSE nothing more runs until a real
// message (input, a timer, a posted message) arrives, after which counting starts again at 0. Inside a
// modal dialog's loop the application gets no OnIdle; the dialog gets WM_KICKIDLE (OnKickIdle) by the same
// rule. The base OnIdle(0) runs the main frame's update pass over its visible control bars and asks for
// more; OnIdle(1) and later answer FALSE.
#pragma once

#include "framework/Frame.h"
#include "framework/Resources.h"

#include <vector>

// Where the application profile lives: implemented by the INI engine of the program.
class IProfileStore {
public:
    virtual ~IProfileStore() = default;
    virtual UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) = 0;
    virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) = 0;
    virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) = 0;
    // lpszValue null deletes the key, lpszEntry null the section.
    virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) = 0;
};

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    // A flag is an argument starting with '-' or '/' (without it); "Embedding" and "Automation" clear the
    // splash flag.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return m_nExitCode; }
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    // Every key press and mouse-button press before it reaches a window; TRUE consumes it. The base walks
    // from the target window up to its top-level window (frames translate their accelerators there).
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void AddDocTemplate(CDocTemplate* pTemplate);   // owned
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void LoadStdProfileSettings(UINT nMaxMRU = 4) { m_nMaxMRU = nMaxMRU; }
    virtual void OnFileNew();
    CWnd* GetMainWnd() const { return m_pMainWnd; }

    // Profile ("tarvex.ini" of the configuration folder through the installed store; defaults without one).
    void SetProfileStore(IProfileStore* pStore) { m_pProfile = pStore; }
    IProfileStore* GetProfileStore() const { return m_pProfile; }
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    HICON LoadIcon(UINT nIDResource) const { return AfxLoadIcon(nIDResource); }
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName;
    LPCTSTR m_pszAppName = nullptr;     // m_strAppName
    CString m_strExeName;               // the program file's base name
    LPCTSTR m_pszExeName = nullptr;
    CString m_strProfileName;
    LPCTSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    std::vector<CString> m_argv;        // the arguments after the program name
    int m_nExitCode = 0;

protected:
    CDocTemplate* m_pDocTemplate = nullptr;
    IProfileStore* m_pProfile = nullptr;
    UINT m_nMaxMRU = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
int AfxWinMain(int argc, char** argv);
void AfxPostQuitMessage(int nExitCode);
BOOL AfxEnableControlContainer();

// Message boxes through the platform (Platform().MessageBox); the caption is the application name.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
int AfxShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);
int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType);

// The wait cursor while an object of this class lives (nested ones count).
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() {}
};
int AfxWaitCursorDepth();   // how many wait cursors are shown now (for tests)

// The platform services over Qt (message boxes, beep, sound, shell, files dialogs, printers, window
// titles, cursor, keys, screen); AfxWinMain installs it.
CPlatform& AfxQtPlatform();
