/*
 * Checks the typed table classes, which tie members to the fields of a table file by name and
 * refill their texts whenever a record is loaded. Macros turn the field list of each class into
 * names and member pointers, so one test can walk through all the classes without naming their
 * members. The other tests use single classes to cover missing files and fields, records that fail
 * to load, and SelectEqual with keys that do not occur. Each test writes its tables into a fresh
 * folder under the file name the class expects, and has to do so before opening them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "TeskFixture.h"
#include "tables/TypedTables.h"

using fixture::Bytes;
using fixture::Model;

namespace {

// The folder has to end with '/', since the name is simply appended. A name can be written once
// per folder: copy_file throws when the target already exists.
void WriteTable(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    std::filesystem::copy_file(fixture::WriteTemp(bytes), folder + name);
}

// Every field of the list, each record r holding "<field>#<r>" in each of them.
Model ModelOf(const std::vector<std::string>& fields, int records)
{
    // The text names both its field and its record, such as "Title#5", so a value bound to the
    // wrong member or left over from another record shows up at once.
    Model m{fields, {}};
    for (int r = 0; r < records; ++r) {
        std::vector<std::pair<int, std::string>> rec;
        for (size_t f = 0; f < fields.size(); ++f)
            rec.emplace_back(static_cast<int>(f), fields[f] + "#" + std::to_string(r));
        m.records.push_back(rec);
    }
    return m;
}

// These three are handed to a field list macro, which applies them to each of its names. For Title
// they give "Title", &t.m_Title and &t.m_TitleField. The last two need a variable named t where
// they are expanded, and the trailing commas are allowed in a braced list.
#define NAME_OF(name) #name,
#define TEXT_OF(name) &t.m_##name,
#define FIELD_OF(name) &t.m_##name##Field,

// One typed table class, seen through its field list and members.
struct TypedCase {
    const char* className;
    // Makes a new table of the class. The functions below cast their argument to that same class,
    // so they may only be given a table that came from this one.
    std::function<std::unique_ptr<CTeskBoundTable>()> make;
    std::vector<std::string> fields;
    // Texts and field numbers of a table of this class, in list order.
    std::function<std::vector<std::string*>(CTeskBoundTable&)> texts;
    // The pointers lead into the table itself: they show later changes without being fetched
    // again, but must not be used after the table is gone.
    std::function<std::vector<int*>(CTeskBoundTable&)> numbers;
};

// Expands the field list three times in the same order, so index i means the same field among the
// names, the texts and the numbers.
#define TYPED_CASE(Class, FIELDS)                                                                                    \
    TypedCase                                                                                                        \
    {                                                                                                                \
        #Class, [] { return std::make_unique<Class>(); }, {FIELDS(NAME_OF)},                                          \
            [](CTeskBoundTable& b) {                                                                                 \
                auto& t = static_cast<Class&>(b);                                                                    \
                return std::vector<std::string*>{FIELDS(TEXT_OF)};                                                   \
            },                                                                                                       \
            [](CTeskBoundTable& b) {                                                                                 \
                auto& t = static_cast<Class&>(b);                                                                    \
                return std::vector<int*>{FIELDS(FIELD_OF)};                                                          \
            }                                                                                                        \
    }

// A typed table is tested only if it is listed here. It also needs an entry in the file name map
// of the test below, where at() throws for an unknown class.
std::vector<TypedCase> AllTypedTables()
{
    return {
        TYPED_CASE(CUnitsTable, TESK_UNITS_FIELDS),
        TYPED_CASE(CCommonAdditivesTable, TESK_COMMON_ADDITIVES_FIELDS),
        TYPED_CASE(CMFXRefTable, TESK_MFXREF_FIELDS),
        TYPED_CASE(CAssmDescTable, TESK_ASSM_DESC_FIELDS),
        TYPED_CASE(CSfcmMasterTable, TESK_SFCM_MASTER_FIELDS),
        TYPED_CASE(CSfcmHeadTable, TESK_SFCM_HEAD_FIELDS),
        TYPED_CASE(CSfcmBasementTable, TESK_SFCM_BASEMENT_FIELDS),
    };
}

} // namespace

TEST(TypedTables, EveryClassBindsItsFields)
{
    const std::map<std::string, std::string> files = {
        {"CUnitsTable", "Units.tsk"},         {"CCommonAdditivesTable", "SfCmadds.tsk"},
        {"CMFXRefTable", "MF95XRef.tsk"},     {"CAssmDescTable", "AssmDesc.tsk"},
        {"CSfcmMasterTable", "SFcmMstr.tsk"}, {"CSfcmHeadTable", "Sfcmhead.tsk"},
        {"CSfcmBasementTable", "SFcmbsmn.tsk"},
    };
    for (const TypedCase& c : AllTypedTables()) {
        SCOPED_TRACE(c.className);
        auto table = c.make();
        EXPECT_EQ(table->GetFileName(), files.at(c.className));
        // The file's fields in reverse order, so numbers and list positions differ.
        std::vector<std::string> reversed(c.fields.rbegin(), c.fields.rend());
        const std::string folder = fixture::TempFolder();
        WriteTable(folder, table->GetFileName(), fixture::Assemble(fixture::Build(ModelOf(reversed, 8))));

        for (int* number : c.numbers(*table))
            EXPECT_EQ(*number, -1);
        // The folder is passed without its final '/', so Open has to add the separator itself. A
        // successful open also selects all eight records and loads record 0, which is why the
        // texts below end in "#0" before any call to GoToRecord.
        ASSERT_TRUE(table->Open(folder.substr(0, folder.size() - 1))); // a folder without its '/'
        EXPECT_EQ(table->m_recordSet.GetCount(0), 8);
        const auto texts = c.texts(*table);
        const auto numbers = c.numbers(*table);
        for (size_t i = 0; i < c.fields.size(); ++i) {
            // With the file's fields reversed, entry i of the list is field size - 1 - i: of three
            // fields, the first gets number 2. Binding by position instead of by name would fail
            // here.
            EXPECT_EQ(*numbers[i], static_cast<int>(c.fields.size() - 1 - i)) << c.fields[i];
            EXPECT_EQ(*texts[i], c.fields[i] + "#0");
        }
        EXPECT_EQ(table->GoToRecord(5), 5);
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(*texts[i], c.fields[i] + "#5");
        // Close has to undo the binding, or numbers and texts of the old file would still be there
        // when the same object opens another one.
        table->Close();
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(*numbers[i], -1);
            EXPECT_TRUE(texts[i]->empty());
        }
    }
}

TEST(TypedTables, MissingFileAndMissingField)
{
    const std::string folder = fixture::TempFolder();
    CSfcmHeadTable head;
    // The folder is still empty. The failed open leaves the object usable, and the same one opens
    // the file further down.
    EXPECT_FALSE(head.Open(folder));
    EXPECT_EQ(head.m_CsiPart1Field, -1);
    EXPECT_EQ(head.m_TitleField, -1);
    EXPECT_TRUE(head.m_Title.empty());
    EXPECT_EQ(head.m_recordSet.GetCount(0), 0);

    // No CsiPart3 field; Title missing from record 1.
    Model model{{"CsiPart1", "CsiPart2", "Title"},
                {{{0, "01"}, {1, "02"}, {2, "Site Work"}}, {{0, "03"}, {1, "04"}}, {{0, "05"}, {2, "Roof"}}}};
    WriteTable(folder, "Sfcmhead.tsk", fixture::Assemble(fixture::Build(model)));
    ASSERT_TRUE(head.Open(folder));
    // A field the file lacks does not fail the open; its number stays -1 and its text empty. Code
    // that uses such a number has to allow for -1.
    EXPECT_EQ(head.m_CsiPart3Field, -1);
    EXPECT_EQ(head.m_TitleField, 2);
    EXPECT_EQ(head.m_CsiPart1, "01");
    EXPECT_EQ(head.m_Title, "Site Work");
    EXPECT_TRUE(head.m_CsiPart3.empty());
    EXPECT_EQ(head.GoToRecord(1), 1);
    EXPECT_EQ(head.m_CsiPart2, "04");
    // Record 1 has no Title, so the text has to be cleared on the move. Otherwise "Site Work" from
    // record 0 would appear to belong to record 1.
    EXPECT_TRUE(head.m_Title.empty());
    // GoToSelected counts from 1 among the selected records and returns the record number. All
    // three are selected after the open, so the third is record 2.
    EXPECT_EQ(head.GoToSelected(3), 2);
    EXPECT_EQ(head.m_Title, "Roof");
    EXPECT_TRUE(head.m_CsiPart2.empty());
}

TEST(TypedTables, FailedLoadLeavesTextsEmpty)
{
    const std::string folder = fixture::TempFolder();
    fixture::Blocks blocks = fixture::Build(ModelOf({"bldg_code", "assembly_num", "calculation_unit"}, 4));
    // Record 2 becomes unloadable: its stream starts with a jump to field 3.
    Bytes file = fixture::Assemble(blocks);
    const Bytes& r = blocks.block[0];
    // Block 0 holds the row offsets as 4-byte little-endian numbers, so the entry for record 2
    // starts at byte 8. Its two low bytes are enough, because the row data of four short records
    // stays far below 65536 bytes. The sum is the position of the record in the file.
    const size_t start2 = static_cast<size_t>(fixture::BlockOffset(file, 1)) + (r[8] | r[9] << 8);
    ASSERT_EQ(file[start2], 0x80);
    // The byte after the 0x80 marker is the field step. The file has three fields, numbered 0 to
    // 2, so a jump to field 3 makes the record invalid, while the records around it stay readable.
    file[start2 + 1] = 0x83;
    WriteTable(folder, "SFcmbsmn.tsk", file);

    CSfcmBasementTable basement;
    ASSERT_TRUE(basement.Open(folder));
    EXPECT_EQ(basement.m_bldg_code, "bldg_code#0");
    EXPECT_FALSE(basement.LoadRecord(2));
    // The texts of record 0 must not survive the failed load, or a caller that ignores the result
    // would take them for those of record 2.
    EXPECT_TRUE(basement.m_bldg_code.empty());
    EXPECT_TRUE(basement.m_assembly_num.empty());
    EXPECT_TRUE(basement.m_calculation_unit.empty());
    EXPECT_TRUE(basement.LoadRecord(3));
    EXPECT_EQ(basement.m_calculation_unit, "calculation_unit#3");
    EXPECT_FALSE(basement.LoadRecord(4)); // beyond the last record
    EXPECT_TRUE(basement.m_calculation_unit.empty());
}

// A text that is in the string pool but not in the field, a text not in the pool and a field the table
// lacks all select nothing, also as an intersection; union and difference with them change nothing.
TEST(TypedTables, SelectEqualTreatsAnAbsentKeyAsAnEmptySelection)
{
    const std::string folder = fixture::TempFolder();
    Model m{{"bldg_code", "model_code", "assembly_num"}, {}};
    // "A1" occurs only as an assembly_num and "02" both as a model_code (record 1) and as an
    // assembly_num (record 3). A search that looked at the pool text alone, without the field,
    // would select the wrong records.
    const char* rows[][3] = {{"001", "01", "A1"}, {"001", "02", "A2"}, {"002", "01", "A3"}, {"001", "01", "02"}};
    for (const auto& row : rows)
        m.records.push_back({{0, row[0]}, {1, row[1]}, {2, row[2]}});
    WriteTable(folder, "SFcmMstr.tsk", fixture::Assemble(fixture::Build(m)));

    CSfcmMasterTable table;
    ASSERT_TRUE(table.Open(folder));
    auto selected = [&table] {
        std::vector<int> records;
        // FindNext returns the next set bit after its argument and a negative number when there is
        // none, so the walk has to start from -1 to include record 0.
        for (int r = table.m_recordSet.FindNext(-1); r >= 0; r = table.m_recordSet.FindNext(r))
            records.push_back(r);
        return records;
    };
    ASSERT_TRUE(SelectEqual(table, "bldg_code", "001", TeskSelectNew));
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 3}));
    ASSERT_TRUE(SelectEqual(table, "model_code", "01", TeskSelectAnd));
    EXPECT_EQ(selected(), (std::vector<int>{0, 3}));

    struct Case {
        const char* field;
        const char* text;
    };
    // "02" is a pool text (of model_code and assembly_num) but "A1" is not a model_code.
    for (const Case& c : {Case{"model_code", "A1"}, Case{"model_code", "zz"}, Case{"missing", "01"}}) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.text);
        // Starts each case again from records 0, 1 and 3, because the intersection and the new
        // selection further down leave the set empty.
        SelectEqual(table, "bldg_code", "001", TeskSelectNew);
        EXPECT_TRUE(SelectEqual(table, c.field, c.text, TeskSelectOr));
        EXPECT_TRUE(SelectEqual(table, c.field, c.text, TeskSelectAndNot));
        EXPECT_EQ(selected(), (std::vector<int>{0, 1, 3}));
        EXPECT_TRUE(SelectEqual(table, c.field, c.text, TeskSelectAnd));
        EXPECT_TRUE(selected().empty());
        // Selects everything first, so that an empty result can only come from the new selection
        // and not from the intersection before it.
        table.SelectAll(1);
        EXPECT_TRUE(SelectEqual(table, c.field, c.text, TeskSelectNew));
        EXPECT_TRUE(selected().empty());
    }
    SelectEqual(table, "bldg_code", "001", TeskSelectNew);
    // Takes away record 1 alone. Record 3 also contains "02", but as its assembly_num, and stays
    // selected.
    SelectEqual(table, "model_code", "02", TeskSelectAndNot);
    EXPECT_EQ(selected(), (std::vector<int>{0, 3}));

    CSfcmMasterTable closed;
    // A closed table is an error and returns false, unlike an absent key, which counts as a
    // successful selection of nothing.
    EXPECT_FALSE(SelectEqual(closed, "bldg_code", "001", TeskSelectNew));
}
