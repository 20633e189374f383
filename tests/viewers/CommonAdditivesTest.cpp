// The Common Additives window: its grid for the model, the totals, the stored quantities and the layouts.
#include "ModelFixture.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

TEST_F(ModelTest, AdditivesGridOfTheModel)
{
    Open();
    CSpreadSheet& g = *additives->GetGrid();
    EXPECT_EQ(g.GetMaxCols(), 20);
    EXPECT_EQ(g.GetMaxRows(), 7);
    EXPECT_EQ(Additive(1, 1), "Common Additives   ");
    EXPECT_EQ(Additive(4, 1), "$ Total");
    EXPECT_EQ(Additive(20, 2), "Fees of 15% and Architectural Fees of 7%.");
    g.SetCol(5);
    g.SetRow(1);
    EXPECT_EQ(g.GetFormula(), "SUM(E2:E7)");
    g.SetCol(18);
    g.SetRow(4);
    EXPECT_EQ(g.GetFormula(), "IF(B#>0.0,((Q#*B#)*1.150000)*1.070000,\"\")");
    EXPECT_EQ(Additive(1, 4), "    Kitchen unit");
    EXPECT_EQ(Additive(1, 7), "        Fence");
    EXPECT_EQ(Additive(2, 4), "0.00");
    EXPECT_EQ(Additive(4, 4), "1000.00");
    EXPECT_EQ(Additive(17, 4), "600.00");
    EXPECT_EQ(Additive(13, 5), "1662002050");
    // Heading rows (cost 0 or none) hold blanks and take no entry.
    for (long row : {3L, 6L}) {
        for (long c = 2; c <= 5; ++c) EXPECT_EQ(Additive(c, row), " ") << c << "," << row;
        g.SetCol(2);
        g.SetRow(row);
        EXPECT_EQ(g.GetCellType(), 5);
    }
    TypeAdditive(3, "4");
    EXPECT_EQ(Additive(2, 3), " ");
    for (long c = 1; c <= 20; ++c) {
        g.SetCol(c);
        g.SetRow(0);
        EXPECT_EQ(!g.GetColHidden(), c <= 5 || c == 20) << c;
    }
}

// Every sum counts exactly the rows with a positive quantity.
TEST_F(ModelTest, AdditiveTotalsCountPositiveQuantitiesOnly)
{
    Open();
    TypeAdditive(4, "2");
    EXPECT_EQ(Additive(5, 4), "2461");
    EXPECT_EQ(Additive(18, 4), "1476.60");
    EXPECT_EQ(Additive(19, 4), "984.40");
    CSpreadSheet& g = *additives->GetGrid();
    g.SetCol(2);
    g.SetRow(5);
    g.SetText("-3");
    g.SetRow(7);
    g.SetText("abc");
    EXPECT_EQ(Additive(18, 5), "");
    EXPECT_EQ(Additive(5, 1), "2461.00");
    EXPECT_EQ(Additive(18, 1), "1476.60");
    EXPECT_EQ(Additive(19, 1), "984.40");
}

// A quantity stored by Tab moves the bar as well.
TEST_F(ModelTest, EveryStoredEntryUpdatesTheBar)
{
    Open();
    Click(8, 2);
    CSpreadSheet& g = *additives->GetGrid();
    TypeAdditive(7, "100", Qt::Key_Tab);
    EXPECT_EQ(Additive(2, 7), "100.00");
    // 100 x 10.00 x 1.15 x 1.07 = 1,230.50
    EXPECT_EQ(TrimSpaces(Bar(1141)), "901,230.50");
    // Clear Additives sets the quantities to 0.00 and resets the viewer's rows.
    g.SetCol(2);
    g.SetRow(7);
    g.SetText("0.00");
    model.ResetScrollState();
    Settle();
    EXPECT_EQ(TrimSpaces(Bar(1141)), "900,000");
}

// Only quantity cells become current.
TEST_F(ModelTest, AdditivesLeaveCellRule)
{
    Open();
    CSpreadSheet& g = *additives->GetGrid();
    EXPECT_EQ(g.GetActiveCol(), 2);
    EXPECT_EQ(g.GetActiveRow(), 4);
    struct Case {
        long column, row;
        BOOL cancel;
    };
    for (const Case& c : {Case{1, 5, TRUE}, Case{3, 5, TRUE}, Case{2, 2, TRUE}, Case{2, 1, TRUE}, Case{2, 5, FALSE}}) {
        g.SetCol(c.column);
        g.SetRow(c.row);
        g.SetAction(0);
        const bool moved = g.GetActiveCol() == c.column && g.GetActiveRow() == c.row;
        EXPECT_EQ(moved, !c.cancel) << c.column << "," << c.row;
    }
}

TEST_F(ModelTest, QuantitiesPerModelAndRelease)
{
    Open();
    TypeAdditive(4, "2");
    EXPECT_EQ(Ini("ModelAdditiveQtyFor 001 Release 3", "Row 4"), "2.00");   // stored at once
    model.FindLine("002", nullptr, FALSE, FALSE);
    EXPECT_EQ(Additive(2, 3), "0.00");
    model.FindLine("001", nullptr, FALSE, FALSE);
    EXPECT_EQ(Additive(2, 4), "2.00");

    // A release switch: the quantities go where they came from and the new release starts at 0.00.
    theSettings.m_strReleaseNumber = "4";
    TypeAdditive(5, "1");
    model.FindLine("001", nullptr, FALSE, FALSE);
    EXPECT_EQ(Ini("ModelAdditiveQtyFor 001 Release 3", "Row 5"), "1.00");
    EXPECT_EQ(Ini("ModelAdditiveQtyFor 001 Release 4", "Row 5"), "<none>");
    EXPECT_EQ(Additive(2, 4), "0.00");
    EXPECT_EQ(Additive(2, 5), "0.00");
    model.Activate(FALSE);
    EXPECT_EQ(Ini("ModelAdditiveQtyFor 001 Release 4", "Row 4"), "0.00");
}

TEST_F(ModelTest, CollapseExpandAndClose)
{
    Open();
    CWnd target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_CHILD | WS_VISIBLE, 10, 300, 400, 100, FrameWnd()->GetSafeHwnd(), nullptr));
    additives->m_targetWnd = &target;
    CRect t, w;
    target.GetWindowRect(&t);
    additives->OnSysCommand(SC_MINIMIZE, 0);
    additives->GetWindowRect(&w);
    EXPECT_EQ(w.top, t.top + 65);
    EXPECT_EQ(w.Height(), 35);
    EXPECT_EQ(w.left, t.left);
    EXPECT_EQ(w.Width(), t.Width());
    EXPECT_FALSE(additives->m_expanded);
    additives->OnSysCommand(SC_MAXIMIZE, 0);
    additives->GetWindowRect(&w);
    EXPECT_EQ(w, t);
    EXPECT_TRUE(additives->m_expanded);
    additives->ApplyLayout();
    EXPECT_TRUE(additives->m_expanded);

    // The window manager's minimise becomes the collapsed layout; the window stays in the normal state.
    additives->GetSafeHwnd()->showMinimized();
    Pump();
    Pump();
    EXPECT_FALSE(additives->m_expanded);
    EXPECT_FALSE(additives->GetSafeHwnd()->isMinimized());

    additives->OnSysCommand(SC_CLOSE, 0);
    EXPECT_FALSE(additives->IsWindowVisible());
    EXPECT_TRUE(additives->GetGrid()->GetSafeHwnd() != nullptr);
    target.DestroyWindow();
    additives->m_targetWnd = grid;
}

}  // namespace
