// The WKS export of a CostList grid, record by record, and read back with wks2csv, wks2raw and ssconvert.
#include "ExportFixture.h"
#include "Readers.h"
#include "WksTestSupport.h"

#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/core/File.h"
#include "viewers/Assm.h"
#include "viewers/Div17.h"
#include "viewers/Units.h"

#include <QDir>

#include <sys/stat.h>

namespace {

using namespace exporttest;
using namespace wkstest;

// Record bytes of the cells the export writes.
std::string Word(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Gives the eight bytes of the double with the lowest first, whatever the byte order of the
// machine, because shifts pick them out. For 2.0 that is seven zero bytes and 40, as in the byte
// string checked further down.
std::string Double(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    std::string out;
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}
// The data is a format byte, column, row, an apostrophe as label prefix, the text and a closing
// zero. The zero is built with std::string(1, '\0') because a plain "\0" literal would append
// nothing.
std::string Label(int col, int row, const std::string& text)
{
    return RecordBytes(15, "\xF1" + Word(col) + Word(row) + "'" + text + std::string(1, '\0'));
}
// The data takes 1 + 2 + 2 + 8 = 13 bytes, the 0D in the record's length field.
std::string Number(int col, int row, double v, int format = 0xF1)
{
    return RecordBytes(14, std::string(1, static_cast<char>(format)) + Word(col) + Word(row) + Double(v));
}
std::string Integer(int col, int row, int v, int format = 0xF1)
{
    return RecordBytes(13, std::string(1, static_cast<char>(format)) + Word(col) + Word(row) + Word(v));
}
// The code lists operands before the operator: the constant cost, a reference to column 0 of the
// same row, then multiply and end. References are relative, with 0x8000 set and the distance in
// the low 14 bits: from column 7 it is -7, giving 0xBFF9. The stored result is a separate argument
// because readers may show it without calculating.
std::string CostFormula(int col, int row, double result, double cost)
{
    const std::string code = std::string(1, '\0') + Double(cost) + "\x01" + Word(0x8000 | ((0 - col) & 0x3FFF)) + Word(0x8000) + "\x0B\x03";
    return RecordBytes(16, "\xA2" + Word(col) + Word(row) + Double(result) + Word(static_cast<int>(code.size())) + code);
}
// Sums the same column from the header row down to the row just above. The start is 1 - row, so
// for row 5 it is -4, or 0xBFFC; the end is -1, or 0xBFFF. The closing bytes are the sum, its
// argument count of 1 and the end of the formula.
std::string SumFormula(int col, int row, double result)
{
    const std::string code = "\x02" + Word(0x8000) + Word(0x8000 | ((1 - row) & 0x3FFF)) + Word(0x8000) + Word(0xBFFF) + "\x50\x01\x03";
    return RecordBytes(16, "\xA2" + Word(col) + Word(row) + Double(result) + Word(static_cast<int>(code.size())) + code);
}
std::string Width(int col, int w) { return RecordBytes(8, Word(col) + std::string(1, static_cast<char>(w))); }

// The position in this array is the worksheet column, so the order matters: the five cost columns
// must stay at 7 to 11, where the formulas and totals are expected.
const char* const kHeaders[] = {"Qty", "Line Number", "Description", "Crew", "Daily Output", "Labor Hours",
                                "Unit", "Bare Mat.", "Bare Labor", "Bare Equip.", "Bare Total", "Total Incl. O&P",
                                "Zip Code Prefix", "Type", "Release", "Note"};

std::string HeaderRow()
{
    std::string out;
    for (int c = 0; c < 16; ++c) out += Label(c, 1, kHeaders[c]);
    return out;
}

class WksExport : public ExportTest {
protected:
    // Runs the export and returns the bytes of the file. It uses EXPECT because an ASSERT cannot
    // be used in a function that returns a value; on failure the collected messages are printed.
    // Mode 0 exports the lines, and the tests pass 1 for a report.
    std::string Export(const std::string& name, int mode = 0)
    {
        const std::string out = Path(name);
        EXPECT_TRUE(ExportCostListToWks(Source(mode), out.c_str())) << ::testing::PrintToString(Messages());
        return ReadFile(out);
    }
};

TEST_F(WksExport, AnEmptyListIsTheDefaultSheetWithTitleHeadersAndZeroTotals)
{
    viewer.widths = {10, 80, 6, 12, 11, 7, 11, 10, 11, 11, 15, 10, 10, 10};
    MakeUnitList({});
    std::string expected = DefaultSheetBody();
    // Widths start at worksheet column 1, so the 80 goes to Description in column 2. The quantity
    // column 0 gets no width record, and with 14 entries neither does the note in column 15.
    for (size_t i = 0; i < viewer.widths.size(); ++i) expected += Width(static_cast<int>(i + 1), viewer.widths[i]);
    expected += Label(0, 0, "CostList") + HeaderRow();
    // Without lines the totals are plain labels "0", not sum formulas. They stand in row 3, since
    // a grid row goes to the worksheet row one below its number.
    for (int c = 7; c <= 11; ++c) expected += Label(c, 3, "0");   // row 2 (the spare row) is left out
    expected += Eof();
    EXPECT_TRUE(SameRecords(Export("empty.wks"), expected));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Spreadsheet file has been created."});
}

TEST_F(WksExport, LinesCarryTheirNumbersFormulasAndStoredResults)
{
    // The literal is broken before "best" because a hex escape takes in all hex digits that
    // follow, and b and e are hex digits.
    MakeUnitList({{"2", "0222011001", "Caf\xC3\xA9 \xE2\x80\x9C" "best\xE2\x80\x9D", {12.5, 0, 0, 12.5, 20}, "", ""},
                  {"-3", "0311130100", "Forms", {4, 6, 0, 10, 14.5}, "", ""}});
    std::string expected = DefaultSheetBody() + Label(0, 0, "CostList") + HeaderRow();
    struct Line {
        int row;
        double qty;
        const char* key;
        const char* desc;
        std::vector<double> costs;
    } lines[] = {{2, 2, "0222011001", "Caf\x82 \"best\"", {12.5, 0, 0, 12.5, 20}}, {3, -3, "0311130100", "Forms", {4, 6, 0, 10, 14.5}}};
    for (const Line& l : lines) {
        // Crew, daily output and labor hours are empty here and get no record at all, so column 6
        // follows directly on column 2. The same holds for the empty note in column 15.
        expected += Number(0, l.row, l.qty, 0x83) + Label(1, l.row, l.key) + Label(2, l.row, l.desc) + Label(6, l.row, "Ea.");
        // Adding 0.0 turns a negative zero into a positive one. For the second line -3 * 0 gives
        // -0.0, whose sign bit would make the expected bytes differ from the exported ones.
        for (int i = 0; i < 5; ++i) expected += CostFormula(7 + i, l.row, l.qty * l.costs[static_cast<size_t>(i)] + 0.0, l.costs[static_cast<size_t>(i)]);
        expected += Label(12, l.row, "100") + Label(13, l.row, "U") + Label(14, l.row, "2000-1");
    }
    // The first total is 25 - 12 = 13, the last 40 - 43.5 = -3.5. They stand in row 5: the lines
    // take rows 2 and 3, and the spare row leaves row 4 empty.
    const double totals[] = {2 * 12.5 - 3 * 4, -18, 0, 2 * 12.5 - 30, 40 - 43.5};
    for (int i = 0; i < 5; ++i) expected += SumFormula(7 + i, 5, totals[i]);
    expected += Eof();
    const std::string bytes = Export("lines.wks");
    EXPECT_TRUE(SameRecords(bytes, expected));

    // The edge case of a unit line, byte for byte.
    EXPECT_NE(bytes.find(Bytes("0E 00 0D 00 83 00 00 02 00 00 00 00 00 00 00 00 40")), std::string::npos);
    // Column 7, row 2: the stored result 25 ends in 39 40, the code is 16 bytes long, the constant
    // 12.5 ends in 29 40, and F9 BF 00 80 points seven columns left in the same row.
    EXPECT_NE(bytes.find(Bytes("10 00 1F 00 A2 07 00 02 00 00 00 00 00 00 00 39 40 10 00 00 00 00 00 00 00 00 29 40 01 F9 BF 00 80 0B 03")),
              std::string::npos);

    // Readers: wks2csv shows labels, numbers and the stored results (after a line of column names) ...
    const auto csv = readers::ParseCsv(readers::Wks2Csv(Path("lines.wks")));
    // The line of column names shifts everything by one, so worksheet row r is csv[r + 1]: the
    // first line is csv[3] and the totals are csv[6]. Stored results of zero come out as empty
    // fields.
    ASSERT_GE(csv.size(), 7u);
    EXPECT_EQ(csv[1][0], "CostList");
    EXPECT_EQ(csv[2][11], "Total Incl. O&P");
    EXPECT_EQ(csv[3], (std::vector<std::string>{"2", "0222011001", "Caf\xC3\xA9 \"best\"", "", "", "", "Ea.", "25", "", "",
                                                "25", "40", "100", "U", "2000-1", ""}));
    EXPECT_EQ(csv[4][0], "-3");
    EXPECT_EQ(csv[4][11], "-43.5");
    EXPECT_EQ(csv[6][7], "13");
    // ... wks2raw the formulas: the unit cost times column A of the row, the sum of the rows above.
    const std::string raw = readers::Wks2Raw(Path("lines.wks"));
    EXPECT_NE(raw.find("librevenge:column: 7, librevenge:formula: ((librevenge:number: 12.5000, librevenge:type: librevenge-number), "
                       "(librevenge:operator: *, librevenge:type: librevenge-operator), (librevenge:column: 0, "
                       "librevenge:column-absolute: false, librevenge:row: 2, librevenge:row-absolute: false"),
              std::string::npos);
    // The relative distances are resolved here: from the total in row 5 the range runs from row 1
    // to row 4.
    EXPECT_NE(raw.find("librevenge:end-column: 7, librevenge:end-column-absolute: false, librevenge:end-row: 4, "
                       "librevenge:end-row-absolute: false, librevenge:start-column: 7, librevenge:start-column-absolute: false, "
                       "librevenge:start-row: 1,"),
              std::string::npos);
    EXPECT_NE(raw.find("librevenge:row: 5, librevenge:value: 13.0000"), std::string::npos);
    const auto gnumeric = readers::ParseCsv(readers::SsconvertCsv(Path("lines.wks"), false));
    ASSERT_GE(gnumeric.size(), 4u);
    EXPECT_EQ(gnumeric[2][1], "0222011001");
    EXPECT_EQ(gnumeric[2][2], "Caf\xC3\xA9 \"best\"");
    // Compared as a number, so the check does not depend on how many decimals the reader prints.
    // This output has no line of column names, so worksheet row 3 is index 3.
    EXPECT_EQ(std::stod(gnumeric[3][0]), -3.0);
}

TEST_F(WksExport, WholeNumberCellsFitSixteenBitsOrBecomeNumbers)
{
    MakeReport({{"a", "5", "40000", "-32768", "-40000.7", "12.9"}});
    grid.SetBlockMode(FALSE);
    // Column 1 is left out, so "a" remains a text cell and is expected as a label. The texts are
    // set again after the type change, so the expected values do not rest on what that change does
    // to -40000.7 or 12.9.
    for (long c = 2; c <= 6; ++c) {
        grid.SetCol(c);
        grid.SetRow(1);
        grid.SetCellType(3);
    }
    SetCell(2, 1, "5");
    SetCell(3, 1, "40000");
    SetCell(4, 1, "-32768");
    SetCell(5, 1, "-40000");
    SetCell(6, 1, "12");
    // Values from -32768 to 32767 fit the two bytes of an integer record; 40000 and -40000 do not
    // and become eight-byte numbers. The lower limit itself still counts as an integer.
    const std::string expected = DefaultSheetBody() + Label(0, 0, "CostList") + Label(0, 2, "a") + Integer(1, 2, 5) +
                                 Number(2, 2, 40000) + Integer(3, 2, -32768) + Number(4, 2, -40000) + Integer(5, 2, 12) + Eof();
    EXPECT_TRUE(SameRecords(Export("ints.wks", 1), expected));
}

TEST_F(WksExport, AReportKeepsEveryRowAndAViewerWithoutWidthsWritesNone)
{
    MakeReport({{"Preliminary Cost Report"}, {"   1.1", "Foundations", "", "4.01", "40100.00"}, {"", "TOTAL", "", "", "", "100%"}});
    // Report row 1 goes to worksheet row 2, and row 1 stays empty because a report has no headers.
    // Leading blanks are dropped ("   1.1" becomes "1.1"), empty cells are skipped, and amounts
    // such as 40100.00 stay labels as shown text.
    std::string expected = DefaultSheetBody() + Label(0, 0, "CostList") + Label(0, 2, "Preliminary Cost Report") +
                           Label(0, 3, "1.1") + Label(1, 3, "Foundations") + Label(3, 3, "4.01") + Label(4, 3, "40100.00") +
                           Label(1, 4, "TOTAL") + Label(5, 4, "100%") + Eof();
    EXPECT_TRUE(SameRecords(Export("report.wks", 1), expected));   // the last row is not taken for a spare row
}

TEST(WksWidths, TheViewersGiveTheWidthsOfTheirCostListColumns)
{
    CUnits units;
    CAssm assm;
    CDiv17 div17;
    struct Case {
        CViewer* viewer;
        std::vector<WORD> widths;
    } cases[] = {{&units, {10, 80, 6, 12, 11, 7, 11, 10, 11, 11, 15, 10, 10, 10}},
                 {&assm, {10, 80, 6, 12, 11, 10, 10, 10, 10}},
                 {&div17, {10, 80, 4, 11, 11, 11, 10, 10, 10}}};
    // Asks the real viewers instead of the test viewer, so a changed column layout in one of them
    // shows up here. The file extension in the failure text tells which viewer it was.
    for (const Case& c : cases) {
        CWordArray widths;
        ASSERT_TRUE(c.viewer->GetCostListColumnWidths(widths));
        EXPECT_EQ(widths.vector(), c.widths) << c.viewer->m_strCostListExt.str();
    }
}

TEST_F(WksExport, AFileThatCannotBeCreatedShowsMessage57610EvenWhenSilenced)
{
    const std::string profile = Path("tarvex.ini");
    SetAppProfile(profile.c_str());
    // Sets the toggle that silences this message; the dialogs counted below show that the failure
    // is reported all the same.
    AppWriteProfileInt(kMessageBoxToggles, "MsgBox 57610", 1);
    MakeUnitList({{"1", "0222", "x", {2}, "", ""}});
    const std::string locked = Path("locked.wks");
    ASSERT_TRUE(AtomicWriteFile(locked.c_str(), std::string("keep")));
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    EXPECT_FALSE(ExportCostListToWks(Source(), locked.c_str()));
    EXPECT_FALSE(ExportCostListToWks(Source(), Path("missing/x.wks").c_str()));
    // Reset before the assertions, since a failing ASSERT leaves the test at once and the profile
    // would stay set for the tests that follow.
    SetAppProfile(nullptr);
    const std::string text = "There was a problem creating this WKS file. It may already be open or there may be no more "
                             "space available on the disk. There may also be a hardware problem.";
    // One dialog for each failed export: the write-protected file and the folder that does not
    // exist.
    ASSERT_EQ(platform.dialogs.size(), 2u);
    EXPECT_EQ(platform.dialogs[0].str(), ": " + text);
    EXPECT_TRUE(Messages().empty());   // no success message
    EXPECT_EQ(ReadFile(locked), "keep");
    EXPECT_FALSE(FileExistsOnDisk(Path("missing").c_str()));
    // A temporary file left behind by either attempt would raise the count above two.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);   // the profile and the locked file
}

}  // namespace
