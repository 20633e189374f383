// Update and check: re-pricing lines from the viewer, converting a line's quantity when its unit changed,
// colouring lines that no longer match the viewer, and going from a line to the viewer.
#include "costlist/CostListDlg.h"

#include "common/CostText.h"
#include "common/Profile.h"
#include "framework/WinApp.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "viewer/Viewer.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A factor text that is a number as a whole (blanks around it allowed) and not zero.
bool UsableFactor(const CString& text, double& factor)
{
    // Blanks are trimmed first because the check further down demands that the number run to the
    // very end of the text. A text of blanks alone is refused here.
    std::string t = text.str();
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    const char* p = t.c_str();
    // from_chars takes a leading minus but no plus, so "+2.5" would fail without this step.
    if (*p == '+') ++p;
    double v = 0;
    // from_chars reads the point as the decimal sign in any locale, and the fixed format knows no
    // exponent: with "1e3" it stops at the e, so ptr falls short of the end and the text is
    // refused, as "12 in" is.
    auto [ptr, ec] = std::from_chars(p, t.c_str() + t.size(), v, std::chars_format::fixed);
    // "inf" and "nan" do parse, hence the isfinite test. Zero is refused because ConvertQuantity
    // may divide by the factor.
    if (ec != std::errc() || ptr != t.c_str() + t.size() || !std::isfinite(v) || v == 0) return false;
    factor = v;
    return true;
}

}  // namespace

// An empty result means there is no conversion, and ConvertQuantity then hands the quantity back
// unchanged.
CString CCostListDlg::FindConvertFile()
{
    const CString path = FindResourceFile(kConvertFile);
    return !path.IsEmpty() && FileExistsOnDisk(path) ? path : CString();
}

// Looks for a factor from the old unit to the new one and multiplies by it; failing that, it looks
// for the opposite entry and divides. With only "FT to IN" = 12 on file, 24 IN becomes 24 / 12 = 2
// FT. With no usable entry the quantity stays as it is.
double CCostListDlg::ConvertQuantity(double quantity, const CString& oldUnit, const CString& newUnit, const CString& convertFile)
{
    if (convertFile.IsEmpty()) return quantity;
    double factor = 0;
    // The default "1.0" doubles as the sign for a missing entry, so an entry that reads exactly
    // "1.0" also falls through to the reverse lookup.
    const CString forward = ReadIniString("Factors", oldUnit + " to " + newUnit, "1.0", convertFile);
    if (forward != "1.0" && UsableFactor(forward, factor)) return quantity * factor;
    const CString reverse = ReadIniString("Factors", newUnit + " to " + oldUnit, "1.0", convertFile);
    if (reverse != "1.0" && UsableFactor(reverse, factor)) return quantity / factor;
    return quantity;
}

// Re-prices one line: quantity and key are read from the row, the viewer is moved to that key, and
// its line is copied over the row. FALSE means that there is no viewer, the key was not found or
// nothing was copied.
BOOL CCostListDlg::UpdateLineFromTitle(long row)
{
    if (!m_pViewer) return FALSE;
    m_linesGrid.SetBlockMode(FALSE);
    m_linesGrid.SetCol(1);
    m_linesGrid.SetRow(row);
    m_linesGrid.SetGoToPosition(3);
    m_linesGrid.SetAction(1);
    m_linesGrid.SetAction(0);
    double quantity = ParseNumber(CellText(m_linesGrid, 1, row));
    const int unitColumn = m_pViewer->GetCostListUnitColumn();
    CString oldUnit;
    // The old unit has to be read before CopyLineToCostList writes the row, or there would be
    // nothing to compare the new unit with.
    if (unitColumn != -1) oldUnit = CellText(m_linesGrid, unitColumn, row);
    const CString key = CellText(m_linesGrid, 2, row);
    // The row gets the stale colour up front, so both early returns below leave it marked; only a
    // successful copy sets the normal colour again.
    SetRowColor(row, m_crStaleText);
    if (!m_pViewer->FindLine(key, nullptr, FALSE, TRUE)) return FALSE;
    const long viewerRow = m_pViewerGrid ? m_pViewerGrid->GetActiveRow() : -1;
    if (!m_pViewer->CopyLineToCostList(&m_linesGrid, row, viewerRow, quantity)) return FALSE;
    SetRowColor(row, m_crNormalText);
    if (unitColumn != -1) {
        const CString newUnit = CellText(m_linesGrid, unitColumn, row);
        const CString convert = FindConvertFile();
        if (!convert.IsEmpty()) {
            const double converted = ConvertQuantity(quantity, oldUnit, newUnit, convert);
            // The cell is rewritten only when a factor changed the value, so an unconverted
            // quantity is not reformatted to six decimals by "%f".
            if (converted != quantity) {
                CString text;
                text.Format("%f", converted);
                m_linesGrid.SetBlockMode(FALSE);
                m_linesGrid.SetCol(1);
                m_linesGrid.SetRow(row);
                m_linesGrid.SetText(text);
            }
        }
    }
    return TRUE;
}

void CCostListDlg::OnUpdateCurrentLine()
{
    const long row = m_linesGrid.GetActiveRow();
    // The last two rows of the grid are not lines: with MaxRows() at 12, the lines are rows 1 to
    // 10.
    if (row < 1 || row > MaxRows() - 2) return;
    ForgetRemembered();
    if (!UpdateLineFromTitle(row)) TellToggle(IDS_COSTLIST_NOT_FOUND);
}

void CCostListDlg::OnUpdateEntireCostList()
{
    const BOOL report = m_nViewMode == 1 || m_nViewMode == 2;
    const char* question = report ? "It can take some time to update the CostList. Are you sure you want to update now?"
                                  : "It can take some time to update the entire CostList. Are you sure you want to update now?";
    if (Tell("", question, "CostList Warning", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Stays set until the closing message has been answered.
    m_bUpdating = TRUE;
    ForgetRemembered();
    BOOL complete = TRUE;
    {
        CWaitCursor wait;
        if (!report) {
            // The totals are written again afterwards: meanwhile no line change recomputes them.
            if (m_pViewer) {
                m_linesGrid.SetBlockMode(FALSE);
                // Clears the totals row, which is the last one, across the viewer's cost columns.
                // UpdateTotals must run after the loop to fill it again.
                for (int c = m_pViewer->m_nFirstCostColumn; c >= 1 && c <= m_pViewer->m_nLastCostColumn; ++c) {
                    m_linesGrid.SetCol(c);
                    m_linesGrid.SetRow(MaxRows());
                    m_linesGrid.SetFormula("");
                }
            }
            for (long r = 1; r <= MaxRows() - 2; ++r) {
                if (m_pViewer) {
                    CString status;
                    status.Format("Please wait while the CostList is updated... (%ld of %ld Lines)", r, MaxRows() - 2);
                    m_pViewer->SetStatusText(status);
                }
                // A line that fails does not stop the run; it keeps its stale colour and only
                // changes the closing message.
                if (!UpdateLineFromTitle(r)) complete = FALSE;
            }
            UpdateTotals();
            if (m_pViewer) {
                m_pViewer->SetStatusText("CostList is updated.");
                m_pViewer->m_bResetAfterFill = TRUE;
            }
        } else if (GoToLineInTitle()) {
            // A re-add that wrote no line (the model gave none) leaves the report as it was.
            m_bLastAddCopied = FALSE;
            if (m_pViewer) m_pViewer->AddCurrentLineToCostList();
            if (!m_bLastAddCopied) complete = FALSE;
        } else {
            // The model was not found: the report keeps what it has.
            complete = FALSE;
        }
    }
    TellToggle(complete ? IDS_COSTLIST_UPDATED : IDS_COSTLIST_NOT_FOUND);
    m_bUpdating = FALSE;
}

// Colours each line by whether the viewer still agrees with it, and offers a full update when one
// does not. The result tells what the check found, so it is FALSE even if the user then ran the
// update. The report argument only decides whether a list that is current gets a message.
BOOL CCostListDlg::CheckLines(BOOL report)
{
    if (!m_pViewer) return FALSE;
    const long maxRows = MaxRows();
    const BOOL reportMode = m_nViewMode == 1 || m_nViewMode == 2;
    const long last = reportMode ? (maxRows >= 3 ? 1 : 0) : maxRows - 2;
    BOOL stale = FALSE;
    for (long r = 1; r <= last; ++r) {
        const BOOL current = m_pViewer->IsCostListLineCurrent(&m_linesGrid, r);
        SetRowColor(r, current ? m_crNormalText : m_crStaleText);
        if (!current) stale = TRUE;
    }
    // The report is drawn in a grid of its own, so a stale model colours that whole grid as one
    // block.
    if (reportMode && stale && m_reportGrid.GetMaxRows() >= 1 && m_reportGrid.GetMaxCols() >= 1) {
        m_reportGrid.SetBlockMode(TRUE);
        m_reportGrid.SetCol(1);
        m_reportGrid.SetCol2(m_reportGrid.GetMaxCols());
        m_reportGrid.SetRow(1);
        m_reportGrid.SetRow2(m_reportGrid.GetMaxRows());
        m_reportGrid.SetForeColor(static_cast<long>(m_crStaleText));
        m_reportGrid.SetBlockMode(FALSE);
    }
    if (stale) {
        // A hidden window asks nothing and just returns FALSE.
        if (IsWindowVisible() &&
            Tell("", "Not all of the data in the CostList matches the current settings in the viewer. Would you like to update the "
                     "CostList now?",
                 "CostList Warning", MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnUpdateEntireCostList();
        return FALSE;
    }
    if (report) TellToggle(IDS_COSTLIST_CURRENT);
    return TRUE;
}

void CCostListDlg::OnCheckCostList() { CheckLines(TRUE); }

// Moves the viewer to the active line, or beeps and returns FALSE. OnUpdateEntireCostList relies
// on this in the report modes: the line it adds again is the one the viewer was moved to here.
BOOL CCostListDlg::GoToLineInTitle()
{
    const BOOL reportMode = m_nViewMode == 1 || m_nViewMode == 2;
    const long row = m_linesGrid.GetActiveRow();
    // In the report modes the list's one line is the model, whatever row of the lines grid is active.
    const BOOL onLine = reportMode ? MaxRows() >= 3 : row >= 1 && row <= MaxRows() - 2;
    if (!onLine || !m_pViewer) {
        MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    const CString key = reportMode ? CString("SUMMARY") : CellText(m_linesGrid, 2, row);
    if (!m_pViewer->FindLine(key, nullptr, FALSE, FALSE)) {
        MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    return TRUE;
}

void CCostListDlg::OnGoToLineInTitle() { GoToLineInTitle(); }
