// Files made by the table writer, canonical and in its variants, read by the engine.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "TableChecks.h"
#include "TeskFixture.h"
#include "tables/TeskTable.h"
#include "tskwriter/TeskWriter.h"

using fixture::Model;

namespace {

// 300 records over 6 fields: short codes shared by runs of records, several values in field 2,
// field 4 often absent, free texts with Windows-1252 bytes.
Model RandomModel()
{
    // The fixed seed, with plain % on the raw mt19937 output instead of a standard distribution,
    // gives the same model on every run, because the standard fixes this generator's sequence.
    std::mt19937 rng(42);
    Model m{{"Code", "Section", "Keyword", "Unit", "Note", "Cost"}, {}};
    const std::string letters = "abcxyzAZ09 .-\x93\xE9";
    auto text = [&](size_t maxLength) {
        std::string t;
        // The added 1 keeps the length between 1 and maxLength, so no empty text can arise; the
        // writer refuses empty texts.
        const size_t n = 1 + rng() % maxLength;
        for (size_t i = 0; i < n; ++i)
            t += letters[rng() % letters.size()];
        return t;
    };
    for (int r = 0; r < 300; ++r) {
        std::vector<std::pair<int, std::string>> rec;
        rec.emplace_back(0, "L" + std::to_string(10000 + r));
        // Integer division puts 37 records in a row under one section: S0 holds records 0 to 36,
        // and the last one, S8, holds only 296 to 299.
        rec.emplace_back(1, "S" + std::to_string(r / 37));
        for (unsigned k = rng() % 4; k > 0; --k)
            rec.emplace_back(2, "k" + std::to_string(rng() % 25));
        rec.emplace_back(3, r % 3 == 0 ? "Ea" : r % 3 == 1 ? "L.F." : "S.F.");
        if (rng() % 3 == 0)
            rec.emplace_back(4, text(60));
        rec.emplace_back(5, std::to_string(rng() % 500) + ".00");
        // A keyword may repeat within a record: keep its first occurrence only.
        std::vector<std::pair<int, std::string>> unique;
        // Whole (field, text) pairs are compared, so the same text may still stand in two
        // different fields, and the order of the values is kept.
        for (const auto& v : rec)
            if (std::find(unique.begin(), unique.end(), v) == unique.end())
                unique.push_back(v);
        m.records.push_back(unique);
    }
    return m;
}

tsk::Table ToWriter(const Model& model)
{
    tsk::Table t;
    for (const std::string& name : model.fields)
        t.AddField(name);
    for (const auto& record : model.records) {
        // The reference is used only until the next AddRecord call, which may move the records.
        tsk::Record& out = t.AddRecord();
        for (const auto& [field, text] : record)
            out.Add(field, text);
    }
    return t;
}

bool Open(CTeskTable& table, const std::vector<uint8_t>& bytes)
{
    // Callers pass a temporary vector that is gone after the opening statement, yet query the
    // table later, so the tests rely on the table not needing these bytes any more.
    return table.OpenFromMemory(bytes.data(), bytes.size());
}

// Pool offsets of field f's keys in text order.
std::vector<int> Keys(CTeskTable& table, int f)
{
    std::vector<int> keys;
    table.GetFieldKeys(f, keys);
    return keys;
}

} // namespace

TEST(WriterInterop, CanonicalAndLegalVariantsReadAsTheModel)
{
    const Model model = RandomModel();
    const tsk::Table table = ToWriter(model);
    struct Case {
        const char* name;
        tsk::Variants variants;
    } cases[] = {
        {"canonical", {}},
        {"five-byte integers", [] { tsk::Variants v; v.packedMinBytes = 5; return v; }()},
        {"negative zero", [] { tsk::Variants v; v.negativeZero = true; return v; }()},
        {"long forms", [] { tsk::Variants v; v.longForms = true; return v; }()},
        {"runs as gaps", [] { tsk::Variants v; v.runsAsGaps = true; return v; }()},
        {"blocks moved and padded", [] {
             // The numbers are block indices in header order, so the string pool (6) comes first
             // in the file and the postings (5) last. A reader that assumes a fixed layout instead
             // of using the header's offsets fails here.
             tsk::Variants v;
             v.blockOrder = {6, 4, 2, 0, 1, 3, 5};
             v.padding = 5;
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTeskTable reader;
        ASSERT_TRUE(Open(reader, tsk::WriteTesk(table, c.variants)));
        ExpectReadsModel(reader, model);
    }
    // The writer's canonical bytes are the fixture's too.
    EXPECT_EQ(tsk::WriteTesk(table), fixture::Assemble(fixture::Build(model)));
}

TEST(WriterInterop, MalformedVariants)
{
    const Model model = RandomModel();
    const tsk::Table table = ToWriter(model);
    // The intact size lets the "cut file" case drop exactly one byte from the end.
    const size_t size = tsk::WriteTesk(table).size();

    auto with = [&](auto change) {
        tsk::Variants v;
        change(v);
        return tsk::WriteTesk(table, v);
    };
    tsk::Table badSignature = table;
    badSignature.signature = "TESKBASEFMt";
    // The wrong values lie just past the limits where possible: 2259 is one byte short of the
    // header, 301 and 7 are one above the real counts. The pool offset 0x7FFFFF00 leaves 255 up to
    // the largest int32, less than the pool's size, so a 32-bit sum of offset and size would
    // overflow.
    struct OpenCase {
        const char* name;
        std::vector<uint8_t> bytes;
    } failing[] = {
        {"signature case", tsk::WriteTesk(badSignature)},
        {"short header", with([](tsk::Variants& v) { v.cutAt = 2259; })},
        {"cut file", with([&](tsk::Variants& v) { v.cutAt = size - 1; })},
        {"record count too high", with([](tsk::Variants& v) { v.recordCount = 301; })},
        {"field count too high", with([](tsk::Variants& v) { v.fieldCount = 7; })},
        {"pool outside the file", with([](tsk::Variants& v) { v.blockOffset[6] = 0x7FFFFF00; })},
        {"FieldNames truncated", with([](tsk::Variants& v) { v.truncateFieldNames = 1; })},
        {"ColumnOffsets beyond ColumnIndex", with([](tsk::Variants& v) { v.columnOffsetsBeyond = 3; })},
    };
    for (const OpenCase& c : failing) {
        SCOPED_TRACE(c.name);
        CTeskTable reader;
        EXPECT_FALSE(Open(reader, c.bytes));
        EXPECT_FALSE(reader.IsOpen());
    }

    // Unloadable records fail alone.
    {
        tsk::Variants v;
        // The damaged records have intact neighbours on both sides, so the loop also shows that a
        // failed load does not spoil the following one.
        v.unloadableRecords = {1, 4};
        v.streamFieldBeyondCount = {7};
        CTeskTable reader;
        ASSERT_TRUE(Open(reader, tsk::WriteTesk(table, v)));
        for (int r = 0; r < 300; ++r)
            EXPECT_EQ(reader.LoadRecord(r), r != 1 && r != 4 && r != 7) << r;
        // The loop ended on record 299, so record 5 must be loaded again before its texts are
        // read; its code is 10000 + 5.
        ASSERT_TRUE(reader.LoadRecord(5));
        EXPECT_EQ(FieldTexts(reader, 0), std::vector<std::string>{"L10005"});
    }

    // Bad posting lists make their key absent; the other keys keep their records.
    struct KeyCase {
        // field and lastKey tell which key the variant damages. For the backward range it is the
        // last key of field 1, S8 with records 296 to 299.
        const char* name;
        tsk::Variants variants;
        int field;
        bool lastKey; // else the first key
    } keys[] = {
        {"record beyond the count", [] { tsk::Variants v; v.postingRecordBeyondCount = true; return v; }(), 0, false},
        {"negative first item", [] { tsk::Variants v; v.negativeFirstPosting = true; return v; }(), 0, false},
        {"range ending before it starts", [] { tsk::Variants v; v.backwardPostingRange = 1; return v; }(), 1, true},
    };
    for (const KeyCase& c : keys) {
        SCOPED_TRACE(c.name);
        CTeskTable reader;
        ASSERT_TRUE(Open(reader, tsk::WriteTesk(table, c.variants)));
        const std::vector<int> offsets = Keys(reader, c.field);
        // At least three keys are needed, so that offsets[1], used below as the intact key, is
        // neither the first nor the last.
        ASSERT_GT(offsets.size(), 2u);
        const int bad = c.lastKey ? offsets.back() : offsets.front();
        // Selecting everything first makes the And step telling: an absent key leaves all 300
        // records selected, while an empty posting list would leave none. With New the same key
        // gives an empty selection, and both calls still return true.
        reader.SelectAll(1);
        EXPECT_TRUE(reader.SelectByKey(TeskSelectAnd, c.field, bad));
        EXPECT_EQ(reader.m_recordSet.GetCount(0), 300);
        EXPECT_TRUE(reader.SelectByKey(TeskSelectNew, c.field, bad));
        EXPECT_EQ(reader.m_recordSet.GetCount(0), 0);
        const int good = offsets[1];
        EXPECT_TRUE(reader.SelectByKey(TeskSelectNew, c.field, good));
        const std::string text = reader.GetText(good, 0);
        // The expected records come from the model, not from the file, in ascending order; the
        // break enters a record once at most.
        std::vector<int> expected;
        for (size_t r = 0; r < model.records.size(); ++r)
            for (const auto& [field, value] : model.records[r])
                if (field == c.field && value == text) {
                    expected.push_back(static_cast<int>(r));
                    break;
                }
        EXPECT_EQ(Selected(reader), expected);
    }
}
