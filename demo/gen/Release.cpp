/*
 * Keeps the generated tables and loose files in memory until they are written to disk. Rows take
 * UTF-8 text, check it against the table's field list and size limit, and store it as Windows-1252
 * beside a field number. From there a table goes to the binary writer through ToTable or to
 * tab-separated text through ToTsv. Both kinds of output, and the loose files, end in WriteFile,
 * which turns a failure into a GenError.
 */
#include "Release.h"

#include <filesystem>

#include "Text.h"
#include "tskwriter/TsvTable.h"

namespace demo {

TableOut::TableOut(std::string fileName, std::vector<std::string> fields)
    : m_fileName(std::move(fileName)), m_fields(std::move(fields))
{
    // A repeated field name throws, because a lookup by name could then reach only one of the two
    // columns.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (!m_index.emplace(m_fields[i], static_cast<int>(i)).second)
            throw GenError(m_fileName + ": field " + m_fields[i] + " twice");
}

int TableOut::FieldIndex(std::string_view name) const
{
    const auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}

TableOut::Row& TableOut::Add()
{
    // The row keeps a pointer to this table, so the table must stay at its address while rows
    // exist. The returned reference holds only until the next Add, which may reallocate m_rows.
    m_rows.push_back(Row(this));
    return m_rows.back();
}

TableOut::Row& TableOut::Row::Set(std::string_view field, std::string_view utf8)
{
    const int f = m_table->FieldIndex(field);
    if (f < 0)
        throw GenError(m_table->FileName() + ": no field " + std::string(field));
    // The field name is checked before this, so a misspelt field throws even when its text is
    // empty.
    if (utf8.empty())
        return *this;
    std::string text = ToCp1252(utf8);
    // The limit counts bytes after conversion: a character of two UTF-8 bytes counts as one here.
    if (text.size() > tsk::kMaxTextBytes)
        throw GenError(m_table->FileName() + ": text over 256 bytes: " + std::string(utf8));
    m_values.emplace_back(f, std::move(text));
    return *this;
}

std::string TableOut::Row::Get(std::string_view field) const
{
    const int f = m_table->FieldIndex(field);
    for (const auto& [vf, text] : m_values)
        if (vf == f)
            return tsk::Cp1252ToUtf8(text);
    return {};
}

tsk::Table TableOut::ToTable() const
{
    tsk::Table table;
    table.fields = m_fields;
    table.records.reserve(m_rows.size());
    for (const Row& row : m_rows) {
        // A row whose Set calls all received empty text has stored nothing and is refused here.
        if (row.m_values.empty())
            throw GenError(m_fileName + ": a record without values");
        tsk::Record& record = table.AddRecord();
        record.values.reserve(row.m_values.size());
        for (const auto& [f, text] : row.m_values)
            record.Add(f, text);
    }
    return table;
}

namespace {

std::string EscapeCell(const std::string& utf8)
{
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        // ToTsv joins several values of one cell with a bar, so a bar inside a value needs its own
        // escape.
        case '|': out += "\\|"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string TableOut::ToTsv() const
{
    std::string out;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i)
            out += '\t';
        out += m_fields[i];
    }
    out += '\n';
    std::vector<std::string> cells(m_fields.size());
    for (const Row& row : m_rows) {
        // The cell buffers are reused from row to row; without clearing, a field missing in this
        // row would show the previous row's text.
        for (auto& c : cells)
            c.clear();
        for (const auto& [f, text] : row.m_values) {
            std::string& cell = cells[static_cast<std::size_t>(f)];
            if (!cell.empty())
                cell += '|';
            cell += EscapeCell(tsk::Cp1252ToUtf8(text));
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                out += '\t';
            out += cells[i];
        }
        out += '\n';
    }
    return out;
}

TableOut& Release::Table(const std::string& fileName, std::vector<std::string> fields)
{
    // When the table already exists, the fields argument is ignored.
    if (TableOut* t = Find(fileName))
        return *t;
    m_tables.push_back(std::make_unique<TableOut>(fileName, std::move(fields)));
    return *m_tables.back();
}

TableOut* Release::Find(const std::string& fileName)
{
    for (auto& t : m_tables)
        if (t->FileName() == fileName)
            return t.get();
    return nullptr;
}

void Release::File(const std::string& path, std::string bytes)
{
    m_files[path] = std::move(bytes);
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec)
        throw GenError("cannot create the folder of " + path + ": " + ec.message());
    std::string error;
    if (!tsk::WriteFileAtomic(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), &error))
        throw GenError("cannot write " + path + ": " + error);
}

void Release::WriteTo(const std::string& folder) const
{
    for (const auto& t : m_tables) {
        const std::vector<uint8_t> bytes = tsk::WriteTesk(t->ToTable());
        WriteFile(folder + "/" + t->FileName(), std::string(bytes.begin(), bytes.end()));
    }
    for (const auto& [path, bytes] : m_files)
        WriteFile(folder + "/" + path, bytes);
}

void Release::WriteTsv(const std::string& folder) const
{
    for (const auto& t : m_tables) {
        std::string name = t->FileName();
        if (EndsWith(name, ".tsk"))
            name.resize(name.size() - 4);
        WriteFile(folder + "/" + name + ".tsv", t->ToTsv());
    }
}

}  // namespace demo
