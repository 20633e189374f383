/*
 * Checks the table writer against three independent measures: bytes worked out by hand, the
 * verifier that ships with the writer, and a small decoder that knows only the reading rules.
 * Tests build a table, pass it with optional Variants to WriteTesk, then compare single blocks
 * through BlocksOf or the meaning through Decode. VerifyTesk returns an empty string for a
 * canonical file and otherwise a complaint, which the tests match by a part of its text. Legal
 * variants must decode to the same table yet draw a complaint, while malformed ones need only draw
 * the right complaint. The remaining tests cover refused models, date texts, record set files and
 * replacing files on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "ExampleTable.h"
#include "tskwriter/TeskWriter.h"

using Bytes = std::vector<uint8_t>;

namespace {

// The text is padded with NULs to a fixed 64 bytes. It must not be longer than that, as the copy
// has no limit of its own.
Bytes Text64(const char* text)
{
    Bytes b(64, 0);
    std::memcpy(b.data(), text, std::strlen(text));
    return b;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The explicit length keeps NULs inside the literal, which strlen would stop at, and leaves out
// the terminator the compiler adds.
Bytes Str(const char* s, std::size_t n) { return Bytes(s, s + n); }

// Block contents of a canonical file (header order).
std::array<Bytes, tsk::kBlockCount> BlocksOf(const Bytes& file)
{
    // Reads a little-endian int32. The top byte is widened to unsigned before the shift, since a
    // set high bit would not fit a signed int. Indexing is unchecked, so this is for intact files
    // only.
    auto i32 = [&](std::size_t at) {
        return static_cast<int32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                    static_cast<uint32_t>(file[at + 3]) << 24);
    };
    std::array<Bytes, tsk::kBlockCount> blocks;
    for (int b = 0; b < tsk::kBlockCount; ++b) {
        // The block table starts at byte 204 with eight bytes for a block, offset then size. The
        // seventh entry thus ends at 260, where the filler up to 2260 begins.
        const int32_t off = i32(204 + 8 * b), size = i32(208 + 8 * b);
        blocks[b].assign(file.begin() + off, file.begin() + off + size);
    }
    return blocks;
}

// --- A reference reader that follows only the reading rules of the format (not the writer's
// canonical choices), for checking that non-canonical variants still mean the same table.
struct Decoded {
    // Texts stand here in place of pool offsets, and keys are found by text, so two files compare
    // equal when they mean the same table, however their blocks are laid out or their integers
    // encoded. A record without a value is one whose byte range is empty or backwards.
    std::vector<std::string> fields;
    std::vector<std::optional<std::vector<std::pair<int, std::string>>>> records;
    std::vector<std::map<std::string, std::vector<int>>> keys;
    bool operator==(const Decoded&) const = default;
};

// Returns nothing when the header is too short, the signature differs or a read leaves the file.
// Version, date, reserved field and block sizes are not looked at, so differences there do not
// show in the result.
std::optional<Decoded> Decode(const Bytes& f)
{
    try {
        if (f.size() < 2260 || std::string(reinterpret_cast<const char*>(&f[64])) != "TESKBASEFMT")
            return std::nullopt;
        // Unlike the reader in BlocksOf, this one uses at(), so a bad offset throws and ends in
        // the catch below. A negative position becomes a huge size_t and is refused the same way.
        auto i32 = [&](std::size_t at) {
            return static_cast<int32_t>(f.at(at) | f.at(at + 1) << 8 | f.at(at + 2) << 16 |
                                        static_cast<uint32_t>(f.at(at + 3)) << 24);
        };
        const int rc = i32(192), fc = i32(196);
        // The offsets are kept in 64 bits so that adding a 32-bit value from the file cannot
        // overflow.
        int64_t off[7];
        for (int b = 0; b < 7; ++b)
            off[b] = i32(204 + 8 * b);
        // The first byte holds a stop bit (0x80), a sign bit (0x40) and the low six bits; later
        // bytes hold a stop bit and seven more bits. For 0x64 0x81 the first byte gives 36 and a
        // minus sign, the second adds 1 << 6, so the result is -100. Five bytes carry up to 34
        // bits, hence the 64-bit sum; a sixth byte is refused.
        auto packed = [&](std::size_t& pos, std::size_t end) {
            int64_t v = 0;
            int shift = 0, n = 0;
            uint8_t b0 = 0;
            for (;;) {
                if (pos >= end || n == 5)
                    throw std::out_of_range("packed");
                const uint8_t b = f.at(pos++);
                if (n == 0) {
                    b0 = b;
                    v = b & 63;
                    shift = 6;
                } else {
                    v |= static_cast<int64_t>(b & 127) << shift;
                    shift += 7;
                }
                ++n;
                if (b & 0x80)
                    break;
            }
            return (b0 & 0x40) ? -v : v;
        };
        // Pool offsets count from the start of the string pool, and the text runs to its NUL.
        // Without a NUL before the end of the file, at() throws.
        auto text = [&](int64_t v) {
            std::string t;
            for (std::size_t p = off[6] + v; f.at(p) != 0; ++p)
                t += static_cast<char>(f[p]);
            return t;
        };
        Decoded d;
        std::size_t p = off[2];
        for (int i = 0; i < fc; ++i) {
            std::string name;
            while (f.at(p) != 0)
                name += static_cast<char>(f[p++]);
            ++p;
            d.fields.push_back(name);
        }
        for (int r = 0; r < rc; ++r) {
            // Row offsets have one entry more than there are records, so entry r + 1 is the end of
            // record r, also for the last one.
            const int64_t a = i32(off[0] + 4 * r), b = i32(off[0] + 4 * r + 4);
            // An empty or backward range loses this record only; its place is kept so that later
            // records keep their numbers.
            if (b - a <= 0) {
                d.records.emplace_back();
                continue;
            }
            std::vector<std::pair<int, std::string>> values;
            std::size_t pos = off[1] + a;
            const std::size_t end = off[1] + b;
            // Both running values restart at zero for each record, so a record can be decoded
            // without the ones before it.
            int64_t field = 0, value = 0;
            while (pos < end) {
                // A nonzero integer is the short form: next field, pool offset moved by v. Zero
                // announces the long form, with separate steps for field and offset. In the
                // example table, 80 80 80 86 gives field 0 at offset 0 (A1), then field 1 at
                // offset 6 (Brick). A first value in field 0 needs the long form, as the short one
                // would already step to field 1.
                const int64_t v = packed(pos, end);
                if (v != 0) {
                    field += 1;
                    value += v;
                } else {
                    field += packed(pos, end);
                    value += packed(pos, end);
                }
                // A field number past the count ends the record, but the values read before it are
                // kept.
                if (field >= fc)
                    break;
                values.emplace_back(static_cast<int>(field), text(value));
            }
            d.records.push_back(values);
        }
        d.keys.resize(fc);
        for (int fi = 0; fi < fc; ++fi) {
            std::size_t pos = off[4] + i32(off[3] + 4 * fi);
            const std::size_t end = off[4] + i32(off[3] + 4 * fi + 4);
            std::vector<std::pair<int64_t, int64_t>> pairs;
            // The key starts at -1, so a first step of 1 means pool offset 0. Each pair adds a
            // step to the key offset and a step to the postings position.
            int64_t key = -1, post = 0;
            while (pos < end) {
                key += packed(pos, end);
                post += packed(pos, end);
                pairs.emplace_back(key, post);
            }
            // The last pair is no key: its position only marks where the last key's postings end.
            // In the example table, 81 80 83 82 80 81 yields (0, 0), (3, 2) and (3, 3), so A1 owns
            // posting bytes 0 and 1 and B2 owns byte 2.
            for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
                std::size_t q = off[5] + pairs[i].second;
                const std::size_t qend = off[5] + pairs[i + 1].second;
                std::vector<int> recs;
                int64_t r = -1;
                while (q < qend) {
                    // A value of zero or more steps to a single record, and a negative one adds
                    // that many records directly after the current one. From -1, the bytes 86 C4
                    // give record 5 and then 6 to 9.
                    const int64_t v = packed(q, qend);
                    if (v >= 0) {
                        r += v;
                        recs.push_back(static_cast<int>(r));
                    } else {
                        for (int64_t x = r + 1; x <= r - v; ++x)
                            recs.push_back(static_cast<int>(x));
                        r -= v;
                    }
                }
                d.keys[fi][text(pairs[i].first)] = recs;
            }
        }
        return d;
    } catch (const std::out_of_range&) {
        // Both at() and packed() throw this type, so damage found at any depth makes the whole
        // decoding fail.
        return std::nullopt;
    }
}

// A table with the corner cases of the record streams and the index: a key at pool offset 0,
// a field without values, a multi-valued field, a record without field 0, a value equal to
// the running value.
tsk::Table CornerTable()
{
    tsk::Table t;
    t.AddField("Code");
    t.AddField("Desc");
    t.AddField("Empty");
    t.AddField("Multi");
    // The values are added out of field order on purpose: the expected row data has them sorted by
    // field, with X still before Y inside Multi. "A" is also used in two fields, yet has one pool
    // entry.
    t.AddRecord().Add(3, "X").Add(0, "A").Add(3, "Y").Add(1, "B");
    t.AddRecord().Add(1, "A");
    t.AddRecord().Add(0, "A").Add(1, "A");
    return t;
}

}  // namespace

TEST(TeskWriter, PackedIntegersHaveTheirShortestForm)
{
    // The values sit at the length limits. 63 fills the six bits of the first byte, so 64 needs a
    // second; two bytes hold 13 bits, so 8192 needs a third. The largest int32 leaves four bits
    // for the fifth byte, 0x0F plus the stop bit.
    const std::vector<std::pair<int64_t, Bytes>> cases = {
        {0, {0x80}},
        {1, {0x81}},
        {-1, {0xC1}},
        {5, {0x85}},
        {63, {0xBF}},
        {-63, {0xFF}},
        {64, {0x00, 0x81}},
        {100, {0x24, 0x81}},
        {-100, {0x64, 0x81}},
        {1000, {0x28, 0x8F}},
        {8192, {0x00, 0x00, 0x81}},
        {2147483647, {0x3F, 0x7F, 0x7F, 0x7F, 0x8F}},
        {-2147483647, {0x7F, 0x7F, 0x7F, 0x7F, 0x8F}},
    };
    for (const auto& [value, bytes] : cases)
        EXPECT_EQ(tsk::EncodePacked(value), bytes) << value;
    // Five bytes could hold this value, but it is one above the int32 range and must be refused.
    EXPECT_THROW(tsk::EncodePacked(2147483648LL), tsk::TableError);
}

TEST(TeskWriter, WritesTheExampleTableByteForByte)
{
    Bytes expected;
    Append(expected, Text64("TESKBase Version 3.0"));
    Append(expected, Text64("TESKBASEFMT"));
    Append(expected, Text64("Friday, March 05, 1999 14:30:00"));
    // Three records, two fields and the reserved zero, at bytes 192 to 203.
    Append(expected, {0x03, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0});
    Append(expected, {0xD4, 0x08, 0, 0, 0x10, 0, 0, 0,    // RowOffsets 2260, 16
                      0xE4, 0x08, 0, 0, 0x0C, 0, 0, 0,    // RowData 2276, 12
                      0xF0, 0x08, 0, 0, 0x0A, 0, 0, 0,    // FieldNames 2288, 10
                      0xFA, 0x08, 0, 0, 0x0C, 0, 0, 0,    // ColumnOffsets 2298, 12
                      0x06, 0x09, 0, 0, 0x0C, 0, 0, 0,    // ColumnIndex 2310, 12
                      0x12, 0x09, 0, 0, 0x06, 0, 0, 0,    // Postings 2322, 6
                      0x18, 0x09, 0, 0, 0x11, 0, 0, 0});  // StringPool 2328, 17
    // Filling up with zeros to 2260 also supplies the header's filler, so the blocks start right
    // behind it.
    expected.resize(2260, 0);
    Append(expected, {0, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 12, 0, 0, 0});
    // Four bytes for each of the three records. In the second one B2 is at offset 3 and 89 adds 9,
    // which gives 12, Wall.
    Append(expected, {0x80, 0x80, 0x80, 0x86, 0x80, 0x80, 0x83, 0x89, 0x80, 0x80, 0x80, 0x8C});
    Append(expected, Str("Code\0Desc\0", 10));
    Append(expected, {0, 0, 0, 0, 6, 0, 0, 0, 12, 0, 0, 0});
    Append(expected, {0x81, 0x80, 0x83, 0x82, 0x80, 0x81, 0x87, 0x83, 0x86, 0x81, 0x80, 0x82});
    // By key: A1 is 81 82 (records 0 and 2), B2 is 82 (record 1), Brick is 81 (record 0), Wall is
    // 82 C1 (record 1 and the one after it).
    Append(expected, {0x81, 0x82, 0x82, 0x81, 0x82, 0xC1});
    Append(expected, Str("A1\0B2\0Brick\0Wall\0", 17));
    // Guards the hand-made bytes themselves: the pool starts at 2328 and has 17 bytes. A slip in
    // the list above is reported here and not as a writer error.
    ASSERT_EQ(expected.size(), 2345u);

    const Bytes file = tsk::WriteTesk(ExampleTable());
    EXPECT_EQ(file, expected);
    EXPECT_EQ(tsk::VerifyTesk(expected), "");
}

TEST(TeskWriter, EncodesCornerCasesOfStreamsAndIndex)
{
    const Bytes file = tsk::WriteTesk(CornerTable());
    ASSERT_EQ(tsk::VerifyTesk(file), "");
    const auto blocks = BlocksOf(file);
    EXPECT_EQ(blocks[tsk::kStringPool], Str("A\0B\0X\0Y\0", 8));
    EXPECT_EQ(blocks[tsk::kRowOffsets], (Bytes{0, 0, 0, 0, 10, 0, 0, 0, 13, 0, 0, 0, 19, 0, 0, 0}));
    EXPECT_EQ(blocks[tsk::kRowData], (Bytes{
                                         0x80, 0x80, 0x80,  // Code A (offset 0), long form
                                         0x82,              // Desc B (+2)
                                         0x80, 0x82, 0x82,  // Multi X: jump over Empty
                                         0x80, 0x80, 0x82,  // Multi Y: same field again
                                         0x80, 0x81, 0x80,  // record without field 0: Desc A
                                         0x80, 0x80, 0x80,  // Code A
                                         0x80, 0x81, 0x80,  // Desc A equals the running value
                                     }));
    // Keys follow field by field in text order: Code A is 81 82, Desc A is 82 C1, and Desc B,
    // Multi X and Multi Y are 81 each. The two fields that use A have separate lists although they
    // share the pool text.
    EXPECT_EQ(blocks[tsk::kPostings], (Bytes{0x81, 0x82, 0x82, 0xC1, 0x81, 0x81, 0x81}));
    EXPECT_EQ(blocks[tsk::kColumnIndex],
              (Bytes{0x81, 0x80, 0x80, 0x82, 0x81, 0x82, 0x82, 0x82, 0x80, 0x81, 0x85, 0x85, 0x82, 0x81, 0x80, 0x81}));
    // The repeated 10 is the field without values: it takes no bytes in the index, not even a
    // closing pair.
    EXPECT_EQ(blocks[tsk::kColumnOffsets], (Bytes{0, 0, 0, 0, 4, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 16, 0, 0, 0}));
}

TEST(TeskWriter, WritesRunsOfConsecutiveRecords)
{
    tsk::Table t;
    t.AddField("K");
    for (int r = 0; r < 12; ++r)
        t.AddRecord().Add(0, r >= 5 && r <= 9 ? "R" : "S");
    // For R, 86 steps from -1 to 5 and C4 adds four more records. For S, 81 C4 gives 0 to 4, then
    // 86 steps from 4 to 10 and C1 adds 11.
    const Bytes file = tsk::WriteTesk(t);
    ASSERT_EQ(tsk::VerifyTesk(file), "");
    // R: records 5..9; S: 0..4, 10, 11.
    EXPECT_EQ(BlocksOf(file)[tsk::kPostings], (Bytes{0x86, 0xC4, 0x81, 0xC4, 0x86, 0xC1}));
}

TEST(TeskWriter, EmptyTable)
{
    const Bytes file = tsk::WriteTesk(tsk::Table{});
    EXPECT_EQ(tsk::VerifyTesk(file), "");
    // Both offset blocks hold one entry more than they have items, so even an empty table has two
    // zero int32 values, eight bytes.
    EXPECT_EQ(file.size(), 2260u + 8);

    tsk::Variants v;
    v.emptyOffsetBlocks = true;
    const Bytes bare = tsk::WriteTesk(tsk::Table{}, v);
    EXPECT_EQ(bare.size(), 2260u);
    // With both counts at zero, Decode does not touch the offset blocks, so their absence does no
    // harm.
    ASSERT_TRUE(Decode(bare));
    EXPECT_TRUE(Decode(bare)->fields.empty());
}

TEST(TeskWriter, RefusesModelsOutsideTheFormat)
{
    struct Case {
        const char* name;
        std::function<void(tsk::Table&)> edit;
        // The place the error must report, counted from zero. -1 stands for no record (a bad field
        // name) or no field (a record without values).
        int record, field;
    };
    const std::vector<Case> cases = {
        {"text over 256 bytes", [](tsk::Table& t) { t.records[1].Add(1, std::string(257, 'x')); }, 1, 1},
        {"empty text", [](tsk::Table& t) { t.records[2].Add(0, ""); }, 2, 0},
        {"NUL in text", [](tsk::Table& t) { t.records[0].Add(1, std::string("a\0b", 3)); }, 0, 1},
        {"field outside", [](tsk::Table& t) { t.records[0].Add(2, "x"); }, 0, 2},
        {"record without values", [](tsk::Table& t) { t.AddRecord(); }, 3, -1},
        {"duplicate field name", [](tsk::Table& t) { t.AddField("Code"); }, -1, 2},
        {"empty field name", [](tsk::Table& t) { t.AddField(""); }, -1, 2},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, so that an earlier edit cannot cause the error.
        tsk::Table t = ExampleTable();
        c.edit(t);
        try {
            tsk::WriteTesk(t);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const tsk::TableError& e) {
            EXPECT_EQ(e.record, c.record) << c.name;
            EXPECT_EQ(e.field, c.field) << c.name;
        }
    }
    // 256 bytes is the longest text accepted; the first case above has one byte more.
    tsk::Table exact = ExampleTable();
    exact.records[0].Add(1, std::string(256, 'x'));
    EXPECT_EQ(tsk::VerifyTesk(tsk::WriteTesk(exact)), "");
}

TEST(TeskWriter, LegalVariantsKeepTheTableButAreNotCanonical)
{
    struct Case {
        const char* name;
        tsk::Variants v;
        const char* complaint;
    };
    auto make = [](auto edit) {
        tsk::Variants v;
        edit(v);
        return v;
    };
    const std::vector<Case> cases = {
        {"blocks in reverse order", make([](auto& v) { v.blockOrder = {6, 5, 4, 3, 2, 1, 0}; }), "starts at"},
        {"padding", make([](auto& v) { v.padding = 5; }), "RowOffsets starts at 2265"},
        {"two-byte integers", make([](auto& v) { v.packedMinBytes = 2; }), "not minimal"},
        {"five-byte integers", make([](auto& v) { v.packedMinBytes = 5; }), "not minimal"},
        {"negative zero", make([](auto& v) { v.negativeZero = true; }), "negative zero"},
        {"long forms", make([](auto& v) { v.longForms = true; }), "shortest form"},
        {"runs as gaps", make([](auto& v) { v.runsAsGaps = true; }), "maximal runs"},
    };
    // The corner table has three records, so "run" falls in records 3 to 12 and "B" in 13 to 22.
    // Without such runs, writing them as gaps would change nothing.
    tsk::Table t = CornerTable();
    for (int r = 0; r < 20; ++r)  // runs for runsAsGaps
        t.AddRecord().Add(1, r < 10 ? "run" : "B");
    const auto canonical = Decode(tsk::WriteTesk(t));
    ASSERT_TRUE(canonical);
    // Makes sure that the reference itself holds the run, as the cases below only compare against
    // it.
    EXPECT_EQ(canonical->keys[1].at("run").size(), 10u);
    for (const Case& c : cases) {
        const Bytes file = tsk::WriteTesk(t, c.v);
        const auto decoded = Decode(file);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(*decoded, *canonical) << c.name;
        EXPECT_NE(tsk::VerifyTesk(file).find(c.complaint), std::string::npos)
            << c.name << ": " << tsk::VerifyTesk(file);
    }

    tsk::Table other = t;
    // The version text is not part of the decoded table, so the meaning stays the same while the
    // verifier still objects.
    other.version = "TESKBase Version 2.1";
    EXPECT_EQ(*Decode(tsk::WriteTesk(other)), *canonical);
    EXPECT_NE(tsk::VerifyTesk(tsk::WriteTesk(other)).find("Version"), std::string::npos);
}

TEST(TeskWriter, MalformedVariantsAreCaughtByTheVerifier)
{
    struct Case {
        const char* name;
        std::function<void(tsk::Table&, tsk::Variants&)> edit;
        const char* complaint;
    };
    // The numbers fit the example file of 2345 bytes. A cut at 2300 falls inside ColumnOffsets,
    // which spans 2298 to 2309, and a pool size of 100 would end at 2428. Four records would need
    // 20 bytes of row offsets where the block has 16.
    const std::vector<Case> cases = {
        {"signature case", [](auto& t, auto&) { t.signature = "TeskBASEFMT"; }, "Signature"},
        {"signature longer", [](auto& t, auto&) { t.signature = "TESKBASEFMTX"; }, "Signature"},
        {"created weekday", [](auto& t, auto&) { t.created = "Monday, March 05, 1999 14:30:00"; }, "Created"},
        {"header cut", [](auto&, auto& v) { v.cutAt = 2259; }, "shorter than the 2260-byte header"},
        {"file cut", [](auto&, auto& v) { v.cutAt = 2300; }, "reaches past the end"},
        {"reserved", [](auto&, auto& v) { v.reserved = 1; }, "Reserved"},
        {"filler", [](auto&, auto& v) { v.editFile = [](Bytes& f) { f[2000] = 1; }; }, "Filler byte 2000"},
        {"record count", [](auto&, auto& v) { v.recordCount = 4; }, "RowOffsets size"},
        {"negative field count", [](auto&, auto& v) { v.fieldCount = -1; }, "FieldCount -1"},
        {"field count", [](auto&, auto& v) { v.fieldCount = 3; }, "name of field 2 is cut off"},
        {"block offset", [](auto&, auto& v) { v.blockOffset[tsk::kStringPool] = 99999; }, "StringPool starts at"},
        {"block size", [](auto&, auto& v) { v.blockSize[tsk::kStringPool] = 100; }, "reaches past the end"},
        {"trailing bytes", [](auto&, auto& v) { v.editFile = [](Bytes& f) { f.push_back(0); }; }, "after the last"},
        {"unloadable record", [](auto&, auto& v) { v.unloadableRecords = {1}; }, "record 1 is empty"},
        {"field beyond count", [](auto&, auto& v) { v.streamFieldBeyondCount = {2}; }, "record 2: field 2 outside"},
        {"posting beyond count", [](auto&, auto& v) { v.postingRecordBeyondCount = true; }, "not below RecordCount"},
        {"negative first posting", [](auto&, auto& v) { v.negativeFirstPosting = true; }, "starts with a negative"},
        {"long text", [](auto& t, auto& v) { t.records[0].Add(1, std::string(300, 'z')); v.allowBadTexts = true; },
         "over 256"},
        {"empty text", [](auto& t, auto& v) { t.records[0].Add(1, ""); v.allowBadTexts = true; }, "empty text"},
        {"empty record", [](auto& t, auto& v) { t.AddRecord(); v.allowEmptyRecords = true; }, "record 3 is empty"},
        {"field names cut", [](auto&, auto& v) { v.truncateFieldNames = 1; }, "cut off"},
        {"column offsets beyond", [](auto&, auto& v) { v.columnOffsetsBeyond = 3; }, "C[FieldCount]"},
        {"backward posting range", [](auto&, auto& v) { v.backwardPostingRange = 1; }, "empty or backwards"},
        {"pool out of order", [](auto&, auto& v) {
             // Swapping the first letters of A1 and B2 turns the pool into B1, A2, which is no
             // longer in text order.
             v.editBlocks = [](auto& b) { std::swap(b[tsk::kStringPool][0], b[tsk::kStringPool][3]); };
         }, "StringPool"},
        {"posting wrong record", [](auto&, auto& v) {
             // A1's second step becomes 1 instead of 2, so the index names records 0 and 1, while
             // the row data has A1 in records 0 and 2. The list is well formed, so only comparing
             // it with the records reveals the change.
             v.editBlocks = [](auto& b) { b[tsk::kPostings][1] = 0x81; };
         }, "records differ"},
    };
    for (const Case& c : cases) {
        tsk::Table t = ExampleTable();
        tsk::Variants v;
        c.edit(t, v);
        const std::string complaint = tsk::VerifyTesk(tsk::WriteTesk(t, v));
        EXPECT_NE(complaint.find(c.complaint), std::string::npos) << c.name << ": \"" << complaint << "\"";
    }
}

TEST(TeskWriter, UnloadableRecordKeepsTheOthers)
{
    tsk::Variants v;
    v.unloadableRecords = {1};
    const auto d = Decode(tsk::WriteTesk(ExampleTable(), v));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->records[0]);
    EXPECT_FALSE(d->records[1]);
    // An assertion that stops the test is needed here, because the next line dereferences the
    // record.
    ASSERT_TRUE(d->records[2]);
    EXPECT_EQ((*d->records[2])[1].second, "Wall");
}

TEST(TeskWriter, CreatedTextUsesEnglishNames)
{
    EXPECT_EQ(tsk::FormatCreated(1999, 3, 5, 14, 30, 0), tsk::kDefaultCreated);
    // 2000 is a leap year as it is divisible by 400, so February 29 is valid here but refused for
    // 1999 below.
    EXPECT_EQ(tsk::FormatCreated(2000, 2, 29, 0, 0, 9), "Tuesday, February 29, 2000 00:00:09");
    EXPECT_EQ(tsk::FormatCreated(2024, 12, 1, 23, 59, 59), "Sunday, December 01, 2024 23:59:59");
    EXPECT_EQ(tsk::FormatCreated(1970, 1, 1, 0, 0, 0), "Thursday, January 01, 1970 00:00:00");
    EXPECT_THROW(tsk::FormatCreated(1999, 2, 29, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(tsk::FormatCreated(1999, 13, 1, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(tsk::FormatCreated(1999, 1, 1, 24, 0, 0), std::invalid_argument);
}

TEST(TeskWriter, RecordSetFiles)
{
    std::vector<bool> bits(10, false);
    bits[0] = bits[9] = true;
    const Bytes flt = tsk::WriteFlt(bits);
    // The head is byte count, bit count and byte count again; then come the bits, highest first,
    // so record 0 is 0x80 and record 9 is 0x40 in the second byte.
    EXPECT_EQ(flt, (Bytes{2, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 0x80, 0x40}));
    EXPECT_EQ(tsk::VerifyFlt(flt, 10), "");
    EXPECT_NE(tsk::VerifyFlt(flt, 11), "");
    // The byte count is n / 8 + 1, so eight records still take two bytes, the second one zero, and
    // an empty set takes one.
    EXPECT_EQ(tsk::WriteFlt(std::vector<bool>(8, true)), (Bytes{2, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0}));
    EXPECT_EQ(tsk::WriteFlt({}), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));

    Bytes spare = flt;
    // Ten records use only the top two bits of the second byte, so the lowest bit belongs to no
    // record.
    spare.back() |= 0x01;
    Bytes shortFile(flt.begin(), flt.end() - 1);
    Bytes badCount = flt;
    badCount[0] = 3;
    EXPECT_NE(tsk::VerifyFlt(spare).find("spare"), std::string::npos);
    EXPECT_NE(tsk::VerifyFlt(shortFile), "");
    EXPECT_NE(tsk::VerifyFlt(badCount), "");
    // Eleven bytes are one short of the 12-byte head.
    EXPECT_NE(tsk::VerifyFlt(Bytes(11, 0)), "");
}

TEST(TeskWriter, WritesFilesAtomically)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(TARVEX_BINARY_DIR) / "tests-tools-atomic";
    // Clears what an interrupted earlier run may have left, which would upset the count of
    // directory entries at the end.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "Example.tsk").string();
    {
        // An existing file at the target makes the write below prove that it replaces old
        // contents. The unnamed stream closes at the end of the statement, before the writer runs.
        std::ofstream(path) << "old";
    }
    std::string error;
    ASSERT_TRUE(tsk::WriteTeskFile(path, ExampleTable(), {}, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const Bytes back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, tsk::WriteTesk(ExampleTable()));

    EXPECT_FALSE(tsk::WriteTeskFile((dir / "missing" / "x.tsk").string(), ExampleTable(), {}, &error));
    EXPECT_FALSE(error.empty());
    tsk::Table bad = ExampleTable();
    // The example table has only fields 0 and 1, so this write must fail because of the model and
    // not the path.
    bad.records[0].Add(5, "x");
    EXPECT_FALSE(tsk::WriteTeskFile(path, bad, {}, &error));
    EXPECT_NE(error.find("outside"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temp files left
    fs::remove_all(dir);
}

TEST(TeskWriter, VerifierStaysInsideAnyInput)
{
    // Every single-byte change of a small file, and every cut: the verifier must answer without
    // reading outside the bytes, and a changed file it accepts must hold a different table
    // (each table has exactly one canonical form).
    const Bytes good = tsk::WriteTesk(CornerTable());
    const auto reference = Decode(good);
    for (std::size_t at = 0; at < good.size(); ++at) {
        if (at >= 260 && at < 2260)
            continue;  // filler: one probe is enough
        for (uint8_t x : {uint8_t(0x00), uint8_t(0x01), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
            Bytes bad = good;
            // Writing the value already there would leave the file canonical, and the check below
            // would then fail wrongly.
            if (bad[at] == x)
                continue;
            bad[at] = x;
            if (tsk::VerifyTesk(bad).empty()) {
                // Decode ignores version, date, reserved field and block sizes, so a change there
                // that the verifier accepted would give an equal table and fail this check.
                const auto d = Decode(bad);
                EXPECT_TRUE(d && !(*d == *reference)) << "accepted change at " << at;
            }
        }
    }
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(tsk::VerifyTesk(Bytes(good.begin(), good.begin() + n)), "") << n;
}
