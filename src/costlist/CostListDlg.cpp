// The CostList window: creation and destruction, start-up (which file the list starts from), layout, the
// autosave, the title, the view modes and the command routing.
#include "costlist/CostListDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/Menu.h"
#include "framework/Resources.h"
#include "framework/WinApp.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "viewer/SheetHelpers.h"
#include "viewer/Viewer.h"

#include <QFileInfo>
#include <QWidget>

#include <cstdio>

// Static, so the sort column and direction outlive a single CostList window.
long CCostListDlg::s_nLastSortColumn = -1;
BOOL CCostListDlg::s_bSortAscending = TRUE;

BEGIN_MESSAGE_MAP(CCostListDlg, CColoredDlg)
    ON_COMMAND(ID_COSTLIST_NEW, &CCostListDlg::OnFileNew),
    ON_COMMAND(ID_COSTLIST_OPEN, &CCostListDlg::OnFileOpen),
    ON_COMMAND(ID_COSTLIST_SAVE, &CCostListDlg::OnFileSaveCommand),
    ON_COMMAND(ID_COSTLIST_SAVE_AS, &CCostListDlg::OnFileSaveAsCommand),
    ON_COMMAND(ID_COSTLIST_DELETE, &CCostListDlg::OnFileDelete),
    ON_COMMAND(ID_COSTLIST_MERGE, &CCostListDlg::OnFileMerge),
    ON_COMMAND(ID_COSTLIST_EXPORT, &CCostListDlg::OnFileExport),
    ON_COMMAND(ID_COSTLIST_PRINT, &CCostListDlg::OnFilePrint),
    ON_COMMAND(ID_COSTLIST_ADD_LINE, &CCostListDlg::OnAddCurrentLine),
    ON_COMMAND(ID_COSTLIST_REMOVE_LINES, &CCostListDlg::OnRemoveSelectedLines),
    ON_COMMAND(ID_COSTLIST_COPY, &CCostListDlg::OnEditCopy),
    ON_COMMAND(ID_COSTLIST_SORT, &CCostListDlg::OnSort),
    ON_COMMAND(ID_COSTLIST_SELECT_COLUMNS, &CCostListDlg::OnSelectColumns),
    ON_COMMAND_RANGE(ID_COSTLIST_COLUMN_BASE + 1, ID_COSTLIST_COLUMN_BASE + kCostListColumnItems, &CCostListDlg::OnViewColumn),
    ON_COMMAND(ID_COSTLIST_SUMMARY, &CCostListDlg::OnViewSummary),
    ON_COMMAND(ID_COSTLIST_DETAIL, &CCostListDlg::OnViewDetail),
    ON_COMMAND(ID_COSTLIST_GO_TO_LINE, &CCostListDlg::OnGoToLineInTitle),
    ON_COMMAND(ID_COSTLIST_UPDATE_LINE, &CCostListDlg::OnUpdateCurrentLine),
    ON_COMMAND(ID_COSTLIST_UPDATE_ALL, &CCostListDlg::OnUpdateEntireCostList),
    ON_COMMAND(ID_COSTLIST_CHECK, &CCostListDlg::OnCheckCostList),
    ON_COMMAND(ID_COSTLIST_SOUND, &CCostListDlg::OnToggleSoundOnAdd),
    ON_COMMAND(ID_COSTLIST_DUPLICATES, &CCostListDlg::OnToggleDuplicateCheck),
    ON_COMMAND(ID_COSTLIST_NOTES, &CCostListDlg::OnNotes),
END_MESSAGE_MAP()

CCostListDlg::CCostListDlg(CWnd* pParent) : m_crNormalText(theSettings.m_crNormalText), m_crStaleText(theSettings.m_crStaleText)
{
    m_pParentWnd = pParent;
    m_hIcon = AfxLoadIcon(IDI_COSTLIST);
    // Without an application or a profile both switches keep the values they were constructed
    // with; with a profile, a missing key counts as 1.
    if (AfxGetApp() && HasAppProfile()) {
        m_bMakeSoundOnTransfer = AppGetProfileInt(kCostListGlobalSection, "MakeSoundOnTransfer", 1);
        m_bCheckForDuplicates = AppGetProfileInt(kCostListGlobalSection, "CheckForDuplicates", 1);
    }
}

CCostListDlg::~CCostListDlg()
{
    AppWriteProfileInt(kCostListGlobalSection, "MakeSoundOnTransfer", m_bMakeSoundOnTransfer);
    AppWriteProfileInt(kCostListGlobalSection, "CheckForDuplicates", m_bCheckForDuplicates);
    if (m_hIcon) DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    // A modeless window deletes itself, so the owner's pointer is cleared here to keep it from
    // pointing at a dead object.
    if (m_ppOwnerSlot) *m_ppOwnerSlot = nullptr;
    m_ppOwnerSlot = nullptr;
}

// ---- messages --------------------------------------------------------------------------------------------------

CString CCostListDlg::AppCaption() const
{
    LPCTSTR name = AfxGetAppName();
    return name && *name ? CString(name) : CString("Tarvex");
}

// Records the name before the box opens, so m_shownMessages lists what was told in order; an empty
// name shows the box without a record.
int CCostListDlg::Tell(LPCTSTR name, LPCTSTR text, LPCTSTR caption, UINT type)
{
    if (name && *name) m_shownMessages.Add(name);
    return Platform().MessageBox(text, caption, type);
}

void CCostListDlg::TellToggle(UINT id)
{
    CString name;
    name.Format("%u", id);
    // The id is recorded even when the user has silenced the message and nothing appears.
    m_shownMessages.Add(name);
    CToggleMessageDlg(id, GetSafeHwnd() ? this : nullptr).DoModal();
}

// ---- creation ------------------------------------------------------------------------------------------------

BOOL CCostListDlg::Create()
{
    // Set before the window exists, because a failed start-up already destroys it inside Create,
    // and PostNcDestroy decides by this flag whether to delete the object.
    m_bModeless = TRUE;
    // Start-up may end the window, which deletes this object: only the result may be used afterwards.
    return CDialog::Create(IDD_COSTLIST, m_pViewerGrid);
}

void CCostListDlg::Close()
{
    // Destroying a modeless window saves through OnDestroy and then deletes the object, so a
    // caller must not touch it afterwards. A modal one only ends its loop and stays with its
    // caller.
    if (m_bModeless) DestroyWindow();
    else EndDialog(IDCANCEL);
}

// The base class would call EndDialog, which does not destroy a modeless window; Close picks the
// right way for both kinds.
void CCostListDlg::OnCancel() { Close(); }

void CCostListDlg::OnFileSaveCommand() { OnFileSave(); }
void CCostListDlg::OnFileSaveAsCommand() { OnFileSaveAs(); }

// Left empty so that Enter, which a dialog turns into IDOK, does not close the list.
void CCostListDlg::OnOK() {}

void CCostListDlg::PostNcDestroy()
{
    // This is the last call a window receives, so nothing may use the object after it.
    if (m_bModeless) delete this;
}

// Puts a grid in the place of a template control, with the same rectangle and id. It acts only
// when data goes to the controls and the grid has no window yet, so repeated UpdateData calls do
// not create it twice.
void CCostListDlg::BindGrid(CDataExchange* pDX, int nIDC, CSpreadSheet& grid, LPCTSTR name)
{
    if (pDX->m_bSaveAndValidate || grid.GetSafeHwnd()) return;
    RECT rc{0, 0, 100, 100};
    if (CWnd* placeholder = GetDlgItem(nIDC)) {
        placeholder->GetWindowRect(&rc);
        ScreenToClient(&rc);
        placeholder->ShowWindow(SW_HIDE);
        // The hidden placeholder gives up its id, as the grid created below takes the same one.
        if (QWidget* w = placeholder->GetSafeHwnd()) w->setProperty("id", 0);
    }
    grid.Create("Grid", name, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rc, this, static_cast<UINT>(nIDC));
}

void CCostListDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    BindGrid(pDX, IDC_COSTLIST_LINES, m_linesGrid, "lines");
    DDX_Text(pDX, IDC_COSTLIST_PROJECT_FILE, m_strProjectFile);
    BindGrid(pDX, IDC_COSTLIST_REPORT, m_reportGrid, "report");
}

void CCostListDlg::ConnectGridEvents()
{
    // Only the lines grid gets handlers here. They hold a bare this pointer, so they must not be
    // called once the window object is gone.
    CSpreadSheetEvents events;
    events.OnClick = [this](long col, long row) { OnGridClick(col, row); };
    events.OnKeyUp = [this](short* key, short shift) { OnGridKeyUp(key, shift); };
    events.OnLeaveCell = [this](long col, long row, long newCol, long newRow, BOOL* cancel) {
        OnGridLeaveCell(col, row, newCol, newRow, cancel);
    };
    events.OnEditCommit = [this](long col, long row) { OnGridEditCommit(col, row); };
    m_linesGrid.SetEvents(events);
}

CString CCostListDlg::GetCurrentFileKey() const
{
    // The last three characters of the project file name go in front of the key, so projects with
    // different endings keep separate records: a path ending in "abc" gives
    // "abcCostListOSFileName". A name of three characters or fewer gets no prefix.
    const int n = m_strProjectFile.GetLength();
    return n > 3 ? m_strProjectFile.Right(3) + "CostListOSFileName" : CString("CostListOSFileName");
}

CString CCostListDlg::KeepAsideName(const CString& path)
{
    CString name = path + ".damaged";
    // Tries "x.damaged", then "x.damaged.2", "x.damaged.3" and so on, so that a file kept aside
    // earlier is not replaced.
    for (int n = 2; FileExistsOnDisk(ResolvePath(name)) && n < 10000; ++n) name.Format("%s.damaged.%d", path.GetString(), n);
    return name;
}

BOOL CCostListDlg::KeepDamagedProjectFile()
{
    const CString project = ResolvePath(m_strProjectFile);
    const CString aside = KeepAsideName(project);
    // The file is moved away because later saves write to the project path and would destroy what
    // is left of it. If it cannot be moved, FALSE makes LoadStartupList give up instead of going
    // on to that save.
    if (std::rename(project.GetString(), aside.GetString()) != 0) {
        CString text;
        text.Format("The CostList file \"%s\" could not be read or kept aside, so the CostList was not opened.",
                    project.GetString());
        Tell("not-opened", text, AppCaption(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString text;
    text.Format("The CostList file \"%s\" could not be read. It has been kept as \"%s\" and the CostList starts empty.",
                project.GetString(), aside.GetString());
    Tell("damaged", text, "Warning", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

// Tries the recorded user file first, then the project file, then the master file. TRUE means the
// grid holds a list; on FALSE OnInitDialog closes the window without saving.
BOOL CCostListDlg::LoadStartupList()
{
    const CString key = GetCurrentFileKey();
    const CString& config = theSettings.m_strProjectConfigFile;
    const CString recorded = ReadIniString(kCurrentCostListFiles, key, "", config);
    const CString project = ResolvePath(m_strProjectFile);
    const BOOL projectExists = FileExistsOnDisk(project);

    // The recorded user file: loaded when it exists and loads; forgotten (and left alone) otherwise.
    BOOL userLoaded = FALSE;
    if (!recorded.IsEmpty() && FileExists(recorded)) {
        if (m_linesGrid.LoadFromFile(recorded)) {
            userLoaded = TRUE;
        } else {
            CString text;
            text.Format("The CostList file \"%s\" could not be read. It is left as it is, and the project's CostList is "
                        "shown instead.",
                        recorded.GetString());
            Tell("user-file-unreadable", text, AppCaption(), MB_OK | MB_ICONEXCLAMATION);
        }
    }
    if (userLoaded) {
        m_strUserFile = recorded;
        // A project file newer than the user file holds what the last save to the user file missed.
        const BOOL projectNewer =
            projectExists && QFileInfo(project.GetString()).lastModified() > QFileInfo(ResolvePath(recorded).GetString()).lastModified();
        if (projectNewer) {
            if (m_linesGrid.LoadFromFile(project)) {
                // The grid now holds the newer project lines while m_strUserFile still names the
                // user file, so the next save brings that file up to date. The record already has
                // this name and is not written again.
                UpdateTitle(FALSE);
                return TRUE;
            }
            if (!KeepDamagedProjectFile()) return FALSE;
            // Read again so that the grid holds the user's list whatever the failed attempt on the
            // project file left in it.
            m_linesGrid.LoadFromFile(recorded);
        }
        // Brings the project file level with the user file, and creates it anew if the damaged one
        // was just moved aside.
        WriteProjectFile();
        UpdateTitle(FALSE);
        return TRUE;
    }

    m_strUserFile.Empty();
    // Recording the empty name forgets a user file that is missing or unreadable, so the next
    // start goes straight to the project file.
    UpdateTitle(TRUE);
    if (projectExists) {
        if (m_linesGrid.LoadFromFile(project)) return TRUE;
        if (!KeepDamagedProjectFile()) return FALSE;
    }
    // Reached without a project file or after a damaged one was kept aside. m_strUserFile is empty
    // here, so later saves go to the project file and not to the master file.
    if (m_linesGrid.LoadFromFile(m_strMasterFile)) return TRUE;
    Tell("", "The CostList Files could not be found.", "Warning", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CCostListDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    ConnectGridEvents();

    if (m_menu.LoadMenu(IDR_COSTLIST_MENU)) SetMenu(&m_menu);
    UpdateSettingsMenu();
    if (m_hIcon) SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    CollapseBackslashes(m_strProjectFile);
    SetFileHiddenReadOnly(m_strProjectFile);
    // Sends the tidied path to its control; grids that already have a window are left alone by
    // BindGrid.
    UpdateData(FALSE);

    if (!LoadStartupList()) {
        // Keeps OnDestroy from writing a grid that was never properly loaded over the project file
        // or the user file. It must be set before DestroyWindow, which for a modeless window also
        // deletes this object, so no member may be used after that call.
        m_bNoSave = TRUE;
        if (m_bModeless) DestroyWindow();
        else EndDialog(IDCANCEL);
        return FALSE;
    }

    m_linesGrid.SetOption44(TRUE);
    m_linesGrid.SetOption45(TRUE);
    m_linesGrid.SetOption104(0);
    BuildColumnMenu();
    for (short item : {0, 6, 4}) {
        m_linesGrid.SetOptionSelector(item);
        m_linesGrid.SetSelectedOptionValue(2);
    }

    m_position.Init(this, TRUE, TRUE, "CostList");
    // Size and move messages before this point store nothing, because the keeper is not active
    // yet; from here on OnSize and OnMove record each change.
    m_position.Restore();

    if (m_nMenuId) {
        // The window lets go of the standard menu before it is destroyed, as a window must not
        // keep a destroyed menu.
        SetMenu(nullptr);
        m_menu.DestroyMenu();
        if (m_menu.LoadMenu(static_cast<UINT>(m_nMenuId))) SetMenu(&m_menu);
        // A caller's own menu goes together with the summary report, so such a window starts in
        // mode 1 rather than with the editable lines.
        m_nViewMode = 1;
        ShowSummaryView();
    }
    LayoutGrids();
    if (m_bReportFirst) {
        m_linesGrid.ShowWindow(SW_HIDE);
        m_reportGrid.ShowWindow(SW_SHOW);
    } else if (m_nViewMode == 0) {
        m_reportGrid.ShowWindow(SW_HIDE);
    }
    const BOOL adding = m_pViewer && m_pViewer->m_bAddingLine;
    // The window stays hidden only when the viewer is adding a line and m_bStayHidden is set;
    // either one alone still shows it.
    if (!(adding && m_bStayHidden)) {
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
    // Started last, when a list has been loaded, so an autosave cannot write an unfilled grid.
    m_nTimer = SetTimer(kCostListTimerId, kCostListAutosaveMs);
    return TRUE;
}

void CCostListDlg::LayoutGrids()
{
    CRect client;
    GetClientRect(&client);
    // Both grids get the full client area and lie over each other; showing one and hiding the
    // other decides which is seen. The handle is checked because a size message can arrive before
    // the grids are created.
    for (CSpreadSheet* grid : {&m_reportGrid, &m_linesGrid}) {
        if (!grid->GetSafeHwnd()) continue;
        grid->SetRedraw(FALSE);
        grid->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        grid->SetRedraw(TRUE);
    }
}

void CCostListDlg::OnSize(UINT nType, int cx, int cy)
{
    m_position.SaveSize(nType, cx, cy);
    LayoutGrids();
}

void CCostListDlg::OnMove(int x, int y) { m_position.SavePosition(x, y); }

// Reports the background as erased: the grids cover the client area, and painting beneath them
// would only flicker.
BOOL CCostListDlg::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- saving ----------------------------------------------------------------------------------------------------

void CCostListDlg::ReportSaveFailure(const CString& path, const CString& reason)
{
    CString text;
    text.Format("Tarvex could not save the CostList to \"%s\" (%s). The file keeps the CostList it had before.",
                path.GetString(), reason.IsEmpty() ? "unknown error" : reason.GetString());
    Tell("save-failed", text, AppCaption(), MB_OK | MB_ICONEXCLAMATION);
}

BOOL CCostListDlg::SaveGridTo(const CString& path)
{
    if (m_linesGrid.SaveToFile(path, FALSE)) return TRUE;
    ReportSaveFailure(ResolvePath(path), m_linesGrid.GetLastFileError());
    return FALSE;
}

BOOL CCostListDlg::WriteProjectFile(BOOL quietRepeat)
{
    if (m_strProjectFile.IsEmpty()) return FALSE;
    // A read-only file cannot be written, so the attributes come off first. They are put back
    // whether or not the save worked, and before any message box is shown.
    ClearFileHiddenReadOnly(m_strProjectFile);
    const BOOL ok = m_linesGrid.SaveToFile(m_strProjectFile, FALSE);
    SetFileHiddenReadOnly(m_strProjectFile);
    if (ok) {
        m_bAutosaveFailing = FALSE;
        return TRUE;
    }
    // With quietRepeat a lasting failure is told once and not at each timer tick; a successful
    // save clears the flag, so the next failure is told again. Without quietRepeat each failure is
    // told.
    if (!quietRepeat || !m_bAutosaveFailing) ReportSaveFailure(ResolvePath(m_strProjectFile), m_linesGrid.GetLastFileError());
    if (quietRepeat) m_bAutosaveFailing = TRUE;
    return FALSE;
}

void CCostListDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nTimer || m_nTimer == 0) {
        CColoredDlg::OnTimer(nIDEvent);
        return;
    }
    CWaitCursor wait;
    CString title;
    GetWindowText(title);
    SetWindowText("Autosaving...");
    // Taken before WriteProjectFile can clear the flag. When the user file keeps failing while the
    // project file saves well, the flag is already FALSE at the check below, and only this copy
    // keeps the message from coming back at each tick.
    const BOOL wasFailing = m_bAutosaveFailing;
    BOOL ok = WriteProjectFile(TRUE);
    if (!m_strUserFile.IsEmpty()) {
        if (m_linesGrid.SaveToFile(m_strUserFile, FALSE)) {
            // One flag stands for both files, so a good save of the user file may clear it only if
            // the project file was saved too.
            if (ok) m_bAutosaveFailing = FALSE;
        } else {
            if (!wasFailing && !m_bAutosaveFailing) ReportSaveFailure(ResolvePath(m_strUserFile), m_linesGrid.GetLastFileError());
            m_bAutosaveFailing = TRUE;
            ok = FALSE;
        }
    }
    SetWindowText(title);
}

void CCostListDlg::OnDestroy()
{
    // The last save belongs here because the grid still has its window during OnDestroy. The timer
    // is stopped afterwards, so no autosave can follow.
    if (!m_bNoSave) {
        WriteProjectFile();
        if (!m_strUserFile.IsEmpty()) SaveGridTo(m_strUserFile);
    }
    if (m_nTimer) KillTimer(m_nTimer);
    m_nTimer = 0;
    CColoredDlg::OnDestroy();
}

// ---- title, view modes -------------------------------------------------------------------------------------------

void CCostListDlg::UpdateTitle(BOOL record)
{
    SetWindowText(m_strUserFile.IsEmpty() ? CString("CostList") : "CostList - " + m_strUserFile);
    // LoadStartupList reads this entry at the next start; an empty name there counts as no user
    // file.
    if (record) WriteIniString(kCurrentCostListFiles, GetCurrentFileKey(), m_strUserFile, theSettings.m_strProjectConfigFile);
}

void CCostListDlg::ShowSummaryView()
{
    m_nViewMode = 1;
    m_reportGrid.ShowWindow(SW_SHOW);
    m_linesGrid.ShowWindow(SW_HIDE);
    // The report is computed from the hidden lines grid, which stays the source of the data in
    // each mode. The last argument matches the view mode: 1 for the summary, 2 for the detail.
    if (m_pViewer) m_pViewer->BuildCostListReport(&m_linesGrid, &m_reportGrid, 1);
}

void CCostListDlg::ShowDetailView()
{
    m_nViewMode = 2;
    m_reportGrid.ShowWindow(SW_SHOW);
    m_linesGrid.ShowWindow(SW_HIDE);
    if (m_pViewer) m_pViewer->BuildCostListReport(&m_linesGrid, &m_reportGrid, 2);
}

void CCostListDlg::OnViewSummary()
{
    // Switches only from the detail report. In mode 0 the command does nothing, so a window
    // showing its editable lines stays with them.
    if (m_nViewMode == 2) ShowSummaryView();
}

void CCostListDlg::OnViewDetail()
{
    if (m_nViewMode == 1) ShowDetailView();
}

void CCostListDlg::RebuildReport()
{
    // Showing the current report again also builds it again, which brings it in line with changed
    // lines. Mode 0 has no report to renew.
    if (m_nViewMode == 1) ShowSummaryView();
    else if (m_nViewMode == 2) ShowDetailView();
}

void CCostListDlg::FocusShownGrid()
{
    // Mode 0 shows the lines and the other modes the report, so the focus does not go to the
    // hidden grid.
    CSpreadSheet& grid = m_nViewMode == 0 ? m_linesGrid : m_reportGrid;
    if (grid.GetSafeHwnd()) grid.SetFocus();
}

CString CCostListDlg::CellText(CSpreadSheet& grid, long col, long row)
{
    return SheetGetCell(&grid, col, row);
}
