// CDiv17: construction in the Division 17 style of CLineViewer, the columns, the row format and pricing, the
// commands that differ from the unit viewer's, and the CostList interface.
#include "viewers/Div17.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "viewer/CellFormat.h"
#include "viewer/CostListWindow.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewers/CostListColumns.h"
#include "viewers/LineViewer.h"

IMPLEMENT_DYNAMIC(CDiv17, CLineViewer)

namespace {

constexpr const char* kEndOfDivision = "This is the last line of this division.";

CLineViewer::Style Div17Style()
{
    CLineViewer::Style s;
    s.tableFile = "Div17.tsk";
    s.titleCache = "BD";
    s.headingCache = "HD";
    s.outlineCache = "DV";
    s.outlineWaitMode = 1;
    s.moveToHeldDivision = TRUE;
    // Hiding a column does not take it out of use: ReferenceName still reads the PDF name from
    // hidden column 14.
    s.hiddenColumns = {4, 5, 6, 11, 12, 13, 14, 15, 17};
    // The parent line is searched over every bold line, and row 1 follows each of them.
    s.parentFollowsLine = TRUE;
    s.section.lastFour = FALSE;
    s.section.markRepeats = TRUE;
    // An interval above 0 is returned unchanged by SectionBreakInterval, so the break comes every
    // 16 entries however many there are.
    s.section.breakEvery = 16;
    s.themeCaptions = TRUE;
    s.graphicFolder = CDiv17::kReferenceFolder;
    return s;
}

}  // namespace

// The base class is constructed before m_div17Table, so its constructor may keep the reference but
// must not call into the table.
CDiv17::CDiv17() : CLineViewer(m_div17Table, Div17Style())
{
    InitGridTemplateName("Master.dvw");
    m_strMasterCostList = "Master.DDL";
    m_strProjectCostList = "Default.DDL";
    m_strExportName = "Exp_SF.xlsx";
    m_strCostListFilter = "Division 17 DataList Files (*.ddl)|*.ddl||";
    m_strCostListExt = "ddl";
    // Columns 5 to 7 are the ones CopyLineToCostList formats as costs and fills from viewer
    // columns 8 to 10; the two places must change together.
    m_nFirstCostColumn = 5;
    m_nLastCostColumn = 7;
    m_strIndexTable = "D17Index.tsk";
    m_strTitleCaption = "All Division 17 Costs";
    m_strDivision = "17";
    m_nWageType = -1;
    m_nMinColumns = 17;
    m_strSettingsPrefix = "Division 17";
}

CDiv17::~CDiv17() = default;

// ---- names and columns -------------------------------------------------------------------------------------------

CString CDiv17::GetDivisionName(int number) const
{
    if (number != 17) return CString();
    return IsMetric() ? "17 m2 and m3 Costs" : "17 S.F. and C.F. Costs";
}

// The kind chosen here steers the switches of both FormatRow and SetCellText. Any code other than
// "H1" and "H3", an empty one included, gives an ordinary line.
int CDiv17::RowKindOf(const CString& formatCode)
{
    if (formatCode == "H1") return kHeadingRow;
    if (formatCode == "H3") return kSectionHeadingRow;
    return kLineRow;
}

BOOL CDiv17::DefineColumns()
{
    ClearColumns();
    const BOOL metric = IsMetric();
    int* index = m_columnIndex;
    // AddFormatColumns gets only the start of the array and knows nothing of ColumnSlot, so the
    // order of the first seven slots is pinned here; reordering them in the enum stops the build.
    static_assert(kFormatCode == 0 && kFormatType == 1 && kFormatCharacters == 2 && kIndentCode == 3 &&
                  kImperialIndicator == 4 && kMetricIndicator == 5 && kPercentFlag == 6);
    AddFormatColumns(index);
    index[kGraphicRef] = AddColumn("GraphicRefNum", "Reference", 14);
    index[kCircleRef] = AddColumn("CircleRefNum", "Reference", 17);
    index[kLineNumber] = AddLineNumberColumns();
    // The metric and imperial fields share one slot and one grid column, so the code that reads
    // ColumnText needs no case for the measurement system. The choice is made only here, which
    // means a change of system needs the columns defined again.
    index[kBookDesc] = AddColumn(metric ? "MetricBookDesc" : "BookDesc", "DESCRIPTION", 3);
    index[kUnit] = AddColumn(metric ? "MetricUnit" : "Unit", "Unit", 7);
    index[kQuarter] = AddColumn(metric ? "MetricUnitQtr" : "UnitQtr", "1/4", 8);
    index[kMedian] = AddColumn(metric ? "MetricUnitMed" : "UnitMed", "Median", 9);
    index[kThreeQuarter] = AddColumn(metric ? "MetricUnit3Qtr" : "Unit3Qtr", "3/4", 10);
    index[kGeneralDesc] = AddColumn("GeneralDesc", "General Description", 15);
    m_nColumnCount = m_columnFields.GetSize();
    m_bHeadersApplied = FALSE;
    return TRUE;
}

// ---- row format and pricing ------------------------------------------------------------------------------------

void CDiv17::FormatRow(long record, long row, CCellFormat* format)
{
    m_bBoldRow = ColumnText(kFormatType) == "BOLD";
    m_bGraphicRow = !ColumnText(kGraphicRef).IsEmpty();
    // Record -1 is the end row. Its description is replaced in the column texts themselves, so
    // SetCellText finds the message like any other description, and bold is forced after the flag
    // was taken from the format type.
    if (record == -1) {
        m_columnTexts.ElementAt(m_columnIndex[kBookDesc]) = kEndOfDivision;
        m_bBoldRow = TRUE;
    }
    m_bPercentRow = ColumnText(kPercentFlag) == "Y";
    // Lines of division 17 are priced by the total factor of the city cost index's code "998".
    m_dTotalFactor = m_locationFactors.GetFactor(FactorTotal, ColumnText(kLineNumber));
    m_nRowKind = RowKindOf(ColumnText(kFormatCode));

    switch (m_nRowKind) {
    case kHeadingRow:
        FormatHeadingRow(format);
        break;
    case kSectionHeadingRow:
        FormatSectionHeadingRow(format);
        break;
    default:
        format->SetBorder(m_bBoldRow ? 7 : 3);
        break;
    }
    CViewer::FormatRow(record, row, format);
}

// Changes the text in place through value and then hands the same pointer to CViewer, so the base
// class sees the finished text. It relies on FormatRow having run for this row.
BOOL CDiv17::SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row, CCellFormat* format)
{
    if (!text) return FALSE;
    const CString& number = ColumnText(kLineNumber);
    CString& value = *text;

    switch (m_nRowKind) {
    case kHeadingRow:
        SetHeadingCell(gridColumn, "", number, ColumnText(kBookDesc), value, format);
        return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);

    case kSectionHeadingRow:
        SetSectionHeadingCell(gridColumn, number, value, format);
        return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);

    default:
        break;
    }

    // Ordinary lines and the end row.
    switch (gridColumn) {
    // The line number is split over the cells: "1710100010" gives "010" in columns 1 and 16 of a
    // bold line and "0010" in column 2. A line that is not bold leaves columns 1 and 16 empty.
    case 1:
    case 16:
        format->m_bBold = m_bBoldRow;
        format->SetColors(theSettings.m_crNumberBandText, theSettings.m_crNumberBand);
        value = m_bBoldRow ? number.Mid(3, 3) : CString();
        break;
    case 2:
        if (m_bGraphicRow) format->SetColors(theSettings.m_crHighlight, theSettings.m_crCellBack);
        value = number.Right(4);
        break;
    case 3:
        format->m_bBold = m_bBoldRow;
        // The indent is put in front as spaces, so indent code "2" moves the description by four
        // characters.
        value = lineviewer::Indent(ColumnText(kIndentCode)) + value;
        break;
    case 7:
        format->SetOption168(2);
        break;
    case 8:
    case 9:
    case 10:
        format->SetOption168(1);
        // A percentage does not depend on the location, so percent rows skip the total factor that
        // the costs are formatted with.
        value = m_bPercentRow ? FormatPercentText(value) : FormatCostText(value, m_dTotalFactor, TRUE, TRUE);
        break;
    default:
        break;
    }
    // An empty text becomes one space, as in columns 1 and 16 of a line that is not bold. Both
    // kinds of heading row return earlier and do not get this.
    if (value.IsEmpty()) value = " ";
    return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);
}

// ---- commands ----------------------------------------------------------------------------------------------------

BOOL CDiv17::BindEditControls(CWnd* bar)
{
    BindLineControls(bar);
    AddLinkedControl(7, bar, 517, 1065, FALSE);
    AddLinkedControl(8, bar, 518, 1066, TRUE);
    AddLinkedControl(9, bar, 519, 1067, TRUE);
    AddLinkedControl(10, bar, 520, 1068, TRUE);
    return TRUE;
}

// Every index button pops up the parent lines of the section at the top of the view.
BOOL CDiv17::ShowIndexMenuAll(int x, int y) { return HasGrid() && ShowSectionPopup(nullptr); }

BOOL CDiv17::ShowIndexMenuDivision(int x, int y) { return HasGrid() && ShowSectionPopup(nullptr); }

BOOL CDiv17::ShowIndexMenuSection(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    // A row above 0 selects the one below it, so 4 selects row 5; 0 or a negative row selects the
    // current top row. The selection comes before the popup, which depends on where the view
    // stands.
    SelectRow(row > 0 ? row + 1 : m_pGrid->GetTopRow(), TRUE);
    return ShowSectionPopup(nullptr);
}

// A null prefix is stored as an empty one. The prefix and the refill mark are set even when the
// tables are not reopened or there is no grid, and in both cases the result is TRUE.
BOOL CDiv17::SetLocation(LPCTSTR zipPrefix, BOOL reopen)
{
    m_strZipPrefix = zipPrefix ? zipPrefix : "";
    m_bRefillPending = TRUE;
    if (!reopen || !HasGrid()) return TRUE;
    // The view keeps its top row; the line is not searched again.
    const long top = m_pGrid->GetTopRow();
    OpenTables();
    SelectRow(top, FALSE);
    return TRUE;
}

// Row -1 stands for the active row. The dialog is filled only once the crew text has at least two
// characters, so a FALSE result leaves it untouched.
BOOL CDiv17::PrepareCrew(long row, CCrewLookupDlg& dialog)
{
    if (!HasGrid()) return FALSE;
    if (row == -1) row = m_pGrid->GetActiveRow();
    const CString crew = GetCellText(4, row);
    if (crew.GetLength() < 2) return FALSE;
    CCrewLookupDlg::GetTablePaths(m_strDataPath, m_nWageType, dialog.m_strCrewFile, dialog.m_strLaborFile,
                                  dialog.m_strEquipFile);
    dialog.m_strCrewKey = crew;
    return TRUE;
}

CString CDiv17::ReferenceName(long row) { return CellDocumentName(14, row); }

BOOL CDiv17::ShowReferences(int x, int y, long row, BOOL show)
{
    if (!HasGrid()) return FALSE;
    return OpenReferencePdf(ReferenceName(row), kReferenceFolder);
}

// ---- CostList ------------------------------------------------------------------------------------------------------

BOOL CDiv17::PrepareCostListKey()
{
    // A row that names no line (the end row, a row not loaded) gives nothing to add.
    if (LoadRowRecord(-1) < 0) return FALSE;
    // Duplicates are looked for by line number in CostList column 2, the column where
    // WriteLineStart puts the same "CsiLineNum" text. The record must be loaded first, since
    // TableText reads from it.
    if (m_pCostList) {
        m_pCostList->m_nDuplicateColumn = 2;
        m_pCostList->m_strDuplicateKey = TableText("CsiLineNum");
    }
    return CViewer::PrepareCostListKey();
}

BOOL CDiv17::CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity)
{
    if (!m_pCostList || !costGrid || costRow == -1 || viewerRow == -1) return FALSE;
    // TableText below reads the loaded record, so the viewer row's record has to be loaded before
    // anything is written; when that fails the CostList row stays as it was.
    if (LoadRowRecord(viewerRow) < 0) return FALSE;
    costlines::SetCostCells(*m_pCostList, costGrid, costRow, 5, 7);
    costlines::WriteLineStart(costGrid, costRow, quantity, TableText("CsiLineNum"), TableText("GeneralDesc"));
    m_pCostList->CopyCellFromViewer(viewerRow, 7, costRow, 4, FALSE);
    // The costs move three columns to the left: viewer columns 8, 9 and 10 go to CostList columns
    // 5, 6 and 7. The unit went from 7 to 4 in the same way.
    for (long i = 8; i <= 10; ++i) m_pCostList->CopyCellFromViewer(viewerRow, i, costRow, i - 3, TRUE);
    costlines::WritePricing(*this, costGrid, costRow, 8);
    return TRUE;
}

BOOL CDiv17::IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow)
{
    // The 8 must equal the first column CopyLineToCostList passes to WritePricing, or the
    // comparison reads the wrong cells.
    return costlines::IsPricingCurrent(*this, costGrid, costRow, 8);
}

BOOL CDiv17::GetCostListColumnWidths(CWordArray& widths)
{
    // Clearing first keeps widths left in a reused array from shifting the new ones.
    widths.RemoveAll();
    for (WORD w : {10, 80, 4, 11, 11, 11, 10, 10, 10}) widths.Add(w);
    return TRUE;
}
