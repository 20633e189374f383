/*
 * Encodes an in-memory table into the bytes of a table file, and strictly checks such bytes.
 * WriteTesk turns texts into offsets in a sorted pool, writes records as packed deltas, derives
 * key and posting lists from the same pairs, and lays seven blocks behind a fixed header. Variants
 * bend single steps of that encoding. VerifyTesk decodes the blocks and re-encodes the lists for
 * comparison, so the packing rules live in both halves and must change together. A smaller bit
 * array format has its own writer and check, and files reach the disk through a temporary file and
 * a rename.
 */
#include "tskwriter/TeskWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace tsk {

namespace {

// Starts with Sunday as 0, the numbering FormatCreated computes.
const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
// Indexed by month - 1. CreatedIsValid searches the same names, so their spelling is both what is
// written and what is accepted.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

// 2000 is a leap year, 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the array unchecked.
int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day comes last in its year.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years, which keeps yoe
    // within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from March 1 as 0. March 5 gives (153 * 0 + 2) / 5 + 5 - 1 = 4.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1999-03-05: 4 * 146097 + 145735 - 719468 = 10655.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Overwrites four existing bytes, lowest byte first whatever the host's byte order; the caller
// provides the room.
void PutInt32(std::vector<uint8_t>& out, std::size_t at, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    out[at] = static_cast<uint8_t>(u);
    out[at + 1] = static_cast<uint8_t>(u >> 8);
    out[at + 2] = static_cast<uint8_t>(u >> 16);
    out[at + 3] = static_cast<uint8_t>(u >> 24);
}

void AppendInt32(std::vector<uint8_t>& out, int32_t v)
{
    out.resize(out.size() + 4);
    PutInt32(out, out.size() - 4, v);
}

// The reverse of PutInt32. There is no bounds check, so callers first make sure that at + 3 lies
// inside the buffer.
int32_t GetInt32(const std::vector<uint8_t>& in, std::size_t at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
                                static_cast<uint32_t>(in[at + 2]) << 16 |
                                static_cast<uint32_t>(in[at + 3]) << 24);
}

// Packed integer with the variant's padding and zero form.
void AppendPackedEx(std::vector<uint8_t>& out, int64_t value, int minBytes, bool negativeZero)
{
    const bool negative = value < 0 || (value == 0 && negativeZero);
    uint64_t m = static_cast<uint64_t>(value < 0 ? -value : value);
    // Five bytes would have room for 34 bits; the limit comes from the 31-bit magnitude that
    // PackedReader also enforces.
    if (m > 0x7FFFFFFFu)
        throw TableError("packed integer out of range: " + std::to_string(value));
    minBytes = std::clamp(minBytes, 1, 5);
    // The first byte holds the sign in 0x40 and the low six bits; later bytes hold seven bits
    // each, low bits first. 100 becomes 0x24 0x81, and -100 becomes 0x64 0x81.
    out.push_back(static_cast<uint8_t>((negative ? 0x40 : 0) | (m & 63)));
    m >>= 6;
    int n = 1;
    // Runs on past the last significant bits when minBytes asks for more. With minBytes 3 the
    // value 1 becomes 01 00 80, the same number in a form PackedReader refuses as not minimal.
    while ((m != 0 || n < minBytes) && n < 5) {
        out.push_back(static_cast<uint8_t>(m & 127));
        m >>= 7;
        ++n;
    }
    // The end mark goes on last because only now is it known which byte is the final one. A reader
    // has no other sign of the length.
    out.back() |= 0x80;
}

// Carries the two packing options so that WriteTesk encodes all its packed integers alike. The
// defaults give the shortest form, the one the verifier accepts.
struct Encoder {
    int minBytes = 1;
    bool negativeZero = false;
    void operator()(std::vector<uint8_t>& out, int64_t v) const { AppendPackedEx(out, v, minBytes, negativeZero); }
};

// Refuses texts the pool cannot represent or the verifier would reject. The record and field
// numbers go into the error so that the caller can point at the cell; allowBad switches all the
// tests off.
void CheckText(const std::string& text, int record, int field, bool allowBad)
{
    if (allowBad)
        return;
    if (text.empty())
        throw TableError("empty text (leave the value out instead)", record, field);
    if (text.size() > kMaxTextBytes)
        throw TableError("text of " + std::to_string(text.size()) + " bytes is over " +
                             std::to_string(kMaxTextBytes),
                         record, field);
    // Pool texts end at their first NUL, so one inside would split the text in two.
    if (text.find('\0') != std::string::npos)
        throw TableError("text holds a NUL byte", record, field);
}

}  // namespace

// Throws std::invalid_argument for an impossible date, which lets other code use this function as
// its date check.
std::string FormatCreated(int year, int month, int day, int hour, int minute, int second)
{
    // The month is tested before the day because DaysInMonth needs a valid month for its array
    // index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::invalid_argument("impossible date or time");
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // The remainder can be negative for dates before 1970, hence the added 7. Day 10655 leaves 1,
    // and (1 + 7 + 4) % 7 = 5 is Friday, as fits 1999-03-05.
    const int weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s, %s %02d, %d %02d:%02d:%02d", kDayNames[weekday], kMonthNames[month - 1],
                  day, year, hour, minute, second);
    return buf;
}

// Compares exact bytes and returns the first match, or -1 when no field has the name.
int Table::FieldIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Returns the number that values of this field must carry. Duplicate or empty names are accepted
// here and refused in WriteTesk.
int Table::AddField(std::string name)
{
    fields.push_back(std::move(name));
    return static_cast<int>(fields.size()) - 1;
}

Record& Table::AddRecord()
{
    records.emplace_back();
    return records.back();
}

std::vector<uint8_t> EncodePacked(int64_t value)
{
    std::vector<uint8_t> out;
    AppendPacked(out, value);
    return out;
}

// The shortest form. The verifier re-encodes with this function, so a change here also changes
// what counts as canonical.
void AppendPacked(std::vector<uint8_t>& out, int64_t value) { AppendPackedEx(out, value, 1, false); }

// Works in order of dependency: the pool first, because values are written as pool offsets, then
// the record streams, which also collect the occurrences that the posting and column lists are
// made from. A table that breaks the format's rules raises TableError.
std::vector<uint8_t> WriteTesk(const Table& table, const Variants& var)
{
    const int fieldCount = static_cast<int>(table.fields.size());
    const int recordCount = static_cast<int>(table.records.size());
    const Encoder enc{var.packedMinBytes, var.negativeZero};

    // Field names.
    {
        std::unordered_set<std::string> seen;
        for (int f = 0; f < fieldCount; ++f) {
            const std::string& name = table.fields[f];
            if (name.empty())
                throw TableError("empty field name", -1, f);
            // Names are stored one after another with a NUL as the only separator, so a NUL inside
            // would shift all later names.
            if (name.find('\0') != std::string::npos)
                throw TableError("field name holds a NUL byte", -1, f);
            if (!seen.insert(name).second)
                throw TableError("duplicate field name \"" + name + "\"", -1, f);
        }
    }

    // Distinct texts, sorted by unsigned bytes; a value is its text's offset in the pool.
    std::unordered_map<std::string_view, int32_t> idOf;  // text -> index in distinct
    // The views point into the table's own strings, so the table must stay unchanged until the
    // function is done.
    std::vector<std::string_view> distinct;
    for (int r = 0; r < recordCount; ++r) {
        const Record& rec = table.records[r];
        // Without values the record's stream would be empty and two row offsets equal, which the
        // verifier refuses.
        if (rec.values.empty() && !var.allowEmptyRecords)
            throw TableError("record without values", r);
        if (rec.values.size() > 65535)
            throw TableError("record with more than 65535 values", r);
        for (const Value& v : rec.values) {
            if (v.field < 0 || v.field >= fieldCount)
                throw TableError("field number " + std::to_string(v.field) + " outside the field list", r, v.field);
            CheckText(v.text, r, v.field, var.allowBadTexts);
            // emplace refuses a text already known, so each text enters distinct once and its id
            // is its index there. Texts b, a, b give b the id 0 and a the id 1.
            if (idOf.emplace(v.text, static_cast<int32_t>(distinct.size())).second)
                distinct.push_back(v.text);
        }
    }
    std::vector<int32_t> sortedIds(distinct.size());
    std::iota(sortedIds.begin(), sortedIds.end(), 0);
    // Sorts the ids, not distinct itself, so that the ids held in idOf stay valid.
    std::sort(sortedIds.begin(), sortedIds.end(), [&](int32_t a, int32_t b) { return distinct[a] < distinct[b]; });
    std::vector<int32_t> offsetById(distinct.size());
    std::vector<uint8_t> pool;
    for (int32_t id : sortedIds) {
        // With the texts a and b, one byte each, a starts at 0 and b at 2, after the NUL of a.
        // These offsets rise with the sort order.
        offsetById[id] = static_cast<int32_t>(pool.size());
        pool.insert(pool.end(), distinct[id].begin(), distinct[id].end());
        pool.push_back(0);
    }

    // Record streams.
    std::vector<uint8_t> rowData;
    std::vector<uint8_t> rowOffsets;
    const std::set<int> skip(var.unloadableRecords.begin(), var.unloadableRecords.end());
    const std::set<int> beyond(var.streamFieldBeyondCount.begin(), var.streamFieldBeyondCount.end());
    // occurrences[f]: (pool offset, record) of every value of field f, sorted below.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> occurrences(fieldCount);
    // Field number and pool offset of each value of the record being written.
    std::vector<std::pair<int, int32_t>> pairs;
    std::vector<uint8_t> stream;
    for (int r = 0; r < recordCount; ++r) {
        const Record& rec = table.records[r];
        pairs.clear();
        for (const Value& v : rec.values)
            pairs.emplace_back(v.field, offsetById[idOf.find(v.text)->second]);
        // Fields must not descend within a record. The stable sort keeps several values of one
        // field in the order the table gives them.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        stream.clear();
        // Both bases restart at 0 so that each record can be decoded without the ones before it.
        int field = 0;
        int64_t value = 0;
        for (const auto& [f, v] : pairs) {
            // The short form, one nonzero delta, means the next field; a leading 0 announces a
            // field delta and a value delta. Pairs (0,10), (1,14), (1,20) become 0 0 10, then 4,
            // then 0 0 6. An unchanged value needs the long form, as its delta of 0 would read as
            // the mark.
            if (f == field + 1 && v != value && !var.longForms) {
                enc(stream, v - value);
            } else {
                enc(stream, 0);
                enc(stream, f - field);
                enc(stream, v - value);
            }
            field = f;
            value = v;
            // Also done for records whose stream is dropped below, so the index still names them.
            occurrences[f].emplace_back(v, r);
        }
        // Adds a pair whose field number equals fieldCount, one above the highest valid number. It
        // is not entered in the occurrences.
        if (beyond.count(r)) {
            enc(stream, 0);
            enc(stream, fieldCount - field);
            enc(stream, 0);
        }
        // The start is noted before the bytes are added. A record in skip adds none, so its start
        // equals that of the next one.
        AppendInt32(rowOffsets, static_cast<int32_t>(rowData.size()));
        if (!skip.count(r))
            rowData.insert(rowData.end(), stream.begin(), stream.end());
    }
    // One more offset than there are records, so that record r always spans from entry r to entry
    // r + 1, the last record included.
    AppendInt32(rowOffsets, static_cast<int32_t>(rowData.size()));

    // Posting lists, field by field, key by key; then the column lists that point at them.
    std::vector<uint8_t> postings;
    std::vector<uint8_t> columnIndex;
    std::vector<uint8_t> columnOffsets;
    // Marks the first posting list of the whole table, the only one that the two posting variants
    // alter.
    bool firstList = true;
    bool backwardDone = false;
    std::vector<int32_t> list;
    for (int f = 0; f < fieldCount; ++f) {
        // A field without values adds nothing to columnIndex, so its offset equals the next one
        // and its list is empty.
        AppendInt32(columnOffsets, static_cast<int32_t>(columnIndex.size()));
        std::vector<std::pair<int32_t, int32_t>>& occ = occurrences[f];
        // Sorting pairs puts equal keys together, with their records ascending, as the delta
        // coding below requires.
        std::sort(occ.begin(), occ.end());
        // A record that holds the same value of the field twice must appear once in the posting
        // list.
        occ.erase(std::unique(occ.begin(), occ.end()), occ.end());
        // Keys are pool offsets and may be 0, so the count starts at -1 and the first delta is at
        // least 1. A negative prevKey also marks the first pair further down.
        int64_t prevKey = -1;
        int64_t prevStart = 0;
        for (std::size_t g = 0; g < occ.size();) {
            const int32_t key = occ[g].first;
            list.clear();
            for (; g < occ.size() && occ[g].first == key; ++g)
                list.push_back(occ[g].second);
            const int64_t start = static_cast<int64_t>(postings.size());
            // The last record covered so far. Starting at -1 makes the gap to record 0 a 1, which
            // leaves the item 0 unused.
            int64_t r = -1;
            if (firstList && var.negativeFirstPosting) {
                enc(postings, -1);
                r = 0;
            }
            // recordCount is one above the highest record number, so this entry names a record
            // that does not exist.
            if (firstList && var.postingRecordBeyondCount)
                list.push_back(recordCount);
            // Each run of consecutive records becomes the gap to its first record and, if longer
            // than one, the negated count of those that follow. Records 0, 1, 2, 5 give 1, -2, 3;
            // with runsAsGaps they give 1, 1, 1, 3.
            for (std::size_t i = 0; i < list.size();) {
                std::size_t j = i;
                if (!var.runsAsGaps)
                    while (j + 1 < list.size() && list[j + 1] == list[j] + 1)
                        ++j;
                enc(postings, list[i] - r);
                if (j > i)
                    enc(postings, -(static_cast<int64_t>(list[j]) - list[i]));
                r = list[j];
                i = j + 1;
            }
            firstList = false;
            // Key and list start are both written as deltas to the pair before. Keys 0 and 4 with
            // lists at 0 and 3 that end at 5 give the pairs 1 0, 4 3 and the closing 0 2.
            enc(columnIndex, key - prevKey);
            enc(columnIndex, prevKey < 0 ? start : start - prevStart);
            prevKey = key;
            prevStart = start;
        }
        // A list ends where the next one starts, so the last list needs a closing pair: key delta
        // 0 and the distance to its end.
        if (!occ.empty()) {
            enc(columnIndex, 0);
            int64_t closing = static_cast<int64_t>(postings.size()) - prevStart;
            // A closing delta of -1 puts the end before the start of the field's last list.
            if (var.backwardPostingRange && *var.backwardPostingRange == f) {
                closing = -1;
                backwardDone = true;
            }
            enc(columnIndex, closing);
        }
    }
    // columnOffsetsBeyond shifts this final entry alone, so just the end of the last field's list
    // moves.
    AppendInt32(columnOffsets, static_cast<int32_t>(columnIndex.size()) + var.columnOffsetsBeyond);
    // A variant that found nothing to act on is an error; otherwise the caller would get a plain
    // file and take it for the altered one.
    if (var.backwardPostingRange && !backwardDone)
        throw TableError("backwardPostingRange: field has no keys", -1, *var.backwardPostingRange);
    if ((var.negativeFirstPosting || var.postingRecordBeyondCount) && firstList)
        throw TableError("posting variant on a table without postings");

    std::vector<uint8_t> fieldNames;
    for (const std::string& name : table.fields) {
        fieldNames.insert(fieldNames.end(), name.begin(), name.end());
        fieldNames.push_back(0);
    }
    // The min stops the cut at an empty block, since the subtraction is unsigned and would wrap.
    fieldNames.resize(fieldNames.size() - std::min(var.truncateFieldNames, fieldNames.size()));

    // Even without records or fields an offset block normally holds its one closing entry; this
    // variant removes that too.
    if (var.emptyOffsetBlocks) {
        if (recordCount == 0)
            rowOffsets.clear();
        if (fieldCount == 0)
            columnOffsets.clear();
    }

    // The positions here are the block numbers that the header slots and kBlockNames use, so the
    // order must stay in step with them.
    std::array<std::vector<uint8_t>, kBlockCount> blocks = {std::move(rowOffsets), std::move(rowData),
                                                            std::move(fieldNames), std::move(columnOffsets),
                                                            std::move(columnIndex), std::move(postings),
                                                            std::move(pool)};
    // Runs before the layout, so the offsets and sizes in the header follow the edited blocks.
    if (var.editBlocks)
        var.editBlocks(blocks);

    // Layout.
    std::vector<int> order = var.blockOrder;
    if (order.empty()) {
        order.resize(kBlockCount);
        std::iota(order.begin(), order.end(), 0);
    } else {
        // Sorted, a permutation must read 0 to 6. The size is compared first in the loop, which
        // keeps the index inside the vector.
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < kBlockCount; ++i)
            if (sorted.size() != kBlockCount || sorted[i] != i)
                throw TableError("blockOrder is not a permutation of 0..6");
    }
    // Filled with zeros, which supplies the NUL padding of the texts and the filler behind the
    // block slots.
    std::vector<uint8_t> file(kHeaderSize, 0);
    auto putText = [&](std::size_t at, const std::string& text) {
        // Copies at most the 64 bytes of the slot. A text that fills it leaves no NUL, which the
        // verifier reports.
        std::memcpy(file.data() + at, text.data(), std::min<std::size_t>(text.size(), 64));
    };
    putText(0, table.version);
    putText(64, table.signature);
    putText(128, table.created);
    // A variant can state another count here while the blocks keep describing the real one.
    PutInt32(file, 192, var.recordCount.value_or(recordCount));
    PutInt32(file, 196, var.fieldCount.value_or(fieldCount));
    PutInt32(file, 200, var.reserved.value_or(0));
    // k is the place in the file and b the block number. Slots go by number, so block 2 has its
    // offset at 220 and its size at 224 wherever it is placed.
    for (int k = 0; k < kBlockCount; ++k) {
        // The padding goes in before file.size() is taken as the block's offset, so the offset
        // points at the block and not at its padding.
        file.insert(file.end(), var.padding, var.paddingByte);
        const int b = order[k];
        PutInt32(file, 204 + 8 * b, var.blockOffset[b].value_or(static_cast<int32_t>(file.size())));
        PutInt32(file, 208 + 8 * b, var.blockSize[b].value_or(static_cast<int32_t>(blocks[b].size())));
        file.insert(file.end(), blocks[b].begin(), blocks[b].end());
    }
    // Comes after the header is filled in, so offsets and sizes do not follow these edits, unlike
    // those of editBlocks.
    if (var.editFile)
        var.editFile(file);
    // Applied last and only ever shortens the file.
    if (var.cutAt && *var.cutAt < file.size())
        file.resize(*var.cutAt);
    return file;
}

// Writes a temporary file beside the target and renames it over the target, so a failed write
// leaves the old file in place. Keeping both in one directory keeps the rename within one file
// system.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const fs::path target(path);
    // A path that ends in a slash has no file name part and is refused before anything is created.
    if (target.filename().empty())
        return fail(path + ": not a file name");
    std::random_device rd;
    char suffix[32];
    // The random part makes it unlikely that two writers of the same target pick the same
    // temporary name.
    std::snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(rd()));
    fs::path temp = target;
    // Appends to the file name itself; the path operator /= would make the suffix a separate path
    // component.
    temp += suffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail(temp.string() + ": cannot create: " + std::strerror(errno));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test, because buffered bytes are flushed at that point and a full disk
        // may show up only then.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            return fail(temp.string() + ": write failed");
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        // A separate error code, so that removing the temporary file does not overwrite the reason
        // for the failed rename.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return fail(path + ": cannot replace: " + ec.message());
    }
    return true;
}

// Turns a TableError into false with a message and leaves other exceptions to the caller. The
// bytes are not verified, so tables altered by variants can be written too.
bool WriteTeskFile(const std::string& path, const Table& table, const Variants& variants, std::string* error)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = WriteTesk(table, variants);
    } catch (const TableError& e) {
        if (error)
            *error = e.what();
        return false;
    }
    return WriteFileAtomic(path, bytes, error);
}

// The head is three 32-bit numbers, byte count, bit count and the byte count again, followed by
// the bits.
std::vector<uint8_t> WriteFlt(const std::vector<bool>& bits)
{
    const int32_t n = static_cast<int32_t>(bits.size());
    // Always one byte more than the full bytes: 0 bits take 1 byte, 8 bits take 2. VerifyFlt
    // expects the same formula.
    const int32_t byteCount = n / 8 + 1;
    std::vector<uint8_t> out;
    AppendInt32(out, byteCount);
    AppendInt32(out, n);
    AppendInt32(out, byteCount);
    const std::size_t base = out.size();
    out.resize(base + static_cast<std::size_t>(byteCount), 0);
    // Bits go from the highest of each byte to the lowest. Bit 10 is 0x20 in the second byte.
    for (int32_t i = 0; i < n; ++i)
        if (bits[i])
            out[base + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return out;
}

bool WriteFltFile(const std::string& path, const std::vector<bool>& bits, std::string* error)
{
    return WriteFileAtomic(path, WriteFlt(bits), error);
}

// ---------------------------------------------------------------------------------------------
// Verification

namespace {

// Indexed by block number; used in the verifier's messages.
const char* const kBlockNames[kBlockCount] = {"RowOffsets", "RowData",  "FieldNames", "ColumnOffsets",
                                              "ColumnIndex", "Postings", "StringPool"};

// Carries the message out of nested checks and loops. VerifyTesk catches it, so it does not reach
// callers.
struct VerifyError {
    std::string what;
};

// Being noreturn, it lets the code after a failed test rely on what the test established.
[[noreturn]] void Fail(const std::string& what) { throw VerifyError{what}; }

// Strict reader of packed integers inside one block.
struct PackedReader {
    // Points into the verified file and does not own the bytes, so the file must outlive the
    // reader.
    const uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    std::string where;  // block (and list) name for messages

    bool AtEnd() const { return pos >= size; }

    // Decodes one number and refuses forms that AppendPacked would not produce, even where their
    // value is clear. Callers ask AtEnd first, or accept that running out of bytes counts as an
    // error.
    int64_t Next()
    {
        const std::size_t start = pos;
        uint8_t bytes[5];
        int n = 0;
        for (;;) {
            // The end of the block is tested before each byte, so a number without an end mark
            // cannot read into the next list.
            if (pos >= size)
                Fail(where + ": packed integer at byte " + std::to_string(start) + " runs past the end");
            if (n == 5)
                Fail(where + ": packed integer at byte " + std::to_string(start) + " is longer than 5 bytes");
            bytes[n++] = data[pos++];
            if (bytes[n - 1] & 0x80)
                break;
        }
        int64_t m = bytes[0] & 63;
        // Six bits come from the first byte and seven from each later one. 0x24 0x81 gives 36 + (1
        // << 6) = 100.
        static const int shift[5] = {0, 6, 13, 20, 27};
        for (int i = 1; i < n; ++i)
            m |= static_cast<int64_t>(bytes[i] & 127) << shift[i];
        if (m > 0x7FFFFFFF)
            Fail(where + ": packed integer at byte " + std::to_string(start) + " is over 2^31-1");
        // A last byte without value bits adds nothing: 01 80 is 1 stretched to two bytes. A single
        // 80 is the normal zero, hence n > 1.
        if (n > 1 && (bytes[n - 1] & 0x7F) == 0)
            Fail(where + ": packed integer at byte " + std::to_string(start) + " is not minimal");
        if (n == 1 && bytes[0] == 0xC0)
            Fail(where + ": packed integer at byte " + std::to_string(start) + " is a negative zero (C0)");
        return (bytes[0] & 0x40) ? -m : m;
    }
};

// The caller makes sure that 64 bytes exist at the offset. An empty result means the slot is well
// formed, and only then is textOut set.
std::string CheckNulPadded(const std::vector<uint8_t>& f, std::size_t at, const char* name,
                           std::string* textOut)
{
    const uint8_t* p = f.data() + at;
    const void* nul = std::memchr(p, 0, 64);
    if (!nul)
        return std::string(name) + " is not NUL-terminated";
    const std::size_t len = static_cast<const uint8_t*>(nul) - p;
    for (std::size_t i = len; i < 64; ++i)
        if (p[i] != 0)
            return std::string(name) + " is not followed by NULs only";
    *textOut = std::string(reinterpret_cast<const char*>(p), len);
    return {};
}

// Reads the parts, formats them again and compares the whole text. That way a wrong weekday, a
// missing leading zero or an extra blank fails without a test of its own.
bool CreatedIsValid(const std::string& text)
{
    const std::size_t comma = text.find(", ");
    if (comma == std::string::npos)
        return false;
    const std::size_t space = text.find(' ', comma + 2);
    if (space == std::string::npos)
        return false;
    const std::string month = text.substr(comma + 2, space - comma - 2);
    int m = 0;
    for (int i = 0; i < 12; ++i)
        if (month == kMonthNames[i])
            m = i + 1;
    int d, y, hh, mm, ss;
    char tail;
    // Exactly 5 numbers must be read; a sixth conversion means that something follows the seconds.
    if (!m || std::sscanf(text.c_str() + space + 1, "%2d, %4d %2d:%2d:%2d%c", &d, &y, &hh, &mm, &ss, &tail) != 5)
        return false;
    try {
        return FormatCreated(y, m, d, hh, mm, ss) == text;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

// The order of the stages matters: the later ones use counts, offsets and text starts as indexes,
// which the earlier ones have proved to be in range. The first broken rule ends the check.
void VerifyOrThrow(const std::vector<uint8_t>& file)
{
    // W1 header.
    if (file.size() < kHeaderSize)
        Fail("file of " + std::to_string(file.size()) + " bytes is shorter than the 2260-byte header");
    std::string text;
    if (std::string e = CheckNulPadded(file, 0, "Version", &text); !e.empty())
        Fail(e);
    if (text != kDefaultVersion)
        Fail("Version is \"" + text + "\", not \"" + kDefaultVersion + "\"");
    if (std::string e = CheckNulPadded(file, 64, "Signature", &text); !e.empty())
        Fail(e);
    if (text != kDefaultSignature)
        Fail("Signature is \"" + text + "\", not \"" + kDefaultSignature + "\"");
    if (std::string e = CheckNulPadded(file, 128, "Created", &text); !e.empty())
        Fail(e);
    if (!CreatedIsValid(text))
        Fail("Created \"" + text + "\" is not a date of the form \"" + kDefaultCreated + "\"");
    const int32_t recordCount = GetInt32(file, 192);
    const int32_t fieldCount = GetInt32(file, 196);
    if (recordCount < 0)
        Fail("RecordCount " + std::to_string(recordCount) + " is negative");
    if (fieldCount < 0)
        Fail("FieldCount " + std::to_string(fieldCount) + " is negative");
    if (GetInt32(file, 200) != 0)
        Fail("Reserved is not 0");
    // The seven offset and size pairs take bytes 204 to 259, so the filler starts at 260.
    for (std::size_t i = 260; i < kHeaderSize; ++i)
        if (file[i] != 0)
            Fail("Filler byte " + std::to_string(i) + " is not 0");

    // W2 layout.
    int64_t offset[kBlockCount];
    int64_t size[kBlockCount];
    // Blocks must follow the header in number order without gaps or overlaps. The sums are 64-bit
    // because two 32-bit values may exceed the 32-bit range.
    int64_t expected = kHeaderSize;
    for (int b = 0; b < kBlockCount; ++b) {
        offset[b] = GetInt32(file, 204 + 8 * b);
        size[b] = GetInt32(file, 208 + 8 * b);
        if (size[b] < 0)
            Fail(std::string(kBlockNames[b]) + " size " + std::to_string(size[b]) + " is negative");
        if (offset[b] != expected)
            Fail(std::string(kBlockNames[b]) + " starts at " + std::to_string(offset[b]) + ", not at " +
                 std::to_string(expected));
        if (offset[b] + size[b] > static_cast<int64_t>(file.size()))
            Fail(std::string(kBlockNames[b]) + " reaches past the end of the file");
        expected = offset[b] + size[b];
    }
    if (expected != static_cast<int64_t>(file.size()))
        Fail("file has " + std::to_string(file.size() - expected) + " bytes after the last block");
    // Usable only after the loop above has shown that all the blocks lie inside the file.
    auto block = [&](int b) { return file.data() + offset[b]; };

    // W3 field names.
    std::vector<std::string> names;
    {
        const uint8_t* p = block(kFieldNames);
        std::size_t pos = 0;
        std::set<std::string> seen;
        for (int32_t f = 0; f < fieldCount; ++f) {
            // The search is limited to the rest of the block. pos never passes its end, as it
            // moves just behind a NUL that was found there.
            const void* nul = std::memchr(p + pos, 0, static_cast<std::size_t>(size[kFieldNames]) - pos);
            if (!nul)
                Fail("FieldNames: name of field " + std::to_string(f) + " is cut off");
            const std::size_t len = static_cast<const uint8_t*>(nul) - (p + pos);
            if (len == 0)
                Fail("FieldNames: field " + std::to_string(f) + " has an empty name");
            std::string name(reinterpret_cast<const char*>(p + pos), len);
            if (!seen.insert(name).second)
                Fail("FieldNames: field " + std::to_string(f) + " repeats the name \"" + name + "\"");
            names.push_back(std::move(name));
            pos += len + 1;
        }
        // Also requires an empty block when there are no fields.
        if (pos != static_cast<std::size_t>(size[kFieldNames]))
            Fail("FieldNames has " + std::to_string(size[kFieldNames] - pos) + " bytes after the last name");
    }

    // W4 string pool.
    std::vector<int32_t> textStarts;  // ascending
    {
        const uint8_t* p = block(kStringPool);
        const std::size_t n = static_cast<std::size_t>(size[kStringPool]);
        std::size_t pos = 0;
        std::string prev;
        while (pos < n) {
            const void* nul = std::memchr(p + pos, 0, n - pos);
            if (!nul)
                Fail("StringPool: text at " + std::to_string(pos) + " is not NUL-terminated");
            const std::size_t len = static_cast<const uint8_t*>(nul) - (p + pos);
            if (len == 0)
                Fail("StringPool: empty text at " + std::to_string(pos));
            if (len > kMaxTextBytes)
                Fail("StringPool: text at " + std::to_string(pos) + " is " + std::to_string(len) +
                     " bytes, over 256");
            std::string t(reinterpret_cast<const char*>(p + pos), len);
            // std::string compares bytes as unsigned, the same order as the writer's sort. Strict
            // ascent also rules out repeated texts.
            if (!textStarts.empty() && !(prev < t))
                Fail("StringPool: text at " + std::to_string(pos) +
                     (prev == t ? " repeats the text before it" : " is not in ascending order"));
            textStarts.push_back(static_cast<int32_t>(pos));
            prev = std::move(t);
            pos += len + 1;
        }
    }
    // The starts were collected in ascending order, which the binary search needs. An offset into
    // the middle of a text is not found.
    auto isTextStart = [&](int64_t v) { return std::binary_search(textStarts.begin(), textStarts.end(), v); };
    std::vector<bool> used(textStarts.size(), false);
    // Meaningful only for a value that isTextStart has accepted; for others it gives a
    // neighbouring index or one past the end.
    auto textIndex = [&](int64_t v) {
        return static_cast<std::size_t>(std::lower_bound(textStarts.begin(), textStarts.end(), v) -
                                        textStarts.begin());
    };

    // W5 row offsets.
    if (size[kRowOffsets] != 4 * (static_cast<int64_t>(recordCount) + 1))
        Fail("RowOffsets size " + std::to_string(size[kRowOffsets]) + " is not 4 * (RecordCount + 1)");
    // Allocated after the block size has confirmed recordCount, so a false count in the header
    // cannot ask for more memory than the file's size justifies.
    std::vector<int32_t> rows(static_cast<std::size_t>(recordCount) + 1);
    for (int32_t r = 0; r <= recordCount; ++r)
        rows[r] = GetInt32(file, static_cast<std::size_t>(offset[kRowOffsets]) + 4 * static_cast<std::size_t>(r));
    if (rows[0] != 0)
        Fail("RowOffsets: R[0] is not 0");
    // Strict ascent from 0 to the RowData size places each record's bytes inside the block and
    // makes them non-empty.
    for (int32_t r = 0; r < recordCount; ++r)
        if (rows[r + 1] <= rows[r])
            Fail("RowOffsets: record " + std::to_string(r) + " is empty or negative (R[n] >= R[n+1])");
    if (rows[recordCount] != size[kRowData])
        Fail("RowOffsets: R[RecordCount] is not the RowData size");

    // W6 record streams; collect (field, key) -> records for W10.
    // fromRows[f]: (value, record) of every pair of field f; sorted and made distinct below.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> fromRows(static_cast<std::size_t>(fieldCount));
    std::vector<uint8_t> reencoded;
    for (int32_t r = 0; r < recordCount; ++r) {
        const std::string where = "RowData: record " + std::to_string(r);
        PackedReader in{block(kRowData) + rows[r], static_cast<std::size_t>(rows[r + 1] - rows[r]), 0, where};
        int64_t field = 0, value = 0;
        int64_t count = 0;
        reencoded.clear();
        while (!in.AtEnd()) {
            const int64_t v = in.Next();
            int64_t f, val;
            // The writer's rule in reverse: a nonzero item means the next field with this value
            // delta, and a 0 is followed by a field delta and a value delta.
            if (v != 0) {
                f = field + 1;
                val = value + v;
            } else {
                f = field + in.Next();
                val = value + in.Next();
            }
            // Before the first pair, field is merely the base 0 and no real field, so the
            // comparison waits for count. Equal fields pass, since a field may have several
            // values.
            if (count > 0 && f < field)
                Fail(where + ": field " + std::to_string(f) + " after field " + std::to_string(field));
            if (f < 0 || f >= fieldCount)
                Fail(where + ": field " + std::to_string(f) + " outside 0.." + std::to_string(fieldCount - 1));
            if (!isTextStart(val))
                Fail(where + ": value " + std::to_string(val) + " of field " + std::to_string(f) +
                     " is not the start of a pool text");
            // Repeats the choice WriteTesk makes between the two forms. A long form that could
            // have been short then differs from the stored bytes.
            if (f == field + 1 && val != value) {
                AppendPacked(reencoded, val - value);
            } else {
                AppendPacked(reencoded, 0);
                AppendPacked(reencoded, f - field);
                AppendPacked(reencoded, val - value);
            }
            field = f;
            value = val;
            ++count;
            used[textIndex(val)] = true;
            // Collected from the records alone, so the index blocks can be held against an
            // independent source.
            fromRows[f].emplace_back(static_cast<int32_t>(val), r);
        }
        if (count > 65535)
            Fail(where + ": more than 65535 values");
        if (!std::equal(reencoded.begin(), reencoded.end(), in.data, in.data + in.size) ||
            reencoded.size() != in.size)
            Fail(where + ": a pair is not in its shortest form");
    }
    // A pool text no record points at would still decode, but the writer puts in only texts that
    // occur.
    for (std::size_t i = 0; i < used.size(); ++i)
        if (!used[i])
            Fail("StringPool: text at " + std::to_string(textStarts[i]) + " is used by no record");

    // W9 column offsets.
    if (size[kColumnOffsets] != 4 * (static_cast<int64_t>(fieldCount) + 1))
        Fail("ColumnOffsets size " + std::to_string(size[kColumnOffsets]) + " is not 4 * (FieldCount + 1)");
    std::vector<int32_t> cols(static_cast<std::size_t>(fieldCount) + 1);
    for (int32_t f = 0; f <= fieldCount; ++f)
        cols[f] =
            GetInt32(file, static_cast<std::size_t>(offset[kColumnOffsets]) + 4 * static_cast<std::size_t>(f));
    if (cols[0] != 0)
        Fail("ColumnOffsets: C[0] is not 0");
    // Unlike row offsets, equal neighbours are allowed: they mean a field without values.
    for (int32_t f = 0; f < fieldCount; ++f)
        if (cols[f + 1] < cols[f])
            Fail("ColumnOffsets: list of field " + std::to_string(f) + " ends before it starts");
    if (cols[fieldCount] != size[kColumnIndex])
        Fail("ColumnOffsets: C[FieldCount] is not the ColumnIndex size");

    // W8 column lists and W7 posting lists, W10 against the records.
    int64_t postingEnd = 0;  // where the next field's first list must start
    for (int32_t f = 0; f < fieldCount; ++f) {
        const std::string where = "ColumnIndex: field " + std::to_string(f);
        PackedReader in{block(kColumnIndex) + cols[f], static_cast<std::size_t>(cols[f + 1] - cols[f]), 0, where};
        std::vector<std::pair<int64_t, int64_t>> entries;  // (key, posting start)
        // The same bases as in the writer, so key offset 0 is stored as delta 1.
        int64_t key = -1, pos = 0;
        while (!in.AtEnd()) {
            const int64_t k = in.Next();
            // A key delta must be followed by its posting delta; a list that stops between them
            // has an odd count of numbers.
            if (in.AtEnd())
                Fail(where + ": a pair is cut off");
            key += k;
            pos += in.Next();
            entries.emplace_back(key, pos);
        }
        // The field's distinct values with their records, as the records hold them.
        std::vector<std::pair<int32_t, std::vector<int32_t>>> expectedKeys;
        {
            std::vector<std::pair<int32_t, int32_t>>& occ = fromRows[f];
            std::sort(occ.begin(), occ.end());
            occ.erase(std::unique(occ.begin(), occ.end()), occ.end());
            for (const auto& [v, r] : occ) {
                // The occurrences are sorted by value, so a changed value starts a new group and
                // records within a group ascend.
                if (expectedKeys.empty() || expectedKeys.back().first != v)
                    expectedKeys.emplace_back(v, std::vector<int32_t>());
                expectedKeys.back().second.push_back(r);
            }
            // Swapping with an empty vector frees the memory of a finished field, which clear()
            // would keep.
            std::vector<std::pair<int32_t, int32_t>>().swap(occ);
        }
        if (entries.empty()) {
            if (!expectedKeys.empty())
                Fail(where + ": empty list, but records hold values of the field");
            // A field without values owns no postings, so postingEnd stays for the next field.
            continue;
        }
        if (entries.size() < 2)
            Fail(where + ": no closing pair");
        const std::size_t keyCount = entries.size() - 1;
        if (entries[keyCount].first != entries[keyCount - 1].first)
            Fail(where + ": the closing pair's key delta is not 0");
        if (entries[0].second != postingEnd)
            Fail(where + ": first posting list starts at " + std::to_string(entries[0].second) + ", not at " +
                 std::to_string(postingEnd));
        for (std::size_t i = 0; i < keyCount; ++i) {
            if (i > 0 && entries[i].first <= entries[i - 1].first)
                Fail(where + ": keys not strictly ascending at pair " + std::to_string(i));
            // Looks one pair ahead and so includes the closing pair. Each list has at least one
            // byte, and the size computed for its reader is positive.
            if (entries[i + 1].second <= entries[i].second)
                Fail(where + ": posting list of pair " + std::to_string(i) + " is empty or backwards");
        }
        // The ends ascend, so testing the last one covers all the lists of the field.
        if (entries[keyCount].second > size[kPostings])
            Fail(where + ": last posting list ends past the Postings block");
        postingEnd = entries[keyCount].second;
        if (keyCount != expectedKeys.size())
            Fail(where + ": " + std::to_string(keyCount) + " keys, but records hold " +
                 std::to_string(expectedKeys.size()) + " distinct values");
        // Canonical column list bytes.
        reencoded.clear();
        for (std::size_t i = 0; i <= keyCount; ++i) {
            // The first key was counted from -1, which is why 1 is added to get its delta back.
            AppendPacked(reencoded, i == 0 ? entries[0].first + 1 : entries[i].first - entries[i - 1].first);
            AppendPacked(reencoded, i == 0 ? entries[0].second : entries[i].second - entries[i - 1].second);
        }
        if (reencoded.size() != in.size || !std::equal(reencoded.begin(), reencoded.end(), in.data))
            Fail(where + ": a pair is not in its canonical form");

        auto expectedIt = expectedKeys.begin();
        // Both sequences ascend and have equal length by now, so they can be walked in step
        // without expectedIt running out.
        for (std::size_t i = 0; i < keyCount; ++i, ++expectedIt) {
            const int64_t k = entries[i].first;
            const std::string lwhere = "Postings: field " + std::to_string(f) + " key " + std::to_string(k);
            if (expectedIt->first != k)
                Fail(where + ": key " + std::to_string(k) + " is not a value of the field in the records");
            PackedReader pl{block(kPostings) + entries[i].second,
                            static_cast<std::size_t>(entries[i + 1].second - entries[i].second), 0, lwhere};
            std::vector<int32_t> records;
            int64_t r = -1;
            bool first = true;
            while (!pl.AtEnd()) {
                const int64_t d = pl.Next();
                if (d == 0)
                    Fail(lwhere + ": item 0");
                if (d > 0) {
                    // A positive item is a gap and names a single record: after record 2, an item
                    // of 3 means record 5.
                    r += d;
                    if (r >= recordCount)
                        Fail(lwhere + ": record " + std::to_string(r) + " is not below RecordCount");
                    records.push_back(static_cast<int32_t>(r));
                } else {
                    if (first)
                        Fail(lwhere + ": list starts with a negative item");
                    // A negative item extends the run: -2 after record 0 adds the records 1 and 2.
                    const int64_t end = r - d;
                    // Tested before the loop below, so an overlong run cannot fill the vector
                    // first.
                    if (end >= recordCount)
                        Fail(lwhere + ": run reaches record " + std::to_string(end) + ", not below RecordCount");
                    for (int64_t x = r + 1; x <= end; ++x)
                        records.push_back(static_cast<int32_t>(x));
                    r = end;
                }
                first = false;
            }
            if (records != expectedIt->second)
                Fail(lwhere + ": records differ from the records that hold the value");
            // Canonical: maximal runs, gap then negative run length.
            reencoded.clear();
            // Groups the decoded records again as the writer does. The items 1, 1, 1 name the same
            // records as 1, -2 but fail the comparison.
            int64_t rr = -1;
            for (std::size_t a = 0; a < records.size();) {
                std::size_t b = a;
                while (b + 1 < records.size() && records[b + 1] == records[b] + 1)
                    ++b;
                AppendPacked(reencoded, records[a] - rr);
                if (b > a)
                    AppendPacked(reencoded, -(static_cast<int64_t>(records[b]) - records[a]));
                rr = records[b];
                a = b + 1;
            }
            if (reencoded.size() != pl.size || !std::equal(reencoded.begin(), reencoded.end(), pl.data))
                Fail(lwhere + ": not written with maximal runs");
        }
    }
    // Lists follow each other without gaps across the fields, so the last end must be the end of
    // the block.
    if (postingEnd != size[kPostings])
        Fail("Postings has " + std::to_string(size[kPostings] - postingEnd) + " bytes no column list points at");
}

}  // namespace

// Returns an empty string for a valid file, otherwise the first broken rule. Only VerifyError is
// turned into a message.
std::string VerifyTesk(const std::vector<uint8_t>& file)
{
    try {
        VerifyOrThrow(file);
    } catch (const VerifyError& e) {
        return e.what;
    }
    return {};
}

// Checks the head, the length and the spare bits, and returns the first problem or an empty
// string. A negative expectedBits skips the comparison of the bit count.
std::string VerifyFlt(const std::vector<uint8_t>& file, int expectedBits)
{
    if (file.size() < 12)
        return "file of " + std::to_string(file.size()) + " bytes is shorter than its 12-byte head";
    const int32_t byteCount = GetInt32(file, 0);
    const int32_t bitCount = GetInt32(file, 4);
    const int32_t arraySize = GetInt32(file, 8);
    if (bitCount < 0)
        return "bit count " + std::to_string(bitCount) + " is negative";
    if (byteCount != bitCount / 8 + 1)
        return "byte count " + std::to_string(byteCount) + " is not bit count / 8 + 1";
    if (arraySize != byteCount)
        return "array size " + std::to_string(arraySize) + " differs from the byte count";
    // The array size is at least 1 by now, since it equals bit count / 8 + 1, so file.back() below
    // is a bit byte and not part of the head.
    if (file.size() != 12 + static_cast<std::size_t>(arraySize))
        return "file holds " + std::to_string(file.size() - 12) + " bytes after its head, not " +
               std::to_string(arraySize);
    if (expectedBits >= 0 && bitCount != expectedBits)
        return "bit count " + std::to_string(bitCount) + ", expected " + std::to_string(expectedBits);
    const uint8_t last = file.back();
    const int used = bitCount % 8;
    // Covers the bits below the used ones. With 10 bits, 2 are used and the mask is 0x3F; with 8
    // bits the whole last byte is spare and the mask is 0xFF.
    const uint8_t spareMask = static_cast<uint8_t>(0xFF >> used);
    if (last & spareMask)
        return "spare bits of the last byte are not 0";
    return {};
}

}  // namespace tsk
