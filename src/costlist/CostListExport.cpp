// The exports of the CostList window (File / Export) and the export functions they call.
#include "costlist/CostListExport.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "costlist/CostListDlg.h"
#include "costlist/ExcelLink.h"
#include "costlist/ExportFileDlg.h"
#include "costlist/WksFile.h"
#include "framework/Afx.h"
#include "framework/core/Paths.h"
#include "grid/Formula.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <QFileInfo>

#include <cmath>
#include <string>

namespace {

void Warn(const CCostListExportSource& source, const CString& text)
{
    AfxShowMessageBox(source.pParent, text, "Warning", MB_OK | MB_ICONEXCLAMATION);
}

// The caption is the application's name, or a fixed fallback when that name is null or empty, so
// the box is not shown without a caption.
void Tell(const CCostListExportSource& source, const char* text)
{
    LPCTSTR name = AfxGetAppName();
    AfxShowMessageBox(source.pParent, text, name && *name ? name : "Tarvex", MB_OK | MB_ICONINFORMATION);
}

void WriteFailed(const CCostListExportSource& source, LPCTSTR path)
{
    Warn(source, CString("There was a problem creating the export file ") + path);
}

// The file a path names, for comparing two paths: canonical folder and name, upper-cased.
CString ComparablePath(LPCTSTR path)
{
    // canonicalFilePath() resolves links and dots but returns an empty string for a file that does
    // not exist, which is normal for a new export target. The folder is then resolved alone and
    // the file name appended; if the folder does not exist either, the plain absolute path is
    // used.
    const QFileInfo info(QString::fromUtf8(ResolvePath(path).GetString()));
    QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        canonical = (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    }
    CString out(canonical.toUtf8().constData());
    // Upper-casing makes two spellings that differ just in case compare equal.
    out.MakeUpper();
    return out;
}

// One grid cell as the exports read it.
struct GridCell {
    CString value;
    CString formula;   // upper-cased
    short type = 0;
};

// Reading moves the grid's current cell to (col, row) and leaves it there. Both exports that call
// this turn block mode off first, so that the getters refer to this single cell.
GridCell ReadCell(CSpreadSheet& grid, long col, long row)
{
    grid.SetCol(col);
    grid.SetRow(row);
    GridCell cell;
    cell.value = grid.GetValue();
    cell.formula = grid.GetFormula();
    cell.formula.MakeUpper();
    cell.type = grid.GetCellType();
    return cell;
}

CString CellName(long col, long row) { return CString(grid::ColumnName(col).c_str()) + CString(std::to_string(row).c_str()); }

}  // namespace

void RegisterCostListExportStrings()
{
    AfxRegisterStrings({{IDS_WKS_CREATE_FAILED,
                         "There was a problem creating this WKS file. It may already be open or there may be no more "
                         "space available on the disk. There may also be a hardware problem."}});
}

CString ExportTemplatePath(LPCTSTR extension) { return FindResourceFile(CString(extension) + ".tpl"); }

// ---- Excel ----------------------------------------------------------------------------------------------------------

BOOL ExportCostListToExcel(const CCostListExportSource& source, LPCTSTR path)
{
    // Checked before any dialog or Excel call, so a missing viewer, grid or path returns FALSE
    // without a message.
    if (!source.pViewer || !source.pGrid || !path) return FALSE;
    CWaitCursor wait;
    const CString templatePath = ExportTemplatePath(source.strExtension);
    CExcelLink link;
    if (!link.OpenWorkbook(templatePath, path)) {
        Warn(source, "The Excel master template file can not be found. Looking for " + templatePath + ".");
        return FALSE;
    }
    // Saving over the template would destroy the master of later exports, so the two paths are
    // compared as files, not as typed text.
    if (ComparablePath(templatePath) == ComparablePath(path)) {
        Warn(source, "You can't export to the Excel master template file " + templatePath +
                         ". Select a different name then try again.");
        return FALSE;
    }
    link.ShowExcel(0);
    // From here on ok carries the first failure: each loop tests it, so nothing more is sent to
    // Excel once a call has failed.
    BOOL ok = link.SetValue("A1", "A1", source.strTitle, 0);

    CSpreadSheet& grid = *source.pGrid;
    grid.SetBlockMode(FALSE);
    const long maxRows = grid.GetMaxRows();
    const long maxCols = grid.GetMaxCols();
    // With maxRows = 6 in view mode 0, grid rows 1 to 4 are lines, 5 is the spare row and 6 the
    // totals, so lastRow is 4. A report has no such rows at its end and is exported up to maxRows.
    const long lastRow = source.nViewMode == 0 ? maxRows - 2 : maxRows;   // header, spare and totals rows stay out
    // Every line row starts as the template's row 3: all rows are inserted and formatted before any value.
    if (source.nViewMode == 0) {
        for (long g = 2; ok && g <= lastRow; ++g) {
            const CString first = CellName(1, g + 2), last = "IV" + CString(std::to_string(g + 2).c_str());
            ok = link.Insert(first, last, 0) && link.Copy("A3", "IV3", first, last);
        }
    }
    for (long g = 1; ok && g <= lastRow; ++g) {
        const long row = g + 2;
        for (long c = 1; ok && c <= maxCols; ++c) {
            const GridCell cell = ReadCell(grid, c, g);
            // An empty grid cell is skipped before the clearing below, so its sheet cell keeps
            // what the template row put there.
            if (cell.value.IsEmpty()) continue;
            const CString name = CellName(c, row);
            ok = link.SetValue(name, name, "", 0);
            if (!ok) break;
            if (cell.formula.IsEmpty()) {
                ok = link.SetValue(name, name, cell.value, 0);
            } else if (cell.formula.GetLength() > 3 && cell.formula.Left(3) == "A#*") {
                CString formula;
                // A grid formula that multiplies column A by a number becomes a live sheet formula
                // on the shifted row: factor 12.5 on grid row 3 gives "= A5 * 12.500000".
                formula.Format("= A%ld * %f", row, ParseNumber(cell.formula));
                ok = link.SetValue(name, name, formula, 1);
            }
            // any other formula (the totals) stays cleared: the template totals the sheet
        }
    }
    // Runs after a failure too, so that Excel does not stay in the state set by ShowExcel(0). The
    // save below is skipped when ok is FALSE.
    link.ShowExcel(1);
    if (!ok || !link.SaveWorkbook()) {
        WriteFailed(source, path);
        return FALSE;
    }
    Tell(source, "Excel file has been created.");
    return TRUE;
}

// ---- WKS ------------------------------------------------------------------------------------------------------------

BOOL ExportCostListToWks(const CCostListExportSource& source, LPCTSTR path)
{
    if (!source.pViewer || !source.pGrid || !path) return FALSE;
    CWaitCursor wait;
    CWksFile wks;
    CWordArray widths;
    if (source.pViewer->GetCostListColumnWidths(widths)) {
        // A width is stored in one byte, so it is capped before the cast: 300 becomes 255 instead
        // of wrapping to 44.
        for (int i = 0; i < widths.GetSize(); ++i)
            wks.SetColumnWidth(static_cast<WORD>(i + 1), static_cast<BYTE>(std::min<WORD>(widths[i], 255)));
    }
    CSpreadSheet& grid = *source.pGrid;
    grid.SetBlockMode(FALSE);
    wks.AddLabel(0, 0, source.strTitle, kWksFormatGeneral);
    const long maxRows = grid.GetMaxRows();
    const long maxCols = grid.GetMaxCols();
    // Sheet row 0 holds the title, so sheet row o takes grid row o - 1, from the column headers to
    // the totals. With maxRows = 10, o runs from 1 to 11 and o = 10 is the spare row, left blank
    // in the sheet. The 0xFFFF limit keeps the cast to WORD exact.
    for (long o = 1; o <= maxRows + 1 && o <= 0xFFFF; ++o) {
        if (source.nViewMode == 0 && o == maxRows) continue;   // the spare row
        const WORD row = static_cast<WORD>(o);
        for (long t = 1; t <= maxCols && t <= 0x100; ++t) {
            const GridCell cell = ReadCell(grid, t, o - 1);
            const CString value = TrimSpaces(cell.value);
            if (value.IsEmpty()) continue;
            const WORD col = static_cast<WORD>(t - 1);
            const BYTE numberFormat = t == 1 ? kWksFormatFixed3 : kWksFormatGeneral;
            if (cell.formula.IsEmpty()) {
                if (cell.type == 3) {
                    // The fraction is dropped, and a value outside the 16-bit range is written as
                    // a floating-point number: 40000 goes through AddNumber.
                    const double whole = std::trunc(ParseNumber(value));
                    if (whole >= -32768 && whole <= 32767) wks.AddInteger(col, row, static_cast<short>(whole), numberFormat);
                    else wks.AddNumber(col, row, whole, numberFormat);
                } else if (cell.type == 2) {
                    wks.AddNumber(col, row, ParseNumber(value), numberFormat);
                } else {
                    wks.AddLabel(col, row, value, kWksFormatGeneral);
                }
            } else if (cell.formula.GetLength() <= 3) {
                // A formula of three characters or fewer is too short for the forms below, so its
                // upper-cased text is written as a label.
                wks.AddLabel(col, row, cell.formula, kWksFormatGeneral);
            } else if (cell.formula.Left(3) == "A#*") {
                // The formula is built in postfix order: both operands, then the operator, then
                // the end mark. The column reference is relative, so t = 5 gives -4, which is
                // column A of the same row. The grid's displayed value is stored as the result.
                CWksFormula code;
                code.AddConstant(ParseNumber(cell.formula));
                code.AddCellRef(static_cast<short>(1 - t), 0, TRUE, TRUE);
                code.AddByte(kWksMultiply);
                code.AddByte(kWksEndOfFormula);
                wks.AddFormula(col, row, ParseNumber(value), code, kWksFormatCurrency2);
            } else if (cell.formula.Left(3) == "SUM") {
                CWksFormula code;
                // Both ends are relative to the totals cell. At o = 11 the offsets -10 and -1
                // cover sheet rows 1 to 10, from the header row to the blank spare row, so the
                // range follows the number of lines.
                code.AddRangeRef(0, static_cast<short>(1 - o), TRUE, TRUE, 0, -1, TRUE, TRUE);
                code.AddByte(kWksSum);
                code.AddByte(1);
                code.AddByte(kWksEndOfFormula);
                wks.AddFormula(col, row, ParseNumber(value), code, kWksFormatCurrency2);
            }
        }
    }
    if (!wks.Save(path)) {
        // The message text must be registered before the dialog looks it up by id; the check
        // avoids registering it twice.
        if (!AfxFindString(IDS_WKS_CREATE_FAILED)) RegisterCostListExportStrings();
        CToggleMessageDlg message(IDS_WKS_CREATE_FAILED, source.pParent, TRUE);
        message.DoModal();
        return FALSE;
    }
    Tell(source, "Spreadsheet file has been created.");
    return TRUE;
}

// ---- text -----------------------------------------------------------------------------------------------------------

BOOL ExportCostListToText(const CCostListExportSource& source, LPCTSTR path)
{
    // No viewer is needed here, unlike in the other two exports, because the grid writes the file
    // itself.
    if (!source.pGrid || !path) return FALSE;
    CWaitCursor wait;
    if (!source.pGrid->SaveTextFile(path)) {
        WriteFailed(source, path);
        return FALSE;
    }
    Tell(source, "Text file has been created.");
    return TRUE;
}

// ---- the window's File / Export ---------------------------------------------------------------------------------

namespace {

// The result points into dlg and its grids, so it must not outlive the window. It is built anew
// for each export and so reflects the view mode of that moment.
CCostListExportSource SourceOf(CCostListDlg& dlg)
{
    CCostListExportSource source;
    source.nViewMode = dlg.m_nViewMode;
    source.pGrid = dlg.m_nViewMode == 0 ? &dlg.m_linesGrid : &dlg.m_reportGrid;
    source.pViewer = dlg.m_pViewer;
    source.strExtension = dlg.m_strExtension;
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) main->GetWindowText(source.strTitle);
    else dlg.GetWindowText(source.strTitle);
    source.pParent = &dlg;
    return source;
}

}  // namespace

// The chosen path decides the format through ExportKindOf. The results are ignored because each
// export shows its own message, and the final UpdateData runs after a cancel as well.
void CCostListDlg::OnFileExport()
{
    const CString name = DefaultExportName(theSettings.m_strProjectPath, m_pViewer ? m_pViewer->m_strExportName : CString(),
                                           m_strUserFile);
    CExportFileDlg dlg(FALSE, kExportDefaultExtension, name, kExportDialogFlags, kExportDialogFilter, this);
    dlg.m_ofn.lpstrTitle = kExportDialogTitle;
    if (dlg.DoModal() == IDOK && !dlg.GetPathName().IsEmpty()) {
        const CString path = dlg.GetPathName();
        switch (ExportKindOf(path)) {
        case CostListExportKind::Excel: ExportToExcel(path); break;
        case CostListExportKind::Wks: ExportToWks(path); break;
        case CostListExportKind::Text: ExportToText(path); break;
        }
    }
    UpdateData(FALSE);
}

BOOL CCostListDlg::ExportToExcel(LPCTSTR path)
{
    if (!m_pViewer || !path) return FALSE;
    return ExportCostListToExcel(SourceOf(*this), path);
}

BOOL CCostListDlg::ExportToWks(LPCTSTR path)
{
    if (!m_pViewer || !path) return FALSE;
    return ExportCostListToWks(SourceOf(*this), path);
}

BOOL CCostListDlg::ExportToText(LPCTSTR path)
{
    if (!path) return FALSE;
    return ExportCostListToText(SourceOf(*this), path);
}
