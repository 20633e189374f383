// Per-mix caches of the viewers, what their OpenTables rebuilds only when it changed, and the line a viewer
// returns to.
//
// Cache files live in the menu-cache folder and are named by a prefix, the TitleMixId text, the measurement
// system ('I' imperial, 'M' metric) and the extension ("BA12345I.flt"). A mix text that is not 1 to 5 digits
// names no cache. A cached record set or outline without entries counts as missing and is never written.
#pragma once

#include "framework/core/CString.h"

class CAssmLocationFactors;
class CNavigationOutline;
class CTeskTable;
class CUnitLocationFactors;
class CViewer;

namespace linecache {

CString CacheName(LPCTSTR prefix, const CString& mixId, BOOL metric, LPCTSTR extension);
// The menu-cache folder followed by the cache name of the current title mix; empty when there is none.
CString CachePath(LPCTSTR prefix, BOOL metric, LPCTSTR extension);

// With "Stored Filters" on: the table's record set from the file when it fits the table and holds a record
// (else the set is left as it was); the set written to the file when it holds a record.
BOOL LoadRecordSet(CTeskTable& table, const CString& path);
void SaveRecordSet(CTeskTable& table, const CString& path);
// With "Stored Menus" on: the outline from the file when it holds an entry (else left empty); written when
// it has entries.
BOOL LoadOutline(CNavigationOutline& outline, const CString& path);
void SaveOutline(CNavigationOutline& outline, const CString& path);

// TRUE when a table file opens.
BOOL TableOpens(const CString& path);

// The viewer's columns defined anew when its wage type differs from definedWage (the wage type of the last
// definition, which follows) or a reload is pending.
void DefineColumnsForWage(CViewer& viewer, int& definedWage);
// The factors of the viewer's zip code prefix loaded from the table at path when the prefix differs from
// loadedZip (the prefix of the last load, which follows), a reload is pending or the table could not be
// opened at the last load (tableMissing: it is tried again at the next).
void ReloadFactors(CViewer& viewer, CUnitLocationFactors& factors, const CString& path, CString& loadedZip,
                   BOOL& tableMissing);
void ReloadFactors(CViewer& viewer, CAssmLocationFactors& factors, const CString& path, CString& loadedZip,
                   BOOL& tableMissing);

// The key column's text of the active row, or of the first of the next nine rows that has one.
CString LineNearActiveRow(CViewer& viewer, long keyColumn);

}  // namespace linecache
