// CCrewLookupDlg: the make-up of one crew (or a single trade) as a small cost sheet (template 141, modal):
// one row per member with hourly and daily bare and O&P costs, the costs per labour-hour and the daily totals.
// The viewer sets the crew code, the crew count, the three table paths of its wage rate and optionally the
// wage-rate name; the code is looked up in upper case.
#pragma once

#include "common/ui/ColoredDlg.h"
#include "common/ui/WindowPosition.h"
#include "viewer/SpreadSheet.h"

// The File menu of the crew sheet, and its Print command.
constexpr UINT kCrewMenuId = 7021;
constexpr UINT kCrewPrintCommand = 1079;
// Registers that menu (once); every window that shows it calls this before its template is made.
void RegisterCrewMenu();

class CCrewLookupDlg : public CColoredDlg {
public:
    enum { IDD = 141 };
    explicit CCrewLookupDlg(CWnd* pParent = nullptr);
    ~CCrewLookupDlg() override;

    // The crew, labour and equipment table names of a wage rate (0 union, 1 metric, 2 R&R, 3 open shop), each
    // after dataPath; R&R takes "CrewSTD.tsk" when dataPath has no "CrewRR.tsk".
    static void GetTablePaths(LPCTSTR dataPath, int wageType, CString& crew, CString& labor, CString& equip);

    // Fills the sheet; FALSE (the dialog then ends) for a missing layout or table or an unknown code.
    BOOL FillCrewGrid();
    void OnFilePrint();

    CWindowPosition m_windowPosition;
    CString m_strCrewFile;    // 1049
    CString m_strLaborFile;   // 1050
    CString m_strEquipFile;   // 1051
    CSpreadSheet m_grid;      // 1035
    CString m_strCrewKey;     // 1052
    CString m_strWageName;
    int m_nCrewCount = 1;
    long m_nMemberCount = 0;   // rows filled by FillCrewGrid

    // Layout rows for n members: the spacer at n + 5, the totals at n + 6.
    void FitMemberRows(long n);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;

    DECLARE_MESSAGE_MAP()
};
