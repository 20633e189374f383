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
        grid->SetCol(-1);
        grid->SetCol2(-1);
        grid->SetRow(row);
        grid->SetRow2(row);
        grid->SetBlockMode(TRUE);
        grid->SetAction(7);
    }
    return static_cast<int>(count);
}
