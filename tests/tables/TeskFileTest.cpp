/*
 * Checks the packed integer codec and the buffered file reads of CTeskFile. The codec tests
 * compare fixed byte strings, the fixture's own encoder and the different decoders with one
 * another, then search packed lists. The read tests pull ranges of a generated file through one
 * read window, compare the bytes delivered with the content and follow the window's position,
 * size, hits and misses. They change global settings, which SettingsGuard puts back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "TeskFixture.h"
#include "tables/TeskFile.h"

using fixture::Bytes;
using fixture::Hex;

namespace {

// Restores the engine settings a test changes.
struct SettingsGuard {
    // Copied when the guard is created, so the guard must exist before a test changes the
    // settings.
    CTeskSettings saved = TeskSettings();
    ~SettingsGuard() { TeskSettings() = saved; }
};

struct PackedCase {
    int value;
    const char* hex;
};

// The first byte holds the low 6 bits and 0x40 for the sign, later bytes hold 7 bits each, and
// 0x80 marks the last byte. For -100, 100 % 64 = 36 (0x24) with the sign gives 64, and 100 / 64 =
// 1 with the end mark gives 81.
const PackedCase kPackedExamples[] = {
    {0, "80"},      {1, "81"},       {-1, "C1"},      {5, "85"},
    {63, "BF"},     {-63, "FF"},     {64, "00 81"},   {100, "24 81"},
    {-100, "64 81"}, {1000, "28 8F"}, {8192, "00 00 81"}, {2147483647, "3F 7F 7F 7F 8F"},
};

} // namespace

TEST(PackedInt, ExamplesEncodeAndDecode)
{
    for (const PackedCase& c : kPackedExamples) {
        SCOPED_TRACE(c.value);
        const Bytes expected = Hex(c.hex);
        uint8_t bytes[5] = {};
        int length = 0;
        EXPECT_EQ(CTeskFile::EncodePackedInt(c.value, bytes, &length), 1);
        EXPECT_EQ(Bytes(bytes, bytes + length), expected);

        int decodedLength = 0;
        EXPECT_EQ(CTeskFile::DecodePackedInt(expected.data(), &decodedLength), c.value);
        EXPECT_EQ(decodedLength, static_cast<int>(expected.size()));

        int32_t value = 0;
        EXPECT_EQ(CTeskFile::TryDecodePackedInt(expected.data(), expected.size(), &value),
                  static_cast<int>(expected.size()));
        EXPECT_EQ(value, c.value);
    }
}

// Takes values on both sides of the length limits, such as 63 in one byte and 64 in two, with both
// signs. The fixture's encoder is separate code, so a mistake shared by CTeskFile's encoder and
// decoder would still show.
TEST(PackedInt, RoundTripUsesFewestBytes)
{
    // Magnitude limits of 1..5 bytes: 6, 13, 20, 27 and 34 bits.
    const int64_t probes[] = {0, 1, 62, 63, 64, 65, 8191, 8192, (1 << 20) - 1, 1 << 20, (1 << 27) - 1,
                              1 << 27, 123456789, 2147483647};
    for (int64_t probe : probes) {
        for (int sign : {1, -1}) {
            const int value = static_cast<int>(probe * sign);
            const int expectedLength = probe < 64 ? 1 : probe < (1 << 13) ? 2 : probe < (1 << 20) ? 3 : probe < (1 << 27) ? 4 : 5;
            uint8_t bytes[5] = {};
            int length = 0;
            CTeskFile::EncodePackedInt(value, bytes, &length);
            EXPECT_EQ(length, expectedLength) << value;
            Bytes independent;
            fixture::AppendPacked(independent, value);
            EXPECT_EQ(Bytes(bytes, bytes + length), independent) << value;
            int32_t decoded = 0;
            EXPECT_EQ(CTeskFile::TryDecodePackedInt(bytes, 5, &decoded), length);
            EXPECT_EQ(decoded, value);
        }
    }
}

TEST(PackedInt, NonCanonicalAndMalformedItems)
{
    struct Case {
        const char* hex;
        int length; // 0: malformed for the bounded decoder
        int value;
    } cases[] = {
        {"C0", 1, 0},                // negative zero
        {"00 80", 2, 0},             // zero in two bytes
        {"05 00 00 00 80", 5, 5},    // 5 in five bytes
        {"45 80", 2, -5},            // -5 in two bytes
        {"00", 0, 0},                // cut before its last byte
        {"00 00 00 00 00 81", 0, 0}, // no last byte within five
        {"7F 7F 7F 7F FF", 0, 0},    // magnitude beyond 2^31-1
        {"40 00 00 00 90", 0, 0},    // -2^31 is not a stored value either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const Bytes bytes = Hex(c.hex);
        int32_t value = -77;
        EXPECT_EQ(CTeskFile::TryDecodePackedInt(bytes.data(), bytes.size(), &value), c.length);
        // A short cut item is left out here: 00 followed by the padding byte 81 would become the
        // valid item 64.
        if (c.length > 0 || bytes.size() >= 5) {
            // The same with more bytes behind it (the decoder's unchecked path).
            Bytes padded = bytes;
            // TryDecodePackedInt8 is given no length, so the padding ensures at least 8 bytes to
            // read.
            padded.resize(bytes.size() + 8, 0x81);
            int32_t again = -77;
            EXPECT_EQ(CTeskFile::TryDecodePackedInt(padded.data(), padded.size(), &again), c.length);
            int32_t word = -77;
            EXPECT_EQ(CTeskFile::TryDecodePackedInt8(padded.data(), &word), c.length);
            if (c.length > 0) {
                EXPECT_EQ(again, c.value);
                EXPECT_EQ(word, c.value);
            }
        }
        if (c.length > 0) {
            EXPECT_EQ(value, c.value);
            int length = 0;
            EXPECT_EQ(CTeskFile::DecodePackedInt(bytes.data(), &length), c.value);
            EXPECT_EQ(length, c.length);
        }
    }
}

TEST(PackedInt, WordDecoderAgreesWithTheBoundedOne)
{
    // Items of every length with random group bits, terminators and signs.
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) {
        uint8_t bytes[8];
        // One byte in three may keep its top bit, so about one in six ends an item. Roughly 40
        // percent of the samples, (5/6)^5, have no end within five bytes, so malformed items are
        // compared as well.
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(rng() & (rng() % 3 == 0 ? 0xFF : 0x7F));
        int32_t bounded = -77;
        int32_t word = -77;
        const int length = CTeskFile::TryDecodePackedInt(bytes, sizeof bytes, &bounded);
        ASSERT_EQ(CTeskFile::TryDecodePackedInt8(bytes, &word), length) << i;
        if (length > 0)
            ASSERT_EQ(word, bounded) << i;
    }
}

TEST(PackedInt, ListScans)
{
    // Column list of field Code in the worked example: pairs (1,0) (3,2) (0,1).
    const Bytes list = Hex("81 80 83 82 80 81");
    const int n = static_cast<int>(list.size());
    int row = -1;
    // FindPackedValue sums the key column from -1: the step 1 gives 0 and the step 3 gives 3. Keys
    // 0 and 3 are therefore found in rows 0 and 1, and key 1 is not found.
    EXPECT_EQ(CTeskFile::FindPackedValue(0, list.data(), n, 2, 0, &row), list.data());
    EXPECT_EQ(row, 0);
    EXPECT_EQ(CTeskFile::FindPackedValue(3, list.data(), n, 2, 0, &row), list.data() + 2);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(CTeskFile::FindPackedValue(1, list.data(), n, 2, 0, &row), nullptr);
    EXPECT_EQ(CTeskFile::FindPackedValue(0, list.data(), 0, 2, 0, &row), nullptr);

    // GetPackedValue sums from 0 instead, so column 0 gives 1 + 3 = 4 at row 1. With running off
    // it returns the item alone, but the byte count still covers the column's items up to that
    // row, one byte each here.
    struct Case {
        int n, column;
        bool running;
        int value, bytes;
    } cases[] = {
        {0, 1, true, 0, 1}, {1, 1, true, 2, 2}, {2, 1, true, 3, 3}, // posting positions
        {1, 0, true, 4, 2}, {2, 0, false, 0, 3},                   // key deltas
        {3, 1, true, 0, 0},                                        // beyond the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        int bytes = -1;
        EXPECT_EQ(CTeskFile::GetPackedValue(list.data(), n, c.n, 2, c.column, c.running, &bytes), c.value);
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_EQ(CTeskFile::GetPackedValue(list.data(), 0, 0, 1, 0, false), 0);
    // A cut last item ends the list.
    const Bytes cut = Hex("81 80 03");
    EXPECT_EQ(CTeskFile::FindPackedValue(2, cut.data(), 3, 1, 0), nullptr);
    EXPECT_EQ(CTeskFile::GetPackedValue(cut.data(), 3, 2, 1, 0, false), 0);
}

// ---- Read windows ----------------------------------------------------------------------------------------------

class ReadWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without i / 256 the content would repeat after 256 bytes, and a read misplaced by a
        // multiple of 256 would go unnoticed.
        for (int i = 0; i < 20000; ++i)
            content.push_back(static_cast<uint8_t>(i * 7 + i / 256));
        ASSERT_TRUE(file.OpenFile(fixture::WriteTemp(content, "data.bin")));
        TeskSettings().readCache = true;
        TeskSettings().minimumCacheSize = 4000;
        // Zero sets no upper limit, so a request of 6000 bytes can grow the window.
        TeskSettings().maximumCacheSize = 0;
    }
    // Reads through window kind 3 and checks the bytes delivered.
    int Read(int length, int64_t position)
    {
        // The 8 extra bytes and the filler 0xAB reveal writes past the requested length or the
        // count delivered.
        std::vector<uint8_t> buffer(static_cast<size_t>(length) + 8, 0xAB);
        const int got = file.ReadAt(buffer.data(), length, position, TeskReadRowData);
        for (int i = 0; i < got; ++i)
            EXPECT_EQ(buffer[static_cast<size_t>(i)], content[static_cast<size_t>(position + i)]);
        for (size_t i = static_cast<size_t>(std::max(got, 0)); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xAB) << "byte " << i << " written beyond the count delivered";
        return got;
    }
    const CTeskReadBuffer& Window() const { return file.GetReadBuffer(TeskReadRowData); }

    SettingsGuard guard;
    Bytes content;
    CTeskFile file;
};

TEST_F(ReadWindows, HitsMissesAndGrowth)
{
    EXPECT_EQ(Read(8, 100), 8);
    EXPECT_EQ(Window().GetSize(), 4000);
    EXPECT_EQ(Window().GetPosition(), 100);
    EXPECT_EQ(Window().GetMissCount(), 1);

    // The window covers 100 to 4099, and this read takes 4000 to 4099.
    EXPECT_EQ(Read(100, 4000), 100); // ends at the window's last byte
    EXPECT_EQ(Window().GetHitCount(), 1);
    EXPECT_EQ(Read(100, 4001), 100); // one byte past: a miss, refilled at the request
    EXPECT_EQ(Window().GetPosition(), 4001);
    EXPECT_EQ(Read(4, 4000), 4); // starts before the window
    EXPECT_EQ(Window().GetPosition(), 4000);
    EXPECT_EQ(Window().GetMissCount(), 3);

    EXPECT_EQ(Read(6000, 5000), 6000);
    EXPECT_EQ(Window().GetSize(), 6000);
    EXPECT_EQ(Window().GetPosition(), 5000);
    EXPECT_EQ(Read(10, 0), 10);
    EXPECT_EQ(Window().GetSize(), 6000); // a window never shrinks

    // Other windows are untouched.
    EXPECT_EQ(file.GetReadBuffer(TeskReadText).GetSize(), 0);
    EXPECT_EQ(file.GetReadBuffer(TeskReadText).GetMissCount(), 0);

    file.Close();
    for (int kind = 0; kind < TeskReadKindCount; ++kind) {
        EXPECT_EQ(file.GetReadBuffer(kind).GetSize(), 0);
        EXPECT_EQ(file.GetReadBuffer(kind).GetHitCount(), 0);
        EXPECT_EQ(file.GetReadBuffer(kind).GetMissCount(), 0);
    }
}

TEST_F(ReadWindows, MaximumCacheSizeReadsLargeRequestsDirectly)
{
    TeskSettings().maximumCacheSize = 1000;
    // 2000 is above the maximum of 1000, so the read bypasses the window and counts no miss. The
    // next request fits, and its window gets 1000 bytes because the maximum also caps the minimum
    // of 4000.
    EXPECT_EQ(Read(2000, 10), 2000);
    EXPECT_EQ(Window().GetSize(), 0);
    EXPECT_EQ(Window().GetMissCount(), 0);
    EXPECT_EQ(Read(100, 10), 100);
    EXPECT_EQ(Window().GetSize(), 1000);
}

TEST_F(ReadWindows, EndOfFileDeliversOnlyFileBytes)
{
    // The window is filled at 19960 with a size of 4000 but receives only 40 file bytes. Later
    // reads inside it must be limited by those bytes, not by its size.
    EXPECT_EQ(Read(100, 19960), 40); // window reaches past the end
    EXPECT_EQ(Read(30, 19980), 20);  // inside the window, past the end of the file
    EXPECT_EQ(Read(10, 20000), 0);
    EXPECT_EQ(Read(10, 99999), 0);
    EXPECT_EQ(Read(10, -5), 0);
    uint8_t buffer[16];
    EXPECT_EQ(file.ReadDirect(buffer, 16, 19995), 5);
}

TEST_F(ReadWindows, CacheSwitchOffReadsDirectly)
{
    TeskSettings().readCache = false;
    EXPECT_EQ(Read(8, 100), 8);
    EXPECT_EQ(Window().GetSize(), 0);
    EXPECT_EQ(Window().GetMissCount(), 0);
}
