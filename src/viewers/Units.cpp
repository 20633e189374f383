#include "viewers/Units.h"

#include "common/AppSettings.h"

IMPLEMENT_DYNAMIC(CUnits, CViewer)

CUnits::CUnits()
{
    SetTable(&m_unitTable);
    InitGridTemplateName("Master.uvw");
    m_strMasterCostList = "Master.UDL";
    m_strProjectCostList = "Default.UDL";
    m_strExportName = "Exp_Unit.xlsx";
    m_strCostListFilter = "Unit Cost DataList Files (*.udl)|*.udl||";
    m_strCostListExt = "udl";
    m_nFirstCostColumn = 8;
    m_nLastCostColumn = 12;
    m_strIndexTable = "UnitIndx.tsk";
    m_nKeyColumn = 13;
    m_strTitleCaption = "All Unit Costs";
    m_strLocationCaption = "National Average Costs";
    m_strDivision = "01";
    m_nWageType = 0;
    m_bResetAfterFill = TRUE;
    m_nMinColumns = 21;
    m_bStyleFirstRow = TRUE;
    m_nPressedButton = 0;
    m_nShownPressed = 0;
    m_strAllRefsMenuFile = "UnAllRef.mnu";
    m_strRefTable = "RefUnit.tsk";
    m_strRefPdfFolder = "PDF/Unit/RefPDF/";
    m_strMiscPdfFolder = "PDF/Unit/MISC/";
    m_strSettingsPrefix = "Units";
    m_titleLabel.SetFontAndColors("MS Sans Serif", 120, TRUE, theSettings.m_crCaption1Text, theSettings.m_crCaption1Back);
    m_statusLabel.SetFontAndColors("MS Sans Serif", 100, TRUE, theSettings.m_crCaption2Text, theSettings.m_crCaption2Back);
}

CUnits::~CUnits() = default;
