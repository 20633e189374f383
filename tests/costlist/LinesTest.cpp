// Adding, removing and sorting lines, the totals, the cell formats and the lines grid's events.
#include "CostListTestSupport.h"

#include "grid/GridControl.h"
#include "grid/GridWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// Fixture with one open CostList window behind w. Tests add lines through the viewer, call the
// window's handlers or send key and mouse events to the grid, then read cells back by column and
// row, in that order. Row 0 holds the headers and the lines start at row 1, followed by one blank
// spare row and the totals row, so n lines make n + 2 rows. A quantity of 1 is worth 45.50 in
// column 12, from which the totals expected below are worked out.
class LinesTest : public CostListTest {
protected:
    void SetUp() override
    {
        w = viewer.OpenCostList();
        // A fatal failure in SetUp keeps the test body from running, so the tests use w without
        // checking it.
        ASSERT_NE(w, nullptr);
        w->m_bMakeSoundOnTransfer = FALSE;
        // Several tests add the same viewer line more than once; with the check on, the repeats
        // would raise the duplicate question.
        w->m_bCheckForDuplicates = FALSE;
    }
    CSpreadSheet& lines() { return w->m_linesGrid; }
    grid::GridControl& control() { return *lines().GetControl(); }
    QWidget* gridWidget() { return lines().GetSafeHwnd(); }
    void Activate(long col, long row)
    {
        lines().SetBlockMode(FALSE);
        lines().SetCol(col);
        lines().SetRow(row);
        lines().SetAction(0);
    }
    // Selects columns 1 to 3 of the given rows. Block mode goes off again at the end, so that a
    // column and row set later address a single cell.
    void Select(long row1, long row2)
    {
        lines().SetBlockMode(TRUE);
        lines().SetCol(1);
        lines().SetCol2(3);
        lines().SetRow(row1);
        lines().SetRow2(row2);
        lines().SetAction(2);
        lines().SetBlockMode(FALSE);
    }
    // The focus may sit in a cell's editor, so the key goes to the focused widget and falls back
    // to the grid when nothing has focus. The target is picked before the key is sent, so the text
    // goes to that same widget even if the key moves the focus.
    void Key(int key, const QString& text = QString())
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : gridWidget();
        QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::NoModifier);
        if (!text.isEmpty()) QTest::keyClicks(target, text);
    }
    // Needs a focused widget, so ShowAndFocus has to come first.
    void Type(const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void ShowAndFocus()
    {
        w->ShowWindow(SW_SHOW);
        QWidget* top = w->GetSafeHwnd();
        top->activateWindow();
        gridWidget()->setFocus();
        Pump();
    }
    // Stops at Rows() - 2 to leave out the spare and totals rows: with 5 rows it returns the keys
    // of rows 1 to 3, with 2 rows an empty list.
    std::vector<CString> Keys()
    {
        std::vector<CString> keys;
        for (long r = 1; r <= Rows() - 2; ++r) keys.push_back(Cell(2, r));
        return keys;
    }
    CCostListDlg* w = nullptr;
};

}  // namespace

// A# in a formula is the quantity of the formula's own row: 12.500 * 10 gives 125.00 in column 8
// (H), and 12.500 * 45.50 gives 568.75 in column 12 (L). The range in the totals row has to grow
// with the list, from SUM(L1:L1) to SUM(L1:L2), where 568.75 + 91.00 makes 659.75.
TEST_F(LinesTest, TheFirstLineGoesAboveTheSpareRowWithQuantityFormulasAndTotals)
{
    EXPECT_EQ(Rows(), 2);
    // Without lines there is no range to sum, so the total is a plain 0.
    EXPECT_EQ(Formula(8, 2), "0");
    viewer.AddLine(1, "12.500");
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(1, 1), "12.500");
    EXPECT_EQ(Cell(2, 1), "0110001000");
    EXPECT_EQ(Formula(8, 1), "A#*10.000000");
    EXPECT_EQ(Cell(8, 1), "125.00");
    EXPECT_EQ(Cell(12, 1), "568.75");
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_EQ(Formula(5, 3), "");
    EXPECT_EQ(Formula(8, 3), "SUM(H1:H1)");
    EXPECT_EQ(Formula(12, 3), "SUM(L1:L1)");
    EXPECT_EQ(Cell(12, 3), "568.75");
    EXPECT_EQ(Cell(13, 0), "Zip Code Prefix");
    // Only the quantities of the lines are open to the user.
    EXPECT_TRUE(control().CellEditable(1, 1));
    EXPECT_FALSE(control().CellEditable(2, 1));
    EXPECT_FALSE(control().CellEditable(1, 2));
    EXPECT_FALSE(control().CellEditable(1, 3));
    EXPECT_EQ(lines().GetActiveRow(), 1);

    viewer.AddLine(2, "2.000");
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(2, 2), "0220002000");
    EXPECT_EQ(Formula(12, 4), "SUM(L1:L2)");
    EXPECT_EQ(Cell(12, 4), "659.75");
}

// The leading number counts and the rest is dropped, so "3.5x" gives 3.500; text without a leading
// number, or no text, gives 0.000 and the line is still added.
TEST_F(LinesTest, TheQuantityEditGivesTheQuantityLikeAtof)
{
    struct Case {
        const char* edit;
        const char* shown;
    } cases[] = {{".000", "0.000"}, {"7.000", "7.000"}, {"3.5x", "3.500"}, {"", "0.000"}, {"abc", "0.000"}};
    long row = 1;
    for (const Case& c : cases) {
        viewer.AddLine(1, c.edit);
        EXPECT_EQ(Cell(1, row), c.shown) << c.edit;
        ++row;
    }
    // A missing edit window is not the same as an empty one: the quantity is then 1.000 instead of
    // 0.000.
    viewer.m_quantityEdit.DestroyWindow();
    viewer.AddLine(1);
    EXPECT_EQ(Cell(1, row), "1.000");
}

// The first two keys are equal once the blanks are taken out, so adding the second one asks. No
// leaves the list at 3 rows, Yes adds the line in spite of the duplicate. The counts from Told add
// up over the test, so an unchanged 2 means that no further question came.
TEST_F(LinesTest, TheDuplicateCheckIgnoresBlanksButNotCase)
{
    viewer.m_lines[0].key = "011 000 1000";
    viewer.m_lines[1].key = "0110001000";
    // Ends in the letter o where the other two end in a zero, which makes it a different key.
    viewer.m_lines[2].key = "011000100o";
    viewer.ShowLines(viewer.m_lines);
    w->m_bCheckForDuplicates = TRUE;
    viewer.AddLine(1);
    EXPECT_EQ(Rows(), 3);
    platform.messageBoxAnswers = {IDNO};
    viewer.AddLine(2);
    EXPECT_EQ(Told("already exists in this CostList"), 1);
    EXPECT_EQ(Rows(), 3);
    platform.messageBoxAnswers = {IDYES};
    viewer.AddLine(2);
    EXPECT_EQ(Rows(), 4);
    viewer.AddLine(3);   // differs in case only from nothing: no question
    EXPECT_EQ(Told("already exists in this CostList"), 2);
    EXPECT_EQ(Rows(), 5);
    w->m_bCheckForDuplicates = FALSE;
    viewer.AddLine(1);
    EXPECT_EQ(Told("already exists in this CostList"), 2);
}

TEST_F(LinesTest, TheDuplicateCheckNeverLooksAtTheSpareAndTotalsRows)
{
    w->m_bCheckForDuplicates = TRUE;
    viewer.AddLine(1);
    // With one line, row 2 is the spare and row 3 the totals. Both get the key of the line added
    // next, so a search running past the last line would find it and ask.
    for (long row : {2L, 3L}) {
        lines().SetCol(2);
        lines().SetRow(row);
        lines().SetCellType(5);
        lines().SetText("0220002000");
    }
    viewer.AddLine(2);
    EXPECT_EQ(Told("already exists"), 0);
}

TEST_F(LinesTest, TheTransferSoundPlaysOncePerLineWhenOn)
{
    w->m_bMakeSoundOnTransfer = TRUE;
    viewer.AddLine(1);
    EXPECT_EQ(platform.soundsPlayed.size(), 1u);
    platform.playSoundResult = FALSE;   // no player: silence, the line is added all the same
    viewer.AddLine(2);
    // The failed attempt is counted too, which shows that the sound was tried before the line went
    // in silently.
    EXPECT_EQ(platform.soundsPlayed.size(), 2u);
    EXPECT_EQ(Rows(), 4);
    w->m_bMakeSoundOnTransfer = FALSE;
    viewer.AddLine(3);
    EXPECT_EQ(platform.soundsPlayed.size(), 2u);
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(LinesTest, ALineTheViewerRefusesOrCannotWriteLeavesTheListAsItWas)
{
    viewer.AddLine(1);
    viewer.m_bRefuse = TRUE;
    viewer.AddLine(2);
    EXPECT_EQ(Rows(), 3);
    viewer.m_bRefuse = FALSE;
    // Here the viewer accepts the line but the copy fails. A row left half written would show up
    // as an extra row, a key in spare row 2, or a totals range reaching beyond row 1.
    viewer.m_bCopyFails = TRUE;
    viewer.AddLine(2);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(2, 1), "0110001000");
    EXPECT_EQ(Cell(2, 2), "");
    EXPECT_EQ(Formula(12, 3), "SUM(L1:L1)");
    EXPECT_EQ(Cell(12, 3), "45.50");
}

// The thousands comma and the dollar sign are dropped and the number is multiplied by the row's
// quantity: 2.000 * 1234.50 gives 2469.00. A percentage must not scale with the quantity, so it
// stays a text without a formula even when the cell is passed as numeric.
TEST_F(LinesTest, ViewerCellsBecomeQuantityFormulasTextsOrPercentages)
{
    viewer.AddLine(1, "2.000");
    struct Case {
        const char* shown;
        BOOL numeric;
        const char* formula;
        const char* text;
    } cases[] = {
        {"1,234.50", TRUE, "A#*1234.500000", "2469.00"},
        {"-12.50", TRUE, "A#*-12.500000", "-25.00"},
        {"$7", TRUE, "A#*7.000000", "14.00"},
        {"10%", TRUE, "", "10%"},
        {"C-2", FALSE, "", "C-2"},
    };
    for (const Case& c : cases) {
        viewer.m_grid.SetBlockMode(FALSE);
        viewer.m_grid.SetCol(9);
        viewer.m_grid.SetRow(1);
        viewer.m_grid.SetText(c.shown);
        w->CopyCellFromViewer(1, 9, 1, 9, c.numeric);
        EXPECT_EQ(Formula(9, 1), c.formula) << c.shown;
        EXPECT_EQ(Cell(9, 1), c.text) << c.shown;
    }
}

TEST_F(LinesTest, TheFourFormatsOnTheAddressedCells)
{
    viewer.AddLine(1);
    lines().SetBlockMode(FALSE);
    lines().SetCol(5);
    lines().SetRow(1);
    w->SetQuantityCellFormat();
    lines().SetText("1.23456");
    EXPECT_EQ(lines().GetText(), "1.235");
    // The cell keeps the full 1.23456 behind the three decimals shown, so changing the format
    // alone gives 1.23 without setting the text again.
    w->SetCostCellFormat();
    EXPECT_EQ(lines().GetText(), "1.23");
    w->SetTextCellFormat();
    EXPECT_EQ(lines().GetCellType(), 5);
    EXPECT_EQ(lines().GetOption168(), 1);
}

TEST_F(LinesTest, RemoveRefusesTheSheetTheSpareAndTheTotalsRow)
{
    for (long r = 1; r <= 3; ++r) viewer.AddLine(r);   // rows 1-3, spare 4, totals 5
    struct Case {
        long first, last;
        const char* text;
    } cases[] = {
        {-1, -1, "The entire CostList can't be removed."},
        {4, 4, "This line can't be removed."},
        {5, 5, "This line can't be removed."},
        {0, 0, "This line can't be removed."},
        {2, 4, "Some of these lines can't be removed?"},
    };
    for (const Case& c : cases) {
        // The checks below expect exactly one message at index 0, so those of the previous case
        // have to go.
        platform.messageBoxes.clear();
        if (c.first == -1) {
            control().SetSelection(-1, -1, -1, -1);
        } else {
            control().SetSelection(1, c.first, 3, c.last);
        }
        w->OnRemoveSelectedLines();
        ASSERT_EQ(platform.messageBoxes.size(), 1u);
        EXPECT_EQ(platform.messageBoxes[0].text, c.text);
        EXPECT_EQ(platform.messageBoxes[0].caption, "Remove Line");
        EXPECT_EQ(Rows(), 5);
    }
}

// The wording depends on whether one or several lines are selected. After the removal of rows 2 to
// 4 the old row 5 is row 2, the selection starts there, and the total is 2 * 45.50 = 91.00.
TEST_F(LinesTest, RemoveAsksAndTakesTheRowsAndTheirTotals)
{
    viewer.ShowLines({{"01", "a"}, {"02", "b"}, {"03", "c"}, {"04", "d"}, {"05", "e"}});
    for (long r = 1; r <= 5; ++r) viewer.AddLine(r);
    Select(2, 4);
    platform.messageBoxAnswers = {IDNO};
    w->OnRemoveSelectedLines();
    EXPECT_EQ(platform.messageBoxes.back().text, "Are you sure you want to remove the selected lines?");
    EXPECT_EQ(Rows(), 7);
    // The block is not selected again, so answering No must have left the selection in place.
    platform.messageBoxAnswers = {IDYES};
    w->OnRemoveSelectedLines();
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Keys(), (std::vector<CString>{"01", "05"}));
    EXPECT_EQ(lines().GetSelBlockRow(), 2);
    EXPECT_EQ(lines().GetSelBlockCol(), 1);
    EXPECT_EQ(Formula(12, 4), "SUM(L1:L2)");
    EXPECT_EQ(Cell(12, 4), "91.00");
    Select(1, 1);
    platform.messageBoxAnswers = {IDYES};
    w->OnRemoveSelectedLines();
    EXPECT_EQ(platform.messageBoxes.back().text, "Are you sure you want to remove this line?");
    EXPECT_EQ(Keys(), (std::vector<CString>{"05"}));
}

TEST_F(LinesTest, TheDeleteKeyAsksBeforeRemovingAndNeverClearsACell)
{
    viewer.AddLine(1);
    viewer.AddLine(2);
    ShowAndFocus();
    // The active cell is a description, and no block is selected: Delete then works on the whole
    // line of the active cell, and after No the text must still be there.
    Activate(3, 1);
    platform.messageBoxAnswers = {IDNO};
    QTest::keyClick(gridWidget(), Qt::Key_Delete);
    EXPECT_EQ(platform.messageBoxes.back().text, "Are you sure you want to remove this line?");
    EXPECT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(3, 1), "Concrete footing");
    platform.messageBoxAnswers = {IDYES};
    QTest::keyClick(gridWidget(), Qt::Key_Delete);
    EXPECT_EQ(Keys(), (std::vector<CString>{"0220002000"}));
}

// A second click on the same header reverses the order, while a click on another header starts
// ascending again: by description, "one", "three", "two" gives A, C, B. The spare and totals rows
// must not take part; the sum stays (1 + 3 + 1) * 45.50 = 227.50.
TEST_F(LinesTest, HeaderClicksSortAscendingThenDescendingAndTheClosingRowsStay)
{
    viewer.ShowLines({{"B", "two"}, {"C", "three"}, {"A", "one"}});
    for (long r = 1; r <= 3; ++r) viewer.AddLine(r, r == 2 ? "3.000" : "1.000");
    w->OnGridClick(2, 0);
    EXPECT_EQ(Keys(), (std::vector<CString>{"A", "B", "C"}));
    w->OnGridClick(2, 0);
    EXPECT_EQ(Keys(), (std::vector<CString>{"C", "B", "A"}));
    w->OnGridClick(3, 0);
    EXPECT_EQ(Keys(), (std::vector<CString>{"A", "C", "B"}));
    EXPECT_EQ(Cell(1, 4), "");
    EXPECT_EQ(Formula(12, 5), "SUM(L1:L3)");
    EXPECT_EQ(Cell(12, 5), "227.50");
    EXPECT_EQ(Cell(12, 2), "136.50");   // the formulas moved with their lines

    // Edit / Sort takes the active column, the key column when none.
    Activate(1, 1);
    // Column 1 is active, so the quantities decide: A and B with 1.000 come before C with 3.000.
    w->OnSort();
    EXPECT_EQ(Keys(), (std::vector<CString>{"A", "B", "C"}));
}

TEST_F(LinesTest, TwoWindowsShareTheSortState)
{
    viewer.ShowLines({{"B", "x"}, {"A", "y"}});
    viewer.AddLine(1);
    viewer.AddLine(2);
    w->OnGridClick(2, 0);
    EXPECT_EQ(Keys(), (std::vector<CString>{"A", "B"}));

    CTestViewer other;
    other.m_strProjectCostList = ProjectPath("Other.UDL");
    other.ShowLines({{"A", "x"}, {"B", "y"}});
    CCostListDlg* second = other.OpenCostList();
    ASSERT_NE(second, nullptr);
    second->m_bMakeSoundOnTransfer = FALSE;
    other.AddLine(1);
    other.AddLine(2);
    // This is the first click in the second window, yet it sorts descending, because the click in
    // the first window already used up the ascending turn for column 2.
    second->OnGridClick(2, 0);
    CSpreadSheet& g = second->m_linesGrid;
    g.SetCol(2);
    g.SetRow(1);
    EXPECT_EQ(g.GetText(), "B");
    // Closed while its viewer, a local of this test, still exists.
    second->DestroyWindow();
}

TEST_F(LinesTest, AQuantityTypedIntoACellReachedByArrowStays)
{
    for (long r = 1; r <= 3; ++r) viewer.AddLine(r);
    ShowAndFocus();
    struct Leave {
        const char* how;
        std::function<void()> leave;
    } leaves[] = {
        {"tab", [&] { Key(Qt::Key_Tab); }},
        {"arrow", [&] { Key(Qt::Key_Down); }},
        {"click", [&] {
             QRect rc;
             control().CellPixelRect(3, 3, rc);
             QTest::mouseClick(gridWidget(), Qt::LeftButton, Qt::NoModifier, rc.center());
         }},
    };
    for (const Leave& l : leaves) {
        Activate(2, 1);
        Key(Qt::Key_Left);   // the arrow key's release remembers the quantity cell's text
        ASSERT_EQ(lines().GetActiveCol(), 1);
        Type("4");
        l.leave();
        EXPECT_EQ(Cell(1, 1), "4.000") << l.how;
        EXPECT_EQ(Cell(8, 1), "40.00") << l.how;
        EXPECT_EQ(Cell(8, 5), "60.00") << l.how;
        // Puts the quantity back to 1, so that the next way of leaving starts from the same
        // values.
        lines().SetCol(1);
        lines().SetRow(1);
        lines().SetText("1");
    }
}

TEST_F(LinesTest, TheRememberedTextNeverLandsOnAnotherLine)
{
    for (long r = 1; r <= 3; ++r) viewer.AddLine(r, r == 1 ? "1.000" : (r == 2 ? "2.000" : "3.000"));
    ShowAndFocus();
    // Arrow into (1,2), Delete removes line 2, then a click: the next line keeps its quantity.
    Activate(2, 2);
    Key(Qt::Key_Left);
    platform.messageBoxAnswers = {IDYES};
    Key(Qt::Key_Delete);
    ASSERT_EQ(Rows(), 4);
    Activate(3, 1);
    EXPECT_EQ(Cell(1, 2), "3.000");
    // Arrow into (1,2), sort, click elsewhere: no line changes.
    Activate(2, 2);
    Key(Qt::Key_Left);
    // Two clicks on the key header leave the list descending, so the line with 3.000 moves from
    // row 2 to row 1. A write to the old position would turn the 1.000 now in row 2 into 3.000.
    w->OnGridClick(2, 0);
    w->OnGridClick(2, 0);
    Activate(3, 1);
    EXPECT_EQ(Cell(1, 1), "3.000");
    EXPECT_EQ(Cell(1, 2), "1.000");
}

TEST_F(LinesTest, EscapeWhileTypingCancelsTheEntryNotTheWindow)
{
    viewer.AddLine(1, "5.000");
    ShowAndFocus();
    Activate(1, 1);
    Type("9");
    ASSERT_TRUE(control().Widget()->Editing());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(control().Widget()->Editing());
    // Escape must be used up by the cell editor; if it reached the dialog, the window would close
    // and the remaining checks would have nothing to read.
    ASSERT_EQ(viewer.m_pCostList, w);
    EXPECT_EQ(Cell(1, 1), "5.000");
    Type("8");
    Key(Qt::Key_Return);   // Enter stores the entry and leaves the window open
    ASSERT_EQ(viewer.m_pCostList, w);
    EXPECT_EQ(Cell(1, 1), "8.000");
}

// The explanation comes as a message box, and the copied row has its cells separated by tabs and
// ends in a newline.
TEST_F(LinesTest, CopyExplainsThenPutsTheSelectionOnTheClipboard)
{
    viewer.AddLine(1);
    Select(1, 1);
    w->OnEditCopy();
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].caption, "Copy CostList");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1.000\t0110001000\tConcrete footing\n");
}
