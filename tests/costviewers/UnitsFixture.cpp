/*
 * Builds the data on which a unit cost viewer is tested and drives that viewer through the steps a
 * user would take. SetUp writes the line, cost index and reference tables and a few stub PDF files
 * to the data folder, then attaches the viewer. Open and Reopen fill the grid rows, and ScrollTo,
 * Activate and RowOf then move about in them. The tests name record numbers and grid rows as
 * literals, so the order of the lines in UnitLines is part of their expectations.
 */
#include "UnitsFixture.h"

#include "common/Profile.h"
#include "grid/GridControl.h"
#include "support/EventLoop.h"

#include <QDir>

#include <fstream>

namespace {

// The defaults put a line into both titles and both measurement systems, so a caller names just
// what differs. CsiPart1 is cut from the number: 0111001050 gives 01.
Fields Line(const std::string& number, const std::string& format, const std::string& desc, Fields more = {})
{
    Fields f{{"CsiLineNum", number},         {"CsiPart1", number.substr(0, 2)}, {"BookCode", "01|02"},
             {"FormatCode", format},         {"BookDesc", desc},               {"MetricBookDesc", desc + " m"},
             {"GeneralDesc", desc + ", general"}, {"MetricGeneralDesc", desc + ", metric"},
             {"ImperialIndicator", "Y"},     {"MetricIndicator", "Y"}};
    // Assignment rather than insertion lets the caller replace a default, such as BookCode 05 on
    // the C1 line.
    for (auto& [k, v] : more) f[k] = v;
    return f;
}
Fields Bold(const std::string& number, const std::string& desc, Fields more = {})
{
    // BOLD is what sets a parent line apart from the lead-in lines, which are F1 too but have no
    // FormatType.
    more["FormatType"] = "BOLD";
    return Line(number, "F1", desc, more);
}
// Bare and O&P costs start with the same four texts, and more then replaces single ones. The clerk
// line stores totals of 16.90 and 17 while its parts add up to 12.35 + 4.52 = 16.87, so a test can
// tell a summed total from a stored one.
Fields Costs(const std::string& m, const std::string& l, const std::string& e, const std::string& t, Fields more = {})
{
    Fields f{{"StdMaterialCost", m}, {"StdLaborCost", l}, {"StdEquipmentCost", e}, {"StdTotalCost", t},
             {"StdMatCostOp", m},    {"StdLaborCostOp", l}, {"StdEquipmentCostOp", e}, {"StdTotalCostOp", t}};
    for (auto& [k, v] : more) f[k] = v;
    return f;
}

std::vector<Fields> UnitLines()
{
    Fields eight = Costs("10.00", "20", "", "30", {{"CrewCode", "C-1"}, {"Quantity", "0"}, {"IndentCode", "3"},
                                                 {"GraphicRefNum", "G011-1"}, {"Unit", "L.F."}});
    const char* refs[] = {"CircleRefNum", "CircleRefNum2", "CircleRefNum3", "CircleRefNum4",
                          "CircleRefNum5", "CircleRefNum6", "CircleRefNum7", "CircleRefNum8"};
    // Gives R0111-10 to R0111-80. The reference table in SetUp describes the first two, which
    // leaves six that must be listed without a description.
    for (int i = 0; i < 8; ++i) eight[refs[i]] = "R0111-" + std::to_string(10 * (i + 1));
    // The position in this list is the record number, counted from 0. With titles 01 and 02,
    // records 2 to 9 of division 01 lie on grid rows 1 to 8, and records 11 to 19 on rows 9 to 17,
    // because record 10 is metric only. A line added or moved here shifts Division01Row and the
    // literals in the tests.
    return {
        Bold("0100000010", "DIVISION 1 GENERAL REQUIREMENTS"),                               // r0
        Line("0100000020", "F1", "Lead-in two"),                                           // r1
        Line("0100000030", "F1", "Lead-in three"),                                         // r2, row 1
        Line("0110000000", "H1", "Overhead"),                                              // r3
        Line("0111000000", "H3", "Field Personnel"),                                       // r4
        Line("0111000005", "C1", "", {{"BookCode", "05"}, {"ImperialIndicator", "N"}, {"MetricIndicator", "N"},
                                      {"CrewCode", "CREW"}, {"StdTotalCost", "TOTAL"}, {"StdTotalCostOp", "TOTAL INCL O&P"}}),
        Bold("0111001000", "Field personnel supervision", {{"FormatCharacters", "5"}}),   // r6
        Line("0111001050", "F2", "Clerk",
             Costs("12.35", "4.52", "", "16.90",
                   {{"CrewCode", "CARP"}, {"Quantity", "2"}, {"IndentCode", "1"}, {"DailyOutput", "1"},
                    {"StdManhours", "8"}, {"Unit", "Week"}, {"CircleRefNum", "R0111-10"}, {"StdTotalCostOp", "17"},
                    {"MetricMaterialCost", "20"}, {"RrmaterialCost", "30"}, {"OpnmaterialCost", "40"}})),
        Line("0111001100", "F2", "Engineer", eight),                                      // r8
        Line("0111001150", "F2", "Percent line",
             Costs("0.5", "", "", "2.5", {{"PercentFlag", "Y"}, {"CrewCode", "CARP"}, {"Quantity", "12"}})),
        Line("0111001200", "F2", "Metric only", {{"ImperialIndicator", "N"}, {"BookCode", "01"}}),   // r10
        Line("0112000000", "H3", "Insurance"),                                             // r11
        Bold("0112001000", "Builders risk"),                                              // r12
        Line("0112001050", "F2", "Stored total", Costs("", "", "", "100", {{"BookCode", "02"}, {"StdTotalCostOp", "0"}})),
        Line("0112001100", "F2", "Indent five", {{"IndentCode", "5"}, {"CrewCode", "B2"}, {"Quantity", "3"}}),
        Line("0160000000", "H1", "Equipment Rental"),                                      // r15
        Line("0164000000", "H3", "Concrete Equipment"),                                    // r16
        Bold("0164001000", "Concrete equipment rental", {{"BookCode", "01"}}),          // r17, title 01 only
        Line("0164001050", "F2", "Buggy", Costs("2.95", "82", "245", "400", {{"StdTotalCostOp", "72.50"}})),
        Line("0164001100", "L1", "Mixer", Costs("1", "2", "3", "6")),                      // r19
        Bold("0200000010", "DIVISION 2 SITE WORK"),                                        // r20
        Line("0200000020", "F1", "Lead-in"),                                               // r21
        Line("0200000030", "F1", "Lead-in three"),                                         // r22
        Line("0210000000", "H2", "Subsurface Investigation"),                              // r23
        Line("0211000000", "H3", "Borings"),                                               // r24
        Bold("0211001000", "Borings, initial"),                                            // r25
        Line("0211001050", "F2", "Drilling", Costs("1", "1", "", "2")),                   // r26
        Line("0211001100", "F2", "Sampling", Costs("2", "2", "", "4")),                   // r27
        Bold("0300000010", "DIVISION 3 CONCRETE"),                                         // r28
        Line("0300000020", "F1", "Lead-in"),                                               // r29
        Line("1700000010", "H1", "Division 17 heading"),                                   // r30
    };
}

void WriteFile(const CString& path, const std::string& text)
{
    // An output stream does not create folders, so the part of the path before the last slash is
    // made first.
    QDir().mkpath(QString::fromUtf8(path.Left(path.ReverseFind('/')).GetString()));
    std::ofstream(path.str(), std::ios::binary) << text;
}

}  // namespace

void UnitsTest::SetUp()
{
    WriteTable("Units.tsk", UnitLines(), {"CsiLineNum", "CsiPart1", "BookCode", "FormatCode", "FormatType"});
    std::vector<Fields> cci;
    for (const char* code : {"016", "020", "998"}) {
        cci.push_back({{"ZipCode", "011"}, {"City", "Testville"}, {"State", "MA"}, {"Division", code},
                       {"MaterialFactor", "1.1"}, {"InstallationFactor", "1.2"}, {"TotalFactor", "1.15"}});
    }
    cci.back()["MaterialFactor"] = "1.1";
    // The factor of 016 differs from the others, so that rental prices show which factor was
    // taken: a bare total of 400 becomes 800 with this one, but 460 with the total factor.
    cci.front()["InstallationFactor"] = "2";
    WriteTable("CCI.tsk", cci, {"ZipCode"});
    WriteTable("RefUnit.tsk", {{{"Level", "1"}, {"RefNum", "R01"}, {"Description", "R01 General"}},
                               {{"Level", "2"}, {"RefNum", "R011110"}, {"Description", "R0111-10 Field staff"}},
                               {{"Level", "2"}, {"RefNum", "R011120"}, {"Description", "R0111-20 Engineers"}}});
    for (const char* pdf : {"PDF/Unit/RefPDF/R011110.pdf", "PDF/Unit/GraphPDF/G0111.pdf", "PDF/Unit/MISC/tips1.pdf",
                            "PDF/Unit/MISC/12.pdf", "PDF/Unit/RefPDF/Misc.pdf"})
        WriteFile(Data() + pdf, "%PDF-1.4\n");
    Attach(units, 8914, 7891);
    app.m_pMainWnd = &host;
}

void UnitsTest::TearDown()
{
    // The main window is cleared before Pump, so that events run there no longer find host as the
    // owner.
    app.m_pMainWnd = nullptr;
    Pump();
}

void UnitsTest::Open(const std::vector<std::string>& titles, int wage)
{
    OpenTitles(units, titles, wage, 2);
    // Row 1 holds the parent line and is not a loaded data row; this call writes it together with
    // the captions.
    units.SyncCurrentRow();
}

void UnitsTest::Reopen()
{
    units.OpenTables();
    // Loading starts at row 2, since a data request for row 1 would blank the parent line.
    LoadRows(units, 2, grid.GetMaxRows());
    units.SyncCurrentRow();
}

void UnitsTest::ScrollTo(long top)
{
    // Read before the move, because the viewer is told both the old and the new top row.
    const long old = grid.GetTopRow();
    grid.GetControl()->SetTopRow(top);
    // The grid's events reach the viewer through the content view, which this fixture has not.
    units.OnGridTopLeftChange(1, old, 1, grid.GetTopRow());
    // The rows are loaded before the sync, as after a real scroll, so that both the data and the
    // parent line match the new position.
    LoadRows(units, 2, grid.GetMaxRows());
    units.SyncCurrentRow();
}

void UnitsTest::Activate(long row)
{
    // With block mode off, the column and row set next address a single cell.
    grid.SetBlockMode(FALSE);
    grid.SetCol(3);
    grid.SetRow(row);
    grid.SetAction(0);
    // No click event reaches the viewer here, so its own current row is set by hand along with the
    // grid's.
    units.m_nCurrentRow = row;
    units.UpdateLinkedControls(row, 1.0);
}

long UnitsTest::RowOf(const char* number)
{
    // Column 13 holds the full line number. It is empty on heading rows, so those cannot be found
    // this way, nor can a row that is not loaded yet.
    for (long r = 2; r <= grid.GetMaxRows(); ++r)
        if (Cell(13, r) == number) return r;
    // Row 0 is the header row, so 0 cannot be mistaken for a line.
    return 0;
}
