/*
 * Lists the program folder and the *.prj folders under the projects root, and lets the user
 * rename, annotate, create, copy, erase or move to a new folder name. m_folders, m_summaries and
 * m_configFiles are parallel arrays, and m_nSelected is an index into them, not a row of the list
 * box. Edits are written to the selected entry's config file by StoreName and StoreNotes before
 * the selection or the arrays change. Operations set m_strFolder and then call FillProjectList,
 * which selects the matching entry again. CProjectFolderDlg does the renaming of a folder on disk.
 */
#include "shell/ProjectDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/WinApp.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "shell/ListLook.h"

namespace {

constexpr UINT IDC_PROJECT_LIST = 6073;
constexpr UINT IDC_NAME_LABEL = 1075;
constexpr UINT IDC_NAME = 1074;
constexpr UINT IDC_NOTES_LABEL = 1076;
constexpr UINT IDC_NOTES = 1029;
constexpr UINT IDC_FOLDER = 1089;
constexpr UINT IDC_NEW = 3;
constexpr UINT IDC_ERASE = 4;
constexpr UINT IDC_COPY = 5;
constexpr UINT IDC_FOLDER_BUTTON = 6;
constexpr UINT IDC_FOLDER_NAME = 1041;
constexpr const char* kCostListFiles = "Current CostList Files";
// CreateProject blanks these keys in each new config file, so a new or copied project does not
// carry over the cost list file names of the one it came from.
constexpr const char* kCostListKeys[4] = {"UDLCostListOSFileName", "ADLCostListOSFileName", "DDLCostListOSFileName",
                                          "MDLCostListOSFileName"};
// The files CreateProject takes along when it copies a project.
constexpr const char* kProjectFiles[6] = {"Settings.cfg", "Project.UDL", "Project.ADL", "Project.DDL", "Project.MDL",
                                          "Project.MRK"};

CString WithoutSlash(const CString& folder)
{
    // A lone "/" is kept, because stripping it would turn the root folder into an empty path.
    CString f = folder;
    while (f.GetLength() > 1 && f[f.GetLength() - 1] == '/') f = f.Left(f.GetLength() - 1);
    return f;
}

BOOL EndsWithNoCase(const CString& text, const char* ending)
{
    const CString e(ending);
    return text.GetLength() >= e.GetLength() && text.Right(e.GetLength()).CompareNoCase(e) == 0;
}

}  // namespace

// ==================================================================================================================
// CProjectDlg
// ==================================================================================================================

BEGIN_MESSAGE_MAP(CProjectDlg, CColoredDlg)
    ON_COMMAND(IDC_NEW, &CProjectDlg::OnNewProject),
    ON_COMMAND(IDC_COPY, &CProjectDlg::OnCopyProject),
    ON_COMMAND(IDC_ERASE, &CProjectDlg::OnEraseProject),
    ON_COMMAND(IDC_FOLDER_BUTTON, &CProjectDlg::OnFolder),
    ON_LBN_SELCHANGE(IDC_PROJECT_LIST, &CProjectDlg::OnProjectSelChange),
    ON_EN_KILLFOCUS(IDC_NAME, &CProjectDlg::OnNameKillFocus),
    ON_EN_KILLFOCUS(IDC_NOTES, &CProjectDlg::OnNotesKillFocus),
END_MESSAGE_MAP()

CProjectDlg::CProjectDlg(CWnd* pParent) : CColoredDlg(IDD_SELECT_PROJECT, pParent) {}

CProjectDlg::~CProjectDlg() = default;

void CProjectDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROJECT_LIST, m_projectList);
    DDX_Text(pDX, IDC_NAME, m_strProjectName);
    DDX_Text(pDX, IDC_NOTES, m_strNotes);
}

BOOL CProjectDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    SetHomeListLook(m_projectList);
    FillProjectList();
    CenterWindow();
    return TRUE;
}

// Accepts any index, -1 included, so callers can pass m_nSelected unchecked. The program folder's
// entry normally fails the ".prj" test, which is what keeps it from being renamed or erased.
BOOL CProjectDlg::IsProjectFolder(int entry) const
{
    return entry >= 0 && entry < static_cast<int>(m_folders.GetSize()) && EndsWithNoCase(WithoutSlash(m_folders[entry]), ".prj");
}

BOOL CProjectDlg::IsCurrentProject(int entry) const
{
    return IsProjectFolder(entry) && SamePath(m_folders[entry], theSettings.m_strProjectPath);
}

// Adds one element to each of the three arrays and one row to the list. The name shown is the
// config file's Summary when that is not blank, otherwise the folder name without ".prj":
// "Cost3.prj" shows as "Cost3".
void CProjectDlg::AddProjectEntry(const CString& folderIn, const CString& nameIn, BOOL readSummary)
{
    const CString folder = AddTrailingSlash(folderIn);
    const CString config = folder + theSettings.m_strConfigFileName;
    CString name = nameIn;
    if (EndsWithNoCase(name, ".prj")) name = name.Left(name.GetLength() - 4);
    if (readSummary) {
        const CString summary = ReadIniString("Settings", "Summary", "", config);
        if (!TrimSpaces(summary).IsEmpty()) name = summary;
    }
    m_folders.Add(folder);
    m_summaries.Add(name);
    m_configFiles.Add(config);
    const int index = m_projectList.AddString(name);
    // The row carries its array index as item data, so the link holds even if the list box orders
    // its rows differently from the arrays.
    if (index >= 0) m_projectList.SetItemData(index, static_cast<DWORD_PTR>(m_folders.GetSize() - 1));
}

// Rebuilds the arrays and the list from disk, then selects the entry whose folder is m_strFolder.
// Callers set m_strFolder beforehand to choose what ends up selected.
void CProjectDlg::FillProjectList()
{
    // What was typed belongs to the entry it was typed for, before the entries are made again.
    StoreName(FALSE);
    StoreNotes();
    // The old index means nothing once the arrays are emptied; with -1, a store made during the
    // refill has no entry to write to.
    m_nSelected = -1;
    m_projectList.ResetContent();
    m_folders.RemoveAll();
    m_summaries.RemoveAll();
    m_configFiles.RemoveAll();

    // The state without a project comes first and keeps its fixed name, since no summary is read
    // for it.
    AddProjectEntry(theSettings.m_strProgramFolder, theSettings.m_strNoProject, FALSE);
    CFileFind find;
    BOOL more = find.FindFile(AddTrailingSlash(m_strProjectsRoot) + "*.prj");
    while (more) {
        // FindNextFile must run before the entry is read; its result tells whether another one
        // follows, so the last match is still handled.
        more = find.FindNextFile();
        if (find.IsDirectory() && !find.IsDots()) AddProjectEntry(find.GetFilePath(), find.GetFileName(), TRUE);
    }
    int select = -1;
    for (int i = 0; i < m_projectList.GetCount() && select < 0; ++i) {
        const int entry = static_cast<int>(m_projectList.GetItemData(i));
        if (entry >= 0 && entry < static_cast<int>(m_folders.GetSize()) && SamePath(m_folders[entry], m_strFolder)) select = i;
    }
    m_projectList.SetCurSel(select);
    // Setting the selection from code sends no change notification, so the handler is called
    // directly to update the fields and buttons.
    OnProjectSelChange();
}

void CProjectDlg::OnProjectSelChange()
{
    // m_nSelected still names the previous entry here, so pending edits go to the project they
    // were typed for. The name is stored without a refill, which would call back into this
    // handler.
    StoreName(FALSE);
    StoreNotes();
    UpdateData(TRUE);
    m_strProjectName.Empty();
    m_strNotes.Empty();
    const int item = m_projectList.GetCurSel();
    // From here on the selection is an array index. With no selection, m_strFolder and
    // m_strConfigFile keep their former values, but the fields are hidden and OK is disabled.
    m_nSelected = item < 0 ? -1 : static_cast<int>(m_projectList.GetItemData(item));
    if (m_nSelected >= static_cast<int>(m_folders.GetSize())) m_nSelected = -1;
    if (m_nSelected >= 0) {
        m_strFolder = m_folders[m_nSelected];
        m_strSummary = m_strProjectName = m_summaries[m_nSelected];
        m_strConfigFile = m_configFiles[m_nSelected];
        m_strNotes = ReadIniText("Settings", m_strConfigFile);
    }
    const int shown = m_nSelected >= 0 ? SW_SHOW : SW_HIDE;
    for (UINT id : {IDC_NAME_LABEL, IDC_NAME, IDC_NOTES_LABEL, IDC_NOTES})
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(shown);
    if (CWnd* open = GetDlgItem(IDOK)) open->EnableWindow(m_nSelected >= 0);
    const BOOL project = IsProjectFolder(m_nSelected);
    for (UINT id : {IDC_COPY, IDC_ERASE, IDC_FOLDER_BUTTON})
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(project);
    // The state without a project has no name of its own to edit.
    if (auto* name = dynamic_cast<CEdit*>(GetDlgItem(IDC_NAME))) name->SetReadOnly(!project);
    if (CWnd* folder = GetDlgItem(IDC_FOLDER)) {
        folder->SetWindowText(project ? WithoutSlash(m_folders[m_nSelected]) : CString());
        folder->ShowWindow(project ? SW_SHOW : SW_HIDE);
    }
    UpdateData(FALSE);
}

// Writes a changed name to the entry's config file and to the arrays. A blank name is stored as it
// is, and the next refill falls back to the folder name. Without refill, the list row keeps its
// old text.
void CProjectDlg::StoreName(BOOL refill)
{
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_NAME));
    if (!edit || !edit->GetModify()) return;
    // The flag is cleared before anything else runs: the refill below calls StoreName again, and
    // that call must find nothing left to store.
    edit->SetModify(FALSE);
    if (!IsProjectFolder(m_nSelected)) return;
    CString name;
    edit->GetWindowText(name);
    name = TrimSpaces(name);
    WriteIniString("Settings", "Summary", name, m_configFiles[m_nSelected]);
    m_summaries[m_nSelected] = name;
    m_strSummary = name;
    // The running program holds its own copy of the current project's name, so it is updated and
    // saved too, and the owner is told through the callback if one is set.
    if (IsCurrentProject(m_nSelected)) {
        theSettings.m_strProjectSummary = name;
        theSettings.SaveSettings();
        if (m_afterCurrentRenamed) m_afterCurrentRenamed();
    }
    if (refill) FillProjectList();
}

void CProjectDlg::StoreNotes()
{
    auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_NOTES));
    if (!edit || !edit->GetModify()) return;
    edit->SetModify(FALSE);
    // Unlike the name, notes may be stored for the program folder's entry as well, so only the
    // index range is checked.
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_configFiles.GetSize())) return;
    CString notes;
    edit->GetWindowText(notes);
    WriteIniText("Settings", notes, m_configFiles[m_nSelected]);
}

// Leaving the name field refills the list because the rows show the name; notes do not appear
// there and need no refill.
void CProjectDlg::OnNameKillFocus() { StoreName(TRUE); }
void CProjectDlg::OnNotesKillFocus() { StoreNotes(); }

void CProjectDlg::FocusName()
{
    CWnd* name = GetDlgItem(IDC_NAME);
    if (name && name->IsWindowVisible() && name->IsWindowEnabled()) GotoDlgCtrl(name);
}

int CProjectDlg::FreeProjectNumber(const CString& rootIn)
{
    const CString root = AddTrailingSlash(rootIn);
    for (int n = 0; n < kMaxProjects; ++n) {
        CString prj, era;
        prj.Format("%sCost%d.prj", root.GetString(), n);
        era.Format("%sCost%d.era", root.GetString(), n);
        if (!FileExists(prj) && !FileExists(era)) return n;
    }
    return -1;
}

// Makes the next free Cost<n>.prj folder, as a copy of entry source, or from the current project's
// config file when source is out of range, such as -1. Returns FALSE after telling the user why no
// folder was made.
BOOL CProjectDlg::CreateProject(int source)
{
    CString sourceFolder, sourceName, sourceConfig;
    const BOOL copy = source >= 0 && source < static_cast<int>(m_folders.GetSize());
    if (copy) {
        // Taken as values before FillProjectList empties and rebuilds the arrays, after which the
        // index could name another entry.
        sourceFolder = m_folders[source];
        sourceName = m_summaries[source];
        sourceConfig = m_configFiles[source];
    }
    FillProjectList();
    const CString root = AddTrailingSlash(m_strProjectsRoot);
    const int n = FreeProjectNumber(root);
    if (n < 0) {
        AfxShowMessageBox(this, kNoNumber, "Warning", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString folder;
    folder.Format("%sCost%d.prj/", root.GetString(), n);
    if (!CreateDirectory(WithoutSlash(folder), nullptr)) {
        CString message;
        message.Format(kNoFolder, WithoutSlash(root).GetString());
        AfxShowMessageBox(this, message, "Warning", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString name, notes;
    if (copy) {
        name = "Copy of " + sourceName;
        // Read from the file after the refill above has stored pending edits, so notes just typed
        // are part of the copy.
        notes = ReadIniText("Settings", sourceConfig);
        // TRUE makes CopyFile refuse to replace an existing file. Results are not checked, so a
        // project that lacks some of these files can still be copied.
        for (const char* file : kProjectFiles) CopyFile(AddTrailingSlash(sourceFolder) + file, folder + file, TRUE);
    } else {
        name = kNewName;
        notes = kNewNotes;
        CopyFile(AddTrailingSlash(theSettings.m_strProjectPath) + theSettings.m_strConfigFileName,
                 folder + theSettings.m_strConfigFileName, TRUE);
    }
    const CString config = folder + theSettings.m_strConfigFileName;
    // These writes must follow the copying: a config file created first would make CopyFile
    // refuse, and the copied settings would be lost.
    for (const char* key : kCostListKeys) WriteIniString(kCostListFiles, key, "", config);
    WriteIniString("Settings", "Summary", name, config);
    WriteIniText("Settings", notes, config);
    // The caller's next FillProjectList uses this to select the new project.
    m_strFolder = folder;
    return TRUE;
}

void CProjectDlg::OnNewProject()
{
    if (AfxShowMessageBox(this, kNewQuestion, "Warning", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    const BOOL made = CreateProject(-1);
    FillProjectList();
    if (made) FocusName();
}

void CProjectDlg::OnCopyProject()
{
    if (AfxShowMessageBox(this, kCopyQuestion, "Warning", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    const BOOL made = CreateProject(m_nSelected);
    FillProjectList();
    if (made) FocusName();
}

// Erasing renames the folder and deletes nothing: "/p/Cost3.prj" becomes "/p/Cost3.ERA". Cutting
// four characters relies on the IsProjectFolder check above it.
void CProjectDlg::OnEraseProject()
{
    if (m_nSelected < 0) return;
    // Stored without a refill, so that m_nSelected stays valid for the rest of the method.
    StoreName(FALSE);
    StoreNotes();
    UpdateData(TRUE);
    const CString question = "Are you sure you want to erase the " + m_strProjectName + " project?";
    if (AfxShowMessageBox(this, question, "Warning", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    if (!IsProjectFolder(m_nSelected)) return;
    const int entry = m_nSelected;
    const CString folder = WithoutSlash(m_folders[entry]);
    const CString erased = folder.Left(folder.GetLength() - 4) + ".ERA";
    // Has to be worked out before the settings change below, since it compares the folder with
    // m_strProjectPath.
    const BOOL current = IsCurrentProject(entry);
    // The owner gets its chance to finish with the current project's files while they are still at
    // the old path.
    if (current && m_beforeCurrentMoves) m_beforeCurrentMoves();
    // An erased folder of that name is never replaced.
    if (FileExists(erased) || !MoveFile(folder, erased)) {
        AfxShowMessageBox(this, kEraseFailed, "Warning", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // With its folder gone, the current project falls back to the program folder. Path, summary
    // and config file change together so that the settings do not point at two places.
    if (current) {
        theSettings.m_strProjectPath = theSettings.m_strProgramFolder;
        theSettings.m_strProjectSummary = theSettings.m_strNoProject;
        theSettings.m_strProjectConfigFile = theSettings.m_strProgramFolder + theSettings.m_strConfigFileName;
        theSettings.SaveSettings();
        m_bCurrentMoved = TRUE;
    }
    m_strFolder = theSettings.m_strProgramFolder;
    FillProjectList();
}

void CProjectDlg::OnFolder()
{
    if (!IsProjectFolder(m_nSelected)) return;
    StoreName(FALSE);
    StoreNotes();
    UpdateData(TRUE);
    const int entry = m_nSelected;
    const BOOL current = IsCurrentProject(entry);
    // Called before the dialog opens, because the dialog renames the folder itself on OK; it
    // therefore runs even if the user then cancels.
    if (current && m_beforeCurrentMoves) m_beforeCurrentMoves();
    CProjectFolderDlg dlg(this);
    dlg.m_strFolderPath = WithoutSlash(m_folders[entry]);
    if (dlg.DoModal() == IDOK) {
        m_strFolder = AddTrailingSlash(dlg.m_strFolderPath);
        if (current) {
            // Only the paths change. The summary lives in the config file, which moved along with
            // the folder.
            theSettings.m_strProjectPath = m_strFolder;
            theSettings.m_strProjectConfigFile = m_strFolder + theSettings.m_strConfigFileName;
            theSettings.SaveSettings();
            m_bCurrentMoved = TRUE;
        }
    }
    // Runs after a cancel too; m_strFolder then still names the old folder, so the same entry is
    // selected again.
    FillProjectList();
    SetFocus();
}

void CProjectDlg::OnOK()
{
    StoreName(FALSE);
    StoreNotes();
    // With nothing selected the dialog stays open, although pending edits have already been dealt
    // with.
    if (m_nSelected < 0) return;
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CProjectDlg::OnCancel()
{
    // Cancel gives up the choice of project, not the edits: a name or notes just typed are still
    // written.
    StoreName(FALSE);
    StoreNotes();
    CColoredDlg::OnCancel();
}

// ==================================================================================================================
// CProjectFolderDlg
// ==================================================================================================================

BEGIN_MESSAGE_MAP(CProjectFolderDlg, CColoredDlg)
END_MESSAGE_MAP()

CProjectFolderDlg::CProjectFolderDlg(CWnd* pParent) : CColoredDlg(IDD_PROJECT_FOLDER, pParent) {}

CProjectFolderDlg::~CProjectFolderDlg() = default;

void CProjectFolderDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOLDER_NAME, m_strFolderName);
}

BOOL CProjectFolderDlg::OnInitDialog()
{
    // The folder path split at its last '/' and its name's last '.'.
    const CString path = WithoutSlash(m_strFolderPath);
    // "/data/Cost3.prj" splits into "/data/", "Cost3" and ".prj". Only the middle part is offered
    // for editing, and OnOK puts the three together again.
    const int slash = path.ReverseFind('/');
    m_strDirectory = path.Left(slash + 1);
    const CString file = path.Mid(slash + 1);
    const int dot = file.ReverseFind('.');
    m_strName = dot >= 0 ? file.Left(dot) : file;
    m_strExtension = dot >= 0 ? file.Mid(dot) : CString();
    // Set before the base call, which moves it into the edit field through DoDataExchange.
    m_strFolderName = m_strName;
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    CenterWindow();
    if (CWnd* edit = GetDlgItem(IDC_FOLDER_NAME)) GotoDlgCtrl(edit);
    // FALSE tells the dialog code that the focus has been set here and must not be moved to the
    // first control.
    return FALSE;
}

// Returns the message for the first rule broken, or nullptr for an acceptable name. Refusing '.',
// '/' and '\' keeps the extension as it was and the folder in its directory.
const char* CProjectFolderDlg::CheckName(const CString& name)
{
    if (name.IsEmpty()) return kEmpty;
    if (name.FindOneOf("./\\") >= 0) return kPeriods;
    if (name.GetLength() > kMaxNameBytes) return kTooLong;
    return nullptr;
}

// Puts the original name back in the field and leaves the dialog open for another try.
void CProjectFolderDlg::Refuse(const char* message)
{
    MessageBeep(static_cast<UINT>(-1));
    AfxShowMessageBox(this, message, "Warning", MB_OK | MB_ICONEXCLAMATION);
    m_strFolderName = m_strName;
    UpdateData(FALSE);
    if (CWnd* edit = GetDlgItem(IDC_FOLDER_NAME)) GotoDlgCtrl(edit);
}

void CProjectFolderDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    const CString name = TrimSpaces(m_strFolderName);
    if (const char* refusal = CheckName(name)) {
        Refuse(refusal);
        return;
    }
    const CString oldPath = m_strDirectory + m_strName + m_strExtension;
    const CString newPath = m_strDirectory + name + m_strExtension;
    if (!MoveFile(oldPath, newPath)) {
        Refuse(kRenameFailed);
        return;
    }
    // Changed only after the move has succeeded, so the caller never receives a path that was not
    // made.
    m_strFolderPath = newPath;
    EndDialog(IDOK);
}
