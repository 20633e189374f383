#include "framework/core/Codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, EveryByteRoundTrips)
{
    std::string all;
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
        EXPECT_EQ(Decode1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(EncodeUtf8To1252(c.utf8), c.cp1252);
    }
}

TEST(Codepage, UnmappableAndMalformedAreReplaced)
{
    EXPECT_EQ(EncodeUtf8To1252("\xE2\x88\x9A" "2"), "?2");            // square root: not in 1252
    EXPECT_EQ(EncodeUtf8To1252("\xF0\x9F\x98\x80", '_'), "_");        // emoji
    EXPECT_EQ(EncodeUtf8To1252("a\xC3"), "a?");                       // cut sequence
    EXPECT_EQ(EncodeUtf8To1252("\xC0\xAF"), "??");                    // overlong
    EXPECT_EQ(EncodeUtf8To1252("\xED\xA0\x80"), "???");               // surrogate
    EXPECT_TRUE(IsAsciiText("abc"));
    EXPECT_FALSE(IsAsciiText("\xE9"));
}

} // namespace
