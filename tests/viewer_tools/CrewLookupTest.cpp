/*
 * Checks the crew lookup sheet against small tables the fixture writes itself, so the expected
 * figures can be worked out by hand. Make points a dialog at those tables, Show creates it, and
 * Row and Cell read its grid. The heading stands in row 4, members start at row 5, and a blank row
 * and the totals follow, so a sheet has six rows more than members. Labour rates are hourly and
 * count for eight hours a day; equipment rates are daily, with O&P ten percent above bare.
 */
#include "ToolsFixture.h"

#include "../support/EventLoop.h"
#include "tskwriter/TeskWriter.h"
#include "viewer/CrewLookupDlg.h"

#include "common/AppSettings.h"

#include <QMenuBar>
#include <QProcess>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fields are text, as in the table. They are plain pointers, so the strings behind them must
// live until WriteTables has run.
struct Member {
    const char* crew;
    const char* lookup;
    const char* quantity;
    const char* description;
};
struct Trade {
    const char* key;
    const char* description;
    const char* bare;
    const char* op;
};

// The lookup is a trade key or an equipment key. CARPO, CARPA and CARPI are the trade CARP with a
// fifth letter that adjusts its rate. Quantities may be fractions.
const Member kCrews[] = {
    {"X-1", "LABR", "2", "Laborers"},
    {"X-1", "TRUCK", "1", "Truck"},
    {"X-2", "CARPO", "1", "Carpenter Foreman"},
    {"X-2", "CARPA", "1", "Apprentice"},
    {"X-2", "CARPI", "1", "Carpenter, inside"},
    {"X-3", "LABR", "1", "Laborer"},
    {"X-3", "LABR", "0.5", "Laborer, half time"},
    {"E-1", "TRUCK", "1", "Truck"},
    {"E-1", "ROLLER", "2", "Rollers"},
    {"X-4", "LABR", "0.3", "Laborer, part time"},
};
// ELEC stands here twice on purpose, so that looking up a trade by its key can give two rows. SOLO
// is used by no crew.
const Trade kTrades[] = {
    {"LABR", "Laborers", "20.00", "30.00"},
    {"CARP", "Carpenters", "25.00", "40.00"},
    {"ELEC", "Electricians", "30.00", "50.00"},
    {"ELEC", "Electricians (second)", "31.00", "51.00"},
    {"SOLO", "Solo Trade", "10.00", "15.00"},
};

class CrewLookupTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        WriteTables("", std::vector<Member>(std::begin(kCrews), std::end(kCrews)));
    }
    // Writes the three tables with the suffix in their names, replacing files already there. The
    // trades and equipment are the same each time; only the crews vary.
    void WriteTables(const std::string& suffix, const std::vector<Member>& crews)
    {
        tsk::Table crew;
        for (const char* f : {"CrewKey", "LookupKey", "Quantity", "Description"}) crew.AddField(f);
        // The numbers passed to Add are field positions, so they must follow the order of the
        // AddField calls above.
        for (const Member& m : crews) crew.AddRecord().Add(0, m.crew).Add(1, m.lookup).Add(2, m.quantity).Add(3, m.description);
        tsk::Table labor;
        for (const char* f : {"TradeKey", "Description", "Barecost", "O&PCost"}) labor.AddField(f);
        for (const Trade& t : kTrades) labor.AddRecord().Add(0, t.key).Add(1, t.description).Add(2, t.bare).Add(3, t.op);
        tsk::Table equip;
        for (const char* f : {"EquipmentKey", "BareCost"}) equip.AddField(f);
        equip.AddRecord().Add(0, "TRUCK").Add(1, "100.00");
        // The thousands comma tests that a cost is read as 1010 and not cut off at the comma.
        equip.AddRecord().Add(0, "ROLLER").Add(1, "1,010.00");
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("Crew" + suffix + ".tsk"), crew));
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("Labor" + suffix + ".tsk"), labor));
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("Equip" + suffix + ".tsk"), equip));
    }
    // Nothing is read yet, so a test can still change a file name before it shows the dialog or
    // runs it modally.
    std::unique_ptr<CCrewLookupDlg> Make(LPCTSTR key, int count = 1, LPCTSTR wage = "")
    {
        auto dlg = std::make_unique<CCrewLookupDlg>(nullptr);
        dlg->m_strCrewFile = folder.Path("Crew.tsk").c_str();
        dlg->m_strLaborFile = folder.Path("Labor.tsk").c_str();
        dlg->m_strEquipFile = folder.Path("Equip.tsk").c_str();
        dlg->m_strCrewKey = key;
        dlg->m_nCrewCount = count;
        dlg->m_strWageName = wage;
        return dlg;
    }
    // Creates it modeless; FALSE when it ended at once.
    static bool Show(CCrewLookupDlg& dlg)
    {
        // Creation alone is no proof of success: a dialog without members counts as ended too.
        if (!dlg.Create(CCrewLookupDlg::IDD, nullptr) || dlg.m_nMemberCount == 0) return false;
        dlg.ShowWindow(SW_SHOW);
        return true;
    }
    static CString Cell(CCrewLookupDlg& dlg, long col, long row)
    {
        // The grid returns the text of its current cell, so the column and row are set first.
        // Reading therefore moves the current cell.
        dlg.m_grid.SetBlockMode(FALSE);
        dlg.m_grid.SetCol(col);
        dlg.m_grid.SetRow(row);
        return dlg.m_grid.GetText();
    }
    // Columns 1..8 of a row joined by tabs.
    static CString Row(CCrewLookupDlg& dlg, long row)
    {
        CString line;
        // Empty cells still get their tab, so a row has seven tabs and a value in the wrong column
        // shows up as a difference.
        for (long c = 1; c <= 8; ++c) line += (c > 1 ? "\t" : "") + Cell(dlg, c, row);
        return line;
    }
};

}  // namespace

TEST_F(CrewLookupTest, LabourAndEquipmentCrew)
{
    // The key is given in lower case and still finds X-1; the wage name appears in brackets in the
    // heading.
    auto dlg = Make("x-1", 1, "Union");
    ASSERT_TRUE(Show(*dlg));
    EXPECT_EQ(dlg->m_grid.GetMaxRows(), 2 + 6);
    EXPECT_EQ(Cell(*dlg, 1, 4), "Crew X-1 (Union)");
    // Two labourers at 20.00 for 8 hours make 320.00, and at 30.00 they make 480.00. The last two
    // columns divide by the crew's 16 labour hours: 320 / 16 = 20.00.
    EXPECT_EQ(Row(*dlg, 5), "2      Laborers\t20.00\t320.00\t30.00\t480.00\t\t20.00\t30.00");
    // The truck costs 100.00 a day, or 110.00 with O&P. Per labour hour that is 100 / 16 = 6.25
    // and 110 / 16 = 6.875, rounded to 6.88.
    EXPECT_EQ(Row(*dlg, 6), "1      Truck\t\t100.00\t\t110.00\t\t6.25\t6.88");
    EXPECT_EQ(Row(*dlg, 8), "16 L.H., Daily Totals\t\t420.00\t\t590.00\t\t26.25\t36.88");
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(CrewLookupTest, AdjustedRatesKeepTheirOverheadInProportion)
{
    auto dlg = Make("X-2");
    ASSERT_TRUE(Show(*dlg));
    // 'O' adds 2.00, 'A' takes 80 %, 'I' adds 0.50; O&P follows as O&P / bare of the trade (1.6).
    EXPECT_EQ(Row(*dlg, 5), "1      Carpenter Foreman\t27.00\t216.00\t43.20\t345.60\t\t24.17\t38.67");
    EXPECT_EQ(Row(*dlg, 6), "1      Apprentice\t20.00\t160.00\t32.00\t256.00\t\t\t");
    EXPECT_EQ(Row(*dlg, 7), "1      Carpenter, inside\t25.50\t204.00\t40.80\t326.40\t\t\t");
    EXPECT_EQ(Cell(*dlg, 1, 9), "24 L.H., Daily Totals");
}

TEST_F(CrewLookupTest, CountsAndFractionalMembers)
{
    auto doubled = Make("X-1", 2);
    ASSERT_TRUE(Show(*doubled));
    // The crew count multiplies the daily amounts and hours but not the quantity shown, which
    // stays 2. The cost per hour stays the same, since 640 / 32 is again 20.00.
    EXPECT_EQ(Row(*doubled, 5), "2      Laborers\t20.00\t640.00\t30.00\t960.00\t\t20.00\t30.00");
    EXPECT_EQ(Row(*doubled, 8), "32 L.H., Daily Totals\t\t840.00\t\t1180.00\t\t26.25\t36.88");

    auto half = Make("X-3");
    ASSERT_TRUE(Show(*half));
    // Half a labourer works 4 hours, giving 80.00. With the full one that makes the 12 hours in
    // the totals.
    EXPECT_EQ(Row(*half, 6), ".50 Laborer, half time\t20.00\t80.00\t30.00\t120.00\t\t\t");
    EXPECT_EQ(Row(*half, 8), "12 L.H., Daily Totals\t\t240.00\t\t360.00\t\t20.00\t30.00");

    auto part = Make("X-4");   // not in eighths: the hours show their fraction
    ASSERT_TRUE(Show(*part));
    // 0.3 of a labourer for 8 hours is 2.40 hours.
    EXPECT_EQ(Cell(*part, 1, 7), "2.40 L.H., Daily Totals");
}

TEST_F(CrewLookupTest, TradesAndEquipmentOnlyCrews)
{
    // SOLO is not a crew key, so the trade itself becomes the one member and the count becomes its
    // quantity: 3 x 8 x 10.00 = 240.00.
    auto one = Make("SOLO", 3);
    ASSERT_TRUE(Show(*one));
    EXPECT_EQ(one->m_grid.GetMaxRows(), 7);
    EXPECT_EQ(Row(*one, 5), "3 Solo Trade\t10.00\t240.00\t15.00\t360.00\t\t10.00\t15.00");

    auto two = Make("ELEC");
    ASSERT_TRUE(Show(*two));
    // Both ELEC records are listed, which gives 2 + 6 rows.
    EXPECT_EQ(two->m_grid.GetMaxRows(), 8);
    EXPECT_EQ(Row(*two, 5), "1 Electricians\t30.00\t240.00\t50.00\t400.00\t\t30.00\t50.00");
    EXPECT_EQ(Cell(*two, 1, 6), "1 Electricians");

    auto equipment = Make("E-1");
    ASSERT_TRUE(Show(*equipment));
    EXPECT_EQ(Row(*equipment, 6), "2      Rollers\t\t2020.00\t\t2222.00\t\t\t");
    // Without labour there are no hours to divide by, so the last two columns repeat the daily
    // totals, 100 + 2020 = 2120 and 110 + 2222 = 2332, and the hours text stays empty.
    EXPECT_EQ(Row(*equipment, 8), "\t\t2120.00\t\t2332.00\t\t2120.00\t2332.00");
}

TEST_F(CrewLookupTest, FailuresEndTheDialog)
{
    // An unknown key is reported, whereas the missing equipment file below ends the dialog without
    // a message. Both return IDOK, so the result alone does not show a failure.
    auto unknown = Make("Q-9");
    EXPECT_EQ(unknown->DoModal(), IDOK);
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, "Can't locate the data for the desired crew?");

    platform.messageBoxes.clear();
    auto missing = Make("X-1");
    missing->m_strEquipFile = folder.Path("Nothing.tsk").c_str();
    EXPECT_EQ(missing->DoModal(), IDOK);
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(CrewLookupTest, ALayoutThatDoesNotLoadIsReported)
{
    setenv("TARVEX_HOME", folder.Root().c_str(), 1);
    std::FILE* f = std::fopen(folder.Path("Master.crw").c_str(), "wb");   // a user copy wins, and is bad
    std::fputs("not a grid", f);
    std::fclose(f);
    auto dlg = Make("X-1");
    EXPECT_EQ(dlg->DoModal(), IDOK);
    // The variable belongs to the whole process. It is cleared before the ASSERT, which could
    // otherwise leave the test early and pass the bad layout on to later tests.
    unsetenv("TARVEX_HOME");
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, "The crew sheet layout Master.crw could not be loaded.");
}

TEST_F(CrewLookupTest, HundredMembersAreAllListed)
{
    std::vector<Member> crews;
    std::vector<std::string> names;
    // The members keep pointers into these strings. Without the reserve, a growing vector would
    // move the strings and leave earlier pointers dangling.
    names.reserve(100);
    for (int i = 0; i < 100; ++i) {
        names.push_back("Laborer " + std::to_string(i + 1));
        crews.push_back({"BIG", "LABR", "1", names.back().c_str()});
    }
    WriteTables("", crews);
    auto dlg = Make("BIG");
    ASSERT_TRUE(Show(*dlg));
    EXPECT_EQ(dlg->m_grid.GetMaxRows(), 106);
    // Member 100 is in row 4 + 100; the blank row and the totals with 100 x 8 = 800 hours come
    // after it.
    EXPECT_EQ(Row(*dlg, 104), "1      Laborer 100\t20.00\t160.00\t30.00\t240.00\t\t\t");
    EXPECT_EQ(Row(*dlg, 105), "\t\t\t\t\t\t\t");
    EXPECT_EQ(Cell(*dlg, 1, 106), "800 L.H., Daily Totals");
}

TEST_F(CrewLookupTest, RepairAndRemodellingFallsBackToTheStandardCrews)
{
    CString crew, labor, equip;
    // CrewRR.tsk does not exist yet, so crew and equipment fall back to STD. Labour keeps its RR
    // name although that file is missing too, so the fallback does not extend to it.
    CCrewLookupDlg::GetTablePaths(folder.Root().c_str(), 2, crew, labor, equip);
    EXPECT_EQ(crew, CString(folder.Path("CrewSTD.tsk").c_str()));
    EXPECT_EQ(labor, CString(folder.Path("LaborRR.tsk").c_str()));
    EXPECT_EQ(equip, CString(folder.Path("EquipSTD.tsk").c_str()));
    WriteTables("RR", std::vector<Member>(std::begin(kCrews), std::end(kCrews)));
    CCrewLookupDlg::GetTablePaths(folder.Root().c_str(), 2, crew, labor, equip);
    EXPECT_EQ(crew, CString(folder.Path("CrewRR.tsk").c_str()));
    // Kind 1 pairs MET crews and equipment with STD labour. The MET files are not in the folder
    // either, and the names are returned all the same.
    CCrewLookupDlg::GetTablePaths(folder.Root().c_str(), 1, crew, labor, equip);
    EXPECT_EQ(crew + labor + equip, CString((folder.Path("CrewMET.tsk") + folder.Path("LaborSTD.tsk") +
                                             folder.Path("EquipMET.tsk")).c_str()));
}

TEST_F(CrewLookupTest, TheFileMenuSitsAboveTheSheet)
{
    auto dlg = Make("X-1");
    ASSERT_TRUE(Show(*dlg));
    auto* bar = dlg->GetSafeHwnd()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // One pixel of overlap between the menu bar and the grid is tolerated.
    EXPECT_GE(dlg->m_grid.GetSafeHwnd()->y(), bar->height() - 1);
}

TEST_F(CrewLookupTest, PrintsTheSheetFromItsFileMenu)
{
    const std::string pdf = folder.Path("crew.pdf");
    platform.printers = {"Office"};
    platform.defaultPrinter = "Office";
    // Sends the output of the printer "Office" to a PDF file whose text can be read back.
    platform.printOutputFiles.push_back({"Office", pdf.c_str()});
    theSettings.m_strProjectConfigFile = folder.Path("Settings.cfg").c_str();
    auto dlg = Make("X-1", 1, "Union");
    ASSERT_TRUE(Show(*dlg));
    // Must exist before the command is sent, because the print dialog opens and is answered while
    // SendMessage is still running.
    CDialogAnswer printDialog(platform);
    dlg->SendMessage(WM_COMMAND, kCrewPrintCommand, 0);
    EXPECT_EQ(printDialog.titles, std::vector<CString>{"Print"});
    QProcess text;
    // Needs the pdftotext program on the machine; if it cannot start, the wait below fails the
    // test. The -layout option keeps the words of a row together, and the final dash sends the
    // text to standard output.
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const std::string printed = text.readAllStandardOutput().toStdString();
    EXPECT_NE(printed.find("Crew Lookup"), std::string::npos) << printed;   // the header: no main window here
    EXPECT_NE(printed.find("Crew X-1 (Union)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("16 L.H., Daily Totals"), std::string::npos) << printed;
}
