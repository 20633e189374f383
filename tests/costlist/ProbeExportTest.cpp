// tarvex-probe export on a CostList file made with gridbuild, and the files it writes as the real readers
// (openpyxl, ssconvert, wks2csv, wks2raw, LibreOffice where installed) read them.
#include "Readers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The build passes both folders in as string literals, so the compiler joins them with the rest of
// the path.
const std::string kProbe = TARVEX_BINARY_DIR "/bin/tarvex-probe";
const std::string kLines = TARVEX_EXPORT_FIXTURES "/Lines.udl";

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own temporary folder with a fresh copy of Lines.udl, and the probe runs
// inside that folder, so tests pass bare file names. The folder string ends in a slash, so a name
// can be appended directly.
class ProbeExport : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. The check for an empty original
    // matters because Read returns an empty string for a file it cannot open, and two unreadable
    // files would then compare as equal.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString() + "/";
        ASSERT_TRUE(QFile::copy(QString::fromStdString(kLines), QString::fromStdString(folder + "Lines.udl")));
        original = Read(folder + "Lines.udl");
        ASSERT_FALSE(original.empty());
    }
    // Runs the probe in the test's folder; its standard output in out, standard error in err.
    int Probe(const std::vector<std::string>& args)
    {
        // Every call goes to the export command; a test that needs another command calls
        // readers::Run itself. Both output strings are replaced on each call, except when Run
        // returns -1, which leaves the text of the previous call in them.
        std::vector<std::string> all = {"export"};
        all.insert(all.end(), args.begin(), args.end());
        return readers::Run(kProbe, all, &out, &err, folder);
    }
    QTemporaryDir dir;
    std::string folder, original, out, err;
};

TEST_F(ProbeExport, AWorkbookWithTheLinesFormulasAndStoredTotals)
{
    ASSERT_EQ(Probe({"Lines.udl", "--xlsx", "out.xlsx"}), 0) << err;
    EXPECT_EQ(out, "open: " + folder + "out.xlsx\nExcel file has been created.\n");
    EXPECT_EQ(Read(folder + "Lines.udl"), original);   // the input is never written

    const readers::XlsxBook book = readers::ReadXlsx(folder + "out.xlsx");
    ASSERT_TRUE(book.error.empty()) << book.error;
    // A missing coordinate gives an empty cell, so the comparison fails with a readable message
    // instead of an exception from at(). It also means that the check of P4 accepts an absent cell
    // as well as an empty one.
    auto cell = [&](const char* at) { return book.cells.count(at) ? book.cells.at(at) : readers::XlsxCell{}; };
    EXPECT_FALSE(cell("A1").value.empty());   // the main window's caption
    EXPECT_TRUE(cell("A1").bold);
    EXPECT_EQ(cell("P2").value, "Note");
    // The workbook holds the bare number and leaves the decimals to the format: 2 is shown as
    // 2.000.
    EXPECT_EQ(cell("A3").value, "2");
    EXPECT_EQ(cell("A3").numberFormat, "0.000");
    EXPECT_EQ(cell("B3").value, "0331130350");
    EXPECT_EQ(cell("C3").value, "Concrete, ready mix, 3000 psi, caf\xC3\xA9 \"best\"");
    // The formula and its stored result are checked apart, since a reader that does not calculate
    // sees only the stored one: 2 * 112.5 = 225.
    EXPECT_EQ(cell("H3").value, "=A3*112.500000");
    EXPECT_EQ(cell("H3").cached, "225");
    EXPECT_EQ(cell("H3").numberFormat, "0.00");
    EXPECT_EQ(cell("P3").value, "Pour before noon");
    EXPECT_EQ(cell("A4").value, "-1.5");
    EXPECT_EQ(cell("L4").value, "=A4*14.500000");
    EXPECT_EQ(cell("L4").cached, "-21.75");
    EXPECT_EQ(cell("P4").value, "");
    // The lines take rows 3 to 5 and the totals row 6. In column L the first line gives 350 and
    // the second -21.75, which already make 328.25, so row 5 adds nothing.
    EXPECT_EQ(cell("C6").value, "Total");
    EXPECT_EQ(cell("H6").value, "=SUM(H3:H5)");
    EXPECT_EQ(cell("H6").cached, "219");
    EXPECT_EQ(cell("L6").cached, "328.25");
    EXPECT_NEAR(book.columns.at("A").first, 9.7, 0.1);
    EXPECT_NEAR(book.columns.at("C").first, 80.7, 0.1);

    const std::string stored = readers::SsconvertCsv(folder + "out.xlsx", false);
    ASSERT_FALSE(stored.empty());
    // Recalculating must change nothing: this shows that the stored results agree with what the
    // formulas give.
    EXPECT_EQ(stored, readers::SsconvertCsv(folder + "out.xlsx", true));
    const auto rows = readers::ParseCsv(stored);
    ASSERT_GE(rows.size(), 6u);
    // Indexes count from zero, so this is cell L6.
    EXPECT_EQ(rows[5][11], "328.25");
}

TEST_F(ProbeExport, AWorksheetWithLabelsNumbersAndFormulaResults)
{
    ASSERT_EQ(Probe({"Lines.udl", "--wks", "out.wks"}), 0) << err;
    EXPECT_EQ(out, "Spreadsheet file has been created.\n");

    // wks2csv's rows come one later than ssconvert's for the same sheet: the first line is csv[3]
    // here, but gnumeric[2] below.
    const auto csv = readers::ParseCsv(readers::Wks2Csv(folder + "out.wks"));
    ASSERT_GE(csv.size(), 7u);
    EXPECT_EQ(csv[2][15], "Note");
    EXPECT_EQ(csv[3], (std::vector<std::string>{"2", "0331130350", "Concrete, ready mix, 3000 psi, caf\xC3\xA9 \"best\"", "C-14C",
                                                "65", ".862", "C.Y.", "225", "70.5", "0.7", "296.2", "350", "100", "Union",
                                                "2024-1", "Pour before noon"}));
    EXPECT_EQ(csv[4][11], "-21.75");
    EXPECT_EQ(csv[6][11], "328.25");   // the totals after the left-out spare row
    const std::string raw = readers::Wks2Raw(folder + "out.wks");
    // The CSV shows results only, so the raw dump is searched to prove that formulas were stored.
    // Column 11 is L counted from zero, and 175 times the quantity 2 is the 350 seen above.
    EXPECT_NE(raw.find("librevenge:column: 11, librevenge:formula: ((librevenge:number: 175.0000"), std::string::npos);
    EXPECT_NE(raw.find("librevenge:start-column: 11, librevenge:start-column-absolute: false, librevenge:start-row: 1,"),
              std::string::npos);
    EXPECT_NE(raw.find("style:column-width"), std::string::npos);

    const auto gnumeric = readers::ParseCsv(readers::SsconvertCsv(folder + "out.wks", false));
    ASSERT_GE(gnumeric.size(), 4u);
    EXPECT_EQ(gnumeric[2][2], "Concrete, ready mix, 3000 psi, caf\xC3\xA9 \"best\"");
    EXPECT_EQ(gnumeric[3][0], "-1.5");
}

TEST_F(ProbeExport, ATextFileAndAModelReport)
{
    ASSERT_EQ(Probe({"Lines.udl", "--text", "out.csv"}), 0) << err;   // --text whatever the extension
    EXPECT_EQ(out, "Text file has been created.\n");
    const std::string text = Read(folder + "out.csv");
    // The first two headings with their tabs are 3 + 1 + 11 + 1 = 16 characters.
    EXPECT_EQ(text.substr(0, 16), "Qty\tLine Number\t");
    // The leading line break ties the match to the start of a row. Unlike the workbook, the text
    // file carries the quantity as shown, 2.000, and the quotes in the description are neither
    // doubled nor enclosed.
    EXPECT_NE(text.find("\n2.000\t0331130350\tConcrete, ready mix, 3000 psi, caf\xC3\xA9 \"best\"\tC-14C\t"), std::string::npos);


    // A model CostList exports its report: the summary, or with --detail one more row per line.
    ASSERT_EQ(readers::Run(kProbe, {"model", "001", "--area", "10000", "--to-list", "--save", folder + "Model.MDL"}, &out, &err,
                           folder),
              0)
        << err;
    // Both exports read the model saved just above and differ only in --detail, so any additional
    // line breaks in the second come from that option.
    ASSERT_EQ(Probe({"Model.MDL", "--text", "summary.txt"}), 0) << err;
    EXPECT_EQ(out, "Text file has been created.\n");
    ASSERT_EQ(Probe({"Model.MDL", "--detail", "--text", "detail.txt"}), 0) << err;
    const std::string summary = Read(folder + "summary.txt"), detail = Read(folder + "detail.txt");
    EXPECT_NE(summary.find("Preliminary Cost Report"), std::string::npos) << summary;
    EXPECT_NE(summary.find("TOTAL BUILDING COST"), std::string::npos);
    EXPECT_GT(std::count(detail.begin(), detail.end(), '\n'), std::count(summary.begin(), summary.end(), '\n'));
    ASSERT_EQ(Probe({"Model.MDL", "--xlsx", "report.xlsx"}), 0) << err;
    const readers::XlsxBook book = readers::ReadXlsx(folder + "report.xlsx");
    ASSERT_TRUE(book.error.empty()) << book.error;
    EXPECT_EQ(book.cells.at("A3").value, "Preliminary Cost Report");   // report row 1
}

TEST_F(ProbeExport, AFailedExportLeavesTheTargetAndSaysSo)
{
    {
        // The inner block closes the stream, so "old" is on disk before the file is made read-only
        // and the probe runs.
        std::ofstream locked(folder + "locked.xlsx");
        locked << "old";
    }
    QFile::setPermissions(QString::fromStdString(folder + "locked.xlsx"), QFileDevice::ReadOwner);
    // A failed export exits with 1 and reports on standard output, whereas the usage errors in the
    // next test exit with 2 and report on standard error.
    EXPECT_EQ(Probe({"Lines.udl", "--xlsx", "locked.xlsx"}), 1);
    EXPECT_EQ(out, "There was a problem creating the export file " + folder + "locked.xlsx\n");
    EXPECT_EQ(Read(folder + "locked.xlsx"), "old");

    // The export must not create a missing folder to make the write succeed. Only the first 43
    // characters, the opening sentence, are compared, so more text may follow.
    EXPECT_EQ(Probe({"Lines.udl", "--wks", "missing/out.wks"}), 1);
    EXPECT_EQ(out.substr(0, 43), "There was a problem creating this WKS file.");
    EXPECT_FALSE(QDir(QString::fromStdString(folder + "missing")).exists());
}

TEST_F(ProbeExport, UsageErrorsExitTwoWithOneLine)
{
    // In order: no arguments, no format, two formats, an input with the wrong extension, --detail
    // for a list that is no model, an unknown option, and a format without its file. Lines.txt
    // does not exist either, yet 2 is expected rather than 1, so the extension has to be judged
    // before the file is opened.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"Lines.udl"}, {"Lines.udl", "--xlsx", "a.xlsx", "--wks", "a.wks"}, {"Lines.txt", "--text", "a.txt"},
        {"Lines.udl", "--text", "a.txt", "--detail"}, {"Lines.udl", "--text", "a.txt", "--verbose"},
        {"Lines.udl", "--xlsx"},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Probe(args), 2) << ::testing::PrintToString(args);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // rfind with position 0 looks only at the start, so this is a test for the prefix.
        EXPECT_EQ(err.rfind("tarvex-probe: ", 0), 0u) << err;
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(Probe({"Nothing.udl", "--text", "a.txt"}), 1);   // an input file that cannot be read
    // None of the refused calls may leave an output file behind, not even an empty one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Lines.udl"});
}

// LibreOffice reads both files as they are meant, formulas included; not every machine has it.
TEST_F(ProbeExport, LibreOfficeReadsTheWorkbookAndTheWorksheet)
{
    if (!readers::Installed("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(Probe({"Lines.udl", "--xlsx", "book.xlsx"}), 0) << err;
    ASSERT_EQ(Probe({"Lines.udl", "--wks", "sheet.wks"}), 0) << err;
    for (const char* name : {"book.xlsx", "sheet.wks"}) {
        SCOPED_TRACE(name);
        // The sign goes before the currency mark, so the worksheet's negative cost reads -$21.75
        // and the workbook's -21.75.
        const std::string currency = std::string(name) == "sheet.wks" ? "$" : "";   // the WKS cost format
        const auto rows = readers::ParseCsv(readers::SofficeCsv(folder + name));
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[1][1], "Line Number");
        EXPECT_EQ(rows[2][2], "Concrete, ready mix, 3000 psi, caf\xC3\xA9 \"best\"");
        EXPECT_EQ(rows[2][7], currency + "225.00");
        EXPECT_EQ(rows[3][11], "-" + currency + "21.75");
    }
}

}  // namespace
