/*
 * Drives the grid control as a program and a user would: properties set an address and values,
 * SetAction carries out a command, and QTest or hand-made Qt events stand in for mouse, wheel and
 * keyboard. Results are read back through getters, the sheet behind the control, recorded event
 * callbacks, painted pixels or saved files. The address set by column and row persists between
 * calls, so each step has to set it before it reads or writes a cell. Virtual rows get a fixture
 * of their own, whose callback plays the data source.
 */
#include "grid/GridControl.h"
#include "grid/GridWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <ostream>
#include <set>

using namespace grid;

namespace {

// A fresh control for each test, with five columns and more rows than the widget can show at once,
// so that scrolling has an effect.
class Grid : public ::testing::Test {
protected:
    void SetUp() override
    {
        g.Widget()->resize(420, 320);
        g.SetMaxCols(5);
        g.SetMaxRows(40);
    }
    // Addresses one cell. Block mode is switched off because a second corner left by Block would
    // otherwise still take part; -1 addresses a whole column or row.
    void At(long c, long r)
    {
        g.SetBlockMode(false);
        g.SetCol(c);
        g.SetRow(r);
    }
    // Addresses a rectangle. The second corner counts only while block mode is on.
    void Block(long c1, long r1, long c2, long r2)
    {
        g.SetBlockMode(true);
        g.SetCol(c1);
        g.SetRow(r1);
        g.SetCol2(c2);
        g.SetRow2(r2);
    }
    // Reads from the sheet directly, so the control's current address is neither used nor moved.
    std::string Text(long c, long r) { return g.GetSheet().DisplayText(c, r); }
    // Gives a point in widget pixels for mouse events. The cell has to be in view, or the test is
    // marked as failed.
    QPoint Centre(long c, long r)
    {
        QRect rc;
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns a point.
        EXPECT_TRUE(g.CellPixelRect(c, r, rc)) << c << "," << r;
        return rc.center();
    }

    GridControl g;
};

// ---- addressing ---------------------------------------------------------------------------------------------

struct AddressCase {
    // The name describes the case in the output; the other fields are the address to set and the
    // cells it must reach.
    const char* name;
    bool block;
    long col, row, col2, row2;
    std::set<std::pair<long, long>> written;   // cells of columns 0..3, rows 0..3 that get the text
};

std::ostream& operator<<(std::ostream& os, const AddressCase& c) { return os << c.name; }

class Addressing : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addressing, SetTextWritesTheAddressedCells)
{
    const AddressCase& c = GetParam();
    GridControl g;
    g.SetMaxCols(3);
    g.SetMaxRows(3);
    g.SetBlockMode(c.block);
    g.SetCol(c.col);
    g.SetRow(c.row);
    // The second corner is set in each case, also with block mode off, which proves that it is
    // ignored there.
    g.SetCol2(c.col2);
    g.SetRow2(c.row2);
    g.SetText("x");
    // Row 0 and column 0 are the headers. They are checked too, so a whole row or column that
    // spills into them fails.
    for (long r = 0; r <= 3; ++r)
        for (long col = 0; col <= 3; ++col)
            EXPECT_EQ(g.GetSheet().DisplayText(col, r) == "x", c.written.count({col, r}) == 1) << col << "," << r;
    // The address persists: a getter reads the first addressed cell.
    EXPECT_EQ(g.GetText(), c.written.empty() ? "" : "x");
}

// -1 stands for all columns or all rows, without the headers: column 3 with row -1 reaches rows 1
// to 3 but not 0. Corners may come in either order. An address outside the 3 by 3 sheet writes
// nothing and reads back as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Addressing,
    ::testing::Values(AddressCase{"cell", false, 2, 3, 9, 9, {{2, 3}}},
                      AddressCase{"block", true, 1, 2, 2, 3, {{1, 2}, {2, 2}, {1, 3}, {2, 3}}},
                      AddressCase{"reversed block", true, 2, 3, 1, 2, {{1, 2}, {2, 2}, {1, 3}, {2, 3}}},
                      AddressCase{"block mode off ignores the second corner", false, 1, 1, 3, 3, {{1, 1}}},
                      AddressCase{"whole row", false, -1, 2, 0, 0, {{1, 2}, {2, 2}, {3, 2}}},
                      AddressCase{"whole row as a block", true, -1, 2, -1, 2, {{1, 2}, {2, 2}, {3, 2}}},
                      AddressCase{"whole column", false, 3, -1, 0, 0, {{3, 1}, {3, 2}, {3, 3}}},
                      AddressCase{"header row", false, -1, 0, 0, 0, {{1, 0}, {2, 0}, {3, 0}}},
                      AddressCase{"header cell", false, 2, 0, 0, 0, {{2, 0}}},
                      AddressCase{"row header", false, 0, 1, 0, 0, {{0, 1}}},
                      AddressCase{"outside", false, 7, 7, 0, 0, {}},
                      AddressCase{"whole sheet", false, -1, -1, 0, 0,
                                  {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}}));

TEST_F(Grid, FormatsApplyToBlocksAndWholeColumns)
{
    Block(1, 1, 2, 2);
    g.SetCellOption(207, 1);
    g.SetBackColor(Rgb(1, 2, 3));
    // The far corner of the block has the formats, while the cell at (3, 1), just beside it, keeps
    // the default.
    At(2, 2);
    EXPECT_EQ(g.GetCellOption(207), 1);
    EXPECT_EQ(g.GetBackColor(), Rgb(1, 2, 3));
    At(3, 1);
    EXPECT_EQ(g.GetCellOption(207), 0);
    // A whole column reaches rows added later.
    At(4, -1);
    g.SetCellType(kTypeNumber);
    g.SetDecimalPlaces(3);
    // Row 55 did not exist when the column got its format, so it can have it only from the column
    // itself.
    g.SetMaxRows(60);
    At(4, 55);
    g.SetText("2");
    // The text is formatted with the three decimals, while the value stays as it was entered.
    EXPECT_EQ(g.GetText(), "2.000");
    EXPECT_EQ(g.GetValue(), "2");
    // Option 168 and unknown ids are stored or ignored, never mixed up.
    g.SetCellOption(168, 2);
    // An unknown id is accepted without effect and reads back as 0.
    g.SetCellOption(9999, 5);
    EXPECT_EQ(g.GetCellOption(168), 2);
    EXPECT_EQ(g.GetCellOption(9999), 0);
}

TEST_F(Grid, BorderActionAddsSidesAndStyleZeroRemovesThem)
{
    At(2, 2);
    // Sides are bits, and setting them changes nothing until the action runs. 3 and then 12 add up
    // to 15; side 1 with style 0 takes only that bit away, 15 - 1 = 14.
    g.SetBorderSides(3);
    g.SetBorderStyle(1);
    g.SetBorderColor(Rgb(9, 9, 9));
    g.SetAction(kActionBorder);
    g.SetBorderSides(12);
    g.SetAction(kActionBorder);
    EXPECT_EQ(g.GetSheet().StyleAt(2, 2).borderSides, 15);
    g.SetBorderSides(1);
    g.SetBorderStyle(0);
    g.SetAction(kActionBorder);
    EXPECT_EQ(g.GetSheet().StyleAt(2, 2).borderSides, 14);
    // Removing one side leaves the colour of the others.
    EXPECT_EQ(g.GetSheet().StyleAt(2, 2).borderColor, Rgb(9, 9, 9));
}

// ---- view: top row, frozen rows, rectangles, going to cells -------------------------------------------------------

TEST_F(Grid, GoToPositionsAndFrozenRows)
{
    g.SetFrozenRows(1);
    // The frozen row is not counted as scrolling, so the top row starts at 2.
    EXPECT_EQ(g.GetTopRow(), 2);
    long visible = g.GetVisibleRowCount();
    ASSERT_GT(visible, 5);
    // Position 3 makes any row the top row, the last one too.
    g.SetGoToPosition(3);
    // Row 40 is the last row, so reaching the top leaves empty space below it.
    for (long r : {10L, 40L, 2L}) {
        At(1, r);
        g.SetAction(kActionGoTo);
        EXPECT_EQ(g.GetTopRow(), r);
    }
    // Position 6 puts the row at the bottom; others scroll only as far as needed.
    g.SetGoToPosition(6);
    At(1, 30);
    g.SetAction(kActionGoTo);
    EXPECT_TRUE(g.IsCellVisible(1, 30, false));
    // Row 30 in view and row 31 not in view together mean that row 30 is the lowest one.
    EXPECT_FALSE(g.IsCellVisible(1, 31, false));
    long top = g.GetTopRow();
    g.SetGoToPosition(5);
    // This row is already in view, so going to it must not scroll.
    At(1, top + 1);
    g.SetAction(kActionGoTo);
    EXPECT_EQ(g.GetTopRow(), top);
    // Frozen row 1 stays in view and header cells start at the top.
    EXPECT_TRUE(g.IsCellVisible(2, 1, false));
    long x, y, w, h;
    ASSERT_TRUE(g.GetCellRect(2, 0, &x, &y, &w, &h));
    EXPECT_EQ(y, 0);
    // Rectangles are given in twips and column widths in a unit of their own, so the width is
    // converted to pixels first and then to twips.
    EXPECT_EQ(w, WidthToPixels(g.GetColWidth(2)) * kTwipsPerPixel);
    EXPECT_FALSE(g.GetCellRect(1, 2, &x, &y, &w, &h));   // scrolled away
    // A hidden column has no rectangle, not even for its header.
    At(3, -1);
    g.SetColHidden(true);
    EXPECT_FALSE(g.GetCellRect(3, 0, &x, &y, &w, &h));
}

TEST_F(Grid, ActivateRaisesLeaveCellWhichCanCancel)
{
    std::vector<std::array<long, 4>> seen;
    bool veto = false;
    // The callback gets the cell being left and then the one being entered; setting cancel to
    // non-zero keeps the active cell where it is.
    g.Events().LeaveCell = [&](long c, long r, long nc, long nr, int* cancel) {
        seen.push_back({c, r, nc, nr});
        if (veto) *cancel = 1;
    };
    // Row 30 is below the first screen, so activating it also has to scroll it into view.
    At(2, 30);
    g.SetAction(kActionActivate);
    EXPECT_EQ(g.GetActiveCol(), 2);
    EXPECT_EQ(g.GetActiveRow(), 30);
    EXPECT_TRUE(g.IsCellVisible(2, 30, false));
    // From here on each attempt to leave cell (2, 30) is refused.
    veto = true;
    At(3, 3);
    g.SetAction(kActionActivate);
    EXPECT_EQ(g.GetActiveRow(), 30);
    // The user's click is vetoed the same way.
    QTest::mouseClick(g.Widget(), Qt::LeftButton, {}, Centre(2, g.GetTopRow()));
    EXPECT_EQ(g.GetActiveRow(), 30);
    // Vetoed moves raise the event as well: one accepted action, one refused action and one
    // refused click.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::array<long, 4>{1, 1, 2, 30}));
    EXPECT_EQ(seen[1], (std::array<long, 4>{2, 30, 3, 3}));
}

// ---- mouse and keyboard events ------------------------------------------------------------------------------------

TEST_F(Grid, ClickEventIsASingleHeaderClickOrADoubleClickOnACell)
{
    std::vector<std::pair<long, long>> clicks;
    g.Events().Click = [&](long c, long r) { clicks.push_back({c, r}); };
    std::vector<std::array<long, 3>> mouse;
    g.Events().MouseDown = [&](short b, short, long x, long y) { mouse.push_back({b, x, y}); };
    // Releases are stored with a negative button number, which tells them apart from presses in
    // the one list.
    g.Events().MouseUp = [&](short b, short, long x, long y) { mouse.push_back({-b, x, y}); };

    QPoint header = Centre(3, 0);
    // A double click arrives as a click followed by the double-click event.
    auto doubleClick = [&](QPoint p) {
        QTest::mouseClick(g.Widget(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g.Widget(), Qt::LeftButton, {}, p);
    };
    QTest::mouseClick(g.Widget(), Qt::LeftButton, {}, header);
    doubleClick(header);   // a header double click counts as one click
    QTest::mouseClick(g.Widget(), Qt::LeftButton, {}, Centre(2, 3));
    doubleClick(Centre(2, 3));
    // The header click and the header double click give one event each. The single click on cell
    // (2, 3) gives none, and its double click gives one.
    EXPECT_EQ(clicks, (std::vector<std::pair<long, long>>{{3, 0}, {3, 0}, {2, 3}}));
    ASSERT_GE(mouse.size(), 2u);
    EXPECT_EQ(mouse[0], (std::array<long, 3>{1, header.x(), header.y()}));
    // The second entry is the release that belongs to the first press.
    EXPECT_EQ(mouse[1][0], -1);
    // A header click selects the column.
    QTest::mouseClick(g.Widget(), Qt::LeftButton, {}, Centre(4, 0));
    EXPECT_EQ(g.GetSelBlockCol(), 4);
    // Row -1 means that the selection covers the whole column.
    EXPECT_EQ(g.GetSelBlockRow(), -1);
}

TEST_F(Grid, KeyUpCarriesTheVirtualKeyAndShiftState)
{
    std::vector<std::pair<short, short>> keys;
    // The key arrives through a pointer that belongs to the caller, so its value is copied while
    // the callback runs.
    g.Events().KeyUp = [&](short* key, short shift) { keys.push_back({*key, shift}); };
    QTest::keyClick(g.Widget(), Qt::Key_Delete);
    QTest::keyClick(g.Widget(), Qt::Key_A, Qt::ShiftModifier);
    ASSERT_GE(keys.size(), 2u);
    // 0x2E is the Windows virtual-key code of Delete, not Qt's own key number.
    EXPECT_EQ(keys[0], (std::pair<short, short>{0x2E, 0}));
    // The test searches the list because Shift may report a release of its own next to the one for
    // A.
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::pair<short, short>{'A', 1}), keys.end());
    // Arrow keys move the active cell.
    QTest::keyClick(g.Widget(), Qt::Key_Down);
    QTest::keyClick(g.Widget(), Qt::Key_Right);
    // The active cell starts at (1, 1), so one step down and one to the right lead to (2, 2).
    EXPECT_EQ(g.GetActiveCol(), 2);
    EXPECT_EQ(g.GetActiveRow(), 2);
}

TEST_F(Grid, WheelScrollsThreeRowsANotchAndAddsUpSmallSteps)
{
    // A notch of 120 units moves three rows, so 40 units make one row. Four steps of 15 give 60:
    // one row is scrolled and 20 units are left waiting. Four steps of 30 give the full 120 and so
    // three rows.
    struct WheelCase {
        std::vector<int> deltas;   // angle deltas of successive events, negative = towards the end
        long top;                  // top row afterwards, from row 10
    };
    const WheelCase cases[] = {
        {{-120}, 13},
        {{120}, 7},
        {{-15, -15, -15, -15}, 11},   // a fine wheel: 60 units make one row, the rest waits
        {{-30, -30, -30, -30}, 13},
        {{-30, 30, -30}, 10},         // a change of direction drops what was left over
    };
    for (const WheelCase& c : cases) {
        g.SetTopRow(10);
        // An event with no movement goes between the cases, since units still waiting from one
        // case must not count towards the next.
        QWheelEvent reset(QPointF(50, 50), g.Widget()->mapToGlobal(QPointF(50, 50)), {}, {}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(g.Widget(), &reset);
        for (int d : c.deltas) {
            QWheelEvent e(QPointF(50, 50), g.Widget()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, d), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(g.Widget(), &e);
        }
        EXPECT_EQ(g.GetTopRow(), c.top) << c.deltas.size() << " events of " << c.deltas[0];
    }
}

TEST_F(Grid, DraggingAColumnBorderRaisesTheWidthEvent)
{
    std::vector<std::pair<long, long>> changes;
    g.Events().ColWidthChange = [&](long a, long b) { changes.push_back({a, b}); };
    QRect rc;
    ASSERT_TRUE(g.CellPixelRect(2, 0, rc));
    // QRect's right() is the last pixel inside the column, so one more lands on the border.
    QPoint border(rc.right() + 1, rc.center().y());
    double before = g.GetColWidth(2);
    QTest::mousePress(g.Widget(), Qt::LeftButton, {}, border);
    // The move is built by hand because it has to carry the left button as held down; otherwise it
    // would not be a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(35, 0)), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(g.Widget(), &move);
    QTest::mouseRelease(g.Widget(), Qt::LeftButton, {}, border + QPoint(35, 0));
    // Dragging 35 pixels widens the column by 5 units, which is 7 pixels a unit.
    EXPECT_NEAR(g.GetColWidth(2), before + 5.0, 0.01);
    // One drag raises one event, with the column as both arguments.
    EXPECT_EQ(changes, (std::vector<std::pair<long, long>>{{2, 2}}));
}

TEST_F(Grid, HeaderButtonCellsGoToTheProgramsPainter)
{
    At(2, 0);
    g.SetText("Description");
    g.SetCellType(kTypeHeaderButton);
    g.SetFontSize(12.0f);
    std::vector<HeaderCellPaint> painted;
    g.SetHeaderPainter([&](QPainter& p, const HeaderCellPaint& cell) {
        painted.push_back(cell);
        // The fill colour lets the test see whether the painter's work is still there after the
        // grid has finished its pass.
        p.fillRect(cell.rect, Qt::red);
        return true;
    });
    // Painting into an image makes the pixels readable without a window on the screen.
    QImage img(g.Widget()->size(), QImage::Format_ARGB32);
    QPainter p(&img);
    g.Widget()->PaintContents(p);
    p.end();
    // Only the cell at (2, 0) has the button type, so one pass calls the painter once.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].col, 2);
    EXPECT_EQ(painted[0].text, "Description");
    EXPECT_DOUBLE_EQ(painted[0].font.pointSizeF(), 12.0);
    QRect rc;
    ASSERT_TRUE(g.CellPixelRect(2, 0, rc));
    EXPECT_EQ(painted[0].rect, rc);
    EXPECT_EQ(QColor(img.pixel(rc.center())), QColor(Qt::red));
    // Without a painter, event 13 is raised with the painter of the pass available.
    g.SetHeaderPainter(nullptr);
    std::vector<long> drawn;
    g.Events().DrawHeaderCell = [&](long c, long r, long, long, long, long, long, long) {
        // Column and row are packed into one number: column 2 in row 0 gives 200.
        drawn.push_back(c * 100 + r);
        EXPECT_NE(g.ActivePainter(), nullptr);
    };
    QPainter p2(&img);
    g.Widget()->PaintContents(p2);
    EXPECT_EQ(drawn, std::vector<long>{200});
    // The painter is available only during the pass; a pointer kept after it would refer to a
    // finished painter.
    EXPECT_EQ(g.ActivePainter(), nullptr);
}

// ---- editing -------------------------------------------------------------------------------------------------------

TEST_F(Grid, TheUserEditsUnlockedCellsOnly)
{
    g.Widget()->show();
    // The number format and the limits go to the whole column, so rows 1 and 2 both have them.
    At(1, -1);
    g.SetCellType(kTypeNumber);
    g.SetDecimalPlaces(3);
    g.SetMinValue(-99999999.999);
    g.SetMaxValue(99999999.999);
    At(5, 1);
    g.SetCellType(kTypeNumber);
    // E1 shows twice the entry in A1, which tells whether an edit recalculates the formulas that
    // depend on it.
    g.SetFormula("A#*2");
    At(1, 2);
    g.SetCellOption(64, 1);   // locked

    struct Entry {
        long row;
        const char* typed;
        const char* shown;
    };
    // The entries run in order on the same sheet. 12.34567 is rounded to three decimals, text
    // without a number becomes 0, and a number above the maximum is cut to it. Row 2 is locked, so
    // typing there leaves it empty.
    for (Entry e : {Entry{1, "12.34567", "12.346"}, Entry{1, "abc", "0.000"}, Entry{1, "123456789012", "99999999.999"},
                    Entry{2, "5", ""}}) {
        At(1, e.row);
        g.SetAction(kActionActivate);
        QTest::keyClicks(g.Widget(), e.typed);
        QTest::keyClick(g.Widget(), Qt::Key_Return);
        EXPECT_EQ(Text(1, e.row), e.shown) << e.typed;
    }
    // The last accepted entry is 99999999.999, and twice that is 199999999.998, which rounds to
    // this text at two decimals.
    EXPECT_EQ(Text(5, 1), "200000000.00");   // the formula followed the edit
    // Escape leaves the cell as it was.
    At(1, 1);
    g.SetAction(kActionActivate);
    QTest::keyClicks(g.Widget(), "7");
    QTest::keyClick(g.Widget(), Qt::Key_Escape);
    // The 7 typed before Escape must be gone.
    EXPECT_EQ(Text(1, 1), "99999999.999");
    g.Widget()->hide();
}

// ---- structure actions, sorting, selection and copy ------------------------------------------------------------------

TEST_F(Grid, InsertDeleteAndSortKeepTheCostListShape)
{
    // Three lines, spare row 4, totals row 5.
    g.SetMaxRows(5);
    At(2, -1);
    g.SetCellType(kTypeNumber);
    for (int r = 1; r <= 3; ++r) {
        At(1, r);
        // Rows 1 to 3 get the letters c, b and a, so the order by letter differs from the order of
        // rows.
        g.SetText(std::string(1, static_cast<char>('d' - r)));
        At(2, r);
        // The formulas give 3, 6 and 9, so each line can be recognised by its value after it has
        // moved.
        g.SetFormula("3*" + std::to_string(r));
    }
    At(2, 5);
    g.SetFormula("SUM(B1:B3)");
    // Add a line above the spare row: raise the count, insert at the old spare row.
    g.SetMaxRows(6);
    Block(-1, 4, -1, 4);
    g.SetAction(kActionInsertRows);
    At(2, 6);
    // The insertion at row 4 pushes the totals row from 5 to 6. The range ends in row 3, above the
    // new row, so it does not grow.
    EXPECT_EQ(g.GetFormula(), "SUM(B1:B3)");
    At(1, 4);
    g.SetText("z");
    // Sort the lines by column 1 descending; spare and totals stay.
    g.SetSortBy(0);
    g.SetSortKey(1, 1);
    // Order 2 sorts downwards. The second key is set to column 0, which leaves it unused.
    g.SetSortKeyOrder(1, 2);
    g.SetSortKey(2, 0);
    g.SetSortKeyOrder(2, 0);
    // The block ends at row 4, so the spare row 5 and the totals row 6 are not part of the sort.
    Block(1, 1, 5, 4);
    g.SetAction(kActionSort);
    EXPECT_EQ(Text(1, 1) + Text(1, 2) + Text(1, 3) + Text(1, 4), "zcba");
    // Remove two lines: the total shrinks with them.
    Block(-1, 2, -1, 3);
    g.SetAction(kActionDeleteRows);
    At(2, 4);
    // Rows 2 and 3 held c and b. Of the range B1:B3 only row 1 is left, and the totals row moves
    // from 6 to 4.
    EXPECT_EQ(g.GetFormula(), "SUM(B1:B1)");
    // Select and copy.
    Block(1, 1, 2, 2);
    g.SetAction(kActionSelectBlock);
    EXPECT_EQ(g.GetSelBlockRow(), 1);
    EXPECT_EQ(g.GetSelBlockCol2(), 2);
    // Cells are separated by tabs and each row ends with a newline. The line z has no value in
    // column 2; a shows 9.00 because its formula 3*3 moved with it in the sort.
    EXPECT_EQ(g.SelectionText(), "z\t\na\t9.00\n");
    g.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "z\t\na\t9.00\n");
}

// ---- virtual rows ---------------------------------------------------------------------------------------------------

class VirtualRows : public Grid {
protected:
    // Replaces the fixture's plain rows with 100000 virtual ones, asked for 24 at a time and with
    // 72 kept in memory. The callback fills the requested rows and reports how many it has loaded.
    void SetUp() override
    {
        Grid::SetUp();
        g.SetMaxRows(0);
        g.SetVirtualMode(true);
        g.SetVirtualRowsAtOnce(24);
        g.SetVirtualRowsInMemory(72);
        g.SetVirtualMaxRows(100000);
        g.SetFrozenRows(1);
        g.Events().QueryData = [this](long row, long need, long* loaded, short dir, int*, int*) {
            requests.push_back({row, need, dir});
            // The handler calls back into the grid, painting off, as the viewers do.
            bool redraw = g.GetRedraw();
            // The earlier painting state is put back afterwards instead of simply switching
            // painting on, since a request may arrive while it is already off.
            g.SetRedraw(false);
            for (long r = row; r < row + need; ++r) {
                At(1, r);
                g.SetText("row " + std::to_string(r));
                // The row's own number is stored as its data, so an evicted row can be told by its
                // 0.
                g.SetRowData(r, r);
            }
            g.SetRedraw(redraw);
            *loaded = need;
        };
    }
    // Asks for each row, since the control is not used here to give a total; the bool adds 0 or 1.
    long Loaded()
    {
        long n = 0;
        for (long r = 1; r <= g.GetMaxRows(); ++r) n += g.IsRowLoaded(r);
        return n;
    }
    // Each entry holds the first row asked for, the number of rows and the direction: 0 without
    // scrolling, 1 towards the end, 2 towards the start.
    std::vector<std::array<long, 3>> requests;
};

TEST_F(VirtualRows, AskForMissingRowsAndEvictFarOnes)
{
    EXPECT_EQ(g.GetMaxRows(), 100000);
    // Handles the waiting requests at once, so the test need not run the event loop.
    g.ProcessDataRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], (std::array<long, 3>{1, 24, 0}));   // the frozen row first, RowsAtOnce rows
    EXPECT_EQ(Text(1, 2), "row 2");

    // Scrolling far asks from the first missing row in view; far rows are evicted to "not loaded".
    requests.clear();
    g.SetTopRow(50000);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], (std::array<long, 3>{50000, 24, 1}));
    EXPECT_EQ(Text(1, 50000), "row 50000");
    g.SetTopRow(60000);
    g.SetTopRow(70000);
    // Ten rows back from 70000, so the last request must carry direction 2.
    g.SetTopRow(69990);
    EXPECT_EQ(requests.back(), (std::array<long, 3>{69990, 24, 2}));
    // The frozen row is kept in addition to the 72 rows in memory.
    EXPECT_LE(Loaded(), 72 + 1);
    EXPECT_TRUE(g.IsRowLoaded(1));            // frozen rows stay
    // Row 20 came with the first request for rows 1 to 24, so it was loaded once and has been
    // dropped since.
    EXPECT_FALSE(g.IsRowLoaded(20));
    EXPECT_EQ(g.GetRowData(20), 0);
    EXPECT_EQ(Text(1, 20), "");

    // Near the end, never beyond VirtualMaxRows.
    requests.clear();
    g.SetTopRow(99995);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0][0], 99995);
    // Rows 99995 to 100000 are six rows, so the usual 24 are cut down to that.
    EXPECT_EQ(requests[0][1], 6);

    // Action 30 asks again for what is in view.
    requests.clear();
    g.SetAction(kActionVirtualReset);
    // The reset drops the rows in view too; they stay missing until the requests are handled.
    EXPECT_FALSE(g.IsRowLoaded(99995));
    g.ProcessDataRequests();
    ASSERT_GE(requests.size(), 2u);
    // The frozen row is asked for first and the top row after it, as two separate requests.
    EXPECT_EQ(requests[0][0], 1);
    EXPECT_EQ(requests[1][0], 99995);
}

TEST_F(VirtualRows, AHandlerThatLoadsNothingEndsTheRequests)
{
    // This handler leaves the loaded count untouched, like a data source that has nothing to give.
    g.Events().QueryData = [this](long row, long need, long*, short dir, int*, int*) { requests.push_back({row, need, dir}); };
    g.ProcessDataRequests();
    EXPECT_EQ(requests.size(), 1u);   // the rows in view came with the first request
    g.ProcessDataRequests();
    // Asking again for rows that did not come would never end with such a handler.
    EXPECT_EQ(requests.size(), 1u);
    // Painting off defers the requests until painting is on again.
    g.SetRedraw(false);
    g.SetTopRow(500);
    EXPECT_EQ(requests.size(), 1u);
    g.SetRedraw(true);
    // Switching painting on only schedules the request, and the event loop then carries it out.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1][0], 500);
    // Switching virtual rows off goes back to the plain row count.
    g.SetVirtualMode(false);
    // The plain count is the 0 from the fixture, which the virtual maximum has not overwritten.
    EXPECT_EQ(g.GetMaxRows(), 0);
}

// ---- files and printing -------------------------------------------------------------------------------------------------

TEST_F(Grid, FilesReportFailureAndBadFilesChangeNothing)
{
    QTemporaryDir dir;
    std::string good = (dir.path() + "/list.udl").toStdString();
    At(2, 3);
    g.SetText("kept");
    ASSERT_TRUE(g.SaveToFile(good, false));
    // The directory does not exist, so neither kind of save can create its file there.
    EXPECT_FALSE(g.SaveToFile((dir.path() + "/missing/x.udl").toStdString(), false));
    EXPECT_FALSE(g.SaveTextFile((dir.path() + "/missing/x.txt").toStdString()));
    // A read-only text file is not replaced, whoever runs the program.
    QFile locked(dir.path() + "/locked.txt");
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.write("keep");
    locked.close();
    ASSERT_TRUE(locked.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // The save has to look at the file's permissions itself, because an administrator account
    // could write to it all the same.
    EXPECT_FALSE(g.SaveTextFile(locked.fileName().toStdString()));
    ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
    EXPECT_EQ(locked.readAll(), QByteArray("keep"));
    locked.close();

    GridControl other;
    other.SetMaxCols(1);
    other.SetMaxRows(1);
    QFile bad(dir.path() + "/bad.udl");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("TVXGRID\x1A garbage");
    bad.close();
    EXPECT_FALSE(other.LoadFromFile((dir.path() + "/bad.udl").toStdString()));
    EXPECT_FALSE(other.LoadFromFile((dir.path() + "/none.udl").toStdString()));
    // Both failed loads left the 1 by 1 grid alone. The good file then replaces its size with 5
    // columns and 40 rows.
    EXPECT_EQ(other.GetMaxCols(), 1);
    ASSERT_TRUE(other.LoadFromFile(good));
    EXPECT_EQ(other.GetMaxCols(), 5);
    EXPECT_EQ(other.GetMaxRows(), 40);
    EXPECT_EQ(other.GetSheet().DisplayText(2, 3), "kept");
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(Grid, SavingWritesAnEntryBeingTypedAndLeavesItsEditorOpen)
{
    QTemporaryDir dir;
    std::string path = (dir.path() + "/list.udl").toStdString();
    std::string text = (dir.path() + "/list.txt").toStdString();
    g.Widget()->show();
    At(1, -1);
    g.SetCellType(kTypeNumber);
    g.SetDecimalPlaces(2);
    g.SetCellOption(64, 0);
    At(1, 2);
    g.SetText("4");
    At(3, 2);
    g.SetCellType(kTypeNumber);
    // C2 depends on the cell that will be edited, so the saved file shows whether formulas were
    // recalculated with the unfinished entry.
    g.SetFormula("A#*10");
    g.SetAction(kActionActivate);   // a formula cell: not editable
    At(1, 2);
    g.SetAction(kActionActivate);
    QTest::keyClicks(g.Widget(), "7.5");
    ASSERT_TRUE(g.Widget()->Editing());
    ASSERT_TRUE(g.SaveToFile(path, false));      // a timed save while the user types
    ASSERT_TRUE(g.SaveTextFile(text));
    EXPECT_TRUE(g.Widget()->Editing());
    EXPECT_EQ(Text(1, 2), "4.00");               // the grid has the entry only once it is committed
    EXPECT_EQ(Text(3, 2), "40.00");
    GridControl saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    // The file has the typed 7.5 and the total that follows from it, while the open grid still
    // shows 4.00 and 40.00.
    EXPECT_EQ(saved.GetSheet().DisplayText(1, 2), "7.50");
    EXPECT_EQ(saved.GetSheet().DisplayText(3, 2), "75.00");
    QFile f(QString::fromStdString(text));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two tabs stand between the values because column 2 is empty.
    EXPECT_TRUE(f.readAll().contains("7.50\t\t75.00"));
    // A refused load must not close the editor, or the user's unfinished entry would be lost.
    EXPECT_FALSE(g.LoadFromBytes("TVXGRID\x1A garbage"));
    EXPECT_TRUE(g.Widget()->Editing());
    QTest::keyClick(g.Widget(), Qt::Key_Return);
    // Return commits the entry, and only now does the formula in the open grid follow.
    EXPECT_EQ(Text(3, 2), "75.00");
    g.Widget()->hide();
}

TEST_F(Grid, PrintsToPdfWithHeaderFooterAndPages)
{
    QTemporaryDir dir;
    // Enough rows to fill at least four pages.
    g.SetMaxRows(200);
    for (long r = 1; r <= 200; ++r) {
        At(1, r);
        g.SetText("line " + std::to_string(r));
    }
    PrintSettings& ps = g.Print();
    ps.jobName = "Tarvex";
    ps.header = "/cTarvex/n";
    ps.footer = "/cPage /p/n/cnotice";
    ps.abortMessage = "Printing - Click Cancel to quit";
    ps.orientation = 2;
    // With an output file set the job goes to a PDF, so the test needs no printer.
    ps.outputFile = (dir.path() + "/out.pdf").toStdString();
    g.SetAction(kActionPrint);
    ASSERT_TRUE(g.LastPrintSucceeded());
    QFile pdf(QString::fromStdString(ps.outputFile));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    QByteArray data = pdf.readAll();
    EXPECT_TRUE(data.startsWith("%PDF"));
    // The text "/Type /Page" is also the start of "/Type /Pages", so the page-tree entries are
    // counted twice over and have to be subtracted.
    EXPECT_GE(data.count("/Type /Page") - data.count("/Type /Pages"), 4);
    // A printer that does not exist fails.
    ps.outputFile.clear();
    ps.printerName = "no such printer";
    g.SetAction(kActionPrint);
    EXPECT_FALSE(g.LastPrintSucceeded());
}

TEST_F(Grid, NeededRowHeightAndFittingWidth)
{
    At(2, 1);
    g.SetColWidth(2, 10);
    g.SetCellOption(185, 1);
    g.SetText("short");
    double one = g.GetNeededRowHeight();
    g.SetText("a rather long text that has to wrap over several lines in a narrow column");
    double many = g.GetNeededRowHeight();
    // The factor of 2.5 asks for clearly more than two lines without depending on the exact font.
    EXPECT_GT(many, 2.5 * one);
    At(3, 1);
    g.SetText("a rather long text in one line");
    // The result for column 3 is the width its text needs, in column units.
    EXPECT_GT(g.GetOption218(3), 20.0);
    EXPECT_DOUBLE_EQ(g.GetOption218(4), g.GetColWidth(4));   // nothing to fit
}

}  // namespace
