// CNavigationOutline: an ordered list of headings (level, record, key, menu text, extra value), turned
// into nested popup menus whose command ids are 20000 + entry index, and cached in ".mnu" files.
//
// .mnu layout (little-endian, the framework archive's formats, no header):
//   DWORD count, then per entry: DWORD level, LONG record, CString key, CString text, LONG extra.
// A damaged file loads as a failure with the outline left empty.
#pragma once

#include "framework/Menu.h"
#include "framework/core/Archive.h"
#include "framework/core/CString.h"
#include "framework/core/Collections.h"
#include "framework/core/Object.h"

constexpr UINT kOutlineFirstCommand = 20000;
constexpr int kOutlineMaxLevel = 9;   // levels 0 .. 9: the depth of the popup stack

class CWnd;

class CNavigationOutline : public CObject {
    DECLARE_SERIAL(CNavigationOutline)

public:
    CNavigationOutline();
    ~CNavigationOutline() override;
    CNavigationOutline(const CNavigationOutline&) = delete;
    CNavigationOutline& operator=(const CNavigationOutline&) = delete;

    int GetCount() const { return m_levels.GetSize(); }
    // Empties the outline and destroys a built menu; returns 1.
    BOOL RemoveAll();
    // Appends an entry; a level above 9 is kept at 9. Returns 1.
    BOOL AddEntry(WORD level, long record, LPCTSTR key, LPCTSTR text, long extra);

    long GetExtra(int index) const;
    int FindByRecord(long record) const;
    int FindByKey(LPCTSTR key) const;
    // Record of the entry whose key is text; otherwise (unless exactOnly) of the last entry of the
    // level whose key, cut to the length of text, sorts at or before text. level -1: any level.
    long FindRecord(LPCTSTR text, BOOL exactOnly, int level) const;

    // Entry index of a command id, -1 when the id names no entry.
    int IndexFromCommand(UINT commandId) const;
    // Key of the entry of a command id, empty when the id names no entry.
    CString GetKeyFromCommand(UINT commandId) const;

    // Entry accessors.
    WORD GetLevel(int index) const { return m_levels.GetAt(index); }
    long GetRecord(int index) const { return static_cast<LONG>(m_records.GetAt(index)); }
    const CString& GetKey(int index) const { return m_keys.ElementAt(index); }
    const CString& GetText(int index) const { return m_texts.ElementAt(index); }

    // Builds m_menu: a heading with children becomes a submenu named after it (with startItems its first
    // item, m_strStartPrefix + text, picks the heading itself); a heading without children is an item.
    void BuildMenu(BOOL startItems);
    // Shows the outline at the screen point (x, y), owned by parent: with a key, the submenu holding the
    // entry found for it; a one-level outline in the menu-list dialog unless popupOnly.
    BOOL TrackMenu(int x, int y, CWnd* parent, LPCTSTR key, BOOL startItems, BOOL popupOnly);

    BOOL SaveToFile(LPCTSTR path);
    BOOL LoadFromFile(LPCTSTR path);
    void Serialize(CArchive& ar) override;

    CWordArray m_levels;
    CDWordArray m_records;
    CStringArray m_keys;
    CStringArray m_texts;
    CArray<HMENU, HMENU> m_menuHandles;   // popup each entry was appended to by the last build
    CDWordArray m_extras;
    CMapPtrToPtr m_recordIndex{10};
    CMapStringToPtr m_keyIndex{10};
    CMenu m_menu;
    CString m_strStartPrefix;
    int m_nBreakEvery = 0;
};
