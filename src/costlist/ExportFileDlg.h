// File / Export of the CostList window: the export file dialog, the default export name, the file type
// of a chosen name and the extension a type gives it.
#pragma once

#include "framework/FileDialog.h"

// What a chosen export file is written as, by its extension.
enum class CostListExportKind { Excel, Wks, Text };

constexpr DWORD kExportDialogFlags = OFN_CREATEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;   // 0x200E
extern const char* const kExportDialogFilter;
extern const char* const kExportDialogTitle;
extern const char* const kExportDefaultExtension;   // "xlsx"

// The save dialog of the export. A change of the file type gives the name in the name field the new
// type's extension, and makes it the dialog's default extension.
class CExportFileDlg : public CFileDialog {
public:
    CExportFileDlg(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                   DWORD dwFlags = kExportDialogFlags, LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    void OnTypeChange() override;
};

// The extension of a file type's text: what stands between "(*" and ")" ("Excel File (*.xlsx)" ->
// ".xlsx"); empty when there is none.
CString ExportTypeExtension(LPCTSTR typeText);
// The name field's text with that extension: its name part (after the last '/') cut before its first '.',
// then the extension ("/a.b/c.xlsx", ".wks" -> "/a.b/c.wks").
CString ExportNameWithExtension(LPCTSTR nameText, LPCTSTR extension);
// The proposed export file: in the project folder, the user file's name before its first '.' + ".xlsx"
// when there is a user file, else the viewer's export name, else "Export.xlsx"; runs of separators
// collapsed.
CString DefaultExportName(LPCTSTR projectPath, LPCTSTR viewerExportName, LPCTSTR userFile);
// The export a chosen path asks for: XLSX or XLS (any case) Excel, WKS the worksheet, anything else text.
CostListExportKind ExportKindOf(LPCTSTR path);
