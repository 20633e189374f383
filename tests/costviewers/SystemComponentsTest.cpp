// System Components on small tables: titles, quantities and factors, wage rates, totals, missing data, the
// window position and printing.
#include "CostViewersFixture.h"

#include "common/ui/WindowPosition.h"
#include "support/EventLoop.h"
#include "viewer/CrewLookupDlg.h"
#include "viewer/SheetHelpers.h"
#include "viewer/SystemComponentsDlg.h"

#include <QFile>
#include <QMenuBar>
#include <QWidget>
#include <QProcess>

#include <memory>

namespace {

class SystemComponentsTest : public CostViewersTest {
protected:
    // The records cover the factor cases: 4, 0 and absent. The last one belongs to the
    // neighbouring number 0211104101, so a search that ran past the assembly would show up as a
    // fifth component.
    void SetUp() override
    {
        // Three components of 0211104100 and one line that the unit table lacks.
        WriteTable("AssmComp.tsk",
                   {
                       {{"assembly_num", "0211104100"}, {"csi_line_item_num", "0310000100"}, {"math_quantity", "2"},
                        {"math_factor", "4"}, {"metric_math_quantity", "0.5"}, {"metric_math_factor", "1"}},
                       {{"assembly_num", "0211104100"}, {"csi_line_item_num", "0320000200"}, {"math_quantity", "3"},
                        {"math_factor", "0"}},
                       {{"assembly_num", "0211104100"}, {"csi_line_item_num", "0330000300"}, {"math_quantity", "1"}},
                       {{"assembly_num", "0211104100"}, {"csi_line_item_num", "0399999999"}, {"math_quantity", "1"}},
                       {{"assembly_num", "0211104101"}, {"csi_line_item_num", "0310000100"}, {"math_quantity", "9"}},
                   },
                   {"assembly_num", "csi_line_item_num"});
        // The costs are passed as texts so that "" can mean no cost at all, which differs from a
        // written zero.
        auto line = [](const char* number, const char* desc, const char* unit, const char* m, const char* l,
                       const char* e) {
            Fields f{{"CsiLineNum", number}, {"GeneralDesc", desc}, {"Unit", unit},
                     {"MetricGeneralDesc", std::string(desc) + " (metric)"}, {"MetricUnit", "m2"}};
            // The row index is the wage type given to Open: 0 union, 1 metric, 2 repair and
            // remodelling, 3 open shop. Reordering the rows would break the expected amounts.
            const char* prefixes[4][3] = {{"StdMatCostOp", "StdLaborCostOp", "StdEquipmentCostOp"},
                                          {"MetricMatCostOp", "MetricLaborCostOp", "MetricEquipmentCostOp"},
                                          {"RrmatCostOp", "RrlaborCostOp", "RrequipmentCostOp"},
                                          {"OpnmatCostOp", "OpnlaborCostOp", "OpnequipmentCostOp"}};
            // Each wage rate's costs are the union ones times 1, 2, 3 and 4.
            for (int w = 0; w < 4; ++w) {
                const double k = w + 1;
                char text[32];
                for (int i = 0; i < 3; ++i) {
                    const char* base = i == 0 ? m : i == 1 ? l : e;
                    // An empty cost leaves its field out of the record, so Rebar has no equipment
                    // cost and Concrete only a material cost.
                    if (!*base) continue;
                    std::snprintf(text, sizeof text, "%.2f", std::atof(base) * k);
                    f[prefixes[w][i]] = text;
                }
            }
            return f;
        };
        WriteTable("Units.tsk", {line("0310000100", "Forms", "S.F.", "12.37", "20.00", "4.00"),
                                 line("0320000200", "Rebar", "Ton", "1.10", "0.50", ""),
                                 line("0330000300", "Concrete", "C.Y.", "100.00", "", "")},
                   {"CsiLineNum"});
    }

    // EXPECT_TRUE is used because the fatal ASSERT macros cannot stand in a function that returns
    // a value; a test therefore goes on even when Create fails.
    std::unique_ptr<CSystemComponentsDlg> Open(const char* number, int wage = 0)
    {
        auto dlg = std::make_unique<CSystemComponentsDlg>(nullptr);
        dlg->m_strDataPath = Data();
        dlg->m_strAssemblyNum = number;
        dlg->m_strAssemblyDesc = "Wall system";
        dlg->m_nWageType = wage;
        EXPECT_TRUE(dlg->Create(CSystemComponentsDlg::IDD, nullptr));
        return dlg;
    }
    // Row 0 is the header, row 1 the assembly's description, and the components start at row 2.
    static CString Row(CSystemComponentsDlg& dlg, long row)
    {
        CString line;
        for (long c = 1; c <= 6; ++c) line += (c > 1 ? "|" : "") + SheetGetCell(&dlg.m_grid, c, row);
        return line;
    }
};

TEST_F(SystemComponentsTest, Titles)
{
    // In the expected titles the last part is the last four characters, even where they overlap
    // the earlier parts: "02111" gives 2, 1 and 11, then 2111. A leading zero of the first part is
    // dropped, and short numbers leave parts empty.
    const std::pair<const char*, const char*> cases[] = {
        {"0211104100", "System 2.1-110-4100"},
        {"1211104100", "System 12.1-110-4100"},
        {"02111", "System 2.1-11-2111"},
        {"0", "System .--0"},
        {"", "System .--"},
    };
    for (const auto& [number, title] : cases) EXPECT_EQ(CSystemComponentsDlg::MakeTitle(number), title) << number;
}

TEST_F(SystemComponentsTest, ComponentsAndTotalsOfTheShownAmounts)
{
    auto dlg = Open("0211104100");
    ASSERT_EQ(dlg->m_nComponentCount, 4);
    EXPECT_EQ(Row(*dlg, 0), "System 2.1-110-4100|Quantity|Unit|Material|Installation|Total");
    EXPECT_EQ(Row(*dlg, 1), "Wall system|||||");
    // q 2 over f 4 is half the line: 6.185 is shown rounded to 6.20; 12 and 18.20.
    EXPECT_EQ(Row(*dlg, 2), "    Forms|2|S.F.|6.20|12     |18.20");
    // A factor of 0, or none, counts as 1.
    EXPECT_EQ(Row(*dlg, 3), "    Rebar|3|Ton|3.30|1.50|4.80");
    EXPECT_EQ(Row(*dlg, 4), "    Concrete|1|C.Y.|100     |.00|100     ");
    // A line missing from the unit table keeps its row, zero costs and its number for a description.
    EXPECT_EQ(Row(*dlg, 5), "    0399999999|1|||.00|.00");
    EXPECT_EQ(Row(*dlg, 6), "|||||");
    // The rounded amounts are added: 6.20 + 3.30 + 100 is 109.50, where the exact material costs
    // would give 109.485. Installation is 12 + 1.50, and the last column is 18.20 + 4.80 + 100.
    EXPECT_EQ(Row(*dlg, 7), "Totals|||109.50|13.50|123     ");
    EXPECT_EQ(dlg->m_grid.GetMaxRows(), 7);
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(SystemComponentsTest, WageRatesChooseTheirFields)
{
    // Metric: the metric quantity, factor, description and unit as well as the costs.
    auto metric = Open("0211104100", 1);
    // Metric material is 24.74 x 0.5 = 12.37, shown as 12.35, and installation is (40 + 8) x 0.5 =
    // 24. The total is rounded from 36.37 to 36.50 by itself, not added up from the shown cells.
    EXPECT_EQ(Row(*metric, 2), "    Forms (metric)|0.5|m2|12.35|24     |36.50");
    // Repair and remodelling and open shop change only the three costs.
    auto rr = Open("0211104100", 2);
    EXPECT_EQ(Row(*rr, 2), "    Forms|2|S.F.|18.55|36     |54.50");
    auto open = Open("0211104100", 3);
    EXPECT_EQ(Row(*open, 3), "    Rebar|3|Ton|13.20|6     |19.20");
}

TEST_F(SystemComponentsTest, AbsentAssemblyAndMissingTablesShowTheFrame)
{
    // No exact match: neither the next greater number nor any other assembly's components.
    auto none = Open("0211104099");
    // 0211104100 is the next number in the table and must not be taken instead. Without components
    // the frame is three rows: description, spacer and totals.
    EXPECT_EQ(none->m_nComponentCount, 0);
    EXPECT_EQ(Row(*none, 0), "System 2.1-110-4099|Quantity|Unit|Material|Installation|Total");
    EXPECT_EQ(Row(*none, 3), "Totals|||.00|.00|.00");

    // With both tables gone the window must still open, with the same empty frame and no message
    // box.
    QFile::remove((Data() + "AssmComp.tsk").GetString());
    QFile::remove((Data() + "Units.tsk").GetString());
    auto missing = Open("0211104100");
    EXPECT_EQ(missing->m_nComponentCount, 0);
    EXPECT_EQ(missing->m_grid.GetMaxRows(), 3);
    EXPECT_TRUE(platform.messageBoxes.empty());
}

TEST_F(SystemComponentsTest, WindowPositionIsKept)
{
    auto dlg = Open("0211104100");
    dlg->ShowWindow(SW_SHOW);
    dlg->MoveWindow(40, 50, 700, 300);
    Pump();
    // The rectangle is read while the window is still open, so moving it must be enough to save
    // the position, without closing.
    const CWindowPosition::Rect saved =
        CWindowPosition::ReadRect(CWindowPosition::Rect{}, "System Components", TRUE);
    EXPECT_EQ(saved.left, 40);
    EXPECT_EQ(saved.top, 50);
    EXPECT_EQ(saved.width, 700);
    // The sheet fills the client area.
    CRect client, sheet;
    dlg->GetClientRect(&client);
    dlg->m_grid.GetWindowRect(&sheet);
    EXPECT_EQ(sheet.Width(), client.Width());
}

TEST_F(SystemComponentsTest, PrintsToPdf)
{
    const CString pdf = Folder("home") + "components.pdf";
    // The printer setup has to be in place before the print command, as it directs the output of
    // "Office" to the PDF file.
    platform.printers = {"Office"};
    platform.defaultPrinter = "Office";
    platform.printOutputFiles = {{"Office", pdf}};
    auto dlg = Open("0211104100");
    // File / Print of the menu bar above the sheet.
    auto* bar = dlg->GetSafeHwnd()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // One pixel of overlap between the menu bar and the sheet is tolerated.
    EXPECT_GE(dlg->m_grid.GetSafeHwnd()->y(), bar->height() - 1);
    // SendMessage returns after the command is handled, so the file can be checked at once.
    dlg->SendMessage(WM_COMMAND, kCrewPrintCommand, 0);
    ASSERT_TRUE(QFile::exists(pdf.GetString()));
    QProcess text;
    // The pdftotext program must be installed for this test; "-" makes it write the text to
    // standard output.
    text.start("pdftotext", {"-layout", pdf.GetString(), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("System Components")) << printed.toStdString();   // the header: the caption
    EXPECT_TRUE(printed.contains("System 2.1-110-4100"));
    EXPECT_TRUE(printed.contains("Forms"));
    EXPECT_TRUE(printed.contains("109.50"));
}

}  // namespace
