// Reading WKS bytes back as records, so that a mismatch names the record.
#pragma once

#include "costlist/WksFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wkstest {

// An ordinary record's data leaves out its four header bytes. With opcode -1, data is the whole
// unparsed tail, including any header bytes in it.
struct Record {
    int opcode = 0;
    std::string data;
};

// Hex bytes "0E 00 0D ..." (blanks and line breaks ignored) as bytes.
inline std::string Bytes(const char* hex)
{
    std::string out;
    int nibbles = 0, value = 0;
    for (const char* p = hex; *p; ++p) {
        int v = -1;
        if (*p >= '0' && *p <= '9') v = *p - '0';
        else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
        // Any character that is not a hex digit is skipped without touching the half-built byte,
        // so "0 E" still gives 0x0E. A single digit left at the end is dropped.
        if (v < 0) continue;
        value = value * 16 + v;
        if (++nibbles == 2) {
            out += static_cast<char>(value);
            nibbles = value = 0;
        }
    }
    return out;
}

inline std::string Hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    // The unsigned loop variable keeps bytes from 0x80 up positive. Sign-extended, they would
    // print as eight digits and overrun the two digits, blank and terminator that buf holds.
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// The records of a file; a record cut short ends the list with opcode -1.
inline std::vector<Record> Parse(const std::string& bytes)
{
    std::vector<Record> out;
    size_t i = 0;
    while (i + 4 <= bytes.size()) {
        // Both numbers are stored low byte first: "2F 00 01 00" reads as opcode 0x2F with a length
        // of 1.
        const int opcode = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        const size_t length = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
        if (i + 4 + length > bytes.size()) {
            out.push_back({-1, bytes.substr(i)});
            return out;
        }
        out.push_back({opcode, bytes.substr(i + 4, length)});
        i += 4 + length;
    }
    // One to three bytes remain here, too few for a header. They become a marker record, so that
    // stray bytes also show up as a difference.
    if (i != bytes.size()) out.push_back({-1, bytes.substr(i)});
    return out;
}

inline std::string Name(int opcode)
{
    // An opcode without a type name, for which the lookup gives null, is named by its number.
    LPCTSTR name = CWksRecord::GetTypeName(opcode);
    return name ? name : "opcode " + std::to_string(opcode);
}

// Compares record by record; each difference names the record's position and type.
inline ::testing::AssertionResult SameRecords(const std::string& actual, const std::string& expected)
{
    const std::vector<Record> a = Parse(actual), e = Parse(expected);
    std::string why;
    // Records are paired by position only, so one record left out in the middle can make the
    // following ones differ too. Reading the first difference first saves time.
    for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
        if (i >= a.size()) {
            why += "record " + std::to_string(i) + " " + Name(e[i].opcode) + " missing\n";
        } else if (i >= e.size()) {
            why += "record " + std::to_string(i) + " " + Name(a[i].opcode) + " not expected: " + Hex(a[i].data) + "\n";
        } else if (a[i].opcode != e[i].opcode || a[i].data != e[i].data) {
            why += "record " + std::to_string(i) + ": " + Name(a[i].opcode) + " " + Hex(a[i].data) + "\n  expected " +
                   Name(e[i].opcode) + " " + Hex(e[i].data) + "\n";
        }
    }
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why;
}

// One record as bytes: opcode, length, data.
inline std::string RecordBytes(int opcode, const std::string& data)
{
    std::string out;
    // The length field has two bytes, so data must stay within 65535 bytes to be read back whole.
    out += static_cast<char>(opcode & 0xFF);
    out += static_cast<char>(opcode >> 8);
    out += static_cast<char>(data.size() & 0xFF);
    out += static_cast<char>(data.size() >> 8);
    return out + data;
}

// The default sheet without its EOF record.
inline std::string DefaultSheetBody()
{
    // Each literal is one record with its own length in the third and fourth byte. Changing the
    // number of data bytes means changing that length too, or Parse loses step with the records
    // after it.
    return Bytes("00 00 02 00 04 04"
                 "06 00 08 00 00 00 00 00 01 00 01 00"
                 "2F 00 01 00 32"
                 "02 00 01 00 FF"
                 "04 00 01 00 00"
                 "05 00 01 00 00"
                 "07 00 1F 00 00 00 00 00 F1 00 08 00 08 00 14 00 00 00 00 00 00 00 00 00 00 00 00 00 04 00 04 00 48 00 00"
                 "64 00 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                 "31 00 01 00 01"
                 "24 00 01 00 00"
                 "26 00 01 00 00"
                 "25 00 01 00 00"
                 "2A 00 10 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF");
}

inline std::string Eof() { return Bytes("01 00 00 00"); }

}  // namespace wkstest
