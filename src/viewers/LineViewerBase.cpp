/*
 * Runs a grid viewer over one division of a table of numbered lines. OpenTables sets up the data
 * in a fixed order: table, outline, open titles' set, bold lines, then the division, each step
 * narrowing or restoring the record set the table holds. Scrolling leads to SelectRow, which
 * compares the line above the view with the key it stored last and rewrites the captions, header
 * cells and parent-line row that differ. Double clicks and buttons fill the shared popup outline
 * or open a dialog or PDF. The table's record set and current record are shared state, so methods
 * that move them restore them where later steps depend on it.
 */
#include "viewers/LineViewerBase.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/WindowHelpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/WinApp.h"
#include "viewer/CellFormat.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/GridHider.h"
#include "viewer/SpreadSheet.h"
#include "viewers/LineCache.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CLineViewer, CViewer)

namespace {

constexpr const char* kWaitText = "Please wait while that information is accessed...";
constexpr UINT kHeaderTextFlags = 0x834;   // DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE | DT_NOPREFIX

}  // namespace

// The table is held by reference and not owned, so it must outlive the viewer. The style is
// copied, so the caller may pass a temporary.
CLineViewer::CLineViewer(CTeskTable& table, const Style& style) : m_lineTable(table), m_style(style)
{
    SetTable(&m_lineTable);
    m_bParentLineRow = TRUE;
    m_nKeyColumn = 13;
    m_strLocationCaption = "National Average Costs";
    m_bResetAfterFill = TRUE;
    m_bStyleFirstRow = TRUE;
    m_nPressedButton = 0;
    m_nShownPressed = 0;
    m_strMiscPdfFolder = "PDF/Unit/MISC/";
    m_titleLabel.SetFontAndColors("MS Sans Serif", 120, TRUE, theSettings.m_crCaption1Text,
                                  style.themeCaptions ? theSettings.m_crTheme : theSettings.m_crCaption1Back);
    m_statusLabel.SetFontAndColors("MS Sans Serif", 100, TRUE, theSettings.m_crCaption2Text,
                                   style.themeCaptions ? theSettings.m_crTheme : theSettings.m_crCaption2Back);
}

CLineViewer::~CLineViewer() = default;

POINT CLineViewer::CursorPoint() const
{
    POINT p{};
    GetCursorPos(&p);
    return p;
}

CString CLineViewer::TableText(const char* field)
{
    return lineviewer::FieldText(m_lineTable, m_lineTable.GetFieldIndex(field));
}

// The table stays on the loaded record afterwards, which is what lets TableText read the row's
// fields. A row that names no line leaves the table where it was, so test the result before
// reading fields.
long CLineViewer::LoadRowRecord(long row)
{
    if (!HasGrid()) return -1;
    if (row == -1) row = m_pGrid->GetActiveRow();
    const long record = RecordOfRow(row);
    if (record >= 0) m_lineTable.GoToRecord(static_cast<int>(record));
    return record;
}

// ---- heading rows -----------------------------------------------------------------------------------------------

void CLineViewer::FormatHeadingRow(CCellFormat* format)
{
    format->SetBorder(12);
    format->m_bBold = TRUE;
    format->SetFontSize(12);
    format->SetColors(theSettings.m_crCaption2Text, theSettings.m_crTheme);
}

void CLineViewer::FormatSectionHeadingRow(CCellFormat* format)
{
    format->SetBorder(7);
    format->m_bBold = TRUE;
    format->SetFontSize(10);
}

void CLineViewer::SetHeadingCell(long gridColumn, LPCTSTR indent, const CString& number, const CString& description,
                                 CString& value, CCellFormat* format)
{
    if (gridColumn != 1) {
        value.Empty();
        return;
    }
    format->m_bBold = TRUE;
    format->SetFontSize(12);
    // With two blanks as indent, the number "0311100100" and the description "Forms" give "  031
    // Forms".
    value = indent + number.Left(3) + " " + description;
}

void CLineViewer::SetSectionHeadingCell(long gridColumn, const CString& number, CString& value, CCellFormat* format)
{
    // For "0311100100" columns 1 and 16 show "110", the characters at positions 3 to 5. Column 3
    // gets only its format, so the description the caller put into value survives; other columns
    // are emptied.
    if (gridColumn == 1 || gridColumn == 16) {
        format->m_bBold = TRUE;
        format->SetFontSize(10);
        format->SetColors(theSettings.m_crNumberBandText, theSettings.m_crNumberBand);
        format->SetBorder(7);
        value = number.Mid(3, 3);
    } else if (gridColumn == 3) {
        format->m_bBold = TRUE;
        format->SetFontSize(10);
        format->SetColors(theSettings.m_crTheme, theSettings.m_crHeadingDescBack);
    } else {
        value.Empty();
    }
}

// ---- columns and bars ----------------------------------------------------------------------------------------------

void CLineViewer::AddFormatColumns(int* index)
{
    index[0] = AddColumn("FormatCode", "Format", 0);
    index[1] = AddColumn("FormatType", "Type", 0);
    index[2] = AddColumn("FormatCharacters", "Chars", 0);
    index[3] = AddColumn("IndentCode", "Indent", 0);
    index[4] = AddColumn("ImperialIndicator", "Imperial", 0);
    index[5] = AddColumn("MetricIndicator", "Metric", 0);
    index[6] = AddColumn("PercentFlag", "Percent", 0);
}

int CLineViewer::AddLineNumberColumns()
{
    // The same field is registered four times because each copy serves another grid column. Column
    // 13 is the key column from which the other methods read a row's full line number, so it must
    // hold the unshortened text.
    AddColumn("CsiLineNum", "", 13);
    AddColumn("CsiLineNum", "", 1);
    AddColumn("CsiLineNum", "", 16);
    return AddColumn("CsiLineNum", "", 2);
}

void CLineViewer::BindLineControls(CWnd* bar)
{
    if (bar && bar->GetDlgItem(6050) && m_quantityEdit.SubclassDlgItem(6050, bar)) m_quantityEdit.SetWindowText("1.000");
    // The old links are dropped before the new ones are added, so controls linked earlier are
    // lost. Further linked controls have to be added after this call.
    ClearLinkedControls();
    AddLinkedControl(13, bar, 0, 6058, FALSE);
    AddLinkedControl(15, bar, 0, 1057, FALSE);
}

// ---- captions, record sets and outline -------------------------------------------------------------------------

BOOL CLineViewer::SetCaptions(LPCTSTR titleCaption, int division)
{
    if (!HasGrid()) return FALSE;
    m_strTitleCaption = titleCaption ? titleCaption : "";
    if (m_buttons[kTitleButton].GetSafeHwnd()) SetWindowTextEx(&m_buttons[kTitleButton], m_strTitleCaption, TRUE);
    if (m_titleLabel.GetSafeHwnd()) m_titleLabel.SetWindowText(DivisionName(division));
    return TRUE;
}

CString CLineViewer::CachePath(LPCTSTR prefix, LPCTSTR extension) const
{
    return linecache::CachePath(prefix, IsMetric(), extension);
}

namespace {

// The selection points at the viewer's title list and its wait message captures the viewer by
// reference, so it must not outlive the viewer. Both callers pass it on as a temporary.
lineviewer::Selection SelectionOf(CLineViewer& viewer, const CLineViewer::Style& style)
{
    lineviewer::Selection s;
    s.titles = &viewer.m_openTitles;
    s.metric = viewer.m_nWageType == 1;
    s.addNoteLines = style.addNoteLines;
    s.titleCache = viewer.CachePath(style.titleCache, "flt");
    s.headingCache = viewer.CachePath(style.headingCache, "flt");
    s.waitMessage = [&viewer] { viewer.ShowWaitMessage(kWaitText, 3); };
    return s;
}

}  // namespace

BOOL CLineViewer::SelectOpenTitles()
{
    lineviewer::SelectOpenTitles(m_lineTable, SelectionOf(*this, m_style));
    return TRUE;
}

BOOL CLineViewer::SelectHeadingLines()
{
    lineviewer::SelectHeadingLines(m_lineTable, SelectionOf(*this, m_style));
    return TRUE;
}

// The outline in memory is kept while title mix and measurement system are unchanged and no reload
// is pending; otherwise the cache file is tried, and only then is the outline built. Building
// leaves the table on the heading lines, while the other two paths leave its record set alone, so
// the caller has to select its own set afterwards.
BOOL CLineViewer::BuildIndexOutline()
{
    const CString mix = GetTitleMixId();
    if (m_bOutlineBuilt && mix == m_strOutlineMix && IsMetric() == m_bOutlineMetric && !m_bReloadPending) return TRUE;
    m_bOutlineBuilt = TRUE;
    m_strOutlineMix = mix;
    m_bOutlineMetric = IsMetric();
    const CString path = CachePath(m_style.outlineCache, "mnu");
    if (linecache::LoadOutline(m_indexOutline, path)) return TRUE;
    if (m_style.outlineMessage) {
        CToggleMessageDlg message(503, nullptr, FALSE);
        message.DoModal();
    }
    SelectHeadingLines();
    lineviewer::BuildOutline(m_lineTable, m_indexOutline, OutlineDescField(),
                             [this](int number) { return DivisionName(number); });
    linecache::SaveOutline(m_indexOutline, path);
    return TRUE;
}

// Returns the number of lines the division shows, without the parent-line row, or 0 when there is
// no grid. m_bReloadPending is read by several steps and therefore cleared only near the end;
// clearing it earlier would let the outline and the bold set survive a reload.
BOOL CLineViewer::OpenTables()
{
    CWaitCursor wait;
    m_bRefillPending = FALSE;
    if (m_lineTable.m_recordSet.GetCount() == 0 || m_bReloadPending)
        OpenDisplayedTable(m_strDataPath + m_style.tableFile);
    // Leaving here keeps a pending reload pending, so the next call opens the table again and
    // rebuilds what depends on it.
    if (!HasGrid()) return 0;

    if (m_style.clearDescriptionHeader) {
        CCellFormat none;
        SetColumnHeaderText(3, "", &none);
    }
    linecache::DefineColumnsForWage(*this, m_nDefinedWage);
    // A factor table that could not be opened is tried again at the next open.
    linecache::ReloadFactors(*this, m_locationFactors, m_strDataPath + "CCI.tsk", m_strLoadedZip, m_bFactorTableMissing);
    SetCaptions(m_strTitleCaption, std::atoi(m_strDivision));
    ShowWaitMessage(kWaitText, m_style.outlineWaitMode);
    BuildIndexOutline();
    if (m_style.outlineWaitMode != 3) ShowWaitMessage(kWaitText, 3);
    // Building the outline may have left only heading lines selected. The bold set below is cut
    // out of the open titles' set, so that set has to be selected first.
    SelectOpenTitles();
    // The parent lines follow the open titles and the measurement system.
    const CString mix = GetTitleMixId();
    // The bit count is compared as well, because a bold set made for a table with another number
    // of records would not match this one's record positions.
    if (m_boldSet.GetBitCount() == 0 || m_bReloadPending || mix != m_strBoldMix || IsMetric() != m_bBoldMetric ||
        m_boldSet.GetBitCount() != m_lineTable.m_recordSet.GetBitCount()) {
        m_lineTable.SelectByKey(TeskSelectAnd, m_lineTable.GetFieldIndex("FormatType"),
                                m_lineTable.FindString("BOLD", 1, false));
        m_lineTable.GetRecordSet(m_boldSet);
        // The position counts bold lines within the old set and means nothing in the new one, so
        // the next search starts at the beginning.
        m_nBoldPosition = -1;
        m_strBoldMix = mix;
        m_bBoldMetric = IsMetric();
        // Selecting the bold lines narrowed the table's set, and the division below must be cut
        // from all lines of the open titles.
        SelectOpenTitles();
    }
    // A division the open titles do not hold gives way to the first one they do (where the style says so).
    if (m_style.moveToHeldDivision) {
        // Testing for the division narrows the record set, so the titles' set is saved here and
        // put back before its first record is looked up. If the set is empty or that record has no
        // division, m_strDivision stays as it is.
        CBitArray titles;
        m_lineTable.GetRecordSet(titles);
        const int code = m_lineTable.FindString(m_strDivision, 1, false);
        if (code >= 0) m_lineTable.SelectByKey(TeskSelectAnd, m_lineTable.GetFieldIndex("CsiPart1"), code);
        const bool held = code >= 0 && m_lineTable.m_recordSet.GetCount() > 0;
        m_lineTable.SetRecordSet(titles);
        const int first = m_lineTable.m_recordSet.FindNext(-1, true);
        if (!held && first >= 0) {
            m_lineTable.GoToRecord(first);
            const CString own = TableText("CsiPart1");
            if (!own.IsEmpty()) m_strDivision = own;
        }
    }
    // A division the table lacks would select every line: none is shown instead.
    const int division = m_lineTable.FindString(m_strDivision, 1, false);
    if (division >= 0) {
        m_lineTable.SelectByKey(TeskSelectAnd, m_lineTable.GetFieldIndex("CsiPart1"), division);
    } else {
        m_lineTable.m_recordSet.ClearAll();
    }
    // The first two lines of the division are not shown.
    for (int i = 0; i < 2; ++i) {
        // Each pass clears the first record still set, so the second pass finds the next one: from
        // records 40, 41, 42 and 43 the set keeps 42 and 43. A set that has run empty gives -1 and
        // is left alone.
        const int first = m_lineTable.m_recordSet.FindNext(-1, true);
        if (first >= 0) m_lineTable.SetRecordFlag(first, 0);
    }
    m_lineTable.GetRecordSet(m_divisionSet);
    const int count = m_divisionSet.GetCount();

    CGridHider hider;
    hider.Hide(m_pGrid);
    SetGridTemplateName(m_strGridTemplate);
    EnableVirtualMode(theSettings.m_nRowsAtOnce, theSettings.m_nRowsInMemory);
    for (long column : m_style.hiddenColumns) SetColumnVisible(column, FALSE, TRUE);
    // The extra row is row 1, which holds the parent line: 10 lines make 11 rows.
    SetGridRowCount(count + 1);
    // The rows were just laid out anew, so no parent line counts as shown and the next SelectRow
    // writes row 1 even if the subsection is the same.
    m_nParentLineRecord = -1;
    m_bParentRowStale = TRUE;
    // The division may have changed since the first call above, so its caption is written again.
    SetCaptions(m_strTitleCaption, std::atoi(m_strDivision));
    m_bReloadPending = FALSE;
    return count;
}

// ---- the line above the view ------------------------------------------------------------------------------------

BOOL CLineViewer::SelectRow(long row, BOOL force)
{
    if (m_columnFields.GetSize() == 0 || !HasGrid()) return FALSE;
    long r = row > 0 ? row - 1 : row;
    CString number = r > 0 ? GetCellText(13, r) : CString();
    // Row 5 asks for the line in row 4. When the cell gives no full number, or the style does not
    // want row 1's cell, which holds the parent line, the number comes from the table; rows 0 and
    // 1 both fall back to the first selected record.
    if (number.GetLength() < 10 || (m_style.row1FromTable && r == 1)) {
        m_lineTable.GoToSelected(static_cast<int>(r <= 1 ? 1 : r));
        number = TableText("CsiLineNum");
    }
    // A forced call only records the line as current and leaves captions, header cells and row 1
    // as they are.
    if (force) {
        m_strCurrentKey = number;
        return TRUE;
    }
    if (number.GetLength() < 10) return FALSE;
    CWaitCursor wait;

    if (m_strCurrentKey.GetLength() < 2 || m_strCurrentKey.Left(2) != number.Left(2)) {
        SetCaptions(m_strTitleCaption, std::atoi(number.Left(2)));
        m_strCurrentKey.Empty();
        // A new division starts its parent-line search afresh.
        m_nBoldPosition = -1;
    }
    if (m_strCurrentKey.GetLength() < 3 || m_strCurrentKey.Left(3) != number.Left(3)) {
        const int entry = m_indexOutline.FindByRecord(m_indexOutline.FindRecord(number.Left(3), FALSE, 1));
        // Never a heading of another division (at a division's top the nearest one lies before it).
        const bool ours = entry >= 0 && m_indexOutline.GetKey(entry).Left(2) == number.Left(2);
        SetWindowTextEx(&m_statusLabel, ours ? m_indexOutline.GetText(entry) : CString(), FALSE);
        m_strCurrentKey.Empty();
    }

    CString shownKey = m_strCurrentKey;
    // Here the subsection on display is taken from row 1 itself and not from the stored key. An
    // empty header cell 3 counts as nothing shown, which forces the headers to be written.
    if (m_style.subsectionFromParentRow) {
        shownKey = GetCellText(13, 1);
        if (TrimSpaces(GetCellText(3, 0)).IsEmpty()) shownKey.Empty();
    }
    const bool newSubsection = m_bParentRowStale || shownKey.GetLength() < 6 || shownKey.Left(6) != number.Left(6);
    // Where the style says so, row 1 follows every parent line, not only a change of subsection.
    const int before = m_lineTable.m_currentRecord;
    long parent = -1;
    bool searched = false;
    // Within one subsection the parent line may still change, so it is searched first and the grid
    // is touched only if the result differs from the line in row 1. The search moves
    // m_nBoldPosition, and searched keeps the block below from searching again.
    if (!newSubsection && m_style.parentFollowsLine) {
        parent = lineviewer::FindParentLine(m_lineTable, m_boldSet, m_style.parentInDivision ? m_strDivision : CString(),
                                            m_nBoldPosition, number);
        searched = true;
        if (parent == m_nParentLineRecord) {
            m_strCurrentKey = number;
            return TRUE;
        }
    }
    if (newSubsection || searched) {
        m_bParentRowStale = FALSE;
        // Redrawing stays off until the headers and row 1 are written, so that the half-filled
        // state is not painted; the cells concerned are then redrawn one by one.
        m_pGrid->SetRedraw(FALSE);
        if (newSubsection) ShowSubsectionHeaders(number);

        // The parent line: the last bold line at or before the line above the view.
        if (!searched)
            parent = lineviewer::FindParentLine(m_lineTable, m_boldSet,
                                                m_style.parentInDivision ? m_strDivision : CString(), m_nBoldPosition,
                                                number);
        CCellFormat plain;
        plain.m_bColors = TRUE;
        plain.m_nRow = 1;
        plain.m_nCol = 2;
        plain.Apply(m_pGrid);
        if (parent >= 0) {
            m_lineTable.GoToRecord(static_cast<int>(parent));
            DisplayRow(1);
            m_nParentLineRecord = parent;
        } else {
            // The number cell in column 13 is emptied too. A style that compares the subsection
            // with row 1 will therefore find no number there and write the headers again on the
            // next call.
            for (long c = 1; c <= m_pGrid->GetMaxCols(); ++c) {
                m_pGrid->SetBlockMode(FALSE);
                m_pGrid->SetCol(c);
                m_pGrid->SetRow(1);
                m_pGrid->SetText("");
            }
            m_nParentLineRecord = -1;
        }
        // Showing the parent line moved the table to its record. The earlier record is put back
        // before the hook and the linked controls run.
        if (before >= 0) m_lineTable.GoToRecord(before);

        if (newSubsection) OnSubsectionChanged(number);
        m_pGrid->SetRedraw(TRUE);
        if (newSubsection)
            for (long c : {1L, 3L, 16L}) RedrawCell(c, 0);
        RedrawRow(1);
        UpdateLinkedControls(-1, 1.0);
    }
    m_strCurrentKey = number;
    return TRUE;
}

void CLineViewer::ShowSubsectionHeaders(const CString& number)
{
    int entry = m_indexOutline.FindByRecord(m_indexOutline.FindRecord(number.Left(6), FALSE, 2));
    // The subsection of the line's own section: at the top of a section (or division) the nearest entry lies
    // in the one before it.
    if (entry >= 0 && m_indexOutline.GetKey(entry).Left(3) != number.Left(3)) entry = -1;
    // A level-2 text such as "031 110 Forms" is read by position: the subsection from 4 to 6 and
    // the description from 8. Texts shorter than 8 characters, including the empty one when no
    // entry fits, are replaced by blanks so that these positions exist.
    CString heading = entry >= 0 ? m_indexOutline.GetText(entry) : CString();
    if (heading.GetLength() < 8) heading = "              ";

    CCellFormat header;
    header.m_bBold = TRUE;
    header.SetFontSize(10);
    header.SetOption168(0);
    header.SetColors(theSettings.m_crNumberBandText, theSettings.m_crNumberBand);
    const CString subsection = entry >= 0 ? heading.Mid(4, 3) : CString();
    SetColumnHeaderText(1, subsection, &header);
    SetColumnHeaderText(16, subsection, &header);
    if (!m_style.headingInHeader) return;
    header.m_dFontSize = 11.5;
    // The grid reports the background of the cell it is positioned on, so column 3 of row 0 is
    // made current before the colour is read. The heading then keeps the background that cell
    // already has.
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetCol(3);
    m_pGrid->SetRow(0);
    header.m_crBack = static_cast<COLORREF>(m_pGrid->GetBackColor());
    if (entry >= 0) {
        header.m_crText = theSettings.m_crNumberBand;
        SetColumnHeaderText(3, heading.Mid(8), &header);
    } else {
        CCellFormat none;
        SetColumnHeaderText(3, "", &none);
    }
}

int CLineViewer::SyncCurrentRow()
{
    // The base class may change m_nSyncedTopRow during the call, so the old value is kept for the
    // comparison; row 1 is redrawn only when the top row moved.
    const long before = m_nSyncedTopRow;
    const int top = CViewer::SyncCurrentRow();
    if (m_nSyncedTopRow != before) RedrawRow(1);
    return top;
}

void CLineViewer::OnGridQueryData(long row, long rowsNeeded, long* rowsLoaded, short direction, BOOL* atTop,
                                  BOOL* atBottom)
{
    CViewer::OnGridQueryData(row, rowsNeeded, rowsLoaded, direction, atTop, atBottom);
    if (row != 1 || !HasGrid()) return;
    // Row 1 is the parent-line row: only SelectRow fills it, on the next top-row hint.
    for (long c = 4; c <= m_pGrid->GetMaxCols(); ++c) {
        m_pGrid->SetBlockMode(FALSE);
        m_pGrid->SetCol(c);
        m_pGrid->SetRow(1);
        m_pGrid->SetText("");
    }
    // Together these settings cause a full rewrite of row 1: no parent line counts as shown, the
    // stale mark makes SelectRow treat the subsection as new, and a synced top row of -1 equals no
    // real row, so the next sync sees a change.
    m_pGrid->SetRowData(1, 0);
    m_nParentLineRecord = -1;
    m_bParentRowStale = TRUE;
    m_nSyncedTopRow = -1;
    theSettings.m_bPendingTopRow = TRUE;
}

// ---- commands ----------------------------------------------------------------------------------------------------

BOOL CLineViewer::FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly)
{
    const CString text(key ? key : "");
    if (text.GetLength() < 2) return FALSE;
    const CString division = text.Left(2);
    // A division the table lacks keeps the current one: the nearest line is found there.
    if (division != m_strDivision && (!m_lineTable.IsOpen() || lineviewer::HasDivision(m_lineTable, division))) {
        m_strDivision = division;
        OpenTables();
    }
    return CViewer::FindLine(key, keyField ? "" : "CsiLineNum", warn, exactOnly);
}

BOOL CLineViewer::GoToRecord(long record)
{
    const BOOL done = CViewer::GoToRecord(record);
    if (done) UpdateLinkedControls(-1, 1.0);
    return done;
}

void CLineViewer::OnGridDblClick(long column, long row)
{
    if (row <= 0 || !HasGrid()) return;
    const POINT p = CursorPoint();
    // Without the style's crew option, column 4 is treated like any ordinary column and leads to
    // the section popup.
    if (column == 4 && m_style.crewOnDoubleClick) {
        ShowCrew(p.x, p.y, -1);
        return;
    }
    switch (column) {
    case 7:
        ShowUnitOfMeasure(GetCellText(7, row));
        break;
    case 2:
        if (!TrimSpaces(GetCellText(14, row)).IsEmpty())
            ShowReferences(p.x, p.y, row, TRUE);
        else
            MessageBeep(static_cast<UINT>(-1));
        break;
    default:
        if (m_style.popupOfClickedLine)
            ShowSectionPopup(GetCellText(13, row));
        else
            ShowSectionPopup(nullptr);
        break;
    }
}

BOOL CLineViewer::BindButtons(CWnd* bar)
{
    if (!bar) return TRUE;
    // A bar may lack some of these controls. Their slots then stay without a window, which is why
    // code that uses a button or label checks its handle first.
    for (int i = 0; i < 6; ++i) {
        if (bar->GetDlgItem(static_cast<int>(kButtonIds[i]))) m_buttons[i].SubclassWithColors(kButtonIds[i], bar, 0, nullptr);
    }
    if (bar->GetDlgItem(1044)) m_titleLabel.SubclassDlgItem(1044, bar);
    if (bar->GetDlgItem(1045)) m_statusLabel.SubclassDlgItem(1045, bar);
    return TRUE;
}

BOOL CLineViewer::UpdateLinkedControls(long row, double factor)
{
    if (!HasGrid()) return FALSE;
    // The factor goes through the quantity edit, and the base class receives the resulting
    // quantity in its place.
    const double quantity = m_quantityEdit.GetQuantity(factor);
    CViewer::UpdateLinkedControls(row, quantity);
    // The base class gets the row unchanged, -1 included, but the cells read below need a real
    // row, so -1 becomes the current row here.
    const long shown = row == -1 ? m_nCurrentRow : row;

    CColoredButton& references = m_buttons[kReferencesButton];
    const COLORREF label = IsBlank(GetCellText(14, shown)) ? theSettings.m_crNormalText : theSettings.m_crHighlight;
    // The button is repainted only when its colour really changes, since this method runs on each
    // move to another line and would otherwise make it flicker.
    if (references.m_crLabel != label) {
        references.m_crLabel = label;
        if (references.GetSafeHwnd()) {
            references.Invalidate();
            references.UpdateWindow();
        }
    }
    ShowIfNotBlank(&m_buttons[kCrewButton], nullptr, GetCellText(4, shown), FALSE, TRUE);
    ShowIfNotBlank(&m_buttons[kGraphicButton], nullptr, GetCellText(17, shown), FALSE, TRUE);
    return TRUE;
}

BOOL CLineViewer::IsButtonCell(long column) { return column == 3; }

// A click on the header of column 3 acts as a press of the section button. The command is posted
// and not sent, so it is handled after the grid has finished with its own click.
void CLineViewer::OnButtonCellClick(long column)
{
    CColoredButton& section = m_buttons[kSectionButton];
    if (column != 3 || !section.GetSafeHwnd()) return;
    if (CWnd* parent = section.GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(kButtonIds[kSectionButton], BN_CLICKED),
                            reinterpret_cast<LPARAM>(section.GetSafeHwnd()));
}

BOOL CLineViewer::GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back,
                                     COLORREF* frame, int* inset, int* pressShift, COLORREF* textColor,
                                     CString* fontName, float* fontSize, BOOL* bold, UINT* drawFlags)
{
    // Only the subsection header cells get values here; for other columns the caller's settings
    // stay. Each output that is written may be null.
    if (column == 1 || column == 16) {
        if (back) *back = theSettings.m_crNumberBand;
        if (frame) *frame = theSettings.m_crTheme;
        if (fontSize) *fontSize = 10;
        if (bold) *bold = TRUE;
        if (drawFlags) *drawFlags = kHeaderTextFlags;
    }
    return TRUE;
}

BOOL CLineViewer::SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen)
{
    // The line must be read before anything changes, because reopening replaces the rows it is
    // taken from.
    const CString line = linecache::LineNearActiveRow(*this, 13);
    m_openTitles.Copy(titles);
    // The first wage type decides: "1" selects the metric lines, and an empty list counts as 0,
    // which is imperial.
    m_nWageType = wageTypes.GetSize() > 0 ? std::atoi(wageTypes[0]) : 0;
    m_strTitleCaption = "Book Title";
    m_strCurrentKey.Empty();
    m_bResetAfterFill = TRUE;
    m_bRefillPending = TRUE;
    if (!reopen) return TRUE;
    OpenTables();
    // If no line was near the active row, the search refuses the empty key and the result is
    // FALSE, although the tables have been reopened.
    return FindLine(line, nullptr, FALSE, FALSE);
}

BOOL CLineViewer::ShowCrew(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    CCrewLookupDlg dialog(m_pGrid->GetParent());
    if (!PrepareCrew(row, dialog)) {
        MessageBeep(static_cast<UINT>(-1));
        // A row without a crew still returns TRUE, since the beep has answered the request; FALSE
        // means only that there is no grid.
        return TRUE;
    }
    dialog.DoModal();
    return TRUE;
}

CString CLineViewer::GraphicName(long row) { return CellDocumentName(17, row); }

BOOL CLineViewer::ShowGraphic(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    return OpenReferencePdf(GraphicName(row), m_style.graphicFolder);
}

void CLineViewer::PrepareTips()
{
    m_lineOutline.RemoveAll();
    const int division = std::atoi(m_strDivision);
    CString key, text;
    // The number drops the leading zero, so division "03" gives the key "Misctips3" and the text
    // "Division 3 Estimating Tips".
    key.Format("Misctips%d", division);
    text.Format("Division %d Estimating Tips", division);
    m_lineOutline.AddEntry(0, 100, key, text, -1);
    m_lineOutline.AddEntry(0, 110, "TipOfTheDay", "Tip of the Day", -1);
}

BOOL CLineViewer::ShowTips(int x, int y, long row)
{
    if (!HasGrid()) return FALSE;
    PrepareTips();
    // The references popup of the base class displays whatever m_lineOutline holds, here the tips.
    // Naming CViewer bypasses an override that could fill the outline with a line's references.
    return CViewer::ShowReferences(x, y, row, TRUE);
}

void CLineViewer::PrepareSectionPopup(LPCTSTR lineNumber)
{
    // The tips popup uses the same outline, so its entries are removed first. The column breaks
    // depend on the number of entries and can be worked out only after these are collected.
    m_lineOutline.RemoveAll();
    lineviewer::CollectSectionEntries(m_lineTable, m_boldSet, m_nBoldPosition, CString(lineNumber ? lineNumber : ""),
                                      SectionDescField(), m_lineOutline, m_style.section);
    m_lineOutline.m_nBreakEvery = lineviewer::SectionBreakInterval(m_lineOutline.GetCount(), m_style.section);
}

BOOL CLineViewer::ShowSectionPopup(LPCTSTR lineNumber)
{
    if (!HasGrid()) return FALSE;
    CWaitCursor wait;
    // The cursor position is taken before the entries are collected, so the menu opens where the
    // user clicked even if the mouse has moved meanwhile.
    const POINT p = CursorPoint();
    PrepareSectionPopup(lineNumber);
    m_nPaneMode = 3;
    m_lineOutline.TrackMenu(p.x, p.y, m_pGrid->GetParent(), nullptr, FALSE, TRUE);
    return TRUE;
}
