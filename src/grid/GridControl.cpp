/*
 * Joins a sheet of cells, the widget that shows it and the program's event handlers behind one
 * property-style interface. Cell setters act on the addressed cell or block, while the matching
 * getters read its first cell; both go to the shared m_sheet, and a cell change ends in a repaint
 * request. The top row, left column, active cell and selection are kept here too, so changes of
 * the sheet's size are followed by ClampView. In virtual mode a zero-delay timer or a scroll leads
 * to ProcessDataRequests, which asks the QueryData handler for missing rows and then evicts
 * distant ones. Files are read and written as whole byte strings, and saving goes through a
 * temporary file.
 */
#include "grid/GridControl.h"

#include "grid/GridWidget.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace grid {

namespace {

// Checked against the file's size before reading, so an oversized file is refused without being
// loaded into memory. A file of exactly this size still passes.
constexpr qint64 kMaxGridFileSize = 256ll << 20;

// Writes a temporary file beside path, puts its data on the disk and renames it over path, so that the
// file holds the old or the new contents whatever happens meanwhile. error says why it failed.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::string& error)
{
    // Cleared first, so an empty error after the call means success and no message from an earlier
    // save survives.
    error.clear();
    if (path.empty()) {
        error = "no file name";
        return false;
    }
    QSaveFile f(QString::fromStdString(path));
    // Without this, QSaveFile could write straight into the target where no temporary file can be
    // created, and an interrupted write would then damage the old contents. With it, open fails
    // instead.
    f.setDirectWriteFallback(false);
    // The message is taken before cancelWriting runs, and cancelling makes sure the temporary file
    // never replaces the target. The lambda returns false so that each failing step can leave in
    // one statement.
    auto fail = [&](const QString& why) {
        error = why.toStdString();
        if (f.isOpen()) f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
    // A short write counts as a failure too, since renaming a truncated file over a good one would
    // lose data.
    if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return fail(f.errorString());
    // The order matters: flush hands Qt's own buffer to the system, fsync then pushes the system's
    // copy to the disk, and only after that does commit rename. Renaming earlier could leave the
    // new name on incomplete data after a power loss.
    if (!f.flush()) return fail(f.errorString());
    if (::fsync(f.handle()) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Does not use fail: commit has already closed the file and dropped the temporary one when it
    // returns false, so nothing is left to cancel.
    if (!f.commit()) {
        error = f.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace

GridControl::GridControl(QWidget* parent)
{
    // The widget gets a reference to this control, so the control must outlive it or detach it
    // first, as the destructor does.
    m_widget = new GridWidget(*this, parent);
}

GridControl::~GridControl()
{
    // A Qt parent may have destroyed the widget before the control goes. The guarded pointer is
    // then null, which prevents a second delete and is also why the other methods test m_widget
    // before using it.
    if (GridWidget* w = Widget()) {
        w->Detach();
        delete w;
    }
}

QWidget* GridControl::GetHWnd() const { return m_widget.data(); }
GridWidget* GridControl::Widget() const { return static_cast<GridWidget*>(m_widget.data()); }

// ---- address helpers ------------------------------------------------------------------------------------------

Range GridControl::Addressed() const
{
    // In block mode a -1 in either corner selects the whole axis, so columns 3 to -1 mean all
    // columns, not those from 3 on. The corners are passed on unsorted; callers take the minimum
    // and maximum themselves.
    Range r;
    if (!m_block) {
        r.c1 = r.c2 = m_col;
        r.r1 = r.r2 = m_row;
        r.allCols = m_col == -1;
        r.allRows = m_row == -1;
    } else {
        r.c1 = m_col;
        r.c2 = m_col2;
        r.r1 = m_row;
        r.r2 = m_row2;
        r.allCols = m_col == -1 || m_col2 == -1;
        r.allRows = m_row == -1 || m_row2 == -1;
    }
    return r;
}

// Top left cell of the addressed area, which the getters read. A block from column 5, row 7 to
// column 2, row 9 gives (2, 7). An axis addressed as a whole starts at 1, so header row or column
// 0 is reached only when addressed by number.
std::pair<long, long> GridControl::FirstCell() const
{
    Range r = Addressed();
    long c = r.allCols ? 1 : std::min(r.c1, r.c2);
    long row = r.allRows ? 1 : std::min(r.r1, r.r2);
    return {c, row};
}

const CellStyle& GridControl::FirstStyle() const
{
    auto [c, r] = FirstCell();
    return m_sheet.StyleAt(c, r);
}

// Applies one change to the style of the whole addressed area, whereas FirstStyle reads a single
// cell. Reading a property back after setting it therefore says nothing about other cells that
// were changed separately.
void GridControl::ModifyAddressed(const std::function<void(CellStyle&)>& change)
{
    m_sheet.ModifyStyle(Addressed(), change);
    Changed();
}

void GridControl::Changed()
{
    Repaint();
}

void GridControl::Repaint()
{
    // While redraw is off the request is dropped, not queued; SetRedraw makes up for it with a
    // single repaint when redraw is turned on again.
    if (m_redraw && m_widget) Widget()->update();
}

// ---- geometry ---------------------------------------------------------------------------------------------------

long GridControl::ViewportWidth() const { return m_widget ? Widget()->ViewportRect().width() : 0; }
long GridControl::ViewportHeight() const { return m_widget ? Widget()->ViewportRect().height() : 0; }

// Gives 0 without a widget. ProcessDataRequests then finds no scrollable rows to ask for, and
// Evict counts at least one row as visible.
long GridControl::GetVisibleRowCount() const
{
    if (!m_widget) return 0;
    return Widget()->VisibleRows(m_topRow);
}

long GridControl::GetVisibleColCount() const
{
    if (!m_widget) return 0;
    return Widget()->VisibleCols(m_leftCol);
}

bool GridControl::CellPixelRect(long col, long row, QRect& rect) const
{
    if (!m_widget) return false;
    return Widget()->CellRect(col, row, rect);
}

// With partial set, any overlap with the viewport is enough; otherwise the whole cell must lie
// inside it. A cell without width or height is never visible. The first test also covers a missing
// widget, so the viewport is asked for only when there is one.
bool GridControl::IsCellVisible(long col, long row, bool partial) const
{
    QRect rc;
    if (!CellPixelRect(col, row, rc) || rc.width() <= 0 || rc.height() <= 0) return false;
    QRect view = Widget()->ViewportRect();
    if (partial) return rc.intersects(view);
    return view.contains(rc);
}

// Position and size in twips of a cell that is at least partly in view. Each output pointer may be
// null, and on false none of them is written.
bool GridControl::GetCellRect(long col, long row, long* x, long* y, long* w, long* h) const
{
    QRect rc;
    if (!CellPixelRect(col, row, rc) || !rc.intersects(Widget()->ViewportRect())) return false;
    if (x) *x = rc.x() * kTwipsPerPixel;
    if (y) *y = rc.y() * kTwipsPerPixel;
    if (w) *w = rc.width() * kTwipsPerPixel;
    if (h) *h = rc.height() * kTwipsPerPixel;
    return true;
}

// ---- size ---------------------------------------------------------------------------------------------------------

void GridControl::SetMaxCols(long n)
{
    m_sheet.SetMaxCols(n);
    ClampView();
    Changed();
}

void GridControl::SetMaxRows(long n)
{
    // In virtual mode the number is only remembered, because the sheet's row count then follows
    // m_virtualMaxRows. SetVirtualMode applies it when the mode is switched off.
    m_maxRows = std::clamp(n, 0L, Sheet::kMaxRowsLimit);
    if (m_virtual) return;
    m_sheet.SetRowCount(m_maxRows);
    ClampView();
    Changed();
}

// Brings view, active cell and selection back into the sheet's current size. The upper bounds are
// raised to the lower ones because std::clamp needs an ordered pair: with 2 frozen rows and only 1
// row in all, the range becomes 3 to 3 and the top row 3. An empty sheet keeps its active cell at
// (1, 1).
void GridControl::ClampView()
{
    long rows = m_sheet.RowCount(), cols = m_sheet.MaxCols();
    long firstRow = m_sheet.FrozenRows() + 1, firstCol = m_sheet.FrozenCols() + 1;
    m_topRow = std::clamp(m_topRow, firstRow, std::max(firstRow, rows));
    m_leftCol = std::clamp(m_leftCol, firstCol, std::max(firstCol, cols));
    m_activeRow = std::clamp(m_activeRow, 1L, std::max(1L, rows));
    m_activeCol = std::clamp(m_activeCol, 1L, std::max(1L, cols));
    // A -1 in the selection stands for a whole row or column axis and must survive; clamping it
    // would turn a full selection into row or column 1.
    auto clampSel = [](long& v, long hi) {
        if (v != -1) v = std::clamp(v, 1L, std::max(1L, hi));
    };
    clampSel(m_selRow, rows);
    clampSel(m_selRow2, rows);
    clampSel(m_selCol, cols);
    clampSel(m_selCol2, cols);
    if (m_widget) Widget()->SyncScrollBars();
}

// ---- content --------------------------------------------------------------------------------------------------------

std::string GridControl::GetText() const
{
    auto [c, r] = FirstCell();
    return m_sheet.DisplayText(c, r);
}

void GridControl::SetText(const std::string& text)
{
    m_sheet.SetText(Addressed(), text);
    Changed();
}

std::string GridControl::GetValue() const
{
    auto [c, r] = FirstCell();
    return m_sheet.ValueText(c, r);
}

std::string GridControl::GetFormula() const
{
    auto [c, r] = FirstCell();
    return m_sheet.FormulaText(c, r);
}

void GridControl::SetFormula(const std::string& formula)
{
    m_sheet.SetFormula(Addressed(), formula);
    Changed();
}

short GridControl::GetCellType() const { return FirstStyle().type; }

void GridControl::SetCellType(short type)
{
    m_sheet.SetCellType(Addressed(), type);
    Changed();
}

long GridControl::GetMaxTextLength() const { return FirstStyle().maxTextLength; }

void GridControl::SetMaxTextLength(long n)
{
    // Clamped while still a long, so that the narrowing to 32 bits cannot wrap a large number into
    // a small or negative one.
    auto v = static_cast<std::int32_t>(std::clamp(n, 0L, static_cast<long>(kMaxTextLengthLimit)));
    ModifyAddressed([v](CellStyle& s) { s.maxTextLength = v; });
}

short GridControl::GetDecimalPlaces() const { return FirstStyle().decimals; }

void GridControl::SetDecimalPlaces(short n)
{
    auto v = static_cast<std::int16_t>(std::clamp<short>(n, 0, kMaxDecimals));
    ModifyAddressed([v](CellStyle& s) { s.decimals = v; });
}

double GridControl::GetMinValue() const { return FirstStyle().minValue; }
double GridControl::GetMaxValue() const { return FirstStyle().maxValue; }

void GridControl::SetMinValue(double v)
{
    // NaN and infinities are ignored and the old limit stays. Comparisons with NaN are false, so a
    // NaN limit would leave the clamping in CommitEdit without meaning.
    if (!std::isfinite(v)) return;
    ModifyAddressed([v](CellStyle& s) { s.minValue = v; });
}

void GridControl::SetMaxValue(double v)
{
    if (!std::isfinite(v)) return;
    ModifyAddressed([v](CellStyle& s) { s.maxValue = v; });
}

// Reads a style field of the first addressed cell by its number. An unknown number gives 0, the
// same as a field that is off, so callers cannot tell the two apart. The numbers must match those
// in SetCellOption.
long GridControl::GetCellOption(int id) const
{
    const CellStyle& s = FirstStyle();
    switch (id) {
    case 64: return s.lock;
    case 155: return s.option155;
    case 156: return s.option156;
    case 158: return s.multiLine;
    case 159: return s.option159;
    case 165: return s.option165;
    case 166: return s.option166;
    case 168: return s.align;
    case 173: return s.option173;
    case 181: return s.option181;
    case 185: return s.wrap;
    case 193: return s.option193;
    case 207: return s.bold;
    default: return 0;
    }
}

void GridControl::SetCellOption(int id, long value)
{
    // Numbers outside the field's width stick to its limits instead of wrapping: 40000 becomes
    // 32767 in a 16-bit field. The flag is taken from the unclamped value, and any value other
    // than 0 sets it.
    auto i16 = static_cast<std::int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
    auto i32 = static_cast<std::int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    bool flag = value != 0;
    std::function<void(CellStyle&)> change;
    switch (id) {
    case 64: change = [flag](CellStyle& s) { s.lock = flag; }; break;
    case 155: change = [i16](CellStyle& s) { s.option155 = i16; }; break;
    case 156: change = [i16](CellStyle& s) { s.option156 = i16; }; break;
    case 158: change = [flag](CellStyle& s) { s.multiLine = flag; }; break;
    case 159: change = [flag](CellStyle& s) { s.option159 = flag; }; break;
    case 165: change = [flag](CellStyle& s) { s.option165 = flag; }; break;
    case 166: change = [flag](CellStyle& s) { s.option166 = flag; }; break;
    case 168: change = [i16](CellStyle& s) { s.align = i16; }; break;
    case 173: change = [i32](CellStyle& s) { s.option173 = i32; }; break;
    case 181: change = [i16](CellStyle& s) { s.option181 = i16; }; break;
    case 185: change = [flag](CellStyle& s) { s.wrap = flag; }; break;
    case 193: change = [i16](CellStyle& s) { s.option193 = i16; }; break;
    case 207: change = [flag](CellStyle& s) { s.bold = flag; }; break;
    // Returns before ModifyAddressed, since an unknown number leaves change empty and calling an
    // empty std::function throws.
    default: return;
    }
    ModifyAddressed(change);
}

// Height in points that the first addressed cell needs for its displayed text. Wrapped text is
// measured at the column's present width, so the result holds only until that width changes; other
// text and empty cells take one line of the font.
double GridControl::GetNeededRowHeight() const
{
    auto [c, r] = FirstCell();
    const CellStyle& s = m_sheet.StyleAt(c, r);
    QFont font = GridWidget::FontFor(s);
    QFontMetricsF fm(font);
    QString text = QString::fromStdString(m_sheet.DisplayText(c, r));
    double px;
    if (s.Wraps() && !text.isEmpty()) {
        // The padding on both sides is taken off first, and the width is kept at 1 pixel or more
        // so that a very narrow column still gives a usable box.
        double w = std::max(1, WidthToPixels(m_sheet.ColWidth(c)) - 2 * GridWidget::kTextPadding);
        QRectF box = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text);
        px = box.height();
    } else {
        px = fm.height();
    }
    // Adds 4 pixels of room and rounds up to a quarter point, so text is not cut off by rounding:
    // 12.1 points become 48.4 quarters, then 49, which is 12.25.
    return std::ceil(PixelsToPoints(px + 4.0) * 4.0) / 4.0;
}

// Width that fits the widest text line of a column. A column outside the sheet gives 0, and a
// column without any text gives its present width.
double GridControl::GetOption218(long col) const
{
    if (col < 0 || col > m_sheet.MaxCols()) return 0.0;
    double best = 0.0;
    // Starts at row 0, so header text counts as well. Rows not materialised are skipped, which
    // means that in virtual mode the result covers just the rows loaded at the moment.
    for (long r = 0; r <= m_sheet.RowCount(); ++r) {
        if (!m_sheet.IsRowMaterialised(r)) continue;
        std::string t = m_sheet.DisplayText(col, r);
        if (t.empty()) continue;
        QFontMetricsF fm(GridWidget::FontFor(m_sheet.StyleAt(col, r)));
        for (const QString& line : QString::fromStdString(t).split('\n'))
            best = std::max(best, fm.horizontalAdvance(line) + 2.0 * GridWidget::kTextPadding + 2.0);
    }
    if (best <= 0.0) return m_sheet.ColWidth(col);
    // Rounded up to a tenth so that the widest line still fits: 8.31 gives 8.4.
    return std::ceil(PixelsToWidth(best) * 10.0) / 10.0;
}

// ---- look -------------------------------------------------------------------------------------------------------------

Color GridControl::GetBackColor() const { return FirstStyle().backColor; }
Color GridControl::GetForeColor() const { return FirstStyle().foreColor; }
std::string GridControl::GetFontName() const { return FirstStyle().fontName; }
float GridControl::GetFontSize() const { return FirstStyle().fontSize; }

void GridControl::SetBackColor(Color c)
{
    ModifyAddressed([c](CellStyle& s) { s.backColor = c; });
}

void GridControl::SetForeColor(Color c)
{
    ModifyAddressed([c](CellStyle& s) { s.foreColor = c; });
}

void GridControl::SetFontName(const std::string& name)
{
    std::string n = name.substr(0, kMaxFontNameLength);
    ModifyAddressed([&n](CellStyle& s) { s.fontName = n; });
}

void GridControl::SetFontSize(float points)
{
    // A size that is not a positive finite number is ignored, while a positive one out of range is
    // moved to the nearest limit.
    if (!std::isfinite(points) || points <= 0.0f) return;
    float v = std::clamp(points, kMinFontSize, kMaxFontSize);
    ModifyAddressed([v](CellStyle& s) { s.fontSize = v; });
}

double GridControl::GetColWidth(long col) const { return m_sheet.ColWidth(col); }

void GridControl::SetColWidth(long col, double width)
{
    // Here -1 means columns 1 to the last; the header column keeps its width unless it is named as
    // 0.
    if (col == -1) {
        for (long c = 1; c <= m_sheet.MaxCols(); ++c) m_sheet.SetColWidth(c, width);
    } else {
        m_sheet.SetColWidth(col, width);
    }
    if (m_widget) Widget()->SyncScrollBars();
    Changed();
}

double GridControl::GetRowHeight(long row) const { return m_sheet.RowHeight(row); }

void GridControl::SetRowHeight(long row, double height)
{
    // As with columns, -1 means rows 1 to the last, but in virtual mode it sets no height at all.
    // Single rows can be set in both modes.
    if (row == -1) {
        if (!m_virtual)
            for (long r = 1; r <= m_sheet.RowCount(); ++r) m_sheet.SetRowHeight(r, height);
    } else {
        m_sheet.SetRowHeight(row, height);
    }
    Changed();
}

bool GridControl::GetColHidden() const { return m_sheet.ColHidden(FirstCell().first); }

void GridControl::SetColHidden(bool hidden)
{
    Range r = Addressed();
    long c1 = r.allCols ? 1 : std::min(r.c1, r.c2), c2 = r.allCols ? m_sheet.MaxCols() : std::max(r.c1, r.c2);
    // Column 0 can be hidden when it is addressed by number, but addressing all columns starts at
    // 1 and leaves it alone. Lower numbers are cut off.
    for (long c = std::max(c1, 0L); c <= c2; ++c) m_sheet.SetColHidden(c, hidden);
    if (m_widget) Widget()->SyncScrollBars();
    Changed();
}

void GridControl::SetRedraw(bool on)
{
    bool was = m_redraw;
    m_redraw = on;
    // Only the change from off to on catches up on what was held back: scroll bars, one repaint
    // and data requests that ProcessDataRequests had put off. Turning redraw on twice does nothing
    // more.
    if (on && !was) {
        if (m_widget) Widget()->SyncScrollBars();
        Repaint();
        if (m_requestPending && !m_inRequest) ScheduleDataRequests();
    }
}

void GridControl::SetFrozenRows(long n)
{
    // Scrolling starts below the frozen rows, so ClampView has to follow to move a top row that
    // has just become frozen.
    m_sheet.SetFrozenRows(std::min(n, m_sheet.RowCount()));
    ClampView();
    Changed();
}

void GridControl::SetFrozenCols(long n)
{
    m_sheet.SetFrozenCols(std::min(n, m_sheet.MaxCols()));
    ClampView();
    Changed();
}

// ---- options ---------------------------------------------------------------------------------------------------------------

long GridControl::GetSheetOption(int id) const
{
    // Uses find instead of the index operator, so asking for an option that was never set gives 0
    // without creating an entry.
    auto it = m_sheet.Options().find(id);
    return it == m_sheet.Options().end() ? 0 : it->second;
}

void GridControl::SetSheetOption(int id, long value) { m_sheet.Options()[id] = value; }

void GridControl::SetSelectedOptionValue(long value) { m_sheet.OptionItems()[m_optionSelector] = value; }

long GridControl::GetOptionItem(short item) const
{
    auto it = m_sheet.OptionItems().find(item);
    return it == m_sheet.OptionItems().end() ? 0 : it->second;
}

// ---- virtual rows --------------------------------------------------------------------------------------------------------------

void GridControl::SetVirtualMode(bool on)
{
    if (on == m_virtual) return;
    // The row count of the normal mode is saved before SetRowCount replaces it below, and is put
    // back when virtual mode ends.
    if (on) m_maxRows = m_sheet.RowCount();
    m_virtual = on;
    m_sheet.SetVirtualRows(on);
    m_sheet.SetRowCount(on ? m_virtualMaxRows : m_maxRows);
    ClampView();
    if (on) ScheduleDataRequests();
    Changed();
}

void GridControl::SetVirtualMaxRows(long n)
{
    m_virtualMaxRows = std::clamp(n, 0L, Sheet::kMaxRowsLimit);
    if (!m_virtual) return;
    m_sheet.SetRowCount(m_virtualMaxRows);
    ClampView();
    ScheduleDataRequests();
    Changed();
}

// Puts requests off until control returns to the event loop. Several calls before then share one
// timer, so a series of property changes causes one round of loading. Without a widget the wish is
// only noted in m_requestPending.
void GridControl::ScheduleDataRequests()
{
    m_requestPending = true;
    if (!m_widget || m_requestScheduled) return;
    m_requestScheduled = true;
    // The widget is the timer's context object: if it is destroyed first, Qt drops the callback,
    // which would otherwise use a dead control. The pending flag is tested again because a scroll
    // may have loaded the rows in the meantime.
    QTimer::singleShot(0, m_widget.data(), [this] {
        m_requestScheduled = false;
        if (m_requestPending) ProcessDataRequests(0);
    });
}

// Fills the missing frozen and visible rows by calling QueryData until none is left. The handler
// may itself scroll or change the row count; such nested calls only set m_requestPending, and a
// new pass is scheduled at the end.
void GridControl::ProcessDataRequests(short direction)
{
    if (!m_virtual) {
        m_requestPending = false;
        return;
    }
    if (m_inRequest || !m_redraw) {
        m_requestPending = true;
        return;
    }
    m_inRequest = true;
    m_requestPending = false;
    // Each round looks afresh, as the handler may have changed the row count, the top row or the
    // mode. The round limit ends the loop even if rows keep going missing.
    for (int round = 0; round < 10000 && m_virtual; ++round) {
        long n = m_sheet.RowCount();
        long first = -1;
        // Frozen rows come first because they stay on screen at every scroll position; the
        // scrolled part is searched only once they are complete.
        for (long r = 1; r <= std::min(m_sheet.FrozenRows(), n) && first < 0; ++r)
            if (!m_sheet.IsRowMaterialised(r)) first = r;
        if (first < 0) {
            long last = std::min(n, m_topRow + GetVisibleRowCount() - 1);
            for (long r = m_topRow; r <= last; ++r)
                if (!m_sheet.IsRowMaterialised(r)) {
                    first = r;
                    break;
                }
        }
        if (first < 0) break;
        // A request never reaches past the last row: with 100 rows, the first missing one 95 and
        // 20 rows at once, it asks for 6, rows 95 to 100.
        long need = std::min(m_rowsAtOnce, n - first + 1);
        long loaded = 0;
        int atTop = 0, atBottom = 0;
        if (m_events.QueryData) m_events.QueryData(first, need, &loaded, direction, &atTop, &atBottom);
        // Rows asked for count as loaded even when the handler left them empty, so they are not asked again.
        long end = std::min(m_sheet.RowCount(), first + need - 1);
        for (long r = first; r <= end; ++r)
            if (!m_sheet.IsRowMaterialised(r)) m_sheet.SetRowData(r, 0);
    }
    Evict();
    m_inRequest = false;
    Repaint();
    if (m_requestPending) ScheduleDataRequests();
}

// Drops loaded rows, the farthest from the view first, until m_rowsInMemory is met. Frozen rows
// are neither counted nor dropped, and visible rows stay even if they alone exceed the limit.
void GridControl::Evict()
{
    if (!m_virtual) return;
    long n = m_sheet.RowCount();
    long firstScrollable = m_sheet.FrozenRows() + 1;
    std::vector<long> loaded;
    for (long r = firstScrollable; r <= n; ++r)
        if (m_sheet.IsRowMaterialised(r)) loaded.push_back(r);
    if (static_cast<long>(loaded.size()) <= m_rowsInMemory) return;
    long top = m_topRow, bottom = m_topRow + std::max(1L, GetVisibleRowCount()) - 1;
    // Counts rows outside the view, 0 within it. With rows 50 to 69 visible, row 40 has distance
    // 10 and row 80 has 11, so 80 goes first.
    auto distance = [&](long r) { return r < top ? top - r : (r > bottom ? r - bottom : 0); };
    std::stable_sort(loaded.begin(), loaded.end(), [&](long a, long b) { return distance(a) > distance(b); });
    std::size_t excess = loaded.size() - static_cast<std::size_t>(m_rowsInMemory);
    // Since the list is sorted by falling distance, the first 0 means that only visible rows
    // remain and the loop can stop. Dropping those would make the next pass ask for them again.
    for (std::size_t i = 0; i < excess && distance(loaded[i]) > 0; ++i) m_sheet.DropRow(loaded[i]);
}

// ---- sorting and scrolling ---------------------------------------------------------------------------------------------------------

void GridControl::SetSortKey(short key, long col)
{
    // Keys are numbered from 1 to 3 and stored from 0; other numbers are ignored.
    if (key >= 1 && key <= 3) m_sortKeys[static_cast<std::size_t>(key - 1)].col = col;
}

void GridControl::SetSortKeyOrder(short key, short order)
{
    if (key >= 1 && key <= 3) m_sortKeys[static_cast<std::size_t>(key - 1)].order = order;
}

// Scrolls to a row, kept between the first row that is not frozen and the last. Staying on the
// same row returns early, without an event or a data request, so handlers may set the present row
// again without causing a loop.
void GridControl::SetTopRow(long row, short direction)
{
    long rows = m_sheet.RowCount();
    long first = m_sheet.FrozenRows() + 1;
    row = std::clamp(row, first, std::max(first, rows));
    if (row == m_topRow) return;
    long old = m_topRow;
    m_topRow = row;
    if (m_widget) {
        // An open entry is dealt with before TopLeftChange and QueryData run, so those handlers
        // find the sheet up to date.
        Widget()->CommitEditIfAny();
        Widget()->SyncScrollBars();
    }
    if (m_events.TopLeftChange) m_events.TopLeftChange(m_leftCol, old, m_leftCol, m_topRow);
    // A direction of 0 is worked out from the move: 1 towards higher rows, 2 towards lower ones.
    // The request runs at once and not through the timer, so the rows are there for the repaint.
    ProcessDataRequests(direction ? direction : (row > old ? 1 : 2));
    Repaint();
}

void GridControl::SetLeftCol(long col)
{
    long cols = m_sheet.MaxCols();
    long first = m_sheet.FrozenCols() + 1;
    col = std::clamp(col, first, std::max(first, cols));
    if (col == m_leftCol) return;
    long old = m_leftCol;
    m_leftCol = col;
    if (m_widget) {
        Widget()->CommitEditIfAny();
        Widget()->SyncScrollBars();
    }
    if (m_events.TopLeftChange) m_events.TopLeftChange(old, m_topRow, m_leftCol, m_topRow);
    Repaint();
}

void GridControl::ScrollIntoView(long col, long row, long position)
{
    long rows = m_sheet.RowCount();
    // Frozen rows are always in view and need no scrolling. Position 3 puts the row at the top, 6
    // at the bottom and 4 near the middle: with 10 visible rows, row 50 gives top row 45. Other
    // positions scroll only if the row is out of view.
    if (row > m_sheet.FrozenRows() && row <= rows && m_widget) {
        long visible = Widget()->FullyVisibleRows(m_topRow);
        long top = m_topRow;
        if (position == 3) {
            top = row;
        } else if (position == 6) {
            top = Widget()->TopRowShowingAtBottom(row);
        } else if (position == 4) {
            top = std::max(m_sheet.FrozenRows() + 1, row - std::max(0L, visible) / 2);
        } else if (row < m_topRow) {
            top = row;
        } else if (row >= m_topRow + std::max(1L, visible)) {
            top = Widget()->TopRowShowingAtBottom(row);
        }
        SetTopRow(top);
    }
    long cols = m_sheet.MaxCols();
    if (col > m_sheet.FrozenCols() && col <= cols && m_widget) {
        // Columns ignore position and move only as far as needed to show the cell.
        long visible = Widget()->FullyVisibleCols(m_leftCol);
        if (col < m_leftCol) SetLeftCol(col);
        else if (col >= m_leftCol + std::max(1L, visible)) SetLeftCol(Widget()->LeftColShowingAtRight(col));
    }
}

// Returns false only when the LeaveCell handler cancels; active cell and selection are then
// unchanged. Moving to the cell that is already active reduces the selection to it without raising
// the event.
bool GridControl::MoveActive(long col, long row)
{
    col = std::clamp(col, 1L, std::max(1L, m_sheet.MaxCols()));
    row = std::clamp(row, 1L, std::max(1L, m_sheet.RowCount()));
    if (col == m_activeCol && row == m_activeRow) {
        SetSelection(col, row, col, row);
        return true;
    }
    // Comes before LeaveCell so that the handler sees the entered value. Cancelling the move
    // afterwards does not take the entry back.
    if (m_widget) Widget()->CommitEditIfAny();
    int cancel = 0;
    if (m_events.LeaveCell) m_events.LeaveCell(m_activeCol, m_activeRow, col, row, &cancel);
    if (cancel) return false;
    m_activeCol = col;
    m_activeRow = row;
    SetSelection(col, row, col, row);
    ScrollIntoView(col, row, 0);
    Repaint();
    return true;
}

void GridControl::SetSelection(long c1, long r1, long c2, long r2)
{
    // A pair is sorted only when neither end is -1, since -1 means the whole axis and is not a
    // position to compare.
    auto order = [](long& a, long& b) {
        if (a != -1 && b != -1 && a > b) std::swap(a, b);
    };
    order(c1, c2);
    order(r1, r2);
    m_selCol = c1;
    m_selCol2 = c2;
    m_selRow = r1;
    m_selRow2 = r2;
    Repaint();
}

// ---- actions -------------------------------------------------------------------------------------------------------------------------

void GridControl::SetAction(short action)
{
    Range a = Addressed();
    // Turns the addressed rows into an ordered range. For all rows of an empty sheet this is 1 to
    // 0, which the row actions below recognise as nothing to do.
    auto rows = [&](long& r1, long& r2) {
        if (a.allRows) {
            r1 = 1;
            r2 = m_sheet.RowCount();
        } else {
            r1 = std::min(a.r1, a.r2);
            r2 = std::max(a.r1, a.r2);
        }
    };
    switch (action) {
    case kActionActivate: {
        auto [c, r] = FirstCell();
        MoveActive(c, r);
        break;
    }
    case kActionGoTo: {
        auto [c, r] = FirstCell();
        ScrollIntoView(c, r, m_goToPosition);
        break;
    }
    case kActionSelectBlock: {
        long c1 = a.allCols ? -1 : std::min(a.c1, a.c2), c2 = a.allCols ? -1 : std::max(a.c1, a.c2);
        long r1 = a.allRows ? -1 : std::min(a.r1, a.r2), r2 = a.allRows ? -1 : std::max(a.r1, a.r2);
        if (!m_block) {
            c2 = c1;
            r2 = r1;
        }
        SetSelection(c1, r1, c2, r2);
        break;
    }
    case kActionDeleteRows: {
        long r1, r2;
        rows(r1, r2);
        // Protects the header: rows 0 to 2 become 1 to 2, and row 0 alone becomes the empty range
        // 1 to 0, which is skipped.
        if (r1 < 1) r1 = 1;
        if (r2 >= r1) {
            // The editor belongs to a row that may vanish or move, so its entry is given up before
            // the rows change.
            if (m_widget) Widget()->CancelEdit();
            m_sheet.DeleteRows(r1, r2 - r1 + 1);
            ClampView();
            // The old selection may cover rows that are gone. It shrinks to the active cell, which
            // ClampView has just brought into range.
            SetSelection(m_activeCol, m_activeRow, m_activeCol, m_activeRow);
        }
        break;
    }
    case kActionInsertRows: {
        long r1, r2;
        rows(r1, r2);
        if (r1 < 1) r1 = 1;
        if (r2 >= r1) {
            if (m_widget) Widget()->CancelEdit();
            // Inserts as many rows as are addressed: rows 3 to 5 mean three new rows at row 3.
            m_sheet.InsertRows(r1, r2 - r1 + 1);
            ClampView();
        }
        break;
    }
    case kActionBorder: {
        // Only the five lowest bits name sides. Style 0 removes the named sides and keeps the
        // others: sides 0x03 without 0x01 leave 0x02. Any other style adds them, but style and
        // colour are stored once per cell, so sides set earlier take on the new look as well.
        auto sides = static_cast<std::uint8_t>(m_borderSides & 0x1F);
        auto style = static_cast<std::uint8_t>(std::clamp<short>(m_borderStyle, 0, 255));
        Color color = m_borderColor;
        m_sheet.ModifyStyle(a, [=](CellStyle& s) {
            if (style == 0) {
                s.borderSides = static_cast<std::uint8_t>(s.borderSides & ~sides);
            } else {
                s.borderSides = static_cast<std::uint8_t>(s.borderSides | sides);
                s.borderStyle = style;
                s.borderColor = color;
            }
        });
        break;
    }
    case kActionSort: {
        long r1, r2;
        rows(r1, r2);
        long c1 = a.allCols ? 1 : std::min(a.c1, a.c2), c2 = a.allCols ? m_sheet.MaxCols() : std::max(a.c1, a.c2);
        // Done before the sort so that the typed value takes part in it and lands in the cell
        // where it was entered.
        if (m_widget) Widget()->CommitEditIfAny();
        m_sheet.SortRows(c1, c2, r1, r2, m_sortKeys);
        break;
    }
    case kActionVirtualReset:
        if (m_virtual) {
            // Dropping a row makes it count as not loaded, so the scheduled pass asks the handler
            // again for the rows in view, and others follow when scrolled to.
            for (long r = 1; r <= m_sheet.RowCount(); ++r) m_sheet.DropRow(r);
            ScheduleDataRequests();
        }
        break;
    case kActionPrint:
        m_lastPrintCancelled = false;
        m_lastPrintOk = PrintWithSettings();
        break;
    default:
        break;
    }
    Changed();
}

// ---- files ---------------------------------------------------------------------------------------------------------------------------

bool GridControl::LoadFromFile(const std::string& path)
{
    if (path.empty()) return false;
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxGridFileSize) return false;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    if (!LoadFromBytes(std::string(data.constData(), static_cast<std::size_t>(data.size())))) return false;
    return true;
}

// Tells whether LoadFromFile would accept the contents, by reading them into a throwaway sheet.
// The control's own sheet and editor stay untouched, but the call costs as much as a real load.
bool GridControl::IsLoadableFile(const std::string& path)
{
    if (path.empty()) return false;
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxGridFileSize) return false;
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    Sheet probe;
    return probe.Deserialize(std::string(data.constData(), static_cast<std::size_t>(data.size())));
}

bool GridControl::LoadFromBytes(const std::string& bytes)
{
    if (!m_sheet.Deserialize(bytes)) return false;   // a refused file leaves an open editor alone too
    if (m_widget) Widget()->CancelEdit();
    if (m_widget) Widget()->ResetCaches();   // style numbers change with a new sheet
    if (m_virtual) {
        // The file's row count is kept for the time after virtual mode; until then the sheet has
        // m_virtualMaxRows rows.
        m_maxRows = m_sheet.RowCount();
        m_sheet.SetRowCount(m_virtualMaxRows);
        ScheduleDataRequests();
    } else {
        m_maxRows = m_sheet.RowCount();
    }
    ClampView();
    Changed();
    return true;
}

std::string GridControl::WithPendingEdit(std::string (Sheet::*write)() const)
{
    // An entry being typed is written with the rest, but the editor stays open (a timed save must not
    // interrupt the user) and the cell keeps its value until the entry is committed.
    long c = 0, r = 0;
    std::string pending;
    // The order of the tests matters, as PendingEdit fills in the c and r that CellEditable
    // checks. Cells with a formula are not editable and never get past here, so restoring a plain
    // value below loses no formula.
    if (!m_widget || !Widget()->PendingEdit(c, r, pending) || !CellEditable(c, r)) return (m_sheet.*write)();
    Value before = m_sheet.CellValue(c, r);
    // Goes through the normal commit, so the saved value is limited and rounded just as if the
    // user had finished the entry. CommitEdit raises no event, so the program does not notice this
    // temporary change.
    CommitEdit(c, r, pending);
    std::string out = (m_sheet.*write)();
    // Numbers go back through SetNumber to keep their full precision; a detour over text could
    // change them.
    if (before.kind == Value::Number) m_sheet.SetNumber(c, r, before.number);
    else m_sheet.SetText(Range{c, c, r, r}, before.kind == Value::Text ? before.text : std::string());
    return out;
}

bool GridControl::SaveToFile(const std::string& path, bool /*flag*/)
{
    return WriteAtomically(path, WithPendingEdit(&Sheet::Serialize), m_lastFileError);
}

// A file without the owner's write permission is not replaced, as a direct write would fail (also when the
// program runs with privileges, which a rename would not stop).
static bool IsReadOnlyFile(const std::string& path)
{
    // A path that does not exist is not read-only, so new files can be created.
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isDir() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool GridControl::SaveTextFile(const std::string& path)
{
    if (IsReadOnlyFile(path)) {
        m_lastFileError = "the file is read-only";
        return false;
    }
    return WriteAtomically(path, WithPendingEdit(&Sheet::TextExport), m_lastFileError);
}

// ---- clipboard ---------------------------------------------------------------------------------------------------------------------------

std::string GridControl::SelectionText() const
{
    // A -1 at the start selects the whole axis, and a -1 at the end alone runs from the start to
    // the last column or row.
    long c1 = m_selCol == -1 ? 1 : m_selCol, c2 = m_selCol2 == -1 || m_selCol == -1 ? m_sheet.MaxCols() : m_selCol2;
    long r1 = m_selRow == -1 ? 1 : m_selRow, r2 = m_selRow2 == -1 || m_selRow == -1 ? m_sheet.RowCount() : m_selRow2;
    std::string out;
    for (long r = r1; r <= r2; ++r) {
        for (long c = c1; c <= c2; ++c) {
            if (c > c1) out += '\t';
            std::string t = m_sheet.DisplayText(c, r);
            // Tabs and line breaks inside a cell become spaces, because they separate cells and
            // rows in the copied text and would shift everything after them on pasting.
            for (char& ch : t)
                if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
            out += t;
        }
        out += '\n';
    }
    return out;
}

void GridControl::CopyToClipboard() const
{
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(QString::fromStdString(SelectionText()));
}

// ---- user interaction ----------------------------------------------------------------------------------------------------------------------

bool GridControl::CellEditable(long col, long row) const
{
    if (col < 1 || row < 1 || col > m_sheet.MaxCols() || row > m_sheet.RowCount()) return false;
    const Cell* cell = m_sheet.FindCell(col, row);
    if (cell && cell->formula) return false;
    return m_sheet.StyleAt(col, row).IsEditable();
}

void GridControl::CommitEdit(long col, long row, const std::string& text)
{
    if (!CellEditable(col, row)) return;
    const CellStyle& s = m_sheet.StyleAt(col, row);
    Range at{col, col, row, row};
    if (s.IsNumeric()) {
        double v = 0;
        if (!Sheet::ParseCellNumber(text, v)) {
            // Text that is not a number empties a numeric cell instead of leaving the old value or
            // storing the text.
            m_sheet.SetText(at, "");
        } else {
            // Minimum and maximum are set separately and may be the wrong way round, while
            // std::clamp needs them in order: limits 10 and 0 act as 0 to 10.
            double lo = std::min(s.minValue, s.maxValue), hi = std::max(s.minValue, s.maxValue);
            v = std::clamp(v, lo, hi);
            int d = s.type == kTypeInteger ? 0 : s.decimals;
            // Rounds by scaling: 3.14159 with 2 places becomes 314.159, then 314, then 3.14.
            // Integer cells use 0 places whatever their style says.
            double scale = std::pow(10.0, d);
            double rounded = std::round(v * scale) / scale;
            // Scaling a huge number can overflow to infinity, as 1e308 does with 2 places; the
            // unrounded value is then kept.
            if (std::isfinite(rounded)) v = rounded;
            m_sheet.SetNumber(col, row, v);
        }
    } else {
        m_sheet.SetText(at, text);
    }
    Repaint();
}

void GridControl::RaiseMouse(int kind, short button, short shift, long x, long y)
{
    // Kind 0 is a press, 1 a move and any other number a release.
    const auto& h = kind == 0 ? m_events.MouseDown : (kind == 1 ? m_events.MouseMove : m_events.MouseUp);
    if (h) h(button, shift, x, y);
}

void GridControl::RaiseClick(long col, long row)
{
    if (m_events.Click) m_events.Click(col, row);
}

void GridControl::RaiseKeyUp(short keyCode, short shift)
{
    // The handler gets a pointer to a local copy, so changing the key code there has no effect on
    // the caller.
    if (m_events.KeyUp) m_events.KeyUp(&keyCode, shift);
}

void GridControl::RaiseEditCommit(long col, long row)
{
    if (m_events.EditCommit) m_events.EditCommit(col, row);
}

void GridControl::RaiseColWidthChange(long first, long last)
{
    if (m_events.ColWidthChange) m_events.ColWidthChange(first, last);
}

void GridControl::RaiseDrawHeaderCell(QPainter& painter, long col, long row, const QRect& rect)
{
    if (!m_events.DrawHeaderCell) return;
    // The painter is available through m_activePainter only while the handler runs. Putting the
    // previous one back, not null, keeps an outer call working if drawing is nested, and leaves no
    // pointer to a finished painter behind.
    QPainter* previous = m_activePainter;
    m_activePainter = &painter;
    m_events.DrawHeaderCell(col, row, rect.x(), rect.y(), rect.width(), rect.height(), 0, 0);
    m_activePainter = previous;
}

}  // namespace grid
