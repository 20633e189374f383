/*
 * Lets the user pick one update folder of the current data year, or none. OnInitDialog lists the
 * folders below UpdateRoot and preselects the one handed in through m_strUpdateFolder. OnOK puts
 * the choice back into that same member as a shortened path, so the caller reads it after the
 * dialog ends.
 */
#include "shell/SelectUpdateDlg.h"

#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "shell/ListLook.h"

namespace {

constexpr UINT IDC_UPDATE_LIST = 1149;
constexpr UINT IDC_UPDATE_FOLDER = 1150;

}  // namespace

BEGIN_MESSAGE_MAP(CSelectUpdateDlg, CColoredDlg)
END_MESSAGE_MAP()

CSelectUpdateDlg::CSelectUpdateDlg(CWnd* pParent) : CColoredDlg(IDD_SELECT_UPDATE, pParent) {}

CSelectUpdateDlg::~CSelectUpdateDlg() = default;

CString CSelectUpdateDlg::UpdateRoot()
{
    // For data year "2019" the key is "2019 UpdatePaths" and the default ends in
    // "Updates/Cost2019/".
    const CString year = theSettings.m_strDataYear;
    const CString def = AddTrailingSlash(theSettings.m_strProgramFolder) + "Updates/Cost" + year + "/";
    return AddTrailingSlash(GetGlobalSetting(year + " UpdatePaths", def));
}

void CSelectUpdateDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UPDATE_LIST, m_updateList);
    DDX_Text(pDX, IDC_UPDATE_FOLDER, m_strUpdateFolder);
}

BOOL CSelectUpdateDlg::OnInitDialog()
{
    MakeShortPath(m_strUpdateFolder);
    // The base call binds m_updateList, so the list can be filled only after it.
    CColoredDlg::OnInitDialog();
    SetDialogIcon(this, ICON_SMALL);
    SetHomeListLook(m_updateList);

    m_strUpdateRoot = UpdateRoot();
    m_updateNames.RemoveAll();
    int current = 0;
    // Folders only, by name; nothing whose name starts with '.'.
    CFileFind find;
    BOOL more = find.FindFile(m_strUpdateRoot + "*.*");
    while (more) {
        // The result tells whether a further entry follows, so the last one is still handled in
        // this pass.
        more = find.FindNextFile();
        const CString name = find.GetFileName();
        if (name.IsEmpty() || name[0] == '.' || !find.IsDirectory()) continue;
        m_updateNames.Add(name);
        // Row 0 is kNoUpdate, so the size after Add is the folder's row: the third folder gives 3.
        if (!m_strUpdateFolder.IsEmpty() && SamePath(m_strUpdateRoot + name + "/", m_strUpdateFolder))
            current = static_cast<int>(m_updateNames.GetSize());
    }
    if (m_updateNames.GetSize() == 0) {
        m_strUpdateFolder.Empty();
        UpdateData(FALSE);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_updateList.AddString(kNoUpdate);
    for (int i = 0; i < static_cast<int>(m_updateNames.GetSize()); ++i) m_updateList.AddString(m_updateNames[i]);
    m_updateList.SetCurSel(current);
    CenterWindow();
    return TRUE;
}

void CSelectUpdateDlg::OnOK()
{
    const int selected = m_updateList.GetCurSel();
    // Covers both row 0 and the -1 of no selection.
    if (selected <= 0) {
        m_strUpdateFolder.Empty();
    } else {
        CString name;
        m_updateList.GetText(selected, name);
        m_strUpdateFolder = m_strUpdateRoot + name + "/";
        MakeShortPath(m_strUpdateFolder);
    }
    UpdateData(FALSE);
    EndDialog(IDOK);
}
