// Update and check against the viewer, the unit conversion, the go-to, and the model viewer's report modes.
#include "CostListTestSupport.h"

#include "common/IniFile.h"

#include <QFile>

#include <cstring>

namespace {

// Drives the update, check and go-to commands of a CostList window against a test viewer. Each
// test first opens the window, then adds lines, which land both in the viewer and in the window's
// lines grid; it changes the viewer's data, queues answers to the message boxes and calls the
// command handler. Results are read back from the grid cells, the text colours, the message ids
// kept in m_shownMessages and the boxes, beeps and looked-up keys that the platform and viewer
// record. Answers must be queued before the handler runs, because it asks while it works.
class UpdateTest : public CostListTest {
protected:
    // A failed assertion here keeps the test body from running, so the tests use w without
    // checking it again.
    void SetUp() override
    {
        w = viewer.OpenCostList();
        ASSERT_NE(w, nullptr);
        w->m_bMakeSoundOnTransfer = FALSE;
        w->m_bCheckForDuplicates = FALSE;
    }
    // Reads the colour from column 2 as a sample for the whole row. Block mode is turned off so
    // that the column and row name a single cell. The grid's current column and row stay changed
    // afterwards, so a test that goes on to use them must set them again.
    COLORREF TextColor(long row)
    {
        CSpreadSheet& g = w->m_linesGrid;
        g.SetBlockMode(FALSE);
        g.SetCol(2);
        g.SetRow(row);
        return static_cast<COLORREF>(g.GetForeColor());
    }
    // Searches the whole list of ids since it was last emptied. A test that expects the same
    // message twice has to call RemoveAll in between, or the earlier entry satisfies the second
    // check.
    bool Shown(const char* id)
    {
        for (int i = 0; i < w->m_shownMessages.GetSize(); ++i)
            if (w->m_shownMessages[i] == id) return true;
        return false;
    }
    // Puts the section header in front of the body, so callers pass only "X to Y=factor" lines.
    // The cache is flushed because the same path is rewritten with other factors, and contents
    // remembered from the previous write would answer for the wrong case.
    void WriteConvert(const CString& path, const char* body)
    {
        QFile f(path.GetString());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Factors]\n") + body);
        f.close();
        IniFlushCache();
    }
    CCostListDlg* w = nullptr;
};

}  // namespace

TEST_F(UpdateTest, TheConversionFactorMultipliesOneWayAndDividesTheOther)
{
    const CString file = Folder("other") + "Convert.dat";
    struct Case {
        const char* factors;
        const char* oldUnit;
        const char* newUnit;
        // The forward factor multiplies (2 * 12 = 24) and the reverse one divides (24 / 12 = 2). A
        // forward factor of 1.0 gives way to the reverse one, hence 8 / 4 = 2. Zero, text, or a
        // number with trailing letters such as 12x leaves the quantity as it was. Equal units are
        // looked up too, so "A to A=3" turns 5 into 15.
        double quantity, expected;
    } cases[] = {
        {"A to B=12\n", "A", "B", 2, 24},
        {"B to A=12\n", "A", "B", 24, 2},
        {"A to B=1.0\nB to A=4\n", "A", "B", 8, 2},
        {"C to D=3\n", "A", "B", 5, 5},
        {"A to B=0\n", "A", "B", 5, 5},
        {"B to A=0\n", "A", "B", 5, 5},
        {"A to B=abc\n", "A", "B", 5, 5},
        {"A to B=12x\nB to A=abc\n", "A", "B", 5, 5},
        {"A to B=12\n", "A", "A", 5, 5},
        {"A to A=3\n", "A", "A", 5, 15},
        {"A to B=0.5\n", "A", "B", -6, -3},
    };
    for (const Case& c : cases) {
        WriteConvert(file, c.factors);
        EXPECT_DOUBLE_EQ(CCostListDlg::ConvertQuantity(c.quantity, c.oldUnit, c.newUnit, file), c.expected) << c.factors;
    }
    // An empty file name yields no factor, so the quantity comes back unchanged.
    EXPECT_DOUBLE_EQ(CCostListDlg::ConvertQuantity(5, "A", "B", ""), 5);
}

TEST_F(UpdateTest, ConvertDatOfTheProgramFolderWinsOverTheShippedOne)
{
    // Only the tail of the path is compared, since the leading folders depend on where the tests
    // run. This must come before the next step, which creates the file that takes precedence.
    EXPECT_EQ(CCostListDlg::FindConvertFile().Right(std::strlen("share/tarvex/Convert.dat")), "share/tarvex/Convert.dat");
    WriteConvert(Folder("home") + "Convert.dat", "A to B=2\n");
    EXPECT_EQ(CCostListDlg::FindConvertFile(), Folder("home") + "Convert.dat");
}

TEST_F(UpdateTest, UpdatingRepricesTheLinesAndConvertsAChangedUnit)
{
    WriteConvert(Folder("home") + "Convert.dat", "L.F. to m=0.3048\n");
    viewer.AddLine(1, "2.000");
    viewer.AddLine(2, "10.000");
    viewer.m_lines[0].costs[0] = "11.00";
    viewer.m_lines[1].unit = "m";
    viewer.ShowLines(viewer.m_lines);
    platform.messageBoxAnswers = {IDYES};
    CDialogAnswer answer(platform);
    w->OnUpdateEntireCostList();
    EXPECT_EQ(platform.messageBoxes.back().text, "It can take some time to update the entire CostList. Are you sure you want to update now?");
    EXPECT_EQ(Cell(8, 1), "22.00");
    EXPECT_EQ(Cell(1, 2), "3.048");
    EXPECT_EQ(Cell(7, 2), "m");
    EXPECT_EQ(Cell(8, 2), "30.48");
    EXPECT_TRUE(Shown("508"));
    EXPECT_FALSE(w->m_bUpdating);
    EXPECT_TRUE(viewer.m_bResetAfterFill);
    ASSERT_FALSE(answer.texts.empty());
    EXPECT_EQ(answer.texts.back(), "Tarvex successfully updated the CostList from the currently opened titles.");

    // Without a unit column nothing is converted.
    viewer.m_nUnitColumn = -1;
    // The viewer returns to L.F. while the CostList row still says m. A conversion would divide by
    // the factor, 3.048 / 0.3048 = 10, so the unchanged 3.048 shows that none took place.
    viewer.m_lines[1].unit = "L.F.";
    viewer.ShowLines(viewer.m_lines);
    platform.messageBoxAnswers = {IDYES};
    w->OnUpdateEntireCostList();
    EXPECT_EQ(Cell(1, 2), "3.048");
}

TEST_F(UpdateTest, ANegativeQuantityKeepsItsSign)
{
    viewer.AddLine(1, "2.000");
    CSpreadSheet& g = w->m_linesGrid;
    g.SetCol(1);
    g.SetRow(1);
    // The typed text has no decimals; the update rewrites it as -2.000 and prices it at -2 * 10 =
    // -20.00.
    g.SetText("-2");
    g.SetAction(0);
    CDialogAnswer answer(platform);
    w->OnUpdateCurrentLine();
    EXPECT_EQ(Cell(1, 1), "-2.000");
    EXPECT_EQ(Cell(8, 1), "-20.00");
}

TEST_F(UpdateTest, ALineNotFoundStaysStaleAndTheRunReports505)
{
    viewer.AddLine(1);
    viewer.AddLine(2);
    viewer.m_missingKeys = {"0220002000"};
    platform.messageBoxAnswers = {IDYES};
    CDialogAnswer answer(platform);
    w->OnUpdateEntireCostList();
    EXPECT_TRUE(Shown("505"));
    EXPECT_EQ(TextColor(1), theSettings.m_crNormalText);
    EXPECT_EQ(TextColor(2), theSettings.m_crStaleText);

    // Emptied so that the 505 expected below can come only from the single-line update.
    w->m_shownMessages.RemoveAll();
    CSpreadSheet& g = w->m_linesGrid;
    g.SetCol(2);
    g.SetRow(2);
    g.SetAction(0);
    w->OnUpdateCurrentLine();
    EXPECT_TRUE(Shown("505"));
    // Outside the lines nothing happens.
    w->m_shownMessages.RemoveAll();
    // With two lines the grid has four rows, so row 3 is the first one that holds no line.
    g.SetRow(3);
    g.SetAction(0);
    w->OnUpdateCurrentLine();
    EXPECT_EQ(w->m_shownMessages.GetSize(), 0);
}

TEST_F(UpdateTest, AnEmptyListStillAsksAndReportsSuccess)
{
    CDialogAnswer answer(platform);
    // Answering no ends the run before any message and leaves the updating flag clear, so the same
    // window can be asked again at once.
    platform.messageBoxAnswers = {IDNO};
    w->OnUpdateEntireCostList();
    EXPECT_EQ(w->m_shownMessages.GetSize(), 0);
    EXPECT_FALSE(w->m_bUpdating);
    platform.messageBoxAnswers = {IDYES};
    w->OnUpdateEntireCostList();
    EXPECT_TRUE(Shown("508"));
    w->OnCheckCostList();
    EXPECT_TRUE(Shown("509"));
}

TEST_F(UpdateTest, TheCheckRecoloursAndAsksOnlyInAVisibleWindow)
{
    viewer.AddLine(1);
    viewer.AddLine(2);
    CDialogAnswer answer(platform);
    EXPECT_TRUE(w->CheckLines(FALSE));
    EXPECT_EQ(w->m_shownMessages.GetSize(), 0);
    EXPECT_EQ(platform.messageBoxes.size(), 0u);

    // The CostList rows still hold the old prefix, so both lines stop matching although their keys
    // are found. A hidden window reports this through the return value and the stale colour alone.
    viewer.m_strZipPrefix = "200";   // another location
    w->ShowWindow(SW_HIDE);
    EXPECT_FALSE(w->CheckLines(FALSE));
    EXPECT_EQ(platform.messageBoxes.size(), 0u);
    EXPECT_EQ(TextColor(1), theSettings.m_crStaleText);
    EXPECT_EQ(TextColor(2), theSettings.m_crStaleText);

    w->ShowWindow(SW_SHOW);
    platform.messageBoxAnswers = {IDNO};
    w->CheckLines(FALSE);
    EXPECT_EQ(Told("Not all of the data in the CostList matches"), 1);
    EXPECT_FALSE(w->m_bUpdating);
    // Two answers are needed: the first accepts the offer to update after the failed check, the
    // second confirms the update's own question about the time it takes. Column 13 then holds the
    // new prefix.
    platform.messageBoxAnswers = {IDYES, IDYES};
    w->CheckLines(FALSE);
    EXPECT_EQ(Told("It can take some time"), 1);
    EXPECT_TRUE(Shown("508"));
    EXPECT_EQ(Cell(13, 1), "200");
    EXPECT_EQ(TextColor(1), theSettings.m_crNormalText);
}

TEST_F(UpdateTest, GoToFindsTheLineInTheViewerAndBeepsOutsideTheLines)
{
    viewer.AddLine(1);
    viewer.AddLine(3);
    CSpreadSheet& g = w->m_linesGrid;
    g.SetCol(1);
    g.SetRow(2);
    g.SetAction(0);
    w->OnGoToLineInTitle();
    EXPECT_EQ(viewer.m_foundKeys.back(), "0330003000");
    EXPECT_EQ(viewer.m_grid.GetActiveRow(), 3);
    for (long row : {3L, 4L}) {
        g.SetRow(row);
        g.SetAction(0);
        // The count is taken anew on each pass, so one more beep is demanded for each row outside
        // the lines.
        const size_t beeps = platform.beeps.size();
        w->OnGoToLineInTitle();
        EXPECT_EQ(platform.beeps.size(), beeps + 1) << row;
    }
    viewer.m_missingKeys = {"0110001000"};
    g.SetRow(1);
    g.SetAction(0);
    const size_t beeps = platform.beeps.size();
    w->OnGoToLineInTitle();
    EXPECT_EQ(platform.beeps.size(), beeps + 1);
}

// ---- the model viewer's window ---------------------------------------------------------------------------------------

class ModelWindowTest : public CostListTest {
protected:
    // These settings belong in the constructor because they have to be in place before a test body
    // calls OpenCostList.
    ModelWindowTest()
    {
        viewer.m_strProjectCostList = ProjectPath("Project.MDL");
        viewer.m_strCostListExt = "mdl";
        viewer.m_bCostListHidden = TRUE;
        viewer.m_bCostListReportFirst = TRUE;
        viewer.m_nCostListMenu = IDR_COSTLIST_MODEL_MENU;
    }
};

TEST_F(ModelWindowTest, AWindowMadeByAddingStaysHiddenInSummaryModeWithItsOwnMenu)
{
    viewer.m_bAddingLine = TRUE;
    CCostListDlg* w = viewer.OpenCostList();
    viewer.m_bAddingLine = FALSE;
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->IsWindowVisible());
    EXPECT_EQ(w->m_nViewMode, 1);
    EXPECT_EQ(viewer.m_nReports, 1);
    ASSERT_NE(w->GetMenu(), nullptr);
    // GetMenuState returns -1 cast to UINT for an item the menu lacks. The model menu therefore
    // has the summary command and no delete command.
    EXPECT_NE(w->GetMenu()->GetMenuState(ID_COSTLIST_SUMMARY, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(w->GetMenu()->GetMenuState(ID_COSTLIST_DELETE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(w->GetCurrentFileKey(), "MDLCostListOSFileName");
    w->ShowWindow(SW_SHOW);
    EXPECT_TRUE(w->m_reportGrid.IsWindowVisible());
    EXPECT_FALSE(w->m_linesGrid.IsWindowVisible());
    w->OnViewSummary();   // already there: nothing
    EXPECT_EQ(viewer.m_nReports, 1);
    w->OnViewDetail();
    EXPECT_EQ(w->m_nViewMode, 2);
    // Choosing the mode already shown builds no further report, so the count stays at 2 after the
    // second call.
    w->OnViewDetail();
    EXPECT_EQ(viewer.m_nReports, 2);
    w->OnViewSummary();
    EXPECT_EQ(w->m_nViewMode, 1);
}

TEST_F(ModelWindowTest, TheReportModesCheckTheModelLineOnly)
{
    CCostListDlg* w = viewer.OpenCostList();
    ASSERT_NE(w, nullptr);
    w->m_bMakeSoundOnTransfer = FALSE;
    // An empty model list raises no question.
    EXPECT_TRUE(w->CheckLines(FALSE));
    EXPECT_EQ(platform.messageBoxes.size(), 0u);
    viewer.AddLine(1);
    viewer.AddLine(2);
    CDialogAnswer answer(platform);
    EXPECT_TRUE(w->CheckLines(TRUE));
    // A failed go-to replaces nothing.
    viewer.m_missingKeys = {"SUMMARY"};
    platform.messageBoxAnswers = {IDYES};
    const int reports = viewer.m_nReports;
    w->OnUpdateEntireCostList();
    EXPECT_EQ(platform.messageBoxes.back().text, "It can take some time to update the CostList. Are you sure you want to update now?");
    bool told505 = false;
    for (int i = 0; i < w->m_shownMessages.GetSize(); ++i) told505 |= w->m_shownMessages[i] == "505";
    EXPECT_TRUE(told505);
    // The report count and the four grid rows (two lines and two rows below them) are unchanged,
    // which shows that the old contents survive a failed update.
    EXPECT_EQ(viewer.m_nReports, reports);
    EXPECT_EQ(w->m_linesGrid.GetMaxRows(), 4);
    // The go-to needs a line, whatever row is active.
    viewer.m_missingKeys.clear();
    w->m_linesGrid.SetCol(1);
    // Row 4 lies below the two lines. In the line view such a row only beeps, but here the go-to
    // succeeds.
    w->m_linesGrid.SetRow(4);
    w->m_linesGrid.SetAction(0);
    EXPECT_TRUE(w->GoToLineInTitle());
    EXPECT_EQ(viewer.m_foundKeys.back(), "SUMMARY");
}
