/*
 * Finds the PDF that belongs to a name from the cost data and hands it to a viewer program.
 * CellDocumentName takes the name from a grid cell, and OpenReferencePdf looks for the file under
 * the given root or the data path, then under the configured PDF folder, then on the mounted
 * volumes. The first hit goes to CPdfViewer::OpenFile. A root found on a volume is saved in the
 * settings, which shortens later searches.
 */
#include "viewer/PdfViewer.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/IniFile.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <vector>

CString CPdfViewer::SettingsFile() { return GetConfigFolder() + "acroread.ini"; }

BOOL CPdfViewer::OpenFile(LPCTSTR path)
{
    // Written before the main window is checked, so the settings are updated even when the call
    // then returns FALSE.
    IniWriteValues(SettingsFile().str(), "AdobeViewer",
                   {{"ShowToolBar", "1"}, {"DisplayAboutDialog", "0"}, {"DefaultMagType", "2"}});
    CWinApp* app = AfxGetApp();
    CWnd* owner = app ? app->GetMainWnd() : nullptr;
    if (!owner) return FALSE;
    if (Platform().ShellOpen(path)) return TRUE;
    const CString& program = theSettings.m_strPdfApplication;
    if (!program.IsEmpty() && Platform().StartProgram(program, {CString(path)})) return TRUE;
    owner->MessageBox("No PDF viewer has been installed. One must be installed to view references.", AfxGetAppName(),
                      MB_OK);
    return FALSE;
}

namespace {

// A name from data stays inside its folder.
bool IsPlainName(const CString& name)
{
    // Two dots are refused anywhere, so "a..b" fails too.
    return name.Find('/') < 0 && name.Find('\\') < 0 && name.Find("..") < 0;
}

}  // namespace

CString CViewer::CellDocumentName(long column, long row) const
{
    if (!HasGrid()) return CString();
    // Row -1 stands for the active row; a row without a record gives an empty name.
    if (row == -1) row = m_pGrid->GetActiveRow();
    if (RecordOfRow(row) < 0) return CString();
    return KeepAlphanumeric(GetCellText(column, row), 0, 8);
}

// Returns 1 on every path, also after the warning, so the result does not tell whether a document
// was opened.
int CViewer::OpenReferencePdf(LPCTSTR name, LPCTSTR subFolder, LPCTSTR root)
{
    const CString file(name ? name : "");
    if (file.IsEmpty()) return 1;
    const CString sub(subFolder ? subFolder : "");
    // A copy is needed: in the nested call root points into theSettings.m_strPdfFolder, which is
    // reassigned below.
    const CString base = root ? CString(root) : m_strDataPath;
    const CString asked = base + sub + file + ".pdf";
    const bool plain = IsPlainName(file);

    if (plain) {
        const CString path = ResolveUpdatedPath(asked);
        if (FileExists(path)) {
            CWaitCursor wait;
            CPdfViewer().OpenFile(ResolvePath(path));
            return 1;
        }
        const CString& pdfRoot = theSettings.m_strPdfFolder;
        // The nested call has base equal to pdfRoot, so it goes no deeper and carries on with the
        // volumes itself.
        if (!pdfRoot.IsEmpty() && pdfRoot != base) return OpenReferencePdf(file, sub, pdfRoot);

        // The volumes, optical media first.
        std::vector<CVolume> volumes = Platform().GetVolumes();
        // Holds pointers into volumes, which must not change while order is in use.
        std::vector<const CVolume*> order;
        for (const CVolume& v : volumes)
            if (v.kind == VolumeKind::Optical) order.push_back(&v);
        for (const CVolume& v : volumes)
            if (v.kind != VolumeKind::Optical) order.push_back(&v);
        for (const CVolume* v : order) {
            // The year "1997" gives "CostData/"; a year such as "2004" gives "Cost2004/".
            const CString folder = theSettings.m_strDataYear == "1997" ? CString("CostData/")
                                                                       : "Cost" + theSettings.m_strDataYear + "/";
            const CString candidateRoot = AddTrailingSlash(v->root) + folder;
            const CString candidate = candidateRoot + sub + file + ".pdf";
            if (!FileExists(candidate)) continue;
            theSettings.m_strPdfFolder = candidateRoot;
            theSettings.SaveSettings();
            CWaitCursor wait;
            CPdfViewer().OpenFile(ResolvePath(candidate));
            return 1;
        }
    }

    // Reached when no place has the file, and at once for a name that is not plain.
    MessageBeep(static_cast<UINT>(-1));
    CString text;
    text.Format("Can't locate the data file %s.", ResolveUpdatedPath(asked).GetString());
    if (HasGrid())
        m_pGrid->MessageBox(text, "Warning", MB_OK);
    else
        AfxMessageBox(text, MB_OK);
    return 1;
}
