/*
 * Keeps line bookmarks with notes in an INI file and shows them in a modeless dialog. A section
 * holds numbered slots below a stored total, and the notes of a line sit in a section of their own
 * named after that line. The list box shows the display form of each line and carries the slot
 * number as item data, which ties an entry back to its key. Operations that change the file first
 * test it for damage, then write, and touch the list only afterwards. Import and export are the
 * same copy run in opposite directions.
 */
#include "viewer/BookmarksDlg.h"

#include "common/AppSettings.h"
#include "common/IniFile.h"
#include "common/Profile.h"
#include "common/WindowHelpers.h"
#include "framework/FileDialog.h"
#include "framework/Frame.h"
#include "framework/WinApp.h"
#include "framework/core/File.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <climits>
#include <cstring>
#include <sys/stat.h>

IMPLEMENT_DYNAMIC(CBookmarksDlg, CGoToBaseDlg)

BEGIN_MESSAGE_MAP(CBookmarksDlg, CGoToBaseDlg)
    ON_EN_CHANGE(1041, &CBookmarksDlg::OnNothing),
    ON_LBN_SELCHANGE(6051, &CBookmarksDlg::OnListSelChange),
    ON_LBN_DBLCLK(6051, &CBookmarksDlg::OnGoTo),
    ON_BN_CLICKED(6012, &CBookmarksDlg::OnAddButton),
    ON_BN_CLICKED(6011, &CBookmarksDlg::OnRemoveButton),
    ON_BN_CLICKED(6024, &CBookmarksDlg::OnGoToBookmark),
    ON_BN_CLICKED(1039, &CBookmarksDlg::OnUpdateLineNumber),
    ON_BN_CLICKED(1042, &CBookmarksDlg::OnUpdateFromKeyword),
    ON_EN_KILLFOCUS(6052, &CBookmarksDlg::SaveNotes),
    ON_BN_CLICKED(1058, &CBookmarksDlg::OnSaveBookmarkFile),
    ON_BN_CLICKED(1059, &CBookmarksDlg::OnLoadBookmarkFile),
END_MESSAGE_MAP()

namespace {

// Holds the next slot number to hand out, not the number of bookmarks present: removing a bookmark
// leaves it unchanged.
constexpr const char* kTotalBookmarks = "Total Bookmarks";
constexpr const char* kCaption = "Bookmarks";
constexpr const char* kFilter = "Bookmark Files (*.mrk *.MRK)|*.mrk *.MRK||";
constexpr UINT kDescriptionLabel = 1057;
// Indexed by m_nViewerKind, so the order matters and the range test in GetDescriptionSuffix must
// match the length.
constexpr UINT kCostCalcBars[] = {7891, 8918, 8921, 8933};

// Slots count from 0: the first bookmark added to an empty section is "Bookmark 0" and raises the
// total to 1.
CString SlotKey(int slot)
{
    CString key;
    key.Format("Bookmark %d", slot);
    return key;
}

// Notes hang on the stored line, not on the slot number, so section "X" and line "123" give "X
// Bookmark 123" whichever slot holds the line.
CString NotesSection(LPCTSTR section, LPCTSTR line) { return CString(section) + " Bookmark " + line; }

// A plain decimal number below INT_MAX.
bool IsPlainCount(const std::string& text)
{
    // Ten digits are enough for an int and cannot overflow the long long sum. 2147483646 passes
    // and 2147483647 does not, so that the total plus one still fits an int.
    if (text.empty() || text.size() > 10) return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value < INT_MAX;
}

// The present present in a section ("Bookmark %d" keys below the count), in file order.
std::vector<int> PresentSlots(LPCTSTR file, LPCTSTR section, long count)
{
    std::vector<int> present;
    for (const std::string& key : IniReadKeyNames(file, section)) {
        // The prefix with its space is 9 characters, so a usable key has at least 10. The total's
        // own key fails the prefix test.
        if (key.size() < 10 || CString(key.substr(0, 9)).CompareNoCase("Bookmark ") != 0) continue;
        const std::string number = key.substr(9);
        if (!IsPlainCount(number)) continue;
        const long slot = std::strtol(number.c_str(), nullptr, 10);
        // Rebuilding the key refuses other spellings of a number: "Bookmark 007" parses as 7, but
        // SlotKey gives "Bookmark 7", which later reads would look up instead.
        if (slot >= count || SlotKey(static_cast<int>(slot)).CompareNoCase(key.c_str()) != 0) continue;
        present.push_back(static_cast<int>(slot));
    }
    return present;
}

}  // namespace

// ---- bookmark files -----------------------------------------------------------------------------------------

CString BookmarkFilePath(LPCTSTR file) { return CString(ResolveIniPath(file ? file : "")); }

// An empty path or a missing file counts as undamaged, so a first bookmark can still be added.
// Something other than a regular file, a failed read, a NUL byte or a total that is not a plain
// number counts as damage, and callers then refuse to write.
BOOL IsBookmarkFileDamaged(LPCTSTR file, LPCTSTR section)
{
    const CString path = BookmarkFilePath(file);
    if (path.IsEmpty()) return FALSE;
    struct stat st {};
    if (::stat(path, &st) != 0) return FALSE;   // missing: an empty file
    if (!S_ISREG(st.st_mode)) return TRUE;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return TRUE;
    if (bytes.find('\0') != std::string::npos) return TRUE;
    const CIniFile doc(bytes);
    // A missing total is accepted, but "12x" or "-1" is not: AddBookmark takes the total as the
    // next slot, so a misread one could overwrite an existing bookmark.
    if (const std::string* total = doc.Find(section ? section : "", kTotalBookmarks); total && !IsPlainCount(*total))
        return TRUE;
    return FALSE;
}

BOOL CopyBookmarks(LPCTSTR section, LPCTSTR src, LPCTSTR dst)
{
    if (!src || !*src || !dst || !*dst || !section || !*section) return FALSE;
    // Both ends are tested before the first write, so damage in either file leaves the destination
    // untouched.
    if (IsBookmarkFileDamaged(src, section) || IsBookmarkFileDamaged(dst, section)) return FALSE;
    if (!CopyIniSection(section, src, dst)) return FALSE;
    const long count = ReadIniInt(section, kTotalBookmarks, 0, dst);
    BOOL ok = TRUE;
    // The slots are read from the destination, which now holds the copied section; their lines
    // name the notes sections still to be copied.
    for (int slot : PresentSlots(dst, section, count)) {
        const CString line = ReadIniString(section, SlotKey(slot), "", dst);
        if (line.IsEmpty()) continue;
        // One failed notes section does not stop the rest; it only turns the result to FALSE, with
        // the bookmarks themselves already copied.
        if (!CopyIniSection(NotesSection(section, line), src, dst)) ok = FALSE;
    }
    return ok;
}

namespace {

// The chosen file of a bookmark file dialog, ".MRK" added to a name without an extension; empty on Cancel.
CString AskBookmarkFile(BOOL open, LPCTSTR bookmarkFile)
{
    const DWORD flags = open ? (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR)
                             : (OFN_CREATEPROMPT | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
    CFileDialog dialog(open, "MRK", BookmarkFilePath(bookmarkFile), flags, kFilter, nullptr);
    if (dialog.DoModal() != IDOK) return CString();
    CString path = dialog.GetPathName();
    const int slash = path.ReverseFind('/');
    // The dot is looked for after the last slash only, so "/a.b/list" becomes "/a.b/list.MRK"
    // while "list.txt" stays. Without a slash ReverseFind gives -1 and the whole name is searched.
    if (!path.IsEmpty() && path.Mid(slash + 1).Find('.') < 0) path += ".MRK";
    return path;
}

}  // namespace

BOOL ImportBookmarks(LPCTSTR section, LPCTSTR bookmarkFile, LPCTSTR path)
{
    if (!section || !*section) return FALSE;
    CString chosen(path);
    // The dialog appears only when the caller passes no path; OnLoadBookmarkFile asks beforehand
    // and passes its answer.
    if (chosen.IsEmpty()) chosen = AskBookmarkFile(TRUE, bookmarkFile);
    if (!bookmarkFile || !*bookmarkFile || chosen.IsEmpty()) return FALSE;
    return CopyBookmarks(section, chosen, bookmarkFile);
}

BOOL ExportBookmarks(LPCTSTR section, LPCTSTR bookmarkFile, LPCTSTR path)
{
    if (!section || !*section) return FALSE;
    CString chosen(path);
    if (chosen.IsEmpty()) chosen = AskBookmarkFile(FALSE, bookmarkFile);
    if (!bookmarkFile || !*bookmarkFile || chosen.IsEmpty()) return FALSE;
    // Same copy as the import with source and destination exchanged: here the session's file is
    // only read.
    return CopyBookmarks(section, bookmarkFile, chosen);
}

// ---- the window ---------------------------------------------------------------------------------------------

CBookmarksDlg::CBookmarksDlg(CWnd* pParent) : CGoToBaseDlg(pParent, IDD)
{
    m_windowPosition.Init(this, FALSE, TRUE, "BookMarks", TRUE);
}

CBookmarksDlg::~CBookmarksDlg() { DestroyOwnWindow(); }

BOOL CBookmarksDlg::CreateModeless() { return CGoToBaseDlg::CreateModeless(); }

void CBookmarksDlg::PostNcDestroy() { CGoToBaseDlg::PostNcDestroy(); }

void CBookmarksDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // m_strLine holds the stored form between exchanges, while the edit shows the display form. It
    // is converted here for the edit and turned back at the end, in both directions of the
    // exchange; when saving, DDX_Text replaces the converted value with the edit's text in
    // between.
    m_strLine = ToDisplayLine(m_strLine);
    DDX_Control(pDX, 6024, m_btnGoToBookmark);
    DDX_Control(pDX, 6051, m_listBookmarks);
    DDX_Control(pDX, 6011, m_btnRemoveBookmark);
    DDX_Text(pDX, 1041, m_strLine);
    DDX_Text(pDX, 6052, m_strNotes);
    m_strLine = ToStoredLine(m_strLine);
}

BOOL CBookmarksDlg::OnInitDialog()
{
    CGoToBaseDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    // LoadBookmarkList below reads from this section, so it has to be set first.
    m_strSection = SectionForKind(m_nViewerKind);
    m_strLine += GetDescriptionSuffix();
    // The line must reach the edit before LoadBookmarkList, whose ShowBookmarkNotes reads the
    // controls back and would otherwise replace m_strLine with the edit's old content.
    UpdateData(FALSE);
    CenterWindow();
    m_crNotesBack = RGB(255, 255, 128);
    // Frees a brush left from an earlier initialisation, since a GDI object has to be released
    // before its wrapper takes a new handle.
    m_brNotesBack.DeleteObject();
    m_brNotesBack.CreateSolidBrush(m_crNotesBack);
    LoadBookmarkList();
    // Comes after CenterWindow so that a remembered position takes precedence over the centred
    // one.
    m_windowPosition.Restore();
    SelectLineEdit();
    return TRUE;
}

void CBookmarksDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }

// Finds the control bar that belongs to the viewer kind and returns its label text with ": " in
// front, so "Brick" gives ": Brick". Without a frame window, a matching bar, a label or a text the
// result is empty and the line stays bare.
CString CBookmarksDlg::GetDescriptionSuffix()
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->IsFrameWnd() || m_nViewerKind < 0 || m_nViewerKind > 3) return CString();
    for (CControlBar* bar : static_cast<CFrameWnd*>(main)->GetControlBars()) {
        auto* dialogBar = dynamic_cast<CDialogBar*>(bar);
        if (!dialogBar || dialogBar->GetTemplateID() != kCostCalcBars[m_nViewerKind]) continue;
        CWnd* label = dialogBar->GetDlgItem(kDescriptionLabel);
        if (!label) return CString();
        CString text;
        label->GetWindowText(text);
        return text.IsEmpty() ? CString() : ": " + text;
    }
    return CString();
}

void CBookmarksDlg::SelectTypedLineInList()
{
    CGoToBaseDlg::SelectTypedLineInList();
    SelectLineEdit();
}

void CBookmarksDlg::UpdateGoToButton()
{
    if (m_btnGoToBookmark.GetSafeHwnd()) m_btnGoToBookmark.EnableWindow(m_listBookmarks.GetCurSel() >= 0);
}

void CBookmarksDlg::OnListSelChange()
{
    UpdateGoToButton();
    ShowBookmarkNotes();
    SelectLineEdit();
}

void CBookmarksDlg::OnAddButton()
{
    AddBookmark();
    // AddBookmark can select a new or an existing entry, so the button state is refreshed after
    // it.
    UpdateGoToButton();
    SelectLineEdit();
}

void CBookmarksDlg::OnRemoveButton()
{
    RemoveBookmark();
    UpdateGoToButton();
    SelectLineEdit();
}

void CBookmarksDlg::OnUpdateFromKeyword()
{
    UpdateData(FALSE);
    SelectLineEdit();
}

void CBookmarksDlg::OnGoToBookmark()
{
    const int selected = m_listBookmarks.GetCurSel();
    if (selected >= 0) {
        CString text;
        m_listBookmarks.GetText(selected, text);
        // The selected entry decides the target, not what is typed in the edit; both the member
        // and the edit are overwritten before OnGoTo runs.
        m_strLine = ToStoredLine(text);
        UpdateData(FALSE);
        OnGoTo();
    }
    SelectLineEdit();
}

void CBookmarksDlg::OnUpdateLineNumber()
{
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        // GetText reads the grid's current cell, so block mode is switched off and the cell is
        // moved to the line column of the active row first. The grid stays positioned there.
        // Without a grid the edit is simply reset to m_strLine.
        m_pGrid->SetBlockMode(FALSE);
        m_pGrid->SetRow(m_pGrid->GetActiveRow());
        m_pGrid->SetCol(m_nLineColumn);
        m_strLine = m_pGrid->GetText() + GetDescriptionSuffix();
    }
    UpdateData(FALSE);
    SelectLineEdit();
}

// ---- bookmark operations of the base ------------------------------------------------------------------------

namespace {

void ReportDamaged(LPCTSTR file)
{
    CString text;
    text.Format("The bookmark file %s cannot be read and was left as it is. Bookmarks cannot be changed until it "
                "is repaired or replaced.",
                BookmarkFilePath(file).GetString());
    AfxShowMessageBox(nullptr, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

void ReportWriteFailed(LPCTSTR file)
{
    CString text;
    text.Format("The bookmark file %s could not be written, so the change was not saved.",
                BookmarkFilePath(file).GetString());
    AfxShowMessageBox(nullptr, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The entry of the list whose stored form is exactly line, among those beginning with its display form.
int FindExactEntry(CListBox& list, const CString& line)
{
    // Returns -1 when nothing fits, which callers may hand straight to SetCurSel to clear the
    // selection.
    if (!list.GetSafeHwnd() || line.IsEmpty()) return -1;
    const CString display = CGoToBaseDlg::ToDisplayLine(line);
    const int count = list.GetCount();
    for (int i = 0; i < count; ++i) {
        CString text;
        list.GetText(i, text);
        // The prefix comparison ignores case and only narrows the candidates; the exact comparison
        // of stored forms below decides, so a longer entry with the same beginning is not mistaken
        // for the line.
        if (text.GetLength() < display.GetLength() || text.Left(display.GetLength()).CompareNoCase(display) != 0)
            continue;
        if (CGoToBaseDlg::ToStoredLine(text) == line) return i;
    }
    return -1;
}

}  // namespace

BOOL CGoToBaseDlg::LoadBookmarkList()
{
    if (!m_listBookmarks.GetSafeHwnd()) return FALSE;
    m_listBookmarks.ResetContent();
    if (m_strBookmarkFile.IsEmpty()) return FALSE;
    // A damaged file leaves the list empty and is reported, yet the result is still TRUE; FALSE
    // means that there is no list control or no file name.
    if (IsBookmarkFileDamaged(m_strBookmarkFile, m_strSection)) {
        ReportDamaged(m_strBookmarkFile);
    } else {
        const long count = ReadIniInt(m_strSection, kTotalBookmarks, 0, m_strBookmarkFile);
        for (int slot : PresentSlots(m_strBookmarkFile, m_strSection, count)) {
            const CString value = ReadIniString(m_strSection, SlotKey(slot), "", m_strBookmarkFile);
            if (value.IsEmpty()) continue;
            const int index = m_listBookmarks.AddString(ToDisplayLine(value));
            // List index and slot differ as soon as a bookmark has been removed: with slots 0 and
            // 2 present the entries are 0 and 1. RemoveBookmark relies on this number to find the
            // key.
            m_listBookmarks.SetItemData(index, static_cast<DWORD_PTR>(slot));
        }
        m_listBookmarks.SetCurSel(FindExactEntry(m_listBookmarks, m_strLine));
    }
    ShowBookmarkNotes();
    return TRUE;
}

// Shows the notes of the selected entry, or of the typed line when nothing is selected, and
// enables the remove button to match. The notes edit is replaced from the file, so text in it that
// has not been saved is lost.
void CGoToBaseDlg::ShowBookmarkNotes()
{
    UpdateData(TRUE);
    m_strNotes.Empty();
    const int selected = m_listBookmarks.GetSafeHwnd() ? m_listBookmarks.GetCurSel() : -1;
    if (m_btnRemoveBookmark.GetSafeHwnd()) m_btnRemoveBookmark.EnableWindow(selected >= 0);
    if (selected >= 0) {
        CString text;
        m_listBookmarks.GetText(selected, text);
        m_strLine = ToStoredLine(text);
    }
    m_strNotes = ReadBookmarkNotes(m_strSection, ToStoredLine(m_strLine));
    UpdateData(FALSE);
    // The edit now shows what was read, so its modified flag is cleared; otherwise SaveNotes would
    // write the same text back when the focus leaves.
    if (CWnd* notes = GetDlgItem(6052)) notes->SendMessage(EM_SETMODIFY, FALSE, 0);
    SelectLineEdit();
}

CString CGoToBaseDlg::ReadBookmarkNotes(LPCTSTR section, LPCTSTR line)
{
    if (m_strBookmarkFile.IsEmpty() || !line || !*line) return CString();
    return ReadIniText(NotesSection(section, line), m_strBookmarkFile);
}

BOOL CGoToBaseDlg::WriteBookmarkNotes(LPCTSTR section, LPCTSTR line, LPCTSTR notes)
{
    if (m_strBookmarkFile.IsEmpty() || !line || !*line) return FALSE;
    // The edit's line breaks become CR LF (the stored form's line breaks).
    CString text(notes);
    // Reducing to LF first keeps existing pairs intact: "a\r\nb" becomes "a\nb" and then "a\r\nb"
    // again. The second replacement alone would give "a\r\r\nb".
    text.Replace("\r\n", "\n");
    text.Replace("\n", "\r\n");
    return WriteIniText(NotesSection(section, line), text, m_strBookmarkFile);
}

void CGoToBaseDlg::AddBookmark()
{
    UpdateData(TRUE);
    if (m_strLine.IsEmpty()) return;
    // A line already listed is selected instead of being stored twice, and its stored notes
    // replace whatever was typed in the notes edit.
    const int listed = FindExactEntry(m_listBookmarks, m_strLine);
    if (listed >= 0) {
        m_listBookmarks.SetCurSel(listed);
        ShowBookmarkNotes();
        return;
    }
    if (IsBookmarkFileDamaged(m_strBookmarkFile, m_strSection)) {
        ReportDamaged(m_strBookmarkFile);
        return;
    }
    // The total is the new slot number, and gaps left by removals are not filled: with a total of
    // 5 and slot 2 removed, the line goes to "Bookmark 5" and the total becomes 6.
    const long count = ReadIniInt(m_strSection, kTotalBookmarks, 0, m_strBookmarkFile);
    CString total;
    total.Format("%ld", count + 1);
    // The slot and the count in one write: both or neither reach the file.
    const BOOL written = IniWriteValues(m_strBookmarkFile.str(), m_strSection.str(),
                                        {{SlotKey(static_cast<int>(count)).str(), m_strLine.str()},
                                         {kTotalBookmarks, total.str()}});
    // Notes are attempted only once the slot is stored, so a failed first write leaves no notes
    // without a bookmark.
    if (!written || !WriteBookmarkNotes(m_strSection, m_strLine, m_strNotes)) {
        ReportWriteFailed(m_strBookmarkFile);
        if (written) {
            // The bookmark is in the file though its notes are not: list it as the file holds it.
            const CString line = m_strLine;
            // Reloading runs ShowBookmarkNotes, which refills m_strLine from the dialog; the copy
            // taken above keeps the line to select.
            LoadBookmarkList();
            m_listBookmarks.SetCurSel(FindExactEntry(m_listBookmarks, line));
            ShowBookmarkNotes();
        }
        return;
    }
    const int index = m_listBookmarks.AddString(ToDisplayLine(m_strLine));
    // The entry needs its slot at once, since it can be removed before the list is loaded again.
    m_listBookmarks.SetItemData(index, static_cast<DWORD_PTR>(count));
    m_listBookmarks.SetCurSel(index);
    m_btnRemoveBookmark.EnableWindow(TRUE);
    if (CWnd* notes = GetDlgItem(6052)) notes->SendMessage(EM_SETMODIFY, FALSE, 0);
    UpdateData(FALSE);
    SelectLineEdit();
}

void CGoToBaseDlg::RemoveBookmark()
{
    UpdateData(TRUE);
    if (MessageBox("Are you sure you want to remove this bookmark?", "Remove Bookmark", MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
        UpdateData(FALSE);
        return;
    }
    const int selected = m_listBookmarks.GetCurSel();
    if (selected < 0) {
        UpdateData(FALSE);
        return;
    }
    if (IsBookmarkFileDamaged(m_strBookmarkFile, m_strSection)) {
        ReportDamaged(m_strBookmarkFile);
        return;
    }
    // The slot comes from the item data because the list index says nothing about the key.
    const int slot = static_cast<int>(m_listBookmarks.GetItemData(selected));
    // The slot is blanked and the total kept, so the other bookmarks keep their numbers and the
    // item data in the list stays right. Loading and copying skip empty slots. The notes section
    // of the line is not touched.
    if (!WriteIniString(m_strSection, SlotKey(slot), "", m_strBookmarkFile)) {
        ReportWriteFailed(m_strBookmarkFile);
        return;
    }
    m_listBookmarks.DeleteString(static_cast<UINT>(selected));
    m_strLine.Empty();
    m_strNotes.Empty();
    m_btnRemoveBookmark.EnableWindow(FALSE);
    UpdateData(FALSE);
}

// Runs when the notes edit loses the focus and writes only if the user changed the text. The line
// need not be bookmarked: without a selection the notes are stored under the typed line.
void CGoToBaseDlg::SaveNotes()
{
    UpdateData(TRUE);
    CWnd* notes = GetDlgItem(6052);
    if (!notes || !notes->SendMessage(EM_GETMODIFY, 0, 0)) return;
    CString line = m_strLine;
    const int selected = m_listBookmarks.GetSafeHwnd() ? m_listBookmarks.GetCurSel() : -1;
    // The selected entry takes precedence over the typed line, which may have been edited since
    // the notes were shown.
    if (selected >= 0) {
        CString text;
        m_listBookmarks.GetText(selected, text);
        line = ToStoredLine(text);
    }
    if (line.IsEmpty()) return;
    if (IsBookmarkFileDamaged(m_strBookmarkFile, m_strSection)) {
        ReportDamaged(m_strBookmarkFile);
        return;
    }
    if (!WriteBookmarkNotes(m_strSection, line, m_strNotes)) {
        ReportWriteFailed(m_strBookmarkFile);
        return;
    }
    // Cleared only after a successful write, so that after a failure the next loss of focus tries
    // again.
    notes->SendMessage(EM_SETMODIFY, FALSE, 0);
}

void CGoToBaseDlg::OnSaveBookmarkFile()
{
    UpdateData(TRUE);
    if (IsBookmarkFileDamaged(m_strBookmarkFile, m_strSection)) {
        ReportDamaged(m_strBookmarkFile);
        return;
    }
    const CString path = AskBookmarkFile(FALSE, m_strBookmarkFile);
    if (!path.IsEmpty()) {
        // ExportBookmarks returns FALSE for damage and for a failed write alike; testing the
        // target here lets the user see the fitting message.
        if (IsBookmarkFileDamaged(path, m_strSection))
            ReportDamaged(path);
        else if (!ExportBookmarks(m_strSection, m_strBookmarkFile, path))
            ReportWriteFailed(path);
    }
    UpdateData(FALSE);
}

void CGoToBaseDlg::OnLoadBookmarkFile()
{
    const int answer = MessageBox(
        "Loading another bookmark file will replace all the current bookmarks from this session. To avoid losing any "
        "work save the current bookmarks before proceeding. Do you want to stop now so you can save the current "
        "bookmark file first?",
        "Warning", MB_YESNO | MB_ICONEXCLAMATION);
    // Yes means stop and save first, so the load goes ahead on No.
    if (answer == IDYES) return;
    UpdateData(TRUE);
    if (IsBookmarkFileDamaged(m_strBookmarkFile, m_strSection)) {
        ReportDamaged(m_strBookmarkFile);
        return;
    }
    const CString path = AskBookmarkFile(TRUE, m_strBookmarkFile);
    if (!path.IsEmpty()) {
        if (IsBookmarkFileDamaged(path, m_strSection))
            ReportDamaged(path);
        else if (!ImportBookmarks(m_strSection, m_strBookmarkFile, path))
            ReportWriteFailed(m_strBookmarkFile);
    }
    // Reloads even after a cancel or a failure, because a copy that failed midway may already have
    // changed the file.
    LoadBookmarkList();
    UpdateData(FALSE);
}

HBRUSH CGoToBaseDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Colours only the notes edit, and only when m_nColors exceeds 256. SetBkColor covers the area
    // behind the characters and the brush the rest, so both use one colour. The brush is a member
    // because Windows paints with it after this call returns.
    if (pWnd && pWnd->GetDlgCtrlID() == 6052 && theSettings.m_nColors > 256 && m_brNotesBack.GetSafeHandle()) {
        pDC->SetBkColor(m_crNotesBack);
        return static_cast<HBRUSH>(m_brNotesBack.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
