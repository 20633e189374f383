#include "viewer/NavigationOutline.h"

#include "framework/core/File.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_SERIAL(CNavigationOutline, CObject, 1)

namespace {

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
    return TRUE;
}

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
    if (level != -1 && m_levels.GetAt(found) != level) return -1;
    return static_cast<LONG>(m_records.GetAt(found));
}

int CNavigationOutline::IndexFromCommand(UINT commandId) const
{
    if (commandId < kOutlineFirstCommand) return -1;
    const UINT index = commandId - kOutlineFirstCommand;
    return index < static_cast<UINT>(GetCount()) ? static_cast<int>(index) : -1;
}

CString CNavigationOutline::GetKeyFromCommand(UINT commandId) const
{
    const int index = IndexFromCommand(commandId);
    return index < 0 ? CString() : m_keys.GetAt(index);
}

BOOL CNavigationOutline::SaveToFile(LPCTSTR path)
{
    CFile file;
    if (!path || !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::modeAtomic))
        return FALSE;
    CArchive ar(&file, CArchive::store, 4096);
    Serialize(ar);
    ar.Close();
    // A write that failed leaves the old file in place and is reported.
    return file.Close();
}

BOOL CNavigationOutline::LoadFromFile(LPCTSTR path)
{
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    const ULONGLONG length = file.GetLength();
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
            AddEntry(static_cast<WORD>(std::min<DWORD>(level, kOutlineMaxLevel)), record, key, text, extra);
        }
    } catch (...) {
        // Never half an outline: a read that fails part-way leaves it empty.
        RemoveAll();
        throw;
    }
}
