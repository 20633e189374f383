/*
 * Checks the CSpreadSheet wrapper around the grid control: creation and lifetime, cell access
 * through the helpers, events, layout files and printing. Most calls depend on state set
 * beforehand, since SetCol and SetRow choose the cell that a following SetAction works on. The
 * fixture supplies a sheet inside a parent widget; the lifetime tests build their own.
 */
#include "viewer/SheetHelpers.h"
#include "viewer/SpreadSheet.h"

#include "grid/GridControl.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace {

class Sheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(500, 400);
        ASSERT_TRUE(grid.CreateInWidget(&parent, RECT{0, 0, 480, 380}, 1035, WS_VISIBLE));
    }
    // Declared before the grid, so the grid is destroyed first, while its parent still exists.
    QWidget parent;
    CSpreadSheet grid;
};

TEST(SpreadSheet, DoesNothingBeforeItIsCreated)
{
    CSpreadSheet g;
    // Before creation there is no control behind the wrapper: setters do nothing, getters give
    // empty values, and loading or saving returns false.
    g.SetCol(2);
    g.SetText("x");
    g.SetAction(7);
    EXPECT_EQ(g.GetText(), "");
    EXPECT_EQ(g.GetMaxRows(), 0);
    EXPECT_FALSE(g.LoadFromFile("Master.UDL"));
    EXPECT_FALSE(g.SaveToFile("/tmp/x.udl", FALSE));
    EXPECT_EQ(g.GetSafeHwnd(), nullptr);
    // The helpers take a null sheet the same way, so callers need not check first.
    EXPECT_EQ(SheetAppendRow(nullptr, 3), 0);
    EXPECT_EQ(SheetGetCell(nullptr, 1, 1), "");
    SheetSetCell(nullptr, 1, 1, "x");
}

TEST_F(Sheet, CreatesAnEmptyControlWithItsIdAndGeometry)
{
    EXPECT_EQ(grid.GetMaxCols(), 0);
    EXPECT_EQ(grid.GetMaxRows(), 0);
    QWidget* w = grid.GetSafeHwnd();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_EQ(grid.GetDlgCtrlID(), 1035);
    // The widget leads back to the same wrapper object, not to a temporary one.
    EXPECT_EQ(CWnd::FromHandle(w), &grid);
    EXPECT_EQ(w->geometry(), QRect(0, 0, 480, 380));
    // A second Create on a live sheet is refused.
    EXPECT_FALSE(grid.Create("Grid", "again", 0, RECT{}, nullptr, 1));
}

TEST(SpreadSheet, ChildOfAWindowAndGoneWithIt)
{
    auto* parent = new QWidget;
    CSpreadSheet grid;
    ASSERT_TRUE(grid.CreateInWidget(parent, RECT{10, 10, 110, 60}, 7));
    grid.SetMaxCols(2);
    // Qt deletes child widgets with their parent. The wrapper must notice this and drop its
    // handle, or GetSafeHwnd would return a dangling pointer.
    delete parent;
    EXPECT_EQ(grid.GetSafeHwnd(), nullptr);
    EXPECT_EQ(grid.GetMaxCols(), 2);   // the model stays until the object goes
    CSpreadSheet top;
    // A sheet without a parent is a window of its own, which is closed through DestroyWindow.
    ASSERT_TRUE(top.Create("Grid", "top", 0, RECT{0, 0, 200, 100}, nullptr, 3));
    EXPECT_TRUE(top.DestroyWindow());
    EXPECT_EQ(top.GetSafeHwnd(), nullptr);
    EXPECT_EQ(top.GetMaxCols(), 0);
}

TEST_F(Sheet, SheetHelpersWriteReadAndAppend)
{
    grid.SetMaxCols(3);
    grid.SetMaxRows(3);
    SheetSetCell(&grid, 1, 1, "one");
    SheetSetCell(&grid, 1, 2, "two");
    SheetSetCell(&grid, 1, 3, "three");
    // Row 0 only raises the count.
    EXPECT_EQ(SheetAppendRow(&grid, 0), 4);
    EXPECT_EQ(SheetGetCell(&grid, 1, 3), "three");
    // Row 2: a blank row 2, the rows below move down.
    EXPECT_EQ(SheetAppendRow(&grid, 2), 5);
    EXPECT_EQ(SheetGetCell(&grid, 1, 1), "one");
    EXPECT_EQ(SheetGetCell(&grid, 1, 2), "");
    // Inserting at row 2 moved two from row 2 to 3 and three from row 3 to 4. The blank row
    // appended before is now row 5.
    EXPECT_EQ(SheetGetCell(&grid, 1, 3), "two");
    EXPECT_EQ(SheetGetCell(&grid, 1, 4), "three");
    EXPECT_EQ(grid.GetMaxRows(), 5);
}

TEST_F(Sheet, EventsReachTheHandlersWithTheirParameters)
{
    // The handlers capture the log by reference and record calls in order, so the checks below
    // cover sequence as well as parameters.
    std::vector<std::string> log;
    CSpreadSheetEvents e;
    e.OnLeaveCell = [&](long c, long r, long nc, long nr, BOOL* cancel) {
        // Column and row of the old cell and then of the new one are joined without separators, so
        // leave 1122 is a move from 1,1 to 2,2.
        log.push_back("leave " + std::to_string(c) + std::to_string(r) + std::to_string(nc) + std::to_string(nr));
        *cancel = nr == 3;
    };
    e.OnQueryData = [&](long row, long need, long* loaded, short, BOOL*, BOOL*) {
        log.push_back("query " + std::to_string(row));
        *loaded = need;
    };
    e.OnKeyUp = [&](short* key, short) { log.push_back("key " + std::to_string(*key)); };
    grid.SetEvents(e);
    grid.SetMaxCols(2);
    grid.SetMaxRows(5);
    // Column and row address a single cell only while block mode is off.
    grid.SetBlockMode(FALSE);
    grid.SetCol(2);
    grid.SetRow(2);
    // Action 0 makes the addressed cell the active one and so triggers the leave event.
    grid.SetAction(0);
    grid.SetRow(3);
    grid.SetAction(0);
    // The move to row 3 was cancelled by the handler, so the active cell is still in row 2.
    EXPECT_EQ(grid.GetActiveRow(), 2);
    // Qt's Delete key must arrive as 46, the Windows virtual key code.
    QTest::keyClick(grid.GetSafeHwnd(), Qt::Key_Delete);
    grid.SetVirtualMode(TRUE);
    grid.SetVirtualRowsAtOnce(10);
    grid.SetVirtualMaxRows(100);
    // Once this call returns, the query for the first row has to be in the log.
    grid.GetControl()->ProcessDataRequests();
    // Stops before the log is indexed if entries are missing. More than four are allowed, as the
    // control may ask for further rows.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "leave 1122");
    EXPECT_EQ(log[1], "leave 2223");
    EXPECT_EQ(log[2], "key 46");
    EXPECT_EQ(log[3], "query 1");
}

TEST_F(Sheet, LoadsLayoutsFromTheResourceFolderUnlessTheUserHasACopy)
{
    QTemporaryDir home, resources;
    // Both folders point to temporary directories before the first load, so real user files
    // neither affect the test nor get changed.
    setenv("TARVEX_HOME", home.path().toUtf8().constData(), 1);
    setenv("TARVEX_RESOURCE_DIR", resources.path().toUtf8().constData(), 1);

    CSpreadSheet layout;
    ASSERT_TRUE(layout.Create("Grid", "", 0, RECT{}, nullptr, 0));
    layout.SetMaxCols(2);
    layout.SetMaxRows(1);
    SheetSetCell(&layout, 1, 0, "from resources");
    // A full path is used as it stands. The user folder is still empty, so the next load has to
    // fall back to the resource folder.
    ASSERT_TRUE(layout.SaveToFile((resources.path() + "/Master.uvw").toUtf8().constData(), FALSE));

    EXPECT_TRUE(grid.LoadFromFile("Master.uvw"));
    EXPECT_EQ(SheetGetCell(&grid, 1, 0), "from resources");
    EXPECT_TRUE(grid.LoadFromFile("master.UVW"));   // another letter case finds it too

    SheetSetCell(&layout, 1, 0, "user copy");
    ASSERT_TRUE(layout.SaveToFile("Master.uvw", FALSE));   // a bare name is the per-user program folder
    EXPECT_TRUE(QFile::exists(home.path() + "/Master.uvw"));
    // Now both folders hold the file, and the user's copy wins.
    EXPECT_TRUE(grid.LoadFromFile("Master.uvw"));
    EXPECT_EQ(SheetGetCell(&grid, 1, 0), "user copy");

    EXPECT_FALSE(grid.LoadFromFile("DontLoadThis"));
    // A failed load leaves the sheet's contents as they were.
    EXPECT_EQ(SheetGetCell(&grid, 1, 0), "user copy");
    // The environment belongs to the whole process, and later tests must not look into directories
    // that are about to be deleted.
    unsetenv("TARVEX_HOME");
    unsetenv("TARVEX_RESOURCE_DIR");
}

TEST_F(Sheet, PrintsThroughTheWrapperProperties)
{
    QTemporaryDir dir;
    grid.SetMaxCols(3);
    grid.SetMaxRows(3);
    SheetSetCell(&grid, 1, 1, "line");
    grid.SetPrintJobName("Tarvex");
    grid.SetPrintHeader("/cTarvex/n");
    grid.SetPrintFooter("/cPage /p/n/c");
    grid.SetPrintAbortMessage("Printing CostList - Click Cancel to quit");
    grid.SetPrintOrientation(2);
    grid.SetPrintMargin86(1440);
    grid.SetPrintMargin87(720);
    grid.SetPrintMargin88(720);
    grid.SetPrintMargin89(1440);
    EXPECT_EQ(grid.GetPrintOrientation(), 2);
    QString pdf = dir.path() + "/print.pdf";
    // Sends the output to a file, so the test needs no printer.
    grid.SetPrintOutputFile(pdf.toUtf8().constData());
    // Action 32 prints with the properties set so far, so they all have to be in place before it.
    grid.SetAction(32);
    EXPECT_TRUE(grid.GetLastPrintResult());
    EXPECT_TRUE(QFile::exists(pdf));
}

}  // namespace
