// The lines of the CostList window: adding the viewer's line, the cell formats, copying a viewer cell,
// the totals, removing and sorting lines, the lines grid's events, printing and copying.
#include "costlist/CostListDlg.h"

#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/WinApp.h"
#include "framework/core/Platform.h"
#include "viewer/GridPrint.h"
#include "viewer/SheetHelpers.h"
#include "viewer/Viewer.h"

#include <cctype>
#include <charconv>
#include <string>

namespace {

// atof in the C locale: leading blanks skipped, the longest number at the start, 0 without one.
double CAtof(const CString& text)
{
    const char* p = text.GetString();
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    // The sign is read by hand because from_chars accepts no leading plus.
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // A second sign means there is no number. Without this test from_chars would take the minus in
    // "+-5" itself and give -5.
    if (*p == '+' || *p == '-') return 0;
    double v = 0;
    const char* end = p + std::char_traits<char>::length(p);
    // from_chars knows no locale, so the decimal sign is a point on every system: "2.5abc" gives
    // 2.5 and "2,5" gives 2.
    auto [ptr, ec] = std::from_chars(p, end, v, std::chars_format::general);
    // A number too large for a double, such as "1e999", also ends here and gives 0.
    if (ec != std::errc() || ptr == p) return 0;
    return negative ? -v : v;
}

}  // namespace

// ---- formats ---------------------------------------------------------------------------------------------------

void CCostListDlg::SetQuantityCellFormat()
{
    // The format methods act on the cell last chosen with SetCol and SetRow, so a caller has to
    // choose it first. Quantities have three decimals, costs and totals two.
    m_linesGrid.SetCellType(2);
    m_linesGrid.SetOption168(1);
    m_linesGrid.SetMinValue(-99999999.999);
    m_linesGrid.SetMaxValue(99999999.999);
    m_linesGrid.SetOption165(FALSE);
    m_linesGrid.SetOption166(TRUE);
    m_linesGrid.SetDecimalPlaces(3);
}

void CCostListDlg::SetCostCellFormat()
{
    m_linesGrid.SetCellType(2);
    m_linesGrid.SetOption168(1);
    m_linesGrid.SetMinValue(-99999999.99);
    m_linesGrid.SetMaxValue(99999999.99);
    m_linesGrid.SetOption165(FALSE);
    m_linesGrid.SetOption166(TRUE);
    m_linesGrid.SetDecimalPlaces(2);
}

// Differs from SetCostCellFormat only in option 165, which is TRUE here.
void CCostListDlg::SetTotalCellFormat()
{
    m_linesGrid.SetCellType(2);
    m_linesGrid.SetOption168(1);
    m_linesGrid.SetMinValue(-99999999.99);
    m_linesGrid.SetMaxValue(99999999.99);
    m_linesGrid.SetOption165(TRUE);
    m_linesGrid.SetOption166(TRUE);
    m_linesGrid.SetDecimalPlaces(2);
}

void CCostListDlg::SetTextCellFormat()
{
    m_linesGrid.SetCellType(5);
    m_linesGrid.SetOption168(1);
}

void CCostListDlg::CopyCellFromViewer(long viewerRow, long viewerColumn, long costRow, long costColumn, BOOL numeric)
{
    if (!m_pViewerGrid) return;
    // CellText takes the column before the row, the other way round from this method's own
    // parameters.
    const CString text = CellText(*m_pViewerGrid, viewerColumn, viewerRow);
    m_linesGrid.SetBlockMode(FALSE);
    m_linesGrid.SetCol(costColumn);
    m_linesGrid.SetRow(costRow);
    // A value with a percent sign is copied as text even when a number is asked for, so "15%" is
    // not multiplied by the quantity.
    if (!numeric || text.Find('%') >= 0) {
        SetTextCellFormat();
        m_linesGrid.SetText(text);
        return;
    }
    SetTotalCellFormat();
    CString formula;
    // Column A holds the quantity, so the cost follows later changes to it: 12.5 becomes
    // "A#*12.500000", which shows 37.50 for a quantity of 3.
    formula.Format("A#*%f", ParseNumber(text));
    m_linesGrid.SetFormula(formula);
}

void CCostListDlg::SetRowColor(long row, COLORREF color)
{
    m_linesGrid.SetBlockMode(TRUE);
    m_linesGrid.SetCol(1);
    m_linesGrid.SetCol2(MaxCols());
    m_linesGrid.SetRow(row);
    m_linesGrid.SetRow2(row);
    m_linesGrid.SetForeColor(static_cast<long>(color));
    // Block mode has to end here, or the next call meant for a single cell would still apply to
    // the whole row.
    m_linesGrid.SetBlockMode(FALSE);
}

// Builds the sums in the last row. It has to run after each change in the number of rows, because
// both the place of the totals and the range they add up come from MaxRows().
void CCostListDlg::UpdateTotals()
{
    if (!m_pViewer) return;
    const long maxRows = MaxRows();
    m_linesGrid.SetBlockMode(FALSE);
    // The test c >= 1 also ends the loop at once if the viewer's first cost column is 0 or
    // negative.
    for (int c = m_pViewer->m_nFirstCostColumn; c >= 1 && c <= m_pViewer->m_nLastCostColumn; ++c) {
        m_linesGrid.SetCol(c);
        m_linesGrid.SetRow(maxRows);
        SetTotalCellFormat();
        // Stays "0" for a list without lines, where the range would end at row 0.
        CString formula = "0";
        if (maxRows >= 3) {
            // Column 5 becomes 'E', and with 7 rows the formula is SUM(E1:E5). One letter is
            // enough for columns 1 to 26.
            const char letter = static_cast<char>('A' + c - 1);
            formula.Format("SUM(%c1:%c%ld)", letter, letter, maxRows - 2);
        }
        m_linesGrid.SetFormula(formula);
    }
    m_linesGrid.SetBlockMode(TRUE);
    m_linesGrid.SetCol(1);
    m_linesGrid.SetCol2(MaxCols());
    m_linesGrid.SetRow(1);
    m_linesGrid.SetRow2(maxRows);
    m_linesGrid.SetOption64(TRUE);
    // Option 64 was just set for all the rows and is now taken back for the quantities in column
    // 1. In the reverse order the quantities would have it too.
    if (maxRows >= 3) {
        m_linesGrid.SetCol(1);
        m_linesGrid.SetCol2(1);
        m_linesGrid.SetRow(1);
        m_linesGrid.SetRow2(maxRows - 2);
        m_linesGrid.SetOption64(FALSE);
    }
    m_linesGrid.SetBlockMode(FALSE);
}

// ---- adding ----------------------------------------------------------------------------------------------------

long CCostListDlg::InsertLineRow()
{
    // Makes room for one line above the two closing rows and returns its number: 7 rows become 8,
    // and the new line is row 6.
    const long m = MaxRows();
    // The grid grows before the row goes in, so that the closing rows have room to move down.
    m_linesGrid.SetMaxRows(m + 1);
    m_linesGrid.SetBlockMode(FALSE);
    m_linesGrid.SetCol(-1);
    m_linesGrid.SetRow(m - 1);
    m_linesGrid.SetAction(7);
    return m - 1;
}

void CCostListDlg::OnAddCurrentLine()
{
    // Reports whether this call brought in a line. It turns TRUE only after the viewer has written
    // the cells, so each early return leaves it FALSE.
    m_bLastAddCopied = FALSE;
    if (!m_pViewer) return;
    ForgetRemembered();
    // Cleared before PrepareCostListKey, so that the duplicate check below cannot run on the key
    // of an earlier line.
    m_nDuplicateColumn = -1;
    m_strDuplicateKey.Empty();
    if (!m_pViewer->PrepareCostListKey()) return;

    if (m_bCheckForDuplicates && m_nDuplicateColumn >= 0 && !m_strDuplicateKey.IsEmpty()) {
        // Spaces are removed on both sides of the comparison, so "AB 12" and "AB12" count as the
        // same line.
        const CString key = RemoveSpaces(m_strDuplicateKey);
        const long lines = MaxRows() - 2;
        m_linesGrid.SetBlockMode(FALSE);
        for (long r = 1; r <= lines; ++r) {
            m_linesGrid.SetCol(m_nDuplicateColumn);
            m_linesGrid.SetRow(r);
            if (RemoveSpaces(m_linesGrid.GetValue()) != key) continue;
            if (Tell("", "The line you are about to add already exists in this CostList. Are you sure you want to add it again?",
                     "Warning", MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            // One Yes is enough; further lines with the same key bring no second question.
            break;
        }
    }
    if (!m_pViewerGrid) return;
    if (m_bMakeSoundOnTransfer) CWaveSound(IDW_COSTLIST_TRANSFER, TRUE, 0x12);

    // m is the row count from before the insertion. With 7 rows m is 7, the new line is row m - 1
    // = 6 and the last row is m + 1 = 8.
    const long m = InsertLineRow() + 1;
    m_linesGrid.SetCol(1);
    m_linesGrid.SetRow(m - 1);
    SetQuantityCellFormat();

    m_linesGrid.SetCol(1);
    m_linesGrid.SetRow(m + 1);
    m_linesGrid.SetGoToPosition(6);
    m_linesGrid.SetAction(1);
    m_linesGrid.SetCol(1);
    m_linesGrid.SetRow(m - 1);
    m_linesGrid.SetAction(0);

    const long viewerRow = m_pViewerGrid->GetActiveRow();
    // A viewer whose quantity field has no window adds the line with a quantity of 1.
    CString quantityText = "1.000";
    if (m_pViewer->m_quantityEdit.GetSafeHwnd()) m_pViewer->m_quantityEdit.GetWindowText(quantityText);
    const double quantity = CAtof(quantityText);

    if (!m_pViewer->CopyLineToCostList(&m_linesGrid, m - 1, viewerRow, quantity)) {
        // The viewer could not write the line: the row goes again, the totals stay as they were.
        m_linesGrid.SetBlockMode(FALSE);
        m_linesGrid.SetCol(-1);
        m_linesGrid.SetRow(m - 1);
        m_linesGrid.SetAction(5);
        // m is the old row count, so the grid ends with as many rows as it had before the attempt.
        m_linesGrid.SetMaxRows(m);
        UpdateTotals();
        ForgetRemembered();
        return;
    }
    m_bLastAddCopied = TRUE;
    SetRowColor(m - 1, m_crNormalText);
    UpdateTotals();
    ForgetRemembered();
    FocusShownGrid();
}

// ---- removing, sorting ---------------------------------------------------------------------------------------------

void CCostListDlg::OnRemoveSelectedLines()
{
    long first = m_linesGrid.GetSelBlockRow();
    long last = m_linesGrid.GetSelBlockRow2();
    // Block ends in reverse order are swapped so that the count further down comes out right. A -1
    // is left where it is, because the choice of message tests for it.
    if (first != -1 && last != -1 && first > last) std::swap(first, last);
    const long maxRows = MaxRows();
    // With 7 rows, row 5 may go and row 6 may not: the header and the two closing rows stay. One
    // end outside the lines refuses the whole selection.
    auto outside = [&](long r) { return r < 1 || r >= maxRows - 1; };
    if (outside(first) || outside(last)) {
        const char* text = first == -1 ? "The entire CostList can't be removed."
                                       : (first == last ? "This line can't be removed." : "Some of these lines can't be removed?");
        Tell("", text, "Remove Line", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const char* question = first == last ? "Are you sure you want to remove this line?"
                                         : "Are you sure you want to remove the selected lines?";
    if (Tell("", question, "Remove Line", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_linesGrid.SetBlockMode(TRUE);
    m_linesGrid.SetCol(-1);
    m_linesGrid.SetCol2(-1);
    m_linesGrid.SetRow(first);
    m_linesGrid.SetRow2(last);
    m_linesGrid.SetAction(5);
    m_linesGrid.SetBlockMode(FALSE);
    // Both ends of the block count: removing rows 2 to 4 from 9 rows leaves 9 - 3 = 6.
    m_linesGrid.SetMaxRows(maxRows - (last - first + 1));
    m_linesGrid.SetCol(1);
    m_linesGrid.SetRow(first);
    m_linesGrid.SetAction(2);
    UpdateTotals();
    ForgetRemembered();
}

void CCostListDlg::OnSort() { SortByColumn(m_linesGrid.GetActiveCol()); }

void CCostListDlg::SortByColumn(long column)
{
    // Without an active column the list is sorted by column 2.
    if (column < 1) column = 2;
    // The same column again turns the order round, another one starts ascending: columns 3, 3, 5
    // sort up, down, up if the last sort was by a different column. The comparison needs the old
    // column, so it comes before the next assignment.
    s_bSortAscending = column == s_nLastSortColumn ? !s_bSortAscending : TRUE;
    s_nLastSortColumn = column;
    // Only the lines are handed to the sort, which keeps the two closing rows at the bottom.
    const long lines = MaxRows() - 2;
    ForgetRemembered();
    if (lines < 1) return;
    SheetSortRows(&m_linesGrid, lines, column, s_bSortAscending);
}

// ---- grid events ---------------------------------------------------------------------------------------------------

void CCostListDlg::ForgetRemembered()
{
    // The remembered cell is a text with its column and row, and -1 means there is none.
    // OnGridKeyUp fills it and OnGridLeaveCell may write it back, so code that changes or moves
    // cells has to call this, or its change could be undone when the user leaves the cell.
    m_strRemembered.Empty();
    m_nRememberedCol = m_nRememberedRow = -1;
}

void CCostListDlg::OnGridClick(long col, long row)
{
    // A click on a column header sorts by that column.
    if (row == 0 && col >= 1) SortByColumn(col);
}

void CCostListDlg::OnGridKeyUp(short* keyCode, short)
{
    const long col = m_linesGrid.GetActiveCol(), row = m_linesGrid.GetActiveRow();
    m_strRemembered = CellText(m_linesGrid, col, row);
    m_nRememberedCol = col;
    m_nRememberedRow = row;
    // Comes after the remembering. A confirmed removal forgets the cell again, while a refused one
    // leaves it remembered.
    if (keyCode && *keyCode == 0x2E) OnRemoveSelectedLines();
}

void CCostListDlg::OnGridEditCommit(long col, long row)
{
    // The user's own entry into the remembered cell is what the cell holds now.
    if (col == m_nRememberedCol && row == m_nRememberedRow) ForgetRemembered();
}

void CCostListDlg::OnGridLeaveCell(long col, long row, long, long, BOOL*)
{
    if (m_nRememberedCol < 0) return;
    // The user's own entries have been forgotten in OnGridEditCommit, so a difference found here
    // came about in another way and the remembered text goes back in. Leaving a different cell
    // only forgets.
    if (col == m_nRememberedCol && row == m_nRememberedRow && CellText(m_linesGrid, col, row) != m_strRemembered) {
        m_linesGrid.SetBlockMode(FALSE);
        m_linesGrid.SetCol(col);
        m_linesGrid.SetRow(row);
        m_linesGrid.SetText(m_strRemembered);
    }
    ForgetRemembered();
}

// ---- print, copy ---------------------------------------------------------------------------------------------------

void CCostListDlg::OnFilePrint()
{
    CString title;
    // The page header and the job name use the main window's caption, or this window's if there is
    // no main window.
    if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) main->GetWindowText(title);
    else GetWindowText(title);

    // This is the row between the lines and the totals, row 6 of 7. Each of its cells is made a
    // text cell with a single blank before printing.
    const long spare = MaxRows() - 1;
    if (spare >= 1) {
        m_linesGrid.SetBlockMode(FALSE);
        for (long c = 1; c <= MaxCols(); ++c) {
            m_linesGrid.SetCol(c);
            m_linesGrid.SetRow(spare);
            SetTextCellFormat();
            m_linesGrid.SetText(" ");
        }
    }
    CGridPrintSettings print;
    print.m_strHeader.Format("/c%s/n", title.GetString());
    print.m_strJobName = title;
    print.m_strAbortMessage = "Printing CostList - Click Cancel to quit";
    print.SetColumnLeftAlign(2, 1);
    print.SetColumnLeftAlign(3, 1);
    print.SetRowUnderline(0, 1, FALSE);
    print.SetRowSkip(1, 1, TRUE);
    // View mode 0 prints the lines grid with the title as its header. The other modes print the
    // report grid without a header, but with the same job name and settings.
    if (m_nViewMode == 0) {
        m_bLastPrintOk = print.PrintGrid(&m_linesGrid);
    } else {
        print.m_strHeader.Empty();
        m_bLastPrintOk = print.PrintGrid(&m_reportGrid);
    }
}

void CCostListDlg::OnEditCopy()
{
    Tell("",
         "To copy information from the CostList to the clipboard first select what you want to clip and press [Ctrl-C]. "
         "Then activate the application where the information will be placed and use the \"Paste\" command. You can "
         "select a cell in the CostList by clicking on it, a range of cells by clicking and dragging, or a row or column "
         "by selecting the header.",
         "Copy CostList", MB_OK | MB_ICONINFORMATION);
    // The copy runs only after the user has closed the message.
    m_linesGrid.Copy();
}
