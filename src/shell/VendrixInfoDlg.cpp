/*
 * Opens the directory page that belongs to the viewer's current unit line, after an information
 * dialog the user can choose to skip. OnOK, called by the user or by OnInitDialog itself, stores
 * that choice and runs OpenPage. There the line number is read from the viewer, translated through
 * the cross-reference table and matched to a page below the directory root. The dialog ends unless
 * the page exists and cannot be opened.
 */
#include "shell/VendrixInfoDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/WinApp.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "tables/TypedTables.h"
#include "viewer/Viewer.h"

#include <cctype>
#include <vector>

namespace {

constexpr UINT IDC_HIDE_DIALOG = 1147;
constexpr UINT IDC_LINE_NUMBER = 6058;
constexpr const char* kHideKey = "VDX Hide Dialog";

// A folder counts as the directory only if it contains the kMarker file.
BOOL HoldsDirectory(const CString& root) { return !root.IsEmpty() && FileExists(AddTrailingSlash(root) + CVendrixInfoDlg::kMarker); }

}  // namespace

BEGIN_MESSAGE_MAP(CVendrixInfoDlg, CColoredDlg)
END_MESSAGE_MAP()

CVendrixInfoDlg::CVendrixInfoDlg(CWnd* pParent) : CColoredDlg(IDD_VENDRIX_INFO, pParent) {}

CVendrixInfoDlg::~CVendrixInfoDlg() = default;

void CVendrixInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_HIDE_DIALOG, m_bHideDialog);
}

BOOL CVendrixInfoDlg::OnInitDialog()
{
    // Holding Shift while the dialog opens clears the stored choice; this must precede the read
    // below, so that the dialog shows again.
    if (GetKeyState(VK_SHIFT) & 0x8000) WriteGlobalSettingInt(kHideKey, 0);
    m_bHideDialog = GetGlobalSettingInt(kHideKey, 0) != 0;
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    CenterWindow();
    // Skips the dialog, yet leaves it open if the page cannot be opened.
    if (m_bHideDialog) OnOK();
    return TRUE;
}

CString CVendrixInfoDlg::CurrentLine(CViewer* viewer)
{
    if (!viewer) return CString();
    // m_linkControlIds and m_linkParents run in parallel: entry i of one belongs to entry i of the
    // other. The first match decides, even if its bar has no window and the result is empty.
    for (int i = 0; i < static_cast<int>(viewer->m_linkControlIds.GetSize()); ++i) {
        if (viewer->m_linkControlIds[i] != IDC_LINE_NUMBER) continue;
        auto* bar = static_cast<CWnd*>(viewer->m_linkParents[i]);
        CString text;
        if (bar && bar->GetSafeHwnd()) bar->GetDlgItemText(IDC_LINE_NUMBER, text);
        text.Remove(' ');
        return text;
    }
    return CString();
}

CString CVendrixInfoDlg::MasterFormatNumber(const CString& dataFolder, const CString& lineIn)
{
    // The table is searched by the first six characters; CurrentLine has already removed the
    // blanks.
    const CString line = lineIn.Left(6);
    if (line.IsEmpty()) return CString();
    CMFXRefTable table;
    if (!table.Open(dataFolder.str())) return CString();
    CString number;
    table.SelectByKey(TeskSelectNew, table.m_CsiLineNumField, table.FindString(line));
    // No record selected: no number (the record the table opened on says nothing of this line).
    if (table.GoToSelected(1) >= 0) number = CString(table.m_MFLineNum);
    table.Close();
    // PageFor builds folder names from the first three characters, so a shorter number or a
    // non-digit among them counts as no number.
    for (int i = 0; i < 3; ++i)
        if (i >= number.GetLength() || !std::isdigit(static_cast<unsigned char>(number[i]))) return CString();
    return number;
}

CString CVendrixInfoDlg::FindDirectoryRoot()
{
    const CString stored = AddTrailingSlash(theSettings.m_strVdxData);
    if (HoldsDirectory(stored)) return stored;

    // The stored path below its own volume, tried below every other one.
    const std::vector<CVolume> volumes = Platform().GetVolumes();
    const CString normal = NormalizePath(stored);
    // The longest matching root wins. With volumes "/" and "/media/disc/", a stored path
    // "/media/disc/Vendrix" gives rest "Vendrix". If no volume matches, only the first character
    // is dropped.
    CString own, rest = normal.Mid(1);
    for (const CVolume& v : volumes) {
        const CString root = AddTrailingSlash(v.root);
        if (root.GetLength() > own.GetLength() && normal.Left(root.GetLength()) == root) {
            own = root;
            rest = normal.Mid(root.GetLength());
        }
    }
    std::vector<CString> candidates;
    // Optical volumes are tried in the first pass, the others in the second. The path's own volume
    // is left out because the stored path has just failed there.
    for (int pass = 0; pass < 2; ++pass)
        for (const CVolume& v : volumes)
            if ((v.kind == VolumeKind::Optical) == (pass == 0) && AddTrailingSlash(v.root) != own)
                candidates.push_back(AddTrailingSlash(v.root) + rest);
    candidates.push_back(AddTrailingSlash(theSettings.m_strProgramFolder) + "Vendrix/");
    candidates.push_back(AddTrailingSlash(GetResourceFolder()) + "Vendrix/");
    for (const CString& candidate : candidates) {
        if (!HoldsDirectory(candidate)) continue;
        // Saved so that the next call finds the directory at its first check.
        theSettings.m_strVdxData = NormalizePath(candidate);
        theSettings.SaveSettings();
        return theSettings.m_strVdxData;
    }
    return stored;
}

CString CVendrixInfoDlg::PageFor(const CString& root, const CString& number)
{
    if (number.GetLength() <= 3) return CString();
    // Number "221116" tries "products/22000/22100/index.html", then "products/22000/index.html",
    // then the root's own index page.
    const CString division = root + "products/" + number.Left(2) + "000/";
    for (const CString& page : {division + number.Left(3) + "00/index.html", division + "index.html", root + "index.html"})
        if (FileExists(page)) return ResolvePath(page);
    return CString();
}

BOOL CVendrixInfoDlg::OpenPage()
{
    const CString line = CurrentLine(m_pViewer);
    // Also covers a null m_pViewer, for which CurrentLine returns an empty text, so the pointer
    // can be used below.
    if (line.IsEmpty()) return TRUE;
    const CString dataFolder = m_pViewer->m_strDataPath.IsEmpty() ? theSettings.m_strDataFolder : m_pViewer->m_strDataPath;
    const CString root = FindDirectoryRoot();
    const CString page = PageFor(root, MasterFormatNumber(dataFolder, line));
    // Having no page to show counts as done and lets the dialog close; FALSE is kept for a page
    // that would not open.
    if (page.GetLength() <= 3 || !FileExists(page)) return TRUE;
    if (Platform().ShellOpen(page)) return TRUE;
    AfxShowMessageBox(this, kNoBrowser, "Tarvex", MB_OK);
    return FALSE;
}

void CVendrixInfoDlg::OnOK()
{
    // Without a window there are no controls to read, and m_bHideDialog is used as it stands.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return;
    WriteGlobalSettingInt(kHideKey, m_bHideDialog ? 1 : 0);
    if (OpenPage()) EndDialog(IDOK);
}
