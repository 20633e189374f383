// The spreadsheet grid control: a Sheet with the persistent address, the actions, the events, virtual rows,
// the view (active cell, selection, scrolling) and printing. Its widget (GridWidget) paints it.
//
// Address. SetCol/SetRow (and SetCol2/SetRow2 with block mode on) address one cell or a block; columns and
// rows count from 1, row 0 is the column-header row and column 0 the row-header column; -1 stands for all
// columns or all rows (1..MaxCols, 1..MaxRows; headers only when addressed as 0). The address persists
// between calls. Setters apply to every addressed cell; getters read the first addressed cell.
//
// Events (GridEvents), raised on the UI thread; every handler may call back into the control:
//   6   ColWidthChange(firstCol, lastCol)       the user dragged a column border in the header row
//   11  Click(col, row)                          a single click on a column-header cell (row 0, col >= 1),
//                                                and a double click on any cell of rows 1 and up. So the
//                                                viewers' double-click handler sees data cells and the
//                                                CostList sees header clicks (sort) exactly once each.
//   13  DrawHeaderCell(col, row, x, y, w, h, 0, 0) while a type-11 cell is painted (pixels of the client
//                                                area); ActivePainter() is the painter meanwhile
//   17  LeaveCell(col, row, newCol, newRow, &cancel)  before the active cell moves (by the user or by
//                                                action 0); a non-zero cancel keeps the active cell
//   21  QueryData(row, rowsNeeded, &rowsLoaded, direction, &atTop, &atBottom)  virtual rows: asked for the
//                                                first row in view (or frozen) that is not loaded, for up
//                                                to RowsAtOnce rows, never beyond VirtualMaxRows; the handler
//                                                writes the rows (SetText, SetRowData). direction: 0 first
//                                                fill or reset, 1 scrolled down, 2 scrolled up.
//   25  TopLeftChange(oldLeft, oldTop, newLeft, newTop)  on every scroll
//   -604 KeyUp(&keyCode, shift)                  a key released while the grid (not its cell editor) has the
//                                                focus; Windows virtual-key codes (Delete 0x2E)
//   -605/-606/-607 MouseDown/Move/Up(button, shift, x, y)  client pixels, over header cells too;
//                                                button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt
//   EditCommit(col, row)                         the user's entry has been stored into the cell (its editor
//                                                closed by Enter, Tab, a move or a click elsewhere); not
//                                                raised for a cancelled entry nor for the program's writes
//
// Virtual rows: with virtual mode on the row count is VirtualMaxRows and only rows in memory are held.
// A row is loaded once written (or asked for); after each data request the rows beyond RowsInMemory
// that lie farthest from the view are evicted back to "not loaded" (empty texts, row data 0). The header
// row and the frozen rows are never evicted. Action 30 evicts every row so that all are asked for again.
//
// Units: column widths in width units (GridMetrics.h), row heights in points, cell rectangles in twips of
// the client area, colours OLE colours, font sizes points.
#pragma once

#include "grid/GridMetrics.h"
#include "grid/Sheet.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QPainter;
class QPrinter;
class QWidget;

namespace grid {

class GridWidget;

struct GridEvents {
    std::function<void(long firstCol, long lastCol)> ColWidthChange;
    std::function<void(long col, long row)> Click;
    std::function<void(long col, long row, long x, long y, long w, long h, long v7, long v8)> DrawHeaderCell;
    std::function<void(long col, long row, long newCol, long newRow, int* cancel)> LeaveCell;
    std::function<void(long row, long rowsNeeded, long* rowsLoaded, short direction, int* atTop, int* atBottom)>
        QueryData;
    std::function<void(long oldLeft, long oldTop, long newLeft, long newTop)> TopLeftChange;
    std::function<void(short* keyCode, short shift)> KeyUp;
    std::function<void(short button, short shift, long x, long y)> MouseDown;
    std::function<void(short button, short shift, long x, long y)> MouseMove;
    std::function<void(short button, short shift, long x, long y)> MouseUp;
    std::function<void(long col, long row)> EditCommit;
};

// What the program's header painter gets for one type-11 cell.
struct HeaderCellPaint {
    long col = 0, row = 0;
    QRect rect;          // client pixels
    QString text;
    QFont font;
    QColor back, fore;
};
// Returns true when it painted the cell; false lets the grid paint its default button face.
using HeaderPainter = std::function<bool(QPainter& painter, const HeaderCellPaint& cell)>;

// Actions of SetAction.
enum GridAction : short {
    kActionActivate = 0,
    kActionGoTo = 1,
    kActionSelectBlock = 2,
    kActionDeleteRows = 5,
    kActionInsertRows = 7,
    kActionBorder = 16,
    kActionSort = 25,
    kActionVirtualReset = 30,
    kActionPrint = 32
};

// Print settings of action 32.
struct PrintSettings {
    std::string jobName;
    std::string header, footer;        // "/c" centres the rest of the line, "/n" breaks it, "/p" page number
    std::string abortMessage;
    short orientation = 0;             // 0 printer default, 1 portrait, 2 landscape
    std::array<bool, 4> options79to83 = {true, true, true, true};   // 79, 80, 81, 83
    long marginTop = 1440, marginLeft = 720, marginRight = 720, marginBottom = 1440;   // 86..89, twips
    bool option92 = false, option93 = false, option95 = true;
    short option94 = 0;
    std::string printerName;           // empty: the default printer
    std::string outputFile;            // non-empty: print to this PDF file instead
};

class GridControl {
public:
    explicit GridControl(QWidget* parent = nullptr);
    ~GridControl();
    GridControl(const GridControl&) = delete;
    GridControl& operator=(const GridControl&) = delete;

    Sheet& GetSheet() { return m_sheet; }
    const Sheet& GetSheet() const { return m_sheet; }
    // The widget (null once Qt destroyed it with its parent).
    GridWidget* Widget() const;
    QWidget* GetHWnd() const;
    GridEvents& Events() { return m_events; }
    void SetHeaderPainter(HeaderPainter painter) { m_headerPainter = std::move(painter); }
    const HeaderPainter& GetHeaderPainter() const { return m_headerPainter; }
    // The painter of the paint pass in progress (non-null only inside event 13).
    QPainter* ActivePainter() const { return m_activePainter; }

    // ---- address --------------------------------------------------------------------------------------------
    void SetCol(long c) { m_col = c; }
    void SetCol2(long c) { m_col2 = c; }
    void SetRow(long r) { m_row = r; }
    void SetRow2(long r) { m_row2 = r; }
    void SetBlockMode(bool on) { m_block = on; }
    long GetCol() const { return m_col; }
    long GetCol2() const { return m_col2; }
    long GetRow() const { return m_row; }
    long GetRow2() const { return m_row2; }
    bool GetBlockMode() const { return m_block; }

    // ---- view and selection -------------------------------------------------------------------------------------
    long GetActiveCol() const { return m_activeCol; }
    long GetActiveRow() const { return m_activeRow; }
    long GetTopRow() const { return m_topRow; }
    long GetLeftCol() const { return m_leftCol; }
    long GetVisibleColCount() const;
    long GetVisibleRowCount() const;
    long GetSelBlockCol() const { return m_selCol; }
    long GetSelBlockCol2() const { return m_selCol2; }
    long GetSelBlockRow() const { return m_selRow; }
    long GetSelBlockRow2() const { return m_selRow2; }
    bool IsCellVisible(long col, long row, bool partial) const;
    // Twips of the client area; false for a hidden column or a cell out of view.
    bool GetCellRect(long col, long row, long* x, long* y, long* w, long* h) const;
    // The same in client pixels.
    bool CellPixelRect(long col, long row, QRect& rect) const;

    // ---- size -----------------------------------------------------------------------------------------------------
    long GetMaxCols() const { return m_sheet.MaxCols(); }
    void SetMaxCols(long n);
    long GetMaxRows() const { return m_virtual ? m_virtualMaxRows : m_maxRows; }
    void SetMaxRows(long n);

    // ---- content of the addressed cells -------------------------------------------------------------------------
    std::string GetText() const;
    void SetText(const std::string& text);
    std::string GetValue() const;
    std::string GetFormula() const;
    void SetFormula(const std::string& formula);
    short GetCellType() const;
    void SetCellType(short type);
    long GetMaxTextLength() const;
    void SetMaxTextLength(long n);
    short GetDecimalPlaces() const;
    void SetDecimalPlaces(short n);
    double GetMinValue() const;
    void SetMinValue(double v);
    double GetMaxValue() const;
    void SetMaxValue(double v);
    // Per-cell numbered options (64, 155, 156, 158, 159, 165, 166, 168, 173, 181, 185, 193, 207).
    long GetCellOption(int id) const;
    void SetCellOption(int id, long value);
    // Height in points that the addressed cell's text needs at its column width.
    double GetNeededRowHeight() const;
    // The width (width units) that fits the texts of a column.
    double GetOption218(long col) const;

    // ---- look ---------------------------------------------------------------------------------------------------------
    Color GetBackColor() const;
    void SetBackColor(Color c);
    Color GetForeColor() const;
    void SetForeColor(Color c);
    std::string GetFontName() const;
    void SetFontName(const std::string& name);
    float GetFontSize() const;
    void SetFontSize(float points);
    void SetBorderColor(Color c) { m_borderColor = c; }
    void SetBorderStyle(short s) { m_borderStyle = s; }
    void SetBorderSides(short s) { m_borderSides = s; }
    double GetColWidth(long col) const;
    void SetColWidth(long col, double width);
    double GetRowHeight(long row) const;
    void SetRowHeight(long row, double height);
    bool GetColHidden() const;
    void SetColHidden(bool hidden);
    bool GetRedraw() const { return m_redraw; }
    void SetRedraw(bool on);
    long GetFrozenRows() const { return m_sheet.FrozenRows(); }
    void SetFrozenRows(long n);
    long GetFrozenCols() const { return m_sheet.FrozenCols(); }
    void SetFrozenCols(long n);

    // ---- sheet options and the selector pair 29/28 -----------------------------------------------------------------------
    long GetSheetOption(int id) const;
    void SetSheetOption(int id, long value);
    void SetOptionSelector(short item) { m_optionSelector = item; }
    void SetSelectedOptionValue(long value);
    long GetOptionItem(short item) const;

    // ---- virtual rows and row data ----------------------------------------------------------------------------------------
    bool GetVirtualMode() const { return m_virtual; }
    void SetVirtualMode(bool on);
    long GetVirtualMaxRows() const { return m_virtualMaxRows; }
    void SetVirtualMaxRows(long n);
    long GetVirtualRowsAtOnce() const { return m_rowsAtOnce; }
    void SetVirtualRowsAtOnce(long n) { m_rowsAtOnce = n < 1 ? 1 : n; }
    long GetVirtualRowsInMemory() const { return m_rowsInMemory; }
    void SetVirtualRowsInMemory(long n) { m_rowsInMemory = n < 1 ? 1 : n; }
    long GetRowData(long row) const { return m_sheet.RowData(row); }
    void SetRowData(long row, long value) { m_sheet.SetRowData(row, value); }
    bool IsRowLoaded(long row) const { return m_sheet.IsRowMaterialised(row); }
    // Raises the data requests for rows in view that are not loaded (also run after scrolling and, from the
    // event loop, after row count changes and resets).
    void ProcessDataRequests(short direction = 0);

    // ---- sorting and going to cells ------------------------------------------------------------------------------------------
    void SetSortBy(short by) { m_sortBy = by; }
    void SetSortKey(short key, long col);
    void SetSortKeyOrder(short key, short order);
    // Action 1 placement: 3 the target becomes the top row, 4 centre, 6 bottom, anything else nearest (the
    // view moves only as far as needed).
    long GetGoToPosition() const { return m_goToPosition; }
    void SetGoToPosition(long p) { m_goToPosition = p; }
    // Scrolls so that row becomes the top row (clamped; any row can be the top row).
    void SetTopRow(long row, short direction = 0);
    void SetLeftCol(long col);

    // ---- actions ---------------------------------------------------------------------------------------------------------------
    void SetAction(short action);

    // ---- files -----------------------------------------------------------------------------------------------------------------
    // Replaces layout, formats and contents; false (grid unchanged) for a missing, bad or foreign file.
    bool LoadFromFile(const std::string& path);
    bool LoadFromBytes(const std::string& bytes);
    // Whether LoadFromFile would accept the file (read and checked, nothing loaded).
    static bool IsLoadableFile(const std::string& path);
    // Writes the grid atomically (temporary file, then rename); false when it could not. The flag has no
    // meaning: the whole grid is always written. An entry being typed is included; its editor stays open.
    bool SaveToFile(const std::string& path, bool flag);
    bool SaveTextFile(const std::string& path);
    // Why the last failed file write failed (empty after a write that succeeded).
    const std::string& LastFileError() const { return m_lastFileError; }

    // ---- clipboard -------------------------------------------------------------------------------------------------------------
    // The selected block as tab-separated display texts, one line per row.
    std::string SelectionText() const;
    void CopyToClipboard() const;

    // ---- printing --------------------------------------------------------------------------------------------------------------
    PrintSettings& Print() { return m_print; }
    // Prints the grid on the printer (page set-up taken from the print settings); false when it failed or was
    // cancelled. Action 32 calls it with the settings' printer or PDF file.
    bool PrintTo(QPrinter& printer);
    bool LastPrintSucceeded() const { return m_lastPrintOk; }
    // The last job ended by the Cancel button of its progress window (then it did not succeed either).
    bool LastPrintCancelled() const { return m_lastPrintCancelled; }

    // ---- user interaction (called by the widget) ---------------------------------------------------------------------------------
    // Moves the active cell, raising event 17 first; false when the handler cancelled.
    bool MoveActive(long col, long row);
    void SetSelection(long c1, long r1, long c2, long r2);
    void ScrollIntoView(long col, long row, long position);
    bool CellEditable(long col, long row) const;
    // Stores the user's entry into the active cell: numbers clamped to the cell's range and rounded to its
    // decimals, a non-numeric entry 0; texts cut to the maximum length.
    void CommitEdit(long col, long row, const std::string& text);
    void RaiseMouse(int kind, short button, short shift, long x, long y);
    void RaiseClick(long col, long row);
    void RaiseKeyUp(short keyCode, short shift);
    void RaiseEditCommit(long col, long row);
    void RaiseColWidthChange(long first, long last);
    void RaiseDrawHeaderCell(QPainter& painter, long col, long row, const QRect& rect);
    void Repaint();
    // Rows of the view: the scrollable rows from the top row that fit the client height.
    long ViewportWidth() const;
    long ViewportHeight() const;

private:
    Range Addressed() const;
    const CellStyle& FirstStyle() const;
    std::pair<long, long> FirstCell() const;
    void ModifyAddressed(const std::function<void(CellStyle&)>& change);
    void ClampView();
    void Evict();
    void ScheduleDataRequests();
    void Changed();
    bool PrintWithSettings();
    std::string WithPendingEdit(std::string (Sheet::*write)() const);

    Sheet m_sheet;
    QPointer<QWidget> m_widget;   // the GridWidget
    GridEvents m_events;
    HeaderPainter m_headerPainter;
    QPainter* m_activePainter = nullptr;

    long m_col = 1, m_row = 1, m_col2 = 1, m_row2 = 1;
    bool m_block = false;

    long m_activeCol = 1, m_activeRow = 1;
    long m_selCol = 1, m_selCol2 = 1, m_selRow = 1, m_selRow2 = 1;
    long m_topRow = 1, m_leftCol = 1;
    bool m_redraw = true;

    long m_maxRows = 0;
    bool m_virtual = false;
    long m_virtualMaxRows = 0;
    long m_rowsAtOnce = 24;
    long m_rowsInMemory = 72;
    bool m_inRequest = false;
    bool m_requestPending = false;
    bool m_requestScheduled = false;

    Color m_borderColor = Rgb(0, 0, 0);
    short m_borderStyle = 1;
    short m_borderSides = 15;
    short m_optionSelector = 0;
    short m_sortBy = 0;
    std::array<SortKey, 3> m_sortKeys{};
    long m_goToPosition = 0;

    PrintSettings m_print;
    bool m_lastPrintOk = false;
    bool m_lastPrintCancelled = false;
    std::string m_lastFileError;

    friend class GridWidget;
};

}  // namespace grid
