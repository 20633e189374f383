/*
 * Saves costly work between runs and between reopenings of a viewer. Record sets and outlines go
 * to files whose names come from CacheName, and a load that yields nothing usable returns FALSE so
 * that the caller builds the data itself and saves it. Columns and location factors are instead
 * kept in memory and redone when the value they were made for, held by the caller, no longer
 * matches the viewer.
 */
#include "viewers/LineCache.h"

#include "common/AppSettings.h"
#include "common/Profile.h"
#include "tables/TeskTable.h"
#include "viewer/LocationFactors.h"
#include "viewer/NavigationOutline.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <cctype>

namespace linecache {

CString CacheName(LPCTSTR prefix, const CString& mixId, BOOL metric, LPCTSTR extension)
{
    // The mix text becomes part of a file name, so only 1 to 5 digits pass: "123" is accepted,
    // while "12A" and "123456" give an empty name.
    const int n = mixId.GetLength();
    if (n < 1 || n > 5) return CString();
    for (int i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(mixId[i]))) return CString();
    return CString(prefix) + mixId + (metric ? "M" : "I") + "." + extension;
}

CString CachePath(LPCTSTR prefix, BOOL metric, LPCTSTR extension)
{
    const CString name = CacheName(prefix, GetTitleMixId(), metric, extension);
    return name.IsEmpty() ? name : theSettings.m_strMenuFolder + name;
}

BOOL LoadRecordSet(CTeskTable& table, const CString& path)
{
    if (!theSettings.m_nStoredFilters || path.IsEmpty()) return FALSE;
    // The set is copied beforehand because a load may succeed and still bring no records, having
    // already replaced the table's set.
    CBitArray before;
    table.GetRecordSet(before);
    if (table.LoadRecordSet(path.str()) && table.m_recordSet.GetCount(0) > 0) return TRUE;
    table.SetRecordSet(before);
    return FALSE;
}

void SaveRecordSet(CTeskTable& table, const CString& path)
{
    if (theSettings.m_nStoredFilters && !path.IsEmpty() && table.m_recordSet.GetCount(0) > 0)
        table.SaveRecordSet(path.str());
}

BOOL LoadOutline(CNavigationOutline& outline, const CString& path)
{
    if (!theSettings.m_nStoredMenus || path.IsEmpty()) return FALSE;
    if (outline.LoadFromFile(path) && outline.GetCount() > 0) return TRUE;
    outline.RemoveAll();
    return FALSE;
}

void SaveOutline(CNavigationOutline& outline, const CString& path)
{
    if (theSettings.m_nStoredMenus && !path.IsEmpty() && outline.GetCount() > 0) outline.SaveToFile(path);
}

BOOL TableOpens(const CString& path)
{
    CTeskTable table;
    return table.Open(path.str());
}

void DefineColumnsForWage(CViewer& viewer, int& definedWage)
{
    if (viewer.m_nWageType == definedWage && !viewer.m_bReloadPending) return;
    // The caller's value is updated here, so the next call with the same wage type returns at once
    // unless a reload is pending.
    definedWage = viewer.m_nWageType;
    viewer.DefineColumns();
}

namespace {

template <class Factors>
void ReloadFactorSet(CViewer& viewer, Factors& factors, const CString& path, CString& loadedZip, BOOL& tableMissing)
{
    if (viewer.m_strZipPrefix == loadedZip && !tableMissing && !viewer.m_bReloadPending) return;
    loadedZip = viewer.m_strZipPrefix;
    // A failed load alone does not count as a missing table. If the file opens but the load
    // failed, the flag stays FALSE and the same prefix is not tried again until a reload is
    // pending.
    tableMissing = !factors.Load(viewer.m_strZipPrefix, path) && !TableOpens(path);
}

}  // namespace

void ReloadFactors(CViewer& viewer, CUnitLocationFactors& factors, const CString& path, CString& loadedZip,
                   BOOL& tableMissing)
{
    ReloadFactorSet(viewer, factors, path, loadedZip, tableMissing);
}

void ReloadFactors(CViewer& viewer, CAssmLocationFactors& factors, const CString& path, CString& loadedZip,
                   BOOL& tableMissing)
{
    ReloadFactorSet(viewer, factors, path, loadedZip, tableMissing);
}

CString LineNearActiveRow(CViewer& viewer, long keyColumn)
{
    if (!viewer.HasGrid()) return CString();
    const long active = viewer.m_pGrid->GetActiveRow();
    CString line = viewer.GetCellText(keyColumn, active);
    // With row 20 active and empty, rows 21 to 29 are tried in turn; if none has a key the result
    // is empty.
    for (long r = active + 1; line.IsEmpty() && r <= active + 9; ++r) line = viewer.GetCellText(keyColumn, r);
    return line;
}

}  // namespace linecache
