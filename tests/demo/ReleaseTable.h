// Reading the tables of the built demo release through the table engine, for the field test.
#pragma once

#include <string>
#include <vector>

#include "tables/TeskTable.h"

namespace demotest {

// The demo release folder of the build tree, with a trailing '/'.
std::string ReleaseFolder();
// The resource folder of the build tree (beside CostDemo), with a trailing '/'.
std::string ResourceFolder();
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

class ReleaseTable {
public:
    explicit ReleaseTable(const std::string& file);

    bool IsOpen() const { return m_open; }
    const std::string& File() const { return m_file; }
    int Count() const { return m_table.GetRecordCount(); }
    int Field(const std::string& name) const { return m_table.GetFieldIndex(name); }
    // The fields of the list the table lacks, joined by blanks (empty when none is missing).
    std::string MissingFields(const std::vector<std::string>& names) const;

    // The first value of a field of a record (Windows-1252 bytes), empty when none.
    std::string Text(int record, const std::string& field);
    // Every value of the field, in order.
    std::vector<std::string> Texts(int record, const std::string& field);
    // The records whose field holds text exactly (through the key index), in record order.
    std::vector<int> Select(const std::string& field, const std::string& text);
    // Every record's first value of a field.
    std::vector<std::string> Column(const std::string& field);

    CTeskTable& Raw() { return m_table; }

private:
    bool Load(int record);

    std::string m_file;
    bool m_open = false;
    int m_loaded = -1;
    CTeskTable m_table;
};

}  // namespace demotest
