/*
 * Writes a viewer's line into a row of the CostList grid and later tells whether that row still
 * matches the viewer's pricing. WritePricing stores three texts, and IsPricingCurrent compares
 * them with texts built anew from the same sources, so a change to one function's order or sources
 * must be made in the other too. Without a grid nothing is written.
 */
#include "viewers/CostListColumns.h"

#include "common/AppSettings.h"
#include "viewer/CostListWindow.h"
#include "viewer/SheetHelpers.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

namespace costlines {

CString ReleaseText()
{
    return theSettings.m_strReleaseNumber == "0" ? CString("1997") : theSettings.m_strReleaseNumber;
}

void SetCostCells(CCostListWindow& window, CSpreadSheet* grid, long row, long first, long last)
{
    if (!grid) return;
    grid->SetBlockMode(TRUE);
    grid->SetCol(first);
    grid->SetCol2(last);
    grid->SetRow(row);
    grid->SetRow2(row);
    window.SetCostCellFormat();
    grid->SetBlockMode(FALSE);
}

void WriteLineStart(CSpreadSheet* grid, long row, double quantity, const CString& key, const CString& description)
{
    if (!grid) return;
    CString text;
    text.Format("%f", quantity);
    SheetSetCell(grid, 1, row, text);
    SheetSetCell(grid, 2, row, key);
    // Block mode goes off first, so that the column and row set next address one cell for the
    // length limit and the text.
    grid->SetBlockMode(FALSE);
    grid->SetCol(3);
    grid->SetRow(row);
    if (grid->GetMaxTextLength() < 80) grid->SetMaxTextLength(80);
    grid->SetText(description);
}

void WritePricing(const CViewer& viewer, CSpreadSheet* grid, long row, long first)
{
    if (!grid) return;
    if (grid->GetMaxCols() < first + 2) grid->SetMaxCols(first + 2);
    const char* const headers[3] = {"Zip Code Prefix", "Type", "Release"};
    const CString values[3] = {viewer.m_strZipPrefix, viewer.GetWageTypeName(-1), ReleaseText()};
    for (long i = 0; i < 3; ++i) {
        SheetSetCell(grid, first + i, 0, headers[i]);
        SheetSetCell(grid, first + i, row, values[i]);
    }
}

BOOL IsPricingCurrent(const CViewer& viewer, CSpreadSheet* grid, long row, long first)
{
    // With first at 8 the grid needs 10 columns, the width WritePricing ensures; a narrower grid
    // cannot hold all three texts.
    if (!grid || row == -1 || grid->GetMaxCols() < first + 2) return FALSE;
    return SheetGetCell(grid, first, row) == viewer.m_strZipPrefix &&
           SheetGetCell(grid, first + 1, row) == viewer.GetWageTypeName(-1) &&
           SheetGetCell(grid, first + 2, row) == ReleaseText();
}

}  // namespace costlines
