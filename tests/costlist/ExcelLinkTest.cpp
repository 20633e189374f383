// The Excel link: cell names, value typing, texts, the in-memory workbook's inserts and copies, and the
// written workbook as openpyxl and ssconvert read it.
#include "costlist/ExcelLink.h"
#include "Readers.h"

#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "framework/core/RecordingPlatform.h"
#include "grid/Sheet.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Letters count in base 26 with A as 1, in either case: AB is 1*26 + 2 = 28, and XFD is 24*676 +
// 6*26 + 4 = 16384. XFD1048576 is the last cell of an xlsx sheet, so it stands for both upper
// limits.
TEST(ExcelLink, CellNamesAreColumnLettersAndARow)
{
    struct Case {
        const char* name;
        long col, row;
    } good[] = {{"A1", 1, 1}, {"iv3", 256, 3}, {"AA10", 27, 10}, {"AB7", 28, 7}, {"XFD1048576", 16384, 1048576}};
    for (const Case& c : good) {
        long col = 0, row = 0;
        EXPECT_TRUE(CExcelLink::ParseCellName(c.name, col, row)) << c.name;
        EXPECT_EQ(col, c.col) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
    }
    // These names sit just outside a rule: XFE is column 16385, A1048577 is one row too far, and
    // A01 has a leading zero. The lower-case letters accepted above do not extend to signs, blanks
    // or letters after the digits.
    for (const char* bad : {"", "A", "1", "A0", "A01", "1A", "A1B", "[4", "AAAA1", "XFE1", "A1048577", "A-1", "A 1"}) {
        long col = 0, row = 0;
        EXPECT_FALSE(CExcelLink::ParseCellName(bad, col, row)) << bad;
    }
}

TEST(ExcelLink, OnlyPlainDecimalsBecomeNumbers)
{
    // Fifteen digits is the longest number accepted, since a double keeps any decimal of 15
    // significant digits exactly enough to give it back.
    for (const char* number : {"2", "-1.5", "0.5", "0", "12.500000", "99999999.99", "123456789012345"})
        EXPECT_TRUE(CExcelLink::IsPlainDecimal(number)) << number;
    // A leading zero keeps the value a text, because a line number such as 0222011001 would lose
    // that zero as a number. The two long values at the end have 16 digits or more.
    for (const char* text : {"0222", "0222011001", "1/4", "10%", "1,234.50", "=A1", "", "-", ".5", "1.", "1e5", "+2",
                             " 2", "2 ", "$5", "1234567890123456", "0.1234567890123456"})
        EXPECT_FALSE(CExcelLink::IsPlainDecimal(text)) << text;
}

TEST(ExcelLink, TextsAreValidUtf8WithinTheCellLimit)
{
    // Well-formed UTF-8 must come through byte for byte. Below, a byte that does not fit is
    // replaced by U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(CExcelLink::CleanText("Caf\xC3\xA9 \xC2\xBD"), "Caf\xC3\xA9 \xC2\xBD");
    EXPECT_EQ(CExcelLink::CleanText("Caf\xE9!"), "Caf\xEF\xBF\xBD!");           // a Windows-1252 byte
    EXPECT_EQ(CExcelLink::CleanText("\xC3"), "\xEF\xBF\xBD");                    // cut sequence
    EXPECT_EQ(CExcelLink::CleanText("a\r\nb\rc\nd"), "a\nb\nc\nd");
    // ED A0 80 has the form of a three-byte sequence but encodes U+D800, which UTF-8 forbids. The
    // bytes are replaced one by one, so three marks come back and not one.
    EXPECT_EQ(CExcelLink::CleanText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");   // surrogate
    std::string longText;
    for (int i = 0; i < 40000; ++i) longText += "\xC3\xA9";
    const std::string cut = CExcelLink::CleanText(longText);
    // The cell limit counts characters, not bytes: 40000 two-byte characters are cut to 32767,
    // which leaves 65534 bytes and no half character at the end.
    EXPECT_EQ(cut.size(), 2u * 32767u);
}

class ExcelLinkFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString() + "/";
        templatePath = FindResourceFile("udl.tpl").str();
        ASSERT_TRUE(FileExistsOnDisk(templatePath.c_str())) << templatePath;
    }
    QTemporaryDir dir;
    std::string folder, templatePath;
    CRecordingPlatform platform;
    // Declared after platform because it is built with a reference to it. Members are destroyed in
    // reverse order, so the scope ends while the platform still exists.
    CScopedPlatform scoped{platform};
};

// Three lines as the export writes them: rows inserted and formatted like row 3, then the values.
TEST_F(ExcelLinkFile, InsertsAndCopiesGrowTheTotalsOverTheLines)
{
    const std::string out = folder + "lines.xlsx";
    CExcelLink link;
    ASSERT_TRUE(link.OpenWorkbook(templatePath.c_str(), out.c_str()));
    EXPECT_FALSE(FileExistsOnDisk(out.c_str()));   // nothing written yet
    EXPECT_TRUE(link.SetValue("A1", "A1", "Job 12", 0));
    // Row 4 is inserted before row 5, and after each insert the format of row 3 is copied into the
    // new row. Each insert pushes the totals down one row, and they end on row 7.
    for (int n : {4, 5}) {
        const std::string a = "A" + std::to_string(n), iv = "IV" + std::to_string(n);
        ASSERT_TRUE(link.Insert(a.c_str(), iv.c_str(), 0));
        ASSERT_TRUE(link.Copy("A3", "IV3", a.c_str(), iv.c_str()));
    }
    // The sheet is fetched again for each check, so no reference is held across an edit.
    auto sheet = [&link]() -> const grid::Sheet& { return *link.GetSheet(); };   // computed
    EXPECT_EQ(sheet().FormulaText(8, 7), "SUM(H3:H6)");
    EXPECT_EQ(sheet().DisplayText(3, 7), "Total");
    for (long c = 1; c <= 16; ++c) {
        EXPECT_EQ(sheet().StyleIdAt(c, 4), sheet().StyleIdAt(c, 3)) << c;
        EXPECT_EQ(sheet().StyleIdAt(c, 5), sheet().StyleIdAt(c, 3)) << c;
    }
    // Rows 3, 4 and 5 get the quantities 2, 3 and 4. The last argument decides how the text is
    // taken: 0 makes it a value, 1 a formula, whose leading "=" and blanks are gone when it is
    // read back.
    for (long r : {3L, 4L, 5L}) {
        const std::string row = std::to_string(r);
        EXPECT_TRUE(link.SetValue(("A" + row).c_str(), ("A" + row).c_str(), std::to_string(r - 1).c_str(), 0));
        EXPECT_TRUE(link.SetValue(("B" + row).c_str(), ("B" + row).c_str(), "0222011001", 0));
        EXPECT_TRUE(link.SetValue(("H" + row).c_str(), ("H" + row).c_str(), ("= A" + row + " * 12.500000").c_str(), 1));
    }
    EXPECT_EQ(sheet().FormulaText(8, 4), "A4*12.500000");
    EXPECT_EQ(sheet().CellValue(8, 4).number, 37.5);
    // 12.5 * 9 = 112.5. Row 6 lies inside the sum but is empty and adds nothing.
    EXPECT_EQ(sheet().CellValue(8, 7).number, 12.5 * (2 + 3 + 4));
    EXPECT_EQ(sheet().CellValue(2, 4).text, "0222011001");
    EXPECT_EQ(sheet().CellValue(1, 4).kind, grid::Value::Number);

    // A value "=..." is a text; a cleared cell keeps its format; bad names and formulas are refused.
    EXPECT_TRUE(link.SetValue("C4", "C4", "=A1", 0));
    EXPECT_EQ(sheet().CellValue(3, 4).text, "=A1");
    EXPECT_TRUE(sheet().FormulaText(3, 4).empty());
    // Clearing takes the formula away as well, so H5 no longer counts in the total: 112.5 falls by
    // 50 to the 62.5 checked in the written file.
    EXPECT_TRUE(link.SetValue("H5", "H5", "", 0));
    EXPECT_TRUE(sheet().FormulaText(8, 5).empty());
    EXPECT_EQ(sheet().StyleIdAt(8, 5), sheet().StyleIdAt(8, 3));
    EXPECT_FALSE(link.SetValue("[4", "[4", "x", 0));
    EXPECT_FALSE(link.Insert("A0", "IV0", 0));
    EXPECT_FALSE(link.Copy("A3", "IV3", "A", "IV"));
    // An unfinished formula is refused as a whole, and the cell keeps the formula it had.
    EXPECT_FALSE(link.SetValue("H4", "H4", "= A4 * ", 1));
    EXPECT_EQ(sheet().FormulaText(8, 4), "A4*12.500000");

    ASSERT_TRUE(link.SaveWorkbook());
    EXPECT_TRUE(platform.shellOpened.empty());   // ShowExcel(1) was not asked for
    const readers::XlsxBook book = readers::ReadXlsx(out);
    ASSERT_TRUE(book.error.empty()) << book.error;
    // A missing cell gives an empty XlsxCell, so the check on it fails with a message where at()
    // alone would throw.
    auto cell = [&](const char* at) { return book.cells.count(at) ? book.cells.at(at) : readers::XlsxCell{}; };
    EXPECT_EQ(cell("A1").value, "Job 12");
    EXPECT_TRUE(cell("A1").bold);
    EXPECT_EQ(cell("L2").value, "Total Incl. O&P");
    EXPECT_EQ(cell("B4").kind, "s");
    EXPECT_EQ(cell("B4").value, "0222011001");
    EXPECT_EQ(cell("A4").value, "3");
    EXPECT_EQ(cell("A4").numberFormat, "0.000");
    EXPECT_EQ(cell("H4").value, "=A4*12.500000");
    // The cached result is stored beside the formula, for readers that do not calculate.
    EXPECT_EQ(cell("H4").cached, "37.5");
    EXPECT_EQ(cell("H4").numberFormat, "0.00");
    EXPECT_EQ(cell("H5").kind, "n");          // cleared, formatted
    EXPECT_EQ(cell("H5").value, "");
    EXPECT_EQ(cell("C4").kind, "s");
    EXPECT_EQ(cell("C4").value, "=A1");
    EXPECT_EQ(cell("H7").value, "=SUM(H3:H6)");
    EXPECT_EQ(cell("H7").cached, "62.5");     // 25 + 37.5, H5 cleared
    EXPECT_TRUE(cell("H7").bold);
    EXPECT_EQ(cell("A3").font, "Arial");
    ASSERT_TRUE(book.columns.count("C"));
    EXPECT_NEAR(book.columns.at("C").first, 80.7, 0.1);

    // ssconvert shows the stored values, and recalculating changes none of them.
    const std::string stored = readers::SsconvertCsv(out, false);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored, readers::SsconvertCsv(out, true));
    const auto rows = readers::ParseCsv(stored);
    ASSERT_GE(rows.size(), 7u);
    // The parsed rows and columns count from 0, so [3][7] is H4 and [6][7] is H7.
    EXPECT_EQ(rows[3][7], "37.5");
    EXPECT_EQ(rows[6][7], "62.5");
}

TEST_F(ExcelLinkFile, TheWorkbookIsOpenedOnlyOnceWritten)
{
    CExcelLink link;
    ASSERT_TRUE(link.OpenWorkbook(templatePath.c_str(), (folder + "missing/x.xlsx").c_str()));
    // Asked for once only. The request outlives the failed saves and the later OpenWorkbook calls,
    // as the good save at the end opens its file without asking again.
    link.ShowExcel(1);
    EXPECT_FALSE(link.SaveWorkbook());
    EXPECT_TRUE(platform.shellOpened.empty());

    const std::string locked = folder + "locked.xlsx";
    ASSERT_TRUE(AtomicWriteFile(locked.c_str(), std::string("keep")));
    // A rename over a read-only file needs write permission on the folder only, so a save that
    // replaces files that way could still overwrite this one. Hence the check that the bytes are
    // unchanged.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    ASSERT_TRUE(link.OpenWorkbook(templatePath.c_str(), locked.c_str()));
    EXPECT_FALSE(link.SaveWorkbook());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(locked.c_str(), bytes));
    EXPECT_EQ(bytes, "keep");

    const std::string good = folder + "good.xlsx";
    ASSERT_TRUE(link.OpenWorkbook(templatePath.c_str(), good.c_str()));
    platform.shellOpenResult = FALSE;   // a failed open is no failure of the export
    EXPECT_TRUE(link.SaveWorkbook());
    ASSERT_EQ(platform.shellOpened.size(), 1u);
    EXPECT_EQ(platform.shellOpened[0], good.c_str());
    // The two files are locked.xlsx and good.xlsx.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);   // no temporary file left

    // A link whose opens have failed has no workbook, so saving and setting values must fail too.
    CExcelLink none;
    EXPECT_FALSE(none.OpenWorkbook((folder + "nothing.tpl").c_str(), good.c_str()));
    EXPECT_FALSE(none.OpenWorkbook(locked.c_str(), good.c_str()));   // not a grid file
    EXPECT_FALSE(none.SaveWorkbook());
    EXPECT_FALSE(none.SetValue("A1", "A1", "x", 0));
}

TEST_F(ExcelLinkFile, ControlCharactersAndLongTextsKeepTheWorkbookReadable)
{
    const std::string out = folder + "texts.xlsx";
    CExcelLink link;
    ASSERT_TRUE(link.OpenWorkbook(templatePath.c_str(), out.c_str()));
    std::string note = "first line\r\nsecond\x01 line \xE9";
    EXPECT_TRUE(link.SetValue("P3", "P3", note.c_str(), 0));
    EXPECT_TRUE(link.SetValue("AB3", "AB3", "far", 0));
    EXPECT_TRUE(link.SetValue("C3", "C3", std::string(40000, 'x').c_str(), 0));
    ASSERT_TRUE(link.SaveWorkbook());
    const readers::XlsxBook book = readers::ReadXlsx(out);
    ASSERT_TRUE(book.error.empty()) << book.error;
    // The 17 bytes are 10 for "first line", 1 for the joined line break and 6 for "second". How
    // the control character reads back is left open; the stray E9 must end as U+FFFD.
    EXPECT_EQ(book.cells.at("P3").value.substr(0, 17), "first line\nsecond");
    EXPECT_EQ(book.cells.at("P3").value.substr(book.cells.at("P3").value.size() - 3), "\xEF\xBF\xBD");
    EXPECT_EQ(book.cells.at("AB3").value, "far");
    EXPECT_EQ(book.cells.at("C3").value.size(), 32767u);
}

}  // namespace
