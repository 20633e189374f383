/*
 * Works out names and types for exporting the cost list: the dialog keeps the file name's
 * extension in step with the chosen type, and free functions build the proposed path and tell the
 * export format from a path. The extension is taken from the filter text itself, so the filter's
 * wording and the parsing below have to agree.
 */
#include "costlist/ExportFileDlg.h"

#include "common/Helpers.h"
#include "framework/core/Paths.h"

// Each description must keep its pattern in the form "(*.ext)", because ExportTypeExtension reads
// it from there.
const char* const kExportDialogFilter =
    "Excel File (*.xlsx)|*.xlsx|Generic Spreadsheet File (*.wks)|*.wks|Text File (*.txt)|*.txt||";
const char* const kExportDialogTitle = "Export CostList File: Enter the CostList export file name.";
const char* const kExportDefaultExtension = "xlsx";

CExportFileDlg::CExportFileDlg(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                               LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
}

void CExportFileDlg::OnTypeChange()
{
    const CString extension = ExportTypeExtension(GetTypeText());
    // A type without such a pattern leaves the name as typed.
    if (extension.IsEmpty()) return;
    SetFileNameText(ExportNameWithExtension(GetFileNameText(), extension));
    // The default extension is set without its dot.
    SetDefExt(extension.Mid(1));
}

CString ExportTypeExtension(LPCTSTR typeText)
{
    const CString text(typeText);
    const int open = text.Find("(*");
    if (open < 0) return CString();
    const int close = text.Find(')', open + 2);
    if (close < 0) return CString();
    // The dot is kept: "Text File (*.txt)" gives ".txt".
    return text.Mid(open + 2, close - open - 2);
}

CString ExportNameWithExtension(LPCTSTR nameText, LPCTSTR extension)
{
    const CString text(nameText);
    const CString folder = GetFolderPart(text);
    CString name = GetNamePart(text);
    // Cuts at the first dot, so "job.v2.txt" becomes "job.xlsx". Only the name part is searched,
    // so dots in folder names do no harm.
    const int dot = name.Find('.');
    if (dot >= 0) name = name.Left(dot);
    return folder + name + extension;
}

// The user's file name wins over the viewer's export name, which wins over "Export.xlsx".
CString DefaultExportName(LPCTSTR projectPath, LPCTSTR viewerExportName, LPCTSTR userFile)
{
    CString name = "Export.xlsx";
    if (viewerExportName && *viewerExportName) name = viewerExportName;
    const CString user(userFile);
    if (!user.IsEmpty()) {
        CString title = GetNamePart(user);
        const int dot = title.Find('.');
        if (dot >= 0) title = title.Left(dot);
        name = title + ".xlsx";
    }
    CString path = CString(projectPath) + "/" + name;
    CollapseBackslashes(path);
    return path;
}

CostListExportKind ExportKindOf(LPCTSTR path)
{
    CString name = GetNamePart(CString(path));
    // Here the last dot counts, so "job.v2.wks" is a Wks export. A missing or unknown extension
    // means text.
    const int dot = name.ReverseFind('.');
    CString ext = dot >= 0 ? name.Mid(dot + 1) : CString();
    ext.MakeUpper();
    if (ext == "XLSX" || ext == "XLS") return CostListExportKind::Excel;
    if (ext == "WKS") return CostListExportKind::Wks;
    return CostListExportKind::Text;
}
