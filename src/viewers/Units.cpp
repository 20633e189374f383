// CUnits: construction and the columns of each wage rate (the record sets, outline and opening of a division
// are CLineViewer's, in the unit viewer's style).
#include "viewers/Units.h"

// Sets up the unit cost viewer on top of CLineViewer. The constructor passes a filled Style to the
// base and sets file names and grid column numbers; DefineColumns then registers the table fields
// that feed the grid. For the wage-dependent columns it asks WageField for the field name under
// m_nWageType, and it keeps the returned indexes in m_columnIndex, through which ColumnText reads
// the texts of a record. A changed wage type therefore reaches the fields when DefineColumns runs
// again. RowKindOf supplies the row kind on which FormatRow and SetCellText branch.
IMPLEMENT_DYNAMIC(CUnits, CLineViewer)

namespace {

CLineViewer::Style UnitsStyle()
{
    CLineViewer::Style s;
    s.tableFile = "Units.tsk";
    s.titleCache = "BU";
    s.headingCache = "HU";
    s.outlineCache = "UN";
    s.addNoteLines = TRUE;
    s.outlineMessage = TRUE;
    s.clearDescriptionHeader = TRUE;
    s.outlineWaitMode = 3;
    // Hidden columns still carry data: 13 is read back as the line number, and 19 to 21 hold the
    // O&P parts from which SetCellText adds up column 12.
    s.hiddenColumns = {13, 14, 15, 17, 18, 19, 20, 21};
    s.row1FromTable = TRUE;
    s.subsectionFromParentRow = TRUE;
    s.headingInHeader = TRUE;
    s.parentInDivision = TRUE;
    s.graphicFolder = "PDF/Unit/GraphPDF/";
    s.crewOnDoubleClick = TRUE;
    s.popupOfClickedLine = TRUE;
    return s;
}

}  // namespace

// The base constructor runs before m_unitTable is constructed, so it may bind to the table but
// must not use its contents.
CUnits::CUnits() : CLineViewer(m_unitTable, UnitsStyle())
{
    InitGridTemplateName("Master.uvw");
    m_strMasterCostList = "Master.UDL";
    m_strProjectCostList = "Default.UDL";
    m_strExportName = "Exp_Unit.xlsx";
    m_strCostListFilter = "Unit Cost DataList Files (*.udl)|*.udl||";
    m_strCostListExt = "udl";
    // Columns 8 to 12 are the bare material, labor, equipment and total, then the total with O&P.
    // Other methods repeat these bounds as literals, so a shift has to be made there too.
    m_nFirstCostColumn = 8;
    m_nLastCostColumn = 12;
    m_strIndexTable = "UnitIndx.tsk";
    m_strTitleCaption = "All Unit Costs";
    m_strDivision = "01";
    m_nWageType = 0;
    m_nMinColumns = 21;
    m_strAllRefsMenuFile = "UnAllRef.mnu";
    m_strRefTable = "RefUnit.tsk";
    m_strRefPdfFolder = "PDF/Unit/RefPDF/";
    m_strSettingsPrefix = "Units";
}

CUnits::~CUnits() = default;

// ---- names -----------------------------------------------------------------------------------------------------

CString CUnits::GetDivisionName(int number)
{
    static const char* const kNames[] = {
        "1 General Requirements", "2 Site Work", "3 Concrete ", "4 Masonry", "5 Metals", "6 Wood and Plastics",
        "7 Thermal and Moisture Protection", "8 Doors and Windows", "9 Finishes", "10 Specialties", "11 Equipment",
        "12 Furnishings", "13 Special Construction", "14 Conveying Systems", "15 Mechanical", "16 Electrical"};
    // Numbers count from 1 and the array from 0, so 4 reads kNames[3], "4 Masonry"; 0 or 17 gives
    // an empty string.
    return number >= 1 && number <= 16 ? CString(kNames[number - 1]) : CString();
}

// Codes are compared exactly, case included; an empty or unknown code falls through to an ordinary
// priced line.
int CUnits::RowKindOf(const CString& formatCode)
{
    if (formatCode == "H1" || formatCode == "H2") return kHeadingRow;
    if (formatCode == "H3") return kSectionHeadingRow;
    if (formatCode == "C1") return kNoteRow;
    return kLineRow;
}

// Descriptive fields are picked by their whole name, cost fields are joined from a wage prefix and
// a cost name. Slot kLaborOp gives "StdLaborCostOp" for type 0 and "RrlaborCostOp" for type 2. A
// slot that does not depend on the wage gives an empty string.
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
    // The default case returns, so cost is between 0 and 7 by the time it indexes kCosts.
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
    // A repeated call must start from an empty list, or the new fields would be added behind those
    // of the earlier wage type.
    ClearColumns();
    const int w = m_nWageType;
    int* index = m_columnIndex;
    // AddFormatColumns receives just the bare array and fills it by position, so these seven slots
    // must keep their places at the front of the enum.
    static_assert(kFormatCode == 0 && kFormatType == 1 && kFormatCharacters == 2 && kIndentCode == 3 &&
                  kImperialIndicator == 4 && kMetricIndicator == 5 && kPercentFlag == 6);
    AddFormatColumns(index);
    index[kCircleRef] = AddColumn("CircleRefNum", "Reference", 14);
    index[kGraphicRef] = AddColumn("GraphicRefNum", "Reference", 17);
    static const char* const kMoreRefs[] = {"CircleRefNum2", "CircleRefNum3", "CircleRefNum4", "CircleRefNum5",
                                            "CircleRefNum6", "CircleRefNum7", "CircleRefNum8"};
    // Relies on kCircleRef2 to kCircleRef8 being consecutive in the enum: i = 6 lands on
    // kCircleRef8.
    for (int i = 0; i < 7; ++i) index[kCircleRef2 + i] = AddColumn(kMoreRefs[i], "Reference", 0);
    index[kLineNumber] = AddLineNumberColumns();
    index[kBookDesc] = AddColumn(WageField(kBookDesc, w), "", 3);
    index[kCrewCode] = AddColumn("CrewCode", "Crew", 4);
    index[kDailyOutput] = AddColumn(WageField(kDailyOutput, w), "Daily Output", 5);
    index[kLaborHours] = AddColumn(WageField(kLaborHours, w), "Labor Hours", 6);
    index[kUnit] = AddColumn(WageField(kUnit, w), "Unit", 7);
    // The three bare parts must be registered before the bare total, because SetCellText sums
    // m_adjusted[0] to [2] when it reaches column 11.
    index[kBareMaterial] = AddColumn(WageField(kBareMaterial, w), "Bare Mat.", 8);
    index[kBareLabor] = AddColumn(WageField(kBareLabor, w), "Bare Labor", 9);
    index[kBareEquipment] = AddColumn(WageField(kBareEquipment, w), "Bare Equip.", 10);
    index[kBareTotal] = AddColumn(WageField(kBareTotal, w), "Bare Total", 11);
    // These parts stand right of column 12 in the grid but must be registered before it: its total
    // is recomputed from them, and a later registration would add up the parts of the row before.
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
