/*
 * Draws the sheet of a GridControl and turns mouse, wheel and key events into calls on that
 * control, which supplies the active cell, the selection and the scroll position. Cell rectangles
 * are not stored: painting, hit testing and the visible-row counts add up sizes from the header,
 * then the frozen lines, then the first scrolled line, so these walks have to agree. Cells are
 * edited in a child widget that StartEdit opens and FinishEdit closes, on a key, a loss of focus
 * or a click elsewhere. Several handlers test m_ctl again after raising an event, because it may
 * be null once the receiver has run.
 */
#include "grid/GridWidget.h"

#include "grid/GridControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace grid {

namespace {

const QColor kGridLine(0xD0, 0xD0, 0xD0);
const QColor kHeaderLine(0x90, 0x90, 0x90);
// The alpha of 0x40 is about a quarter, so cell text stays readable under the tint, which is
// painted over finished cells.
const QColor kSelection(0x33, 0x66, 0xCC, 0x40);
const QColor kActiveFrame(0x20, 0x20, 0x20);

// Maps a system colour index to a fixed colour instead of asking the desktop palette, so the
// result does not vary with the user's theme. An index without a case gives light grey.
QColor SystemColor(std::uint32_t index)
{
    switch (index) {
    case 5: return QColor(255, 255, 255);       // window
    case 8: return QColor(0, 0, 0);             // window text
    case 15: return QColor(0xE4, 0xE4, 0xE4);   // button face
    case 16: return QColor(0xA0, 0xA0, 0xA0);   // button shadow
    case 18: return QColor(0, 0, 0);            // button text
    case 13: return QColor(0x33, 0x66, 0xCC);   // highlight
    case 14: return QColor(255, 255, 255);      // highlight text
    default: return QColor(0xC0, 0xC0, 0xC0);
    }
}

// Red sits in the lowest byte, the reverse of the usual RRGGBB order: 0x0000FF is pure red. With
// the top bit set, the low byte is a system colour index instead, so 0x8000000F looks up 15 and
// gives the button face.
QColor ToQColor(Color c)
{
    if (c & 0x80000000u) return SystemColor(c & 0xFFu);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// Packs modifiers into bits, Shift 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3.
short ShiftState(Qt::KeyboardModifiers m)
{
    short s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

// Takes a set of buttons, so it serves both the single button of a press and the held buttons of a
// move. Left and right together give 3; a button other than these three adds nothing.
short ButtonCode(Qt::MouseButtons b)
{
    short s = 0;
    if (b & Qt::LeftButton) s |= 1;
    if (b & Qt::RightButton) s |= 2;
    if (b & Qt::MiddleButton) s |= 4;
    return s;
}

// Windows virtual-key code of a Qt key (0 when it has none).
short VirtualKey(int key)
{
    // The three ranges work by offset because letters, digits and function keys are consecutive in
    // both numberings: F5 is 0x70 + 4 = 0x74.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<short>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<short>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<short>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. It shares the Tab code here, and the shift shows
    // up in ShiftState instead.
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
    }
}

}  // namespace

GridWidget::GridWidget(GridControl& control, QWidget* parent) : QWidget(parent), m_ctl(&control)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // when hovering over a column border.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so PaintContents has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    // A bar that took the focus on a click would pull it from an open editor, and eventFilter
    // would then commit the entry.
    m_vbar->setFocusPolicy(Qt::NoFocus);
    m_hbar->setFocusPolicy(Qt::NoFocus);
    // Bar values are row and column numbers, not pixels, so they go to the control unchanged. The
    // m_syncing test keeps updates made by SyncScrollBars from coming back as scroll requests.
    connect(m_vbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_syncing && m_ctl) m_ctl->SetTopRow(v);
    });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_syncing && m_ctl) m_ctl->SetLeftCol(v);
    });
    resize(400, 300);
}

GridWidget::~GridWidget() = default;

// ---- geometry ----------------------------------------------------------------------------------------------------

int GridWidget::RowPx(long r) const { return PointsToPixels(m_ctl->GetSheet().RowHeight(r)); }

// A hidden column counts as 0 pixels, so the walks can step over it without shifting what follows.
// Column 0 is the row header.
int GridWidget::ColPx(long c) const
{
    const Sheet& s = m_ctl->GetSheet();
    return s.ColHidden(c) ? 0 : WidthToPixels(s.ColWidth(c));
}

// Leaves out header row 0, which callers add through RowPx(0). The frozen count is capped because
// it may exceed the number of rows.
int GridWidget::FrozenHeight() const
{
    int h = 0;
    long n = std::min(m_ctl->GetSheet().FrozenRows(), m_ctl->GetSheet().RowCount());
    for (long r = 1; r <= n; ++r) h += RowPx(r);
    return h;
}

int GridWidget::FrozenWidth() const
{
    int w = 0;
    long n = std::min(m_ctl->GetSheet().FrozenCols(), m_ctl->GetSheet().MaxCols());
    for (long c = 1; c <= n; ++c) w += ColPx(c);
    return w;
}

// The area left of the vertical bar and above the horizontal one. It relies on size hints, as
// resizeEvent does, so the result does not depend on the bars having been placed already.
QRect GridWidget::ViewportRect() const
{
    return QRect(0, 0, std::max(0, width() - m_vbar->sizeHint().width()), std::max(0, height() - m_hbar->sizeHint().height()));
}

// Counts the rows from top that begin above the lower edge, including one that is cut off. With
// 100 pixels left and rows of 30, rows begin at 0, 30, 60 and 90, which gives 4.
long GridWidget::VisibleRows(long top) const
{
    if (!m_ctl) return 0;
    int limit = ViewportRect().height();
    int y = RowPx(0) + FrozenHeight();
    long n = m_ctl->GetSheet().RowCount(), count = 0;
    for (long r = top; r <= n && y < limit; ++r, ++count) y += RowPx(r);
    return count;
}

// Counts a row only if its lower edge fits, so 100 pixels and rows of 30 give 3. The result is 0
// when the first row is taller than the space, which is why callers raise it to at least 1.
long GridWidget::FullyVisibleRows(long top) const
{
    if (!m_ctl) return 0;
    int limit = ViewportRect().height();
    int y = RowPx(0) + FrozenHeight();
    long n = m_ctl->GetSheet().RowCount(), count = 0;
    for (long r = top; r <= n; ++r, ++count) {
        y += RowPx(r);
        if (y > limit) break;
    }
    return count;
}

// Hidden columns take no space but are counted, here and in FullyVisibleCols, so the result is a
// distance in column numbers rather than a number of columns on screen.
long GridWidget::VisibleCols(long left) const
{
    if (!m_ctl) return 0;
    int limit = ViewportRect().width();
    int x = ColPx(0) + FrozenWidth();
    long n = m_ctl->GetSheet().MaxCols(), count = 0;
    for (long c = left; c <= n && x < limit; ++c, ++count) x += ColPx(c);
    return count;
}

long GridWidget::FullyVisibleCols(long left) const
{
    if (!m_ctl) return 0;
    int limit = ViewportRect().width();
    int x = ColPx(0) + FrozenWidth();
    long n = m_ctl->GetSheet().MaxCols(), count = 0;
    for (long c = left; c <= n; ++c, ++count) {
        x += ColPx(c);
        if (x > limit) break;
    }
    return count;
}

// Finds the top row that puts the given row at the bottom, by walking upwards while whole rows
// still fit. With 100 pixels available, rows of 30 and row 20, the sum goes 30, 60, 90 and stops,
// giving 18. A row taller than the space becomes the top row itself, and the result is not less
// than the first unfrozen row.
long GridWidget::TopRowShowingAtBottom(long row) const
{
    long first = m_ctl->GetSheet().FrozenRows() + 1;
    int avail = ViewportRect().height() - RowPx(0) - FrozenHeight();
    long top = row;
    int used = RowPx(row);
    while (top - 1 >= first && used + RowPx(top - 1) <= avail) used += RowPx(--top);
    return std::max(top, first);
}

// The same walk leftwards. A hidden column adds nothing to the sum, so the column returned may
// itself be hidden.
long GridWidget::LeftColShowingAtRight(long col) const
{
    long first = m_ctl->GetSheet().FrozenCols() + 1;
    int avail = ViewportRect().width() - ColPx(0) - FrozenWidth();
    long left = col;
    int used = ColPx(col);
    while (left - 1 >= first && used + ColPx(left - 1) <= avail) used += ColPx(--left);
    return std::max(left, first);
}

// Fails for a cell outside the sheet, scrolled off at the top or left, or without size, and leaves
// rect untouched then. A cell beyond the right or bottom edge still succeeds, with a rectangle
// outside the view, so callers that need visibility have to clip.
bool GridWidget::CellRect(long col, long row, QRect& rect) const
{
    if (!m_ctl) return false;
    const Sheet& s = m_ctl->GetSheet();
    if (col < 0 || row < 0 || col > s.MaxCols() || row > s.RowCount()) return false;
    QRect view = ViewportRect();
    auto position = [&](long index, long frozen, long first, int header, int frozenSize, int limit, auto size,
                        int& at) {
        if (index == 0) {
            at = 0;
            return true;
        }
        if (index <= frozen) {
            at = header;
            for (long i = 1; i < index; ++i) at += size(i);
            return true;
        }
        // Frozen lines were dealt with above, so a lower index than the first scrolled line is
        // hidden behind the frozen part.
        if (index < first) return false;
        at = header + frozenSize;
        // Summing stops once the position is past the edge, which keeps distant cells cheap. Their
        // position then means only "outside the view", not an exact offset.
        for (long i = first; i < index && at <= limit; ++i) at += size(i);
        return true;
    };
    int x = 0, y = 0;
    auto colSize = [this](long c) { return ColPx(c); };
    auto rowSize = [this](long r) { return RowPx(r); };
    if (!position(col, s.FrozenCols(), m_ctl->GetLeftCol(), ColPx(0), FrozenWidth(), view.width(), colSize, x)) return false;
    if (!position(row, s.FrozenRows(), m_ctl->GetTopRow(), RowPx(0), FrozenHeight(), view.height(), rowSize, y)) return false;
    int w = ColPx(col), h = RowPx(row);
    if (w <= 0 || h <= 0) return false;
    rect = QRect(x, y, w, h);
    return true;
}

// The inverse of CellRect: finds the header or cell under a point. It fails over the scroll bars
// and past the last row or column. col may already be written when the row search fails, so use
// the outputs only on success.
bool GridWidget::HitTest(const QPoint& p, long& col, long& row) const
{
    if (!m_ctl) return false;
    const Sheet& s = m_ctl->GetSheet();
    QRect view = ViewportRect();
    if (!view.contains(p)) return false;
    // A line owns the pixels from its start up to, but not including, the next start: with a
    // header of 20 and a first row of 30, pixel 49 is row 1 and pixel 50 is row 2. A line of size
    // 0 does not move the sum and so cannot be hit.
    auto find = [&](int pos, long frozen, long first, long count, int header, auto size, long& out) {
        if (header > 0 && pos < header) {
            out = 0;
            return true;
        }
        int at = header;
        for (long i = 1; i <= std::min(frozen, count); ++i) {
            at += size(i);
            if (pos < at) {
                out = i;
                return true;
            }
        }
        for (long i = first; i <= count; ++i) {
            at += size(i);
            if (pos < at) {
                out = i;
                return true;
            }
            if (at > pos) break;
        }
        return false;
    };
    auto colSize = [this](long c) { return ColPx(c); };
    auto rowSize = [this](long r) { return RowPx(r); };
    return find(p.x(), s.FrozenCols(), m_ctl->GetLeftCol(), s.MaxCols(), ColPx(0), colSize, col) &&
           find(p.y(), s.FrozenRows(), m_ctl->GetTopRow(), s.RowCount(), RowPx(0), rowSize, row);
}

// Tells whether a point in the header row is within 3 pixels of a column's right border, and which
// column a drag there would resize. col is written only on success.
bool GridWidget::NearColumnBorder(const QPoint& p, long& col) const
{
    long c = 0, r = 0;
    if (!HitTest(p, c, r) || r != 0) return false;
    QRect rc;
    // QRect::right() is the last pixel inside, so the border is one further. A column at 100 with
    // width 50 has its border at 150, and 147 to 153 count as near.
    if (c >= 1 && CellRect(c, 0, rc) && std::abs(p.x() - (rc.right() + 1)) <= 3) {
        col = c;
        return true;
    }
    // Just right of a border: the column to the left.
    for (long k = c - 1; k >= 1; --k) {
        if (!CellRect(k, 0, rc)) break;
        if (rc.width() == 0) continue;
        if (std::abs(p.x() - (rc.right() + 1)) <= 3) {
            col = k;
            return true;
        }
        break;
    }
    return false;
}

void GridWidget::SyncScrollBars()
{
    if (!m_ctl) return;
    const Sheet& s = m_ctl->GetSheet();
    // Set before the first setRange, because narrowing a range can already move the value and emit
    // valueChanged.
    m_syncing = true;
    long firstRow = s.FrozenRows() + 1, firstCol = s.FrozenCols() + 1;
    // Scrolling starts after the frozen rows: 2 frozen of 100 rows give 3 to 100. The upper bound
    // is raised to the lower one for a sheet that is empty or entirely frozen. The range has to be
    // set before the value, which Qt clamps to it.
    m_vbar->setRange(static_cast<int>(firstRow), static_cast<int>(std::max(firstRow, s.RowCount())));
    // Rows differ in height, so the page step depends on the current top row and is worked out
    // afresh on each sync.
    m_vbar->setPageStep(static_cast<int>(std::max(1L, FullyVisibleRows(m_ctl->GetTopRow()))));
    m_vbar->setValue(static_cast<int>(m_ctl->GetTopRow()));
    m_hbar->setRange(static_cast<int>(firstCol), static_cast<int>(std::max(firstCol, s.MaxCols())));
    m_hbar->setPageStep(static_cast<int>(std::max(1L, FullyVisibleCols(m_ctl->GetLeftCol()))));
    m_hbar->setValue(static_cast<int>(m_ctl->GetLeftCol()));
    m_syncing = false;
}

// ---- painting ---------------------------------------------------------------------------------------------------

QFont GridWidget::FontFor(const CellStyle& s)
{
    QFont f(QString::fromStdString(s.fontName));
    // Qt needs a point size above zero, so a style without one falls back to 10.
    f.setPointSizeF(s.fontSize > 0 ? s.fontSize : 10.0);
    f.setBold(s.bold);
    return f;
}

// The key is the style id alone, so an entry is right only as long as that id keeps its font. The
// reference points into m_fonts and must not outlive the clear at the start of PaintContents.
const QFont& GridWidget::CachedFont(std::uint32_t styleId)
{
    auto it = m_fonts.find(styleId);
    if (it != m_fonts.end()) return it->second;
    return m_fonts.emplace(styleId, FontFor(m_ctl->GetSheet().Style(styleId))).first->second;
}

// Returns a laid-out single line for a text in a style. A later call may empty the cache, so
// finish with one reference before asking for the next.
const QStaticText& GridWidget::CachedText(const std::string& text, std::uint32_t styleId)
{
    // The id goes in front as raw bytes of fixed length, so two different pairs of style and text
    // cannot give the same key.
    std::string key(reinterpret_cast<const char*>(&styleId), sizeof styleId);
    key += text;
    auto it = m_texts.find(key);
    if (it != m_texts.end()) return it->second;
    // Emptying the whole cache bounds its memory without tracking use. It happens before the
    // insert, so the entry returned below survives.
    if (m_texts.size() > 8192) m_texts.clear();
    QString line = QString::fromStdString(text);
    line.replace('\n', ' ');
    QStaticText st(line);
    st.setTextFormat(Qt::PlainText);
    st.setPerformanceHint(QStaticText::AggressiveCaching);
    // Lays the text out with the font it will be drawn in. Callers read size() for alignment
    // before drawing, and that would otherwise be measured with another font.
    st.prepare(QTransform(), CachedFont(styleId));
    return m_texts.emplace(std::move(key), std::move(st)).first->second;
}

void GridWidget::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    PaintContents(p, event->rect());
}

// Paints in layers: background, the cells of a row, then that row's overflowing text, and after
// all rows the selection, the frozen separators and the corner. Overflowing text has to wait for
// its row, or the backgrounds of the next cells would cover it.
void GridWidget::PaintContents(QPainter& p, const QRect& exposed)
{
    QRect view = ViewportRect();
    // An empty exposed rectangle stands for the whole widget.
    const QRect area = exposed.isEmpty() ? rect() : exposed;
    p.fillRect(area, Qt::white);
    if (!m_ctl) return;
    const Sheet& s = m_ctl->GetSheet();
    // Done before any cell is drawn, while no reference into the font cache is in use.
    if (m_fonts.size() > 4096) m_fonts.clear();

    struct Span {
        long index;
        int at, size;
    };
    auto spans = [](long frozen, long first, long count, int header, int limit, auto size) {
        std::vector<Span> out;
        int at = 0;
        if (header > 0) out.push_back({0, 0, header});
        at = header;
        for (long i = 1; i <= std::min(frozen, count); ++i) {
            int sz = size(i);
            if (sz > 0) out.push_back({i, at, sz});
            at += sz;
        }
        for (long i = first; i <= count && at < limit; ++i) {
            int sz = size(i);
            if (sz > 0) out.push_back({i, at, sz});
            at += sz;
        }
        return out;
    };
    auto colSize = [this](long c) { return ColPx(c); };
    auto rowSize = [this](long r) { return RowPx(r); };
    std::vector<Span> cols = spans(s.FrozenCols(), m_ctl->GetLeftCol(), s.MaxCols(), ColPx(0), view.width(), colSize);
    std::vector<Span> rows = spans(s.FrozenRows(), m_ctl->GetTopRow(), s.RowCount(), RowPx(0), view.height(), rowSize);

    p.save();
    p.setClipRect(view);
    for (const Span& r : rows) {
        // Rows and cells outside the exposed area are left as they are (a spill may start left of it).
        if (r.at > area.bottom() || r.at + r.size <= area.top()) continue;
        std::vector<Spill> spills;
        for (const Span& c : cols) {
            if (c.at > area.right()) continue;
            Spill spill;
            PaintCell(p, c.index, r.index, QRect(c.at, r.at, c.size, r.size), &spill);
            if (!spill.text.empty()) spills.push_back(std::move(spill));
        }
        for (const Spill& spill : spills) {
            // Over the following visible cells of the row that hold nothing.
            int right = spill.inner.right();
            bool after = false;
            for (const Span& c : cols) {
                if (c.index == spill.col) {
                    after = true;
                    continue;
                }
                if (!after) continue;
                // The first filled cell or header button ends the run. Text in column 2 with 3 and
                // 4 empty and 5 filled reaches to the padding of column 4. Hidden columns are not
                // in the list and so do not stop it.
                const Cell* next = s.FindCell(c.index, r.index);
                if ((next && next->value.kind != Value::Empty) ||
                    s.Style(s.StyleIdAt(c.index, r.index)).type == kTypeHeaderButton)
                    break;
                right = c.at + c.size - 1 - kTextPadding;
            }
            const QRect clip(spill.inner.left(), spill.inner.top(), right - spill.inner.left() + 1, spill.inner.height());
            const QStaticText& t = CachedText(spill.text, spill.styleId);
            p.save();
            // Intersecting keeps the clip to the view in force, so the text cannot run onto the
            // scroll bars.
            p.setClipRect(clip, Qt::IntersectClip);
            p.setPen(ToQColor(s.Style(spill.styleId).foreColor));
            p.setFont(CachedFont(spill.styleId));
            p.drawStaticText(QPointF(spill.inner.left(), spill.inner.top() + (spill.inner.height() - t.size().height()) / 2.0), t);
            p.restore();
        }
    }

    // Selection and active cell.
    auto selRange = [&](long a, long b, long count, long& lo, long& hi) {
        // An end of -1 means the full extent, so a block from (3, -1) to (3, -1) covers column 3
        // from row 1 to the last. Otherwise the ends are sorted, since a drag up or left gives
        // them in reverse.
        if (a == -1 || b == -1) lo = 1, hi = count;
        else lo = std::min(a, b), hi = std::max(a, b);
    };
    long sc1, sc2, sr1, sr2;
    selRange(m_ctl->GetSelBlockCol(), m_ctl->GetSelBlockCol2(), s.MaxCols(), sc1, sc2);
    selRange(m_ctl->GetSelBlockRow(), m_ctl->GetSelBlockRow2(), s.RowCount(), sr1, sr2);
    // A selection of one cell gets no tint; the frame of the active cell is enough to show it.
    bool multi = sc1 != sc2 || sr1 != sr2;
    for (const Span& r : rows) {
        if (r.index == 0) continue;
        for (const Span& c : cols) {
            if (c.index == 0) continue;
            QRect rc(c.at, r.at, c.size, r.size);
            if (multi && r.index >= sr1 && r.index <= sr2 && c.index >= sc1 && c.index <= sc2 &&
                !(r.index == m_ctl->GetActiveRow() && c.index == m_ctl->GetActiveCol()))
                p.fillRect(rc, kSelection);
            // The frame needs the grid's own focus, so it disappears while an editor or another
            // widget has it.
            if (r.index == m_ctl->GetActiveRow() && c.index == m_ctl->GetActiveCol() && hasFocus()) {
                p.setPen(QPen(kActiveFrame, 2));
                // The pen is 2 pixels wide, and the inset keeps the stroke inside the cell, where
                // neighbours do not paint over it.
                p.drawRect(rc.adjusted(1, 1, -1, -1));
            }
        }
    }
    // Frozen separators.
    p.setPen(kHeaderLine);
    // The separator takes the last pixel of the frozen band: a header of 20 and 60 pixels of
    // frozen rows put it at y = 79.
    if (s.FrozenRows() > 0) {
        int y = RowPx(0) + FrozenHeight() - 1;
        p.drawLine(0, y, view.width(), y);
    }
    if (s.FrozenCols() > 0) {
        int x = ColPx(0) + FrozenWidth() - 1;
        p.drawLine(x, 0, x, view.height());
    }
    // The clip to the view has to end here, because the corner lies outside it.
    p.restore();
    // The corner between the scroll bars.
    p.fillRect(QRect(view.width(), view.height(), width() - view.width(), height() - view.height()), palette().window());
}

// Paints one cell: background, text, grid lines, then its own borders. Header buttons take a
// separate path and return early. Text too wide for its cell may be handed back through spill
// instead of being drawn; an empty spill text tells the caller there is nothing left to do.
// Without a spill, wide text is clipped to the cell.
void GridWidget::PaintCell(QPainter& p, long col, long row, const QRect& rc, Spill* spill)
{
    const Sheet& s = m_ctl->GetSheet();
    std::uint32_t styleId = s.StyleIdAt(col, row);
    const CellStyle& st = s.Style(styleId);
    bool header = row == 0 || col == 0;
    const Cell* cell = s.FindCell(col, row);

    if (st.type == kTypeHeaderButton) {
        HeaderCellPaint info;
        info.col = col;
        info.row = row;
        info.rect = rc;
        info.text = QString::fromStdString(s.DisplayText(col, row));
        info.font = CachedFont(styleId);
        info.back = ToQColor(st.backColor);
        info.fore = ToQColor(st.foreColor);
        // The painter goes to outside code below, so the clip keeps that drawing in the cell and
        // the restore undoes any pen or font it leaves set.
        p.save();
        p.setClipRect(rc, Qt::IntersectClip);
        // An installed header painter goes first. If it returns false, the default raised look is
        // drawn and the draw event is raised on top; if it returns true, both are skipped.
        bool painted = m_ctl->GetHeaderPainter() && m_ctl->GetHeaderPainter()(p, info);
        if (!painted) {
            p.fillRect(rc, info.back);
            p.setPen(QColor(255, 255, 255));
            p.drawLine(rc.topLeft(), rc.topRight());
            p.drawLine(rc.topLeft(), rc.bottomLeft());
            p.setPen(kHeaderLine);
            p.drawLine(rc.bottomLeft(), rc.bottomRight());
            p.drawLine(rc.topRight(), rc.bottomRight());
            p.setFont(info.font);
            p.setPen(info.fore);
            p.drawText(rc.adjusted(kTextPadding, 0, -kTextPadding, 0), Qt::AlignCenter | Qt::TextWordWrap, info.text);
            m_ctl->RaiseDrawHeaderCell(p, col, row, rc);
        }
        p.restore();
        return;
    }

    p.fillRect(rc, ToQColor(st.backColor));
    std::string text;
    bool numeric = cell && cell->value.kind == Value::Number;
    // A stored value wins over the generated label. Otherwise row 0 shows the column name and
    // column 0 the row number, while the corner cell stays blank.
    if (cell && cell->value.kind != Value::Empty) text = s.DisplayText(col, row);
    else if (header && row == 0 && col > 0) text = ColumnName(col);
    else if (header && col == 0 && row > 0) text = std::to_string(row);

    if (!text.empty()) {
        int align;
        switch (st.align) {
        case 1: align = Qt::AlignRight; break;
        case 2: align = Qt::AlignHCenter; break;
        // Without an explicit alignment, numbers go right and other text left.
        default: align = numeric ? Qt::AlignRight : Qt::AlignLeft; break;
        }
        QRect inner = rc.adjusted(kTextPadding, 1, -kTextPadding, -1);
        p.setPen(ToQColor(st.foreColor));
        if (st.Wraps()) {
            p.setFont(CachedFont(styleId));
            p.drawText(inner, align | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(text));
        } else {
            // Single lines are laid out once and drawn from the cache.
            const QStaticText& t = CachedText(text, styleId);
            QSizeF size = t.size();
            double x = inner.left();
            // One is added because right() is the last pixel inside: an inner area from 4 to 95
            // and a text 40 wide give 96 - 40 = 56.
            if (align == Qt::AlignRight) x = inner.right() + 1 - size.width();
            else if (align == Qt::AlignHCenter) x = inner.left() + (inner.width() - size.width()) / 2.0;
            double y = inner.top() + (inner.height() - size.height()) / 2.0;
            bool clip = size.width() > inner.width() || size.height() > inner.height();
            // Only left-aligned text in data cells may run over its neighbours. A wide number is
            // cut at its own cell, so it cannot be taken for the content of the next one.
            if (spill && !header && !numeric && align == Qt::AlignLeft && size.width() > inner.width()) {
                spill->col = col;
                spill->styleId = styleId;
                spill->text = text;
                // The full row height is passed on, because the caller centres the text vertically
                // in this rectangle.
                spill->inner = QRect(inner.left(), rc.top(), inner.width(), rc.height());
            } else {
                if (clip) {
                    p.save();
                    p.setClipRect(inner, Qt::IntersectClip);
                }
                p.setFont(CachedFont(styleId));
                p.drawStaticText(QPointF(x, y), t);
                if (clip) p.restore();
            }
        }
    }
    // Each cell draws just its right and bottom line; the other two come from the cells to the
    // left and above, so lines are not doubled.
    p.setPen(header ? kHeaderLine : kGridLine);
    p.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
    p.drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
    if (st.borderSides) PaintBorders(p, st, rc);
}

// Draws on the outermost pixels of the cell, so a right or bottom border replaces the grid line
// there. The sides are bit flags and combine freely; a style other than 2 or 3 is solid.
void GridWidget::PaintBorders(QPainter& p, const CellStyle& s, const QRect& rc)
{
    Qt::PenStyle ps = s.borderStyle == 2 ? Qt::DashLine : (s.borderStyle == 3 ? Qt::DotLine : Qt::SolidLine);
    QPen pen(ToQColor(s.borderColor), 1, ps);
    p.setPen(pen);
    if (s.borderSides & kBorderLeft) p.drawLine(rc.left(), rc.top(), rc.left(), rc.bottom());
    if (s.borderSides & kBorderRight) p.drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
    if (s.borderSides & kBorderTop) p.drawLine(rc.left(), rc.top(), rc.right(), rc.top());
    if (s.borderSides & kBorderBottom) p.drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
    if (s.borderSides & kBorderRule) {
        // The rule lies 2 pixels above the bottom edge and is inset by 2 at both ends. Together
        // with a bottom border it makes a double line.
        int y = rc.bottom() - 2;
        p.drawLine(rc.left() + 2, y, rc.right() - 2, y);
    }
}

void GridWidget::resizeEvent(QResizeEvent*)
{
    // These are the sizes ViewportRect subtracts; change both places together or cells and bars
    // will overlap.
    int vw = m_vbar->sizeHint().width(), hh = m_hbar->sizeHint().height();
    m_vbar->setGeometry(width() - vw, 0, vw, std::max(0, height() - hh));
    m_hbar->setGeometry(0, height() - hh, std::max(0, width() - vw), hh);
    if (!m_ctl) return;
    SyncScrollBars();
    // A larger view can bring more rows into sight, so virtual mode schedules its data requests
    // again.
    if (m_ctl->GetVirtualMode()) m_ctl->ScheduleDataRequests();
}

// ---- mouse --------------------------------------------------------------------------------------------------------

void GridWidget::PressAt(QMouseEvent* e, bool doubleClick)
{
    QPoint pos = e->position().toPoint();
    // Taking the focus first makes an open editor lose it, so its entry is committed through
    // eventFilter before the click is acted on.
    setFocus(Qt::MouseFocusReason);
    // The first argument tells the phases apart: 0 for a press, 1 for a move and 2 for a release.
    m_ctl->RaiseMouse(0, ButtonCode(e->button()), ShiftState(e->modifiers()), pos.x(), pos.y());
    if (!m_ctl) return;
    if (e->button() != Qt::LeftButton) return;
    long col = 0, row = 0;
    // Tested before the cell hit, so the narrow zone at a border starts a resize instead of
    // selecting the column. A double click skips this and is handled as a click on the header.
    if (!doubleClick && NearColumnBorder(pos, m_resizeCol)) {
        CommitEditIfAny();
        m_drag = Drag::Resize;
        m_resizeStartX = pos.x();
        // The drag works from this starting width, so rounding in the pixel conversion does not
        // build up from move to move.
        m_resizeStartWidth = m_ctl->GetColWidth(m_resizeCol);
        return;
    }
    if (!HitTest(pos, col, row)) return;
    const Sheet& s = m_ctl->GetSheet();
    if (row == 0 && col >= 1) {
        if (doubleClick) return;
        CommitEditIfAny();
        // A row of -1 selects the whole column. A header button does not select; it just raises
        // the click.
        if (s.StyleAt(col, 0).type != kTypeHeaderButton) m_ctl->SetSelection(col, -1, col, -1);
        m_ctl->RaiseClick(col, 0);
        return;
    }
    if (col == 0 && row >= 1) {
        CommitEditIfAny();
        m_ctl->SetSelection(-1, row, -1, row);
        return;
    }
    if (col == 0 && row == 0) {
        CommitEditIfAny();
        m_ctl->SetSelection(-1, -1, -1, -1);
        return;
    }
    if (doubleClick) {
        // The click handler may move the active cell or drop the control, so the edit opens only
        // if the cell clicked is still the active one.
        m_ctl->RaiseClick(col, row);
        if (m_ctl && m_ctl->GetActiveCol() == col && m_ctl->GetActiveRow() == row && m_ctl->CellEditable(col, row))
            StartEdit(nullptr);
        return;
    }
    // The control can refuse the move; then no drag starts and the old anchor stays. The anchor is
    // the fixed end of a selection, shared with the Shift+arrow keys.
    if (m_ctl->MoveActive(col, row)) {
        m_anchorCol = col;
        m_anchorRow = row;
        m_drag = Drag::Select;
    }
}

void GridWidget::mousePressEvent(QMouseEvent* e)
{
    if (!m_ctl) return;
    PressAt(e, false);
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!m_ctl) return;
    PressAt(e, true);
}

void GridWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_ctl) return;
    QPoint pos = e->position().toPoint();
    // A move has no single button of its own, so the set of held buttons is passed.
    m_ctl->RaiseMouse(1, ButtonCode(e->buttons()), ShiftState(e->modifiers()), pos.x(), pos.y());
    if (!m_ctl) return;
    long col = 0, row = 0;
    switch (m_drag) {
    case Drag::Resize: {
        double w = m_resizeStartWidth + PixelsToWidth(pos.x() - m_resizeStartX);
        // Written straight to the sheet while dragging; the change event follows once, on release.
        // Dragging past the column's left edge stops at width 0.
        m_ctl->GetSheet().SetColWidth(m_resizeCol, std::max(0.0, w));
        SyncScrollBars();
        update();
        break;
    }
    case Drag::Select:
        // Over a header or outside the cells the selection stays as it was.
        if (HitTest(pos, col, row) && col >= 1 && row >= 1) m_ctl->SetSelection(m_anchorCol, m_anchorRow, col, row);
        break;
    case Drag::None: {
        long c;
        setCursor(NearColumnBorder(pos, c) ? Qt::SplitHCursor : Qt::ArrowCursor);
        break;
    }
    }
}

void GridWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_ctl) return;
    QPoint pos = e->position().toPoint();
    m_ctl->RaiseMouse(2, ButtonCode(e->button()), ShiftState(e->modifiers()), pos.x(), pos.y());
    if (!m_ctl) return;
    // A press on a border that ends with the width unchanged raises nothing.
    if (m_drag == Drag::Resize && m_ctl->GetColWidth(m_resizeCol) != m_resizeStartWidth)
        m_ctl->RaiseColWidthChange(m_resizeCol, m_resizeCol);
    m_drag = Drag::None;
}

void GridWidget::wheelEvent(QWheelEvent* e)
{
    if (!m_ctl) return;
    // One row per 40 units (a notch of 120 scrolls three rows); fine-grained wheels and touchpads send
    // smaller deltas, which add up until they make a row.
    int delta = e->angleDelta().y();
    // Turning the wheel the other way drops the remainder, so the new direction does not first
    // have to work off the old one.
    if (delta == 0 || (m_wheelRest != 0 && (delta > 0) != (m_wheelRest > 0))) m_wheelRest = 0;
    m_wheelRest += delta;
    // Division rounds towards zero and the remainder keeps its sign. Three deltas of 15 add up to
    // 45, which is one step with 5 left; a delta of -50 gives -1 with -10 left.
    int steps = m_wheelRest / 40;
    m_wheelRest -= steps * 40;
    if (steps) m_ctl->SetTopRow(m_ctl->GetTopRow() - steps);
    e->accept();
}

// ---- keyboard ------------------------------------------------------------------------------------------------------

bool GridWidget::event(QEvent* e)
{
    // QWidget::event would use Tab and Backtab to move the focus to another widget, so they are
    // taken here to move the active cell.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

// Moves the active cell by an offset, or with extend the far end of the selection, keeping both
// inside the sheet. When extending, the anchor stays: from anchor (2, 2) to (4, 2), a step right
// gives (2, 2) to (5, 2).
void GridWidget::MoveBy(long dc, long dr, bool extend)
{
    const Sheet& s = m_ctl->GetSheet();
    // The upper bound is at least 1, because std::clamp needs a valid range even for an empty
    // sheet.
    long col = std::clamp(m_ctl->GetActiveCol() + dc, 1L, std::max(1L, s.MaxCols()));
    long row = std::clamp(m_ctl->GetActiveRow() + dr, 1L, std::max(1L, s.RowCount()));
    // Hidden columns are passed over.
    while (dc != 0 && s.ColHidden(col) && col + (dc > 0 ? 1 : -1) >= 1 && col + (dc > 0 ? 1 : -1) <= s.MaxCols())
        col += dc > 0 ? 1 : -1;
    if (extend) {
        long c2 = m_ctl->GetSelBlockCol2() == -1 ? col : m_ctl->GetSelBlockCol2();
        long r2 = m_ctl->GetSelBlockRow2() == -1 ? row : m_ctl->GetSelBlockRow2();
        c2 = std::clamp(c2 + dc, 1L, std::max(1L, s.MaxCols()));
        r2 = std::clamp(r2 + dr, 1L, std::max(1L, s.RowCount()));
        m_ctl->SetSelection(m_anchorCol, m_anchorRow, c2, r2);
        m_ctl->ScrollIntoView(c2, r2, 0);
        return;
    }
    if (m_ctl->MoveActive(col, row)) {
        m_anchorCol = col;
        m_anchorRow = row;
    }
}

void GridWidget::keyPressEvent(QKeyEvent* e)
{
    if (!m_ctl) return;
    // With an open editor there are two cases: the editor has the focus and has passed the key up,
    // or the grid has the focus and hands the key down.
    if (Editing()) {
        if (m_editor->hasFocus()) {
            // A key the editor did not take came up to the grid: Up, Down and the page keys store the entry
            // and move on; anything else goes no further (sending it back would bounce it for ever).
            const long rows = std::max(1L, FullyVisibleRows(m_ctl->GetTopRow()) - 1);
            const long step = e->key() == Qt::Key_Up ? -1 : e->key() == Qt::Key_Down ? 1
                            : e->key() == Qt::Key_PageUp ? -rows : e->key() == Qt::Key_PageDown ? rows : 0;
            if (step != 0) {
                // Commit before moving, so the text is stored in the cell it was typed in and the
                // editor is gone when the active cell changes.
                CommitEditIfAny();
                if (m_ctl) MoveBy(0, step, false);
                return;
            }
            e->ignore();
            return;
        }
        // Keys that reach the grid while its editor is open belong to the editor.
        QCoreApplication::sendEvent(m_editor.data(), e);
        return;
    }
    bool shift = e->modifiers() & Qt::ShiftModifier;
    bool ctrl = e->modifiers() & Qt::ControlModifier;
    // One row less than fits, so a row of the old page stays in view: 20 full rows move by 19.
    long page = std::max(1L, FullyVisibleRows(m_ctl->GetTopRow()) - 1);
    if (e->matches(QKeySequence::Copy)) {
        m_ctl->CopyToClipboard();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Left: MoveBy(-1, 0, shift); return;
    case Qt::Key_Right: MoveBy(1, 0, shift); return;
    case Qt::Key_Up: MoveBy(0, -1, shift); return;
    case Qt::Key_Down: MoveBy(0, 1, shift); return;
    case Qt::Key_PageUp: MoveBy(0, -page, shift); return;
    case Qt::Key_PageDown: MoveBy(0, page, shift); return;
    // Shift is not passed on, since Shift+Tab means stepping back, not extending the selection.
    case Qt::Key_Tab: MoveBy(1, 0, false); return;
    case Qt::Key_Backtab: MoveBy(-1, 0, false); return;
    case Qt::Key_Home:
        if (ctrl) m_ctl->MoveActive(1, 1);
        else m_ctl->MoveActive(1, m_ctl->GetActiveRow());
        return;
    case Qt::Key_End:
        if (ctrl) m_ctl->MoveActive(m_ctl->GetMaxCols(), m_ctl->GetMaxRows());
        else m_ctl->MoveActive(m_ctl->GetMaxCols(), m_ctl->GetActiveRow());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (m_ctl->CellEditable(m_ctl->GetActiveCol(), m_ctl->GetActiveRow())) StartEdit(nullptr);
        return;
    default:
        break;
    }
    QString t = e->text();
    // Typing starts an edit with the character as the new content. It has to be handed over, as
    // the key press is used up before an editor exists. Ctrl is excluded so shortcuts do not open
    // one, and isPrint drops control characters such as Escape.
    if (!ctrl && !t.isEmpty() && t.at(0).isPrint() && m_ctl->CellEditable(m_ctl->GetActiveCol(), m_ctl->GetActiveRow())) {
        StartEdit(&t);
        return;
    }
    QWidget::keyPressEvent(e);
}

void GridWidget::keyReleaseEvent(QKeyEvent* e)
{
    // A held key produces repeated releases; just the final one is reported. Keys without a
    // virtual-key code raise nothing.
    if (!m_ctl || e->isAutoRepeat() || Editing()) return;
    short vk = VirtualKey(e->key());
    if (vk) m_ctl->RaiseKeyUp(vk, ShiftState(e->modifiers()));
}

// ---- editing ---------------------------------------------------------------------------------------------------------

void GridWidget::StartEdit(const QString* initial)
{
    // Opens an editor on the active cell, unless one is open or the cell is read-only. A null
    // initial text edits the current content; otherwise the given text replaces it.
    if (!m_ctl || Editing()) return;
    long col = m_ctl->GetActiveCol(), row = m_ctl->GetActiveRow();
    if (!m_ctl->CellEditable(col, row)) return;
    // CellRect fails for a cell scrolled out at the top or left, so the cell is brought into view
    // before its rectangle is taken.
    m_ctl->ScrollIntoView(col, row, 0);
    QRect rc;
    if (!CellRect(col, row, rc)) return;
    const Sheet& s = m_ctl->GetSheet();
    const CellStyle& st = s.StyleAt(col, row);
    // Numeric cells are edited from their value text, not the formatted display, so formatting
    // does not end up in the entry.
    QString current = QString::fromStdString(st.IsNumeric() ? s.ValueText(col, row) : s.DisplayText(col, row));
    QString text = initial ? *initial : current;
    QWidget* editor;
    if (st.multiLine && !st.IsNumeric()) {
        auto* pe = new QPlainTextEdit(this);
        pe->setPlainText(text);
        pe->moveCursor(QTextCursor::End);
        // Gives several lines of room: a cell 20 high gets an editor of 80, which is cut at the
        // edge of the view below.
        rc.setHeight(std::max(rc.height(), 4 * rc.height()));
        editor = pe;
    } else {
        auto* le = new QLineEdit(this);
        // Set before the text, so an existing longer content is cut to the limit too. A limit of 0
        // means none.
        if (!st.IsNumeric() && st.maxTextLength > 0) le->setMaxLength(st.maxTextLength);
        le->setText(text);
        le->setFrame(false);
        // Selecting the old content lets typing replace it. After a typed first character this
        // must not happen, or the next key would erase it.
        if (!initial) le->selectAll();
        editor = le;
    }
    editor->setFont(FontFor(st));
    editor->setGeometry(rc.intersected(ViewportRect()));
    editor->installEventFilter(this);
    // Recorded before the editor is shown and focused, because eventFilter recognises it by this
    // pointer.
    m_editor = editor;
    m_editCol = col;
    m_editRow = row;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

// The common end of commit and cancel. Does nothing when no editor is open, so callers need not
// check.
void GridWidget::FinishEdit(bool commit)
{
    QWidget* editor = m_editor.data();
    if (!editor) return;
    // Cleared first, so that a nested call, from a focus change or a handler run by the commit,
    // finds no editor and cannot store the text twice.
    m_editor = nullptr;
    QString text;
    if (auto* le = qobject_cast<QLineEdit*>(editor)) text = le->text();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(editor)) text = pe->toPlainText();
    editor->removeEventFilter(this);
    // Read before hide(), which takes the focus away. The grid takes it back only if the editor
    // had it, so a click into another widget is not undone.
    bool hadFocus = editor->hasFocus();
    editor->hide();
    // The call can come from within the editor's own event, through eventFilter, so the widget has
    // to live until that event is over.
    editor->deleteLater();
    if (commit && m_ctl) {
        // The value is stored before the event is raised, so a handler already finds the new
        // content in the cell.
        m_ctl->CommitEdit(m_editCol, m_editRow, text.toStdString());
        if (m_ctl) m_ctl->RaiseEditCommit(m_editCol, m_editRow);
    }
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    update();
}

void GridWidget::CommitEditIfAny() { FinishEdit(true); }

// Reads the text typed so far without closing the editor. The outputs are left alone when it
// returns false.
bool GridWidget::PendingEdit(long& col, long& row, std::string& text) const
{
    QWidget* editor = m_editor.data();
    if (!editor) return false;
    if (auto* le = qobject_cast<QLineEdit*>(editor)) text = le->text().toStdString();
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(editor)) text = pe->toPlainText().toStdString();
    else return false;
    col = m_editCol;
    row = m_editRow;
    return true;
}
void GridWidget::CancelEdit() { FinishEdit(false); }

// Handles the keys that end an edit and returns true if the key was used up. Escape discards; Tab
// and Backtab commit and step sideways.
bool GridWidget::EditorKey(int key, bool ctrl)
{
    if (!Editing()) return false;
    auto* multi = qobject_cast<QPlainTextEdit*>(m_editor.data());
    switch (key) {
    case Qt::Key_Escape:
        CancelEdit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In a multi-line editor plain Enter adds a line and Ctrl+Enter commits; in a single-line
        // one both commit.
        if (multi && !ctrl) {
            multi->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        CommitEditIfAny();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        CommitEditIfAny();
        if (m_ctl) MoveBy(key == Qt::Key_Tab ? 1 : -1, 0, false);
        return true;
    default:
        return false;
    }
}

// Sees the editor's events before the editor does. A key used by EditorKey stops here; the rest
// goes on to the editor. Losing the focus commits the entry, and that event still reaches the
// editor, which FinishEdit deletes later rather than at once.
bool GridWidget::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_editor.data()) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (EditorKey(k->key(), (k->modifiers() & Qt::ControlModifier) != 0)) return true;
        } else if (e->type() == QEvent::FocusOut) {
            CommitEditIfAny();
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace grid
