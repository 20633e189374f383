/*
 * Tests record selection from the bit array up to selection by key, saved selections and wildcard
 * matching. The bit array comes first, checked against fixed bytes and a std::vector<bool> model,
 * because a table's record set is such an array with one bit per record. The table tests build an
 * image in memory with the fixture, change the selection through SelectByKey or SetRecordFlag,
 * then read m_recordSet back with Bits and compare record numbers. A damaged key index must act
 * like an absent key and leave the records readable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "TeskFixture.h"
#include "tables/TeskTable.h"

using fixture::Bytes;
using fixture::Model;

namespace {

// Collects the indices of the set bits in ascending order with GetBit alone, so FindNext, FindNth
// and GetCount can be checked against its result.
std::vector<int> Bits(const CBitArray& bits)
{
    std::vector<int> out;
    for (int i = 0; i < bits.GetBitCount(); ++i)
        if (bits.GetBit(i))
            out.push_back(i);
    return out;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Model RecordsModel(int count)
{
    Model m{{"N"}, {}};
    for (int r = 0; r < count; ++r)
        m.records.push_back({{0, std::to_string(r)}});
    return m;
}

} // namespace

// ---- CBitArray --------------------------------------------------------------------------------------------------

TEST(BitArray, SizesRangesAndCounts)
{
    // The byte count is n / 8 + 1: 8 bits take 2 bytes and 0 bits take 1. The extra byte is there
    // even when n is a multiple of 8, so GetData()[n / 8] can be read for each size.
    CBitArray bits(8);
    EXPECT_EQ(bits.GetByteCount(), 2);
    EXPECT_EQ(CBitArray(0).GetByteCount(), 1);
    bits.SetRange(0, 8, 1);
    EXPECT_EQ(bits.GetCount(0), 8);
    EXPECT_EQ(bits.GetLastCount(), 8);
    // A non-zero argument counts only the bits below that index, here 0 to 2; 0 counts them all,
    // and 100 is cut to the 8 present.
    EXPECT_EQ(bits.GetCount(3), 3);
    EXPECT_EQ(bits.GetCount(100), 8);
    EXPECT_EQ(bits.GetData()[0], 0xFF);
    EXPECT_EQ(bits.GetData()[1], 0x00);

    CBitArray twenty(20);
    // Ranges are a start and a count, clipped at both ends: -3 with count 5 covers -3 to 1, which
    // leaves bits 0 and 1.
    twenty.SetRange(-3, 5, 1);
    EXPECT_EQ(Bits(twenty), (std::vector<int>{0, 1}));
    twenty.ClearAll();
    twenty.SetRange(18, 10, 1);
    EXPECT_EQ(Bits(twenty), (std::vector<int>{18, 19}));
    // The lowest index in a byte is its highest bit: 18 is 0x20 of byte 2 and 19 is 0x10, together
    // 0x30.
    EXPECT_EQ(twenty.GetData()[2], 0x30); // no spare bit set

    EXPECT_EQ(CBitArray(16).FindNext(-1, true), -1);
    // With 4, 18 and 19 set, the searches leave out their starting index, so -1 and the bit count
    // 20 are the starts that cover the whole array. FindNth counts from 1.
    twenty.SetBit(4, 1);
    EXPECT_EQ(twenty.FindNext(20, false), 19);
    EXPECT_EQ(twenty.FindNext(-1, true), 4);
    EXPECT_EQ(twenty.FindNth(2), 18);
    EXPECT_EQ(twenty.FindNth(4), -1);

    // Shrinking clears the bits beyond the new count; growing adds clear bits.
    twenty.SetBitCount(19);
    EXPECT_EQ(twenty.GetData()[2], 0x20);
    twenty.SetBitCount(30);
    EXPECT_EQ(Bits(twenty), (std::vector<int>{4, 18}));
}

// Applies the same random bit and range operations to a CBitArray and a std::vector<bool>, and
// after each step compares contents, spare bits, counts and searches. The fixed seed repeats the
// same steps on each run. Indices and ranges reach past both ends, where writes must have no
// effect.
TEST(BitArray, OperationsMatchAModel)
{
    std::mt19937 rng(7);
    for (int n : {0, 1, 7, 8, 9, 16, 17, 63, 64, 65, 200, 1031}) {
        SCOPED_TRACE(n);
        CBitArray bits(n);
        std::vector<bool> model(static_cast<size_t>(n));
        // Both limits can be returned. hi must not be below lo, or the modulus becomes zero or
        // wraps.
        auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
        for (int step = 0; step < 400; ++step) {
            const int op = pick(0, 5);
            const int flag = pick(0, 1);
            if (op < 3) {
                const int i = pick(-3, n + 3);
                if (op == 0)
                    bits.SetBit(i, flag);
                else if (op == 1)
                    bits.AndBit(i, flag);
                else
                    bits.OrBit(i, flag);
                if (i >= 0 && i < n)
                    model[static_cast<size_t>(i)] = op == 0 ? flag : op == 1 ? (model[static_cast<size_t>(i)] && flag)
                                                                              : (model[static_cast<size_t>(i)] || flag);
            } else {
                const int start = pick(-10, n + 5);
                const int count = pick(-3, n + 10);
                if (op == 3)
                    bits.SetRange(start, count, flag);
                else if (op == 4)
                    bits.AndRange(start, count, flag);
                else
                    bits.OrRange(start, count, flag);
                // Clips the range as the array must. With n = 8, start -3 and count 5, indices 0
                // and 1 change; a zero or negative count changes nothing.
                for (int i = std::max(start, 0); i < std::min(start + count, n); ++i)
                    model[static_cast<size_t>(i)] = op == 3 ? flag : op == 4 ? (model[static_cast<size_t>(i)] && flag)
                                                                              : (model[static_cast<size_t>(i)] || flag);
            }
            std::vector<int> expected;
            for (int i = 0; i < n; ++i)
                if (model[static_cast<size_t>(i)])
                    expected.push_back(i);
            ASSERT_EQ(Bits(bits), expected) << "step " << step;
            // Spare bits of the last byte stay clear.
            ASSERT_EQ(bits.GetData()[n / 8] & (0xFF >> (n % 8)), 0);
            const int limit = pick(0, n + 2);
            const int below = static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                                             [&](int i) { return limit == 0 || i < limit; }));
            ASSERT_EQ(bits.GetCount(limit), below);
            // upper_bound gives the first set index above from. lower_bound gives the first one
            // not below it, so the element before that is the last set index below from.
            const int from = pick(-1, n);
            auto fwd = std::upper_bound(expected.begin(), expected.end(), from);
            ASSERT_EQ(bits.FindNext(from, true), fwd == expected.end() ? -1 : *fwd);
            auto back = std::lower_bound(expected.begin(), expected.end(), from);
            ASSERT_EQ(bits.FindNext(from, false), back == expected.begin() ? -1 : *(back - 1));
            const int k = pick(1, static_cast<int>(expected.size()) + 1);
            ASSERT_EQ(bits.FindNth(k), k <= static_cast<int>(expected.size()) ? expected[static_cast<size_t>(k - 1)] : -1);
        }
        // The target starts with 3 bits, so CopyTo has to replace an array of another size.
        CBitArray copy(3);
        EXPECT_TRUE(bits.CopyTo(&copy));
        EXPECT_TRUE(copy == bits);
        EXPECT_FALSE(bits.CopyTo(nullptr));
    }
}

// Pins the .flt layout: byte count, bit count and byte count again as little-endian 32-bit values,
// then the bits. Ten bits take 2 bytes, with bit 0 as 0x80 in the first and bit 9 as 0x40 in the
// second. A refused load must leave the target as it was.
TEST(BitArray, FltFiles)
{
    const std::string folder = fixture::TempFolder();
    CBitArray bits(10);
    bits.SetBit(0, 1);
    bits.SetBit(9, 1);
    ASSERT_TRUE(bits.SaveToFile(folder + "a.flt"));
    EXPECT_EQ(ReadFile(folder + "a.flt"), fixture::Hex("02000000 0A000000 02000000 80 40"));

    CBitArray same(10);
    EXPECT_TRUE(same.LoadFromFile(folder + "a.flt", true));
    EXPECT_TRUE(same == bits);

    CBitArray other(11);
    other.SetBit(3, 1);
    EXPECT_FALSE(other.LoadFromFile(folder + "a.flt", true));
    EXPECT_EQ(Bits(other), std::vector<int>{3});
    EXPECT_TRUE(other.LoadFromFile(folder + "a.flt", false)); // takes the file's size
    EXPECT_TRUE(other == bits);

    auto write = [&](const std::string& name, const Bytes& bytes) {
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return folder + name;
    };
    // The negative count is -7, and -7 / 8 + 1 is 1 in integer division, so its byte count agrees
    // and only the sign is wrong. The huge count 0xFFFFFFF8, taken as unsigned, gives 0x20000000
    // bytes, which agrees too, while a single data byte follows.
    struct Case {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"short", fixture::Hex("02000000 0A000000")},
        {"cut", fixture::Hex("02000000 0A000000 02000000 80")},
        {"byte count wrong", fixture::Hex("03000000 0A000000 03000000 80 40 00")},
        {"sizes differ", fixture::Hex("02000000 0A000000 03000000 80 40 00")},
        {"negative bit count", fixture::Hex("01000000 F9FFFFFF 01000000 00")},
        {"huge", fixture::Hex("00000020 F8FFFFFF 00000020 00")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        CBitArray target(10);
        target.SetBit(5, 1);
        // This call writes x.flt before loading it and the next one loads the same file, so their
        // order matters.
        EXPECT_FALSE(target.LoadFromFile(write("x.flt", c.bytes), false));
        EXPECT_FALSE(target.LoadFromFile(folder + "x.flt", true));
        EXPECT_EQ(Bits(target), std::vector<int>{5});
    }
    CBitArray target(10);
    EXPECT_FALSE(target.LoadFromFile(folder + "missing.flt", true));
    // Spare bits set in a file are not taken.
    EXPECT_TRUE(target.LoadFromFile(write("spare.flt", fixture::Hex("02000000 0A000000 02000000 FF FF")), true));
    // The file has 16 set bits, but only indices 0 to 9 count; the second byte keeps its top two
    // bits, 0xC0.
    EXPECT_EQ(target.GetCount(0), 10);
    EXPECT_EQ(target.GetData()[1], 0xC0);

    EXPECT_FALSE(bits.SaveToFile(folder + "no/such/folder/a.flt"));
}

// ---- SelectByKey ------------------------------------------------------------------------------------------------

namespace {

// 24 records; field K: "a" on records 5..9, "b" on 2 and 7, "c" on 16..23, "d" on 1 and 3.
Model SelectionModel()
{
    // Record 7 holds both a and b, so one record can have two keys of field K. Records 5 to 9
    // cross a byte boundary of the record set, while 16 to 23 fill its third byte exactly. Field N
    // gives each record its own text.
    Model m{{"K", "N"}, {}};
    for (int r = 0; r < 24; ++r) {
        std::vector<std::pair<int, std::string>> rec;
        if (r >= 5 && r <= 9)
            rec.emplace_back(0, "a");
        if (r == 2 || r == 7)
            rec.emplace_back(0, "b");
        if (r >= 16)
            rec.emplace_back(0, "c");
        if (r == 1 || r == 3)
            rec.emplace_back(0, "d");
        rec.emplace_back(1, "n" + std::to_string(r));
        m.records.push_back(rec);
    }
    return m;
}

} // namespace

// Runs each operation on a known record set. A key the field does not have empties the set for
// TeskSelectNew and leaves it alone for TeskSelectAnd and TeskSelectOr, and SelectByKey still
// returns true. The text n4 is in the pool but belongs to field N, so field 0 treats it as absent.
TEST(SelectByKey, OperationsOnTheRecordSet)
{
    CTeskTable table;
    const Bytes bytes = fixture::Assemble(fixture::Build(SelectionModel()));
    ASSERT_TRUE(table.OpenFromMemory(bytes.data(), bytes.size()));
    const std::vector<int> all = Range(0, 23);
    const std::vector<int> mixed = {1, 2, 3, 7};
    struct Case {
        const char* name;
        std::vector<int> before;
        int op;
        int field;
        const char* key;
        std::vector<int> after;
    } cases[] = {
        {"new run", mixed, TeskSelectNew, 0, "a", Range(5, 9)},
        {"new gaps", {3, 4}, TeskSelectNew, 0, "d", {1, 3}},
        {"and", mixed, TeskSelectAnd, 0, "b", {2, 7}},
        {"and run", all, TeskSelectAnd, 0, "a", Range(5, 9)},
        {"and whole bytes", all, TeskSelectAnd, 0, "c", Range(16, 23)},
        {"or", mixed, TeskSelectOr, 0, "a", {1, 2, 3, 5, 6, 7, 8, 9}},
        {"or whole bytes", {}, TeskSelectOr, 0, "c", Range(16, 23)},
        {"and not", {5, 6, 7, 8, 9, 20}, TeskSelectAndNot, 0, "a", {20}},
        {"and not whole bytes", all, TeskSelectAndNot, 0, "c", Range(0, 15)},
        {"and absent key", mixed, TeskSelectAnd, 0, "zz", mixed},
        {"and key of another field", mixed, TeskSelectAnd, 0, "n4", mixed},
        {"or absent key", mixed, TeskSelectOr, 0, "zz", mixed},
        {"new absent key", mixed, TeskSelectNew, 0, "zz", {}},
        {"new field -1", mixed, TeskSelectNew, -1, "a", {}},
        {"or field -1", mixed, TeskSelectOr, -1, "a", mixed},
        {"and field beyond", mixed, TeskSelectAnd, 2, "a", mixed},
        {"unknown op", mixed, 7, 0, "a", mixed},
        {"second field", mixed, TeskSelectOr, 1, "n12", {1, 2, 3, 7, 12}},
    };
    // Twice: the second pass reuses the column and posting lists kept from the first.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            table.SelectAll(0);
            for (int r : c.before)
                table.SetRecordFlag(r, 1);
            EXPECT_TRUE(table.SelectByKey(c.op, c.field, table.FindString(c.key, 1, false)));
            EXPECT_EQ(Bits(table.m_recordSet), c.after);
            // Repeated with the same key, the result is the same.
            if (c.op == TeskSelectNew || c.op == TeskSelectAnd) {
                EXPECT_TRUE(table.SelectByKey(c.op, c.field, table.FindString(c.key, 1, false)));
                EXPECT_EQ(Bits(table.m_recordSet), c.after);
            }
        }
    }
    CTeskTable closed;
    EXPECT_FALSE(closed.SelectByKey(TeskSelectNew, 0, 0));
}

// Damages single items of the key index. For the key concerned, the combining operations must keep
// the selection and TeskSelectNew must empty it, while the table still opens, undamaged keys work
// and records load.
TEST(SelectByKey, MalformedPostingsAreAbsentKeys)
{
    // Worked example: Postings at 2322 = A1 "81 82", B2 "82", Brick "81", Wall "82 C1"; the
    // closing pair of field Desc is "80 82" at 2320.
    const Bytes good = fixture::WorkedExample();
    auto edit = [&](size_t at, const char* hex) {
        Bytes b = good;
        const Bytes bytes = fixture::Hex(hex);
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    // Keys are pool offsets: A1 0, B2 3, Brick 6, Wall 12. Wall's postings start at byte 4; a
    // closing step of -2 ends them at 2, and +15 ends them at 19 in a block of 6. For B2, 84 gives
    // record -1 + 4 = 3, one past the last. C2 stretches Wall's run from record 1 to 3. Byte 01
    // lacks the end mark, so the last item of Code's list is cut.
    struct Case {
        const char* name;
        Bytes bytes;
        int field;
        int badKey;
        int goodKey;
        std::vector<int> goodRecords;
    } cases[] = {
        {"posting range ending before it starts", edit(2320, "80 C2"), 1, 12, 6, {0}},
        {"posting range past the block", edit(2320, "80 8F"), 1, 12, 6, {0}},
        {"record at RecordCount", edit(2324, "84"), 0, 3, 0, {0, 2}},
        {"negative first item", edit(2325, "C1"), 1, 6, 0, {0, 2}},
        {"run past the last record", edit(2327, "C2"), 1, 12, 6, {0}},
        {"cut column list", edit(2315, "01"), 0, 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTeskTable table;
        ASSERT_TRUE(table.OpenFromMemory(c.bytes.data(), c.bytes.size()));
        for (int op : {TeskSelectAnd, TeskSelectOr, TeskSelectAndNot}) {
            table.SelectAll(1);
            EXPECT_TRUE(table.SelectByKey(op, c.field, c.badKey));
            EXPECT_EQ(Bits(table.m_recordSet), Range(0, 2));
        }
        EXPECT_TRUE(table.SelectByKey(TeskSelectNew, c.field, c.badKey));
        EXPECT_EQ(Bits(table.m_recordSet), std::vector<int>{});
        if (c.goodKey >= 0) {
            // The good key may belong to the other field: offset 0 is A1 in field 0, and 6 is
            // Brick in field 1.
            EXPECT_TRUE(table.SelectByKey(TeskSelectNew, c.goodKey == 0 ? 0 : 1, c.goodKey));
            EXPECT_EQ(Bits(table.m_recordSet), c.goodRecords);
        } else {
            std::vector<int> keys;
            EXPECT_TRUE(table.GetFieldKeys(c.field, keys));
            EXPECT_TRUE(keys.empty());
        }
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(table.LoadRecord(r)); // records do not depend on the key index
    }
}

// ---- Positioning and record sets ----------------------------------------------------------------------------

TEST(RecordSet, PositioningAndCopies)
{
    CTeskTable table;
    const Bytes bytes = fixture::Assemble(fixture::Build(SelectionModel()));
    ASSERT_TRUE(table.OpenFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(table.GoToRecord(34), 23);
    EXPECT_EQ(table.m_currentRecord, 23);
    EXPECT_STREQ(table.GetText(table.GetValueAt(table.GetValuePos(1))), "n23");
    EXPECT_EQ(table.GoToRecord(-5), 0);

    table.SetRecordFlag(4, 1);
    table.SetRecordFlag(11, 1);
    table.SetRecordFlag(24, 1); // ignored
    table.SetRecordFlag(-1, 1);
    EXPECT_TRUE(table.IsRecordSelected(11));
    EXPECT_FALSE(table.IsRecordSelected(24));
    EXPECT_FALSE(table.IsRecordSelected(-1));
    // Selected records are counted from 1, and 0 also gives the first. With only 4 and 11
    // selected, 3 finds nothing, so the position becomes -1 and no values stay loaded.
    EXPECT_EQ(table.GoToSelected(0), 4);
    EXPECT_EQ(table.GoToSelected(2), 11);
    EXPECT_STREQ(table.GetText(table.GetValueAt(table.GetValuePos(1))), "n11");
    EXPECT_EQ(table.GoToSelected(3), -1);
    EXPECT_EQ(table.m_currentRecord, -1);
    EXPECT_EQ(table.GetValueCount(), 0);

    CBitArray copy;
    EXPECT_TRUE(table.GetRecordSet(copy));
    EXPECT_EQ(Bits(copy), (std::vector<int>{4, 11}));
    copy.SetBit(0, 1);
    EXPECT_TRUE(table.SetRecordSet(copy));
    EXPECT_EQ(Bits(table.m_recordSet), (std::vector<int>{0, 4, 11}));
    EXPECT_FALSE(table.SetRecordSet(CBitArray(25)));
    EXPECT_EQ(Bits(table.m_recordSet), (std::vector<int>{0, 4, 11}));
    table.SelectAll(1);
    EXPECT_EQ(table.m_recordSet.GetCount(0), 24);
}

// Saves a selection from a 100-record table, loads it into an equal table and offers it to one
// with 101 records. Both sizes need 13 bytes (100 / 8 + 1 and 101 / 8 + 1), so only the bit count
// tells them apart. The refused load must keep record 100 selected.
TEST(RecordSet, SavedSelectionsFitOnlyTheSameRecordCount)
{
    const std::string folder = fixture::TempFolder();
    const Bytes hundred = fixture::Assemble(fixture::Build(RecordsModel(100)));
    const Bytes hundredOne = fixture::Assemble(fixture::Build(RecordsModel(101)));
    CTeskTable a;
    ASSERT_TRUE(a.OpenFromMemory(hundred.data(), hundred.size()));
    a.SetRecordFlag(0, 1);
    a.SetRecordFlag(64, 1);
    a.SetRecordFlag(99, 1);
    EXPECT_TRUE(a.SaveRecordSet(folder + "BU1234.flt"));

    CTeskTable b;
    ASSERT_TRUE(b.OpenFromMemory(hundred.data(), hundred.size()));
    EXPECT_TRUE(b.LoadRecordSet(folder + "BU1234.flt"));
    EXPECT_EQ(Bits(b.m_recordSet), (std::vector<int>{0, 64, 99}));

    CTeskTable c;
    ASSERT_TRUE(c.OpenFromMemory(hundredOne.data(), hundredOne.size()));
    c.SetRecordFlag(100, 1);
    EXPECT_FALSE(c.LoadRecordSet(folder + "BU1234.flt"));
    EXPECT_EQ(Bits(c.m_recordSet), std::vector<int>{100});
}

// ---- MatchWildcard ------------------------------------------------------------------------------------------

TEST(MatchWildcard, Patterns)
{
    // A * accepts the rest of the text and ends the comparison, so a*c matches aZZZ. After other
    // characters it needs at least one more, so ab* refuses ab, yet a lone * matches an empty
    // text. A ? takes exactly one character, and an empty pattern matches anything. Case is
    // ignored for ASCII letters but not for the bytes E9 and C9.
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"ab*", "abc", true},  {"ab*", "ab", false}, {"a?c", "aXc", true}, {"AB", "ab", true},
        {"ab", "abc", false},  {"", "anything", true}, {"", "", true},     {"*", "", true},
        {"*", "xyz", true},    {"a", "", false},     {"?", "", false},    {"a?", "a", false},
        {"abc", "ab", false},  {"a*c", "aZZZ", true}, {"\xE9", "\xC9", false}, {"0?3", "013", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.pattern, c.text), c.match) << '"' << c.pattern << "\" \"" << c.text << '"';
}
