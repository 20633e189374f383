/*
 * Reads a whole table back and compares it with the model it should hold. ExpectReadsModel loads
 * the records in order, compares their texts through FieldTexts and gathers the expected records
 * of each key on the way. It then selects by each key and compares the record set through
 * Selected, so the record pass has to come first.
 */
#include "TableChecks.h"

#include <gtest/gtest.h>

#include <map>

using fixture::Model;

std::vector<std::string> FieldTexts(CTeskTable& table, int f)
{
    std::vector<std::string> texts;
    // Values of one field lie next to each other, so the walk starts at the field's first value
    // and stops when the field number changes. A negative position means the record has no value
    // for the field.
    for (int pos = table.GetValuePos(f); pos >= 0 && table.GetFieldAt(pos) == f; ++pos)
        texts.emplace_back(table.GetText(table.GetValueAt(pos), 1));
    return texts;
}

std::vector<int> Selected(const CTeskTable& table)
{
    std::vector<int> records;
    for (int r = table.m_recordSet.FindNext(-1); r >= 0; r = table.m_recordSet.FindNext(r))
        records.push_back(r);
    return records;
}

void ExpectReadsModel(CTeskTable& table, const Model& model)
{
    ASSERT_TRUE(table.IsOpen());
    ASSERT_EQ(table.GetRecordCount(), static_cast<int>(model.records.size()));
    ASSERT_EQ(table.GetFieldCount(), static_cast<int>(model.fields.size()));
    EXPECT_EQ(table.GetFieldNames(), model.fields);
    // For each field, maps a text to its records. std::map sorts by text, which is the order
    // expected from GetFieldKeys.
    std::vector<std::map<std::string, std::vector<int>>> keys(model.fields.size());
    for (size_t r = 0; r < model.records.size(); ++r) {
        ASSERT_TRUE(table.LoadRecord(static_cast<int>(r))) << "record " << r;
        for (size_t f = 0; f < model.fields.size(); ++f) {
            std::vector<std::string> expected;
            for (const auto& [field, text] : model.records[r]) {
                if (field != static_cast<int>(f))
                    continue;
                expected.push_back(text);
                auto& list = keys[f][text];
                // A text that occurs twice in one record lists the record once; records are
                // visited in ascending order, so comparing with the last entry is enough.
                if (list.empty() || list.back() != static_cast<int>(r))
                    list.push_back(static_cast<int>(r));
            }
            EXPECT_EQ(FieldTexts(table, static_cast<int>(f)), expected) << "record " << r << " field " << f;
        }
    }
    for (size_t f = 0; f < model.fields.size(); ++f) {
        std::vector<int> offsets;
        ASSERT_TRUE(table.GetFieldKeys(static_cast<int>(f), offsets));
        std::vector<std::string> texts;
        for (int offset : offsets)
            texts.emplace_back(table.GetText(offset, 0));
        std::vector<std::string> expectedTexts;
        for (const auto& entry : keys[f])
            expectedTexts.push_back(entry.first);
        EXPECT_EQ(texts, expectedTexts) << "keys of field " << f;
        for (size_t i = 0; i < offsets.size() && i < expectedTexts.size(); ++i) {
            EXPECT_TRUE(table.SelectByKey(TeskSelectNew, static_cast<int>(f), offsets[i]));
            EXPECT_EQ(Selected(table), keys[f][expectedTexts[i]]) << "field " << f << " key " << expectedTexts[i];
        }
    }
    for (const auto& [text, offset] : fixture::PoolOf(model))
        EXPECT_EQ(table.FindString(text.c_str(), 1, false), offset) << text;
}

