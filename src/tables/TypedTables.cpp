/*
 * Keeps the texts of chosen fields ready as strings and narrows a record set to an exact text.
 * Bind stores a field name with two addresses that must outlive the binding; Open turns the names
 * into field numbers, and LoadRecord refreshes the texts through them. A failed load blanks the
 * texts, so no earlier record shows through.
 */
#include "tables/TypedTables.h"

bool SelectEqual(CTeskTable& table, const char* field, const char* text, int op)
{
    if (!table.IsOpen())
        return false;
    const int fieldIndex = field ? table.GetFieldIndex(field) : -1;
    const int key = fieldIndex < 0 || !text ? -1 : table.FindString(text, 1, false);
    if (op == TeskSelectOr || op == TeskSelectAndNot) {
        if (key >= 0)
            table.SelectByKey(op, fieldIndex, key);
        return true;
    }
    if (op != TeskSelectAnd) {
        table.SelectByKey(TeskSelectNew, fieldIndex, key);   // an absent key leaves the set cleared
        return true;
    }
    // The key's records on their own (empty when the field does not hold the key), then kept only
    // where the set had them.
    CBitArray before;
    // TeskSelectNew clears the table's set, so the old one is copied first. With records 1, 2, 5
    // set and key records 2, 5, 7, record 7 is dropped and 2, 5 remain.
    table.GetRecordSet(before);
    table.SelectByKey(TeskSelectNew, fieldIndex, key);
    CBitArray& set = table.m_recordSet;
    for (int r = set.FindNext(-1); r >= 0; r = set.FindNext(r))
        if (!before.GetBit(r))
            set.SetBit(r, 0);
    return true;
}

void CTeskBoundTable::Bind(const char* name, int* field, std::string* text)
{
    m_bindings.push_back({name, field, text});
}

void CTeskBoundTable::ClearTexts()
{
    for (const Binding& binding : m_bindings)
        binding.text->clear();
}

void CTeskBoundTable::ClearFields()
{
    for (const Binding& binding : m_bindings)
        *binding.field = -1;
    ClearTexts();
}

bool CTeskBoundTable::Open(const std::string& folder)
{
    ClearFields();
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += m_fileName;
    const bool result = CTeskTable::Open(path);
    if (result) {
        // Must precede LoadRecord(0) below, which reads the texts through these numbers.
        for (const Binding& binding : m_bindings)
            *binding.field = GetFieldIndex(binding.name);
    }
    SelectAll(1);
    LoadRecord(0);
    return result;
}

bool CTeskBoundTable::LoadRecord(int n)
{
    const bool result = CTeskTable::LoadRecord(n);
    if (!result) {
        ClearTexts();
        return false;
    }
    // A missing field needs no test: number -1 gives position -1, value -1 and so the empty text.
    for (const Binding& binding : m_bindings)
        binding.text->assign(GetText(GetValueAt(GetValuePos(*binding.field)), 1));
    return true;
}

void CTeskBoundTable::Close()
{
    CTeskTable::Close();
    ClearFields();
}
