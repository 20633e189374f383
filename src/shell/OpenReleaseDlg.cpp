/*
 * Keeps the list of known releases and lets the user choose the one whose folder becomes
 * m_strDataFolder. The list lives in four parallel arrays sorted by path and is mirrored in the
 * profile: LoadReleaseList rebuilds it from there and SaveReleaseList writes it back. The
 * automatic search adds folders marked as scanned 1, the manual choice adds them with 0; both go
 * through AddReleaseFolder, which reads the id file, and AddRelease, which merges duplicates. A
 * row of the list box has the index of its array element, which OnOK relies on.
 */
#include "shell/OpenReleaseDlg.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/FileDialog.h"
#include "framework/WinApp.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "shell/ListLook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr UINT IDC_TITLE = 1074;
constexpr UINT IDC_INSTRUCTIONS = 7894;
constexpr UINT IDC_RELEASE_LIST = 1119;
constexpr UINT IDC_AUTO_SEARCH = 1118;
constexpr UINT IDC_MANUAL_SEARCH = 1120;
constexpr UINT IDC_CANCEL_BUTTON = 3;
constexpr const char* kIdName = "CostData.ID";
// Shortest time between two looks at the Escape key; StopRequested is called for each directory
// entry.
constexpr auto kCheckInterval = std::chrono::milliseconds(25);
// Limits the painting of the status line to 25 times a second.
constexpr auto kPaintInterval = std::chrono::milliseconds(40);

// Drops key, mouse button and wheel events by returning true. Other events pass, painting among
// them, so the windows stay drawn meanwhile.
class CInputEater : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

CString SectionOf(int i)
{
    CString section;
    section.Format("Release %d Information", i);
    return section;
}

}  // namespace

// With the filter on the application object, processEvents delivers what is queued and the eater
// swallows the input in it. The filter is removed before eater goes out of scope. Without a
// QGuiApplication nothing is done.
void DiscardPendingInput()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    CInputEater eater;
    QCoreApplication::instance()->installEventFilter(&eater);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&eater);
}

BEGIN_MESSAGE_MAP(COpenReleaseDlg, CColoredDlg)
    ON_COMMAND(IDC_AUTO_SEARCH, &COpenReleaseDlg::OnAutoSearch),
    ON_COMMAND(IDC_MANUAL_SEARCH, &COpenReleaseDlg::OnManualSearch),
    ON_COMMAND(IDC_CANCEL_BUTTON, &COpenReleaseDlg::OnCancelButton),
END_MESSAGE_MAP()

COpenReleaseDlg::COpenReleaseDlg(CWnd* pParent) : CColoredDlg(IDD_OPEN_RELEASE, pParent) {}

COpenReleaseDlg::~COpenReleaseDlg() = default;

void COpenReleaseDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RELEASE_LIST, m_releaseList);
}

BOOL COpenReleaseDlg::OnInitDialog()
{
    // The base class runs DoDataExchange, which attaches m_releaseList; the list can be set up and
    // filled only after that.
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    SetHomeListLook(m_releaseList);
    LoadReleaseList();
    CenterWindow();
    return TRUE;
}

// ---- the list ----------------------------------------------------------------------------------------------------

BOOL COpenReleaseDlg::AddRelease(const CString& pathIn, const CString& title, int release, int scanned)
{
    const CString path = AddTrailingSlash(NormalizePath(pathIn));
    int found = -1;
    // Runs backwards so that RemoveAt does not shift entries still to be visited. The last match
    // is updated and kept, earlier ones are removed, and each removal moves the kept one down:
    // matches at 2 and 5 leave it at 4. Its m_scanned value is not touched, so a release added by
    // hand keeps its 0 when a search finds it.
    for (int i = static_cast<int>(m_paths.GetSize()) - 1; i >= 0; --i) {
        if (m_paths[i] != path) continue;
        if (found < 0) {
            found = i;
            m_titles[i] = title;
            m_releases[i] = static_cast<WORD>(release);
            continue;
        }
        m_paths.RemoveAt(i);
        m_titles.RemoveAt(i);
        m_releases.RemoveAt(i);
        m_scanned.RemoveAt(i);
        --found;
    }
    if (found >= 0) return TRUE;
    // Goes behind all paths that compare less or equal, which keeps the order. The four arrays
    // must get the same index.
    int at = 0;
    while (at < static_cast<int>(m_paths.GetSize()) && std::strcmp(m_paths[at], path) <= 0) ++at;
    m_paths.InsertAt(at, path);
    m_titles.InsertAt(at, title);
    m_releases.InsertAt(at, static_cast<WORD>(release));
    m_scanned.InsertAt(at, static_cast<WORD>(scanned));
    return TRUE;
}

BOOL COpenReleaseDlg::AddReleaseFolder(const CString& folderIn, int scanned)
{
    // FALSE means an empty name or a folder without an id file. Keys missing from that file fall
    // back to the defaults given below.
    if (folderIn.IsEmpty()) return FALSE;
    const CString folder = AddTrailingSlash(folderIn);
    const CString idFile = folder + "Costdata.id";
    if (!FileExists(idFile)) return FALSE;
    const CString title = ReadIniString("CostData", "Title", "Tarvex 1997", ResolvePath(idFile));
    const long release = ReadIniInt("CostData", "Release", 0, ResolvePath(idFile));
    return AddRelease(folder, title, static_cast<int>(release), scanned);
}

void COpenReleaseDlg::LoadReleaseList()
{
    m_paths.RemoveAll();
    m_titles.RemoveAll();
    m_releases.RemoveAll();
    m_scanned.RemoveAll();
    const int total = AppGetProfileInt("Release Information", "Total Paths", 0);
    for (int i = 0; i < total; ++i) {
        const CString section = SectionOf(i);
        const CString path = AppGetProfileString(section, "Path", "");
        if (TrimSpaces(path).IsEmpty()) continue;
        AddRelease(path, AppGetProfileString(section, "Title", ""), AppGetProfileInt(section, "Release", 0),
                   AppGetProfileInt(section, "Scanned", 0));
    }
    // The release in use is always listed.
    BOOL listed = FALSE;
    for (int i = 0; i < static_cast<int>(m_paths.GetSize()); ++i)
        if (SamePath(m_paths[i], m_strDataFolder)) listed = TRUE;
    // Adds nothing when the folder is empty or holds no id file.
    if (!listed) AddReleaseFolder(m_strDataFolder, 0);
    // Loading skips blank paths, merges and sorts, so the cleaned list is written back at once to
    // make the section numbers match the arrays again.
    SaveReleaseList();
    FillList();
}

void COpenReleaseDlg::FillList()
{
    if (!m_releaseList.GetSafeHwnd()) return;
    m_releaseList.ResetContent();
    int selected = -1;
    for (int i = 0; i < static_cast<int>(m_paths.GetSize()); ++i) {
        m_releaseList.AddString(m_titles[i] + " (" + m_paths[i] + ")");
        if (selected < 0 && SamePath(m_paths[i], m_strDataFolder)) selected = i;
    }
    // -1, when no path matches, leaves no row selected.
    m_releaseList.SetCurSel(selected);
}

void COpenReleaseDlg::SaveReleaseList()
{
    // Sections beyond a smaller new total stay in the profile, but LoadReleaseList stops at the
    // total and does not read them.
    AppWriteProfileInt("Release Information", "Total Paths", static_cast<int>(m_paths.GetSize()));
    for (int i = 0; i < static_cast<int>(m_paths.GetSize()); ++i) {
        const CString section = SectionOf(i);
        AppWriteProfileString(section, "Path", m_paths[i]);
        AppWriteProfileString(section, "Title", m_titles[i]);
        AppWriteProfileInt(section, "Release", m_releases[i]);
        AppWriteProfileInt(section, "Scanned", m_scanned[i]);
    }
}

// ---- searches ----------------------------------------------------------------------------------------------------

BOOL COpenReleaseDlg::StopRequested()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_search.lastCheck < kCheckInterval) return FALSE;
    m_search.lastCheck = now;
    // The high bit tells whether the key is down at this moment.
    if (!(GetAsyncKeyState(VK_ESCAPE) & 0x8000)) return FALSE;
    // The question waits for an answer: the Escape press that raised it is dropped, not taken as one.
    for (int i = 0; i < 200 && (GetAsyncKeyState(VK_ESCAPE) & 0x8000); ++i) {
        // Waits for the key to be released, at most 200 times 10 ms or about two seconds.
        DiscardPendingInput();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    DiscardPendingInput();
    const int answer = AfxShowMessageBox(this, kStopQuestion, "CostList", MB_YESNO | MB_ICONQUESTION);
    // The question may have stood for long, so the interval is counted from the answer.
    m_search.lastCheck = std::chrono::steady_clock::now();
    return answer == IDYES;
}

// Collects the matching files of a folder first and then descends. stop is shared by all levels:
// once it is TRUE, each of them returns.
void COpenReleaseDlg::SearchFolder(const CString& fileName, const CString& folderIn, int depth, int maxDepth,
                                   CStringArray& found, CWnd* status, BOOL& stop)
{
    if (folderIn.IsEmpty() || stop) return;
    const CString folder = AddTrailingSlash(folderIn);
    struct stat st;
    if (::lstat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // The root fixes the device, and folders on another one are left out, so a volume mounted
    // below is not walked from here.
    if (depth == 0) m_search.device = st.st_dev;
    if (st.st_dev != m_search.device) return;
    // A device and inode seen before are refused. The set spans all volumes of one search, so a
    // folder reachable twice is read once.
    if (!m_search.visited.insert({st.st_dev, st.st_ino}).second) return;

    if (status && status->GetSafeHwnd()) {
        status->SetWindowText("Now searching in " + folder);
        const auto now = std::chrono::steady_clock::now();
        if (now - m_search.lastPaint >= kPaintInterval) {
            m_search.lastPaint = now;
            // No message loop runs during the search, so the text has to be painted explicitly.
            status->UpdateWindow();
        }
    }

    // The names are read completely and the directory is closed before the descent, so the depth
    // does not add open handles.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder)) {
        while (dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        }
        ::closedir(dir);
    } else {
        return;
    }
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        if (StopRequested()) {
            stop = TRUE;
            return;
        }
        // Ignores case, because the file name may be written differently from one release to the
        // next.
        if (CString(name.c_str()).CompareNoCase(fileName) != 0) continue;
        const CString path = folder + name.c_str();
        struct stat fs;
        if (::lstat(path, &fs) == 0 && S_ISREG(fs.st_mode)) found.Add(path);
    }
    // With a maxDepth of 1 only the files of the root itself are looked at.
    if (depth + 1 >= maxDepth) return;
    for (const std::string& name : names) {
        if (StopRequested()) {
            stop = TRUE;
            return;
        }
        const CString path = folder + name.c_str();
        struct stat ds;
        // path has no trailing slash here, so lstat sees a symbolic link itself and the link is
        // not followed.
        if (::lstat(path, &ds) != 0 || !S_ISDIR(ds.st_mode) || ds.st_dev != m_search.device) continue;
        SearchFolder(fileName, path, depth + 1, maxDepth, found, status, stop);
        if (stop) return;
    }
}

void COpenReleaseDlg::OnAutoSearch()
{
    CWaitCursor wait;
    CString savedTitle, savedInstructions;
    GetDlgItemText(IDC_TITLE, savedTitle);
    GetDlgItemText(IDC_INSTRUCTIONS, savedInstructions);
    SetDlgItemText(IDC_TITLE, kSearching);
    if (CWnd* title = GetDlgItem(IDC_TITLE)) title->UpdateWindow();

    // Starts with an empty visited set; the one of an earlier search would make this one skip the
    // same folders.
    m_search = SearchState();
    CStringArray found;
    BOOL stop = FALSE;
    CWnd* status = GetDlgItem(IDC_INSTRUCTIONS);
    for (const CVolume& volume : Platform().GetVolumes()) {
        SearchFolder("costdata.id", volume.root, 0, kMaxDepth, found, status, stop);
        if (stop) break;
    }
    MessageBeep(static_cast<UINT>(-1));
    SetDlgItemText(IDC_TITLE, savedTitle);
    SetDlgItemText(IDC_INSTRUCTIONS, savedInstructions);
    // Keys pressed during the search (the Escape that stopped it) do not reach the dialog afterwards.
    DiscardPendingInput();
    // A stopped search changes nothing: its finds are dropped and the list stays as it was.
    if (stop) return;

    // Results of earlier searches go first, so that releases no longer found disappear; entries
    // made by hand stay.
    for (int i = static_cast<int>(m_paths.GetSize()) - 1; i >= 0; --i) {
        if (m_scanned[i] != 1) continue;
        m_paths.RemoveAt(i);
        m_titles.RemoveAt(i);
        m_releases.RemoveAt(i);
        m_scanned.RemoveAt(i);
    }
    SaveReleaseList();
    for (int i = 0; i < static_cast<int>(found.GetSize()); ++i) {
        const CString& file = found[i];
        // 11 is the length of costdata.id: "/data/costdata.id" has 17 characters and leaves
        // "/data/".
        if (file.GetLength() > 11) AddReleaseFolder(file.Left(file.GetLength() - 11), 1);
    }
    SaveReleaseList();
    // Reading the list again also restores the release in use, if it was removed above, and
    // refills the list box.
    LoadReleaseList();
}

void COpenReleaseDlg::OnManualSearch()
{
    CFileDialog dialog(TRUE, "ID", theSettings.m_strDataFolder, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR,
                       "Tarvex Data Identifier Files (*.ID)|*.ID||", this);
    if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty()) return;
    // Only the folder of the chosen file counts; whether it holds a release is decided by the id
    // file in it.
    if (!AddReleaseFolder(GetFolderPart(dialog.GetPathName()), 0)) {
        AfxShowMessageBox(this, kNoIdFile, "Tarvex", MB_OK);
        return;
    }
    SaveReleaseList();
    LoadReleaseList();
}

void COpenReleaseDlg::OnOK()
{
    const int selected = m_releaseList.GetCurSel();
    // Without a selection the dialog ends as cancelled and m_strDataFolder keeps its value.
    if (selected < 0 || selected >= static_cast<int>(m_paths.GetSize())) {
        EndDialog(IDCANCEL);
        return;
    }
    m_strDataFolder = m_paths[selected];
    EndDialog(IDOK);
}

void COpenReleaseDlg::OnCancelButton() { EndDialog(IDCANCEL); }
