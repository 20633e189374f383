/*
 * Checks the conversion between UTF-8 and Windows-1252 and the parser that turns tab separated
 * text into a tsk::Table. The parser takes UTF-8 and stores Windows-1252, so conversion errors
 * come back through it with the line and field added. Failures are reported by a false result and
 * a message, of which the tests look for the telling part.
 */
#include <gtest/gtest.h>

#include "tskwriter/TsvTable.h"

TEST(TsvTable, Windows1252Conversion)
{
    std::string out, error;
    // Covers two ranges: the accented letter and the half sign keep their code point as the byte
    // value, while the euro sign and the curly quotes map to 80, 93 and 94.
    ASSERT_TRUE(tsk::Utf8ToCp1252("Caf\xC3\xA9 \xE2\x82\xAC 5\xC2\xBD \xE2\x80\x9Cq\xE2\x80\x9D", &out, &error));
    EXPECT_EQ(out, "Caf\xE9 \x80 5\xBD \x93q\x94");
    EXPECT_EQ(tsk::Cp1252ToUtf8(out), "Caf\xC3\xA9 \xE2\x82\xAC 5\xC2\xBD \xE2\x80\x9Cq\xE2\x80\x9D");
    // Every byte survives the trip through UTF-8.
    std::string all;
    // Zero is left out. The range includes bytes such as 81 that Windows-1252 assigns no
    // character, and they must come back unchanged too.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    ASSERT_TRUE(tsk::Utf8ToCp1252(tsk::Cp1252ToUtf8(all), &out, &error)) << error;
    EXPECT_EQ(out, all);

    // Byte positions in messages count from 1: in the cut sequence the lone lead byte follows one
    // letter and is reported as byte 2.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"snow \xE2\x98\x83", "U+2603"},      // not in Windows-1252
        {"\xC2\x80", "U+0080"},               // C1 control where 80 is the euro sign
        {"x\xC3", "invalid UTF-8 at byte 2"},  // cut sequence
        {"\xC0\xAF", "invalid UTF-8"},        // overlong
        {"\xED\xA0\x80", "invalid UTF-8"},    // surrogate
        {"\xFF", "invalid UTF-8"},
    };
    for (const auto& [text, complaint] : bad) {
        EXPECT_FALSE(tsk::Utf8ToCp1252(text, &out, &error)) << text;
        EXPECT_NE(error.find(complaint), std::string::npos) << error;
    }
}

TEST(TsvTable, ParsesFieldsRecordsAndEscapes)
{
    tsk::Table t;
    std::string error;
    // The input mixes a byte order mark, CRLF and plain LF line ends. The third line ends in LF
    // only, so the carriage return in its last value can come only from the escape.
    ASSERT_TRUE(tsk::ParseTsv("\xEF\xBB\xBF"
                              "Code\tDesc\tNote\r\n"
                              "A1\tBrick\t\r\n"
                              "\tWall|Door\ta\\tb\\nc\\\\d\\|e\\r\n"
                              "B2\t\xC3\xA9\t\n",
                              &t, &error))
        << error;
    EXPECT_EQ(t.fields, (std::vector<std::string>{"Code", "Desc", "Note"}));
    ASSERT_EQ(t.records.size(), 3u);
    // Flattens a record into pairs of field index and text, so that one comparison covers values,
    // fields and order.
    auto values = [&](int r) {
        std::vector<std::pair<int, std::string>> v;
        for (const auto& x : t.records[r].values)
            v.emplace_back(x.field, x.text);
        return v;
    };
    using V = std::vector<std::pair<int, std::string>>;
    // An empty cell adds no value, so Note is simply absent here.
    EXPECT_EQ(values(0), (V{{0, "A1"}, {1, "Brick"}}));
    // A bare bar splits the cell into two values of the same field, while the escaped one stays in
    // the text.
    EXPECT_EQ(values(1), (V{{1, "Wall"}, {1, "Door"}, {2, "a\tb\nc\\d|e\r"}}));
    EXPECT_EQ(values(2), (V{{0, "B2"}, {1, "\xE9"}}));
}

TEST(TsvTable, ErrorsNameTheLineAndField)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "line 1: no header row"},
        {"A\t\n", "line 1, field 2: empty field name"},
        {"A\tA\n", "duplicate field name"},
        {"A\tB\nx\n", "line 2 (record 0): 1 cells, but 2 field names"},
        {"A\tB\nx\ty\tz\n", "3 cells"},
        {"A\tB\nx\ty\n\t\n", "line 3 (record 1): no values"},
        {"A\tB\nx\t" + std::string(257, 'y') + "\n", "line 2 (record 0), field \"B\": text of 257 bytes"},
        {"A\tB\nx\t" + std::string(128, '\xC3') + "\n", "field \"B\": invalid UTF-8"},
        {"A\tB\nx\t\xE2\x98\x83\n", "line 2 (record 0), field \"B\": character U+2603"},
        {"A\tB\nx\ty\\q\n", "field \"B\": unknown escape \\q"},
        {"A\tB\nx\ty\\\n", "backslash at the end"},
        {"A\tB\nx|\ty\n", "field \"A\": empty value (value 2)"},
    };
    for (const auto& [text, complaint] : cases) {
        tsk::Table t;
        std::string error;
        EXPECT_FALSE(tsk::ParseTsv(text, &t, &error)) << complaint;
        EXPECT_NE(error.find(complaint), std::string::npos) << "\"" << error << "\" lacks \"" << complaint << "\"";
    }
    // 256 bytes in Windows-1252 are fine even though the UTF-8 text is longer.
    tsk::Table t;
    std::string error, e256;
    // Builds 512 bytes of UTF-8 that shrink to 256, exactly the limit, so the length has to be
    // measured after the conversion.
    for (int i = 0; i < 256; ++i)
        e256 += "\xC3\xA9";
    EXPECT_TRUE(tsk::ParseTsv("A\n" + e256 + "\n", &t, &error)) << error;
}
