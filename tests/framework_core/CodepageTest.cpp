/*
 * Checks the conversions between UTF-8 and the single-byte code pages 1252 and 850. Text goes
 * through a decoder to UTF-8 and through an encoder back, once with the non-zero byte values and
 * once with tables of known pairs. The replacing encoders put a substitute where a character has
 * no place in the page or the input is malformed. The strict encoder instead refuses the whole
 * text and reports where and why it stopped.
 */
#include "framework/core/Codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, EveryByteRoundTrips)
{
    std::string all;
    // Byte 0 is left out; the other 255 values include the five that Windows-1252 leaves
    // undefined, such as 0x81, and these must survive the round trip too.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const CString utf8 = Decode1252ToUtf8(all);
    EXPECT_EQ(EncodeUtf8To1252(utf8).str(), all);
}

TEST(Codepage, KnownCharacters)
{
    struct Case {
        const char* cp1252;
        const char* utf8;
    } cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80 5", "\xE2\x82\xAC 5"},              // euro sign
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"5\xBD\x22", "5\xC2\xBD\x22"},             // one half
        {"\x99", "\xE2\x84\xA2"},                   // trade mark
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        // A round trip would also pass with a wrong but symmetric table, so each direction is
        // compared with fixed bytes.
        EXPECT_EQ(Decode1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(EncodeUtf8To1252(c.utf8), c.cp1252);
    }
}

TEST(Codepage, UnmappableAndMalformedAreReplaced)
{
    // The literal is split before the 2 because a hex escape swallows every hex digit that follows
    // it. The three bytes form one valid character, so they give one substitute.
    EXPECT_EQ(EncodeUtf8To1252("\xE2\x88\x9A" "2"), "?2");            // square root: not in 1252
    EXPECT_EQ(EncodeUtf8To1252("\xF0\x9F\x98\x80", '_'), "_");        // emoji
    EXPECT_EQ(EncodeUtf8To1252("a\xC3"), "a?");                       // cut sequence
    // Malformed input gets one substitute per byte, not per sequence: two here, three for the
    // surrogate below.
    EXPECT_EQ(EncodeUtf8To1252("\xC0\xAF"), "??");                    // overlong
    EXPECT_EQ(EncodeUtf8To1252("\xED\xA0\x80"), "???");               // surrogate
    EXPECT_TRUE(IsAsciiText("abc"));
    EXPECT_FALSE(IsAsciiText("\xE9"));
}

TEST(Codepage, StrictEncodingReportsTheFirstFailure)
{
    CString out("kept");
    EXPECT_TRUE(TryEncodeUtf8To1252("Caf\xC3\xA9 \xE2\x82\xAC", out));
    EXPECT_EQ(out, "Caf\xE9 \x80");

    struct Case {
        const char* utf8;
        // Offset and length count bytes of the UTF-8 input. Malformed input has no character to
        // name, so length and character are then 0 and only the offset tells where it is.
        size_t offset, length;
        char32_t character;
    } cases[] = {
        {"ab\xE2\x98\x83" "c", 2, 3, 0x2603},   // snowman: not in 1252
        {"\xC2\x80", 0, 2, 0x80},                // C1 control where 0x80 is the euro sign
        {"\xF0\x9F\x98\x80", 0, 4, 0x1F600},     // emoji
        {"x\xC3", 1, 0, 0},                      // cut sequence
        {"\xC0\xAF", 0, 0, 0},                   // overlong
        {"\xE9\xE2\x98\x83", 0, 0, 0},           // 1252 byte, not UTF-8: the first failure wins
    };
    for (const Case& c : cases) {
        // The preset text shows that a failed call leaves the output alone, even where a prefix
        // such as "ab" could have been encoded.
        CString bytes("kept");
        Utf8To1252Failure failure;
        EXPECT_FALSE(TryEncodeUtf8To1252(c.utf8, bytes, &failure)) << c.utf8;
        EXPECT_EQ(bytes, "kept");
        EXPECT_EQ(failure.offset, c.offset) << c.utf8;
        EXPECT_EQ(failure.length, c.length) << c.utf8;
        EXPECT_EQ(failure.character, c.character) << c.utf8;
    }
}

} // namespace

namespace {

TEST(Codepage850, EveryByteRoundTripsAndKnownCharactersMap)
{
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(EncodeUtf8To850(Decode850ToUtf8(all)).str(), all);

    struct Case {
        const char* cp850;
        const char* utf8;
    } cases[] = {
        {"Caf\x82", "Caf\xC3\xA9"},                 // 0x82 is e acute (0xE9 in 1252)
        {"\xE9", "\xC3\x9A"},                       // 0xE9 is U acute
        {"5\xAB\x22", "5\xC2\xBD\x22"},             // one half
        {"\x9C" "12", "\xC2\xA3" "12"},             // pound sign
        {"\xF8" "F", "\xC2\xB0" "F"},               // degree sign
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode850ToUtf8(c.cp850), c.utf8);
        EXPECT_EQ(EncodeUtf8To850(c.utf8), c.cp850);
    }
}

TEST(Codepage850, UnmappableAndMalformedAreReplaced)
{
    EXPECT_EQ(EncodeUtf8To850("\xE2\x82\xAC 5"), "? 5");               // euro sign: not in 850
    EXPECT_EQ(EncodeUtf8To850("\xE2\x80\x9Cq\xE2\x80\x9D", '_'), "_q_"); // typographic quotes
    EXPECT_EQ(EncodeUtf8To850("a\xC3"), "a?");                          // cut sequence
    // 0xE9 announces a three-byte sequence, but t is no continuation byte, so only the lead byte
    // is replaced and the t is kept.
    EXPECT_EQ(EncodeUtf8To850("\xE9t\xE9"), "?t?");                     // 1252 bytes, not UTF-8
}

} // namespace
