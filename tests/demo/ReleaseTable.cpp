/*
 * Opens a table from the build tree's demo release and answers queries on its records by field
 * name. Text and Texts resolve the field, then go through Load, which keeps one current record in
 * the shared table object; Column repeats Text for each record. Select works through the key index
 * instead and loads no record.
 */
#include "ReleaseTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace demotest {

std::string ReleaseFolder()
{
    return std::string(TARVEX_BINARY_DIR) + "/share/tarvex/CostDemo/";
}

std::string ResourceFolder()
{
    return std::string(TARVEX_BINARY_DIR) + "/share/tarvex/";
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line endings as stored; a file that can't be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    // With the error_code overload, a failing lookup gives false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

ReleaseTable::ReleaseTable(const std::string& file) : m_file(file)
{
    m_open = m_table.Open(ReleaseFolder() + file);
}

std::string ReleaseTable::MissingFields(const std::vector<std::string>& names) const
{
    std::string missing;
    for (const std::string& n : names)
        if (m_table.GetFieldIndex(n) < 0)
            missing += (missing.empty() ? "" : " ") + n;
    return missing;
}

bool ReleaseTable::Load(int record)
{
    if (record == m_loaded)
        return true;
    // Cleared before the attempt, so a failed load can't leave the old number cached.
    m_loaded = -1;
    if (!m_table.LoadRecord(record))
        return false;
    m_loaded = record;
    return true;
}

std::string ReleaseTable::Text(int record, const std::string& field)
{
    const int f = m_table.GetFieldIndex(field);
    if (f < 0 || !Load(record))
        return {};
    const int pos = m_table.GetValuePos(f);
    if (pos < 0)
        return {};
    return m_table.GetText(m_table.GetValueAt(pos), 0);
}

std::vector<std::string> ReleaseTable::Texts(int record, const std::string& field)
{
    std::vector<std::string> texts;
    const int f = m_table.GetFieldIndex(field);
    if (f < 0 || !Load(record))
        return texts;
    // Relies on a field's values being adjacent: the walk ends at the first position owned by
    // another field.
    for (int pos = m_table.GetValuePos(f); pos >= 0 && m_table.GetFieldAt(pos) == f; ++pos)
        texts.emplace_back(m_table.GetText(m_table.GetValueAt(pos), 0));
    return texts;
}

std::vector<int> ReleaseTable::Select(const std::string& field, const std::string& text)
{
    std::vector<int> records;
    const int f = m_table.GetFieldIndex(field);
    const int key = m_table.FindString(text.c_str(), 1, false);
    if (f < 0 || key < 0)
        return records;
    m_table.SelectByKey(TeskSelectNew, f, key);
    for (int r = m_table.m_recordSet.FindNext(-1); r >= 0; r = m_table.m_recordSet.FindNext(r))
        records.push_back(r);
    return records;
}

std::vector<std::string> ReleaseTable::Column(const std::string& field)
{
    std::vector<std::string> column;
    column.reserve(static_cast<std::size_t>(Count()));
    for (int r = 0; r < Count(); ++r)
        column.push_back(Text(r, field));
    return column;
}

}  // namespace demotest
