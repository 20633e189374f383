// CUnits: what the unit viewer adds to CLineViewer's following of the view: the equipment section, the two
// dialog bars, the description header, index menus, crews, references, the location change and the CostList
// interface.
#include "viewers/Units.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/WindowHelpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/WinApp.h"
#include "viewer/CellFormat.h"
#include "viewer/CostListWindow.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewers/CostListColumns.h"
#include "viewers/LineCache.h"
#include "viewers/LineViewer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// With no horizontal flag the text starts at the left, and DT_NOPREFIX lets an ampersand in a
// header show as itself.
constexpr UINT kHeaderTextFlags = 0x834;   // DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX

// A bare "016" does not count, "0164" does. UnitsFormat.cpp holds the same test and
// UpdateCostLabels writes it out; the three must agree, or headers, labels and totals would treat
// one line differently.
bool IsEquipmentLine(const CString& number) { return number.GetLength() > 3 && number.Left(3) == "016"; }

}  // namespace

// ---- the line above the view ------------------------------------------------------------------------------------

void CUnits::OnSubsectionChanged(const CString& number)
{
    const int equipment = IsEquipmentLine(number) ? 1 : 0;
    const bool changed = equipment != m_nEquipmentSection;
    // Stored before the redraw because GetButtonCellStyle reads it to choose the header texts of
    // columns 8 to 12. Moving from one 016 line to another leaves the flag as it was and redraws
    // nothing.
    m_nEquipmentSection = equipment;
    if (changed)
        for (long c = 8; c <= 12; ++c) RedrawCell(c, 0);
}

void CUnits::OnCellClicked(long column, long row) {}

// ---- bars ----------------------------------------------------------------------------------------------------------

BOOL CUnits::BindEditControls(CWnd* bar)
{
    BindLineControls(bar);
    AddLinkedControl(4, bar, 6124, 6062, FALSE);
    AddLinkedControl(5, bar, 515, 6063, FALSE);
    AddLinkedControl(6, bar, 516, 1064, FALSE);
    AddLinkedControl(7, bar, 517, 1065, FALSE);
    // The count before the cost controls are added is the index of the first of them, material.
    // UpdateCostLabels reaches all five from here, so no other control may be added between this
    // line and the loop.
    m_nMaterialControl = m_linkColumns.GetSize();
    const UINT numeric[5][2] = {{518, 1066}, {519, 1067}, {520, 1068}, {521, 1069}, {522, 1070}};
    // Step i links grid column 8 + i, so 518 and 1066 go with column 8 and 522 and 1070 with
    // column 12.
    for (int i = 0; i < 5; ++i) AddLinkedControl(8 + i, bar, numeric[i][0], numeric[i][1], TRUE);
    return TRUE;
}

void CUnits::UpdateCostLabels(const CString& lineNumber)
{
    // The index is -1 until BindEditControls has run, and five entries must follow it: a start of
    // 5 needs at least 10 check ids.
    if (m_nMaterialControl < 0 || m_nMaterialControl + 5 > m_linkCheckIds.GetSize()) return;
    // In a control's caption a doubled ampersand shows as one; a single one would underline the P
    // instead.
    static const char* const kCosts[] = {"Material", "Labor", "Equip.", "Total", "O&&P"};
    static const char* const kRental[] = {"Hourly", "Day", "Week", "Month", "C.Eqp."};
    const char* const* labels = lineNumber.GetLength() >= 4 && lineNumber.Left(3) == "016" ? kRental : kCosts;
    CWnd* bar = static_cast<CWnd*>(m_linkParents[m_nMaterialControl]);
    if (!bar || !bar->GetSafeHwnd()) return;
    CWnd* first = bar->GetDlgItem(m_linkCheckIds[m_nMaterialControl]);
    if (!first) return;
    CString shown;
    first->GetWindowText(shown);
    // The five labels are changed together, so the first one tells which set is showing. This
    // spares rewriting the captions on each move between lines of the same kind.
    if (shown == labels[0]) return;
    for (int k = 0; k < 5; ++k) {
        if (CWnd* box = bar->GetDlgItem(m_linkCheckIds[m_nMaterialControl + k])) box->SetWindowText(labels[k]);
    }
}

BOOL CUnits::UpdateLinkedControls(long row, double factor)
{
    if (!CLineViewer::UpdateLinkedControls(row, factor)) return FALSE;
    // Column 13 holds the line number, and -1 stands for the current row. The labels follow only
    // after the base has updated the controls, so a failure there leaves them unchanged.
    UpdateCostLabels(GetCellText(13, row == -1 ? m_nCurrentRow : row));
    return TRUE;
}

// ---- header buttons -------------------------------------------------------------------------------------------------

BOOL CUnits::GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                                int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                                BOOL* bold, UINT* drawFlags)
{
    // The base fills in the values first and the code below replaces some of them; the other order
    // would lose the changes. Callers may pass null for values they do not want, hence the tests
    // before each write.
    CLineViewer::GetButtonCellStyle(column, dc, text, rect, back, frame, inset, pressShift, textColor, fontName,
                                    fontSize, bold, drawFlags);
    if (column == 3) {
        if (frame) *frame = theSettings.m_crTheme;
        if (fontSize) *fontSize = 11.5f;
        if (bold) *bold = TRUE;
        if (drawFlags) *drawFlags = kHeaderTextFlags;
    }
    static const char* const kEquipmentHeaders[] = {"Hourly Oper. Cost", "Rent Per Day", "Rent Per Week",
                                                    "Rent Per Month", "Crew Equipment Cost"};
    // The column range keeps the index between 0 and 4: column 9 reads entry 1, "Rent Per Day".
    if (m_nEquipmentSection && column >= 8 && column <= 12 && text) *text = kEquipmentHeaders[column - 8];
    return TRUE;
}

// ---- index menus and the section popup --------------------------------------------------------------------------------

BOOL CUnits::ShowIndexMenuAll(int x, int y)
{
    if (!HasGrid()) return FALSE;
    ShowIndexMenu(x, y, m_pGrid->GetParent(), nullptr, TRUE);
    return TRUE;
}

BOOL CUnits::ShowIndexMenuDivision(int x, int y)
{
    if (!HasGrid()) return FALSE;
    // The first three characters are the division part of the key, "016" from a key such as
    // "016400". An empty key passes null, which makes the same call as ShowIndexMenuAll.
    const CString key = m_strCurrentKey.Left(3);
    ShowIndexMenu(x, y, m_pGrid->GetParent(), key.IsEmpty() ? nullptr : key.GetString(), TRUE);
    return TRUE;
}

BOOL CUnits::ShowIndexMenuSection(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    // The row is selected before m_strCurrentKey is read, so that the menu follows this row and
    // not the one selected earlier. A positive row is passed on plus one, 7 as 8; zero or less
    // takes the top row.
    SelectRow(row > 0 ? row + 1 : m_pGrid->GetTopRow(), TRUE);
    const CString key = m_strCurrentKey.Left(6);
    ShowIndexMenu(x, y, m_pGrid->GetParent(), key.IsEmpty() ? nullptr : key.GetString(), TRUE);
    return TRUE;
}

// ---- crews, references, graphics and tips ---------------------------------------------------------------------------

BOOL CUnits::PrepareCrew(long row, CCrewLookupDlg& dialog)
{
    if (!HasGrid()) return FALSE;
    if (row == -1) row = m_pGrid->GetActiveRow();
    if (RecordOfRow(row) < 0) return FALSE;
    CString crew = GetCellText(4, row);
    int count = 1;
    // A count in front: the digits up to the first blank.
    const int blank = crew.Find(' ');
    // SetCellText may have put the crew count in front of the code, so "2 Clab" splits into count
    // 2 and "Clab". If the first word is not all digits, or is 0, the text stays whole and the
    // count stays 1.
    if (blank > 0) {
        bool digits = true;
        for (int i = 0; i < blank && digits; ++i) digits = std::isdigit(static_cast<unsigned char>(crew[i])) != 0;
        const int value = digits ? std::atoi(crew.Left(blank)) : 0;
        if (value >= 1) {
            count = value;
            crew = crew.Mid(blank + 1);
        }
    }
    // The cell shows the code in proper case, while the lookup key is given in capitals.
    crew.MakeUpper();
    // An empty cell is stored as a single blank, so a length of 1 means that the row has no crew.
    // The dialog is filled only after this test and is untouched on FALSE.
    if (crew.GetLength() < 2) return FALSE;
    CCrewLookupDlg::GetTablePaths(m_strDataPath, m_nWageType, dialog.m_strCrewFile, dialog.m_strLaborFile,
                                  dialog.m_strEquipFile);
    dialog.m_strWageName = GetWageTypeName(m_nWageType);
    dialog.m_strCrewKey = crew;
    dialog.m_nCrewCount = count;
    return TRUE;
}

BOOL CUnits::PrepareReferences(long row)
{
    // Emptied before the record is loaded, so a failed load cannot leave the entries of an earlier
    // row behind.
    m_lineOutline.RemoveAll();
    if (LoadRowRecord(row) < 0) return FALSE;
    static const char* const kFields[] = {"CircleRefNum", "CircleRefNum2", "CircleRefNum3", "CircleRefNum4",
                                          "CircleRefNum5", "CircleRefNum6", "CircleRefNum7", "CircleRefNum8"};
    CString texts[8];
    // TableText reads the record that LoadRowRecord has just made current, so the load has to come
    // first.
    for (int i = 0; i < 8; ++i) texts[i] = TableText(kFields[i]);
    AddReferenceEntries(texts, 8);
    return TRUE;
}

BOOL CUnits::ShowReferences(int x, int y, long row, BOOL show)
{
    if (!HasGrid()) return FALSE;
    // A row without a line shows no popup, yet the call reports TRUE; FALSE is left for a missing
    // grid or a failure in the base.
    if (!PrepareReferences(row)) return TRUE;
    return CViewer::ShowReferences(x, y, row, TRUE);
}

// ---- titles and location ---------------------------------------------------------------------------------------------

BOOL CUnits::SetLocation(LPCTSTR zipPrefix, BOOL reopen)
{
    // The line is noted before the tables are reopened, because afterwards the active row need not
    // show the same line. FindLine uses it at the end to return there.
    const CString line = linecache::LineNearActiveRow(*this, 13);
    m_strZipPrefix = zipPrefix ? zipPrefix : "";
    m_bRefillPending = TRUE;
    // Without a reopen the new prefix is stored and the refill stays pending; the view is not
    // moved.
    if (!reopen) return TRUE;
    OpenTables();
    return FindLine(line, nullptr, FALSE, FALSE);
}

// ---- CostList ------------------------------------------------------------------------------------------------------------

BOOL CUnits::PrepareCostListKey()
{
    // A row that names no line (the end row, a row not loaded) gives nothing to add.
    if (LoadRowRecord(-1) < 0) return FALSE;
    const CString number = TableText("CsiLineNum");
    // Rental lines carry hourly, daily, weekly and monthly rates in their cost columns, so they
    // are turned away with a message before the CostList's duplicate key is touched.
    if (IsEquipmentLine(number)) {
        CToggleMessageDlg message(502, nullptr, FALSE);
        message.DoModal();
        return FALSE;
    }
    if (m_pCostList) {
        m_pCostList->m_nDuplicateColumn = 2;
        m_pCostList->m_strDuplicateKey = number;
    }
    return CViewer::PrepareCostListKey();
}

BOOL CUnits::CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity)
{
    if (!m_pCostList || !costGrid || costRow == -1 || viewerRow == -1) return FALSE;
    if (LoadRowRecord(viewerRow) < 0) return FALSE;
    const bool percent = TableText("PercentFlag") == "Y";
    // A percent line has percentages where other lines have money: its cost cells are not set up
    // and its quantity is written as 0.
    if (!percent)
        costlines::SetCostCells(*m_pCostList, costGrid, costRow, 8, 12);
    else
        quantity = 0;

    costlines::WriteLineStart(costGrid, costRow, quantity, TableText("CsiLineNum"),
                              TableText(IsMetric() ? "MetricGeneralDesc" : "GeneralDesc"));
    // Columns 4 to 12 keep their numbers in the CostList. The last argument is true for columns 8
    // to 12 of a line that is not a percent line, and false otherwise.
    for (long i = 4; i <= 12; ++i) m_pCostList->CopyCellFromViewer(viewerRow, i, costRow, i, i >= 8 && !percent);
    // Column 13 must match the one IsCostListLineCurrent passes, or the pricing written here would
    // be checked against another cell.
    costlines::WritePricing(*this, costGrid, costRow, 13);
    return TRUE;
}

BOOL CUnits::IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow)
{
    return costlines::IsPricingCurrent(*this, costGrid, costRow, 13);
}

BOOL CUnits::GetCostListColumnWidths(CWordArray& widths)
{
    static const WORD kWidths[] = {10, 80, 6, 12, 11, 7, 11, 10, 11, 11, 15, 10, 10, 10};
    // Whatever widths the caller's array held are dropped, so the fourteen values start at index
    // 0.
    widths.RemoveAll();
    for (WORD w : kWidths) widths.Add(w);
    return TRUE;
}
