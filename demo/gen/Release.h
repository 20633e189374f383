// The release being generated: its tables (as table-writer models) and its other files, kept in
// memory until the whole release is built, then written out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tskwriter/TeskWriter.h"

namespace demo {

// One table: a fixed field list and its records. Texts are given in UTF-8 and stored in
// Windows-1252; an empty text is no value.
class TableOut {
public:
    class Row {
    public:
        // Adds one value of a field (several calls add several values, in order).
        Row& Set(std::string_view field, std::string_view utf8);
        // The first value of a field in UTF-8, empty when none.
        std::string Get(std::string_view field) const;

    private:
        friend class TableOut;
        explicit Row(const TableOut* table) : m_table(table) {}
        const TableOut* m_table;
        std::vector<std::pair<int, std::string>> m_values;  // field number, Windows-1252 text
    };

    TableOut(std::string fileName, std::vector<std::string> fields);

    const std::string& FileName() const { return m_fileName; }
    const std::vector<std::string>& Fields() const { return m_fields; }
    int FieldIndex(std::string_view name) const;

    Row& Add();
    std::vector<Row>& Rows() { return m_rows; }
    const std::vector<Row>& Rows() const { return m_rows; }
    std::size_t Size() const { return m_rows.size(); }

    tsk::Table ToTable() const;
    // The table as TSV text (the form `tsk pack` reads), in UTF-8.
    std::string ToTsv() const;

private:
    std::string m_fileName;
    std::vector<std::string> m_fields;
    std::map<std::string, int, std::less<>> m_index;
    std::vector<Row> m_rows;
};

class Release {
public:
    // The table of that file name, created with the fields on first use.
    TableOut& Table(const std::string& fileName, std::vector<std::string> fields);
    TableOut* Find(const std::string& fileName);

    // A file of the release by relative path ('/' separated), replacing an earlier one.
    void File(const std::string& path, std::string bytes);
    const std::map<std::string, std::string>& Files() const { return m_files; }
    const std::vector<std::unique_ptr<TableOut>>& Tables() const { return m_tables; }

    // Writes every table and file below folder (created as needed). Throws GenError on a
    // failed write.
    void WriteTo(const std::string& folder) const;
    // Writes each table as <name>.tsv below folder.
    void WriteTsv(const std::string& folder) const;

private:
    std::vector<std::unique_ptr<TableOut>> m_tables;
    std::map<std::string, std::string> m_files;
};

// Writes bytes to path atomically, creating the parent folders. Throws GenError on failure.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace demo
