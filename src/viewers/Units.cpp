// CUnits: construction, the columns of each wage rate, the record sets and outline with their caches, and
// opening the tables of a division.
#include "viewers/Units.h"

#include "common/AppSettings.h"
#include "common/Profile.h"
#include "common/WindowHelpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/WinApp.h"
#include "viewer/CellFormat.h"
#include "viewer/GridHider.h"
#include "viewer/SpreadSheet.h"
#include "viewers/LineViewer.h"

#include <cstdlib>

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
    m_bParentLineRow = TRUE;
}

CUnits::~CUnits() = default;

// ---- names -----------------------------------------------------------------------------------------------------

CString CUnits::GetDivisionName(int number)
{
    static const char* const kNames[] = {
        "1 General Requirements", "2 Site Work", "3 Concrete ", "4 Masonry", "5 Metals", "6 Wood and Plastics",
        "7 Thermal and Moisture Protection", "8 Doors and Windows", "9 Finishes", "10 Specialties", "11 Equipment",
        "12 Furnishings", "13 Special Construction", "14 Conveying Systems", "15 Mechanical", "16 Electrical"};
    return number >= 1 && number <= 16 ? CString(kNames[number - 1]) : CString();
}

int CUnits::RowKindOf(const CString& formatCode)
{
    if (formatCode == "H1" || formatCode == "H2") return kHeadingRow;
    if (formatCode == "H3") return kSectionHeadingRow;
    if (formatCode == "C1") return kNoteRow;
    return kLineRow;
}

CString CUnits::WageField(int slot, int wageType)
{
    // Union (and unset), metric, repair and remodelling, open shop; the stored names keep their capitals.
    const int w = wageType >= 0 && wageType <= 3 ? wageType : 0;
    auto pick = [w](const char* u, const char* m, const char* r, const char* o) {
        const char* names[] = {u, m, r, o};
        return CString(names[w]);
    };
    switch (slot) {
    case kBookDesc: return pick("BookDesc", "MetricBookDesc", "BookDesc", "BookDesc");
    case kDailyOutput: return pick("DailyOutput", "MetricDailyOutput", "DailyOutput", "DailyOutput");
    case kLaborHours: return pick("StdManhours", "MetricManhours", "RrManhours", "OpnManhours");
    case kUnit: return pick("Unit", "MetricUnit", "Unit", "Unit");
    case kGeneralDesc: return pick("GeneralDesc", "MetricGeneralDesc", "GeneralDesc", "GeneralDesc");
    default: break;
    }
    static const char* const kCosts[][2] = {
        {"MaterialCost", "materialCost"}, {"LaborCost", "laborCost"}, {"EquipmentCost", "equipmentCost"},
        {"TotalCost", "totalCost"},       {"MatCostOp", "matCostOp"}, {"LaborCostOp", "laborCostOp"},
        {"EquipmentCostOp", "equipmentCostOp"}, {"TotalCostOp", "totalCostOp"}};
    int cost = -1;
    switch (slot) {
    case kBareMaterial: cost = 0; break;
    case kBareLabor: cost = 1; break;
    case kBareEquipment: cost = 2; break;
    case kBareTotal: cost = 3; break;
    case kMaterialOp: cost = 4; break;
    case kLaborOp: cost = 5; break;
    case kEquipmentOp: cost = 6; break;
    case kTotalOp: cost = 7; break;
    default: return CString();
    }
    static const char* const kPrefixes[] = {"Std", "Metric", "Rr", "Opn"};
    // Repair and remodelling and open shop continue in lower case.
    return CString(kPrefixes[w]) + kCosts[cost][w >= 2 ? 1 : 0];
}

// ---- columns ---------------------------------------------------------------------------------------------------

BOOL CUnits::DefineColumns()
{
    ClearColumns();
    const int w = m_nWageType;
    int* index = m_columnIndex;
    index[kFormatCode] = AddColumn("FormatCode", "Format", 0);
    index[kFormatType] = AddColumn("FormatType", "Type", 0);
    index[kFormatCharacters] = AddColumn("FormatCharacters", "Chars", 0);
    index[kIndentCode] = AddColumn("IndentCode", "Indent", 0);
    index[kImperialIndicator] = AddColumn("ImperialIndicator", "Imperial", 0);
    index[kMetricIndicator] = AddColumn("MetricIndicator", "Metric", 0);
    index[kPercentFlag] = AddColumn("PercentFlag", "Percent", 0);
    index[kCircleRef] = AddColumn("CircleRefNum", "Reference", 14);
    index[kGraphicRef] = AddColumn("GraphicRefNum", "Reference", 17);
    static const char* const kMoreRefs[] = {"CircleRefNum2", "CircleRefNum3", "CircleRefNum4", "CircleRefNum5",
                                            "CircleRefNum6", "CircleRefNum7", "CircleRefNum8"};
    for (int i = 0; i < 7; ++i) index[kCircleRef2 + i] = AddColumn(kMoreRefs[i], "Reference", 0);
    AddColumn("CsiLineNum", "", 13);
    AddColumn("CsiLineNum", "", 1);
    AddColumn("CsiLineNum", "", 16);
    index[kLineNumber] = AddColumn("CsiLineNum", "", 2);
    index[kBookDesc] = AddColumn(WageField(kBookDesc, w), "", 3);
    index[kCrewCode] = AddColumn("CrewCode", "Crew", 4);
    index[kDailyOutput] = AddColumn(WageField(kDailyOutput, w), "Daily Output", 5);
    index[kLaborHours] = AddColumn(WageField(kLaborHours, w), "Labor Hours", 6);
    index[kUnit] = AddColumn(WageField(kUnit, w), "Unit", 7);
    index[kBareMaterial] = AddColumn(WageField(kBareMaterial, w), "Bare Mat.", 8);
    index[kBareLabor] = AddColumn(WageField(kBareLabor, w), "Bare Labor", 9);
    index[kBareEquipment] = AddColumn(WageField(kBareEquipment, w), "Bare Equip.", 10);
    index[kBareTotal] = AddColumn(WageField(kBareTotal, w), "Bare Total", 11);
    index[kMaterialOp] = AddColumn(WageField(kMaterialOp, w), "Mat. O&P", 19);
    index[kLaborOp] = AddColumn(WageField(kLaborOp, w), "Labor O&P", 20);
    index[kEquipmentOp] = AddColumn(WageField(kEquipmentOp, w), "Equip. O&P", 21);
    index[kTotalOp] = AddColumn(WageField(kTotalOp, w), "Total Incl. O&P", 12);
    index[kGeneralDesc] = AddColumn(WageField(kGeneralDesc, w), "General Description", 15);
    index[kQuantity] = AddColumn("Quantity", "Crew Quantity", 18);
    m_nColumnCount = m_columnFields.GetSize();
    m_bHeadersApplied = FALSE;
    return TRUE;
}

// ---- captions ----------------------------------------------------------------------------------------------------

BOOL CUnits::SetCaptions(LPCTSTR titleCaption, int division)
{
    if (!HasGrid()) return FALSE;
    m_strTitleCaption = titleCaption ? titleCaption : "";
    if (m_buttons[kTitleButton].GetSafeHwnd()) SetWindowTextEx(&m_buttons[kTitleButton], m_strTitleCaption, TRUE);
    if (m_titleLabel.GetSafeHwnd()) m_titleLabel.SetWindowText(GetDivisionName(division));
    return TRUE;
}

// ---- record sets and outline ---------------------------------------------------------------------------------------

CString CUnits::CachePath(LPCTSTR prefix, LPCTSTR extension) const
{
    const CString name = lineviewer::CacheName(prefix, GetTitleMixId(), IsMetric(), extension);
    return name.IsEmpty() ? CString() : theSettings.m_strMenuFolder + name;
}

namespace {

lineviewer::Selection SelectionOf(CUnits& units)
{
    lineviewer::Selection s;
    s.titles = &units.m_openTitles;
    s.metric = units.m_nWageType == 1;
    s.addNoteLines = TRUE;
    s.storedFilters = theSettings.m_nStoredFilters != 0;
    s.titleCache = units.CachePath("BU", "flt");
    s.headingCache = units.CachePath("HU", "flt");
    s.waitMessage = [&units] { units.ShowWaitMessage("Please wait while that information is accessed...", 3); };
    return s;
}

}  // namespace

BOOL CUnits::SelectOpenTitles()
{
    lineviewer::SelectOpenTitles(m_unitTable, SelectionOf(*this));
    return TRUE;
}

BOOL CUnits::SelectHeadingLines()
{
    lineviewer::SelectHeadingLines(m_unitTable, SelectionOf(*this));
    return TRUE;
}

BOOL CUnits::BuildIndexOutline()
{
    const CString mix = GetTitleMixId();
    if (m_bOutlineBuilt && mix == m_strOutlineMix && IsMetric() == m_bOutlineMetric && !m_bReloadPending) return TRUE;
    m_bOutlineBuilt = TRUE;
    m_strOutlineMix = mix;
    m_bOutlineMetric = IsMetric();
    const CString path = CachePath("UN", "mnu");
    if (theSettings.m_nStoredMenus && !path.IsEmpty() && m_indexOutline.LoadFromFile(path)) {
        if (m_indexOutline.GetCount() > 0) return TRUE;
    }
    CToggleMessageDlg message(503, nullptr, FALSE);
    message.DoModal();
    SelectHeadingLines();
    lineviewer::BuildOutline(m_unitTable, m_indexOutline, "BookDesc", &CUnits::GetDivisionName);
    // An empty outline is never cached.
    if (theSettings.m_nStoredMenus && !path.IsEmpty() && m_indexOutline.GetCount() > 0) m_indexOutline.SaveToFile(path);
    return TRUE;
}

// ---- opening a division ------------------------------------------------------------------------------------------

BOOL CUnits::OpenTables()
{
    CWaitCursor wait;
    m_bRefillPending = FALSE;
    if (m_unitTable.m_recordSet.GetCount() == 0 || m_bReloadPending) OpenDisplayedTable(m_strDataPath + "Units.tsk");
    if (!HasGrid()) return 0;

    CCellFormat none;
    SetColumnHeaderText(3, "", &none);
    if (m_nWageType != m_nDefinedWage || m_bReloadPending) {
        m_nDefinedWage = m_nWageType;
        DefineColumns();
    }
    if (m_strZipPrefix != m_strLoadedZip || m_bReloadPending) {
        m_strLoadedZip = m_strZipPrefix;
        m_locationFactors.Load(m_strZipPrefix, m_strDataPath + "CCI.tsk");
    }
    SetCaptions(m_strTitleCaption, std::atoi(m_strDivision));
    ShowWaitMessage("Please wait while that information is accessed...", 3);

    BuildIndexOutline();
    SelectOpenTitles();
    // The parent lines follow the open titles and the measurement system.
    const CString mix = GetTitleMixId();
    if (m_boldSet.GetBitCount() == 0 || m_bReloadPending || mix != m_strBoldMix || IsMetric() != m_bBoldMetric ||
        m_boldSet.GetBitCount() != m_unitTable.m_recordSet.GetBitCount()) {
        m_unitTable.SelectByKey(TeskSelectAnd, m_unitTable.GetFieldIndex("FormatType"),
                                m_unitTable.FindString("BOLD", 1, false));
        m_unitTable.GetRecordSet(m_boldSet);
        m_nBoldPosition = -1;
        m_strBoldMix = mix;
        m_bBoldMetric = IsMetric();
        SelectOpenTitles();
    }
    m_unitTable.SelectByKey(TeskSelectAnd, m_unitTable.GetFieldIndex("CsiPart1"),
                            m_unitTable.FindString(m_strDivision, 1, false));
    // The first two lines of the division are not shown.
    for (int i = 0; i < 2; ++i) {
        const int first = m_unitTable.m_recordSet.FindNext(-1, true);
        if (first >= 0) m_unitTable.SetRecordFlag(first, 0);
    }
    m_unitTable.GetRecordSet(m_divisionSet);
    const int count = m_divisionSet.GetCount();

    CGridHider hider;
    hider.Hide(m_pGrid);
    SetGridTemplateName("Master.uvw");
    EnableVirtualMode(theSettings.m_nRowsAtOnce, theSettings.m_nRowsInMemory);
    for (long column : {13, 14, 15, 17, 18, 19, 20, 21}) SetColumnVisible(column, FALSE, TRUE);
    SetGridRowCount(count + 1);
    m_nParentLineRecord = -1;
    SetCaptions(m_strTitleCaption, std::atoi(m_strDivision));
    m_bReloadPending = FALSE;
    return count;
}
