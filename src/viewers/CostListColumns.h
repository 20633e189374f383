// The columns every viewer writes into a CostList line the same way: the quantity, key and description at
// its start, the cost cells' format, and at the end the location, wage rate and release the line was priced
// for, which decide whether the line is current.
#pragma once

#include "framework/core/CString.h"

class CCostListWindow;
class CSpreadSheet;
class CViewer;

namespace costlines {

// The release text of CostList lines: the settings' release number, "1997" for release "0".
CString ReleaseText();
// The block of columns first..last of the row gets the CostList's cost cell format; block mode off after.
void SetCostCells(CCostListWindow& window, CSpreadSheet* grid, long row, long first, long last);
// Columns 1 to 3: the quantity printed "%f", the line key, the description (the cell's maximum text length
// raised to 80 when lower).
void WriteLineStart(CSpreadSheet* grid, long row, double quantity, const CString& key, const CString& description);
// Columns first, first + 1 and first + 2: headers "Zip Code Prefix", "Type" and "Release" in row 0 and the
// viewer's zip code prefix, wage type name and release text in the row; the grid is widened to first + 2
// columns when narrower.
void WritePricing(const CViewer& viewer, CSpreadSheet* grid, long row, long first);
// TRUE when the row's columns first..first + 2 hold the viewer's zip code prefix, wage type name and release
// text (case-sensitive); FALSE without a grid, for row -1 or a grid narrower than first + 2 columns.
BOOL IsPricingCurrent(const CViewer& viewer, CSpreadSheet* grid, long row, long first);

}  // namespace costlines
