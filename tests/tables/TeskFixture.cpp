/*
 * Builds table files in memory from a simple model of fields and records. Build turns a Model into
 * seven blocks, with PoolOf supplying the text offsets and AppendPacked the numbers; Assemble puts
 * a header in front and enters where each block lies. WorkedExample gives such a file as literal
 * bytes, without the encoder, for tests that need known positions. The remaining helpers read or
 * patch the header and write temporary files.
 */
#include "TeskFixture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <unistd.h>

namespace fixture {

// Spaces are skipped anywhere, and a single digit left at the end is dropped.
Bytes Hex(const std::string& text)
{
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (c == ' ')
            continue;
        digits += c;
        if (digits.size() == 2) {
            out.push_back(static_cast<uint8_t>(std::stoi(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return out;
}

// Writes the low 6 bits with the sign first, then groups of 7 bits, and marks the last byte with
// 0x80. minBytes adds zero groups, so 5 with minBytes 5 becomes 05 00 00 00 80; negativeZero turns
// 0 into C0.
void AppendPacked(Bytes& out, int64_t value, int minBytes, bool negativeZero)
{
    uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
    const bool negative = value < 0 || (value == 0 && negativeZero);
    // Group sizes: 6 bits, then 7 bits each.
    Bytes groups;
    groups.push_back(static_cast<uint8_t>((magnitude % 64) | (negative ? 0x40 : 0)));
    magnitude /= 64;
    while (magnitude > 0 || static_cast<int>(groups.size()) < minBytes) {
        groups.push_back(static_cast<uint8_t>(magnitude % 128));
        magnitude /= 128;
    }
    groups.back() |= 0x80;
    out.insert(out.end(), groups.begin(), groups.end());
}

void AppendInt32(Bytes& out, int32_t value)
{
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Overwrites four existing bytes, low byte first; at() throws if they lie beyond the end.
void PutInt32(Bytes& out, size_t at, int32_t value)
{
    const uint32_t u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.at(at + i) = static_cast<uint8_t>(u >> (8 * i));
}

static int32_t GetInt32(const Bytes& in, size_t at)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(in.at(at + i)) << (8 * i);
    return static_cast<int32_t>(u);
}

Bytes Assemble(const Blocks& blocks, const Layout& layout)
{
    Bytes file(2260, 0);
    std::memcpy(file.data(), layout.version.data(), std::min<size_t>(layout.version.size(), 64));
    std::memcpy(file.data() + 64, layout.signature.data(), std::min<size_t>(layout.signature.size(), 64));
    const char* created = "Friday, March 05, 1999 14:30:00";
    std::memcpy(file.data() + 128, created, std::strlen(created));
    PutInt32(file, 192, blocks.recordCount);
    PutInt32(file, 196, blocks.fieldCount);
    // The padding goes in before SetBlock, which takes the current file size as the block's
    // offset. A block left out of layout.order keeps offset and size 0 from the zeroed header.
    for (int b : layout.order) {
        file.insert(file.end(), layout.padding, 0xEE);
        SetBlock(file, b, static_cast<int32_t>(file.size()), static_cast<int32_t>(blocks.block[b].size()));
        file.insert(file.end(), blocks.block[b].begin(), blocks.block[b].end());
    }
    return file;
}

void SetBlock(Bytes& file, int block, int32_t offset, int32_t size)
{
    // The block table starts at 204 with 8 bytes per block, offset then size, so block 6 has its
    // pair at 252 and 256.
    PutInt32(file, 204 + 8 * block, offset);
    PutInt32(file, 208 + 8 * block, size);
}

int32_t BlockOffset(const Bytes& file, int block)
{
    return GetInt32(file, 204 + 8 * block);
}

int32_t BlockSize(const Bytes& file, int block)
{
    return GetInt32(file, 208 + 8 * block);
}

// The set removes duplicates and sorts the texts; each takes its length plus a zero byte. The
// worked example gives A1 0, B2 3, Brick 6 and Wall 12. Ascending offsets therefore mean ascending
// texts, and Build's maps keyed by offset list the keys in text order.
std::vector<std::pair<std::string, int>> PoolOf(const Model& model)
{
    std::set<std::string> texts;
    for (const auto& record : model.records)
        for (const auto& value : record)
            texts.insert(value.second);
    std::vector<std::pair<std::string, int>> pool;
    int offset = 0;
    for (const std::string& text : texts) {
        pool.emplace_back(text, offset);
        offset += static_cast<int>(text.size()) + 1;
    }
    return pool;
}

Blocks Build(const Model& model, const Encoding& enc)
{
    Blocks out;
    out.recordCount = static_cast<int32_t>(model.records.size());
    out.fieldCount = static_cast<int32_t>(model.fields.size());
    const auto pool = PoolOf(model);
    std::map<std::string, int> offsetOf;
    for (const auto& [text, offset] : pool) {
        offsetOf[text] = offset;
        Bytes& p = out.block[6];
        p.insert(p.end(), text.begin(), text.end());
        p.push_back(0);
    }
    auto packed = [&](Bytes& b, int64_t v) { AppendPacked(b, v, enc.minBytes, enc.negativeZero); };

    // Records, and per field the records of each key.
    std::vector<std::map<int, std::vector<int>>> keys(model.fields.size());
    Bytes& rows = out.block[1];
    AppendInt32(out.block[0], 0);
    for (size_t r = 0; r < model.records.size(); ++r) {
        auto values = model.records[r];
        // The stable sort groups values by field but keeps several values of one field in model
        // order.
        std::stable_sort(values.begin(), values.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int field = 0;
        int value = 0;
        for (const auto& [f, text] : values) {
            const int v = offsetOf.at(text);
            // The short form writes only the value step and implies the next field. A value step
            // of 0 needs the long form, because 0 is that form's marker. In the worked example,
            // record 0 is 0, 0, 0 for A1 and then a single 6 for Brick.
            if (!enc.longForms && f == field + 1 && v != value) {
                packed(rows, v - value);
            } else {
                packed(rows, 0);
                packed(rows, f - field);
                packed(rows, v - value);
            }
            field = f;
            value = v;
            auto& list = keys[static_cast<size_t>(f)][v];
            if (list.empty() || list.back() != static_cast<int>(r))
                list.push_back(static_cast<int>(r));
        }
        AppendInt32(out.block[0], static_cast<int32_t>(rows.size()));
    }

    // Posting lists, column lists and column offsets.
    Bytes& postings = out.block[5];
    Bytes& columns = out.block[4];
    AppendInt32(out.block[3], 0);
    for (size_t f = 0; f < model.fields.size(); ++f) {
        int previousKey = -1;
        int previousStart = 0;
        for (const auto& [key, records] : keys[f]) {
            const int start = static_cast<int>(postings.size());
            int last = -1;
            for (size_t i = 0; i < records.size();) {
                size_t j = i;
                // Finds the end of a run of consecutive records. Wall has records 1 and 2: the
                // first item is 1 - (-1) = 2, and the run follows as -1. With runsAsGaps the items
                // would be 2 and 1.
                while (!enc.runsAsGaps && j + 1 < records.size() && records[j + 1] == records[j] + 1)
                    ++j;
                packed(postings, records[i] - last);
                if (j > i)
                    packed(postings, -(records[j] - records[i]));
                last = records[j];
                i = j + 1;
            }
            // Starting from -1 makes the first key step positive even for key 0, which leaves a
            // step of 0 free to mark the closing pair.
            packed(columns, key - previousKey);
            packed(columns, start - (previousKey == -1 ? 0 : previousStart));
            previousKey = key;
            previousStart = start;
        }
        // The closing pair gives the end of the last key's postings: for Code, 3 - 2 = 1 byte
        // after its start. A field without keys gets no pairs, so its two column offsets are
        // equal.
        if (!keys[f].empty()) {
            packed(columns, 0);
            packed(columns, static_cast<int64_t>(postings.size()) - previousStart);
        }
        AppendInt32(out.block[3], static_cast<int32_t>(columns.size()));
    }

    for (const std::string& name : model.fields) {
        out.block[2].insert(out.block[2].end(), name.begin(), name.end());
        out.block[2].push_back(0);
    }
    return out;
}

Bytes WorkedExample()
{
    Bytes file(2260, 0);
    const char* version = "TESKBase Version 3.0";
    const char* signature = "TESKBASEFMT";
    const char* created = "Friday, March 05, 1999 14:30:00";
    std::memcpy(file.data(), version, std::strlen(version));
    std::memcpy(file.data() + 64, signature, std::strlen(signature));
    std::memcpy(file.data() + 128, created, std::strlen(created));
    const Bytes counts = Hex("03000000 02000000 00000000"
                             "D4080000 10000000" // RowOffsets   2260, 16
                             "E4080000 0C000000" // RowData      2276, 12
                             "F0080000 0A000000" // FieldNames   2288, 10
                             "FA080000 0C000000" // ColumnOffsets 2298, 12
                             "06090000 0C000000" // ColumnIndex  2310, 12
                             "12090000 06000000" // Postings     2322, 6
                             "18090000 11000000" // StringPool   2328, 17
    );
    // The block table follows the counts directly, so one copy at 192 fills both.
    std::copy(counts.begin(), counts.end(), file.begin() + 192);
    const Bytes blocks = Hex("00000000 04000000 08000000 0C000000" // RowOffsets
                             "80808086 80808389 8080808C"          // RowData
                             "436F646500 4465736300"               // FieldNames
                             "00000000 06000000 0C000000"          // ColumnOffsets
                             "818083828081 878386818082"           // ColumnIndex
                             "8182 82 81 82C1"                     // Postings
                             "413100 423200 427269636B00 57616C6C00"); // StringPool
    file.insert(file.end(), blocks.begin(), blocks.end());
    return file;
}

Model WorkedExampleModel()
{
    return Model{{"Code", "Desc"}, {{{0, "A1"}, {1, "Brick"}}, {{0, "B2"}, {1, "Wall"}}, {{0, "A1"}, {1, "Wall"}}}};
}

std::string TempFolder()
{
    static std::atomic<int> counter{0};
    const std::filesystem::path dir = std::filesystem::path(TARVEX_BINARY_DIR) / "test-tmp" / "tables" /
                                      (std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder of this name may remain from an earlier run with files
    // in it.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

std::string WriteTemp(const Bytes& bytes, const std::string& name)
{
    const std::string path = TempFolder() + name;
    // The stream is closed and flushed on return, so the caller can open the path at once.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace fixture
