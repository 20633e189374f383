#include "viewer/CrewLookupDlg.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"

BEGIN_MESSAGE_MAP(CCrewLookupDlg, CColoredDlg)
END_MESSAGE_MAP()

CCrewLookupDlg::CCrewLookupDlg(CWnd* pParent) : CColoredDlg(IDD, pParent)
{
    m_windowPosition.Init(this, TRUE, TRUE, "Crew Lookup", TRUE);
}

CCrewLookupDlg::~CCrewLookupDlg() = default;

void CCrewLookupDlg::GetTablePaths(LPCTSTR dataPath, int wageType, CString& crew, CString& labor, CString& equip)
{
    static const char* const kTables[4][3] = {{"CrewSTD.tsk", "LaborSTD.tsk", "EquipSTD.tsk"},
                                              {"CrewMET.tsk", "LaborSTD.tsk", "EquipMET.tsk"},
                                              {"CrewRR.tsk", "LaborRR.tsk", "EquipSTD.tsk"},
                                              {"CrewOPN.tsk", "LaborOPN.tsk", "EquipSTD.tsk"}};
    const int row = wageType >= 0 && wageType < 4 ? wageType : 0;
    const CString folder(dataPath);
    crew = folder + kTables[row][0];
    labor = folder + kTables[row][1];
    equip = folder + kTables[row][2];
    if (row == 2 && !FileExists(ResolveUpdatedPath(crew))) crew = folder + "CrewSTD.tsk";
}

void CCrewLookupDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Text(pDX, 1049, m_strCrewFile);
    DDX_Text(pDX, 1050, m_strLaborFile);
    DDX_Text(pDX, 1051, m_strEquipFile);
    DDX_Control(pDX, 1035, m_grid);
    DDX_Text(pDX, 1052, m_strCrewKey);
}

BOOL CCrewLookupDlg::OnInitDialog()
{
    CColoredDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    if (!FillCrewGrid()) {
        OnOK();
        return FALSE;
    }
    m_windowPosition.Restore();
    return TRUE;
}

BOOL CCrewLookupDlg::FillCrewGrid() { return FALSE; }

void CCrewLookupDlg::OnFilePrint() {}

void CCrewLookupDlg::OnSize(UINT nType, int cx, int cy)
{
    m_windowPosition.SaveSize(nType, cx, cy);
    if (m_grid.GetSafeHwnd()) m_grid.MoveWindow(0, 0, cx, cy);
}

void CCrewLookupDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }
