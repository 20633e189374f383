// The widget of a GridControl: paints the cells, the header row and column, frozen rows and columns, the
// selection and the active cell; scrolls by whole rows and columns (any row can be the top row); edits
// editable cells in place; forwards mouse and keyboard input to the control.
#pragma once

#include "grid/CellStyle.h"

#include <QFont>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

#include <string>
#include <unordered_map>
#include <vector>

class QScrollBar;

namespace grid {

class GridControl;

class GridWidget : public QWidget {
public:
    static constexpr int kTextPadding = 3;

    GridWidget(GridControl& control, QWidget* parent);
    ~GridWidget() override;

    // The control is going away: the widget stops forwarding to it.
    void Detach() { m_ctl = nullptr; }

    // ---- geometry (client pixels) ----------------------------------------------------------------------------
    QRect ViewportRect() const;
    long VisibleRows(long top) const;
    long FullyVisibleRows(long top) const;
    long VisibleCols(long left) const;
    long FullyVisibleCols(long left) const;
    long TopRowShowingAtBottom(long row) const;
    long LeftColShowingAtRight(long col) const;
    // The cell's rectangle; false for a zero-width (hidden) column or a zero-height row, or a cell that lies
    // before the first row or column in view.
    bool CellRect(long col, long row, QRect& rect) const;
    bool HitTest(const QPoint& p, long& col, long& row) const;

    void SyncScrollBars();
    void ResetCaches()
    {
        m_fonts.clear();
        m_texts.clear();
    }

    // ---- in-place editing ------------------------------------------------------------------------------------
    bool Editing() const { return m_editor != nullptr; }
    void StartEdit(const QString* initial);
    void CommitEditIfAny();
    // The text in the open editor and the cell it edits; false when no editor is open.
    bool PendingEdit(long& col, long& row, std::string& text) const;
    void CancelEdit();
    // The keys that end an entry, as the open editor takes them: Escape cancels it, Enter stores it (a
    // multi-line editor takes Enter as a line break and Ctrl+Enter as the end), Tab stores it and moves on.
    // False when no editor is open or the key is none of these.
    bool EditorKey(int qtKey, bool ctrl);

    static QFont FontFor(const CellStyle& s);
    // Paints the visible part of the grid (the paint event and the benchmarks call it).
    // Paints the cells that meet exposed (all of them when it is empty).
    void PaintContents(QPainter& p, const QRect& exposed = QRect());

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int RowPx(long r) const;
    int ColPx(long c) const;
    int FrozenHeight() const;
    int FrozenWidth() const;
    const QFont& CachedFont(std::uint32_t styleId);
    const QStaticText& CachedText(const std::string& text, std::uint32_t styleId);
    // A left-aligned single-line text wider than its cell, drawn once its row is painted: it runs on over the
    // empty cells to its right, as in a spreadsheet.
    struct Spill {
        long col = 0;
        std::uint32_t styleId = 0;
        std::string text;
        QRect inner;
    };
    void PaintCell(QPainter& p, long col, long row, const QRect& rc, Spill* spill = nullptr);
    void PaintBorders(QPainter& p, const CellStyle& s, const QRect& rc);
    bool NearColumnBorder(const QPoint& p, long& col) const;
    void PressAt(QMouseEvent* e, bool doubleClick);
    void MoveBy(long dc, long dr, bool extend);
    void FinishEdit(bool commit);

    GridControl* m_ctl;
    QScrollBar* m_vbar;
    QScrollBar* m_hbar;
    bool m_syncing = false;
    std::unordered_map<std::uint32_t, QFont> m_fonts;
    std::unordered_map<std::string, QStaticText> m_texts;   // laid-out single-line texts by style and text

    enum class Drag { None, Select, Resize } m_drag = Drag::None;
    long m_anchorCol = 1, m_anchorRow = 1;
    long m_resizeCol = 0;
    int m_resizeStartX = 0;
    int m_wheelRest = 0;   // wheel delta not yet turned into whole rows
    double m_resizeStartWidth = 0;

    QPointer<QWidget> m_editor;
    long m_editCol = 0, m_editRow = 0;
};

}  // namespace grid
