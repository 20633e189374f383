/*
 * Works on a grid by setting its address first and then writing text or running an action. The
 * address stays in the grid after a call, so a caller can't count on the one it set before.
 */
#include "viewer/SheetHelpers.h"

#include "viewer/SpreadSheet.h"

void SheetSetCell(CSpreadSheet* grid, long column, long row, LPCTSTR text)
{
    if (!grid) return;
    grid->SetBlockMode(FALSE);
    grid->SetCol(column);
    grid->SetRow(row);
    grid->SetText(text);
}

CString SheetGetCell(CSpreadSheet* grid, long column, long row)
{
    if (!grid) return CString();
    grid->SetBlockMode(FALSE);
    grid->SetCol(column);
    grid->SetRow(row);
    return grid->GetText();
}

int SheetAppendRow(CSpreadSheet* grid, long row)
{
    if (!grid) return 0;
    long count = grid->GetMaxRows() + 1;
    grid->SetMaxRows(count);
    if (row != 0) {
        // Column -1 addresses the whole row. Block mode stays on after the insert; SheetSetCell
        // and SheetGetCell turn it off themselves.
        grid->SetCol(-1);
        grid->SetCol2(-1);
        grid->SetRow(row);
        grid->SetRow2(row);
        grid->SetBlockMode(TRUE);
        grid->SetAction(7);
    }
    return static_cast<int>(count);
}

void SheetSortRows(CSpreadSheet* grid, long lastRow, long keyColumn, BOOL ascending)
{
    if (!grid) return;
    grid->SetBlockMode(TRUE);
    grid->SetCol(1);
    grid->SetCol2(grid->GetMaxCols());
    grid->SetRow(1);
    grid->SetRow2(lastRow);
    grid->SetSortBy(0);
    grid->SetSortKey(1, keyColumn);
    grid->SetSortKeyOrder(1, ascending ? 1 : 2);
    // Keys 2 and 3 get column 0, so keys left from an earlier sort don't count.
    grid->SetSortKey(2, 0);
    grid->SetSortKeyOrder(2, 0);
    grid->SetSortKey(3, 0);
    grid->SetSortKeyOrder(3, 0);
    grid->SetAction(25);
    grid->SetBlockMode(FALSE);
}
