/*
 * Provides the common behaviour of grid viewers: it shows a table's selected records as rows of an
 * attached grid, which it does not own. Redisplay loads the layout and opens the tables through a
 * hook; rows are then filled on demand by OnGridQueryData and, around the active row, by
 * OnIdleFill, both through DisplayRow. Scroll and cell events just record rows, clicks and pending
 * flags, and UpdateCurrentLine and SyncCurrentRow act on them later. Header cells can serve as
 * buttons, which are drawn and tracked here. The default hooks do nothing or report that nothing
 * was done.
 */
#include "viewer/Viewer.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/IniFile.h"
#include "common/WindowHelpers.h"
#include "common/ui/ColoredDialogBar.h"
#include "framework/Controls.h"
#include "grid/GridControl.h"
#include "framework/Resources.h"
#include "framework/core/Codepage.h"
#include "framework/WinApp.h"
#include "framework/WinDef.h"
#include "tables/TeskTable.h"
#include "viewer/BookmarksDlg.h"
#include "viewer/CellFormat.h"
#include "viewer/GoToLineDlg.h"
#include "viewer/SearchDlg.h"
#include "viewer/SpreadSheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Supplies the runtime class information that ViewerKind walks through.
IMPLEMENT_DYNAMIC(CViewer, CObject)

CString CViewer::s_strSeveral;
BOOL CViewer::s_bScrollBusy = FALSE;

namespace {

// RDW_UPDATENOW makes RedrawWindow paint before it returns, so a header button shows its pressed
// or raised state at once and not with the next paint message.
constexpr UINT kRedrawFlags = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW |
                              RDW_FRAME;

// Cell rectangle of the control (twips of the client area) in client pixels.
bool CellRectPixels(CSpreadSheet* grid, long column, long row, RECT& rect)
{
    long x = 0, y = 0, w = 0, h = 0;
    if (!grid->GetCellRect(column, row, &x, &y, &w, &h)) return false;
    rect = RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
    TwipsToPixels(rect);
    return true;
}

// Text of DrawText flags as Qt alignment and text flags (vertical alignment only on a single line).
int QtTextFlags(UINT flags)
{
    // DT_CENTER wins over DT_RIGHT, and vertical flags count for a single line alone.
    // DrawButtonCell's default DT_CENTER | DT_BOTTOM | DT_WORDBREAK | DT_NOPREFIX therefore
    // becomes AlignHCenter | AlignTop | TextWordWrap, with DT_BOTTOM dropped.
    int qt = (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (flags & DT_SINGLELINE) {
        qt |= Qt::TextSingleLine;
        qt |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        qt |= Qt::AlignTop;
        if (flags & DT_WORDBREAK) qt |= Qt::TextWordWrap;
    }
    return qt;
}

// A format that sets anything but word wrapping.
bool SetsMoreThanWrap(const CCellFormat* format)
{
    // A null format counts as setting nothing, so callers may pass one without a test of their
    // own.
    return format && (format->m_bBold || format->m_bBorder || format->m_bFont || format->m_bOption168 ||
                      format->m_bColors);
}

// Stored form of a width: thousandths, truncated toward zero (a hair of slack so that a width restored
// from its stored form stores the same value again).
DWORD StoredWidth(double width) { return static_cast<DWORD>(static_cast<long>(std::trunc(width * 1000.0 + 1e-6))); }

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Keeps the grid's painting state for the lifetime of the object.
class CRedrawState {
public:
    // The previous state is read in the initialiser list, before the body changes it; that lets
    // these objects nest, with an inner one handing back the state of the outer one.
    CRedrawState(CSpreadSheet* grid, BOOL redraw) : m_grid(grid), m_previous(grid->GetRedraw())
    {
        m_grid->SetRedraw(redraw);
    }
    ~CRedrawState() { m_grid->SetRedraw(m_previous); }
    CRedrawState(const CRedrawState&) = delete;
    CRedrawState& operator=(const CRedrawState&) = delete;

private:
    CSpreadSheet* m_grid;
    BOOL m_previous;
};

// The dialog bars of the UI kit reach their owner viewer through these calls.
const bool kBarCallsInstalled = [] {
    // The lambda runs for its side effect during static initialisation; the bool merely gives it
    // something to initialise. The calls go through static members shared by the dialog bars, so
    // one installation serves every viewer.
    CColoredDialogBar::s_calls.ownerCtlColor = [](CViewer* pOwner, CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        pOwner->OnBarCtlColor(pDC, pWnd, nCtlColor);
    };
    CColoredDialogBar::s_calls.ownerSize = [](CViewer* pOwner, CColoredDialogBar* pBar, UINT nType, int cx, int cy) {
        pOwner->OnBarSize(pBar, nType, cx, cy);
    };
    return true;
}();

}  // namespace

void RegisterViewerStrings()
{
    static bool done = false;
    if (done) return;
    // The strings are registered once per run however many viewers are created.
    done = true;
    AfxRegisterStrings({
        {500, "Several"},
        {501, "Tarvex has attempted to locate a line that is not in the available data. The closest match was "
              "selected."},
        {502, "Tarvex cannot copy a line from section 016 to the CostList because the data format does not match "
              "the other unit cost data."},
        {503, "Each time a unique mix of titles is first opened Tarvex must build a navigation menu. This may take "
              "several minutes."},
    });
}

CViewer::CViewer()
{
    // Registration has to precede LoadString, which looks up id 500 from that very list. The
    // loaded text is static, so later viewers find it filled and skip the load.
    RegisterViewerStrings();
    if (s_strSeveral.IsEmpty()) s_strSeveral.LoadString(500);
}

// A tool window never outlives its viewer.
CViewer::~CViewer()
{
    // Deleting a null pointer has no effect, so windows that were not opened need no test.
    delete m_pGoToWnd;
    m_pGoToWnd = nullptr;
    delete m_pSearchWnd;
    m_pSearchWnd = nullptr;
    delete m_pBookmarksWnd;
    m_pBookmarksWnd = nullptr;
}

// ---- attaching -----------------------------------------------------------------------------------------------

BOOL CViewer::SetGrid(CSpreadSheet* grid)
{
    // Just the pointer is kept: the destructor does not delete the grid, so its owner must keep it
    // alive while the viewer uses it.
    m_pGrid = grid;
    return TRUE;
}

// A grid counts as present once its window exists, not merely when SetGrid was called. The methods
// that touch the grid test this first and otherwise do nothing.
BOOL CViewer::HasGrid() const { return m_pGrid && m_pGrid->GetSafeHwnd(); }

CWnd* CViewer::GridWnd() const { return HasGrid() ? static_cast<CWnd*>(m_pGrid) : nullptr; }

void CViewer::SetGridTemplateName(LPCTSTR name)
{
    // Stores the name without loading it; Redisplay notices that it differs from
    // m_strLoadedTemplate and loads the layout then. Without a grid window the name is ignored.
    if (HasGrid() && name) m_strGridTemplate = name;
}

BOOL CViewer::OpenDisplayedTable(LPCTSTR path)
{
    // The path is remembered after a successful open alone, and in the form it was asked for,
    // because Redisplay compares its beginning with the data folder.
    if (!m_pTable || !path || !m_pTable->Open(path)) return FALSE;
    m_strTablePath = path;
    return TRUE;
}

CString CViewer::GetWageTypeName(int index) const
{
    static const char* const kNames[] = {"Union", "Metric", "R and R", "Open"};
    // -1 stands for the viewer's own wage rate; an index that is still outside 0 to 3 gives an
    // empty name.
    if (index == -1) index = m_nWageType;
    return index >= 0 && index < 4 ? CString(kNames[index]) : CString();
}

CString CViewer::GetCellText(long column, long row) const
{
    if (!HasGrid()) return CString();
    // -1 stands for the active column or row. Although the method is const, it moves the grid's
    // current cell and turns block mode off, so a caller in the middle of cell work must set its
    // own position again afterwards.
    if (column == -1) column = m_pGrid->GetActiveCol();
    if (row == -1) row = m_pGrid->GetActiveRow();
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetCol(column);
    m_pGrid->SetRow(row);
    return m_pGrid->GetText();
}

void CViewer::UpdateGrid()
{
    if (HasGrid()) GridWnd()->SetFocus();
}

int CViewer::ViewerKind() const
{
    static const char* const kClasses[] = {"CUnits", "CAssm", "CDiv17", "CModel"};
    // Goes from the object's own class up through its bases and compares names, so a class derived
    // from CUnits also yields 0. A class with none of the four names in its chain yields -1.
    for (const CRuntimeClass* rc = GetRuntimeClass(); rc; rc = rc->m_pBaseClass) {
        for (int kind = 0; kind < 4; ++kind) {
            if (CString(rc->m_lpszClassName) == kClasses[kind]) return kind;
        }
    }
    return -1;
}

long CViewer::RecordOfRow(long row) const
{
    // Row 1 can hold the parent line, whose record is kept in a member and not in the row data.
    if (row == 1 && m_bParentLineRow) return m_nParentLineRecord;
    if (!HasGrid() || !HasTable() || row < 1) return -1;
    const long data = m_pGrid->GetRowData(row);
    // Row data is the record number that DisplayRow stored. 0 is what OnIdleFill takes for a row
    // not yet written and -1 means no record, so both give -1 here.
    return data > 0 && data < m_pTable->GetRecordCount() ? data : -1;
}

// ---- column registry -----------------------------------------------------------------------------------------

BOOL CViewer::ClearColumns()
{
    // The five arrays run in parallel, one entry per registered column, and have to be cleared and
    // extended together. Clearing the header flag lets the new headers be written on the next
    // DisplayRow.
    m_columnFields.RemoveAll();
    m_columnFieldIds.RemoveAll();
    m_columnTexts.RemoveAll();
    m_columnHeaders.RemoveAll();
    m_columnGridCols.RemoveAll();
    m_bHeadersApplied = FALSE;
    return TRUE;
}

int CViewer::AddColumn(LPCTSTR field, LPCTSTR header, BYTE gridColumn)
{
    if (!HasTable()) return 0;
    const int index = m_columnFields.Add(CString(field));
    // The field index is looked up in the table open at this moment, so the registry fits that
    // table's fields; open the table first and register again if the fields change.
    m_columnFieldIds.Add(static_cast<DWORD>(m_pTable->GetFieldIndex(field ? field : "")));
    m_columnTexts.Add(CString());
    m_columnHeaders.Add(CString(header));
    m_columnGridCols.Add(gridColumn);
    return index;
}

BOOL CViewer::ApplyColumnHeaders()
{
    if (!HasTable() || !HasGrid()) return FALSE;
    // The headers are written once and then skipped until ClearColumns or Redisplay resets the
    // flag.
    if (!m_bHeadersApplied) {
        for (int i = 0; i < m_columnGridCols.GetSize(); ++i) {
            // Grid column 0 marks a column whose text is read for each row but not shown.
            if (m_columnGridCols[i] == 0) continue;
            CCellFormat format;
            SetColumnHeaderText(m_columnGridCols[i], m_columnHeaders[i], &format);
        }
    }
    m_bHeadersApplied = TRUE;
    return TRUE;
}

BOOL CViewer::SetColumnHeaderText(long column, LPCTSTR text, CCellFormat* format)
{
    if (!HasTable() || !HasGrid() || !text) return FALSE;
    // The format goes in before the text. Row, column and block mode are set again below because
    // SetText writes to the grid's current cell.
    if (SetsMoreThanWrap(format)) {
        format->m_nRow = 0;
        format->m_nCol = column;
        format->m_bBlock = FALSE;
        format->Apply(m_pGrid);
    }
    m_pGrid->SetRow(0);
    m_pGrid->SetCol(column);
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetText(text);
    return TRUE;
}

// ---- virtual rows --------------------------------------------------------------------------------------------

BOOL CViewer::EnableVirtualMode(long rowsAtOnce, long rowsInMemory)
{
    if (!HasGrid()) return FALSE;
    // The row limits are set just when the mode is switched on; a later call with other numbers
    // leaves them as they are and merely runs the action below again.
    if (!m_pGrid->GetVirtualMode()) {
        m_pGrid->SetVirtualMode(TRUE);
        m_pGrid->SetVirtualRowsAtOnce(rowsAtOnce);
        m_pGrid->SetVirtualRowsInMemory(rowsInMemory);
        m_pGrid->SetOption202(TRUE);
    }
    m_pGrid->SetAction(30);
    return TRUE;
}

BOOL CViewer::DisableVirtualMode()
{
    if (!HasGrid()) return FALSE;
    if (m_pGrid->GetVirtualMode()) m_pGrid->SetVirtualMode(FALSE);
    return TRUE;
}

BOOL CViewer::SetGridRowCount(long rows)
{
    if (!HasGrid()) return FALSE;
    // The grid keeps separate row limits for virtual and normal mode, so the mode must be settled
    // before the count is set.
    if (m_pGrid->GetVirtualMode()) {
        m_pGrid->SetVirtualMaxRows(rows);
    } else {
        m_pGrid->SetMaxRows(rows);
    }
    return TRUE;
}

// ---- column widths and check boxes ---------------------------------------------------------------------------

CString CViewer::ColumnWidthKey(long column) const
{
    CString key;
    // The prefix keeps viewers apart that share one section: prefix "Units" and column 3 give the
    // key "Units Column 3".
    key.Format("%s Column %ld", m_strSettingsPrefix.GetString(), column);
    return key;
}

BOOL CViewer::RestoreColumnWidths()
{
    if (!HasGrid()) return FALSE;
    // Columns are counted from 0, the row header column, so a grid with 16 columns has 17 entries.
    const long n = m_pGrid->GetMaxCols() + 1;

    m_pGrid->SetBlockMode(FALSE);
    const int known = m_defaultWidths.GetSize();
    // Defaults are taken once for each column and kept on later calls, before user widths are
    // applied. Reading them again later would turn the user's widths into the defaults.
    if (known < n) {
        m_defaultWidths.SetSize(n);
        for (long c = known; c < n; ++c) {
            m_pGrid->SetCol(c);
            m_pGrid->SetRow(0);
            // Widths are kept in thousandths, so 12.3456 is stored as 12345. A default of 0 marks
            // a column that the layout hides.
            m_defaultWidths[c] = m_pGrid->GetColHidden() ? 0 : StoredWidth(m_pGrid->GetColWidth(c));
        }
    }

    m_savedWidths.RemoveAll();
    m_savedWidths.SetSize(n);
    const CString& file = theSettings.m_strProjectConfigFile;
    const CString& section = theSettings.m_strColumnWidthsSection;
    for (long c = 0; c < n; ++c) {
        char value[64] = {};
        GetPrivateProfileString(section, ColumnWidthKey(c), "", value, sizeof value, file);
        // A stored value wins over the default; an absent or empty entry falls back to it.
        const DWORD stored = value[0] ? static_cast<DWORD>(std::atol(value)) : m_defaultWidths[c];
        m_savedWidths[c] = stored;
        // The default decides about hiding: a column with default 0 stays hidden even if a width
        // is on file for it. Otherwise a stored 8500 sets the width to 8.5.
        if (m_defaultWidths[c] != 0) {
            m_pGrid->SetColWidth(c, static_cast<LONG>(stored) * 0.001);
        } else {
            m_pGrid->SetCol(c);
            m_pGrid->SetRow(0);
            m_pGrid->SetColHidden(TRUE);
            m_pGrid->SetOption193(2);
        }
    }
    UpdateColumnCheckboxes(0, n, FALSE);
    return TRUE;
}

BOOL CViewer::SaveColumnWidth(long column)
{
    if (!HasGrid() || column < 0 || column >= m_savedWidths.GetSize()) return FALSE;
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetCol(column);
    m_pGrid->SetRow(0);
    // A hidden or zero-width column counts as success with nothing written, so its last real width
    // survives for the time it is shown again.
    if (m_pGrid->GetColHidden()) return TRUE;
    const double width = m_pGrid->GetColWidth(column);
    if (width <= 0) return TRUE;
    const DWORD stored = StoredWidth(width);
    if (stored == m_savedWidths[column]) return TRUE;

    CString value;
    value.Format("%ld", static_cast<long>(static_cast<LONG>(stored)));
    if (!WritePrivateProfileString(theSettings.m_strColumnWidthsSection, ColumnWidthKey(column), value,
                                   theSettings.m_strProjectConfigFile))
        return FALSE;
    // Updated after the write has succeeded, so a failed write is tried again on the next call
    // instead of passing for unchanged.
    m_savedWidths[column] = stored;
    return TRUE;
}

void CViewer::UpdateColumnCheckboxes(long fromColumn, long toColumn, BOOL saveWidths)
{
    if (!HasGrid()) return;
    if (saveWidths) {
        // Both ends of the range are included; SaveColumnWidth rejects numbers beyond the stored
        // widths.
        for (long c = fromColumn; c <= toColumn; ++c) SaveColumnWidth(c);
    }
    m_pGrid->SetBlockMode(FALSE);
    for (int i = 0; i < m_linkColumns.GetSize(); ++i) {
        const long column = m_linkColumns[i];
        CWnd* bar = static_cast<CWnd*>(m_linkParents[i]);
        if (column < fromColumn || column > toColumn || !bar || !bar->GetSafeHwnd()) continue;
        m_pGrid->SetCol(column);
        m_pGrid->SetRow(0);
        CWnd* box = bar->GetDlgItem(m_linkCheckIds[i]);
        if (!box || !box->GetSafeHwnd()) continue;
        // A ticked box means that its column is hidden. The grid is the source here and the boxes
        // follow it; ApplyColumnCheckboxes goes the other way.
        const int hidden = m_pGrid->GetColHidden() ? BST_CHECKED : BST_UNCHECKED;
        if (static_cast<int>(box->SendMessage(BM_GETCHECK)) != hidden) box->SendMessage(BM_SETCHECK, hidden);
    }
}

BOOL CViewer::ApplyColumnCheckboxes()
{
    if (!HasGrid()) return FALSE;
    for (int i = 0; i < m_linkColumns.GetSize(); ++i) {
        CWnd* bar = static_cast<CWnd*>(m_linkParents[i]);
        if (!bar || !bar->GetSafeHwnd()) continue;
        CWnd* box = bar->GetDlgItem(m_linkCheckIds[i]);
        if (!box || !box->GetSafeHwnd()) continue;
        const BOOL ticked = box->SendMessage(BM_GETCHECK) == BST_CHECKED;
        SetColumnVisible(m_linkColumns[i], !ticked, FALSE);
    }
    return TRUE;
}

BOOL CViewer::SetColumnVisible(long column, BOOL visible, BOOL forget)
{
    if (!HasGrid()) return FALSE;
    // Forgetting zeroes the default as well as the saved width, which makes RestoreColumnWidths
    // treat the column as one that the layout hides. It then stays hidden on later redisplays.
    if (forget) {
        if (column >= 0 && column < m_defaultWidths.GetSize()) m_defaultWidths[column] = 0;
        if (column >= 0 && column < m_savedWidths.GetSize()) m_savedWidths[column] = 0;
        visible = FALSE;
    }
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetCol(column);
    m_pGrid->SetRow(0);
    const BOOL hidden = m_pGrid->GetColHidden();
    // Nothing to do when the column is already in the wanted state: hidden and not to be visible,
    // or shown and to be visible. A forgotten column goes on regardless.
    if (!forget && (hidden != 0) == !visible) return TRUE;
    if (visible) {
        if (column >= 0 && column < m_savedWidths.GetSize()) {
            // The width comes from m_savedWidths, so a column shown again has the width it last
            // had when saved or restored.
            m_pGrid->SetColWidth(column, static_cast<LONG>(m_savedWidths[column]) * 0.001);
        }
        m_pGrid->SetColHidden(FALSE);
        m_pGrid->SetOption193(column == 1 ? 2 : 1);
    } else {
        m_pGrid->SetColHidden(TRUE);
    }
    return TRUE;
}

// ---- layout --------------------------------------------------------------------------------------------------

BOOL CViewer::Redisplay()
{
    if (!HasGrid()) return FALSE;

    // The data folder changed: the table was asked for under another folder. A table taken from the
    // update folder was still asked for under the data folder, so an update does not count.
    if (HasTable() && !m_strTablePath.IsEmpty()) {
        CString asked = m_strTablePath;
        CString data = m_strDataPath;
        if (asked.MakeUpper().Left(data.GetLength()) != data.MakeUpper()) {
            m_bReloadPending = TRUE;
            OpenTables();
        }
    }

    // Three cases follow. A new template or a reload still pending after OpenTables loads the
    // whole layout again; otherwise a pending refill rewrites headers and rows in the existing
    // layout; with neither, just the column widths are restored.
    if (m_strGridTemplate != m_strLoadedTemplate || m_bReloadPending) {
        m_pGrid->LoadFromFile(m_strGridTemplate);
        m_strLoadedTemplate = m_strGridTemplate;
        if (m_nMinColumns != 0 && m_pGrid->GetMaxCols() < m_nMinColumns) m_pGrid->SetMaxCols(m_nMinColumns);

        m_pGrid->SetBlockMode(FALSE);
        const long columns = m_pGrid->GetMaxCols();
        for (long c = 1; c <= columns; ++c) {
            m_pGrid->SetCol(c);
            m_pGrid->SetRow(0);
            m_pGrid->SetCellType(11);
            m_pGrid->SetBorderSides(7);
            m_pGrid->SetBorderStyle(1);
            m_pGrid->SetBorderColor(theSettings.m_crGridLine);
            m_pGrid->SetAction(16);
            m_pGrid->SetOption173(c);
            m_pGrid->SetOption193(c == 1 ? 2 : 1);
            // Comes after the general setting above so that it overrides it for hidden columns.
            if (m_pGrid->GetColHidden()) m_pGrid->SetOption193(2);
        }
        for (short item : {0, 6, 4}) {
            m_pGrid->SetOptionSelector(item);
            m_pGrid->SetSelectedOptionValue(2);
        }
        m_pGrid->SetOption110(3);
        m_pGrid->SetOption111(TRUE);
        m_pGrid->SetOption108(TRUE);
        m_pGrid->SetOption109(TRUE);

        // Loading the layout replaced the header cells, so their texts have to be written again.
        m_bHeadersApplied = FALSE;
        SetGridRowCount((HasTable() ? m_pTable->m_recordSet.GetCount(0) : 0) + 1);
        OpenTables();
        StyleFirstRow();
    } else if (m_bRefillPending && !m_bReloadPending) {
        // Painting stays off until the end of this block and then returns to its former state.
        CRedrawState painting(m_pGrid, FALSE);
        m_bHeadersApplied = FALSE;
        OpenTables();
    }

    // Has to follow the layout load, which brings the template's own widths with it.
    RestoreColumnWidths();
    GridWnd()->Invalidate(TRUE);
    return TRUE;
}

void CViewer::StyleFirstRow()
{
    if (!m_bStyleFirstRow || !HasGrid()) return;
    CSpreadSheet& g = *m_pGrid;
    g.SetBlockMode(FALSE);
    g.SetRow(1);

    // In the groups below, sides, style and colour of a border are set first and action 16 then
    // applies them to the current cell, so the action has to stay last in its group.
    g.SetCol(1);
    g.SetOption207(TRUE);
    g.SetForeColor(theSettings.m_crTheme);
    g.SetBackColor(theSettings.m_crNumberBand);

    g.SetCol(2);
    g.SetBorderSides(3);
    g.SetBorderStyle(1);
    g.SetBorderColor(theSettings.m_crGridLine);
    g.SetAction(16);

    g.SetCol(3);
    g.SetOption207(TRUE);

    g.SetCol(16);
    g.SetBorderSides(3);
    g.SetBorderStyle(1);
    g.SetBorderColor(theSettings.m_crGridLine);
    g.SetAction(16);
    g.SetForeColor(theSettings.m_crTheme);
    g.SetBackColor(theSettings.m_crNumberBand);
    g.SetOption207(TRUE);
    g.SetBorderSides(7);
    g.SetBorderStyle(1);
    g.SetBorderColor(theSettings.m_crGridLine);
    g.SetAction(16);

    g.SetOption107(1);
}

// ---- rows ----------------------------------------------------------------------------------------------------

void CViewer::SeekSelected(long n)
{
    // Counts positions within the current selection, not record numbers.
    m_pTable->GoToSelected(static_cast<int>(n));
}

BOOL CViewer::SeekRecord(long n)
{
    if (!HasTable()) return TRUE;
    // The sign selects the meaning: 12 is the twelfth position in the selection, while -25 is
    // record number 25 whether selected or not, and 0 is record 0.
    if (n > 0) {
        SeekSelected(n);
    } else {
        m_pTable->GoToRecord(static_cast<int>(-n));
    }
    return TRUE;
}

BOOL CViewer::NextRecord()
{
    if (!HasTable()) return TRUE;
    // Past the last record the table stays on no record.
    const int current = m_pTable->m_currentRecord;
    // Once at -1 it stays there, because FindNext(-1, true) would start over with the first
    // selected record and repeat rows at the end of the data.
    const int next = current < 0 ? -1 : m_pTable->m_recordSet.FindNext(current, true);
    m_pTable->m_currentRecord = next;
    m_pTable->LoadRecord(next);
    return TRUE;
}

void CViewer::DisplayRow(long row)
{
    if (!HasTable() || !HasGrid()) return;
    // Columns and headers are set up when the first row is written, since registering columns
    // needs an open table.
    if (m_columnFields.GetSize() == 0) DefineColumns();
    if (!m_bHeadersApplied) ApplyColumnHeaders();

    const int count = std::min(m_nColumnCount, m_columnFields.GetSize());
    // The texts of the whole record are collected before a cell is written, so FormatRow and
    // SetCellText can look at other columns through m_columnTexts.
    for (int i = 0; i < count; ++i) {
        m_nColumnIndex = i;
        const int field = static_cast<int>(static_cast<LONG>(m_columnFieldIds[i]));
        // Release texts are Windows-1252.
        m_columnTexts[i] = Decode1252ToUtf8(m_pTable->GetText(m_pTable->GetValueAt(m_pTable->GetValuePos(field)), 1));
    }

    const long record = m_pTable->m_currentRecord;
    // Ties the row to its record: RecordOfRow reads this value back, and OnIdleFill uses it to
    // tell which rows are already filled.
    m_pGrid->SetRowData(row, record);

    CCellFormat format;
    FormatRow(record, row, &format);

    for (int i = 0; i < count; ++i) {
        m_nColumnIndex = i;
        // Reset for each column so that a format set for one cell does not carry over to the next.
        format.Reset();
        m_nColumnGridCol = m_columnGridCols[i];
        if (m_nColumnGridCol != 0) {
            SetCellText(i, static_cast<LONG>(m_columnFieldIds[i]), &m_columnTexts[i], m_nColumnGridCol, row,
                        &format);
        }
    }
}

void CViewer::FormatRow(long record, long row, CCellFormat* format)
{
    if (!HasGrid() || !SetsMoreThanWrap(format)) return;
    format->m_nRow = row;
    // Column -1 at both ends makes the block cover the whole row.
    format->m_nCol = -1;
    format->m_nRow2 = row;
    format->m_nCol2 = -1;
    format->m_bBlock = TRUE;
    format->Apply(m_pGrid);
}

BOOL CViewer::SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row,
                          CCellFormat* format)
{
    if (!HasGrid() || !text) return FALSE;
    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(gridColumn);
    m_pGrid->SetText(*text);
    // The result tells whether a format was applied, not whether the text was written: FALSE is
    // also returned after plain text has gone in.
    if (!format || !format->IsSet()) return FALSE;
    format->m_nRow = row;
    format->m_nCol = gridColumn;
    format->m_bBlock = FALSE;
    format->Apply(m_pGrid);
    return TRUE;
}

long CViewer::FillRows(long firstRow, long count, long recordOffset, BOOL keep)
{
    if (!HasTable() || !HasGrid()) return 0;
    m_pGrid->SetRedraw(FALSE);
    CWaitCursor wait;

    // Seeks once and then steps along with the rows: first row 51, count 20 and offset 0 start at
    // the 51st selected record and fill rows 51 to 70.
    SeekRecord(firstRow + recordOffset);
    for (long row = firstRow; row < firstRow + count; ++row) {
        if (!keep) m_pGrid->SetRowData(row, -1);
        DisplayRow(row);
        NextRecord();
    }
    // A one-time request, dropped as soon as it is served. It waits until the rows are in place so
    // that the state is read from the filled grid.
    if (m_bResetAfterFill) {
        ResetScrollState();
        m_bResetAfterFill = FALSE;
    }

    m_pGrid->SetRedraw(TRUE);
    GridWnd()->ValidateRect(nullptr);
    GridWnd()->SetFocus();
    return count;
}

void CViewer::OnGridQueryData(long row, long rowsNeeded, long* rowsLoaded, short direction, BOOL* atTop,
                              BOOL* atBottom)
{
    long n = rowsNeeded;
    // If just visible rows are to be loaded, a short scroll needs no more than the rows that came
    // into view: after a scroll of 3 rows, a request for 50 loads 4.
    if (theSettings.m_bLoadVisibleOnly && m_nScrollDistance > 0 && m_nScrollDistance < rowsNeeded)
        n = m_nScrollDistance + 1;
    const long loaded = FillRows(row, n, 0, TRUE);
    if (rowsLoaded) *rowsLoaded = loaded;
    // The distance adds up over scroll events, so it starts again at 0 once a request has used it.
    m_nScrollDistance = 0;
}

void CViewer::OnGridTopLeftChange(long oldLeft, long oldTop, long newLeft, long newTop)
{
    // Merely notes the new top row; the pending flag asks for the work that SyncCurrentRow does
    // later, which keeps scrolling quick.
    m_nTopRow = newTop;
    if (m_nTopRow != m_nSyncedTopRow) theSettings.m_bPendingTopRow = TRUE;
    if (!s_bScrollBusy) {
        s_bScrollBusy = TRUE;
        // Distances are added whatever the direction: going from row 1 to 5 and back to 3 counts 4
        // + 2 = 6.
        if (newTop != oldTop) m_nScrollDistance += std::labs(newTop - oldTop);
        s_bScrollBusy = FALSE;
    }
}

void CViewer::OnGridLeaveCell(long column, long row, long newColumn, long newRow, BOOL* cancel)
{
    if (newRow == row) return;
    // A negative row keeps the old current row, so the line shown does not vanish when no new cell
    // is entered.
    if (newRow >= 0) m_nCurrentRow = newRow;
    if (m_nCurrentRow != m_nShownRow) theSettings.m_bPendingCurrentRow = TRUE;
}

LONG CViewer::OnIdleFill(LONG idleCount)
{
    if (idleCount == 0 || idleCount == 1) ++idleCount;
    if (!HasGrid() || !HasTable()) return 0;

    const long active = m_pGrid->GetActiveRow();
    // A move of the active row starts a new window of rows around it, cut off at row 1 and at the
    // grid's last row, and brings the shown line up to date first.
    if (active != m_nFillCentre) {
        ResetScrollState();
        UpdateCurrentLine();
        SelectRow(m_nTopRow, FALSE);
        m_nFillCentre = active;
        m_nFillNext = std::max(active - kFillRowsAbove, 1L);
        m_nFillLast = std::min(active + kFillRowsBelow, m_pGrid->GetMaxRows());
    }

    // Rows already loaded are passed over; at most one row is written per call.
    while (m_nFillNext <= m_nFillLast &&
           (m_pGrid->GetRowData(m_nFillNext) != 0 || (m_nFillNext == 1 && m_bParentLineRow)))
        ++m_nFillNext;
    if (m_nFillNext > m_nFillLast) return 0;   // nothing left to fill: no more idle time needed

    // Row n shows the nth selected record, so the row number serves directly as the position.
    SeekSelected(m_nFillNext);
    {
        CRedrawState painting(m_pGrid, FALSE);
        DisplayRow(m_nFillNext);
    }
    ++m_nFillNext;
    // A result other than 0 asks for another idle call; 0 is returned once the window has been
    // filled.
    return m_nFillNext <= m_nFillLast ? idleCount + 1 : 0;
}

// ---- header button cells -------------------------------------------------------------------------------------

BOOL CViewer::HitTestButtonCell(long x, long y, long* column, long* row, RECT* rect, int xInset, int yInset)
{
    // The outputs start at -1, which callers see when no cell is hit.
    if (column) *column = -1;
    if (row) *row = -1;
    if (!HasGrid()) return FALSE;

    CWnd* wnd = GridWnd();
    // The point arrives in client pixels and is compared in screen coordinates. The rectangle
    // handed back is in screen coordinates too, so callers convert it with ScreenToClient.
    POINT point{static_cast<LONG>(x), static_cast<LONG>(y)};
    wnd->ClientToScreen(&point);

    auto cellRect = [this, wnd](long c, long r, RECT& out) {
        if (!CellRectPixels(m_pGrid, c, r, out)) return false;
        if (out.top > out.bottom) std::swap(out.top, out.bottom);
        wnd->ClientToScreen(&out);
        return true;
    };

    const long left = m_pGrid->GetLeftCol();
    // One column more than the visible count is tried, so that a partly visible last column can be
    // hit.
    const long last = left + m_pGrid->GetVisibleColCount();
    for (long c = left; c <= last; ++c) {
        RECT header{};
        if (!cellRect(c, 0, header)) continue;
        // The inset leaves out a strip at both sides of the column: with 4, a cell from 100 to 180
        // accepts 104 to 176. The vertical inset applies to the header cell alone.
        if (point.x < header.left + xInset || point.x > header.right - xInset) continue;
        if (point.y >= header.top + yInset && point.y <= header.bottom - yInset) {
            if (column) *column = c;
            if (row) *row = 0;
            if (rect) *rect = header;
            return TRUE;
        }
        // Below the header: row 1 (frozen or not), then the rows in view.
        const long top = m_pGrid->GetTopRow();
        const long bottom = top + m_pGrid->GetVisibleRowCount();
        // With top row 40 the rows tried are 1, 40, 41 and on; with top row 1 they are 1, 2, 3.
        // Starting again at 2 at the least keeps row 1 from being tested twice.
        for (long r = 1; r <= bottom; r = (r == 1 ? std::max(top, 2L) : r + 1)) {
            RECT cell{};
            if (!cellRect(c, r, cell)) continue;
            if (point.y >= cell.top && point.y <= cell.bottom) {
                if (column) *column = c;
                if (row) *row = r;
                if (rect) *rect = cell;
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CViewer::OnGridMouseDown(short button, short shift, long x, long y)
{
    if (!HasGrid()) return;
    CWnd* focus = CWnd::GetFocus();
    QWidget* grid = m_pGrid->GetSafeHwnd();
    // Presses count just while the focus is in the grid or in one of its child widgets.
    if (!focus || !focus->GetSafeHwnd() || (focus->GetSafeHwnd() != grid && !grid->isAncestorOf(focus->GetSafeHwnd())))
        return;

    m_nPressedButton = 0;
    long column = -1, row = -1;
    RECT rect{};
    if (!HitTestButtonCell(x, y, &column, &row, &rect, 4, 0)) return;
    if (row == 0 && IsButtonCell(column)) {
        // m_nPressedButton is the column whose press is being tracked and m_nShownPressed the one
        // drawn as pressed; 0 means none. They part when the mouse is dragged off the button with
        // the press still on.
        m_nPressedButton = m_nShownPressed = column;
        GridWnd()->ScreenToClient(&rect);
        m_rectPressed = rect;
        DrawButtonCell(nullptr, column);
    }
    // The click is just noted here; UpdateCurrentLine passes it to OnCellClicked later.
    m_nClickRow = row;
    m_nClickColumn = column;
}

void CViewer::OnGridMouseMove(short button, short shift, long x, long y)
{
    if (!m_nPressedButton || !HasGrid()) return;
    const long pressed = m_nPressedButton;
    // Starts as raised and is set again below if the mouse is still over the same button, so
    // dragging off raises the button and dragging back presses it.
    m_nShownPressed = 0;
    long column = -1, row = -1;
    RECT rect{};
    if (HitTestButtonCell(x, y, &column, &row, &rect, 4, 0) && row == 0 && column == pressed) {
        GridWnd()->ScreenToClient(&rect);
        if (SameRect(rect, m_rectPressed)) {
            m_nShownPressed = pressed;
            DrawButtonCell(nullptr, pressed);
        } else {
            // The grid scrolled or the column was resized under the press.
            DrawButtonCell(nullptr, pressed);
            m_nPressedButton = 0;
        }
        return;
    }
    DrawButtonCell(nullptr, pressed);
}

void CViewer::OnGridMouseUp(short button, short shift, long x, long y)
{
    if (!m_nPressedButton || !HasGrid()) return;
    const long pressed = m_nPressedButton;
    long column = -1, row = -1;
    RECT rect{};
    BOOL click = HitTestButtonCell(x, y, &column, &row, &rect, 4, 0) && row == 0 && column == pressed;
    if (click) {
        GridWnd()->ScreenToClient(&rect);
        // A release counts as a click when the header cell still lies where it was pressed;
        // scrolling or resizing in between cancels it.
        click = SameRect(rect, m_rectPressed);
    }
    m_nShownPressed = 0;
    DrawButtonCell(nullptr, pressed);
    // The press is over and the button drawn raised before the handler runs, so a handler that
    // opens a window or reloads the grid does not find a press in progress.
    m_nPressedButton = 0;
    if (click) OnButtonCellClick(pressed);
}

void CViewer::OnGridCellEvent(long column, long row, long, long, long, long, long, long)
{
    // Header cells are drawn from here during the grid's paint pass, when DrawButtonCell finds an
    // active painter.
    if (row == 0) DrawButtonCell(nullptr, column);
}

// The base class has no button cells, so header presses in it are treated as ordinary cell clicks.
BOOL CViewer::IsButtonCell(long column) { return FALSE; }

void CViewer::OnButtonCellClick(long column) {}

BOOL CViewer::GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                                 int* inset, int* pressShift, COLORREF* textColor, CString* fontName,
                                 float* fontSize, BOOL* bold, UINT* drawFlags)
{
    // TRUE lets DrawButtonCell go on with the defaults it passed in; FALSE leaves the cell as the
    // grid painted it.
    return TRUE;
}

BOOL CViewer::DrawButtonCell(HDC dc, long column)
{
    if (!HasGrid()) return FALSE;
    RECT cell{};
    if (!CellRectPixels(m_pGrid, column, 0, cell)) return FALSE;

    // Painting happens inside the control's paint pass (event 13) or on a context handed in; otherwise the
    // cell is repainted and its paint pass comes back here.
    QPainter* painter = dc ? CDC::FromHandle(dc)->GetPainter() : m_pGrid->GetActivePainter();
    if (!painter) {
        RedrawCell(column, 0);
        return TRUE;
    }

    m_pGrid->SetBlockMode(FALSE);
    m_pGrid->SetCol(column);
    m_pGrid->SetRow(0);
    CString text = m_pGrid->GetText();
    CString fontName = m_pGrid->GetFontName();
    float fontSize = m_pGrid->GetFontSize();
    COLORREF back = TranslateOleColor(m_pGrid->GetBackColor());
    COLORREF textColor = TranslateOleColor(m_pGrid->GetForeColor());
    COLORREF frame = RGB(50, 50, 50);
    BOOL bold = FALSE;
    UINT drawFlags = DT_CENTER | DT_BOTTOM | DT_WORDBREAK | DT_NOPREFIX;
    int inset = 3;
    int pressShift = 2;
    // Header cells start at the top of the control.
    RECT rect{cell.left, cell.top, cell.right, cell.bottom - cell.top};

    if (!GetButtonCellStyle(column, dc, &text, &rect, &back, &frame, &inset, &pressShift, &textColor, &fontName,
                            &fontSize, &bold, &drawFlags))
        return TRUE;

    QPainter& p = *painter;
    // The painter belongs to the grid's paint pass or to the caller, so its pen, brush and font
    // are put back at the end.
    p.save();
    const QRect face(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    p.setPen(QPen(ToQColor(frame), 1));
    p.setBrush(ToQColor(back));
    // A one-pixel outline in Qt reaches one pixel beyond the rectangle at the right and bottom,
    // hence the smaller size: a face of 80 by 20 is drawn as 79 by 19 and covers exactly 80 by 20.
    p.drawRect(face.adjusted(0, 0, -1, -1));

    QRect textRect = face.adjusted(inset, 0, -inset, 0);
    if (m_nPressedButton == column && m_nShownPressed == column) textRect.translate(pressShift, pressShift);

    QFont font(QString::fromUtf8(fontName.GetString()));
    // Converts points to pixels: 9 points at 96 pixels per inch give 12. The lower limit of 1 is
    // there because Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize * kLogPixels / 72.0))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    p.setFont(font);
    p.setPen(ToQColor(textColor));
    p.setBrush(Qt::NoBrush);

    const int flags = QtTextFlags(drawFlags);
    const QString label = QString::fromUtf8(text.GetString());
    const int needed = QFontMetrics(font).boundingRect(textRect, flags, label).height();
    // Wrapped text is aligned to the top by QtTextFlags, so it is centred here by measuring: 16
    // pixels of text in a height of 40 move both edges in by 12. Text too tall for the cell keeps
    // the full rectangle.
    if (needed < textRect.height()) {
        const int half = (textRect.height() - needed) / 2;
        textRect.adjust(0, half, 0, -half);
    }
    p.drawText(textRect, flags, label);
    p.restore();
    return TRUE;
}

void CViewer::RedrawButtonCells()
{
    if (!HasGrid()) return;
    const long left = m_pGrid->GetLeftCol();
    const long count = m_pGrid->GetVisibleColCount();
    // Outside a paint pass each call turns into a repaint of that one cell.
    for (long c = left; c < left + count; ++c) DrawButtonCell(nullptr, c);
}

void CViewer::RedrawCell(long column, long row)
{
    if (!HasGrid() || !m_pGrid->IsCellVisible(column, row, TRUE)) return;
    RECT rect{};
    if (!CellRectPixels(m_pGrid, column, row, rect)) return;
    GridWnd()->RedrawWindow(&rect, nullptr, kRedrawFlags);
}

void CViewer::RedrawRow(long row)
{
    if (!HasGrid()) return;
    const long columns = m_pGrid->GetMaxCols();
    for (long c = 1; c <= columns; ++c) {
        // The first visible column is enough to learn the row's top and bottom; one band is then
        // repainted and the loop ends.
        if (!m_pGrid->IsCellVisible(c, row, FALSE)) continue;
        RECT cell{};
        if (!CellRectPixels(m_pGrid, c, row, cell)) return;
        RECT band{};
        GridWnd()->GetClientRect(&band);
        band.top = cell.top;
        band.bottom = cell.bottom;
        // The cells' part of the client area: the scroll bars need no repaint.
        band.right = std::min<LONG>(band.right, static_cast<LONG>(m_pGrid->GetControl()->ViewportWidth()));
        GridWnd()->RedrawWindow(&band, nullptr, kRedrawFlags);
        return;
    }
}

// ---- activation, scroll state and current line ---------------------------------------------------------------

BOOL CViewer::Activate(BOOL active)
{
    // Activation reloads what has changed and asks for a new selection by top row; deactivation
    // closes the windows that work on this viewer's lines.
    if (active) {
        Redisplay();
        theSettings.m_bPendingTopRow = TRUE;
    } else {
        CloseCostList();
        CloseGoToLineWindow();
        CloseSearchOnKeywordWindow();
        CloseBookmarksWindow();
    }
    return TRUE;
}

// Redisplay ignores the result, so a viewer without tables still gets its layout and column
// widths.
BOOL CViewer::OpenTables() { return FALSE; }

BOOL CViewer::ResetScrollState()
{
    // -1 matches no real row, so the next SyncCurrentRow and UpdateCurrentLine see a difference
    // and do their work again.
    m_nShownRow = -1;
    m_nSyncedTopRow = -1;
    if (HasGrid()) {
        m_nTopRow = m_pGrid->GetTopRow();
        m_nCurrentRow = m_pGrid->GetActiveRow();
    }
    theSettings.m_bPendingTopRow = TRUE;
    theSettings.m_bPendingCurrentRow = TRUE;
    return TRUE;
}

void CViewer::UpdateCurrentLine()
{
    // Linked controls are updated just when the current row differs from the one shown, so
    // repeated calls cost little.
    if (m_nCurrentRow != m_nShownRow && m_nCurrentRow >= 0) {
        UpdateLinkedControls(m_nCurrentRow, 1.0);
        m_nShownRow = m_nCurrentRow;
    }
    if (m_nClickRow != -1 || m_nClickColumn != -1) {
        const long column = m_nClickColumn;
        const long row = m_nClickRow;
        // Cleared before the call so that a handler which leads back here does not deliver the
        // same click twice.
        m_nClickRow = m_nClickColumn = -1;
        OnCellClicked(column, row);
    }
}

int CViewer::SyncCurrentRow()
{
    // Repeated calls for an unchanged top row do not select again; ResetScrollState forces the
    // next one to.
    if (m_nTopRow != m_nSyncedTopRow) SelectRow(m_nTopRow, FALSE);
    m_nSyncedTopRow = m_nTopRow;
    return static_cast<int>(m_nSyncedTopRow);
}

void CViewer::OnCellClicked(long column, long row) {}

void CViewer::OnGridDblClick(long column, long row) {}

BOOL CViewer::SelectRow(long row, BOOL force) { return TRUE; }

BOOL CViewer::DefineColumns() { return TRUE; }

BOOL CViewer::BindEditControls(CWnd* bar) { return TRUE; }

BOOL CViewer::BindButtons(CWnd* bar) { return TRUE; }

void CViewer::ClearLinkedControls()
{
    // Five parallel arrays again, one entry per link, to be cleared and extended together.
    m_linkColumns.RemoveAll();
    m_linkParents.RemoveAll();
    m_linkCheckIds.RemoveAll();
    m_linkControlIds.RemoveAll();
    m_linkNumeric.RemoveAll();
}

BOOL CViewer::AddLinkedControl(int gridColumn, CWnd* bar, UINT checkBoxId, UINT controlId, BOOL numeric)
{
    m_linkColumns.Add(static_cast<WORD>(gridColumn));
    // The bar is kept as a plain pointer and is not owned, so links have to be cleared before
    // their bar is destroyed.
    m_linkParents.Add(bar);
    m_linkCheckIds.Add(static_cast<WORD>(checkBoxId));
    m_linkControlIds.Add(static_cast<WORD>(controlId));
    m_linkNumeric.Add(numeric ? 1 : 0);
    return TRUE;
}

BOOL CViewer::ShowIndexMenuAll(int x, int y) { return TRUE; }

BOOL CViewer::ShowIndexMenuDivision(int x, int y) { return TRUE; }

BOOL CViewer::ShowIndexMenuSection(int x, int y, long row) { return TRUE; }

BOOL CViewer::SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen) { return TRUE; }

BOOL CViewer::SetLocation(LPCTSTR zipPrefix, BOOL reopen) { return TRUE; }

BOOL CViewer::ShowCrew(int x, int y, long row) { return TRUE; }

BOOL CViewer::ShowGraphic(int x, int y, long row) { return TRUE; }

BOOL CViewer::ShowTips(int x, int y, long row) { return TRUE; }

void CViewer::OnBarCtlColor(CDC* dc, CWnd* control, UINT type) {}

void CViewer::OnBarSize(CColoredDialogBar* bar, UINT type, int cx, int cy) {}

void CViewer::ReservedHook() {}

BOOL CViewer::PrepareCostListKey() { return TRUE; }

BOOL CViewer::CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity)
{
    // FALSE tells the caller that no line was copied.
    return FALSE;
}

BOOL CViewer::IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow) { return FALSE; }

// -1 stands for no such column in the cost list.
int CViewer::GetCostListUnitColumn() { return -1; }

int CViewer::GetCostListNoteColumn() { return -1; }

BOOL CViewer::GetCostListColumnWidths(CWordArray& widths) { return FALSE; }

BOOL CViewer::BuildCostListReport(CSpreadSheet* lines, CSpreadSheet* report, int mode) { return TRUE; }
