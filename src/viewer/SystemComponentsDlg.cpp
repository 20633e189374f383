/*
 * Lists the unit cost lines that make up one assembly in a modal sheet and prints that sheet. The
 * caller fills the public members (data folder, assembly number and description, wage rate) before
 * the dialog runs; OnInitDialog creates the grid and then calls FillComponentsGrid. That method
 * joins two tables: the component records of the assembly and, for each of them, the unit cost
 * record with the same line number. Quantity divided by factor goes with the costs to the
 * formatter. Table texts are Windows-1252 and pass through FieldText on their way to the UTF-8
 * cells.
 */
#include "viewer/SystemComponentsDlg.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "framework/WinApp.h"
#include "framework/core/Codepage.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/GridPrint.h"
#include "viewer/SheetHelpers.h"

#include <vector>

BEGIN_MESSAGE_MAP(CSystemComponentsDlg, CColoredDlg)
    ON_COMMAND(kCrewPrintCommand, &CSystemComponentsDlg::OnFilePrint),
END_MESSAGE_MAP()

namespace {

// The layout's rows: the title (0), the description (1), then the spacer and the totals, which move down
// as component rows come in at row 2.
constexpr long kFirstComponentRow = 2;

// Field names by wage rate: 0 union, 1 metric, 2 repair and remodelling, 3 open shop.
struct CostFields {
    const char* material;
    const char* labor;
    const char* equipment;
};
// Indexed by m_nWageType, so the order of the rows must stay in step with that value.
constexpr CostFields kCostFields[4] = {
    {"StdMatCostOp", "StdLaborCostOp", "StdEquipmentCostOp"},
    {"MetricMatCostOp", "MetricLaborCostOp", "MetricEquipmentCostOp"},
    {"RrmatCostOp", "RrlaborCostOp", "RrequipmentCostOp"},
    {"OpnmatCostOp", "OpnlaborCostOp", "OpnequipmentCostOp"},
};

CString FieldText(CTeskTable& table, int field)
{
    // Reads from the record last loaded into the table, so LoadRecord has to come first; a field
    // index below 0 or a field with no value gives an empty string.
    const int pos = field < 0 ? -1 : table.GetValuePos(field);
    return pos < 0 ? CString() : Decode1252ToUtf8(table.GetText(table.GetValueAt(pos)));
}

// The records whose field holds exactly text, in record order; none for a text the table does not hold.
std::vector<int> ExactRecords(CTeskTable& table, LPCTSTR fieldName, const CString& text)
{
    std::vector<int> records;
    const int field = table.GetFieldIndex(fieldName);
    // The text is turned into its key in the table first, because the selection works on keys.
    // Empty text and text with no key both end as -1 and return before the selection is touched.
    const int key = text.IsEmpty() ? -1 : table.FindString(EncodeUtf8To1252(text), 1, false);
    if (field < 0 || key < 0) return records;
    table.SelectByKey(TeskSelectNew, field, key);
    for (int r = table.m_recordSet.FindNext(-1, true); r >= 0; r = table.m_recordSet.FindNext(r, true))
        records.push_back(r);
    return records;
}

}  // namespace

CSystemComponentsDlg::CSystemComponentsDlg(CWnd* pParent) : CColoredDlg(IDD, pParent)
{
    m_windowPosition.Init(this, TRUE, TRUE, "System Components", TRUE);
    RegisterCrewMenu();
}

CSystemComponentsDlg::~CSystemComponentsDlg() = default;

CString CSystemComponentsDlg::MakeTitle(const CString& number)
{
    CString division = number.Left(2);
    // One leading zero is dropped: "02" becomes "2" while "10" stays as it is.
    if (!division.IsEmpty() && division[0] == '0') division = division.Mid(1);
    return "System " + division + "." + number.Mid(2, 1) + "-" + number.Mid(3, 3) + "-" + number.Right(4);
}

void CSystemComponentsDlg::DoDataExchange(CDataExchange* pDX)
{
    CColoredDlg::DoDataExchange(pDX);
    DDX_Control(pDX, 1035, m_grid);
}

BOOL CSystemComponentsDlg::OnInitDialog()
{
    // The sheet fills the client area below the menu bar.
    CRect client;
    GetClientRect(&client);
    // The grid must exist under id 1035 before the base call, since MFC's OnInitDialog runs
    // DoDataExchange, which binds that id to m_grid.
    m_grid.Create("Grid", "components", WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, this, 1035);
    CColoredDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    FillComponentsGrid();
    m_windowPosition.Restore();
    return TRUE;
}

void CSystemComponentsDlg::FillComponentsGrid()
{
    m_nComponentCount = 0;
    if (!m_grid.GetSafeHwnd()) return;
    m_grid.LoadFromFile("Master.asc");
    m_grid.SetOption76(1);
    for (short item : {0, 6, 4}) {
        m_grid.SetOptionSelector(item);
        m_grid.SetSelectedOptionValue(2);
    }
    SheetSetCell(&m_grid, 1, 0, MakeTitle(m_strAssemblyNum));
    SheetSetCell(&m_grid, 1, 1, m_strAssemblyDesc);

    const BOOL metric = m_nWageType == 1;
    // A wage rate outside 0 to 3 falls back to the union costs, and as it is not 1 it also takes
    // the non-metric quantities and units.
    const CostFields& costs = kCostFields[m_nWageType >= 0 && m_nWageType < 4 ? m_nWageType : 0];
    m_compTable.Open((m_strDataPath + "AssmComp.tsk").str());
    m_unitsTable.Open((m_strDataPath + "Units.tsk").str());
    const int fLine = m_compTable.GetFieldIndex("csi_line_item_num");
    const int fQuantity = m_compTable.GetFieldIndex(metric ? "metric_math_quantity" : "math_quantity");
    const int fFactor = m_compTable.GetFieldIndex(metric ? "metric_math_factor" : "math_factor");
    const int fDesc = m_unitsTable.GetFieldIndex(metric ? "MetricGeneralDesc" : "GeneralDesc");
    const int fUnit = m_unitsTable.GetFieldIndex(metric ? "MetricUnit" : "Unit");
    const int fMaterial = m_unitsTable.GetFieldIndex(costs.material);
    const int fLabor = m_unitsTable.GetFieldIndex(costs.labor);
    const int fEquipment = m_unitsTable.GetFieldIndex(costs.equipment);

    double sums[3] = {0.0, 0.0, 0.0};
    const std::vector<int> components = ExactRecords(m_compTable, "assembly_num", m_strAssemblyNum);
    for (size_t i = 0; i < components.size(); ++i) {
        const long row = kFirstComponentRow + static_cast<long>(i);
        m_compTable.LoadRecord(components[i]);
        const CString line = FieldText(m_compTable, fLine);
        const CString quantity = FieldText(m_compTable, fQuantity);
        const double q = ParseNumber(quantity);
        double f = ParseNumber(FieldText(m_compTable, fFactor));
        // Avoids dividing by zero: a quantity of 12 with factor 4 gives 3, and with factor 0 it
        // gives 12.
        if (f == 0.0) f = 1.0;

        // A line missing from the unit table keeps its row with zero costs and shows its number, so that
        // the user sees which part of the total is missing.
        CString description = line, unit, material;
        double installation = 0.0, total = 0.0;
        const std::vector<int> units = ExactRecords(m_unitsTable, "CsiLineNum", line);
        // If several unit records share the number, the first one in record order is used.
        if (!units.empty() && m_unitsTable.LoadRecord(units.front())) {
            description = FieldText(m_unitsTable, fDesc);
            unit = FieldText(m_unitsTable, fUnit);
            material = FieldText(m_unitsTable, fMaterial);
            // Installation is labor plus equipment: with material 10, labor 4 and equipment 1 it
            // is 5 and the total 15.
            installation = ParseNumber(FieldText(m_unitsTable, fLabor)) + ParseNumber(FieldText(m_unitsTable, fEquipment));
            total = installation + ParseNumber(material);
        }

        SheetAppendRow(&m_grid, row);
        const double factor = q / f;
        SheetSetCell(&m_grid, 1, row, "    " + description);
        SheetSetCell(&m_grid, 2, row, quantity);
        SheetSetCell(&m_grid, 3, row, unit);
        SheetSetCell(&m_grid, 4, row, FormatCostText(material, factor, TRUE, TRUE));
        SheetSetCell(&m_grid, 5, row, FormatCostValue(installation, factor, TRUE, TRUE));
        SheetSetCell(&m_grid, 6, row, FormatCostValue(total, factor, TRUE, TRUE));
        // The sums are taken from the texts just written, not from the calculated values, so the
        // totals row agrees with the costs the user sees.
        for (int c = 0; c < 3; ++c) sums[c] += ParseNumber(SheetGetCell(&m_grid, 4 + c, row));
        ++m_nComponentCount;
    }

    // The spacer stands at components + 2 and the totals one below: four components fill rows 2 to
    // 5, leaving row 6 as the spacer and the totals in row 7.
    const long totals = static_cast<long>(components.size()) + 3;
    for (int c = 0; c < 3; ++c) SheetSetCell(&m_grid, 4 + c, totals, FormatCostValue(sums[c], 1.0, TRUE, FALSE));
}

void CSystemComponentsDlg::OnFilePrint()
{
    CString title;
    CWnd* main = AfxGetMainWnd();
    (main && main->GetSafeHwnd() ? main : static_cast<CWnd*>(this))->GetWindowText(title);
    CGridPrintSettings print;
    print.m_strHeader.Format("/c%s/n", title.GetString());
    print.m_strJobName = title;
    print.m_strAbortMessage = "Printing Components - Click Cancel to quit";
    print.SetColumnLeftAlign(1, 1);
    print.SetColumnLeftAlign(3, 1);
    print.SetRowUnderline(0, 1, FALSE);
    print.SetRowUnderline(1, 1, FALSE);
    // With TRUE the row is counted from the bottom (totals 0, spacer 1, last component 2), so the
    // settings need no component count.
    print.SetRowUnderline(2, 1, TRUE);   // the last component
    print.SetRowSkip(1, 1, TRUE);        // the spacer
    print.PrintGrid(&m_grid);
}

void CSystemComponentsDlg::OnSize(UINT nType, int cx, int cy)
{
    CColoredDlg::OnSize(nType, cx, cy);
    m_windowPosition.SaveSize(nType, cx, cy);
    // A size message can arrive before OnInitDialog has created the grid.
    if (!m_grid.GetSafeHwnd()) return;
    CRect rect;
    m_grid.GetWindowRect(&rect);
    ScreenToClient(&rect);
    CRect client;
    GetClientRect(&client);
    m_grid.MoveWindow(rect.left, rect.top, client.Width(), client.Height() - rect.top);
}

void CSystemComponentsDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }
