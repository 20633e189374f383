// Byte-level builders of table files for the tests, written from the file format alone (their own
// packed-integer encoder), so a codec fault of the reader is not mirrored here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

using Bytes = std::vector<uint8_t>;

// "80 81 C1" -> bytes.
Bytes Hex(const std::string& text);
// Packed signed integer in at least minBytes bytes (1..5); negativeZero writes 0 as C0.
void AppendPacked(Bytes& out, int64_t value, int minBytes = 1, bool negativeZero = false);
void AppendInt32(Bytes& out, int32_t value);
void PutInt32(Bytes& out, size_t at, int32_t value);

// The seven blocks of a table and its counts.
struct Blocks {
    std::array<Bytes, 7> block;
    int32_t recordCount = 0;
    int32_t fieldCount = 0;
};

// How Assemble lays the blocks out and what it writes into the header.
struct Layout {
    std::array<int, 7> order{0, 1, 2, 3, 4, 5, 6}; // placement order after the header
    size_t padding = 0;                           // bytes before each block
    std::string version = "TESKBase Version 3.0";
    std::string signature = "TESKBASEFMT";
};

Bytes Assemble(const Blocks& blocks, const Layout& layout = {});

// Header fields of an assembled file.
void SetBlock(Bytes& file, int block, int32_t offset, int32_t size);
int32_t BlockOffset(const Bytes& file, int block);
int32_t BlockSize(const Bytes& file, int block);

// A table model: field names and records of (field, text) values.
struct Model {
    std::vector<std::string> fields;
    std::vector<std::vector<std::pair<int, std::string>>> records;
};

// Encoding choices, all legal: long forms for every pair, runs written as single gaps,
// packed integers of at least minBytes bytes, zero written as C0.
struct Encoding {
    bool longForms = false;
    bool runsAsGaps = false;
    int minBytes = 1;
    bool negativeZero = false;
};

Blocks Build(const Model& model, const Encoding& encoding = {});

// Sorted distinct texts of a model and their pool offsets.
std::vector<std::pair<std::string, int>> PoolOf(const Model& model);

// The worked example of the format, byte for byte (3 records, fields Code and Desc).
Bytes WorkedExample();
Model WorkedExampleModel();

// A file in a fresh folder under the test binary folder; returns its path.
std::string WriteTemp(const Bytes& bytes, const std::string& name = "table.tsk");
// A fresh empty folder (ends with '/').
std::string TempFolder();

} // namespace fixture
