// The WKS writer: record table, default sheet, cell and width records, formula code, labels, saving.
#include "costlist/WksFile.h"
#include "WksTestSupport.h"

#include "framework/core/Codepage.h"
#include "framework/core/File.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace wkstest;

// Checks the worksheet writer from single records up to the saved file. A CWksFile starts with a
// default sheet, and labels, numbers, formulas and widths are inserted ahead of its closing EOF
// record; GetBytes turns the list into the bytes that Save writes. Most expectations are therefore
// built as the default body, the added records in the order of the calls, and EOF. Formula code is
// put together separately in a CWksFormula and handed over with its stored result.
TEST(WksRecord, TypesAreFoundByNameInAnyCase)
{
    struct Case {
        const char* name;
        int opcode, length;
        const char* description;
    } cases[] = {
        {"BOF", 0, 2, "Beginning of file"},   {"eof", 1, 0, "End of file"},
        {"Label", 15, 245, "Label cell"},     {"FORMULA", 16, 2063, "Formula cell"},
        {"colw1", 8, 3, "Column width,window 1"}, {"krange2", 35, 9, "Secondary sort key range"},
        {"NGRAPH", 46, 453, "Named graph settings"}, {"unused", 100, 32, "Unused 32 Null Bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWksRecord r(c.name);
        EXPECT_EQ(r.m_wOpcode, c.opcode);
        EXPECT_EQ(r.m_nLength, c.length);
        // Naming a type is enough to get a data buffer of the length in the table; a second
        // argument, as in the 12 below, replaces that length.
        EXPECT_EQ(r.m_data.GetSize(), c.length);
        EXPECT_STREQ(CWksRecord::GetTypeDescription(c.opcode), c.description);
    }
    CWksRecord custom("label", 12);
    EXPECT_EQ(custom.m_nLength, 12);
    // A longer name such as BOFX does not match on its beginning. Unknown names get opcode 0,
    // which is also the opcode of BOF, so only the length (0 against 2) tells them apart.
    for (const char* unknown : {"", "BOFX", "COLW3"}) {
        CWksRecord r(unknown);
        EXPECT_EQ(r.m_wOpcode, 0) << unknown;
        EXPECT_EQ(r.m_nLength, 0) << unknown;
        EXPECT_EQ(r.m_data.GetSize(), 0) << unknown;
    }
    EXPECT_EQ(CWksRecord::GetTypeName(17), nullptr);
    // The answer for an unknown opcode is -1 because 0 is a valid length, namely that of EOF.
    EXPECT_EQ(CWksRecord::GetDefaultLength(99), -1);
}

TEST(WksFile, StartsAsTheDefaultSheet)
{
    CWksFile wks;
    const std::string bytes = wks.GetBytes();
    // Each record has a four-byte header of opcode and length, so the 14 records, EOF included,
    // take 56 bytes of headers and 97 of data.
    EXPECT_EQ(bytes.size(), 153u);
    EXPECT_TRUE(SameRecords(bytes, DefaultSheetBody() + Eof()));
    EXPECT_EQ(wks.GetRecordCount(), 14);
}

TEST(WksFile, AddRecordInsertsAppendsAndHandsOutTheData)
{
    CWksFile wks;
    wks.Clear();
    EXPECT_EQ(wks.GetRecordCount(), 0);
    // AddRecord returns the record's own data for the caller to fill in, so what is written
    // through the pointer turns up in GetBytes. A null result does not mean refusal: EOF and the
    // unknown name are added too, but have no data to hand out.
    BYTE* bof = wks.AddRecord("BOF");
    ASSERT_NE(bof, nullptr);
    bof[0] = 0x04;
    bof[1] = 0x04;
    EXPECT_EQ(wks.AddRecord("EOF"), nullptr);                 // no data
    BYTE* mode = wks.AddRecord("CALCMODE", 1);                // between the two
    ASSERT_NE(mode, nullptr);
    *mode = 0xFF;
    EXPECT_NE(wks.AddRecord("unused", 99, 4), nullptr);       // an index beyond the end appends
    EXPECT_EQ(wks.AddRecord("nothing"), nullptr);             // unknown: opcode 0, no data, still listed
    // The order is BOF, the inserted CALCMODE, EOF, then the two appended records. The 64 is
    // opcode 100 with four zero bytes, and the last four zeros are the bare header of the unknown
    // record.
    EXPECT_TRUE(SameRecords(wks.GetBytes(), Bytes("00 00 02 00 04 04  02 00 01 00 FF  01 00 00 00"
                                                  "64 00 04 00 00 00 00 00  00 00 00 00")));
}

TEST(WksFile, CellsAreRefusedUntilTheSheetHasThreeRecords)
{
    CWksFile wks;
    wks.Clear();
    wks.AddRecord("BOF");
    wks.AddRecord("EOF");
    EXPECT_FALSE(wks.AddLabel(0, 0, "x", kWksFormatGeneral));
    EXPECT_FALSE(wks.AddInteger(0, 0, 1, kWksFormatGeneral));
    EXPECT_FALSE(wks.AddNumber(0, 0, 1, kWksFormatGeneral));
    EXPECT_FALSE(wks.AddFormula(0, 0, 1, CWksFormula(), kWksFormatGeneral));
    EXPECT_FALSE(wks.SetColumnWidth(1, 10));
    // The refused calls have added nothing, not even in part. One more record of any kind used
    // here is enough to lift the refusal.
    EXPECT_EQ(wks.GetRecordCount(), 2);
    wks.AddRecord("CALCMODE", 1);
    EXPECT_TRUE(wks.AddInteger(0, 0, 1, kWksFormatGeneral));
}

TEST(WksCellCoord, EncodesAbsoluteAndRelativeCoordinates)
{
    struct Case {
        short value;
        BOOL relative;
        // The top bit marks a relative coordinate and the low 14 bits hold the value, negative
        // ones in two's complement: -7 becomes 0x3FF9, and with the top bit 0xBFF9. An absolute
        // 300 is simply 0x012C.
        WORD word;
    } cases[] = {{0, TRUE, 0x8000}, {-1, TRUE, 0xBFFF}, {1, TRUE, 0x8001}, {-7, TRUE, 0xBFF9},
                 {-5, TRUE, 0xBFFB}, {5, FALSE, 0x0005}, {0, FALSE, 0x0000}, {300, FALSE, 0x012C}};
    for (const Case& c : cases) {
        WksCellCoord coord(c.value, c.relative);
        EXPECT_EQ(coord.Encode(), c.word) << c.value << (c.relative ? " relative" : " absolute");
        EXPECT_EQ(coord.m_bNegative, c.value < 0);
    }
}

// The worksheet cells of a unit line and the totals as the export writes them, byte for byte.
TEST(WksFile, CellAndWidthRecordsAreWrittenBeforeEof)
{
    CWksFile wks;
    EXPECT_TRUE(wks.SetColumnWidth(1, 10));
    EXPECT_TRUE(wks.AddLabel(0, 0, "CostList", kWksFormatGeneral));
    EXPECT_TRUE(wks.AddNumber(0, 2, 2.0, kWksFormatFixed3));
    CWksFormula cost;
    cost.AddConstant(12.5);
    // The arguments are distances, column before row: from column 7 back to column 0 is -7, in the
    // same row. Operands must be added before the operator that uses them.
    cost.AddCellRef(1 - 8, 0, TRUE, TRUE);
    cost.AddByte(kWksMultiply);
    cost.AddByte(kWksEndOfFormula);
    EXPECT_TRUE(wks.AddFormula(7, 2, 25.0, cost, kWksFormatCurrency2));
    CWksFormula total;
    // Seen from row 6, the range runs from row 1 (distance -5) to row 5 (distance -1) in the same
    // column. The byte 1 after the sum is its number of arguments.
    total.AddRangeRef(0, 1 - 6, TRUE, TRUE, 0, -1, TRUE, TRUE);
    total.AddByte(kWksSum);
    total.AddByte(1);
    total.AddByte(kWksEndOfFormula);
    EXPECT_TRUE(wks.AddFormula(7, 6, 0.0, total, kWksFormatCurrency2));
    EXPECT_TRUE(wks.AddInteger(2, 3, -2, kWksFormatGeneral));

    // The second field of each record is its data length. For the label it is 0F: format, column
    // and row take 5 bytes, the apostrophe 1, "CostList" 8 and the closing zero 1. The integer -2
    // is stored as FE FF.
    const std::string expected =
        DefaultSheetBody() + Bytes("08 00 03 00 01 00 0A") +
        Bytes("0F 00 0F 00 F1 00 00 00 00 27 43 6F 73 74 4C 69 73 74 00") +
        Bytes("0E 00 0D 00 83 00 00 02 00 00 00 00 00 00 00 00 40") +
        Bytes("10 00 1F 00 A2 07 00 02 00 00 00 00 00 00 00 39 40 10 00 00 00 00 00 00 00 00 29 40 01 F9 BF 00 80 0B 03") +
        Bytes("10 00 1B 00 A2 07 00 06 00 00 00 00 00 00 00 00 00 0C 00 02 00 80 FB BF 00 80 FF BF 50 01 03") +
        Bytes("0D 00 07 00 F1 02 00 03 00 FE FF") + Eof();
    EXPECT_TRUE(SameRecords(wks.GetBytes(), expected));
}

TEST(WksLabel, TextsBecomeCodePage850WithinTheRecordLimit)
{
    struct Case {
        const char* utf8;
        const char* bytes;
    } cases[] = {
        {"Caf\xC3\xA9 \xC2\xBD", "Caf\x82 \xAB"},                        // é and ½
        {"\xC3\x9A" "nico", "\xE9nico"},                                // Ú
        {"\xE2\x80\x9C" "4\xE2\x80\x9D \xE2\x80\x93 x\xE2\x80\x99s", "\"4\" - x's"},   // typographic quotes and dash
        {"\xE2\x82\xAC" "5 \xE2\x84\xA2", "?5 ?"},                      // euro sign, trade mark: not in 850
        {"line 1\r\nline 2\tend", "line 1  line 2 end"},                // control characters as blanks
        {"bad \xE9 byte", "bad ? byte"},                                 // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(WksLabelBytes(c.utf8), c.bytes) << c.utf8;

    std::string note;
    for (int i = 0; i < 300; ++i) note += "\xC3\xA9";   // 600 bytes of UTF-8, 300 in code page 850
    // A label record holds at most 245 bytes; format, column, row, apostrophe and closing zero
    // take 7, which leaves 238. The limit applies after conversion: cutting the UTF-8 text first
    // would leave only 119 characters.
    EXPECT_EQ(WksLabelBytes(note.c_str()), std::string(238, '\x82'));
    CWksFile wks;
    ASSERT_TRUE(wks.AddLabel(3, 4, note.c_str(), kWksFormatGeneral));
    const std::vector<Record> records = Parse(wks.GetBytes());
    // The 14 default records plus the label; the label is at index 13, just before EOF.
    ASSERT_EQ(records.size(), 15u);
    EXPECT_EQ(records[13].opcode, 15);
    EXPECT_EQ(records[13].data.size(), 245u);   // the LABEL table length
    EXPECT_EQ(records[13].data.back(), '\0');
    // The text starts at offset 6, after the format byte, column, row and apostrophe.
    EXPECT_EQ(Decode850ToUtf8(records[13].data.substr(6, 3)), "\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST(WksFile, SaveReplacesTheFileWholeOrLeavesItAsItWas)
{
    QTemporaryDir dir;
    const CString folder = CString(dir.path().toUtf8().constData()) + "/";
    CWksFile wks;
    wks.AddLabel(0, 0, "Title", kWksFormatGeneral);

    const CString target = folder + "out.wks";
    // An existing file is put there first, so the comparison below proves that the old contents
    // are replaced and not added to.
    ASSERT_TRUE(AtomicWriteFile(target, std::string("old")));
    EXPECT_TRUE(wks.Save(target));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes));
    EXPECT_EQ(bytes, wks.GetBytes());

    // Save does not create a missing folder; it fails and leaves the disk as it was.
    EXPECT_FALSE(wks.Save(folder + "missing/out.wks"));
    EXPECT_FALSE(FileExistsOnDisk(folder + "missing"));

    const CString locked = folder + "locked.wks";
    ASSERT_TRUE(AtomicWriteFile(locked, std::string("keep")));
    // Write protection on the file itself must make Save fail, even though the folder would still
    // allow a new file to be put in its place.
    ASSERT_EQ(chmod(locked, 0444), 0);
    EXPECT_FALSE(wks.Save(locked));
    ASSERT_TRUE(ReadWholeFile(locked, bytes));
    EXPECT_EQ(bytes, "keep");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);   // no temporary file left
}

}  // namespace
