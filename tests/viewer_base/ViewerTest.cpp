/*
 * Drives a small viewer on a real grid window over a table written for the test, and checks
 * filling, scrolling, column widths, check boxes, header buttons and reopening. The table hides
 * every third record, so grid rows and record numbers differ and a mix-up of the two shows in the
 * results. The fixture writes the table and the grid layout first, then creates the windows and
 * attaches the viewer; Activate opens the table and prepares the grid. The number stored with each
 * grid row links the parts: it is the record shown, 0 for a row not filled yet and -1 past the
 * last record.
 */
#include "viewer/Viewer.h"

#include "TestFolder.h"
#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/IniFile.h"
#include "framework/Controls.h"
#include "tables/TeskTable.h"
#include "tskwriter/TeskWriter.h"
#include "viewer/CellFormat.h"
#include "viewer/SpreadSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 150;   // every third record (record 0 among them) is left out: 100 shown
constexpr const char* kEndLine = "This is the last line.";

// Leaving out record 0 keeps row data unambiguous, since 0 also marks a row that has not been
// filled.
bool Shown(int record) { return record % 3 != 0; }

// Gives a ten-digit line number that starts with the record: 7 becomes "0070000000".
std::string LineNumber(int record)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d0000000", record);
    return text;
}

// The "Shown" field holds the answer of Shown() as text, and the viewer selects its record set by
// it. 90 records give 60 shown.
tsk::Table LinesTable(int records)
{
    tsk::Table table;
    for (const char* f : {"CsiLineNum", "Description", "Unit", "Shown"}) table.AddField(f);
    for (int r = 0; r < records; ++r) {
        table.AddRecord()
            .Add(0, LineNumber(r))
            .Add(1, "Line " + std::to_string(r))
            .Add(2, "EA")
            .Add(3, Shown(r) ? "1" : "0");
    }
    return table;
}

// The n-th record of the record set (1-based), in record order.
int NthShown(int n)
{
    // The counter goes down on shown records alone. The shown ones start 1, 2, 4, 5, 7, 8, 10, so
    // n = 7 gives 10; a number past the end gives -1.
    for (int r = 0; r < kRecords; ++r) {
        if (Shown(r) && --n == 0) return r;
    }
    return -1;
}

// Viewer with just enough of its own to run the base class. It opens one table, defines four
// columns, makes column 2 a header button and records the clicks it is told about.
class CTestViewer : public CViewer {
public:
    // The table member is already constructed when the body runs, so its address can be handed to
    // the base class. The prefix becomes the start of setting names such as "Test Column 2".
    CTestViewer() { SetTable(&m_table); m_strSettingsPrefix = "Test"; }

    BOOL OpenTables() override
    {
        m_bRefillPending = FALSE;
        // Counted before the table is opened, so tests can tell a reopening from an activation
        // that kept the tables.
        ++m_openCount;
        if (!OpenDisplayedTable(m_strDataPath + "Lines.tsk")) return FALSE;
        // Reduces the record set to the records whose "Shown" value is "1".
        m_table.SelectByKey(TeskSelectNew, m_table.GetFieldIndex("Shown"), m_table.FindString("1"));
        m_bHeadersApplied = FALSE;
        if (m_bVirtual) EnableVirtualMode(theSettings.m_nRowsAtOnce, theSettings.m_nRowsInMemory);
        // One row more than the record set leaves room for the end line: 100 records make 101
        // rows.
        SetGridRowCount(m_table.m_recordSet.GetCount(0) + 1 + m_extraRows);
        m_bReloadPending = FALSE;
        return TRUE;
    }
    BOOL DefineColumns() override
    {
        // Clearing first keeps a repeated call from adding the same columns again.
        ClearColumns();
        AddColumn("CsiLineNum", "Line", 1);
        AddColumn("Description", "Description", 2);
        AddColumn("Unit", "", 0);          // read but shown nowhere
        AddColumn("Missing", "Missing", 3);
        // The layout has a fourth grid column to which none of the definitions above refers.
        m_nColumnCount = 4;
        m_bHeadersApplied = FALSE;
        return TRUE;
    }
    BOOL SetCellText(int index, long fieldId, CString* text, int gridColumn, long row, CCellFormat* format) override
    {
        // No current record means the row is past the last one, so the end line goes into column 2
        // before the base class handles the cell.
        if (m_table.m_currentRecord < 0 && gridColumn == 2) *text = kEndLine;
        return CViewer::SetCellText(index, fieldId, text, gridColumn, row, format);
    }
    BOOL IsButtonCell(long column) override { return column == 2; }
    void OnButtonCellClick(long column) override { m_clicks.push_back(column); }
    void OnCellClicked(long column, long row) override { m_cellClicks.push_back({column, row}); }

    CTeskTable m_table;
    int m_openCount = 0;
    bool m_bVirtual = false;
    long m_extraRows = 0;
    std::vector<long> m_clicks;
    std::vector<std::pair<long, long>> m_cellClicks;
};

// Members are destroyed in reverse order: the viewer goes before the grid it points to, and the
// folder goes last, after everything that may use its files.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("Lines.tsk"), LinesTable(kRecords)));
        // The settings are global and some tests change them, so they are set afresh here and one
        // test cannot influence the next.
        theSettings.m_strProjectConfigFile = folder.Path("Settings.cfg").c_str();
        theSettings.m_strColumnWidthsSection = "Column Widths for 1024 by 768";
        theSettings.m_bLoadVisibleOnly = FALSE;
        theSettings.m_bPendingTopRow = theSettings.m_bPendingCurrentRow = FALSE;

        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
        // The layout file must exist before the viewer is given its name and activated.
        MakeLayout();
        ASSERT_TRUE(grid.Create("Grid", "lines", WS_CHILD | WS_VISIBLE, RECT{0, 0, 620, 300}, &host, 1004));
        viewer.SetGrid(&grid);
        viewer.InitGridTemplateName(folder.Path("Master.tvw").c_str());
        viewer.m_strDataPath = folder.Root().c_str();
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the settings cache is
        // flushed while the folder that holds the settings file still exists.
        IniFlushCache();
        host.DestroyWindow();
    }

    // The layout: four columns, column 3 hidden.
    void MakeLayout()
    {
        CSpreadSheet layout;
        ASSERT_TRUE(layout.Create("Grid", "layout", WS_CHILD, RECT{0, 0, 100, 100}, &host, 1));
        layout.SetMaxCols(4);
        layout.SetMaxRows(1);
        // Index 0 is the column of row headers; grid columns 1 to 4 follow.
        const double widths[] = {4.0, 10.0, 20.0, 8.0, 6.0};
        for (long c = 0; c <= 4; ++c) layout.SetColWidth(c, widths[c]);
        // With block mode off, the column and row set next address a single cell, and the hidden
        // mark then goes to the column of that cell.
        layout.SetBlockMode(FALSE);
        layout.SetCol(3);
        layout.SetRow(0);
        layout.SetColHidden(TRUE);
        ASSERT_TRUE(layout.SaveToFile(folder.Path("Master.tvw").c_str(), FALSE));
    }

    // Shows and activates the host and gives the grid the keyboard focus, which the viewer
    // requires before it tracks header presses. The pending events are then run so that the focus
    // change has taken effect.
    void ShowActive()
    {
        QWidget* w = host.GetSafeHwnd();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        grid.GetSafeHwnd()->setFocus();
        QApplication::processEvents();
    }

    // Action 0 makes the addressed cell the active one; the idle fill centres its window on that
    // row.
    void SetActiveRow(long row)
    {
        grid.SetBlockMode(FALSE);
        grid.SetCol(1);
        grid.SetRow(row);
        grid.SetAction(0);
    }

    CString CellText(long column, long row) { return viewer.GetCellText(column, row); }

    TestFolder folder;
    CWnd host;
    CSpreadSheet grid;
    CTestViewer viewer;
};

}  // namespace

TEST_F(ViewerTest, RowsShowTheRecordSetInRecordOrderWithAnEndRow)
{
    ASSERT_TRUE(viewer.Activate(TRUE));
    EXPECT_EQ(viewer.m_openCount, 1);
    // 100 shown records and the end row.
    EXPECT_EQ(grid.GetMaxRows(), 101);
    EXPECT_EQ(viewer.FillRows(1, 101, 0, FALSE), 101);

    for (long row : {1L, 2L, 3L, 50L, 100L}) {
        SCOPED_TRACE(row);
        const int record = NthShown(static_cast<int>(row));
        EXPECT_EQ(grid.GetRowData(row), record);
        EXPECT_EQ(CellText(1, row).str(), LineNumber(record));
        EXPECT_EQ(CellText(2, row).str(), "Line " + std::to_string(record));
        EXPECT_EQ(CellText(3, row), "");   // the table has no such field
    }
    // The end row belongs to no record, and its row data says so with -1.
    EXPECT_EQ(grid.GetRowData(101), -1);
    EXPECT_EQ(CellText(2, 101), kEndLine);
    EXPECT_EQ(CellText(1, 101), "");
    EXPECT_EQ(CellText(1, 0), "Line");
    EXPECT_EQ(CellText(2, 0), "Description");
    EXPECT_EQ(viewer.m_columnTexts[2], "");   // the end row read no record

    // The idle fill visits rows in the same mapping.
    grid.SetRowData(7, 0);
    SetActiveRow(7);
    while (viewer.OnIdleFill(0) != 0) {
    }
    EXPECT_EQ(grid.GetRowData(7), NthShown(7));

    // A positive number is a place in the record set, so 3 leads to record 4 and 101 is past the
    // end. Zero and negative numbers name a record directly: -6 reaches record 6 although it is
    // not shown, and -1000 is held at the last record, 149.
    struct Seek {
        long n;
        int record;
    } seeks[] = {{1, NthShown(1)}, {3, NthShown(3)}, {100, NthShown(100)}, {101, -1}, {0, 0}, {-6, 6},
                 {-1000, kRecords - 1}};
    for (const Seek& s : seeks) {
        SCOPED_TRACE(s.n);
        viewer.SeekRecord(s.n);
        EXPECT_EQ(viewer.m_table.m_currentRecord, s.record);
    }
    viewer.SeekRecord(100);
    viewer.NextRecord();
    EXPECT_EQ(viewer.m_table.m_currentRecord, -1);
    viewer.NextRecord();   // stays past the end
    EXPECT_EQ(viewer.m_table.m_currentRecord, -1);
}

TEST_F(ViewerTest, IdleFillWorksThroughItsWindowAndThenRests)
{
    // The window reaches from 25 rows above the active row to 30 below it, cut to the rows that
    // exist. Row 10 gives 1 to 40, and row 100 of 110 gives 75 to 110.
    struct Case {
        long active;
        long extraRows;   // rows after the end row
        long first, last;
    } cases[] = {{10, 0, 1, 40}, {100, 9, 75, 110}, {1, 0, 1, 31}, {101, 0, 76, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        // A new viewer for each case starts with no window and no filled rows remembered from the
        // case before.
        CTestViewer v;
        v.m_extraRows = c.extraRows;
        v.SetGrid(&grid);
        v.InitGridTemplateName(folder.Path("Master.tvw").c_str());
        v.m_strDataPath = folder.Root().c_str();
        ASSERT_TRUE(v.Activate(TRUE));
        ASSERT_EQ(grid.GetMaxRows(), 101 + c.extraRows);
        SetActiveRow(c.active);

        // The result is the count to pass next time, one more than the count taken in, or 0 when
        // nothing is left.
        EXPECT_EQ(v.OnIdleFill(0), 2);   // count 0 counts as 1, one row written
        EXPECT_EQ(v.m_nFillCentre, c.active);
        EXPECT_EQ(v.m_nFillLast, c.last);
        EXPECT_EQ(v.m_nFillNext, c.first + 1);
        EXPECT_EQ(v.OnIdleFill(1), 3);

        // The two calls above have each written one row already.
        int calls = 2;
        while (v.OnIdleFill(5) != 0) ++calls;
        // The loop leaves out the call that returned 0, although it wrote a row. With it, the
        // calls equal the rows of the window: 40 for active row 10.
        ++calls;   // the call that wrote the last row
        EXPECT_EQ(calls, c.last - c.first + 1);
        for (long row = 1; row <= grid.GetMaxRows(); ++row) {
            const bool inWindow = row >= c.first && row <= c.last;
            // The end row and the extra rows after it have no record and hold -1 once they are
            // filled.
            const long record = row <= 100 ? NthShown(static_cast<int>(row)) : -1;
            EXPECT_EQ(grid.GetRowData(row), inWindow ? record : 0) << "row " << row;
        }
        // Nothing left to fill: the viewer asks for no more idle time.
        EXPECT_EQ(v.OnIdleFill(0), 0);
        EXPECT_EQ(v.OnIdleFill(7), 0);
    }

    // Rows already loaded are passed over without being written again.
    CTestViewer v;
    v.SetGrid(&grid);
    v.InitGridTemplateName(folder.Path("Master.tvw").c_str());
    v.m_strDataPath = folder.Root().c_str();
    ASSERT_TRUE(v.Activate(TRUE));
    // Fills all but the last two rows of the window 1 to 40, so the next idle call has to pass
    // over 38 rows to find work.
    v.FillRows(1, 38, 0, FALSE);
    SetActiveRow(10);
    EXPECT_EQ(v.OnIdleFill(0), 2);   // row 39
    EXPECT_EQ(v.OnIdleFill(2), 0);   // row 40, the last of the window
    EXPECT_EQ(grid.GetRowData(40), NthShown(40));
}

TEST_F(ViewerTest, DataRequestsFillTheRowsScrolledIntoView)
{
    ASSERT_TRUE(viewer.Activate(TRUE));
    // When just the visible rows are loaded, a scroll by 3 fills 3 + 1 = 4 rows. A distance of
    // zero, or one that reaches the request, fills the full 24, as does loading without that
    // setting.
    struct Case {
        BOOL visibleOnly;
        long scroll;
        long needed;
        long filled;
    } cases[] = {{TRUE, 3, 24, 4}, {FALSE, 3, 24, 24}, {TRUE, 0, 24, 24}, {TRUE, 24, 24, 24}, {TRUE, 23, 24, 24},
                 {TRUE, 1, 24, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visibleOnly) + " " + std::to_string(c.scroll));
        theSettings.m_bLoadVisibleOnly = c.visibleOnly;
        // Marks all rows as unfilled, so each case sees its own fill alone.
        for (long row = 1; row <= 101; ++row) grid.SetRowData(row, 0);
        viewer.OnGridTopLeftChange(1, 10, 1, 10 + c.scroll);
        viewer.OnGridTopLeftChange(1, 10 + c.scroll, 1, 10 + c.scroll);   // no movement adds nothing
        EXPECT_EQ(viewer.m_nScrollDistance, c.scroll);
        long loaded = -1;
        BOOL atTop = FALSE, atBottom = FALSE;
        viewer.OnGridQueryData(20, c.needed, &loaded, 1, &atTop, &atBottom);
        EXPECT_EQ(loaded, c.filled);
        // A data request uses up the distance, so the next one does not count the same scroll
        // again.
        EXPECT_EQ(viewer.m_nScrollDistance, 0);
        // The last row filled holds its record and the row after it is untouched. Four rows from
        // row 20 end at row 23.
        EXPECT_EQ(grid.GetRowData(20 + c.filled - 1), NthShown(static_cast<int>(20 + c.filled - 1)));
        EXPECT_EQ(grid.GetRowData(20 + c.filled), 0);
    }
    EXPECT_TRUE(theSettings.m_bPendingTopRow);
}

TEST_F(ViewerTest, ColumnWidthsRoundTripThroughTheProjectSettings)
{
    const CString file = theSettings.m_strProjectConfigFile;
    const CString section = theSettings.m_strColumnWidthsSection;
    // Widths are stored in thousandths, so 12345 comes back as 12.345.
    ASSERT_TRUE(WritePrivateProfileString(section, "Test Column 2", "12345", file));
    ASSERT_TRUE(WritePrivateProfileString(section, "Test Column 3", "9000", file));   // hidden in the layout

    ASSERT_TRUE(viewer.Activate(TRUE));
    EXPECT_DOUBLE_EQ(grid.GetColWidth(1), 10.0);
    EXPECT_DOUBLE_EQ(grid.GetColWidth(2), 12.345);
    grid.SetCol(3);
    grid.SetRow(0);
    // Column 3 stays hidden in spite of its stored width, because the layout hides it.
    EXPECT_TRUE(grid.GetColHidden());
    // Five entries, since index 0 belongs to the row headers.
    ASSERT_EQ(viewer.m_defaultWidths.GetSize(), 5);
    EXPECT_EQ(viewer.m_defaultWidths[1], 10000u);
    // A default width of 0 stands for a column that the layout hides.
    EXPECT_EQ(viewer.m_defaultWidths[3], 0u);
    EXPECT_EQ(viewer.m_savedWidths[2], 12345u);

    // The user widens column 1: the width event saves what changed, nothing else.
    grid.SetColWidth(1, 15.5);
    // Calls the viewer directly, as the grid's width event would after the change.
    viewer.UpdateColumnCheckboxes(1, 4, TRUE);
    auto stored = [&](const char* key) {
        char value[32] = {};
        GetPrivateProfileString(section, key, "", value, sizeof value, file);
        return std::string(value);
    };
    EXPECT_EQ(stored("Test Column 1"), "15500");
    EXPECT_EQ(stored("Test Column 2"), "12345");
    EXPECT_EQ(stored("Test Column 3"), "9000");
    // Column 4 still has its layout width, so nothing is written for it, and an absent key reads
    // as an empty text.
    EXPECT_EQ(stored("Test Column 4"), "");

    // Another viewer on a fresh grid restores them.
    CSpreadSheet other;
    // A second grid starts without the widths set on the first, so those found on it later come
    // from the settings and the layout.
    ASSERT_TRUE(other.Create("Grid", "other", WS_CHILD | WS_VISIBLE, RECT{0, 0, 620, 300}, &host, 1005));
    CTestViewer again;
    again.SetGrid(&other);
    again.InitGridTemplateName(folder.Path("Master.tvw").c_str());
    again.m_strDataPath = folder.Root().c_str();
    ASSERT_TRUE(again.Activate(TRUE));
    EXPECT_DOUBLE_EQ(other.GetColWidth(1), 15.5);
    EXPECT_DOUBLE_EQ(other.GetColWidth(2), 12.345);
    EXPECT_DOUBLE_EQ(other.GetColWidth(4), 6.0);
    other.SetCol(3);
    other.SetRow(0);
    EXPECT_TRUE(other.GetColHidden());
}

TEST_F(ViewerTest, CheckBoxesFollowAndDriveHiddenColumns)
{
    CButton box2, box4;
    ASSERT_TRUE(box2.Create("Description", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 310, 120, 330}, &host, 5002));
    ASSERT_TRUE(box4.Create("Unit", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{130, 310, 250, 330}, &host, 5004));
    viewer.AddLinkedControl(2, &host, 5002, 6002, FALSE);
    viewer.AddLinkedControl(4, &host, 5004, 6004, FALSE);
    viewer.AddLinkedControl(1, &host, 5999, 6001, FALSE);   // no such check box: skipped
    viewer.AddLinkedControl(3, nullptr, 5003, 6003, FALSE);   // no bar: skipped
    ASSERT_TRUE(viewer.Activate(TRUE));
    // Activation sets the box from the column: column 2 is visible, so its box is not ticked.
    EXPECT_EQ(box2.GetCheck(), BST_UNCHECKED);

    // A ticked box hides its column; unticking shows it again at its saved width.
    box2.SetCheck(BST_CHECKED);
    // A change of the box alone does nothing to the grid; this call carries it over to the
    // columns.
    ASSERT_TRUE(viewer.ApplyColumnCheckboxes());
    grid.SetCol(2);
    grid.SetRow(0);
    EXPECT_TRUE(grid.GetColHidden());
    box2.SetCheck(BST_UNCHECKED);
    viewer.ApplyColumnCheckboxes();
    grid.SetCol(2);
    grid.SetRow(0);
    EXPECT_FALSE(grid.GetColHidden());
    EXPECT_DOUBLE_EQ(grid.GetColWidth(2), 20.0);

    // A column hidden by the program ticks its box.
    viewer.SetColumnVisible(4, FALSE, FALSE);
    // Here the direction is reversed and the boxes take their state from the columns.
    viewer.UpdateColumnCheckboxes(0, 4, FALSE);
    EXPECT_EQ(box4.GetCheck(), BST_CHECKED);
    EXPECT_EQ(box2.GetCheck(), BST_UNCHECKED);

    // Forgotten for good: hidden through later restores and check boxes.
    viewer.SetColumnVisible(2, TRUE, TRUE);
    // The last argument outweighs the request to show the column. Its default width becomes 0, as
    // for a column hidden by the layout, so the restore below has no width to bring back.
    EXPECT_EQ(viewer.m_defaultWidths[2], 0u);
    viewer.RestoreColumnWidths();
    grid.SetCol(2);
    grid.SetRow(0);
    EXPECT_TRUE(grid.GetColHidden());
    EXPECT_EQ(box2.GetCheck(), BST_CHECKED);
}

TEST_F(ViewerTest, HeaderButtonPressDragAndRelease)
{
    ASSERT_TRUE(viewer.Activate(TRUE));
    viewer.FillRows(1, 20, 0, FALSE);
    ShowActive();
    ASSERT_EQ(QApplication::focusWidget(), grid.GetSafeHwnd());

    // Gives the middle of a cell in pixels. The grid reports rectangles in units of which fifteen
    // make a pixel, hence the division.
    auto centre = [&](long column, long row) {
        long x = 0, y = 0, w = 0, h = 0;
        EXPECT_TRUE(grid.GetCellRect(column, row, &x, &y, &w, &h));
        return POINT{static_cast<LONG>((x + w / 2) / 15), static_cast<LONG>((y + h / 2) / 15)};
    };
    const POINT button = centre(2, 0);
    const POINT below = centre(2, 3);

    // Press, drag off and back, release over it: one click.
    viewer.OnGridMouseDown(1, 0, button.x, button.y);
    // The two fields differ in meaning: one keeps the pressed column for the whole drag, the other
    // says which header is drawn pressed at the moment.
    EXPECT_EQ(viewer.m_nPressedButton, 2);
    EXPECT_EQ(viewer.m_nShownPressed, 2);
    viewer.OnGridMouseMove(1, 0, below.x, below.y);
    // Off the button the header is drawn raised, but the press is kept so that moving back can
    // show it again.
    EXPECT_EQ(viewer.m_nShownPressed, 0);
    EXPECT_EQ(viewer.m_nPressedButton, 2);
    viewer.OnGridMouseMove(1, 0, button.x, button.y);
    EXPECT_EQ(viewer.m_nShownPressed, 2);
    // The release need not be at the exact point of the press; it has to be over the same button.
    viewer.OnGridMouseUp(1, 0, button.x + 3, button.y);
    EXPECT_EQ(viewer.m_clicks, std::vector<long>{2});
    EXPECT_EQ(viewer.m_nPressedButton, 0);
    EXPECT_EQ(viewer.m_nShownPressed, 0);

    // Released elsewhere: nothing.
    viewer.OnGridMouseDown(1, 0, button.x, button.y);
    viewer.OnGridMouseUp(1, 0, below.x, below.y);
    EXPECT_EQ(viewer.m_clicks.size(), 1u);

    // The header moves under the press: the press ends.
    viewer.OnGridMouseDown(1, 0, button.x, button.y);
    // Widening column 1 shifts the header of column 2 away from where it was pressed. The pointer
    // is over the button's new place, yet the press ends and the release gives no click.
    grid.SetColWidth(1, 12.0);
    const POINT moved = centre(2, 0);
    const POINT plain = centre(1, 0);
    viewer.OnGridMouseMove(1, 0, moved.x, moved.y);
    EXPECT_EQ(viewer.m_nPressedButton, 0);
    viewer.OnGridMouseUp(1, 0, moved.x, moved.y);
    EXPECT_EQ(viewer.m_clicks.size(), 1u);

    // A header cell that is no button is only a pending click, delivered with the current line.
    viewer.m_nClickRow = viewer.m_nClickColumn = -1;
    viewer.OnGridMouseDown(1, 0, plain.x, plain.y);
    EXPECT_EQ(viewer.m_nPressedButton, 0);
    EXPECT_EQ(viewer.m_nClickColumn, 1);
    EXPECT_EQ(viewer.m_nClickRow, 0);
    // Delivers the pending click and sets its column back to -1, so it is not delivered a second
    // time.
    viewer.UpdateCurrentLine();
    ASSERT_EQ(viewer.m_cellClicks.size(), 1u);
    EXPECT_EQ(viewer.m_cellClicks[0], std::make_pair(1L, 0L));
    EXPECT_EQ(viewer.m_nClickColumn, -1);

    // Without the focus the grid's presses are not tracked.
    grid.GetSafeHwnd()->clearFocus();
    QApplication::processEvents();
    viewer.OnGridMouseDown(1, 0, button.x, button.y);
    EXPECT_EQ(viewer.m_nPressedButton, 0);
}

TEST_F(ViewerTest, PaintingShiftsOnlyThePressedHeaderText)
{
    CSpreadSheetEvents events;
    // Passes the grid's drawing event on to the viewer, which lets the rendered picture depend on
    // the viewer's pressed state.
    events.OnDrawHeaderCell = [this](long c, long r, long x, long y, long w, long h, long v7, long v8) {
        viewer.OnGridCellEvent(c, r, x, y, w, h, v7, v8);
    };
    grid.SetEvents(events);
    ASSERT_TRUE(viewer.Activate(TRUE));
    viewer.FillRows(1, 5, 0, FALSE);   // writes the header texts
    QWidget* w = grid.GetSafeHwnd();
    // Renders the whole grid into an image and cuts out one header cell, so headers can be
    // compared by their pixels.
    auto header = [&](long column) {
        long x = 0, y = 0, cw = 0, ch = 0;
        EXPECT_TRUE(grid.GetCellRect(column, 0, &x, &y, &cw, &ch));
        QImage image(w->size(), QImage::Format_RGB32);
        w->render(&image);
        return image.copy(QRect(x / 15, y / 15, cw / 15, ch / 15));
    };
    const QImage raised2 = header(2);
    const QImage raised4 = header(4);
    // Sets the pressed state directly, without mouse or focus, so that painting is tested alone.
    viewer.m_nPressedButton = viewer.m_nShownPressed = 2;
    EXPECT_NE(header(2), raised2);
    EXPECT_EQ(header(4), raised4);
    viewer.m_nShownPressed = 0;   // dragged off: drawn raised
    EXPECT_EQ(header(2), raised2);
}

TEST_F(ViewerTest, AnUpdateFolderIsNoChangeOfTheDataFolder)
{
    TestFolder update;
    ASSERT_TRUE(tsk::WriteTeskFile(update.Path("Lines.tsk"), LinesTable(90)));
    // The folders and the path resolver are global, so the old values are kept and put back at the
    // end, before the temporary folders are removed.
    const CString dataFolder = theSettings.m_strDataFolder;
    const CString updateFolder = theSettings.m_strUpdateFolder;
    auto resolver = TeskSettings().resolveUpdatedPath;
    theSettings.m_strDataFolder = folder.Root().c_str();
    theSettings.m_strUpdateFolder = update.Root().c_str();
    // Lets the table code look for a file in the update folder, as the program's own helper does.
    TeskSettings().resolveUpdatedPath = [](const std::string& path) { return ResolveUpdatedPath(path.c_str()).str(); };

    ASSERT_TRUE(viewer.Activate(TRUE));
    EXPECT_EQ(viewer.m_openCount, 1);
    EXPECT_EQ(grid.GetMaxRows(), 61);   // the update's table (60 of 90 shown)
    viewer.Activate(FALSE);
    ASSERT_TRUE(viewer.Activate(TRUE));
    // The table was opened from the update folder, which differs from the viewer's data path.
    // Activating again must not take that for a change of the data folder and open the tables a
    // second time.
    EXPECT_EQ(viewer.m_openCount, 1);

    // A data folder of another release does reopen the tables.
    TestFolder other;
    ASSERT_TRUE(tsk::WriteTeskFile(other.Path("Lines.tsk"), LinesTable(30)));
    viewer.m_strDataPath = other.Root().c_str();
    ASSERT_TRUE(viewer.Activate(TRUE));
    EXPECT_EQ(viewer.m_openCount, 2);

    theSettings.m_strDataFolder = dataFolder;
    theSettings.m_strUpdateFolder = updateFolder;
    TeskSettings().resolveUpdatedPath = resolver;
}

// Calls the viewer's grid functions with no grid attached. Each has to return its failure value or
// do nothing, even where null pointers are passed.
TEST_F(ViewerTest, WithoutAGridNothingHappens)
{
    CTestViewer lone;
    CCellFormat format;
    long loaded = -1;
    EXPECT_FALSE(lone.HasGrid());
    EXPECT_FALSE(lone.Redisplay());
    EXPECT_FALSE(lone.EnableVirtualMode(24, 72));
    EXPECT_FALSE(lone.DisableVirtualMode());
    EXPECT_FALSE(lone.SetGridRowCount(10));
    EXPECT_FALSE(lone.RestoreColumnWidths());
    EXPECT_FALSE(lone.SaveColumnWidth(1));
    EXPECT_FALSE(lone.SetColumnVisible(1, FALSE, FALSE));
    EXPECT_FALSE(lone.ApplyColumnCheckboxes());
    EXPECT_FALSE(lone.ApplyColumnHeaders());
    EXPECT_FALSE(lone.SetColumnHeaderText(1, "x", &format));
    EXPECT_EQ(lone.FillRows(1, 5, 0, FALSE), 0);
    EXPECT_FALSE(lone.DrawButtonCell(nullptr, 1));
    EXPECT_FALSE(lone.HitTestButtonCell(1, 1, &loaded, &loaded, nullptr, 4, 0));
    // A failed hit test leaves the output variables as they were.
    EXPECT_EQ(loaded, -1);
    EXPECT_EQ(lone.OnIdleFill(0), 0);
    EXPECT_EQ(lone.GetCellText(-1, -1), "");
    lone.OnGridQueryData(1, 24, &loaded, 0, nullptr, nullptr);
    // The data request does write its result: 0 rows loaded, not the -1 from before.
    EXPECT_EQ(loaded, 0);

    // A grid whose window is gone counts as none.
    CSpreadSheet gone;
    // This grid object was not created, so it has no window behind it.
    lone.SetGrid(&gone);
    EXPECT_FALSE(lone.HasGrid());
    EXPECT_FALSE(lone.Redisplay());
}

TEST_F(ViewerTest, SmallHelpers)
{
    // Index -1 asks for the viewer's own wage type, so with type 3 it gives "Open". Other indexes
    // without a name give an empty text.
    struct Case {
        int index;
        int wage;
        const char* name;
    } cases[] = {{0, 0, "Union"}, {1, 0, "Metric"}, {2, 0, "R and R"}, {3, 0, "Open"}, {7, 0, ""},
                 {-2, 0, ""}, {-1, 3, "Open"}, {-1, 1, "Metric"}};
    for (const Case& c : cases) {
        viewer.m_nWageType = c.wage;
        EXPECT_EQ(viewer.GetWageTypeName(c.index), c.name) << c.index;
    }

    ASSERT_TRUE(viewer.Activate(TRUE));
    viewer.FillRows(1, 10, 0, FALSE);
    grid.SetBlockMode(FALSE);
    grid.SetCol(2);
    grid.SetRow(4);
    grid.SetAction(0);
    // A column or row of -1 stands for the active cell's own, here column 2 and row 4, which shows
    // record 5.
    EXPECT_EQ(viewer.GetCellText(-1, -1).str(), "Line " + std::to_string(NthShown(4)));
    EXPECT_EQ(viewer.GetCellText(1, -1).str(), LineNumber(NthShown(4)));
    EXPECT_EQ(viewer.ViewerKind(), -1);
    // The result is the index of the new column, 4 after the four definitions made at activation.
    // The same field may be added twice, and both columns refer to field 1.
    EXPECT_EQ(viewer.AddColumn("Description", "Again", 5), 4);
    EXPECT_EQ(viewer.m_columnFieldIds[4], 1u);
}
