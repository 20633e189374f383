// CViewer: finding lines, going to records, the popups of the three outlines and what a pick does.
#include "viewer/Viewer.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/WinApp.h"
#include "framework/core/Codepage.h"
#include "tables/TeskTable.h"
#include "viewer/DictionaryDlg.h"
#include "viewer/SpreadSheet.h"

#include <algorithm>
#include <cstring>

CViewer::AppCalls CViewer::s_appCalls;

namespace {

// The text of a field's first value in the table's loaded record.
CString FieldText(CTeskTable& table, int field)
{
    // A negative field index and a field without a value both give an empty string, so callers
    // cannot tell a missing column from a blank one.
    const int pos = field < 0 ? -1 : table.GetValuePos(field);
    return pos < 0 ? CString() : Decode1252ToUtf8(table.GetText(table.GetValueAt(pos)));
}

// The pool offset of a text given in UTF-8 (the pool is Windows-1252).
int PoolOffset(CTeskTable& table, const CString& text) { return table.FindString(EncodeUtf8To1252(text), 1, false); }

// Loads a record and reads the field.
CString RecordText(CTeskTable& table, int record, int field)
{
    // This moves the table's current record as a side effect, and FindLine depends on it: its last
    // call here leaves the target in m_currentRecord for GoToRecord.
    table.GoToRecord(record);
    return FieldText(table, field);
}

int Clamp(long record, const CTeskTable& table) { return static_cast<int>(std::clamp<long>(record, 0, table.m_lastRecord)); }

}  // namespace

// ---- finding a line --------------------------------------------------------------------------------------------

BOOL CViewer::FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly)
{
    if (!HasTable() || !HasGrid() || !key || !keyField) return FALSE;
    CWaitCursor wait;
    CTeskTable& table = *m_pTable;
    const int field = table.GetFieldIndex(keyField);
    const CString searched(key);
    CBitArray saved;
    // The steps below narrow or replace the table's record set for a moment, so the caller's set
    // is kept here and put back before the view moves.
    table.GetRecordSet(saved);

    // The exact key, when the pool holds it (an absent key leaves the set as it is).
    int candidate = -1;
    table.SelectByKey(TeskSelectAnd, field, PoolOffset(table, searched));
    const int first = table.m_recordSet.FindNext(-1, true);
    // An absent key leaves the set unnarrowed, so its first record may have nothing to do with the
    // key. Comparing the text again tells a real hit from that case.
    const bool exact = first >= 0 && RecordText(table, first, field) == searched;
    if (exact) candidate = first;

    if (!exact) {
        table.SetRecordSet(saved);
        // The section: among the entries as deep as the deepest of the first ten, the last one whose next
        // entry does not sort after the key (the outline's last entry is never a section).
        const int n = m_indexOutline.GetCount();
        int deepest = 0;
        for (int i = 0; i < std::min(n, 10); ++i) deepest = std::max<int>(deepest, m_indexOutline.GetLevel(i));
        bool haveSection = false;
        CString sectionKey;
        long sectionRecord = -1;
        // With deepest-level keys 033105, 033110 and 033120 as neighbours, a search for 033112
        // passes 033105, because 033110 does not sort after it, and stops at 033110, because
        // 033120 does. Without such a stop the last entry examined at that depth is used.
        for (int i = 0; i + 1 < n; ++i) {
            if (m_indexOutline.GetLevel(i) < deepest) continue;
            haveSection = true;
            sectionKey = m_indexOutline.GetKey(i);
            sectionRecord = m_indexOutline.GetExtra(i);
            if (std::strcmp(searched, m_indexOutline.GetKey(i + 1)) < 0) break;
        }

        // The section's heading record, then on to the record set.
        int start = 0;
        if (haveSection) {
            const int offset = PoolOffset(table, sectionKey);
            int heading = -1;
            if (offset >= 0 && field >= 0) {
                table.SelectByKey(TeskSelectNew, field, offset);
                heading = table.m_recordSet.FindNext(-1, true);
                table.SetRecordSet(saved);
            }
            // An outline whose records are not the table's (m_bSectionsOfOtherTable) scans from the first line.
            start = heading >= 0 ? heading : m_bSectionsOfOtherTable ? 0 : Clamp(sectionRecord, table);
        }
        // The start record may lie outside the saved set; the scan then begins at the next record
        // inside it.
        int record = saved.GetBit(start) ? start : saved.FindNext(start, true);

        // The first line matching key + "*"; a line sorting after the key first means the line before it.
        const CString pattern = searched + "*";
        // The scan relies on the records being in key order: the first text beyond the key ends
        // it. If it runs out of records, candidate stays -1 and the first record of the set is
        // taken below.
        while (record >= 0) {
            const CString text = RecordText(table, record, field);
            if (MatchWildcard(pattern, text)) {
                candidate = record;
                break;
            }
            if (std::strcmp(text, searched) > 0) {
                candidate = saved.FindNext(record, false);
                break;
            }
            record = saved.FindNext(record, true);
        }
    }

    table.SetRecordSet(saved);
    const int target = candidate >= 0 ? Clamp(candidate, table) : saved.FindNext(-1, true);
    const CString found = target >= 0 ? RecordText(table, target, field) : CString();
    // A longer text that begins with the key counts as found: 0331 landing on 033105 gives no
    // message. Emptying the current key makes CAssm::SelectRow set its captions afresh.
    if (found != searched && warn && found.Left(searched.GetLength()) != searched) {
        CToggleMessageDlg message(501, nullptr, FALSE);
        message.DoModal();
        m_strCurrentKey.Empty();
    }
    GoToRecord(table.m_currentRecord);
    UpdateGrid();
    ResetScrollState();
    // The view has moved by now even when FALSE is returned; without exactOnly the nearest line
    // counts as success.
    return exactOnly && found != searched ? FALSE : TRUE;
}

BOOL CViewer::GoToRecord(long record)
{
    if (!HasTable() || !HasGrid()) return FALSE;
    CTeskTable& table = *m_pTable;
    const int first = table.m_recordSet.FindNext(-1, true);
    // A record out of range or not in the current set falls back to the first of the set, because
    // a record outside the set has no row in the grid.
    const bool inSet = record >= 0 && record <= table.m_lastRecord && table.IsRecordSelected(static_cast<int>(record));
    const int target = inSet ? static_cast<int>(record) : first;
    long row = 1;
    if (target >= 0) {
        table.GoToRecord(target);
        // The grid row is one more than the number of selected records before the target: with
        // records 3, 7 and 9 selected, record 7 is on row 2. Record 0 has its own case because
        // GetCount(0) counts the whole set.
        row = 1 + (target > 0 ? table.m_recordSet.GetCount(target) : 0);
    }

    const BOOL painting = m_pGrid->GetRedraw();
    m_pGrid->SetRedraw(TRUE);
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetCol(1);
    m_pGrid->SetRow(row);
    m_pGrid->SetGoToPosition(3);
    m_pGrid->SetAction(1);
    // The scroll may have filled rows (and moved the address) through the data request.
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetCol(1);
    m_pGrid->SetRow(row);
    m_pGrid->SetAction(0);
    ResetScrollState();
    GridWnd()->Invalidate(FALSE);
    m_pGrid->SetRedraw(painting);
    return TRUE;
}

// ---- popups and picks ----------------------------------------------------------------------------------------

BOOL CViewer::ShowIndexMenu(int x, int y, CWnd* parent, LPCTSTR keyPrefix, BOOL flag)
{
    // The mode must be set before the menu opens, since OnNavigationPick uses it to decide which
    // outline the command belongs to.
    m_nPaneMode = 0;
    return m_indexOutline.TrackMenu(x, y, parent, keyPrefix, flag, TRUE);
}

BOOL CViewer::OnNavigationPick(UINT commandId)
{
    switch (m_nPaneMode) {
    case 0:
    case 3: {
        CNavigationOutline& outline = m_nPaneMode == 0 ? m_indexOutline : m_lineOutline;
        if (outline.IndexFromCommand(commandId) < 0) return FALSE;
        return FindLine(outline.GetKeyFromCommand(commandId), nullptr, FALSE, FALSE);
    }
    case 1:
        if (m_allRefsOutline.IndexFromCommand(commandId) < 0) return FALSE;
        OpenReferencePdf(m_allRefsOutline.GetKeyFromCommand(commandId), m_strRefPdfFolder);
        return FALSE;
    case 2: {
        if (m_lineOutline.IndexFromCommand(commandId) < 0) return FALSE;
        const CString key = m_lineOutline.GetKeyFromCommand(commandId);
        if (key == "None") {
        } else if (key == "All") {
            POINT p{};
            GetCursorPos(&p);
            ShowAllReferencesMenu(p.x, p.y, -1);
        } else if (key == "TipOfTheDay") {
            if (s_appCalls.showTipOfTheDay) s_appCalls.showTipOfTheDay();
        } else if (key.GetLength() > 4 && key.Left(4) == "Misc") {
            // The prefix is cut off before the file is opened: MiscTerms opens Terms from the
            // other folder. A bare Misc is too short for this branch and is treated as a
            // reference.
            OpenReferencePdf(key.Mid(4), m_strMiscPdfFolder);
        } else {
            OpenReferencePdf(key, m_strRefPdfFolder);
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

BOOL CViewer::ShowReferences(int x, int y, long row, BOOL show)
{
    if (!show || m_lineOutline.GetCount() == 0) return TRUE;
    m_nPaneMode = 2;
    m_nPopupX = x;
    m_nPopupY = y;
    m_bPopupPointSet = TRUE;
    m_lineOutline.TrackMenu(x, y, HasGrid() ? m_pGrid->GetParent() : nullptr, nullptr, FALSE, TRUE);
    return TRUE;
}

void CViewer::AddReferenceEntries(const CString* texts, int count)
{
    int added = 0;
    for (int i = 0; i < count; ++i) {
        if (texts[i].IsEmpty()) continue;
        const CString key = KeepAlphanumeric(texts[i], 0, 8);
        // The full list is loaded on the first non-empty reference, because it supplies the
        // descriptions; a key it lacks shows the raw text instead.
        if (m_allRefsOutline.GetCount() == 0) LoadAllReferences();
        const int entry = m_allRefsOutline.FindByKey(key);
        m_lineOutline.AddEntry(0, i, key, entry >= 0 ? m_allRefsOutline.GetText(entry) : texts[i], -1);
        ++added;
    }
    if (added == 0) m_lineOutline.AddEntry(0, 100, "None", "There are no references for this line", -1);
    m_lineOutline.AddEntry(0, 100, "All", "Select From All References", -1);
}

BOOL CViewer::LoadAllReferences()
{
    if (m_strAllRefsMenuFile.IsEmpty() || m_strRefTable.IsEmpty()) return FALSE;
    const CString cache = theSettings.m_strMenuFolder + m_strAllRefsMenuFile;
    if (theSettings.m_nStoredMenus && m_allRefsOutline.LoadFromFile(cache) && m_allRefsOutline.GetCount() > 0)
        return TRUE;
    // Clearing first drops what a failed load may have left and keeps repeated calls without a
    // cache from doubling the entries.
    m_allRefsOutline.RemoveAll();
    CTeskTable refs;
    if (refs.Open((m_strDataPath + m_strRefTable).str())) {
        const int level = refs.GetFieldIndex("Level");
        const int key = refs.GetFieldIndex("RefNum");
        const int text = refs.GetFieldIndex("Description");
        for (int n = 0; n < refs.GetRecordCount(); ++n) {
            if (!refs.LoadRecord(n)) continue;
            // Levels in the table start at 1 and outline depths at 0: 3 becomes 2, while 0 or a
            // blank text gives 0.
            const int depth = std::max(0, std::atoi(FieldText(refs, level)) - 1);
            const CString refKey = FieldText(refs, key);
            m_allRefsOutline.AddEntry(static_cast<WORD>(depth), n, refKey, FieldText(refs, text), -1);
        }
        refs.Close();
    }
    // An empty outline is never cached.
    if (theSettings.m_nStoredMenus && m_allRefsOutline.GetCount() > 0) m_allRefsOutline.SaveToFile(cache);
    return TRUE;
}

BOOL CViewer::ShowAllReferencesMenu(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    LoadAllReferences();
    m_nPaneMode = 1;
    // At the last per-line popup's point when there was one, else where the user pointed.
    const int px = m_bPopupPointSet ? m_nPopupX : x;
    const int py = m_bPopupPointSet ? m_nPopupY : y;
    m_allRefsOutline.TrackMenu(px, py, m_pGrid->GetParent(), nullptr, FALSE, TRUE);
    return TRUE;
}

BOOL CViewer::PrepareUnitOfMeasure(LPCTSTR unit, CDictionaryDlg& dialog) const
{
    // A null or blank unit gives FALSE and leaves the dialog untouched, which ShowUnitOfMeasure
    // answers with a beep.
    const CString text = TrimSpaces(unit ? unit : "");
    if (text.IsEmpty()) return FALSE;
    dialog.m_strFolder = m_strDataPath;
    dialog.m_strFileName = "Measure.tsk";
    dialog.m_strCaption = "Unit of Measure";
    dialog.m_bLookupOnly = TRUE;
    dialog.m_strLookup = text;
    return TRUE;
}

BOOL CViewer::ShowUnitOfMeasure(LPCTSTR unit)
{
    CDictionaryDlg dialog(HasGrid() ? m_pGrid->GetParent() : nullptr);
    if (!PrepareUnitOfMeasure(unit, dialog)) {
        MessageBeep(static_cast<UINT>(-1));
        return FALSE;
    }
    dialog.DoModal();
    return TRUE;
}

BOOL CViewer::ShowWaitMessage(LPCTSTR text, ...) { return TRUE; }
