// The WKS worksheet writer: a release-1A worksheet (version code 0x0404) as a list of records that starts
// as a fixed default sheet, receives column widths and cells, and is written to disk in one pass.
//
// A record is written as opcode (16 bits), data length (16 bits) and the data. Every multi-byte number is
// packed little-endian byte by byte; doubles are IEEE 754 (8 bytes).
#pragma once

#include "framework/core/Collections.h"
#include "framework/core/File.h"

#include <string>

// The longest label text a LABEL record carries (prefix, text and end byte stay within 240 bytes).
constexpr int kWksMaxLabelBytes = 238;

// Cell format bytes (bit 7 set: protected).
constexpr BYTE kWksFormatGeneral = 0xF1;
constexpr BYTE kWksFormatFixed3 = 0x83;
constexpr BYTE kWksFormatCurrency2 = 0xA2;

// Formula byte codes.
constexpr BYTE kWksConstant = 0x00;
constexpr BYTE kWksCellRef = 0x01;
constexpr BYTE kWksRangeRef = 0x02;
constexpr BYTE kWksEndOfFormula = 0x03;
constexpr BYTE kWksMultiply = 0x0B;
constexpr BYTE kWksSum = 0x50;      // followed by its argument count

// A label's text as a worksheet holds it: code page 850 ('?' for what it lacks, typographic quotes and
// dashes as their ASCII forms), control characters as blanks, at most kWksMaxLabelBytes bytes.
std::string WksLabelBytes(LPCTSTR utf8);

class CWksRecord : public CObject {
public:
    // A record of the named type (letter case ignored) with `length` zero data bytes, or the type's default
    // length when length is -1. A name the record-type table lacks gives opcode 0, length 0 and no data.
    explicit CWksRecord(LPCTSTR lpszTypeName, int nLength = -1);
    ~CWksRecord() override = default;

    WORD m_wOpcode = 0;
    short m_nLength = 0;
    CByteArray m_data;

    // The record-type table: the opcode of a name (-1 when unknown) and the entry of an opcode (null or -1
    // for an opcode without an entry).
    static int FindType(LPCTSTR lpszTypeName);
    static LPCTSTR GetTypeName(int nOpcode);
    static int GetDefaultLength(int nOpcode);
    static LPCTSTR GetTypeDescription(int nOpcode);
};

// One coordinate of a formula reference. Absolute: the column or row itself; relative: the offset from
// the formula's own cell.
struct WksCellCoord {
    WksCellCoord(short value, BOOL relative) : m_nValue(value), m_bRelative(relative), m_bNegative(value < 0) {}
    short m_nValue;
    BOOL m_bRelative;
    BOOL m_bNegative;
    // Absolute: the value; relative: 0x8000 with the offset in the low 14 bits as a two's complement number.
    WORD Encode() const;
};

// The byte code of a formula, in postfix order; AddByte(kWksEndOfFormula) ends it.
class CWksFormula : public CByteArray {
public:
    void AddConstant(double value);
    void AddCellRef(short col, short row, BOOL colRelative, BOOL rowRelative);
    void AddRangeRef(short col1, short row1, BOOL col1Relative, BOOL row1Relative, short col2, short row2,
                     BOOL col2Relative, BOOL row2Relative);
    void AddByte(BYTE code);
    void AddBytes(const BYTE* bytes, int count);

private:
    void AddWord(WORD value);
};

class CWksFile : public CStdioFile {
public:
    CWksFile();                 // the default sheet
    ~CWksFile() override;

    // Deletes every record.
    void Clear();
    // BOF, RANGE, CALCCOUNT, CALCMODE, SPLIT, SYNC, WINDOW1, UNUSED, CURSORW12, PROTEC, HEADER, FOOTER,
    // TITLES, EOF.
    void InitDefaultSheet();

    // A new record of the named type (length -1: the default) inserted at nIndex, or appended when nIndex is
    // negative or beyond the end; its data, or null for a record without data.
    BYTE* AddRecord(LPCTSTR lpszTypeName, int nIndex = -1, int nLength = -1);

    // Cells and widths go directly before the last record (EOF); refused (FALSE) while the list holds fewer
    // than three records. Columns and rows count from 0.
    BOOL AddLabel(WORD col, WORD row, LPCTSTR lpszText, BYTE format);   // text in UTF-8 (WksLabelBytes)
    BOOL AddInteger(WORD col, WORD row, short value, BYTE format);
    BOOL AddNumber(WORD col, WORD row, double value, BYTE format);
    BOOL AddFormula(WORD col, WORD row, double result, const CWksFormula& formula, BYTE format);
    BOOL SetColumnWidth(WORD col, BYTE width);

    // Writes every record in order into a new file that replaces path whole; FALSE (and the file at path as
    // it was) when it cannot be created or written.
    BOOL Save(LPCTSTR lpszPath);

    int GetRecordCount() const { return m_records.GetSize(); }
    const CWksRecord* GetRecord(int nIndex) const;
    // The bytes Save writes.
    std::string GetBytes() const;

private:
    BYTE* AddCellRecord(LPCTSTR lpszTypeName, int nLength);
    // A cell record: format byte, column and row words; the data after them.
    BYTE* AddCell(LPCTSTR lpszTypeName, int nLength, WORD col, WORD row, BYTE format);

    CObArray m_records;         // of CWksRecord, owned
};
