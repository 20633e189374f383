// The three exports of a CostList window: the Excel workbook (through CExcelLink and the window's
// template), the WKS worksheet (CWksFile) and the text file (the grid's own text format). Each reads the
// shown grid, writes its file whole (a temporary file renamed over the target, so a failure leaves the
// target as it was), shows its success or failure message and returns whether the file was written.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Types.h"

class CSpreadSheet;
class CViewer;
class CWnd;

// What an export reads of its window.
struct CCostListExportSource {
    CSpreadSheet* pGrid = nullptr;   // the shown grid: the lines grid in view mode 0, the report grid in 1, 2
    int nViewMode = 0;               // 0: header row, lines, spare row, totals row; 1, 2: a report
    CViewer* pViewer = nullptr;      // the owning viewer (its CostList column widths)
    CString strExtension;            // the window's extension ("udl" ...): the template is <ext>.tpl
    CString strTitle;                // the main window's caption, else the window's
    CWnd* pParent = nullptr;         // owner of the message dialogs
};

constexpr UINT IDS_WKS_CREATE_FAILED = 57610;

// The workbook template of an extension: <ext>.tpl, a copy in the per-user program folder first, then
// the one in the resource folder.
CString ExportTemplatePath(LPCTSTR extension);

BOOL ExportCostListToExcel(const CCostListExportSource& source, LPCTSTR path);
BOOL ExportCostListToWks(const CCostListExportSource& source, LPCTSTR path);
BOOL ExportCostListToText(const CCostListExportSource& source, LPCTSTR path);

// The export's string-table entries (57610); done by the first WKS export when nobody did it before.
void RegisterCostListExportStrings();
