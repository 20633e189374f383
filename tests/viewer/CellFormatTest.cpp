/*
 * Checks how cell formats reach the grid and how a child widget is parked and put back. A
 * CCellFormat collects an address, flags for the parts to set and their values, and Apply writes
 * them to a CSpreadSheet; the tests then read the styles from the sheet below the wrapper. The
 * CGridHider test at the end works on plain Qt widgets and on a sheet, without the fixture.
 */
#include "viewer/CellFormat.h"
#include "viewer/GridHider.h"
#include "viewer/SheetHelpers.h"
#include "viewer/SpreadSheet.h"

#include "common/AppSettings.h"
#include "grid/GridControl.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Provides a created 4 by 4 grid without a parent; a failed creation stops the test before its
// body runs.
class Format : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(grid.Create("Grid", "", 0, RECT{0, 0, 400, 300}, nullptr, 0));
        grid.SetMaxCols(4);
        grid.SetMaxRows(4);
    }
    // Reads the model directly, so checking a style does not move the wrapper's current cell or
    // depend on its block mode.
    const grid::CellStyle& Style(long c, long r) { return grid.GetControl()->GetSheet().StyleAt(c, r); }
    // Sets the address only. Without any format flag, IsSet stays false.
    CCellFormat Cell(long c, long r)
    {
        CCellFormat f;
        f.m_nCol = c;
        f.m_nRow = r;
        return f;
    }
    CSpreadSheet grid;
};

TEST_F(Format, ResetKeepsTheAddressAndTheFontName)
{
    CCellFormat f = Cell(2, 3);
    EXPECT_FALSE(f.IsSet());
    // The default colours come from the application settings, not from constants.
    EXPECT_EQ(f.m_crBorder, theSettings.m_crGridLine);
    EXPECT_EQ(f.m_crText, theSettings.m_crCellText);
    EXPECT_EQ(f.m_crBack, theSettings.m_crCellBack);
    f.m_bBlock = TRUE;
    f.m_strFontName = "Arial Narrow";
    f.m_bWrap = TRUE;
    f.m_dFontSize = 7;
    EXPECT_TRUE(f.IsSet());
    f.Reset();
    EXPECT_FALSE(f.IsSet());
    EXPECT_EQ(f.m_nCol, 2);
    EXPECT_EQ(f.m_nRow, 3);
    // The block flag survives Reset together with the address, so it has to be cleared below
    // before Apply can format the single cell.
    EXPECT_TRUE(f.m_bBlock);
    EXPECT_EQ(f.m_strFontName, "Arial Narrow");
    EXPECT_EQ(f.m_dFontSize, 10.0);
    // A later font format applies the kept name.
    f.m_bBlock = FALSE;
    f.m_bFont = TRUE;
    f.m_dFontSize = 12;
    f.Apply(&grid);
    EXPECT_EQ(Style(2, 3).fontName, "Arial Narrow");
    EXPECT_FLOAT_EQ(Style(2, 3).fontSize, 12.0f);
}

TEST_F(Format, BoldIsAlwaysWritten)
{
    CCellFormat bold = Cell(1, 1);
    bold.m_bBold = TRUE;
    bold.Apply(&grid);
    EXPECT_TRUE(Style(1, 1).bold);
    // A second format without the bold flag takes bold away from the cell. Code that only wants to
    // change colours must set m_bBold again to keep bold text.
    CCellFormat colours = Cell(1, 1);
    colours.m_bColors = TRUE;
    colours.m_crText = RGB(1, 2, 3);
    colours.m_crBack = RGB(4, 5, 6);
    colours.Apply(&grid);
    EXPECT_FALSE(Style(1, 1).bold);
    EXPECT_EQ(Style(1, 1).foreColor, RGB(1, 2, 3));
    EXPECT_EQ(Style(1, 1).backColor, RGB(4, 5, 6));
}

TEST_F(Format, WrapComesAfterOption168AndOnlyRaisesTheRow)
{
    grid.SetColWidth(2, 8);
    SheetSetCell(&grid, 2, 1, "a description long enough to wrap over a few lines of a narrow column");
    SheetSetCell(&grid, 2, 2, "short");
    // Higher than the short text needs, to show that wrapping does not shrink a row.
    grid.SetRowHeight(2, 200);
    for (long row : {1L, 2L}) {
        CCellFormat f = Cell(2, row);
        f.m_bOption168 = TRUE;
        f.m_nOption168 = 1;
        f.m_bWrap = TRUE;
        f.Apply(&grid);
        EXPECT_EQ(Style(2, row).type, 5);
        EXPECT_EQ(Style(2, row).align, 2);
        EXPECT_TRUE(Style(2, row).wrap);
        EXPECT_EQ(Style(2, row).option181, 1);
    }
    // Row 1 had to grow for the long text, while row 2 keeps its 200.
    EXPECT_GT(grid.GetRowHeight(1), 40.0);
    EXPECT_EQ(grid.GetRowHeight(2), 200.0);
    // GetNeededRowHeight works on the current cell, so block mode is switched off and the cell
    // selected first.
    grid.SetBlockMode(FALSE);
    grid.SetCol(2);
    grid.SetRow(1);
    EXPECT_LE(grid.GetNeededRowHeight(), grid.GetRowHeight(1));
}

TEST_F(Format, BlocksAreFormattedAndAddressingEndsOnOneCell)
{
    // The block runs from column 1, row 2 to column 3, row 3, which makes six cells.
    CCellFormat f = Cell(1, 2);
    f.m_bBlock = TRUE;
    f.m_nCol2 = 3;
    f.m_nRow2 = 3;
    f.m_bBorder = TRUE;
    f.m_nBorderSides = 15;
    f.m_nBorderStyle = 1;
    f.m_crBorder = RGB(9, 8, 7);
    f.m_bFont = TRUE;
    f.m_dFontSize = 8;
    f.Apply(&grid);
    // Apply ends block mode in both the format and the control. Were it left on, later calls meant
    // for one cell would hit the whole block.
    EXPECT_FALSE(f.m_bBlock);
    EXPECT_FALSE(grid.GetControl()->GetBlockMode());
    for (long r = 2; r <= 3; ++r)
        for (long c = 1; c <= 3; ++c) {
            EXPECT_EQ(Style(c, r).borderSides, 15);
            EXPECT_EQ(Style(c, r).borderColor, RGB(9, 8, 7));
            EXPECT_FLOAT_EQ(Style(c, r).fontSize, 8.0f);
        }
    // Column 4 lies just outside the block and must keep its style.
    EXPECT_EQ(Style(4, 2).borderSides, 0);
    // A whole row (-1 columns).
    CCellFormat row;
    row.m_bBlock = TRUE;
    // With -1 at both ends of the columns, the rows alone bound the block.
    row.m_nCol = row.m_nCol2 = -1;
    row.m_nRow = row.m_nRow2 = 4;
    row.m_bBold = TRUE;
    row.Apply(&grid);
    EXPECT_TRUE(Style(4, 4).bold);
    EXPECT_FALSE(Style(4, 3).bold);
    CCellFormat none;
    // A null sheet is accepted and ignored.
    none.Apply(nullptr);
}

TEST(GridHider, ParksAndRestoresOnce)
{
    QWidget parent;
    parent.resize(300, 200);
    QWidget* child = new QWidget(&parent);
    child->setGeometry(10, 20, 100, 50);
    {
        CGridHider hider;
        // With nothing parked, Restore reports false and changes nothing.
        EXPECT_FALSE(hider.Restore());
        ASSERT_TRUE(hider.Hide(child));
        // The child is moved out of the parent's visible area, not hidden with the widget's own
        // visibility flag.
        EXPECT_EQ(child->geometry(), QRect(-1000, -1000, 200, 200));
        EXPECT_TRUE(hider.Restore());
        EXPECT_EQ(child->geometry(), QRect(10, 20, 100, 50));
        EXPECT_FALSE(hider.Restore());
        // Left parked on purpose, so that only the end of the scope can bring it back.
        ASSERT_TRUE(hider.Hide(child));
    }   // the destructor restores
    EXPECT_EQ(child->geometry(), QRect(10, 20, 100, 50));
    CGridHider hider;
    QWidget orphan;
    // A widget without a parent is refused, and a refused Hide leaves nothing for Restore.
    EXPECT_FALSE(hider.Hide(&orphan));
    // The cast chooses the widget overload, as Hide also accepts a sheet pointer.
    EXPECT_FALSE(hider.Hide(static_cast<QWidget*>(nullptr)));
    EXPECT_FALSE(hider.Restore());
    CSpreadSheet grid;
    ASSERT_TRUE(grid.CreateInWidget(&parent, RECT{5, 5, 105, 55}, 7));
    EXPECT_TRUE(hider.Hide(&grid));
    EXPECT_TRUE(hider.Restore());
    // The rectangle was given by its edges, 5 to 105 and 5 to 55, which is 100 by 50 in Qt's
    // terms.
    EXPECT_EQ(grid.GetSafeHwnd()->geometry(), QRect(5, 5, 100, 50));
}

}  // namespace
