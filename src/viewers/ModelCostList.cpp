// CModel: the model's CostList. The Parameters dialog before a transfer, the transfer itself (the model
// expanded into its assemblies, the basement assemblies and the common additives with a quantity), the check
// of a line against the viewer and the way back from a CostList to the model.
#include "viewers/Model.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/Controls.h"
#include "framework/WinApp.h"
#include "tables/TypedTables.h"
#include "viewer/CostListWindow.h"
#include "viewer/SheetHelpers.h"
#include "viewer/SpreadSheet.h"
#include "viewers/ModelCosts.h"
#include "viewers/ModelParamsDlg.h"

#include <vector>

namespace {

// Entry c - 1 heads column c, so the order must match the columns WriteCostListLine fills. Of the
// two "Type" columns, 9 is the wage type and 13 the model's wall and frame combination.
const char* const kHeaders[kModelCostListColumns] = {
    "Qty",          "Assembly Number",  "Description",      "Unit",         "Mat.",
    "Inst.",        "Total",            "Zip Code Prefix",  "Type",         "Release",
    "Note",         "Model",            "Type",             "SF Area",      "LF Perim",
    "Stories",      "Story Height",     "Partition Density", "Partition Height", "Door Density",
    "Architectural Fees", "General Conditions", "Window Area", "Factor",  "Basement",
    "Model Description", "City",        "Additive"};

// The keys of the parameters section, with the CostList columns that carry them.
struct ParameterKey {
    const char* key;
    long column;
};
// RestoreFromCostList uses this table to write a line's parameters back. The keys must be those
// PrepareCostListKey reads. Area and perimeter have no entry: they come from the quantity edit and
// the grid.
constexpr ParameterKey kParameterKeys[8] = {{"bldg_stories", 16},     {"bldg_stories_hgt", 17}, {"bldg_part_density", 18},
                                            {"bldg_part_hgt", 19},    {"bldg_door_density", 20}, {"bldg_arch_fees", 21},
                                            {"bldg_gc_fees", 22},     {"basement", 25}};

// Positions a typed table on the first record whose field holds exactly the text; FALSE when there is none.
bool LookUp(CTeskBoundTable& table, const char* field, const std::string& text)
{
    // The table stays on the record found, and callers read its fields from there. They must copy
    // what they need before the next lookup moves it.
    SelectEqual(table, field, text.c_str(), TeskSelectNew);
    return table.GoToSelected(1) >= 0;
}

}  // namespace

// One line of the model CostList, built in memory before anything in the CostList changes.
struct CModel::CostListLine {
    CString quantity;
    CString number;
    CString description;
    CString unit;
    // Costs per unit as the tables hold them. The location factors come in when WriteCostListLine
    // builds the formulas.
    double materialCost = 0.0;
    double totalCost = 0.0;
    CString note;
    CString windowArea;
    CString factor;
    CString additive;
};

// ---- parameters --------------------------------------------------------------------------------------------

BOOL CModel::PrepareCostListKey()
{
    // Collects the parameters in three steps: stored values with the building description as
    // fallback, then the dialog, then the project file and m_lineParameters. CopyLineToCostList
    // works from m_lineParameters, so this has to run before it.
    CModelParamsDlg dialog(nullptr);
    const CString section = ParametersSection();
    const CString& file = theSettings.m_strProjectConfigFile;
    dialog.m_stories = ReadIniString(section, "bldg_stories", m_description.stories, file);
    dialog.m_storyHeight = ReadIniString(section, "bldg_stories_hgt", m_description.storyHeight, file);
    dialog.m_partitionDensity = ReadIniString(section, "bldg_part_density", m_description.partitionDensity, file);
    dialog.m_partitionHeight = ReadIniString(section, "bldg_part_hgt", m_description.partitionHeight, file);
    dialog.m_doorDensity = ReadIniString(section, "bldg_door_density", m_description.doorDensity, file);
    dialog.m_architecturalFees = ReadIniString(section, "bldg_arch_fees", m_description.architecturalFees, file);
    dialog.m_overheadProfit = ReadIniString(section, "bldg_gc_fees", m_description.generalConditions, file);
    dialog.m_includeBasement = static_cast<int>(ReadIniInt(section, "basement", 0, file));
    // Area and perimeter are not kept in the section; they are taken from what the viewer shows
    // now.
    if (m_quantityEdit.GetSafeHwnd()) m_quantityEdit.GetWindowText(dialog.m_area);
    dialog.m_perimeter = GetCellText(-1, 1);

    CSfcmBasementTable basement;
    basement.Open(m_strDataPath.str());
    SelectEqual(basement, "bldg_code", m_description.code, TeskSelectNew);
    // A building without basement records can't include a basement. The choice goes back to 0 even
    // if a 1 was stored, and that 0 is stored below.
    if (basement.m_recordSet.GetCount(0) > 0) {
        dialog.m_basementAvailable = 1;
    } else {
        dialog.m_basementAvailable = 0;
        dialog.m_includeBasement = 0;
        dialog.m_explanation = CModelParamsDlg::kNotApplicableExplanation;
    }

    // While the CostList updates itself the stored values are used without asking.
    if (m_pCostList && !m_pCostList->m_bUpdating) {
        // Cancel leaves both the project file and m_lineParameters as they were.
        if (dialog.DoModal() != IDOK) return FALSE;
    }

    WriteIniString(section, "bldg_stories", dialog.m_stories, file);
    WriteIniString(section, "bldg_stories_hgt", dialog.m_storyHeight, file);
    WriteIniString(section, "bldg_part_density", dialog.m_partitionDensity, file);
    WriteIniString(section, "bldg_part_hgt", dialog.m_partitionHeight, file);
    WriteIniString(section, "bldg_door_density", dialog.m_doorDensity, file);
    WriteIniString(section, "bldg_arch_fees", dialog.m_architecturalFees, file);
    WriteIniString(section, "bldg_gc_fees", dialog.m_overheadProfit, file);
    WriteIniInt(section, "basement", dialog.m_includeBasement, file);

    m_lineParameters.area = dialog.m_area;
    m_lineParameters.perimeter = dialog.m_perimeter;
    m_lineParameters.stories = dialog.m_stories;
    m_lineParameters.storyHeight = dialog.m_storyHeight;
    m_lineParameters.partitionDensity = dialog.m_partitionDensity;
    m_lineParameters.partitionHeight = dialog.m_partitionHeight;
    m_lineParameters.doorDensity = dialog.m_doorDensity;
    m_lineParameters.architecturalFees = dialog.m_architecturalFees;
    m_lineParameters.generalConditions = dialog.m_overheadProfit;
    // CopyLineToCostList compares this text with "1", so the dialog's number is turned into
    // exactly "1" or "0".
    m_lineParameters.basement = dialog.m_includeBasement ? "1" : "0";
    m_lineParameters.basementAvailable = dialog.m_basementAvailable;
    return CViewer::PrepareCostListKey();
}

// ---- the transfer ------------------------------------------------------------------------------------------

void CModel::SetCostFormulaCell(CSpreadSheet* grid, long row, long column, LPCTSTR formula)
{
    // The steps after the position work on the current cell, so block mode has to be off and
    // column and row set first. The cell becomes a number cell before it gets its limits, its two
    // decimals and the formula.
    if (!grid) return;
    grid->SetBlockMode(FALSE);
    grid->SetCol(column);
    grid->SetRow(row);
    grid->SetCellType(2);
    grid->SetOption168(1);
    grid->SetMinValue(-99999999.99);
    grid->SetMaxValue(99999999.99);
    grid->SetOption165(TRUE);
    grid->SetOption166(TRUE);
    grid->SetDecimalPlaces(2);
    grid->SetFormula(formula);
}

void CModel::WriteCostListLine(CSpreadSheet* grid, const CostListLine& line)
{
    // Writes one line from three sources: the line itself, the parameters in m_lineParameters, and
    // the m_strLine texts CopyLineToCostList sets before its loop.
    CSpreadSheet& g = *grid;
    // The line comes in above the spare row and the totals row.
    const long row = g.GetMaxRows() - 1;
    // With the two rows left by CopyLineToCostList the first line goes to row 1, the next to row
    // 2. The lines keep their order, and row 1 is where RestoreFromCostList looks.
    SheetAppendRow(grid, row);
    g.SetBlockMode(FALSE);

    if (!line.note.IsEmpty()) SheetSetCell(&g, 11, row, line.note);
    SheetSetCell(&g, 1, row, line.quantity);
    if (m_pCostList) m_pCostList->SetCostCellFormat();
    // The quantity is written again once the cell has its cost format and five decimals, so that
    // it shows in the new format.
    g.SetDecimalPlaces(5);
    g.SetText(line.quantity);
    SheetSetCell(&g, 2, row, line.number);
    g.SetBlockMode(FALSE);
    g.SetCol(3);
    g.SetRow(row);
    // The length limit goes before the text, so that a description of up to 100 characters fits.
    g.SetMaxTextLength(100);
    g.SetText(line.description);
    g.SetText(line.description);
    SheetSetCell(&g, 4, row, line.unit);

    CString formula;
    // The cost is a formula on the quantity in column A, so a quantity edited in the list changes
    // its costs. A material cost of 1.50 with a factor of 1.10 gives "A#*1.650000"; a quantity of
    // 200 then costs 330.00.
    formula.Format("A#*%f", m_materialFactor * line.materialCost);
    SetCostFormulaCell(&g, row, 5, formula);
    formula.Format("A#*%f", m_totalFactor * line.totalCost);
    SetCostFormulaCell(&g, row, 7, formula);
    // Installation is worked out from the other two columns, so material and installation add up
    // to the total after an edit as well.
    SetCostFormulaCell(&g, row, 6, "G#-E#");

    SheetSetCell(&g, 8, row, m_strZipPrefix);
    SheetSetCell(&g, 9, row, GetWageTypeName(-1));
    SheetSetCell(&g, 10, row, CostListReleaseText());
    SheetSetCell(&g, 12, row, m_strLineModel);
    SheetSetCell(&g, 13, row, m_strLineType);
    const CModelLineParameters& p = m_lineParameters;
    const CString* parameters[9] = {&p.area,        &p.perimeter,       &p.stories,
                                    &p.storyHeight, &p.partitionDensity, &p.partitionHeight,
                                    &p.doorDensity, &p.architecturalFees, &p.generalConditions};
    // Fills columns 14 to 22 in the order of the array, which has to agree with kHeaders and
    // kParameterKeys.
    for (int i = 0; i < 9; ++i) SheetSetCell(&g, 14 + i, row, *parameters[i]);
    SheetSetCell(&g, 23, row, line.windowArea);
    SheetSetCell(&g, 24, row, line.factor);
    SheetSetCell(&g, 25, row, p.basement);
    SheetSetCell(&g, 27, row, m_strLineCity);
    if (!line.additive.IsEmpty()) SheetSetCell(&g, 28, row, line.additive);
    // Overwrites the "0" or "1" written above. The -1 tells a building without a basement from one
    // whose basement was left out.
    if (p.basementAvailable == 0) SheetSetCell(&g, 25, row, "-1");
    g.SetBlockMode(FALSE);
    g.SetCol(26);
    g.SetRow(row);
    g.SetMaxTextLength(250);
    g.SetText(m_strLineDescription);
    g.SetText(m_strLineDescription);
}

BOOL CModel::CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity)
{
    // Expands the combination in the grid's active row into lines. Basement assemblies come first,
    // then the model's own, then the common additives with a quantity. The lines are gathered in
    // memory, and the old list is cleared only when the model has given at least one. Returns
    // FALSE with the list unchanged otherwise.
    if (!m_pCostList || !costGrid || costRow == -1 || viewerRow == -1 || !HasGrid()) return FALSE;
    CWaitCursor wait;

    const long activeRow = m_pGrid->GetActiveRow();
    const CString code = GetCellText(1, activeRow);
    const CString type = GetCellText(4, activeRow);
    const std::string folder = m_strDataPath.str();
    CAssmDescTable assemblies;
    assemblies.Open(folder);
    CUnitsTable units;
    units.Open(folder);

    const bool includeBasement = m_lineParameters.basement == "1";
    const bool openShop = m_nWageType == 3;
    ModelQuantityInputs in;
    in.area = ParseNumber(m_lineParameters.area);
    in.perimeter = ParseNumber(m_lineParameters.perimeter);
    in.stories = ParseNumber(m_lineParameters.stories);
    in.storyHeight = ParseNumber(m_lineParameters.storyHeight);
    in.partitionDensity = ParseNumber(m_lineParameters.partitionDensity);
    in.partitionHeight = ParseNumber(m_lineParameters.partitionHeight);
    in.doorDensity = ParseNumber(m_lineParameters.doorDensity);
    in.standardArea = ParseNumber(m_description.standardArea);

    // Fills a line from the assembly of a number, with the open shop costs when that wage type is
    // set. FALSE means the number is not in the table, and the callers then leave the line out.
    auto assemblyLine = [&](const std::string& number, CostListLine& line) {
        if (!LookUp(assemblies, "book_num", number)) return false;
        line.number = assemblies.m_book_num.c_str();
        line.description = assemblies.m_general_desc.c_str();
        line.unit = assemblies.m_unit.c_str();
        line.materialCost = ParseNumber((openShop ? assemblies.m_mat_cost_op_opn : assemblies.m_mat_cost_op).c_str());
        line.totalCost = ParseNumber((openShop ? assemblies.m_total_op_opn : assemblies.m_total_op).c_str());
        return true;
    };

    // All new lines first: nothing in the CostList changes unless the model gives lines.
    std::vector<CostListLine> lines;
    if (includeBasement) {
        CSfcmBasementTable basement;
        basement.Open(folder);
        SelectEqual(basement, "bldg_code", code, TeskSelectNew);
        std::vector<int> records;
        for (int r = basement.m_recordSet.FindNext(-1); r >= 0; r = basement.m_recordSet.FindNext(r)) records.push_back(r);
        for (int r : records) {
            basement.GoToRecord(r);
            CostListLine line;
            if (!assemblyLine(basement.m_assembly_num, line)) continue;
            ModelQuantityInputs q = in;
            // Basement lines have a factor and window area of 1, so their quantity depends on the
            // calculation unit and the building parameters.
            q.factor = 1.0;
            q.windowArea = 1.0;
            line.quantity = ModelQuantityText(ModelQuantity(basement.m_calculation_unit.c_str(), q));
            line.windowArea = "1.0";
            line.factor = "1.0";
            line.note = "Basement Assembly";
            lines.push_back(line);
        }
    }

    // Counts the model's own assemblies apart from the basement lines, because basement lines
    // alone must not replace the list.
    size_t modelLines = 0;
    {
        CSfcmMasterTable master;
        master.Open(folder);
        SelectEqual(master, "bldg_code", code, TeskSelectNew);
        // A row without a model code is looked up as "01". Both conditions must hold: the building
        // and the combination.
        SelectEqual(master, "model_code", type.IsEmpty() ? CString("01") : type, TeskSelectAnd);
        std::vector<int> records;
        for (int r = master.m_recordSet.FindNext(-1); r >= 0; r = master.m_recordSet.FindNext(r)) records.push_back(r);
        for (int r : records) {
            master.GoToRecord(r);
            CostListLine line;
            if (!assemblyLine(master.m_assembly_num, line)) continue;
            // With the basement included, the model's assemblies numbered 01... and 02... are left
            // out, and the basement set gathered above stands in the list instead.
            if (includeBasement && line.number.GetLength() > 2 &&
                (line.number.Left(2) == "01" || line.number.Left(2) == "02"))
                continue;
            ModelQuantityInputs q = in;
            q.factor = ParseNumber(master.m_factor.c_str());
            q.windowArea = ParseNumber(master.m_window_area.c_str());
            // A window area of 0 counts as 1 in the calculation, while the line keeps the text of
            // the table.
            if (q.windowArea == 0.0) q.windowArea = 1.0;
            line.quantity = ModelQuantityText(ModelQuantity(master.m_calculation_unit.c_str(), q));
            line.windowArea = master.m_window_area.c_str();
            line.factor = master.m_factor.c_str();
            lines.push_back(line);
            ++modelLines;
        }
    }
    if (modelLines == 0) return FALSE;

    if (m_additivesGrid && m_additivesGrid->GetSafeHwnd()) {
        CSpreadSheet& a = *m_additivesGrid;
        for (long r = 0; r <= a.GetMaxRows(); ++r) {
            const double count = ParseNumber(SheetGetCell(&a, 2, r));
            // Heading and text rows have no number in the quantity column, so they drop out here
            // together with the zero quantities.
            if (count <= 0.0) continue;
            const std::string key = SheetGetCell(&a, 13, r).str();
            CostListLine line;
            // "U" marks an additive from the unit cost table; others are assemblies. A unit number
            // gets "118" in front, and RestoreFromCostList takes it off again. The word in the
            // additive field tells it which kind it has.
            if (SheetGetCell(&a, 12, r) == "U") {
                if (!LookUp(units, "CsiLineNum", key)) continue;
                line.number = "118" + CString(units.m_CsiLineNum.c_str());
                line.description = units.m_GeneralDesc.c_str();
                line.unit = units.m_Unit.c_str();
                line.materialCost = ParseNumber((openShop ? units.m_OpnmatCostOp : units.m_StdMatCostOp).c_str());
                line.totalCost = ParseNumber((openShop ? units.m_OpntotalCostOp : units.m_StdTotalCostOp).c_str());
                line.additive = "Unit";
            } else {
                if (!assemblyLine(key, line)) continue;
                line.additive = "Assembly";
            }
            line.quantity = ModelQuantityText(count);
            // An additive has no window area or factor of its own and takes those of the line
            // before it. There is one, since at least one model line was found.
            line.windowArea = lines.back().windowArea;
            line.factor = lines.back().factor;
            lines.push_back(line);
        }
    }

    // Replace every line.
    CSpreadSheet& g = *costGrid;
    g.SetBlockMode(TRUE);
    g.SetCol(-1);
    g.SetCol2(-1);
    g.SetRow(1);
    // The block ends above the last two rows, the spare row and the totals row. A list of 7 rows
    // loses rows 1 to 5. With just those two rows there is nothing to clear.
    g.SetRow2(g.GetMaxRows() - 2);
    if (g.GetMaxRows() > 2) g.SetAction(5);
    g.SetBlockMode(FALSE);
    g.SetMaxRows(2);
    g.SetRedraw(FALSE);
    if (g.GetMaxCols() < kModelCostListColumns) g.SetMaxCols(kModelCostListColumns);

    // These texts are the same for the whole transfer and must be set before the loop that writes
    // the lines.
    m_strLineModel = code;
    m_strLineType = type;
    m_strLineDescription = (m_description.description + ", " + GetCellText(40, activeRow)).Left(250);
    m_strLineCity = AppGetProfileString("Project", "City", "") + ", " +
                    StateToPostalCode(AppGetProfileString("Project", "Area", ""));
    for (const CostListLine& line : lines) WriteCostListLine(&g, line);

    for (long c = 1; c <= kModelCostListColumns; ++c) SheetSetCell(&g, c, 0, kHeaders[c - 1]);
    // Widths are measured last, when lines and headings are both in.
    for (long c = 1; c <= g.GetMaxCols(); ++c) g.SetColWidth(c, g.GetOption218(c));
    g.SetRedraw(TRUE);

    ++m_nTransfers;
    m_pCostList->ShowSummaryView();
    m_pCostList->ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CModel::IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow)
{
    // A grid of 21 columns or fewer is not taken for a model CostList.
    if (!costGrid || costRow == -1 || costGrid->GetMaxCols() <= 21) return FALSE;
    // Compares the three columns that decide which costs apply: location, wage type and release.
    // They are checked against the texts WriteCostListLine would write now; quantities and
    // parameters play no part.
    return SheetGetCell(costGrid, 8, costRow) == m_strZipPrefix && SheetGetCell(costGrid, 9, costRow) == GetWageTypeName(-1) &&
           SheetGetCell(costGrid, 10, costRow) == CostListReleaseText();
}

// ---- back from the CostList --------------------------------------------------------------------------------

BOOL CModel::RestoreFromCostList()
{
    // Takes the model, combination, area and parameters from the list's first line, as these are
    // the same in the lines of one transfer. The model has to be opened first: the grid rows, the
    // additives and the section names used further down depend on it.
    if (!m_pCostList || !HasGrid()) return FALSE;
    CSpreadSheet* linesGrid = m_pCostList->GetLinesGrid();
    if (!linesGrid) return FALSE;
    CSpreadSheet& lines = *linesGrid;
    // Only a CostList with a model line leads back to a model.
    if (lines.GetMaxCols() <= 21 || lines.GetMaxRows() < 3) return FALSE;
    const CString model = SheetGetCell(&lines, 12, 1);
    if (model.IsEmpty()) return FALSE;

    if (model != m_modelCode) OpenModel(model);

    CSpreadSheet& g = *m_pGrid;
    const CString combination = SheetGetCell(&lines, 13, 1);
    const long current = g.GetActiveRow();
    // Looks for the line's combination in column 4, from the first row below the two headers. The
    // active column is kept, and without a match the active row stays too.
    for (long r = 2; r <= g.GetMaxRows(); ++r) {
        if (r == current || GetCellText(4, r) != combination) continue;
        MakeCellCurrent(g.GetActiveCol(), r);
        break;
    }

    if (m_quantityEdit.GetSafeHwnd()) {
        m_outOfRange = 0;
        CString area;
        // The area goes into the edit as a whole number, so 12500.4 becomes 12500.
        area.Format("%.0f", ParseNumber(SheetGetCell(&lines, 14, 1)));
        m_quantityEdit.SetWindowText(area);
        // The go-to comes from the CostList window: the viewer's window takes the keyboard again.
        if (CWnd* top = m_quantityEdit.GetTopLevelParent()) top->SetActiveWindow();
        // The focus matters for the update at the end: with the keyboard in this edit,
        // UpdateLinkedControls treats the area as typed and picks the column for it.
        m_quantityEdit.SetFocus();
    }

    const CString section = ParametersSection();
    // Stored in the project file, so the next PrepareCostListKey starts from the list's parameters
    // and not from the building description.
    for (const ParameterKey& k : kParameterKeys)
        WriteIniString(section, k.key, SheetGetCell(&lines, k.column, 1), theSettings.m_strProjectConfigFile);

    if (m_additivesGrid && m_additivesGrid->GetSafeHwnd()) {
        CSpreadSheet& a = *m_additivesGrid;
        const long rows = a.GetMaxRows();
        // Quantities are set back first, so an additive that is not in the list doesn't keep its
        // old one.
        for (long r = 2; r <= rows; ++r)
            if (ParseNumber(SheetGetCell(&a, 2, r)) > 0.0) SheetSetCell(&a, 2, r, "0.00");
        for (long k = 1; k <= lines.GetMaxRows() - 1; ++k) {
            const CString kind = SheetGetCell(&lines, 28, k);
            // Only additive lines have a kind in column 28; basement and model lines leave it
            // blank.
            if (kind.IsEmpty()) continue;
            CString key = SheetGetCell(&lines, 2, k);
            // Undoes the prefix of the transfer, so "1180123" is looked for as "0123". An assembly
            // number that happens to start with 118 is left whole.
            if (kind == "Unit" && key.GetLength() > 3 && key.Left(3) == "118") key = key.Mid(3);
            const CString count = SheetGetCell(&lines, 1, k);
            // Column 13 holds the number as it stands in the additives table. If several rows
            // share it, each gets the quantity.
            for (long r = 2; r <= rows; ++r)
                if (key == SheetGetCell(&a, 13, r)) SheetSetCell(&a, 2, r, count);
        }
    }

    // Comes after the quantities are back, so the additives are in the costs. The quantity of 1.0
    // is needed for the area to count as typed.
    UpdateLinkedControls(-1, 1.0);
    // The update may have chosen another column, so the active cell is read again before it is
    // brought into view.
    MakeCellCurrent(g.GetActiveCol(), g.GetActiveRow());
    return TRUE;
}
