#include "viewers/Assm.h"

#include "common/AppSettings.h"

IMPLEMENT_DYNAMIC(CAssm, CViewer)

CAssm::CAssm()
{
    SetTable(&m_assmTable);
    InitGridTemplateName("Master.avw");
    m_strMasterCostList = "Master.ADL";
    m_strProjectCostList = "Default.ADL";
    m_strExportName = "Exp_Assm.xlsx";
    m_strCostListFilter = "Assembly DataList Files (*.adl)|*.adl||";
    m_strCostListExt = "adl";
    m_nFirstCostColumn = 5;
    m_nLastCostColumn = 7;
    m_strIndexTable = "AssmIndx.tsk";
    m_nKeyColumn = 39;
    m_strTitleCaption = "All Assembly Costs";
    m_strLocationCaption = "National Average Costs";
    m_strDivision = "01";
    m_nWageType = 0;
    m_bResetAfterFill = TRUE;
    m_strAllRefsMenuFile = "AsAllRef.mnu";
    m_strRefTable = "RefAssm.tsk";
    m_strRefPdfFolder = "PDF/Assm/RefPDF/";
    m_strSettingsPrefix = "Assembly";
    m_titleLabel.SetFontAndColors("MS Sans Serif", 120, TRUE, theSettings.m_crCaption1Text, theSettings.m_crCaption1Back);
    m_statusLabel.SetFontAndColors("MS Sans Serif", 100, TRUE, theSettings.m_crCaption2Text, theSettings.m_crCaption2Back);
}

CAssm::~CAssm() = default;
