// CCostListWindow: what a viewer sees of its CostList window. The window itself (CCostListDlg) lives in
// src/costlist, above this library; the viewer makes it through the window maker below.
#pragma once

#include "common/ui/ColoredDlg.h"
#include "framework/core/CString.h"

class CSpreadSheet;
class CViewer;

class CCostListWindow : public CColoredDlg {     // implemented by CCostListDlg (src/costlist)
public:
    CCostListWindow() : CColoredDlg(144) {}
    ~CCostListWindow() override = default;
    using CColoredDlg::Create;

    // Handed over by CViewer::ShowCostList before Create.
    CCostListWindow** m_ppOwnerSlot = nullptr;   // the viewer's m_pCostList, cleared by the destructor
    CViewer* m_pViewer = nullptr;
    CSpreadSheet* m_pViewerGrid = nullptr;       // parent window
    CString m_strMasterFile, m_strProjectFile;   // program folder + master name; the viewer's project file
    CString m_strFilter = "CostList Files (*.?dl)|*.?dl||", m_strExtension = "?dl";
    BOOL m_bStayHidden = FALSE, m_bReportFirst = FALSE;
    int m_nMenuId = 0;                           // 0 or 7022
    int m_nDuplicateColumn = -1;                 // written by PrepareCostListKey
    CString m_strDuplicateKey;
    BOOL m_bUpdating = FALSE;                    // read by the model viewer
    int m_nViewMode = 0;                         // 0 lines, 1 summary, 2 detail
    virtual BOOL Create() = 0;                   // template 144, parent m_pViewerGrid
    virtual void Close() = 0;
    virtual BOOL CheckLines(BOOL report) = 0;
    virtual void OnAddCurrentLine() = 0;
    virtual void ShowSummaryView() = 0;
    virtual void ShowDetailView() = 0;
    virtual void SetQuantityCellFormat() = 0;    // the four formats: on the lines grid's addressed cells
    virtual void SetCostCellFormat() = 0;
    virtual void SetTotalCellFormat() = 0;
    virtual void SetTextCellFormat() = 0;
    virtual void CopyCellFromViewer(long viewerRow, long viewerColumn, long costRow, long costColumn,
                                    BOOL numeric) = 0;
    virtual CSpreadSheet* GetLinesGrid() = 0;
};
// The window maker, installed by RegisterCostListWindow() (src/costlist); null until then (no window).
void SetCostListWindowFactory(CCostListWindow* (*factory)());
CCostListWindow* NewCostListWindow();
