// Table writer: builds .tsk table files (and .flt record-set files) from an in-memory model,
// in canonical form by default, with switches for malformed or non-canonical variants that
// tests of the reader need. Standard library only; not part of the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tsk {

constexpr std::size_t kHeaderSize = 2260;
constexpr std::size_t kMaxTextBytes = 256;
constexpr int kBlockCount = 7;

// Block numbers, in header order.
enum Block : int {
    kRowOffsets = 0,
    kRowData = 1,
    kFieldNames = 2,
    kColumnOffsets = 3,
    kColumnIndex = 4,
    kPostings = 5,
    kStringPool = 6,
};

inline constexpr const char* kDefaultVersion = "TESKBase Version 3.0";
inline constexpr const char* kDefaultSignature = "TESKBASEFMT";
inline constexpr const char* kDefaultCreated = "Friday, March 05, 1999 14:30:00";

// "%A, %B %d, %Y %H:%M:%S" with English day and month names, independent of the locale.
// Throws std::invalid_argument for an impossible date or time.
std::string FormatCreated(int year, int month, int day, int hour, int minute, int second);

// One value of a record: a field number and its text (bytes as stored, i.e. Windows-1252).
struct Value {
    int field = 0;
    std::string text;
};

// A record: its values in the caller's order. Several values of one field are allowed; they
// keep their relative order. The writer orders the values by field (stable).
struct Record {
    std::vector<Value> values;

    Record& Add(int field, std::string text)
    {
        values.push_back({field, std::move(text)});
        return *this;
    }
};

struct Table {
    std::vector<std::string> fields;  // field names, in field-number order
    std::vector<Record> records;
    std::string version = kDefaultVersion;      // up to 64 bytes are stored
    std::string signature = kDefaultSignature;  // up to 64 bytes are stored
    std::string created = kDefaultCreated;      // up to 64 bytes are stored

    // Number of a field by name, -1 when absent.
    int FieldIndex(const std::string& name) const;
    // Appends a field and returns its number.
    int AddField(std::string name);
    // Appends an empty record and returns it.
    Record& AddRecord();
};

// Raised by WriteTesk when the model cannot be written in canonical form (unless a variant
// allows it): record is the record number and field the field number concerned, -1 when none.
class TableError : public std::runtime_error {
public:
    TableError(const std::string& what, int record = -1, int field = -1)
        : std::runtime_error(what), record(record), field(field)
    {
    }
    int record;
    int field;
};

// Switches for files that are not in canonical form. The default writes the canonical file.
struct Variants {
    // --- Header overrides (applied after layout) ---
    std::optional<int32_t> recordCount;
    std::optional<int32_t> fieldCount;
    std::optional<int32_t> reserved;
    std::array<std::optional<int32_t>, kBlockCount> blockOffset{};
    std::array<std::optional<int32_t>, kBlockCount> blockSize{};
    // Cut the finished file to this many bytes (below 2260: a short header).
    std::optional<std::size_t> cutAt;

    // --- Layout ---
    // Order in which the blocks are placed after the header (a permutation of 0..6);
    // empty = header order.
    std::vector<int> blockOrder;
    // Bytes inserted after the header and between consecutive blocks.
    std::size_t padding = 0;
    uint8_t paddingByte = 0xEE;
    // RowOffsets and ColumnOffsets are left empty when they would hold only the single 0 of a
    // table without records or without fields.
    bool emptyOffsetBlocks = false;

    // --- Legal but non-canonical encodings ---
    // Every packed integer takes at least this many bytes (1..5).
    int packedMinBytes = 1;
    // Zero is written as 0xC0 (negative zero) instead of 0x80.
    bool negativeZero = false;
    // Every record pair is written in the long form 0, s, d.
    bool longForms = false;
    // Runs of consecutive records in posting lists are written as single gaps of 1.
    bool runsAsGaps = false;

    // --- Unloadable records: R[n] = R[n+1] (the record's bytes are left out) ---
    std::vector<int> unloadableRecords;

    // --- Illegal data ---
    // Texts over 256 bytes (and empty texts) are written instead of raising TableError.
    bool allowBadTexts = false;
    // Records with no value are written with an empty stream instead of raising TableError.
    bool allowEmptyRecords = false;
    // These records get one more pair naming field FieldCount at the end of their stream.
    std::vector<int> streamFieldBeyondCount;
    // The first posting list gets record RecordCount appended.
    bool postingRecordBeyondCount = false;
    // The first posting list starts with a negative item (-1).
    bool negativeFirstPosting = false;
    // This many bytes are cut from the end of FieldNames (and its size).
    std::size_t truncateFieldNames = 0;
    // C[FieldCount] is raised by this many bytes, pointing outside ColumnIndex.
    int32_t columnOffsetsBeyond = 0;
    // The closing pair of this field's column list gets a negative posting delta, so the last
    // key's posting range ends before it starts.
    std::optional<int> backwardPostingRange;

    // --- Free-form hooks ---
    // Called with the seven encoded blocks before layout.
    std::function<void(std::array<std::vector<uint8_t>, kBlockCount>&)> editBlocks;
    // Called with the finished file (after header overrides, before cutAt).
    std::function<void(std::vector<uint8_t>&)> editFile;
};

// The table as file bytes. Throws TableError for a model that breaks the format: a field
// number outside the field list, an empty, duplicate or NUL-containing field name, an empty
// text, a text over 256 bytes or with a NUL, a record without values, more than 65535 values.
std::vector<uint8_t> WriteTesk(const Table& table, const Variants& variants = {});

// Writes bytes to path atomically (a temporary file in the same folder, then a rename).
// On failure returns false with a reason in *error (when given) and leaves path untouched.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string* error = nullptr);

// WriteTesk then WriteFileAtomic. A TableError is turned into false with its message.
bool WriteTeskFile(const std::string& path, const Table& table, const Variants& variants = {},
                   std::string* error = nullptr);

// The .flt record-set file of a selection of bits.size() records (bit i = record i).
std::vector<uint8_t> WriteFlt(const std::vector<bool>& bits);
bool WriteFltFile(const std::string& path, const std::vector<bool>& bits,
                  std::string* error = nullptr);

// Minimal packed signed integer (1 to 5 bytes); magnitude at most 2^31-1.
std::vector<uint8_t> EncodePacked(int64_t value);
void AppendPacked(std::vector<uint8_t>& out, int64_t value);

// Checks a .tsk file against every rule of the canonical form (W1..W11). Returns the empty
// string for a valid file, else one line saying what is wrong and where.
std::string VerifyTesk(const std::vector<uint8_t>& file);

// Checks a .flt file (W12); expectedBits >= 0 also requires that bit count.
std::string VerifyFlt(const std::vector<uint8_t>& file, int expectedBits = -1);

}  // namespace tsk
