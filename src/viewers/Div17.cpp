#include "viewers/Div17.h"

#include "common/AppSettings.h"

IMPLEMENT_DYNAMIC(CDiv17, CViewer)

CDiv17::CDiv17()
{
    SetTable(&m_div17Table);
    InitGridTemplateName("Master.dvw");
    m_strMasterCostList = "Master.DDL";
    m_strProjectCostList = "Default.DDL";
    m_strExportName = "Exp_SF.xlsx";
    m_strCostListFilter = "Division 17 DataList Files (*.ddl)|*.ddl||";
    m_strCostListExt = "ddl";
    m_nFirstCostColumn = 5;
    m_nLastCostColumn = 7;
    m_strIndexTable = "D17Index.tsk";
    m_nKeyColumn = 13;
    m_strTitleCaption = "All Division 17 Costs";
    m_strLocationCaption = "National Average Costs";
    m_strDivision = "17";
    m_nWageType = -1;
    m_bResetAfterFill = TRUE;
    m_nMinColumns = 17;
    m_bStyleFirstRow = TRUE;
    m_nPressedButton = 0;
    m_nShownPressed = 0;
    m_strMiscPdfFolder = "PDF/Unit/MISC/";
    m_strSettingsPrefix = "Division 17";
    m_titleLabel.SetFontAndColors("MS Sans Serif", 120, TRUE, theSettings.m_crCaption1Text, theSettings.m_crTheme);
    m_statusLabel.SetFontAndColors("MS Sans Serif", 100, TRUE, theSettings.m_crCaption2Text, theSettings.m_crTheme);
}

CDiv17::~CDiv17() = default;
