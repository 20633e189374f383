#include "viewers/Model.h"

#include "common/AppSettings.h"

IMPLEMENT_DYNAMIC(CModel, CViewer)

CModel::CModel()
{
    SetTable(&m_matrixTable);
    InitGridTemplateName("DontLoadThis");
    m_nMinColumns = 40;
    m_bStyleFirstRow = FALSE;
    m_strMasterCostList = "Master.ADL";
    m_strProjectCostList = "Default.MDL";
    m_strExportName = "Exp_MD.xlsx";
    m_strCostListFilter = "Model DataList Files (*.mdl)|*.mdl||";
    m_strCostListExt = "mdl";
    m_nFirstCostColumn = 5;
    m_nLastCostColumn = 7;
    m_strIndexTable = "SFCMIndx.tsk";
    m_nKeyColumn = 1;
    m_strTitleCaption = "All Division 18 Costs";
    m_strLocationCaption = "National Average Costs";
    m_strDivision = "18";
    m_nWageType = -1;
    m_strAllRefsMenuFile = "MdAllRef.mnu";
    m_strRefTable = "RefModel.tsk";
    m_strRefPdfFolder = "PDF/Models/RefPDF/";
    m_strMiscPdfFolder = "PDF/Model/MISC/";
    m_strSettingsPrefix = "Division 18";
    m_bCostListHidden = TRUE;
    m_bCostListReportFirst = TRUE;
    m_nCostListMenu = 7022;
    m_titleLabel.SetFontAndColors("MS Sans Serif", 120, TRUE, theSettings.m_crCaption1Text, theSettings.m_crTheme);
    m_statusLabel.SetFontAndColors("MS Sans Serif", 100, TRUE, theSettings.m_crCaption2Text, theSettings.m_crTheme);
}

CModel::~CModel() = default;

void CModel::ShowModelImage() {}

void CModel::SelectRowFromCombos(int) {}
