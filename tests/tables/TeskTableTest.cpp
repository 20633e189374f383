/*
 * Checks CTeskTable against table files put together byte by byte by the fixture, so the expected
 * offsets and values do not come from the reader under test. A test either builds a model into
 * blocks, assembles and opens them and compares what is read with the model, or damages one spot
 * of a good file and checks how the reader fails. Damage to the header or directory has to fail
 * the open, while damage inside the row data fails only the loading of the records it touches. The
 * fixed positions from 2260 upward follow the layout of the worked example and have to be
 * recomputed if that example changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "TableChecks.h"
#include "TeskFixture.h"
#include "tables/TeskTable.h"

using fixture::Bytes;
using fixture::Hex;
using fixture::Model;

namespace {

// Fields Code, Desc, Empty (no values), Multi (several values) and Tail; 24 records with a run
// of records 5..9 and one of 16..23 (on a byte boundary), a record without field 0, a key at
// pool offset 0, a value equal to the running value, and a Windows-1252 text.
Model RichModel()
{
    // Several tests rely on exact records of this model. Record 10, for example, gets "C1" (10 % 3
    // = 1), "Desc 10", "m2", "m1" and a Tail of "m1", which makes five values in four fields.
    // Changing a rule here changes those expectations too.
    Model m;
    m.fields = {"Code", "Desc", "Empty", "Multi", "Tail"};
    for (int r = 0; r < 24; ++r) {
        std::vector<std::pair<int, std::string>> rec;
        if (r != 3)
            rec.emplace_back(0, r >= 5 && r <= 9 ? "RUN" : r >= 16 ? "BYTE" : "C" + std::to_string(r % 3));
        // "A" sorts before every other text of the model, which is what puts it at pool offset 0.
        // A reader that took offset 0 for "no value" would lose it.
        rec.emplace_back(1, r == 0 ? "A" : r == 11 ? "\xE9t\xE9" : "Desc " + std::to_string(r));
        if (r % 5 == 0) {
            // "m2" goes in before "m1" on purpose: the values of one field keep their record
            // order, not their sorted order, so the second value lies at a lower pool offset than
            // the first.
            rec.emplace_back(3, "m2");
            rec.emplace_back(3, "m1");
        }
        if (r % 5 == 1)
            rec.emplace_back(3, "m3");
        if (r % 5 == 0)
            rec.emplace_back(4, "m1"); // same value as the running one
        if (r == 13)
            rec.emplace_back(4, "tail");
        m.records.push_back(rec);
    }
    return m;
}

bool OpenBytes(CTeskTable& table, const Bytes& bytes)
{
    // Several tests pass a temporary here and read the table afterwards, so they depend on the
    // table not needing the caller's buffer once this call has returned.
    return table.OpenFromMemory(bytes.data(), bytes.size());
}

} // namespace

// ---- The worked example ------------------------------------------------------------------------------------

TEST(WorkedExample, FixtureBuilderReproducesIt)
{
    // Ties the fixture's encoder to the hand-written bytes. When this fails, sort it out first,
    // because the other tests build their files with the same encoder.
    EXPECT_EQ(fixture::Assemble(fixture::Build(fixture::WorkedExampleModel())), fixture::WorkedExample());
}

TEST(WorkedExample, ReadsFromFile)
{
    CTeskTable table;
    ASSERT_TRUE(table.Open(fixture::WriteTemp(fixture::WorkedExample())));
    EXPECT_EQ(table.GetFieldIndex("Code"), 0);
    EXPECT_EQ(table.GetFieldIndex("Desc"), 1);
    EXPECT_EQ(table.GetFieldIndex("code"), -1);
    EXPECT_EQ(table.m_lastRecord, 2);
    EXPECT_EQ(table.m_currentRecord, -1);
    EXPECT_TRUE(Selected(table).empty());

    // Values are reached in two steps: GetValuePos turns a field number into an index among the
    // loaded values, and GetValueAt turns that index into a pool offset. Record 1 gives offset 3
    // ("B2") for field 0 and 12 ("Wall") for field 1. Both steps answer -1 when out of range, so a
    // failed first step can be passed straight to the second.
    ASSERT_TRUE(table.LoadRecord(1));
    EXPECT_EQ(table.GetValueCount(), 2);
    EXPECT_EQ(table.GetValueAt(table.GetValuePos(0)), 3);
    EXPECT_EQ(table.GetValueAt(table.GetValuePos(1)), 12);
    EXPECT_EQ(table.GetValuePos(2), -1);
    EXPECT_EQ(table.GetValueAt(2), -1);
    EXPECT_EQ(table.GetValueAt(-1), -1);
    EXPECT_EQ(table.m_currentRecord, -1); // LoadRecord does not position

    std::vector<int> keys;
    // The keys are the distinct pool offsets used in a field: three records share just two codes,
    // at 0 and 3. Field 2 does not exist, so the call fails instead of returning an empty list.
    ASSERT_TRUE(table.GetFieldKeys(0, keys));
    EXPECT_EQ(keys, (std::vector<int>{0, 3}));
    ASSERT_TRUE(table.GetFieldKeys(1, keys));
    EXPECT_EQ(keys, (std::vector<int>{6, 12}));
    EXPECT_FALSE(table.GetFieldKeys(2, keys));

    ExpectReadsModel(table, fixture::WorkedExampleModel());
}

TEST(WorkedExample, FindStringLowerBound)
{
    // The last argument of FindString chooses between an exact match and the first text not less
    // than the one asked for. "B3" has no exact match and lies between "B2" and "Brick", so it
    // gives -1 and 6. Bytes compare as unsigned: 0xC9 is 201 and sorts after "Wall", whereas as a
    // signed char it would be negative and give offset 0.
    struct Case {
        const char* text;
        int exact;
        int next;
    } cases[] = {
        {"A1", 0, 0},   {"B2", 3, 3},   {"Brick", 6, 6}, {"Wall", 12, 12}, // every text, first and last
        {"", -1, 0},    {"A0", -1, 0},  {"A", -1, 0},                      // before the first text
        {"A10", -1, 3}, {"B3", -1, 6},  {"C", -1, 12}, {"Brick!", -1, 12}, // between texts
        {"Walls", -1, -1}, {"a", -1, -1}, {"\xC9", -1, -1},                 // after the last
    };
    CTeskTable table;
    ASSERT_TRUE(OpenBytes(table, fixture::WorkedExample()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(table.FindString(c.text, 1, false), c.exact);
        EXPECT_EQ(table.FindString(c.text, 1, true), c.next);
    }
    CTeskTable closed;
    EXPECT_EQ(closed.FindString("A1", 1, true), -1);
}

// ---- Opening ---------------------------------------------------------------------------------------------------

TEST(Open, HeaderChecks)
{
    const Bytes good = fixture::WorkedExample();
    auto withSignature = [&](const char* sig) {
        Bytes b = good;
        // The whole 64-byte signature field is cleared before the copy. Without that, writing the
        // ten characters of "TESKBASEFM" over the good signature would leave its final T in place
        // and the file would still open.
        std::memset(b.data() + 64, 0, 64);
        std::memcpy(b.data() + 64, sig, std::strlen(sig));
        return b;
    };
    // The signature has to match exactly, in case and in length, while the version text is free.
    // The header is 2260 bytes long, so 2259 bytes are one too few, and 2260 zero bytes are long
    // enough but carry no signature.
    struct Case {
        const char* name;
        Bytes bytes;
        bool opens;
    } cases[] = {
        {"canonical", good, true},
        {"other version text", [&] { Bytes b = good; std::memcpy(b.data(), "Other 9\0", 8); return b; }(), true},
        {"empty file", {}, false},
        {"short header", Bytes(good.begin(), good.begin() + 2259), false},
        {"zeros", Bytes(2260, 0), false},
        {"signature case", withSignature("TESKBASEFMt"), false},
        {"signature short", withSignature("TESKBASEFM"), false},
        {"signature longer", withSignature("TESKBASEFMTX"), false},
        {"signature lower", withSignature("teskbasefmt"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTeskTable table;
        EXPECT_EQ(table.Open(fixture::WriteTemp(c.bytes)), c.opens);
        EXPECT_EQ(table.IsOpen(), c.opens);
    }
    CTeskTable table;
    EXPECT_FALSE(table.Open(fixture::TempFolder() + "missing.tsk"));
    EXPECT_FALSE(table.Open(fixture::TempFolder())); // a folder
}

TEST(Open, EmptyTables)
{
    // No records and no fields: all blocks empty (offsets 0), or the canonical single zeros.
    fixture::Blocks blocks = fixture::Build(Model{});
    Bytes canonical = fixture::Assemble(blocks);
    // Only the first 192 bytes, which hold the version and signature texts, are copied over the
    // zeros. The two counts at 192 and 196 and the block directory therefore stay 0, and the file
    // ends with its header.
    Bytes allEmpty(2260, 0);
    std::copy(canonical.begin(), canonical.begin() + 192, allEmpty.begin());
    for (const Bytes& bytes : {canonical, allEmpty}) {
        CTeskTable table;
        ASSERT_TRUE(OpenBytes(table, bytes));
        EXPECT_EQ(table.GetRecordCount(), 0);
        EXPECT_EQ(table.GetFieldCount(), 0);
        // The last record of an empty table is 0 and not -1, the same as for a closed one, so
        // m_lastRecord cannot tell an empty table from one with a single record. GetRecordCount
        // can.
        EXPECT_EQ(table.m_lastRecord, 0);
        EXPECT_FALSE(table.LoadRecord(0));
        EXPECT_EQ(table.FindString("x", 1, true), -1);
        EXPECT_EQ(table.GoToSelected(1), -1);
        EXPECT_EQ(table.GoToRecord(5), 0);
        EXPECT_EQ(table.m_recordSet.GetBitCount(), 0);
    }
}

TEST(Open, MalformedDirectoryFailsTheOpen)
{
    const Bytes good = fixture::WorkedExample();
    const int32_t length = static_cast<int32_t>(good.size());
    auto edit = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // Each case changes a fresh copy of the good file, so exactly one thing is wrong in it and no
    // case depends on the one before.
    auto put = [&](size_t at, int32_t v) { return edit([&](Bytes& b) { fixture::PutInt32(b, at, v); }); };
    auto block = [&](int index, int32_t offset, int32_t size) {
        return edit([&](Bytes& b) { fixture::SetBlock(b, index, offset, size); });
    };
    // The numbers sit just past a limit or overflow a 32-bit sum. Four records need five row
    // offsets, or 20 bytes, but the block has 16. The pool starts at 2328 and has 17 bytes, so a
    // size of 18 runs one byte past the end. For 0x7FFFFFF0 + 0x7FFFFFF0 a 32-bit sum wraps to
    // -32, which would pass a plain comparison with the file length, so the check has to be made
    // in wider arithmetic.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"negative record count", put(192, -1)},
        {"negative field count", put(196, -1)},
        {"record count beyond RowOffsets", put(192, 4)},
        {"huge record count", put(192, 1000000000)},
        {"field count beyond FieldNames", put(196, 3)},
        {"huge field count", put(196, 0x7FFFFFFF)},
        {"block past the end", block(1, length - 4, 12)},
        {"block offset negative", block(6, -1, 17)},
        {"block size negative", block(5, 2322, -6)},
        {"block offset and size overflow", block(4, 0x7FFFFFF0, 0x7FFFFFF0)},
        {"pool one byte past the end", block(6, 2328, 18)},
        {"FieldNames cut before the last NUL", block(2, 2288, 9)},
        {"ColumnOffsets entry beyond ColumnIndex", put(2298 + 8, 13)},
        {"ColumnOffsets entry negative", put(2298 + 4, -2)},
        {"column list ending before it starts", put(2298 + 8, 4)},
        {"truncated file", Bytes(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTeskTable table;
        EXPECT_FALSE(OpenBytes(table, c.bytes));
        EXPECT_FALSE(table.IsOpen());
        // After a failed open the table has to behave like a closed one: lookups give -1, and
        // loading and selecting return false without touching the rejected bytes.
        EXPECT_FALSE(table.LoadRecord(0));
        EXPECT_EQ(table.GetFieldIndex("Code"), -1);
        EXPECT_EQ(table.m_lastRecord, 0);
        EXPECT_FALSE(table.SelectByKey(TeskSelectNew, 0, 0));
    }
}

TEST(Open, LegalNonCanonicalFilesReadTheSame)
{
    const Model model = RichModel();
    // None of these variants changes what the table says, so one model serves as the expected
    // result for all. Blocks have to be located through the directory, since their order and the
    // gaps between them vary, and integers may take more bytes than they need.
    struct Case {
        const char* name;
        fixture::Encoding encoding;
        fixture::Layout layout;
    } cases[] = {
        {"canonical", {}, {}},
        {"long forms", {.longForms = true}, {}},
        {"runs as single gaps", {.runsAsGaps = true}, {}},
        {"five-byte integers", {.minBytes = 5}, {}},
        {"negative zero", {.negativeZero = true}, {}},
        {"blocks in reverse order", {}, {.order = {6, 5, 4, 3, 2, 1, 0}}},
        {"padding between blocks", {}, {.padding = 13}},
        {"everything at once",
         {.longForms = true, .runsAsGaps = true, .minBytes = 3, .negativeZero = true},
         {.order = {3, 6, 0, 5, 1, 4, 2}, .padding = 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = fixture::Assemble(fixture::Build(model, c.encoding), c.layout);
        CTeskTable table;
        ASSERT_TRUE(table.Open(fixture::WriteTemp(bytes)));
        ExpectReadsModel(table, model);
        // The same bytes are read a second time from memory, so both ways of opening are held to
        // the same result.
        CTeskTable inMemory;
        ASSERT_TRUE(OpenBytes(inMemory, bytes));
        ExpectReadsModel(inMemory, model);
    }
}

TEST(Open, ReopenResetsState)
{
    CTeskTable table;
    ASSERT_TRUE(OpenBytes(table, fixture::Assemble(fixture::Build(RichModel()))));
    // Leaves a selection, a current record and a field limit behind, then opens another file
    // without calling Close. A surviving limit of 0 would keep the Desc values of the new table
    // from loading, and a surviving bit set would have the wrong size, since the new table has 3
    // records and the old one 24.
    table.SelectAll(1);
    table.GoToRecord(4);
    table.SetFieldLimit(0);
    ASSERT_TRUE(table.Open(fixture::WriteTemp(fixture::WorkedExample())));
    EXPECT_EQ(table.m_currentRecord, -1);
    EXPECT_EQ(table.m_recordSet.GetBitCount(), 3);
    EXPECT_TRUE(Selected(table).empty());
    ExpectReadsModel(table, fixture::WorkedExampleModel());

    table.Close();
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(table.m_lastRecord, 0);
    EXPECT_EQ(table.GetFieldIndex("Code"), -1);
    EXPECT_EQ(table.m_recordSet.GetBitCount(), 3); // size kept, bits cleared
    EXPECT_FALSE(table.LoadRecord(0));
}

TEST(Open, UpdateFolderCopyWins)
{
    // The settings are shared by the whole process. The guard puts them back even when an ASSERT
    // leaves the test early; otherwise later tests would call lambdas that refer to local
    // variables which no longer exist.
    struct Guard {
        CTeskSettings saved = TeskSettings();
        ~Guard() { TeskSettings() = saved; }
    } guard;
    const std::string data = fixture::TempFolder();
    const std::string update = fixture::TempFolder();
    std::filesystem::copy_file(fixture::WriteTemp(fixture::WorkedExample()), data + "Units.tsk");
    std::filesystem::copy_file(fixture::WriteTemp(fixture::Assemble(fixture::Build(RichModel()))),
                               update + "Units.tsk");
    std::vector<std::string> asked;
    TeskSettings().resolveUpdatedPath = [&](const std::string& path) {
        asked.push_back(path);
        // Swaps the data folder at the front of the path for the update folder and keeps the rest.
        // When there is no such file in the update folder, the original path is returned, so the
        // resolver always names a file to open.
        const std::string candidate = update + path.substr(data.size());
        return path.rfind(data, 0) == 0 && std::filesystem::exists(candidate) ? candidate : path;
    };
    int begins = 0;
    int ends = 0;
    TeskSettings().beginWait = [&] { ++begins; };
    TeskSettings().endWait = [&] { ++ends; };

    // Declared after the counters and the list, so it is destroyed before them and the hooks still
    // refer to live variables if they are called while it closes.
    CTeskTable table;
    ASSERT_TRUE(table.Open(data + "Units.tsk"));
    EXPECT_EQ(asked, std::vector<std::string>{data + "Units.tsk"});
    // The two files share a name but not a shape: five fields mean that the update copy was
    // opened, as the one in the data folder has two.
    EXPECT_EQ(table.GetFieldCount(), 5);
    EXPECT_TRUE(table.SelectByKey(TeskSelectNew, 0, table.FindString("RUN")));
    EXPECT_EQ(begins, 2); // the open and the selection
    EXPECT_EQ(ends, 2);
}

// ---- Records ---------------------------------------------------------------------------------------------------

TEST(Records, MalformedRecordsFailToLoad)
{
    const Bytes good = fixture::WorkedExample();
    const size_t rowOffsets = 2260;
    // Row data starts at 2276, after four row offsets of four bytes, and record 1 begins 4 bytes
    // into it. Each replacement is four bytes long as well, so records 0 and 2 keep their place.
    const size_t record1 = 2276 + 4;
    auto rowBytes = [&](const char* hex) {
        Bytes b = good;
        const Bytes bytes = Hex(hex);
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(record1));
        return b;
    };
    auto rowOffset = [&](int entry, int32_t value) {
        Bytes b = good;
        fixture::PutInt32(b, rowOffsets + 4 * static_cast<size_t>(entry), value);
        return b;
    };
    // A row offset is the end of one record and the start of the next, so one bad entry spoils two
    // records: setting entry 1 to -4 breaks records 0 and 1. In the byte cases, values add up
    // along the record: 83 gives 3 and 89 adds 9, which makes 12, while BF adds 63 and leads to
    // 66, far beyond the 17-byte pool.
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<int> failing;
    } cases[] = {
        {"empty range", rowOffset(2, 4), {1, 2}}, // record 2 then holds both streams
        {"range past RowData", rowOffset(2, 100), {1, 2}},
        {"negative start", rowOffset(1, -4), {0, 1}},
        {"field at FieldCount", rowBytes("80 82 83 89"), {1}},
        {"long form cut after its marker", rowBytes("80 80 83 80"), {1}},
        {"negative field step", rowBytes("80 C1 83 89"), {1}},
        {"integer cut by the record end", rowBytes("80 80 83 09"), {1}},
        {"value past the pool", rowBytes("80 80 83 BF"), {1}},
        {"negative value", rowBytes("80 80 C5 89"), {1}},
        {"no terminator", rowBytes("00 00 00 00"), {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTeskTable table;
        // The open still succeeds, because row data is checked only when a record is loaded. One
        // bad record must not make the rest of the table unreadable.
        ASSERT_TRUE(OpenBytes(table, c.bytes));
        for (int r = 0; r < 3; ++r) {
            const bool fails = std::find(c.failing.begin(), c.failing.end(), r) != c.failing.end();
            EXPECT_EQ(table.LoadRecord(r), !fails) << "record " << r;
            if (fails) {
                EXPECT_EQ(table.GetValueCount(), 0);
                EXPECT_EQ(table.GetValuePos(0), -1);
                EXPECT_EQ(table.GetValuePos(1), -1);
            }
        }
        // Record 0 is loaded again after the failures to show that a failed load leaves nothing
        // behind that disturbs the next one.
        if (std::find(c.failing.begin(), c.failing.end(), 0) == c.failing.end()) {
            ASSERT_TRUE(table.LoadRecord(0));
            EXPECT_EQ(FieldTexts(table, 0), std::vector<std::string>{"A1"});
            EXPECT_EQ(FieldTexts(table, 1), std::vector<std::string>{"Brick"});
        }
    }
}

TEST(Records, OutOfRangeAndFieldLimit)
{
    CTeskTable table;
    EXPECT_FALSE(table.LoadRecord(0)); // not open
    ASSERT_TRUE(OpenBytes(table, fixture::Assemble(fixture::Build(RichModel()))));
    EXPECT_FALSE(table.LoadRecord(-1));
    EXPECT_FALSE(table.LoadRecord(24));
    EXPECT_EQ(table.GetValueCount(), 0);

    // SetFieldLimit returns the previous limit, which starts out as the field count, 5. The limit
    // is the last field loaded, counted inclusively, so 1 keeps Code and Desc. Passing -1 lifts it
    // again, and a new limit shows from the next LoadRecord on.
    EXPECT_EQ(table.SetFieldLimit(1), 5);
    ASSERT_TRUE(table.LoadRecord(10)); // Code, Desc, Multi x2, Tail
    EXPECT_EQ(table.GetValueCount(), 2);
    EXPECT_EQ(FieldTexts(table, 0), std::vector<std::string>{"C1"});
    EXPECT_EQ(FieldTexts(table, 1), std::vector<std::string>{"Desc 10"});
    EXPECT_EQ(table.GetValuePos(3), -1);
    EXPECT_EQ(table.SetFieldLimit(-1), 1);
    ASSERT_TRUE(table.LoadRecord(10));
    EXPECT_EQ(table.GetValueCount(), 5);
    EXPECT_EQ(FieldTexts(table, 3), (std::vector<std::string>{"m2", "m1"}));
    EXPECT_EQ(FieldTexts(table, 4), std::vector<std::string>{"m1"});
    EXPECT_EQ(table.GetValuePos(5), -1);
    EXPECT_EQ(table.GetValuePos(-1), -1);
}

// ---- Texts -----------------------------------------------------------------------------------------------------

TEST(Texts, SharedBufferAndEmptyTexts)
{
    CTeskTable table;
    ASSERT_TRUE(OpenBytes(table, fixture::WorkedExample()));
    EXPECT_STREQ(table.GetText(-1, 1), "");
    EXPECT_STREQ(table.GetText(-7, 1), "");
    EXPECT_STREQ(table.GetText(17, 1), ""); // past the pool
    EXPECT_STREQ(table.GetText(1000000, 0), "");
    // With 0 as second argument the text lands in one buffer shared by such calls, so the next
    // call overwrites it: the pointer that read "Brick" reads "Wall" afterwards. A caller that
    // needs two texts at once has to copy the first or ask for caching.
    const char* first = table.GetText(6, 0);
    EXPECT_STREQ(first, "Brick");
    const char* second = table.GetText(12, 0);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "Wall");
    EXPECT_STREQ(table.GetText(8, 0), "ick"); // inside a text

    // Cached texts stay while other texts are read.
    table.GetText(3, 1);
    // The first call put the text into the cache, so this one is a hit, and its pointer must not
    // be the shared buffer.
    const char* cached = table.GetText(3, 1);
    EXPECT_NE(cached, first);
    table.GetText(0, 0);
    EXPECT_STREQ(cached, "B2");
}

TEST(Texts, CachedTextsGoWithTheFileTheyCameFrom)
{
    // Cached texts may point into the open file; replacing the file underneath the table
    // must drop them.
    const Model other{{"Code", "Desc"}, {{{0, "Q1"}, {1, "Stone"}}}};
    CTeskTable table;
    ASSERT_TRUE(OpenBytes(table, fixture::WorkedExample()));
    const char* cached = table.GetText(6, 1);
    EXPECT_STREQ(cached, "Brick");
    EXPECT_NE(table.GetText(6, 1), table.GetText(12, 0)); // a cache hit is not the shared buffer
    const Bytes replacement = fixture::Assemble(fixture::Build(other));
    // Replaces only the bytes below the table and leaves the header as it was read from the old
    // file. The expected text is therefore read raw at the old pool position plus 6 instead of
    // being written out here.
    ASSERT_TRUE(table.OpenFileBytes(replacement.data(), replacement.size()));
    // The texts now come from the new file's bytes (at the old header's pool position).
    char expected[300] = {};
    table.ReadDirect(expected, 256, table.GetHeader().Blocks[TeskBlockStringPool].offset + 6);
    EXPECT_STREQ(table.GetText(6, 1), expected);
    EXPECT_STREQ(table.GetText(6, 1), expected);
    table.Close();
    EXPECT_STREQ(table.GetText(6, 1), "");
}

TEST(Texts, TextEndsAtItsBlock)
{
    const Model model{{"T"}, {{{0, "A1"}}, {{0, "Zed"}}}};
    struct Case {
        const char* name;
        fixture::Layout layout;
        bool keepNul;
    } cases[] = {
        {"pool last in the file, no final NUL", {}, false},
        {"pool last in the file", {}, true},
        {"pool followed by padding", {.order = {6, 0, 1, 2, 3, 4, 5}, .padding = 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Blocks blocks = fixture::Build(model);
        // Removing the last byte takes away the NUL after "Zed". The text then has to end where
        // the block ends, whether the file stops there or padding follows; looking only for a NUL
        // would run on into other bytes.
        if (!c.keepNul)
            blocks.block[6].pop_back();
        CTeskTable table;
        ASSERT_TRUE(table.Open(fixture::WriteTemp(fixture::Assemble(blocks, c.layout))));
        EXPECT_STREQ(table.GetText(3, 0), "Zed");
        EXPECT_STREQ(table.GetText(5, 0), "d");
        ASSERT_TRUE(table.LoadRecord(1));
        EXPECT_EQ(FieldTexts(table, 0), std::vector<std::string>{"Zed"});
        EXPECT_EQ(table.FindString("Zed", 1, false), 3);
        EXPECT_EQ(table.FindString("Zec", 1, true), 3);
        EXPECT_EQ(table.FindString("Zee", 1, true), -1);
    }
}

TEST(Texts, LongTextIsCutAt256Bytes)
{
    const std::string longText(300, 'x');
    const Model model{{"T"}, {{{0, longText}}, {{0, "y"}}}};
    CTeskTable table;
    ASSERT_TRUE(OpenBytes(table, fixture::Assemble(fixture::Build(model))));
    // The pool holds the full 300 bytes, but GetText returns at most 256. The next text still
    // starts at 301, after the 300 bytes and their NUL, so the cut does not shift any offset.
    EXPECT_EQ(std::string(table.GetText(0, 1)), longText.substr(0, 256));
    EXPECT_STREQ(table.GetText(301, 1), "y");
}

namespace {

// 3000 distinct texts of 1 to 256 bytes over a pool far larger than one search window.
Model LargePoolModel()
{
    // The fixed seed makes a failure repeatable. About one text in four may have up to 256 bytes
    // and the others stay within 24, so entries of very different length lie side by side in the
    // pool.
    std::mt19937 rng(1234);
    std::set<std::string> texts;
    const std::string alphabet = "ABCMNXZabmz019 -\x80\xE9\xFF";
    while (texts.size() < 3000) {
        const size_t length = 1 + rng() % (rng() % 4 == 0 ? 256 : 24);
        std::string t;
        for (size_t i = 0; i < length; ++i)
            t += alphabet[rng() % alphabet.size()];
        texts.insert(t);
    }
    Model m{{"T"}, {}};
    for (const std::string& t : texts)
        m.records.push_back({{0, t}});
    // The records are shuffled so that their order says nothing about the order of the pool.
    std::shuffle(m.records.begin(), m.records.end(), rng);
    return m;
}

} // namespace

TEST(Texts, FindStringIsTheLowerBoundAcrossWindows)
{
    const Model model = LargePoolModel();
    const auto pool = fixture::PoolOf(model);
    // Keeps the test meaningful: with a small pool, one search window could cover everything and
    // the steps between windows would never run.
    ASSERT_GT(pool.back().second, 50000);
    CTeskTable table;
    ASSERT_TRUE(table.Open(fixture::WriteTemp(fixture::Assemble(fixture::Build(model)))));

    for (const auto& [text, offset] : pool) {
        ASSERT_EQ(table.FindString(text.c_str(), 1, false), offset) << text;
        ASSERT_EQ(table.FindString(text.c_str(), 1, true), offset) << text;
    }
    // Probes around every kind of neighbour: prefixes, extensions, changed last bytes.
    std::mt19937 rng(99);
    std::vector<std::string> probes = {"", " ", "\x01", "\xFF\xFF\xFF\xFF", "zzzz", "M"};
    for (int i = 0; i < 3000; ++i) {
        std::string t = pool[rng() % pool.size()].first;
        switch (rng() % 4) {
        case 0: t = t.substr(0, rng() % t.size()); break;
        case 1: t += static_cast<char>(1 + rng() % 255); break;
        // The unsigned step makes 0xFF wrap to 0. Such a probe is dropped below, because c_str()
        // would cut it at the NUL and the search would see a shorter text than std::lower_bound
        // does.
        case 2: t.back() = static_cast<char>(static_cast<unsigned char>(t.back()) + 1); break;
        default: t.back() = static_cast<char>(static_cast<unsigned char>(t.back()) - 1); break;
        }
        if (t.find('\0') == std::string::npos)
            probes.push_back(t);
    }
    for (const std::string& probe : probes) {
        // std::string compares its bytes as unsigned, the same order the pool is sorted in, so
        // std::lower_bound over the pool serves as an independent answer for both search modes.
        auto it = std::lower_bound(pool.begin(), pool.end(), probe,
                                   [](const auto& entry, const std::string& p) { return entry.first < p; });
        const int next = it == pool.end() ? -1 : it->second;
        const int exact = it != pool.end() && it->first == probe ? it->second : -1;
        ASSERT_EQ(table.FindString(probe.c_str(), 1, true), next) << probe;
        ASSERT_EQ(table.FindString(probe.c_str(), 1, false), exact) << probe;
    }
}

TEST(Texts, CacheHoldsTheLast2500Texts)
{
    const Model model = LargePoolModel();
    const auto pool = fixture::PoolOf(model);
    CTeskTable table;
    ASSERT_TRUE(OpenBytes(table, fixture::Assemble(fixture::Build(model))));
    // The loop includes 2500 and so reads 2501 texts, one more than the cache holds, which pushes
    // out exactly the first.
    for (int i = 0; i <= 2500; ++i)
        table.GetText(pool[static_cast<size_t>(i)].second, 1);
    // An uncached read gives the address of the shared buffer. The checks below also pass 0, so
    // they tell a hit from a miss by the pointer without adding entries and pushing out others.
    const char* shared = table.GetText(pool[2700].second, 0);
    EXPECT_EQ(table.GetText(pool[0].second, 0), shared); // evicted: read again
    EXPECT_NE(table.GetText(pool[1].second, 0), shared); // still cached
    EXPECT_NE(table.GetText(pool[2500].second, 0), shared);
    EXPECT_STREQ(table.GetText(pool[2500].second, 0), pool[2500].first.c_str());

    // Cached texts are found by text; a search never adds to the cache.
    EXPECT_EQ(table.FindString(pool[1].first.c_str(), 1, false), pool[1].second);
    EXPECT_EQ(table.FindString(pool[2800].first.c_str(), 1, false), pool[2800].second);
    EXPECT_EQ(table.GetText(pool[2800].second, 0), shared);
}
