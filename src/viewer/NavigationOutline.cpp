/*
 * Keeps headings in parallel arrays, all indexed by entry number, with two maps leading from a
 * record or a key back to that number. BuildMenu turns the levels into nested popups, and
 * TrackMenu shows them, building the menu first when there is none. Command ids are derived from
 * entry numbers, so they hold only as long as the entries keep their order. Serialize writes and
 * reads the entries alone; the maps are rebuilt through AddEntry, while menus are built on demand.
 */
#include "viewer/NavigationOutline.h"

#include "common/CostText.h"
#include "framework/Wnd.h"
#include "framework/core/File.h"
#include "viewer/MenuListDlg.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_SERIAL(CNavigationOutline, CObject, 1)

namespace {

// The record is narrowed to LONG, as in m_records, so that storing and looking up give the same
// key whatever the width of long.
void* RecordKey(long record) { return reinterpret_cast<void*>(static_cast<intptr_t>(static_cast<LONG>(record))); }
void* IndexValue(int index) { return reinterpret_cast<void*>(static_cast<intptr_t>(index)); }
int IndexOf(void* value) { return static_cast<int>(reinterpret_cast<intptr_t>(value)); }

}  // namespace

CNavigationOutline::CNavigationOutline() = default;

CNavigationOutline::~CNavigationOutline() = default;

BOOL CNavigationOutline::RemoveAll()
{
    m_levels.RemoveAll();
    m_records.RemoveAll();
    m_keys.RemoveAll();
    m_texts.RemoveAll();
    m_menuHandles.RemoveAll();
    m_extras.RemoveAll();
    m_recordIndex.RemoveAll();
    m_keyIndex.RemoveAll();
    m_nBreakEvery = 0;
    m_menu.DestroyMenu();
    return TRUE;
}

// Each array gets exactly one element per call, which keeps the entry number valid in all of them.
// With a duplicate record or key, the maps point to the latest entry.
BOOL CNavigationOutline::AddEntry(WORD level, long record, LPCTSTR key, LPCTSTR text, long extra)
{
    // The menu builder keeps one popup per level; deeper levels would fall outside its stack.
    const WORD kept = std::min<WORD>(level, kOutlineMaxLevel);
    const int index = m_levels.Add(kept);
    m_records.Add(static_cast<DWORD>(static_cast<LONG>(record)));
    m_keys.Add(CString(key));
    m_texts.Add(CString(text));
    m_menuHandles.Add(nullptr);
    m_extras.Add(static_cast<DWORD>(static_cast<LONG>(extra)));
    m_recordIndex.SetAt(RecordKey(record), IndexValue(index));
    m_keyIndex.SetAt(key ? key : "", IndexValue(index));
    return TRUE;
}

long CNavigationOutline::GetExtra(int index) const
{
    if (index < 0 || index >= GetCount()) return -1;
    // The cast restores the sign: a stored 0xFFFFFFFF comes back as -1, which is also the answer
    // for a bad index.
    return static_cast<LONG>(m_extras.GetAt(index));
}

int CNavigationOutline::FindByRecord(long record) const
{
    void* value = nullptr;
    return m_recordIndex.Lookup(RecordKey(record), value) ? IndexOf(value) : -1;
}

int CNavigationOutline::FindByKey(LPCTSTR key) const
{
    void* value = nullptr;
    return m_keyIndex.Lookup(key ? key : "", value) ? IndexOf(value) : -1;
}

// Tries the key map first, then scans, which relies on keys in ascending order. With keys 02, 0310
// and 0320, the text "03" stops at 0310, the first whose cut key is equal; the text "031" also
// gives 0310, and "04" gives 0320, the last one before it.
long CNavigationOutline::FindRecord(LPCTSTR text, BOOL exactOnly, int level) const
{
    int found = text ? FindByKey(text) : -1;
    if (found < 0 && text && !exactOnly) {
        const CString wanted(text);
        const int length = wanted.GetLength();
        for (int i = 0; i < GetCount(); ++i) {
            if (level != -1 && m_levels.GetAt(i) != level) continue;
            const CString& key = m_keys.ElementAt(i);
            const CString cut = key.GetLength() > length ? key.Left(length) : key;
            const int order = cut.Compare(wanted);
            if (order > 0) break;
            found = i;
            if (order == 0) break;
        }
    }
    if (found < 0 || found >= GetCount()) return -1;
    // An exact key match on another level ends here with -1; the scan is not tried for it.
    if (level != -1 && m_levels.GetAt(found) != level) return -1;
    return static_cast<LONG>(m_records.GetAt(found));
}

int CNavigationOutline::IndexFromCommand(UINT commandId) const
{
    // Example with 10 entries: id 20005 gives 5, while 19999 and 20010 give -1.
    if (commandId < kOutlineFirstCommand) return -1;
    const UINT index = commandId - kOutlineFirstCommand;
    return index < static_cast<UINT>(GetCount()) ? static_cast<int>(index) : -1;
}

CString CNavigationOutline::GetKeyFromCommand(UINT commandId) const
{
    const int index = IndexFromCommand(commandId);
    return index < 0 ? CString() : m_keys.GetAt(index);
}

// Walks the entries once, comparing each level with the next one. For levels 0, 1, 1, 0 the first
// entry opens popups[1], the next two are appended to it, the step back to 0 hangs it into
// popups[0] under the first entry's text, and the last entry becomes a plain item of popups[0].
void CNavigationOutline::BuildMenu(BOOL startItems)
{
    m_menu.DestroyMenu();
    if (m_strStartPrefix.IsEmpty()) m_strStartPrefix = "Start of ";

    // One open popup per level; a popup appended to its parent belongs to it from then on.
    HMENU popups[kOutlineMaxLevel + 1] = {};
    CString captions[kOutlineMaxLevel + 1];
    auto create = [](HMENU& popup) {
        CMenu menu;
        menu.CreatePopupMenu();
        popup = menu.Detach();
    };
    auto ensure = [&create](HMENU& popup) {
        if (!popup) create(popup);
    };
    create(popups[0]);

    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const int level = std::min<int>(m_levels[i], kOutlineMaxLevel);
        // The last entry is given a next level of 0, which makes it close all popups still open.
        const int next = i + 1 < count ? std::min<int>(m_levels[i + 1], kOutlineMaxLevel) : 0;
        const UINT id = kOutlineFirstCommand + static_cast<UINT>(i);

        if (level >= next) {
            ensure(popups[level]);
            m_menuHandles[i] = popups[level];
            UINT flags = MF_STRING;
            // Breaks count entry numbers over the whole outline, not positions in a popup. With
            // m_nBreakEvery 20, entries 20 and 40 start a new column; a heading with children at
            // such a number adds no break.
            if (m_nBreakEvery != 0 && i != 0 && i % m_nBreakEvery == 0) flags |= MF_MENUBARBREAK;
            CMenu::FromHandle(popups[level])->AppendMenu(flags, id, EscapeAmpersands(m_texts[i]));
            // Closes from the deepest level upwards, since each popup needs its parent to be
            // appended to. ensure creates a parent that was skipped, as when level 0 is followed
            // directly by level 2.
            for (int closing = level; closing > next; --closing) {
                ensure(popups[closing - 1]);
                CMenu::FromHandle(popups[closing - 1])
                    ->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popups[closing]),
                                 EscapeAmpersands(captions[closing]));
                popups[closing] = nullptr;
            }
        } else {
            if (popups[next]) DestroyMenu(popups[next]);
            create(popups[next]);
            // A level 0 heading keeps the null handle from AddEntry, so TrackMenu shows the whole
            // menu for it.
            if (level != 0) m_menuHandles[i] = popups[level];
            captions[next] = m_texts[i];
            if (startItems) {
                CMenu* popup = CMenu::FromHandle(popups[next]);
                popup->AppendMenu(MF_STRING, id, EscapeAmpersands(m_strStartPrefix + m_texts[i]));
                popup->AppendMenu(MF_SEPARATOR);
            }
        }
    }
    // Every level above 0 was closed by the last entry (its next level is 0).
    for (int level = 1; level <= kOutlineMaxLevel; ++level) {
        if (popups[level]) DestroyMenu(popups[level]);
    }
    m_menu.Attach(popups[0]);
}

BOOL CNavigationOutline::TrackMenu(int x, int y, CWnd* parent, LPCTSTR key, BOOL startItems, BOOL popupOnly)
{
    // A built menu is reused until RemoveAll or BuildMenu replaces it; until then, entries added
    // later and another value of startItems have no effect.
    if (!m_menu.GetSafeHmenu()) BuildMenu(startItems);

    HMENU shown = nullptr;
    if (key) {
        // The search goes from key to record and back to an entry, so among entries sharing a
        // record the last one decides which popup is shown.
        const int index = FindByRecord(FindRecord(key, FALSE, -1));
        if (index >= 0 && m_menuHandles[index]) shown = m_menuHandles[index];
    }

    if (!popupOnly) {
        bool oneLevel = true;
        // An outline with no entry or one entry also counts as one-level. The dialog lists the
        // whole menu, so key plays no part there.
        for (int i = 1; i < GetCount() && oneLevel; ++i) oneLevel = m_levels[i] == m_levels[0];
        if (oneLevel) {
            CMenuListDlg dialog(parent);
            dialog.m_pOutline = this;
            dialog.m_pTarget = parent;
            dialog.m_hMenu = m_menu.GetSafeHmenu();
            dialog.DoModal();
            return TRUE;
        }
    }

    CMenu* menu = shown ? CMenu::FromHandle(shown) : &m_menu;
    return menu->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, parent);
}

BOOL CNavigationOutline::SaveToFile(LPCTSTR path)
{
    CFile file;
    if (!path || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::modeAtomic))
        return FALSE;
    CArchive ar(&file, CArchive::store, 4096);
    Serialize(ar);
    // Closing the archive flushes its buffer into the file, so it must come before file.Close().
    ar.Close();
    // A write that failed leaves the old file in place and is reported.
    return file.Close();
}

BOOL CNavigationOutline::LoadFromFile(LPCTSTR path)
{
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    const ULONGLONG length = file.GetLength();
    // An empty file is refused before anything is read, so the present entries stay, whereas a
    // failed read empties the outline.
    if (length == 0) return FALSE;

    try {
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        RemoveAll();
        return FALSE;
    }
    return TRUE;
}

void CNavigationOutline::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(GetCount());
        for (int i = 0; i < GetCount(); ++i) {
            ar << static_cast<DWORD>(m_levels.GetAt(i));
            ar << static_cast<LONG>(m_records.GetAt(i));
            ar << m_keys.ElementAt(i);
            ar << m_texts.ElementAt(i);
            ar << static_cast<LONG>(m_extras.GetAt(i));
        }
        return;
    }

    RemoveAll();
    try {
        DWORD count = 0;
        ar >> count;
        for (DWORD i = 0; i < count; ++i) {
            DWORD level = 0;
            LONG record = 0;
            LONG extra = 0;
            CString key;
            CString text;
            ar >> level >> record >> key >> text >> extra;
            // The level is limited before it is narrowed to WORD: 65541 becomes 9, while narrowing
            // first would turn it into 5.
            AddEntry(static_cast<WORD>(std::min<DWORD>(level, kOutlineMaxLevel)), record, key, text, extra);
        }
    } catch (...) {
        // Never half an outline: a read that fails part-way leaves it empty.
        RemoveAll();
        throw;
    }
}
