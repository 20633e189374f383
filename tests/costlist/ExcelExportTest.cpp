// The Excel and text exports of a CostList grid, read back with openpyxl and ssconvert.
#include "ExportFixture.h"
#include "Readers.h"

#include "costlist/ExcelLink.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "grid/Sheet.h"

#include <QDir>

#include <sys/stat.h>

namespace {

using namespace exporttest;

class ExcelExport : public ExportTest {
protected:
    readers::XlsxBook Export(const std::string& name, int mode = 0)
    {
        const std::string out = Path(name);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The messages shown so far are printed to explain a refusal.
        EXPECT_TRUE(ExportCostListToExcel(Source(mode), out.c_str())) << ::testing::PrintToString(Messages());
        readers::XlsxBook book = readers::ReadXlsx(out);
        EXPECT_TRUE(book.error.empty()) << book.error;
        return book;
    }
    static readers::XlsxCell Cell(const readers::XlsxBook& book, const char* at)
    {
        auto it = book.cells.find(at);
        // A cell the workbook does not hold comes back as an empty one, so checks for "" also pass
        // for cells that were never written.
        return it == book.cells.end() ? readers::XlsxCell{} : it->second;
    }
};

TEST_F(ExcelExport, LinesFillRowsFromThreeWithTheirFormulasAndTheTotalsGrowOverThem)
{
    // The fields are quantity, line number, description, the five costs for columns H to L, crew
    // and note.
    MakeUnitList({{"2", "0222011001", "Concrete, 3000 psi", {12.5, 30, 1.25, 43.75, 60}, "C-1", "pour early"},
                  {"3", "0311130100", "Forms in place", {4, 6, 0, 10, 14.5}, "", ""},
                  {"-1.5", "0321100500", "Reinforcing", {1, 2, 0, 3, 4}, "4 Rodm", ""}});
    const readers::XlsxBook book = Export("three.xlsx");

    EXPECT_EQ(Cell(book, "A1").value, "CostList");
    EXPECT_EQ(Cell(book, "B2").value, "Line Number");
    // The value is the formula or text, the cached part the result stored with it. Column H gives
    // 2 * 12.5 = 25, 3 * 4 = 12 and -1.5 * 1 = -1.5, in total 35.5. The lines take rows 3 to 5,
    // row 6 stays spare and the totals are in row 7, with a sum that includes the spare row.
    struct Expect {
        const char* at;
        const char* value;
        const char* cached;
    } cells[] = {
        {"A3", "2", "2"}, {"B3", "0222011001", "0222011001"}, {"D3", "C-1", "C-1"}, {"P3", "pour early", "pour early"},
        {"H3", "=A3*12.500000", "25"}, {"L3", "=A3*60.000000", "120"},
        {"A4", "3", "3"}, {"D4", "", ""}, {"P4", "", ""},      // line 2's empty cells stay empty
        {"H4", "=A4*4.000000", "12"}, {"L4", "=A4*14.500000", "43.5"},
        {"A5", "-1.5", "-1.5"}, {"H5", "=A5*1.000000", "-1.5"},
        {"C7", "Total", "Total"}, {"H7", "=SUM(H3:H6)", "35.5"}, {"L7", "=SUM(L3:L6)", "157.5"},
    };
    for (const Expect& e : cells) {
        EXPECT_EQ(Cell(book, e.at).value, e.value) << e.at;
        EXPECT_EQ(Cell(book, e.at).cached, e.cached) << e.at;
    }
    // Rows 4 and 5 must show the same formats as a quantity and cost row should have, although the
    // empty template has its totals in row 5.
    for (const char* at : {"A4", "A5"}) EXPECT_EQ(Cell(book, at).numberFormat, "0.000") << at;
    for (const char* at : {"H4", "H5", "L7"}) EXPECT_EQ(Cell(book, at).numberFormat, "0.00") << at;
    // The line number has to be a string, or its leading zero would be lost.
    EXPECT_EQ(Cell(book, "B4").kind, "s");
    // An empty list ends at row 5, so the second and third line have each added one row.
    EXPECT_EQ(book.maxRow, 7);
    EXPECT_NEAR(book.columns.at("C").first, 80.7, 0.1);
    EXPECT_NEAR(book.columns.at("P").first, 40.7, 0.1);

    // Stored values are what a reader recalculating gets.
    const std::string stored = readers::SsconvertCsv(Path("three.xlsx"), false);
    // Two failed conversions would both be empty and compare equal, so an empty result has to stop
    // the test here.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored, readers::SsconvertCsv(Path("three.xlsx"), true));

    EXPECT_EQ(Messages(), std::vector<std::string>{"Excel file has been created."});
    // After a successful export the new workbook is handed to the shell to be opened.
    ASSERT_EQ(platform.shellOpened.size(), 1u);
    EXPECT_EQ(platform.shellOpened[0], Path("three.xlsx").c_str());
}

TEST_F(ExcelExport, AnEmptyListGivesTheTemplateWithTitleAndZeroTotals)
{
    MakeUnitList({});
    const readers::XlsxBook book = Export("empty.xlsx");
    EXPECT_EQ(Cell(book, "A1").value, "CostList");
    // Without lines, rows 3 and 4 stay empty and the sums still cover them, which gives 0.
    EXPECT_EQ(Cell(book, "H5").value, "=SUM(H3:H4)");
    EXPECT_EQ(Cell(book, "H5").cached, "0");
    EXPECT_EQ(Cell(book, "A3").value, "");
    EXPECT_EQ(book.maxRow, 5);
}

TEST_F(ExcelExport, TextsStayTextsAndReachTheirColumnsPastZ)
{
    // The description starts like a formula but must arrive as text. The lone byte E9 is not valid
    // UTF-8, so each one is replaced by U+FFFD, the bytes EF BF BD expected below.
    MakeUnitList({{"1", "0222", "=A1 and 1/4 inch, 10% more, \xE9t\xE9", {2}, "", ""}});
    grid.SetMaxCols(28);
    // Column 27 is the first past Z, so it is named AA and column 28 AB.
    SetCell(27, 1, "column AA");
    SetCell(28, 1, "1,234.50");
    const readers::XlsxBook book = Export("texts.xlsx");
    EXPECT_EQ(Cell(book, "B3").value, "0222");
    EXPECT_EQ(Cell(book, "C3").kind, "s");
    EXPECT_EQ(Cell(book, "C3").value, "=A1 and 1/4 inch, 10% more, \xEF\xBF\xBDt\xEF\xBF\xBD");
    EXPECT_EQ(Cell(book, "AA3").value, "column AA");
    // A number with a thousands comma is kept as the text it was, with the comma.
    EXPECT_EQ(Cell(book, "AB3").value, "1,234.50");
    EXPECT_EQ(Cell(book, "AB3").kind, "s");
}

// The assemblies and Division 17 lists: 11 columns, totals in columns E to G.
TEST_F(ExcelExport, EveryKindHasItsTemplate)
{
    for (const char* kind : {"adl", "ddl"}) {
        SCOPED_TRACE(kind);
        grid.SetMaxCols(11);
        grid.SetMaxRows(4);   // header, two lines, spare row, totals
        for (long r = 1; r <= 2; ++r) {
            SetCell(1, r, std::to_string(r * 2));
            SetCell(2, r, "A10" + std::to_string(r));
            grid.SetCol(5);
            grid.SetRow(r);
            // The # stands for the row of the cell. Grid row 2 becomes workbook row 4, so its
            // formula arrives as =A4*7.250000.
            grid.SetFormula("A#*7.250000");
        }
        grid.SetCol(5);
        grid.SetRow(4);
        // The sum over grid rows 1 and 2 becomes E3:E5, the spare row included. With quantities 2
        // and 4 the result is 6 * 7.25 = 43.5, and the untouched column G totals 0.
        grid.SetFormula("SUM(E1:E2)");
        CCostListExportSource source = Source();
        source.strExtension = kind;
        const std::string out = Path(std::string(kind) + ".xlsx");
        ASSERT_TRUE(ExportCostListToExcel(source, out.c_str()));
        const readers::XlsxBook book = readers::ReadXlsx(out);
        ASSERT_TRUE(book.error.empty()) << book.error;
        EXPECT_EQ(Cell(book, "K2").value, "Note");
        EXPECT_EQ(Cell(book, "E4").value, "=A4*7.250000");
        EXPECT_EQ(Cell(book, "E6").value, "=SUM(E3:E5)");
        EXPECT_EQ(Cell(book, "E6").cached, "43.5");
        EXPECT_EQ(Cell(book, "G6").cached, "0");
    }
}

TEST_F(ExcelExport, ATemplateInTheUsersProgramFolderWins)
{
    const CString own = GetUserProgramFolder() + "udl.tpl";
    std::string bytes;
    // The user's template starts as a copy of the one found so far, with a single heading changed
    // in B2, so that heading shows which of the two was used.
    ASSERT_TRUE(ReadWholeFile(ExportTemplatePath("udl"), bytes));
    grid::Sheet sheet;
    ASSERT_TRUE(sheet.Deserialize(bytes));
    sheet.SetText(grid::Range{2, 2, 2, 2}, "Item");
    ASSERT_TRUE(AtomicWriteFile(own, sheet.Serialize()));
    EXPECT_EQ(ExportTemplatePath("udl"), own);
    MakeUnitList({});
    const readers::XlsxBook book = Export("own.xlsx");
    // Removed once the export has read it, or it would win in later exports that look in the same
    // folder.
    EXPECT_TRUE(DeleteFile(own));
    EXPECT_EQ(Cell(book, "B2").value, "Item");
}

TEST_F(ExcelExport, AReportIsWrittenFromRowThreeWithoutInserts)
{
    // Report rows go straight to rows 3 to 5. There is no spare row and no totals row, so the last
    // row is 5.
    MakeReport({{"Preliminary Cost Report", "", "", "", "", ""},
                {"   1.1", "Foundations", "", "4.01", "40100.00", ""},
                {"", "TOTAL BUILDING COST", "", "20.92", "209175.00", "100%"}});
    const readers::XlsxBook book = Export("report.xlsx", 1);
    EXPECT_EQ(Cell(book, "A1").value, "CostList");
    EXPECT_EQ(Cell(book, "A3").value, "Preliminary Cost Report");
    EXPECT_EQ(Cell(book, "B4").value, "Foundations");
    // "40100.00" becomes a number with two decimals, while "100%" below stays as it was written.
    EXPECT_EQ(Cell(book, "E4").value, "40100");
    EXPECT_EQ(Cell(book, "E4").numberFormat, "0.00");
    EXPECT_EQ(Cell(book, "F5").value, "100%");
    EXPECT_EQ(book.maxRow, 5);
}

TEST_F(ExcelExport, MissingTemplateAndTheTemplateAsTargetAreRefused)
{
    MakeUnitList({{"1", "0222", "x", {2}, "", ""}});
    CCostListExportSource source = Source();
    // An extension for which no template exists. The message names the path that was looked for.
    source.strExtension = "zzz";
    EXPECT_FALSE(ExportCostListToExcel(source, Path("a.xlsx").c_str()));
    const CString missing = FindResourceFile("zzz.tpl");
    EXPECT_EQ(Messages().back(), "The Excel master template file can not be found. Looking for " + missing.str() + ".");

    const CString templatePath = ExportTemplatePath("udl");
    // The same path with the file name in capitals. It is refused as well, so the comparison does
    // not depend on case.
    CString shouted = GetFolderPart(templatePath) + "UDL.TPL";
    for (const CString& target : {templatePath, shouted}) {
        std::string before;
        ASSERT_TRUE(ReadWholeFile(templatePath, before));
        EXPECT_FALSE(ExportCostListToExcel(Source(), target));
        EXPECT_EQ(Messages().back(), "You can't export to the Excel master template file " + templatePath.str() +
                                         ". Select a different name then try again.");
        // The template is compared byte for byte, since a refusal that came after the file was
        // opened for writing could already have damaged it.
        EXPECT_EQ(ReadFile(templatePath.str()), before);
    }
    EXPECT_FALSE(FileExistsOnDisk(Path("a.xlsx").c_str()));
    EXPECT_TRUE(platform.shellOpened.empty());
    for (const auto& m : platform.messageBoxes) EXPECT_EQ(m.caption, "Warning");
}

TEST_F(ExcelExport, AFailedWriteLeavesTheTargetAsItWasAndSaysSo)
{
    MakeUnitList({{"1", "0222", "x", {2}, "", ""}});
    // The folders do not exist, and the export must not create them on the way.
    const std::string missing = Path("no/such/folder.xlsx");
    EXPECT_FALSE(ExportCostListToExcel(Source(), missing.c_str()));
    EXPECT_FALSE(FileExistsOnDisk(Path("no").c_str()));

    const std::string locked = Path("locked.xlsx");
    ASSERT_TRUE(AtomicWriteFile(locked.c_str(), std::string("old workbook")));
    // Replacing a file by renaming needs write access to the folder, not to the file, so a
    // read-only target tests that the export respects the file's own mode.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    EXPECT_FALSE(ExportCostListToExcel(Source(), locked.c_str()));
    EXPECT_EQ(ReadFile(locked), "old workbook");

    EXPECT_EQ(Messages(), (std::vector<std::string>{"There was a problem creating the export file " + missing,
                                                    "There was a problem creating the export file " + locked}));
    EXPECT_TRUE(platform.shellOpened.empty());
    // The one file is locked.xlsx itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);   // no temporary file left
}

TEST_F(ExcelExport, NothingWithoutAViewerOrAPath)
{
    MakeUnitList({});
    CCostListExportSource source = Source();
    // A missing viewer or path is refused silently, unlike a failed write, which is reported. No
    // file may appear either.
    source.pViewer = nullptr;
    EXPECT_FALSE(ExportCostListToExcel(source, Path("a.xlsx").c_str()));
    EXPECT_FALSE(ExportCostListToExcel(Source(), nullptr));
    EXPECT_FALSE(ExportCostListToWks(source, Path("a.wks").c_str()));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// ---- text ------------------------------------------------------------------------------------------------------------

TEST_F(ExcelExport, TheTextFileHoldsTheShownGridAsDisplayed)
{
    // Tab and line feed separate the fields and rows of the text file, so those inside a cell are
    // written as spaces. The valid UTF-8 characters are kept. Costs appear as displayed,
    // multiplied by the quantity: 2 * 12.5 gives 25.00 and 2 * 1234.5 gives 2469.00.
    MakeUnitList({{"2", "0222011001", "Caf\xC3\xA9 \xC2\xBD\tinch", {12.5, 0, 0, 12.5, 1234.5}, "", "two\nlines"}});
    grid.SetCol(4);
    grid.SetColHidden(TRUE);   // hidden columns are written too
    const std::string out = Path("list.txt");
    ASSERT_TRUE(ExportCostListToText(Source(), out.c_str()));
    // The spare row is written too, as 15 tabs between 16 empty fields, and the totals row follows
    // it.
    EXPECT_EQ(ReadFile(out),
              "Qty\tLine Number\tDescription\tCrew\tDaily Output\tLabor Hours\tUnit\tBare Mat.\tBare Labor\tBare Equip.\t"
              "Bare Total\tTotal Incl. O&P\tZip Code Prefix\tType\tRelease\tNote\n"
              "2.000\t0222011001\tCaf\xC3\xA9 \xC2\xBD inch\t\t\t\tEa.\t25.00\t0.00\t0.00\t25.00\t2469.00\t100\tU\t2000-1\ttwo lines\n"
              "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
              "\t\t\t\t\t\t\t25.00\t0.00\t0.00\t25.00\t2469.00\t\t\t\t\n");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Text file has been created."});
    EXPECT_EQ(platform.messageBoxes[0].caption, "Tarvex");   // the application's name

    const std::string locked = Path("locked.txt");
    ASSERT_TRUE(AtomicWriteFile(locked.c_str(), std::string("keep")));
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    EXPECT_FALSE(ExportCostListToText(Source(), locked.c_str()));
    EXPECT_FALSE(ExportCostListToText(Source(), Path("missing/list.txt").c_str()));
    EXPECT_EQ(ReadFile(locked), "keep");
    // One message for the file that was created and one for each of the two failures.
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[1], "There was a problem creating the export file " + locked);
}

}  // namespace
