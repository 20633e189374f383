// The file commands of the CostList window (New, Open, Save, Save As, Delete, Merge), the notes, the
// visible columns and the two settings.
#include "costlist/CostListDlg.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/ui/NoteDialogs.h"
#include "framework/FileDialog.h"
#include "framework/Menu.h"
#include "framework/WinApp.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/core/Platform.h"
#include "viewer/Viewer.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {

// Runs the menu commands that replace, store, combine or delete CostLists, and those that edit a
// line's note, show columns or flip a setting. The lines grid holds the open list, whose last two
// rows are not lines, and m_strUserFile names the file behind it, empty after New. New and Open
// can offer a save through SaveFirst before they touch the grid. Changes made by code also drop
// the remembered cell text through ForgetRemembered, and WriteProjectFile then stores the new
// state. Merge borrows the report grid to read the other file, and the column commands meet in
// ToggleColumn.
constexpr DWORD kOpenFlags = 0x8980C;
constexpr DWORD kSaveAsFlags = 0x200E;
constexpr DWORD kDeleteFlags = 0x100C;
constexpr DWORD kMergeFlags = 0x8180C;

// Both paths name the same file or folder on disk (any spelling, "..", symbolic links).
bool SameFile(const CString& a, const CString& b)
{
    // An empty path matches nothing, so a list that has no file of its own yet does not make
    // OnFileDelete refuse a file.
    if (a.IsEmpty() || b.IsEmpty()) return false;
    // With an error code, equivalent() reports a path it cannot examine instead of throwing, and
    // the !ec at the end turns that into "not the same".
    std::error_code ec;
    return std::filesystem::equivalent(std::filesystem::path(ResolvePath(a).str()), std::filesystem::path(ResolvePath(b).str()), ec) &&
           !ec;
}

// Looks at the last part of the path only and ignores case: "/jobs/MASTER.x" begins with
// "Master.", "/Master.old/list.x" does not.
bool NameBegins(const CString& path, const char* prefix)
{
    const CString name = GetNamePart(ResolvePath(path));
    const int n = static_cast<int>(std::strlen(prefix));
    return name.GetLength() >= n && name.Left(n).CompareNoCase(prefix) == 0;
}

// Copies source over target through a temporary file beside the target; error says why it failed.
bool CopyAtomically(const CString& source, const CString& target, CString& error)
{
    QFile in(QString::fromStdString(ResolvePath(source).str()));
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString().toUtf8().toStdString();
        return false;
    }
    // The whole source is in memory before the target is opened, so a read error leaves the target
    // alone.
    const QByteArray data = in.readAll();
    // readAll() hands back what it got even when reading broke off, so only error() tells a
    // partial copy of the data from a full one.
    if (in.error() != QFileDevice::NoError) {
        error = in.errorString().toUtf8().toStdString();
        return false;
    }
    // An existing target keeps its old content until commit() renames the temporary file over it;
    // a return before that point changes nothing there.
    QSaveFile out(QString::fromStdString(ResolvePath(target).str()));
    // Where no temporary file can be created, open() has to fail. With the fallback Qt would write
    // straight into the target, and a broken copy would cost the old content.
    out.setDirectWriteFallback(false);
    // The order counts: write() must take all the bytes, flush() hands Qt's buffer to the system,
    // and only then can fsync() bring the data to disk, before the rename makes it the target.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush() || ::fsync(out.handle()) != 0) {
        error = out.errorString().toUtf8().toStdString();
        if (error.IsEmpty()) error = std::strerror(errno);
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        error = out.errorString().toUtf8().toStdString();
        return false;
    }
    return true;
}

// The trailing slash lets OnFileOpen append a bare file name.
CString ProjectFolder() { return AddTrailingSlash(theSettings.m_strProjectPath); }

}  // namespace

// ---- New, Open, Save, Save As ---------------------------------------------------------------------------------

BOOL CCostListDlg::SaveFirst()
{
    // TRUE tells the caller to go on and replace the list: the answer was No, or it was Yes and
    // the save worked. Cancel returns FALSE.
    const int answer = Tell("", "Would you like to save the current CostList first?", "CostList", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return FALSE;
    // A list without a file goes on to Save As from here, so cancelling that dialog, like a failed
    // write, also stops New or Open.
    if (answer == IDYES) return OnFileSave();
    return TRUE;
}

// Reduces the list to its two closing rows and cuts the tie to its file, so that the next Save
// asks for a name.
void CCostListDlg::OnFileNew()
{
    UpdateData(TRUE);
    // Two rows and no file name mean there is nothing to clear. A list with a file name but no
    // lines still goes on, to lose that name.
    if (MaxRows() < 3 && m_strUserFile.IsEmpty()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    if (!SaveFirst()) return;
    ForgetRemembered();
    m_strUserFile.Empty();
    const long maxRows = MaxRows();
    if (maxRows >= 3) {
        m_linesGrid.SetBlockMode(TRUE);
        m_linesGrid.SetCol(-1);
        m_linesGrid.SetCol2(-1);
        m_linesGrid.SetRow(1);
        // With 7 rows the block covers rows 1 to 5, so the two closing rows, the totals among
        // them, stay out of it.
        m_linesGrid.SetRow2(maxRows - 2);
        m_linesGrid.SetAction(5);
        m_linesGrid.SetBlockMode(FALSE);
    }
    m_linesGrid.SetMaxRows(2);
    // The totals depend on the row count, so they are built after the rows are cut; with two rows
    // each formula becomes "0".
    UpdateTotals();
    WriteProjectFile();
    RebuildReport();
    UpdateTitle(TRUE);
    UpdateTotals();
    UpdateData(FALSE);
}

// The questions, the test of the file and the optional copy all come before the grid is loaded, so
// a cancel or a failure up to there leaves the lines in the grid as they were.
void CCostListDlg::OnFileOpen()
{
    UpdateData(TRUE);
    if (MaxRows() > 2 && !SaveFirst()) return;

    CFileDialog dlg(TRUE, m_strExtension, m_strProjectFile, kOpenFlags, m_strFilter, this);
    dlg.m_ofn.lpstrTitle = "Open CostList File: Enter the CostList file name to open.";
    if (dlg.DoModal() != IDOK || !FileExists(dlg.GetPathName())) {
        UpdateData(FALSE);
        return;
    }
    const CString chosen = ResolvePath(dlg.GetPathName());
    // Nothing is copied or opened unless the file is a CostList that loads.
    if (!CSpreadSheet::IsLoadableFile(chosen)) {
        CString text;
        text.Format("The file \"%s\" could not be read as a CostList.", chosen.GetString());
        Tell("", text, AppCaption(), MB_OK | MB_ICONEXCLAMATION);
        UpdateData(FALSE);
        return;
    }
    // "use" is the path that ends up in m_strUserFile: the chosen file itself, or its copy in the
    // project folder.
    CString use = chosen;
    // The folders are compared on disk and not as text, so a project path reached through a link
    // does not lead to a needless copy.
    if (!SameFile(GetFolderPart(chosen), ProjectFolder())) {
        const int answer = Tell("",
                                "The file you have selected is not in the current project path. Do you want to copy it into the "
                                "current project and use it from there?",
                                "CostList Warning", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            Tell("", "File Open Has Been Cancelled", AppCaption(), MB_OK);
            UpdateData(FALSE);
            return;
        }
        // The answer No skips this block, and the chosen file is then opened where it lies.
        if (answer == IDYES) {
            const CString target = ProjectFolder() + GetNamePart(chosen);
            // The second question comes up only if the target exists. An answer other than Yes
            // gives up the whole command, not just the copy.
            if (FileExists(target) &&
                Tell("",
                     "A file with this name already exists in the current project directory. Do you want to overwrite it "
                     "with the file you have selected?",
                     "CostList Warning", MB_YESNO | MB_ICONQUESTION) != IDYES) {
                Tell("", "File Open Has Been Cancelled", AppCaption(), MB_OK);
                UpdateData(FALSE);
                return;
            }
            CString error;
            if (!CopyAtomically(chosen, target, error)) {
                CString text;
                text.Format("The file could not be copied into the current project (%s).", error.GetString());
                Tell("", text, AppCaption(), MB_OK | MB_ICONEXCLAMATION);
                UpdateData(FALSE);
                return;
            }
            use = ResolvePath(target);
        }
    }
    if (!m_linesGrid.LoadFromFile(use)) {
        CString text;
        text.Format("The file \"%s\" could not be read as a CostList.", use.GetString());
        Tell("", text, AppCaption(), MB_OK | MB_ICONEXCLAMATION);
        UpdateData(FALSE);
        return;
    }
    ForgetRemembered();
    // The name changes only after the load has worked, so a failed load does not point the next
    // Save at a file whose lines are not in the grid.
    m_strUserFile = use;
    WriteProjectFile();
    UpdateTitle(TRUE);
    RebuildReport();
    // Item texts and check marks come from the grid's headers and hidden columns, which the load
    // has replaced.
    BuildColumnMenu();
    CheckLines(FALSE);
    UpdateData(FALSE);
}

// Writes to the file the list belongs to, without a question; a list without one is passed on to
// OnFileSaveAs, which also supplies the result.
BOOL CCostListDlg::OnFileSave()
{
    if (m_strUserFile.IsEmpty()) return OnFileSaveAs();
    const BOOL ok = SaveGridTo(m_strUserFile);
    // The project file is written whether or not the user's file could be. Only the user's file
    // decides the result on which SaveFirst acts.
    WriteProjectFile();
    UpdateData(FALSE);
    return ok;
}

// Returns TRUE only when the grid has been written to the chosen file. A cancelled dialog, an
// empty path and a failed write return FALSE.
BOOL CCostListDlg::OnFileSaveAs()
{
    CFileDialog dlg(FALSE, m_strExtension, m_strProjectFile, kSaveAsFlags, m_strFilter, this);
    dlg.m_ofn.lpstrTitle = "Save CostList File: Enter the CostList file name to save.";
    BOOL ok = FALSE;
    if (dlg.DoModal() == IDOK && !dlg.GetPathName().IsEmpty()) {
        const CString path = ResolvePath(dlg.GetPathName());
        if (SaveGridTo(path)) {
            // Taken over after the write and not before, so that after a failure Save still goes
            // to the former file.
            m_strUserFile = path;
            WriteProjectFile();
            UpdateTitle(TRUE);
            ok = TRUE;
        }
    }
    UpdateData(FALSE);
    return ok;
}

// ---- Delete ------------------------------------------------------------------------------------------------------

void CCostListDlg::OnFileDelete()
{
    // The tests below form one chain in which the first match gives its message and ends the
    // command. Only a file that passes them all gets to the question and to unlink().
    CFileDialog dlg(TRUE, m_strExtension, m_strProjectFile, kDeleteFlags, m_strFilter, this);
    dlg.m_ofn.lpstrTitle = "Delete CostList File: Enter the CostList file name to delete.";
    if (dlg.DoModal() == IDOK) {
        const CString path = dlg.GetPathName();
        const CString caption = AppCaption();
        if (path.IsEmpty() || !FileExists(path)) {
            Tell("", "The selected file no longer exists.", caption, MB_OK);
        } else if (SameFile(path, m_strUserFile)) {
            Tell("", "The selected internal memory file is used being used by Tarvex and can't be deleted.", caption, MB_OK);
        } else if (SameFile(path, m_strProjectFile)) {
            Tell("", "The selected project file is used being used by Tarvex and can't be deleted.", caption, MB_OK);
        } else if (NameBegins(path, "Project.")) {
            // Decided by the name alone, in whatever folder the file lies. The open project's own
            // file has already been caught by the test before, which has its own message.
            Tell("", "The selected project file is used by another Tarvex project and can't be deleted.", caption, MB_OK);
        } else if (NameBegins(path, "Master.")) {
            Tell("", "The selected master file is used by Tarvex and can't be deleted.", caption, MB_OK);
        } else {
            // The question shows the same resolved path that unlink() receives, so the user
            // confirms exactly the path that is deleted.
            const CString resolved = ResolvePath(path);
            // unlink() runs only after Yes, and the message below appears only if it fails; the
            // answer No and a successful deletion both end without a word.
            if (Tell("", "Are you sure it is OK to delete the CostList file \" " + resolved + "\"", "Confirm",
                     MB_YESNO | MB_ICONQUESTION) == IDYES &&
                ::unlink(resolved.GetString()) != 0) {
                CString text;
                text.Format("The CostList file \"%s\" could not be deleted (%s).", resolved.GetString(), std::strerror(errno));
                Tell("", text, caption, MB_OK | MB_ICONEXCLAMATION);
            }
        }
    }
    UpdateData(FALSE);
}

// ---- Merge -------------------------------------------------------------------------------------------------------

void CCostListDlg::OnFileMerge()
{
    // The other file is loaded into the report grid, compared with this list and shown as a
    // preview. After a Yes its lines are copied cell by cell into new rows of the lines grid, and
    // after either answer the report grid is emptied.
    UpdateData(TRUE);
    CFileDialog dlg(TRUE, m_strExtension, m_strProjectFile, kMergeFlags, m_strFilter, this);
    dlg.m_ofn.lpstrTitle = "Merge CostList File: Enter the CostList file name to merge.";
    if (dlg.DoModal() != IDOK) {
        UpdateData(FALSE);
        return;
    }
    const CString path = ResolvePath(dlg.GetPathName());
    if (!FileExists(path)) return;

    // Used where the headers differ and after the final question. By then the load has replaced
    // what the report grid held.
    auto emptyReport = [this] {
        m_reportGrid.ShowWindow(SW_HIDE);
        m_reportGrid.SetMaxRows(0);
        m_reportGrid.SetMaxCols(0);
    };
    auto notThisKind = [&] {
        CString text;
        text.Format("The file \"%s\" is not a CostList of this kind and cannot be merged.", path.GetString());
        Tell("", text, AppCaption(), MB_OK | MB_ICONEXCLAMATION);
    };
    // Only a CostList of the same kind: the extension of this window's lists and the same first headers.
    const BOOL sameExtension = MatchFileWildcard("*." + m_strExtension, GetNamePart(path));
    // The extension is tested first, so a file with another one does not replace the report grid's
    // content.
    if (!sameExtension || !m_reportGrid.LoadFromFile(path)) {
        notThisKind();
        return;
    }
    // Row 0 holds the headers. Columns 1 to 3 must agree letter for letter; later columns may
    // differ, and extra ones are added further down.
    for (long c = 1; c <= 3; ++c) {
        if (CellText(m_reportGrid, c, 0) != CellText(m_linesGrid, c, 0)) {
            notThisKind();
            emptyReport();
            return;
        }
    }
    const long n = m_reportGrid.GetMaxRows();
    // Two rows of a list are not lines, so three is the smallest count with something to merge.
    if (n < 3) {
        Tell("", "There are no lines in this CostList to merge.", AppCaption(), MB_OK);
        m_reportGrid.ShowWindow(SW_HIDE);
        return;
    }
    // Drops the other list's totals row from the preview. With n = 7, six rows stay on show and
    // rows 1 to 5 are merged later.
    m_reportGrid.SetMaxRows(n - 1);
    m_reportGrid.SetBlockMode(TRUE);
    m_reportGrid.SetCol(1);
    m_reportGrid.SetCol2(m_reportGrid.GetMaxCols());
    m_reportGrid.SetRow(1);
    m_reportGrid.SetRow2(n - 1);
    m_reportGrid.SetForeColor(static_cast<long>(RGB(0, 128, 0)));
    m_reportGrid.SetBlockMode(FALSE);
    LayoutGrids();
    m_reportGrid.ShowWindow(SW_SHOW);
    m_reportGrid.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The caption is changed for the preview only, so the old text is kept here and set back after
    // the question, whatever the answer.
    CString title;
    GetWindowText(title);
    SetWindowText("Merge CostList - " + path);

    const BOOL yes = Tell("", "Are you sure you want to merge this CostList with the current CostList?", "CostList",
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
    if (yes) {
        // Rows are about to be inserted, after which the remembered row number could mean another
        // cell.
        ForgetRemembered();
        const long mergedCols = m_reportGrid.GetMaxCols();
        // A wider file widens the lines grid before its cells are copied. With 8 columns here and
        // 10 in the file, only 9 and 10 take their headers from it; "before" is needed because
        // MaxCols() has grown by then.
        if (mergedCols > MaxCols()) {
            const long before = MaxCols();
            m_linesGrid.SetMaxCols(mergedCols);
            for (long c = before + 1; c <= mergedCols; ++c) {
                const CString header = CellText(m_reportGrid, c, 0);
                m_linesGrid.SetCol(c);
                m_linesGrid.SetRow(0);
                m_linesGrid.SetText(header);
            }
        }
        for (long r = 1; r <= n - 2; ++r) {
            // Each line gets a new row directly above the two closing rows, so merged lines follow
            // the existing ones in their own order.
            const long row = InsertLineRow();
            for (long c = 1; c <= mergedCols; ++c) {
                m_reportGrid.SetBlockMode(FALSE);
                m_reportGrid.SetCol(c);
                m_reportGrid.SetRow(r);
                const short type = m_reportGrid.GetCellType();
                const CString formula = m_reportGrid.GetFormula();
                const CString text = m_reportGrid.GetText();
                const long maxLength = m_reportGrid.GetMaxTextLength();
                const short align = m_reportGrid.GetOption168();
                m_linesGrid.SetCol(c);
                m_linesGrid.SetRow(row);
                m_linesGrid.SetCellType(type);
                // Comes after the copied cell type, which it replaces, so quantities have the same
                // format as in lines added from the viewer.
                if (c == 1) SetQuantityCellFormat();
                // A formula is taken over as a formula, so the cell goes on being calculated.
                // Those written by CopyCellFromViewer, such as "A#*12.500000", contain no row
                // number and need no change.
                if (!formula.IsEmpty()) {
                    SetTotalCellFormat();
                    m_linesGrid.SetFormula(formula);
                } else {
                    // The limit is only ever raised, and before the text goes in, so that a long
                    // note is not held to a shorter limit.
                    if (maxLength > m_linesGrid.GetMaxTextLength()) m_linesGrid.SetMaxTextLength(maxLength);
                    m_linesGrid.SetText(text);
                }
                // Comes last because the quantity and total formats set this option to 1
                // themselves and would overwrite the value from the file.
                m_linesGrid.SetOption168(align);
            }
        }
    }
    SetWindowText(title);
    emptyReport();
    if (yes) {
        // The new rows move the totals row and lengthen the sums: 5 lines merged into a list of 4
        // give sums over rows 1 to 9.
        UpdateTotals();
        WriteProjectFile();
        BuildColumnMenu();
        CheckLines(FALSE);
    }
    UpdateData(FALSE);
}

// ---- notes -------------------------------------------------------------------------------------------------------

void CCostListDlg::OnNotes()
{
    // The viewer names the column for notes; without a viewer, or with a negative column number,
    // the command does nothing.
    if (!m_pViewer) return;
    const int noteColumn = m_pViewer->GetCostListNoteColumn();
    if (noteColumn < 0) return;
    const long row = m_linesGrid.GetActiveRow();
    // A note belongs to a line of the lines grid.
    if (m_nViewMode != 0 || row < 1 || row > MaxRows() - 2) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    ForgetRemembered();
    // The column is made when it is first needed. With 9 columns and note column 12, the grid
    // grows to 12 and column 12 gets the header; an existing column keeps its own.
    if (MaxCols() < noteColumn) {
        m_linesGrid.SetMaxCols(noteColumn);
        m_linesGrid.SetBlockMode(FALSE);
        m_linesGrid.SetCol(noteColumn);
        m_linesGrid.SetRow(0);
        m_linesGrid.SetText("Note");
    }
    m_linesGrid.SetBlockMode(FALSE);
    m_linesGrid.SetCol(noteColumn);
    m_linesGrid.SetRow(row);
    // The cell is formatted before its text is read for the dialog, so the format is set even if
    // the dialog is then cancelled.
    m_linesGrid.SetCellType(1);
    m_linesGrid.SetOption168(0);
    m_linesGrid.SetOption155(1);
    m_linesGrid.SetOption156(0);
    m_linesGrid.SetOption159(FALSE);
    m_linesGrid.SetOption158(TRUE);
    m_linesGrid.SetMaxTextLength(kNoteMaxLength);

    CEditNoteDlg dlg(this);
    dlg.m_strNote = m_linesGrid.GetText();
    if (dlg.DoModal() != IDOK) return;
    // The cell is chosen again because the grid may have been given another column and row while
    // the dialog was open.
    m_linesGrid.SetBlockMode(FALSE);
    m_linesGrid.SetCol(noteColumn);
    m_linesGrid.SetRow(row);
    m_linesGrid.SetText(dlg.m_strNote);
    ForgetRemembered();
    WriteProjectFile();
}

// ---- columns -----------------------------------------------------------------------------------------------------

void CCostListDlg::BuildColumnMenu()
{
    // Brings the column items of the View menu in line with the grid. Item n has the ID
    // ID_COSTLIST_COLUMN_BASE + n and stands for column n.
    CMenu* menu = GetMenu();
    // Submenus are counted from 0, so 2 is the third entry, View, in both menus.
    CMenu* view = menu ? menu->GetSubMenu(2) : nullptr;
    if (!view) return;
    const long cols = MaxCols();
    for (int n = 1; n <= kCostListColumnItems; ++n) {
        const UINT id = ID_COSTLIST_COLUMN_BASE + static_cast<UINT>(n);
        // The View menu with Summary and Detail has no column items, and an earlier call may have
        // deleted some; such an ID gives -1 and is passed over.
        if (view->GetMenuState(id, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
        // With 8 columns in the grid, items 9 and up are taken out of the menu.
        if (n > cols) {
            view->DeleteMenu(id, MF_BYCOMMAND);
            continue;
        }
        m_linesGrid.SetBlockMode(FALSE);
        m_linesGrid.SetCol(n);
        m_linesGrid.SetRow(0);
        const BOOL hidden = m_linesGrid.GetColHidden();
        const CString header = m_linesGrid.GetText();
        // The text is set before the check mark, because ModifyMenu replaces the item's state as
        // well. Escaping keeps an ampersand in a header from being read as the mark of a shortcut
        // letter.
        view->ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, EscapeAmpersands(header));
        view->CheckMenuItem(id, MF_BYCOMMAND | (hidden ? MF_UNCHECKED : MF_CHECKED));
    }
    DrawMenuBar();
}

// visible is 0 to hide the column, -1 to flip its present state, and otherwise shows it. A column
// the grid does not have is ignored.
void CCostListDlg::ToggleColumn(int column, int visible)
{
    if (column < 1 || column > MaxCols()) return;
    m_linesGrid.SetBlockMode(FALSE);
    m_linesGrid.SetCol(column);
    m_linesGrid.SetRow(0);
    if (visible == -1) visible = m_linesGrid.GetColHidden() ? 1 : 0;
    m_linesGrid.SetColHidden(visible == 0);
    BuildColumnMenu();
}

// Undoes the numbering of the menu: the ID ID_COSTLIST_COLUMN_BASE + 5 flips column 5.
void CCostListDlg::OnViewColumn(UINT nID) { ToggleColumn(static_cast<int>(nID - ID_COSTLIST_COLUMN_BASE), -1); }

void CCostListDlg::OnSelectColumns()
{
    CCheckBoxSelectorDlg dlg("Set Visible Columns", this);
    // Maps a column number to its box in the dialog, with -1 for none; the extra element lets the
    // index start at 1 like the columns.
    int items[kCostListColumnItems + 1];
    for (int n = 1; n <= kCostListColumnItems; ++n) {
        items[n] = -1;
        if (n > MaxCols()) continue;
        m_linesGrid.SetBlockMode(FALSE);
        m_linesGrid.SetCol(n);
        m_linesGrid.SetRow(0);
        const BOOL shown = !m_linesGrid.GetColHidden();
        items[n] = dlg.AddItem(EscapeAmpersands(m_linesGrid.GetText()), shown);
    }
    if (dlg.DoModal() != IDOK) return;
    // Each box belongs to its column; a column without a box (no header) keeps its state.
    for (int n = 1; n <= kCostListColumnItems; ++n)
        if (items[n] >= 0) ToggleColumn(n, dlg.GetCheck(items[n]) ? 1 : 0);
}

// ---- settings ------------------------------------------------------------------------------------------------------

void CCostListDlg::UpdateSettingsMenu()
{
    CMenu* menu = GetMenu();
    // Index 4 is Settings in the menu of the lines list. The fifth entry of the model menu is the
    // Notes command, which has no submenu, so nothing is done there.
    CMenu* settings = menu ? menu->GetSubMenu(4) : nullptr;
    if (!settings) return;
    settings->CheckMenuItem(ID_COSTLIST_SOUND, MF_BYCOMMAND | (m_bMakeSoundOnTransfer ? MF_CHECKED : MF_UNCHECKED));
    settings->CheckMenuItem(ID_COSTLIST_DUPLICATES, MF_BYCOMMAND | (m_bCheckForDuplicates ? MF_CHECKED : MF_UNCHECKED));
    DrawMenuBar();
}

// Only the flag and its check mark change here; OnAddCurrentLine reads the flag when the next line
// is added.
void CCostListDlg::OnToggleSoundOnAdd()
{
    m_bMakeSoundOnTransfer = !m_bMakeSoundOnTransfer;
    UpdateSettingsMenu();
}

// Takes effect with the next line added. Duplicates already in the list are not looked for.
void CCostListDlg::OnToggleDuplicateCheck()
{
    m_bCheckForDuplicates = !m_bCheckForDuplicates;
    UpdateSettingsMenu();
}
