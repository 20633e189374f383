// CSystemComponentsDlg: the unit cost lines an assembly is priced from (template 8919, modal): per component
// its description, quantity per assembly unit, unit, and the material, installation and total costs it
// contributes at the national costs including overhead and profit of the wage rate, with a totals row. The
// assemblies viewer sets the data folder, the assembly number and description and the wage rate.
#pragma once

#include "common/ui/ColoredDlg.h"
#include "common/ui/WindowPosition.h"
#include "tables/TeskTable.h"
#include "viewer/SpreadSheet.h"

class CSystemComponentsDlg : public CColoredDlg {
public:
    enum { IDD = 8919 };
    explicit CSystemComponentsDlg(CWnd* pParent = nullptr);
    ~CSystemComponentsDlg() override;

    // "System " and the number regrouped: 0211104100 gives "System 2.1-110-4100" (a shorter number a
    // shorter title).
    static CString MakeTitle(const CString& number);

    // Loads "Master.asc" and writes the title, the description, one row per component and the totals.
    void FillComponentsGrid();
    void OnFilePrint();

    CWindowPosition m_windowPosition;
    CSpreadSheet m_grid;   // 1035
    CString m_strDataPath;
    int m_nWageType = 0;
    CString m_strAssemblyNum;
    CString m_strAssemblyDesc;
    CTeskTable m_compTable;    // "AssmComp.tsk"
    CTeskTable m_unitsTable;   // "Units.tsk"
    long m_nComponentCount = 0;   // rows written by FillComponentsGrid

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;

    DECLARE_MESSAGE_MAP()
};
