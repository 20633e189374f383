#include "tables/TypedTables.h"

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
    for (const Binding& binding : m_bindings)
        binding.text->assign(GetText(GetValueAt(GetValuePos(*binding.field)), 1));
    return true;
}

void CTeskBoundTable::Close()
{
    CTeskTable::Close();
    ClearFields();
}
