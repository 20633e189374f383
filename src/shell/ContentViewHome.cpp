// The content view's home-page commands: releases and their updates, projects, location, wage rate, the
// internet start page, the building-product directory, the word lists and the project summary.
#include "shell/ContentView.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/WinApp.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "shell/InternetLoginDlg.h"
#include "shell/InternetPages.h"
#include "shell/LocationDlg.h"
#include "shell/MainFrame.h"
#include "shell/OpenReleaseDlg.h"
#include "shell/ProjectDlg.h"
#include "shell/Release.h"
#include "shell/SelectUpdateDlg.h"
#include "shell/ShellIds.h"
#include "shell/VendrixInfoDlg.h"
#include "shell/WageRateDlg.h"
#include "viewer/DictionaryDlg.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr const char* kUserNameKey = "Internet User Name";
constexpr const char* kCompanyKey = "Internet Company Name";
constexpr const char* kHideLoginKey = "Internet Hide Login Dialog";

// The high bit of the key state means the key is held down; the low bits, which include the toggle
// state, are masked off.
BOOL ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// SaveHomeSummary compares the project's config file with this path; when the two are the same
// file, the summary is not stored as a project name.
CString DefaultConfigFile() { return theSettings.m_strProgramFolder + theSettings.m_strConfigFileName; }

}  // namespace

// ---- releases ------------------------------------------------------------------------------------------------------

void CContentView::CloseCostLists()
{
    // The returned viewer is used unchecked, so ViewerOfMode has to give one for each of the modes
    // 1 to 4.
    for (int mode = 1; mode <= 4; ++mode) ViewerOfMode(mode)->CloseCostList();
}

void CContentView::SetRelease(const CString& path)
{
    CWaitCursor wait;
    // The windows close while the settings still name the old release. They stay closed even if
    // the new release is then refused.
    CloseCostLists();
    const CString oldData = theSettings.m_strDataFolder;
    // Worked out before the switch, because it needs the old data folder. An empty PDF folder
    // counts as following the data: with data and PDF both in "a/", a switch to "b/" moves both,
    // while a PDF folder "docs/" is left alone.
    const BOOL pdfWasData = theSettings.m_strPdfFolder.IsEmpty() || SamePath(theSettings.m_strPdfFolder, oldData);
    if (!OpenReleaseFolder(path)) {
        CToggleMessageDlg message(IDS_RELEASE_REFUSED, this);
        message.DoModal();
        return;
    }
    // The PDF files stay the release's own when they were.
    if (pdfWasData && !SamePath(theSettings.m_strPdfFolder, theSettings.m_strDataFolder)) {
        theSettings.m_strPdfFolder = theSettings.m_strDataFolder;
        theSettings.SaveSettings();
    }
    // Each viewer keeps its own copy of the data folder, so the copies are renewed before the
    // titles are refreshed below.
    for (int mode = 1; mode <= 4; ++mode) ViewerOfMode(mode)->m_strDataPath = theSettings.m_strDataFolder;
    if (AfxGetApp()) {
        RefreshProject();
        RefreshTitles();
        SetLocation(AppGetProfileString("Project", "Zip Code", ""), AppGetProfileString("Project", "Area", ""),
                    AppGetProfileString("Project", "City", ""));
    }
    if (CMainFrame* frame = GetMainFrame()) {
        frame->BroadcastViewerMode();
        // The directory button needs a data year of 1999 or later. atoi gives 0 for an empty or
        // non-numeric year, which hides the button.
        if (CWnd* directory = frame->m_wndUnitsToolBar.GetDlgItem(IDC_DIRECTORY))
            directory->ShowWindow(theSettings.m_bWin32 && atoi(theSettings.m_strDataYear) >= 1999 ? SW_SHOW : SW_HIDE);
    }
}

void CContentView::RestartProgram()
{
    // The edit's pending text has to be stored now, since the window holding it is about to be
    // destroyed.
    SaveHomeSummary();
    AfxMessageBox(kRestartNotice, MB_OK);
    // The lambda below runs after this function has returned, so it takes the path by value and
    // uses nothing of the view.
    const CString program = GetExecutablePath();
    // Once the command has returned: the frame goes without the shut-down page of closing, which ends the
    // main loop, and the program file starts again.
    QTimer::singleShot(0, QCoreApplication::instance(), [program] {
        if (CWnd* main = AfxGetMainWnd()) main->DestroyWindow();
        if (!Platform().StartProgram(program, {})) AfxMessageBox(kRestartFailed, MB_OK);
    });
}

// On the home page two dialogs follow each other: the release, then its update. Cancelling the
// first still leads to the second, so an update can be changed without changing the release. While
// a viewer is active the command belongs to that viewer or is ignored.
void CContentView::OnOpenRelease()
{
    if (m_pActiveViewer) {
        // Alt+R is the unit viewer's Crew there.
        if (m_nActiveMode == 1) OnCrew();
        return;
    }
    SaveHomeSummary();
    // The update folder is remembered under a key made from the data year. It is written before
    // the dialog because SetRelease can change the year and with it the key.
    WriteGlobalSetting(CurrentUpdateKey(theSettings.m_strDataYear), theSettings.m_strUpdateFolder);
    COpenReleaseDlg release(this);
    release.m_strDataFolder = theSettings.m_strDataFolder;
    if (release.DoModal() == IDOK) {
        SetRelease(release.m_strDataFolder);
        // The key is now that of the release just opened, so this brings back the update last used
        // with its year, or none.
        theSettings.m_strUpdateFolder = GetGlobalSetting(CurrentUpdateKey(theSettings.m_strDataYear), "");
        theSettings.SaveSettings();
    }

    CSelectUpdateDlg update(this);
    update.m_strUpdateFolder = theSettings.m_strUpdateFolder;
    // Choosing the update already in use counts as no change and causes no restart.
    if (update.DoModal() != IDOK || SamePath(update.m_strUpdateFolder, theSettings.m_strUpdateFolder)) return;
    // The release has to work with the update before the program restarts on it.
    CReleaseIdentity identity;
    // The check takes the chosen folder from the dialog, not from the settings, so a refusal
    // leaves the settings as they were.
    if (!ReadReleaseIdentity(theSettings.m_strDataFolder, update.m_strUpdateFolder, identity)) {
        CToggleMessageDlg message(IDS_RELEASE_REFUSED, this);
        message.DoModal();
        return;
    }
    theSettings.m_strUpdateFolder = update.m_strUpdateFolder;
    // Saved before the restart, since the new process shares no memory with this one.
    theSettings.SaveSettings();
    if (AfxGetApp()) RestartProgram();
}

// ---- projects ------------------------------------------------------------------------------------------------------

CString CContentView::MainWindowCaption() const
{
    CString caption;
    caption.LoadString(IDS_APP_TITLE);
    if (!theSettings.m_strProductTitle.IsEmpty()) caption = theSettings.m_strProductTitle;
    // With the product title "Costs" and no summary the result is "Costs - No Open Project"; with
    // the summary "Garage" it is "Costs - Garage".
    caption += theSettings.m_strProjectSummary.IsEmpty() ? CString(" - No Open Project")
                                                         : " - " + theSettings.m_strProjectSummary;
    return caption;
}

void CContentView::OpenProject()
{
    // The callers have the project's settings in place by now; the stored location is read and
    // applied last, after the project and titles are refreshed.
    RefreshProject();
    RefreshTitles();
    if (AfxGetApp())
        SetLocation(AppGetProfileString("Project", "Zip Code", ""), AppGetProfileString("Project", "Area", ""),
                    AppGetProfileString("Project", "City", ""));
}

void CContentView::OnSelectProject()
{
    if (m_pActiveViewer) return;
    // Comes before the dialog is filled, because it can change the project summary passed to it
    // below.
    SaveHomeSummary();
    CProjectDlg dlg(this);
    dlg.m_strProjectsRoot = theSettings.m_strProgramFolder;
    dlg.m_strFolder = theSettings.m_strProjectPath;
    dlg.m_strSummary = theSettings.m_strProjectSummary;
    dlg.m_strConfigFile = theSettings.m_strProjectConfigFile;
    // The dialog can move the open project's folder while it is still showing, so the CostList
    // windows have to save and close before that happens.
    dlg.m_beforeCurrentMoves = [this] { CloseCostLists(); };
    dlg.m_afterCurrentRenamed = [this] {
        if (CWnd* main = GetMainFrame()) main->SetWindowText(MainWindowCaption());
    };
    if (dlg.DoModal() == IDOK) {
        // Has to come before the new paths are set, so that the old project's lists close while
        // the settings still point to it.
        CloseCostLists();
        theSettings.m_strProjectPath = dlg.m_strFolder;
        theSettings.m_strProjectSummary = dlg.m_strSummary;
        theSettings.m_strProjectConfigFile = dlg.m_strConfigFile;
        theSettings.SaveSettings();
        OpenProject();
    } else if (dlg.m_bCurrentMoved) {
        // A move made inside the dialog is not undone by leaving it without OK, so the project is
        // opened again.
        OpenProject();
    } else {
        RefreshProject();
    }
}

// The first line of the edit is the project summary and the rest its notes. Commands that open a
// dialog call this first, and so does the loss of focus; the modify flag makes repeated calls
// cheap, because it is cleared here and only new typing sets it again.
void CContentView::SaveHomeSummary()
{
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_HOME_SUMMARY));
    if (!edit || !edit->GetModify()) return;
    edit->SetModify(FALSE);
    CString text;
    edit->GetWindowText(text);
    CString summary = text, notes;
    // For "Garage\r\n\r\n\r\nCall back" the split is at 6, the summary is "Garage" and the notes
    // start as "\r\n\r\nCall back". The loop then drops both leading line ends and leaves "Call
    // back". Without any line end the notes are empty.
    const int split = text.Find("\r\n");
    if (split >= 0) {
        summary = text.Left(split);
        notes = text.Mid(split + 2);
        while (notes.GetLength() >= 3 && notes.Left(2) == "\r\n") notes = notes.Mid(2);
    }
    summary = TrimSpaces(summary);
    // A blank first line is stored as the default text, so the summary written is never empty.
    if (summary.IsEmpty()) summary = kDefaultSummary;
    const CString& config = theSettings.m_strProjectConfigFile;
    // On the default config file the summary is dropped and only the notes below are stored.
    if (!SamePath(config, DefaultConfigFile())) {
        WriteIniString("Settings", "Summary", summary, config);
        // The open project's name is one name: the settings and the caption take it too.
        if (summary != theSettings.m_strProjectSummary) {
            theSettings.m_strProjectSummary = summary;
            theSettings.SaveSettings();
            if (CWnd* main = GetMainFrame()) main->SetWindowText(MainWindowCaption());
        }
    }
    WriteIniText("Settings", notes, config);
}

void CContentView::OnSummaryKillFocus() { SaveHomeSummary(); }

// ---- location and wage rate ------------------------------------------------------------------------------------------

void CContentView::OnLocation()
{
    SaveHomeSummary();
    CLocationDlg dlg(nullptr);
    dlg.m_strDataFolder = theSettings.m_strDataFolder;
    dlg.m_strZip = AppGetProfileString("Project", "Zip Code", "");
    // When no zip prefix matched, the dialog hands back an empty area and its national average
    // text as the city.
    if (dlg.DoModal() == IDOK) SetLocation(dlg.m_strZip, dlg.m_strArea, dlg.m_strCity);
}

void CContentView::OnWageRate()
{
    // The first wage type is read below without another check, so an empty list has to end here.
    if (m_nWageRateMask == 0 || m_wageTypes.GetSize() == 0) {
        MessageBeep(static_cast<UINT>(-1));
        return;
    }
    SaveHomeSummary();
    CWageRateDlg dlg(this);
    // Entry 0 is the wage type in force; it is preselected here and compared with the choice
    // afterwards.
    dlg.m_strSelection = m_wageTypes[0];
    // The mask holds one bit for each kind of rate on offer: 5 is 1 + 4, which enables union and
    // repair only.
    dlg.m_bUnion = (m_nWageRateMask & 1) != 0;
    dlg.m_bMetric = (m_nWageRateMask & 2) != 0;
    dlg.m_bRepair = (m_nWageRateMask & 4) != 0;
    dlg.m_bOpenShop = (m_nWageRateMask & 8) != 0;
    if (dlg.DoModal() != IDOK || dlg.m_strSelection == m_wageTypes[0]) return;
    CString key;
    // The key includes the title mix, so each combination of open titles keeps its own wage rate
    // in the project's config file.
    key.Format("Wage Rate for %s", GetTitleMixId().GetString());
    WriteIniString("Settings", key, dlg.m_strSelection, theSettings.m_strProjectConfigFile);
    RefreshTitles();
}

// ---- the internet start page -----------------------------------------------------------------------------------------

CString CContentView::PrepareInternetPages(const CString& userName, const CString& companyName)
{
    const CString inet = AddTrailingSlash(theSettings.m_strProgramFolder) + "INET/";
    // The path is passed without its trailing slash. The result is not looked at, because the call
    // also fails when the folder is already there.
    CreateDirectory(inet.Left(inet.GetLength() - 1), nullptr);
    const CString source = theSettings.m_strDataFolder + "HTML/";
    // The copies are renewed on each call, before the rewriting. That brings back the placeholder
    // links, so a changed name or company reaches the pages, and the release's own files stay
    // unmodified.
    for (const char* file : kInternetPageFiles) CopyFileIntoFolder(source, inet, file);
    const CString query = BuildInternetQuery(userName, companyName);
    for (const char* page : kInternetRewrittenPages) RewriteStartPageLinks(inet, page, query);
    return ResolvePath(inet + "Tarvex.htm");
}

void CContentView::OnInternet()
{
    if (m_pActiveViewer) {
        // Alt+M is the assemblies viewer's Components there.
        if (m_nActiveMode == 2) OnCrew();
        return;
    }
    SaveHomeSummary();
    CString user = TrimSpaces(GetGlobalSetting(kUserNameKey, ""));
    CString company = TrimSpaces(GetGlobalSetting(kCompanyKey, ""));
    // A missing name or company, or a held Shift key, clears the stored choice to skip the dialog.
    // It stays cleared if the dialog is then cancelled.
    if (user.IsEmpty() || company.IsEmpty() || ShiftDown()) WriteGlobalSettingInt(kHideLoginKey, 0);
    if (GetGlobalSettingInt(kHideLoginKey, 0) == 0) {
        CInternetLoginDlg dlg(this);
        dlg.m_strUserName = user;
        dlg.m_strCompanyName = company;
        dlg.m_bHideDialog = 0;
        if (dlg.DoModal() != IDOK) return;
        user = dlg.m_strUserName;
        company = dlg.m_strCompanyName;
        WriteGlobalSetting(kUserNameKey, user);
        WriteGlobalSetting(kCompanyKey, company);
        // Nothing has to be written for an unticked box, since this branch is entered only when
        // the setting is already 0.
        if (dlg.m_bHideDialog) WriteGlobalSettingInt(kHideLoginKey, 1);
    }
    const CString page = PrepareInternetPages(user, company);
    // Without a main window the pages are still prepared, but no browser is started.
    if (!AfxGetMainWnd()) return;
    if (!FileExists(page) || !Platform().ShellOpen(page)) AfxMessageBox(kNoBrowser, MB_OK);
}

// ---- the tool bars' other commands -------------------------------------------------------------------------------------

void CContentView::OnDictionary()
{
    CDictionaryDlg dlg(this);
    dlg.m_strFolder = theSettings.m_strDataFolder;
    dlg.m_strFileName = "Dictnary.tsk";
    dlg.DoModal();
}

void CContentView::OnAbbreviations()
{
    CDictionaryDlg dlg(this);
    dlg.m_strFolder = theSettings.m_strDataFolder;
    // The same dialog serves both word lists; only the file and the caption differ.
    dlg.m_strFileName = "Abbrev.tsk";
    dlg.m_strCaption = "Abbreviations";
    dlg.DoModal();
}

void CContentView::OnDirectory()
{
    CVendrixInfoDlg dlg(this);
    // The directory button sits on the units tool bar, so the dialog gets the units viewer
    // directly and not through the active viewer.
    dlg.m_pViewer = &m_units;
    dlg.DoModal();
}
