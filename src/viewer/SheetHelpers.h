// Single-cell access, row appending and sorting on a grid; every helper ignores a null grid.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Types.h"

class CSpreadSheet;

// Block mode off, the column and row addressed, the cell's text written.
void SheetSetCell(CSpreadSheet* grid, long column, long row, LPCTSTR text);
// The cell's display text; empty for a null grid.
CString SheetGetCell(CSpreadSheet* grid, long column, long row);
// Raises the row count by one; with a non-zero row a blank row comes in at that row (grid action 7 on the
// whole row) and the rows below move down. Returns the new row count, 0 for a null grid.
int SheetAppendRow(CSpreadSheet* grid, long row);
// Sorts rows 1 to lastRow, every column with them, by the one key column (grid action 25); block mode off
// after.
void SheetSortRows(CSpreadSheet* grid, long lastRow, long keyColumn, BOOL ascending);
