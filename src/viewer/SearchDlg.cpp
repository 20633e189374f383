/*
 * Searches a keyword index by description and offers the line numbers found. LoadKeywordIndex
 * opens the table and limits its record set to the open titles; that set is the filter for
 * everything after it. Typing in the search box runs FillKeywordList, which asks FindAnchor for
 * the nearest record and lists its neighbours. m_nIndexRecord holds the record that the spin steps
 * from and the keyword button uses. The two handlers at the end belong to the base class but work
 * on this dialog's index.
 */
#include "viewer/SearchDlg.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/WindowHelpers.h"
#include "framework/core/Codepage.h"
#include "viewer/SpreadSheet.h"
#include "viewer/TableText.h"
#include "viewer/Viewer.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSearchDlg, CGoToBaseDlg)

BEGIN_MESSAGE_MAP(CSearchDlg, CGoToBaseDlg)
    ON_EN_CHANGE(1042, &CSearchDlg::OnSearchTextChange),
    ON_LBN_SELCHANGE(1134, &CSearchDlg::OnIndexSelChange),
    ON_LBN_DBLCLK(1134, &CSearchDlg::OnGoTo),
    ON_EN_CHANGE(1041, &CSearchDlg::OnNothing),
    ON_EN_SETFOCUS(1041, &CSearchDlg::OnLineSetFocus),
END_MESSAGE_MAP()

namespace {

constexpr int kEntriesForward = 30;
constexpr int kEntriesBack = 10;

// Windows-1252 case pairs beyond ASCII: upper, lower.
constexpr unsigned char kCasePairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

// 0xD7 lies in the range of capitals but is the multiplication sign, so it stays as it is. An
// ordinary pair differs by 0x20, as 0xC9 and 0xE9 do.
unsigned char Lower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    for (const auto& pair : kCasePairs)
        if (c == pair[0]) return pair[1];
    return c;
}

// Mirrors Lower1252: 0xF7, the division sign, is left out, and 0xFF lies outside the range because
// its capital is 0x9F, found in the pair table.
unsigned char Upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    for (const auto& pair : kCasePairs)
        if (c == pair[1]) return pair[0];
    return c;
}

}  // namespace

// Proper case of every word, in Windows-1252: the text lower-cased, its first character and every character
// after a blank upper-cased.
CString ProperCase1252(const CString& bytes)
{
    std::string s = bytes.str();
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Only a blank starts a word: "CAST-IN-PLACE forms" becomes "Cast-in-place Forms".
        s[i] = static_cast<char>(i == 0 || s[i - 1] == ' ' ? Upper1252(c) : Lower1252(c));
    }
    return CString(std::move(s));
}

CSearchDlg::CSearchDlg(CWnd* pParent) : CGoToBaseDlg(pParent, IDD)
{
    m_windowPosition.Init(this, FALSE, TRUE, "Search", TRUE);
}

CSearchDlg::~CSearchDlg() { DestroyOwnWindow(); }

BOOL CSearchDlg::CreateModeless() { return CGoToBaseDlg::CreateModeless(); }

void CSearchDlg::PostNcDestroy() { CGoToBaseDlg::PostNcDestroy(); }

void CSearchDlg::SelectTypedLineInList() {}

void CSearchDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Callers may leave the stored form in m_strLine; it is converted here before DDX_Text shows
    // it. When the exchange reads from the dialog, DDX_Text overwrites the result with the edit's
    // text.
    m_strLine = ToDisplayLine(m_strLine);
    DDX_Control(pDX, 1134, m_listIndex);
    DDX_Control(pDX, 1031, m_btnKeyword);
    DDX_Control(pDX, 1034, m_spinKeyword);
    DDX_Text(pDX, 1041, m_strLine);
}

BOOL CSearchDlg::OnInitDialog()
{
    CGoToBaseDlg::OnInitDialog();
    CAppSettings::SetDialogIcon(this, ICON_SMALL);
    m_strSection = SectionForKind(m_nViewerKind);
    CenterWindow();
    LoadKeywordIndex();
    // Comes after CenterWindow, so that a restored position is not overridden by centring.
    m_windowPosition.Restore();
    SelectLineEdit();
    return TRUE;
}

void CSearchDlg::OnMove(int x, int y) { m_windowPosition.SavePosition(x, y); }

void CSearchDlg::OnLineSetFocus() { SelectLineEdit(); }

CString CSearchDlg::IndexText(int record, int field)
{
    // Moves the table's current record as a side effect. A missing field or a record that cannot
    // be reached gives an empty text.
    if (field < 0 || m_indexTable.GoToRecord(record) != record) return CString();
    return LoadedFieldText(m_indexTable, field);
}

CString CSearchDlg::EntryText(int record)
{
    const CString line = IndexText(record, m_nLineField);
    return ToDisplayLine(line) + "    " + IndexText(record, m_nDescriptionField);
}

void CSearchDlg::LoadKeywordIndex()
{
    // Cleared first, so after a failed opening the search, spin and selection handlers find no
    // index to use.
    m_bIndexLoaded = FALSE;
    if (!m_pViewer || !m_indexTable.Open(m_strIndexFile.str())) {
        m_btnKeyword.SetWindowText("Index Error");
        return;
    }
    m_nDescriptionField = m_indexTable.GetFieldIndex("Description");
    m_nLineField = m_indexTable.GetFieldIndex("CsiLineNum");
    const int bookField = m_indexTable.GetFieldIndex("BookCode");

    // The descriptions' keys in text order (the pool is sorted, so by offset).
    m_descriptionKeys.clear();
    if (m_nDescriptionField >= 0) m_indexTable.GetFieldKeys(m_nDescriptionField, m_descriptionKeys);
    std::sort(m_descriptionKeys.begin(), m_descriptionKeys.end());

    const CStringArray& titles = m_pViewer->m_openTitles;
    if (titles.GetSize() == 0) {
        // With no open titles the whole index is searched. Otherwise the first title found starts
        // a new selection and later ones are added to it; titles whose code is not in the pool are
        // skipped.
        m_indexTable.SelectAll(1);
    } else {
        m_indexTable.SelectAll(0);
        BOOL first = TRUE;
        for (int i = 0; i < titles.GetSize(); ++i) {
            const CString code = EncodeUtf8To1252(titles[i]);
            const int key = m_indexTable.FindString(code, 1, false);
            if (key < 0) continue;
            m_indexTable.SelectByKey(first ? TeskSelectNew : TeskSelectOr, bookField, key);
            first = FALSE;
        }
    }
    const int count = m_indexTable.m_recordSet.GetCount();
    m_spinKeyword.SetRange(0, count);
    static const UDACCEL kAccel[] = {{0, 1}, {4, 1}, {10, 1}, {15, 1}, {20, 1}};
    m_spinKeyword.SetAccel(5, kAccel);
    // A position kept in m_nSpinPos is applied once and then cleared.
    m_spinKeyword.SetPos(m_nSpinPos);
    m_nSpinPos = 0;
    m_bIndexLoaded = TRUE;
    // The flag must be set before this call, which returns at once without it. "a" is turned into
    // "A", so the list opens at the first description from there on.
    FillKeywordList("a");
}

int CSearchDlg::FindAnchor(const CString& typed)
{
    // The first description at or after the text: the pool's lower bound, then the first description key at
    // or after it (a book code or line number text in between must not count).
    const int lower = m_indexTable.FindString(typed, 1, true);
    int key = -1;
    if (lower >= 0) {
        // With description keys 80, 150 and 200, a lower bound of 120 leads to key 150.
        const auto it = std::lower_bound(m_descriptionKeys.begin(), m_descriptionKeys.end(), lower);
        if (it != m_descriptionKeys.end()) key = *it;
    }
    int first = -1;
    if (key >= 0) {
        // SelectByKey replaces the table's record set, so the book filter is saved and put back;
        // without that, the list would hold only the records of this one key.
        CBitArray filter;
        m_indexTable.GetRecordSet(filter);
        m_indexTable.SelectByKey(TeskSelectNew, m_nDescriptionField, key);
        first = m_indexTable.m_recordSet.FindNext(-1);
        m_indexTable.SetRecordSet(filter);
    }
    const CBitArray& filter = m_indexTable.m_recordSet;
    const int from = std::max(first, 0);
    // The record found may belong to a book that is not open. If record 57 is outside the filter
    // and 61 is the next one inside, the anchor is 61; with none from there on it is -1.
    return filter.GetBit(from) ? from : filter.FindNext(from);
}

void CSearchDlg::FillKeywordList(LPCTSTR text)
{
    if (!m_bIndexLoaded || !m_listIndex.GetSafeHwnd()) return;
    // Encoding comes first because ProperCase1252 changes single bytes: in a UTF-8 "café" it would
    // turn the byte 0xC3 into 0xE3.
    const CString typed = ProperCase1252(EncodeUtf8To1252(CString(text)));
    const int anchor = FindAnchor(typed);
    const CBitArray& filter = m_indexTable.m_recordSet;
    // Without an anchor the list starts at the first selected record; a negative record is left
    // only when the selection is empty.
    const int record = anchor >= 0 ? anchor : filter.FindNext(-1);

    m_listIndex.SetRedraw(FALSE);
    m_listIndex.ResetContent();
    if (record < 0) {
        // Redrawing must be switched on again before this return too, or the emptied list would
        // not be painted.
        m_listIndex.SetRedraw(TRUE);
        m_listIndex.Invalidate();
        return;
    }
    m_nIndexRecord = record;
    m_btnKeyword.SetWindowText(EscapeAmpersands(IndexText(record, m_nDescriptionField)));
    m_strLine = IndexText(record, m_nLineField);
    m_spinKeyword.SetPos(anchor);

    int current = record;
    for (int n = 0; n < kEntriesForward && current >= 0; ++n) {
        const int index = m_listIndex.AddString(EntryText(current));
        m_listIndex.SetItemData(index, static_cast<DWORD_PTR>(current));
        current = filter.FindNext(current);
    }
    int inserted = 0;
    // Each earlier record goes in at the top, so the order stays ascending: for record 100, first
    // 99 and then 98 are inserted, giving 98, 99, 100.
    for (current = filter.FindNext(record, false); inserted < kEntriesBack && current >= 0;
         current = filter.FindNext(current, false)) {
        m_listIndex.InsertString(0, EntryText(current));
        m_listIndex.SetItemData(0, static_cast<DWORD_PTR>(current));
        ++inserted;
    }
    // The inserted rows push the anchor down, so its index equals their number: after 10 of them
    // it is row 10, shown at the top with the earlier rows above it.
    m_listIndex.SetTopIndex(inserted);
    m_listIndex.SetCurSel(inserted);
    m_listIndex.SetRedraw(TRUE);
    m_listIndex.Invalidate();
    // EntryText has moved the table to other records; this returns it to the anchor.
    m_indexTable.GoToRecord(record);
    UpdateData(FALSE);
}

void CSearchDlg::OnSearchTextChange()
{
    CString text;
    // The search text is not part of DoDataExchange, so it is read directly from the control.
    GetDlgItemText(1042, text);
    FillKeywordList(text);
}

void CSearchDlg::OnIndexSelChange()
{
    UpdateData(TRUE);
    const int selected = m_listIndex.GetCurSel();
    if (selected < 0 || !m_bIndexLoaded) return;
    // The row's item data holds the record number, since a list index says nothing about the
    // record. m_nIndexRecord is not changed by a selection.
    const int record = static_cast<int>(m_listIndex.GetItemData(selected));
    m_strLine = ToStoredLine(IndexText(record, m_nLineField));
    UpdateData(FALSE);
}

// ---- the hidden keyword button and spin (members of the base) -----------------------------------------------

void CGoToBaseDlg::OnKeywordSpin(NMHDR* pNMHDR, LRESULT* pResult)
{
    // In a dialog that is not a CSearchDlg, or without a loaded index, only the result is set.
    auto* search = dynamic_cast<CSearchDlg*>(this);
    if (pResult) *pResult = 0;
    if (!search || !search->m_bIndexLoaded) return;
    const auto* updown = reinterpret_cast<NMUPDOWN*>(pNMHDR);
    const int delta = updown ? updown->iDelta : 1;
    const CBitArray& filter = m_indexTable.m_recordSet;
    int record = filter.FindNext(search->m_nIndexRecord, delta >= 0);
    // Wraps round at both ends: with records 3, 7 and 9 selected, a step up from 9 gives 3 and a
    // step down from 3 gives 9. Only the sign of the delta counts, so each notice moves one
    // record.
    if (record < 0) record = delta >= 0 ? filter.FindNext(-1) : filter.FindNext(filter.GetBitCount(), false);
    if (record < 0) return;
    search->m_nIndexRecord = record;
    m_nSpinPos = (updown ? updown->iPos : 0) + delta;
    m_btnKeyword.SetWindowText(EscapeAmpersands(search->IndexText(record, search->m_nDescriptionField)));
    // Reads the dialog before m_strLine is set; the other way round, the edit's old text would
    // replace the new line.
    UpdateData(TRUE);
    m_strLine = search->IndexText(record, search->m_nLineField);
    UpdateData(FALSE);
    SelectTypedLineInList();
    SelectLineEdit();
}

void CGoToBaseDlg::OnKeywordButton()
{
    auto* search = dynamic_cast<CSearchDlg*>(this);
    UpdateData(TRUE);
    // The index record's line replaces whatever was typed; without a loaded index the typed line
    // is kept for OnGoTo.
    if (search && search->m_bIndexLoaded) m_strLine = search->IndexText(search->m_nIndexRecord, search->m_nLineField);
    UpdateData(FALSE);
    OnGoTo();
    SelectLineEdit();
}
