// Reading the catalogue files under demo/data: '|'-separated records, one per line, '#' comments.
#pragma once

#include <string>
#include <vector>

#include "Text.h"

namespace demo {

struct CatalogLine {
    std::string file;
    int number = 0;
    std::vector<std::string> fields;

    std::string Where() const { return file + ":" + std::to_string(number); }
    const std::string& Kind() const { return fields[0]; }
    std::size_t Size() const { return fields.size(); }
    // Field i, or a GenError naming the line when it is missing.
    const std::string& At(std::size_t i) const;
    std::string Get(std::size_t i) const { return i < fields.size() ? fields[i] : std::string(); }
    double Number(std::size_t i) const;
    // "name=value" options and bare flags among the fields from index first on.
    std::string Option(const std::string& name, std::size_t first, const std::string& fallback = "") const;
    bool Flag(const std::string& name, std::size_t first) const;
    [[noreturn]] void Fail(const std::string& message) const;
};

// All records of a catalogue file; blank lines and lines starting with '#' are skipped.
std::vector<CatalogLine> ReadCatalog(const std::string& path);
// A whole file as bytes.
std::string ReadWholeFile(const std::string& path);

}  // namespace demo
