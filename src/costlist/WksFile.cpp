/*
 * Builds a worksheet in memory as an ordered list of typed records and turns that list into the
 * bytes of the file. A new CWksFile holds the default sheet, whose last record is EOF; cells and
 * column widths are inserted directly before it, so EOF has to stay last. The cell methods share
 * one path: AddCell gets a record through AddCellRecord and AddRecord, fills the common head and
 * returns the place for the type's own data. A static table supplies opcodes and default lengths
 * by name. Save serialises through GetBytes and leaves the records in the object.
 */
#include "costlist/WksFile.h"

#include "framework/core/Codepage.h"

#include <cstring>
#include <strings.h>

namespace {

struct WksRecordType {
    const char* name;
    int opcode;
    int defaultLength;
    const char* description;
};

// Lookups scan this table and take the first hit, so names and opcodes must each stay unique. The
// lengths count data bytes only, without the four bytes of opcode and length that GetBytes puts in
// front.
constexpr WksRecordType kRecordTypes[] = {
    {"BOF", 0, 2, "Beginning of file"},
    {"EOF", 1, 0, "End of file"},
    {"CALCMODE", 2, 1, "Calculation mode"},
    {"CALCORDER", 3, 1, "Calculation order"},
    {"SPLIT", 4, 1, "Split window type"},
    {"SYNC", 5, 1, "Split window sync"},
    {"RANGE", 6, 8, "Active worksheet range"},
    {"WINDOW1", 7, 31, "Window 1 record"},
    {"COLW1", 8, 3, "Column width,window 1"},
    {"WINTWO", 9, 31, "Window 2 record"},
    {"COLW2", 10, 3, "Column width,window 2"},
    {"NAME", 11, 24, "Named range"},
    {"BLANK", 12, 5, "Blank cell"},
    {"INTEGER", 13, 7, "Integer number cell"},
    {"NUMBER", 14, 13, "Floating point number"},
    {"LABEL", 15, 245, "Label cell"},
    {"FORMULA", 16, 2063, "Formula cell"},
    {"TABLE", 24, 25, "Data table range"},
    {"ORANGE", 25, 25, "Query range"},
    {"PRANGE", 26, 8, "Print range"},
    {"SRANGE", 27, 8, "Sort range"},
    {"FRANGE", 28, 8, "Fill range"},
    {"KRANGE1", 29, 9, "Primary sort key range"},
    {"HRANGE", 32, 16, "Distribution range"},
    {"KRANGE2", 35, 9, "Secondary sort key range"},
    {"PROTEC", 36, 1, "Global protection"},
    {"FOOTER", 37, 242, "Print footer"},
    {"HEADER", 38, 242, "Print header"},
    {"SETUP", 39, 40, "Print setup"},
    {"MARGINS", 40, 10, "Print margins code"},
    {"LABELFMT", 41, 1, "Label alignment"},
    {"TITLES", 42, 16, "Print borders"},
    {"GRAPH", 45, 437, "Current graph settings"},
    {"NGRAPH", 46, 453, "Named graph settings"},
    {"CALCCOUNT", 47, 1, "Iteration count"},
    {"UNFORMATTED", 48, 1, "Formatted/unformatted print"},
    {"CURSORW12", 49, 1, "Cursor location"},
    {"UNUSED", 100, 32, "Unused 32 Null Bytes"},
};

const WksRecordType* TypeOf(int opcode)
{
    for (const WksRecordType& t : kRecordTypes)
        if (t.opcode == opcode) return &t;
    return nullptr;
}

void PutWord(BYTE* p, WORD v)
{
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>(v >> 8);
}

// Goes through a 64-bit integer so that the low byte comes first whatever the host's byte order:
// 1.0 is 0x3FF0000000000000 and is stored as 00 00 00 00 00 00 F0 3F.
void PutDouble(BYTE* p, double v)
{
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<BYTE>((bits >> (8 * i)) & 0xFF);
}

// The ASCII forms of the Windows-1252 typographic quotes and dashes, which code page 850 lacks.
const char* AsciiForm(char32_t c)
{
    switch (c) {
    case 0x2018: case 0x2019: case 0x201A: return "'";
    case 0x201C: case 0x201D: case 0x201E: return "\"";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2013: case 0x2014: return "-";
    default: return nullptr;
    }
}

}  // namespace

// Works in two steps: a cleaned UTF-8 string is built first, then converted to code page 850 as a
// whole. A null pointer gives an empty label.
std::string WksLabelBytes(LPCTSTR utf8)
{
    const std::string in(utf8 ? utf8 : "");
    std::string prepared;
    prepared.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t c = 0;
        const size_t len = NextUtf8CodePoint(in, i, c);
        // Stepping on by a single byte lets decoding pick up again at the next valid character.
        if (len == 0) {
            prepared += '?';   // a byte that is not UTF-8
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) prepared += ' ';
        else if (const char* ascii = AsciiForm(c)) prepared += ascii;
        else prepared.append(in, i, len);
        i += len;
    }
    std::string out = EncodeUtf8To850(std::string_view(prepared)).str();
    // The cut follows the conversion because the limit counts output bytes. Code page 850 uses one
    // byte for each character, so no character is split.
    if (out.size() > static_cast<size_t>(kWksMaxLabelBytes)) out.resize(kWksMaxLabelBytes);
    return out;
}

// ---- CWksRecord ----------------------------------------------------------------------------------------------------

CWksRecord::CWksRecord(LPCTSTR lpszTypeName, int nLength)
{
    const int opcode = FindType(lpszTypeName);
    if (opcode < 0) return;
    // Any negative length selects the table's default, not just -1; 0 is kept as a record without
    // data.
    const int length = nLength < 0 ? GetDefaultLength(opcode) : nLength;
    // m_nLength is a signed 16-bit field, so a longer record is left as empty as one of an unknown
    // name.
    if (length > 0x7FFF) return;
    m_wOpcode = static_cast<WORD>(opcode);
    m_nLength = static_cast<short>(length);
    m_data.SetSize(length);
}

int CWksRecord::FindType(LPCTSTR lpszTypeName)
{
    if (!lpszTypeName) return -1;
    for (const WksRecordType& t : kRecordTypes)
        if (strcasecmp(t.name, lpszTypeName) == 0) return t.opcode;
    return -1;
}

LPCTSTR CWksRecord::GetTypeName(int nOpcode)
{
    const WksRecordType* t = TypeOf(nOpcode);
    return t ? t->name : nullptr;
}

int CWksRecord::GetDefaultLength(int nOpcode)
{
    const WksRecordType* t = TypeOf(nOpcode);
    return t ? t->defaultLength : -1;
}

LPCTSTR CWksRecord::GetTypeDescription(int nOpcode)
{
    const WksRecordType* t = TypeOf(nOpcode);
    return t ? t->description : nullptr;
}

// ---- WksCellCoord, CWksFormula -------------------------------------------------------------------------------------

WORD WksCellCoord::Encode() const
{
    if (!m_bRelative) return static_cast<WORD>(m_nValue);
    // The mask keeps 14 bits and bit 14 stays clear: an offset of 2 gives 0x8002, and -1 (0xFFFF)
    // gives 0xBFFF. The offset must lie within -8192..8191 to survive the mask.
    return static_cast<WORD>(0x8000 | (static_cast<WORD>(m_nValue) & 0x3FFF));
}

void CWksFormula::AddWord(WORD value)
{
    Add(static_cast<BYTE>(value & 0xFF));
    Add(static_cast<BYTE>(value >> 8));
}

void CWksFormula::AddConstant(double value)
{
    BYTE bytes[8];
    PutDouble(bytes, value);
    Add(kWksConstant);
    AddBytes(bytes, 8);
}

void CWksFormula::AddCellRef(short col, short row, BOOL colRelative, BOOL rowRelative)
{
    Add(kWksCellRef);
    AddWord(WksCellCoord(col, colRelative).Encode());
    AddWord(WksCellCoord(row, rowRelative).Encode());
}

// Emits nine bytes: the code, then column and row of the first corner, then column and row of the
// second. The order is part of the format.
void CWksFormula::AddRangeRef(short col1, short row1, BOOL col1Relative, BOOL row1Relative, short col2, short row2,
                              BOOL col2Relative, BOOL row2Relative)
{
    Add(kWksRangeRef);
    AddWord(WksCellCoord(col1, col1Relative).Encode());
    AddWord(WksCellCoord(row1, row1Relative).Encode());
    AddWord(WksCellCoord(col2, col2Relative).Encode());
    AddWord(WksCellCoord(row2, row2Relative).Encode());
}

void CWksFormula::AddByte(BYTE code) { Add(code); }

void CWksFormula::AddBytes(const BYTE* bytes, int count)
{
    for (int i = 0; bytes && i < count; ++i) Add(bytes[i]);
}

// ---- CWksFile ------------------------------------------------------------------------------------------------------

CWksFile::CWksFile()
{
    // InitDefaultSheet only appends, so the list has to be empty before it runs.
    Clear();
    InitDefaultSheet();
}

CWksFile::~CWksFile() { Clear(); }

// The list holds plain pointers and owns the records, so each is deleted before the array forgets
// them. Afterwards cells are refused until InitDefaultSheet has built a sheet again.
void CWksFile::Clear()
{
    for (CObject* record : m_records) delete record;
    m_records.RemoveAll();
    m_strFileName.Empty();
}

// Pointers from AddRecord are written through without a check, which holds because each type
// written to here is in the table and has at least one data byte. Bytes not set here stay zero.
void CWksFile::InitDefaultSheet()
{
    PutWord(AddRecord("BOF"), 0x0404);
    BYTE* range = AddRecord("RANGE");
    PutWord(range + 0, 0);   // start column, start row, end column, end row
    PutWord(range + 2, 0);
    PutWord(range + 4, 1);
    PutWord(range + 6, 1);
    *AddRecord("CALCCOUNT") = 50;
    *AddRecord("CALCMODE") = 0xFF;   // automatic
    *AddRecord("SPLIT") = 0;
    *AddRecord("SYNC") = 0;
    BYTE* window = AddRecord("WINDOW1");
    PutWord(window + 0, 0);          // cursor column, cursor row
    PutWord(window + 2, 0);
    window[4] = kWksFormatGeneral;
    window[5] = 0;
    PutWord(window + 6, 8);          // column width
    PutWord(window + 8, 8);          // columns on screen
    PutWord(window + 10, 20);        // rows on screen
    // bytes 12..23: left column, top row, title columns, title rows, left title column, top title row (0)
    PutWord(window + 24, 4);         // border width column, border width row
    PutWord(window + 26, 4);
    PutWord(window + 28, 72);        // window width
    window[30] = 0;
    AddRecord("UNUSED");
    *AddRecord("CURSORW12") = 1;
    *AddRecord("PROTEC") = 0;        // protection off
    *AddRecord("HEADER", -1, 1) = 0;
    *AddRecord("FOOTER", -1, 1) = 0;
    BYTE* titles = AddRecord("TITLES");
    std::memset(titles, 0xFF, 16);
    AddRecord("EOF");
}

// The returned pointer leads into the record's own array. Later insertions move only the list's
// pointers, so it stays usable until the record is deleted.
BYTE* CWksFile::AddRecord(LPCTSTR lpszTypeName, int nIndex, int nLength)
{
    auto* record = new CWksRecord(lpszTypeName, nLength);
    if (nIndex < 0 || nIndex >= m_records.GetSize()) m_records.Add(record);
    else m_records.InsertAt(nIndex, record);
    return record->m_nLength > 0 ? record->m_data.GetData() : nullptr;
}

const CWksRecord* CWksFile::GetRecord(int nIndex) const
{
    return static_cast<const CWksRecord*>(m_records.GetAt(nIndex));
}

BYTE* CWksFile::AddCellRecord(LPCTSTR lpszTypeName, int nLength)
{
    if (m_records.GetSize() < 3 || nLength <= 0 || nLength > 0x7FFF) return nullptr;
    // The index of the last record pushes EOF back by one: with the 14 default records the first
    // cell lands at index 13 and EOF moves to 14. Records therefore keep the order of the calls.
    return AddRecord(lpszTypeName, m_records.GetSize() - 1, nLength);
}

// nLength is the whole data length, including the five bytes filled here: format at 0, column at
// 1, row at 3. The caller may write nLength - 5 bytes at the returned place.
BYTE* CWksFile::AddCell(LPCTSTR lpszTypeName, int nLength, WORD col, WORD row, BYTE format)
{
    BYTE* p = AddCellRecord(lpszTypeName, nLength);
    if (!p) return nullptr;
    p[0] = format;
    PutWord(p + 1, col);
    PutWord(p + 3, row);
    return p + 5;
}

BOOL CWksFile::AddLabel(WORD col, WORD row, LPCTSTR lpszText, BYTE format)
{
    const std::string text = WksLabelBytes(lpszText);
    // The 7 extra bytes are the five-byte cell head, the alignment prefix and the closing zero.
    // The longest text, 238 bytes, gives 245, the table's LABEL length.
    BYTE* p = AddCell("LABEL", static_cast<int>(text.size()) + 7, col, row, format);
    if (!p) return FALSE;
    p[0] = '\'';   // left-aligned label
    std::memcpy(p + 1, text.data(), text.size());
    p[1 + text.size()] = 0;
    return TRUE;
}

BOOL CWksFile::AddInteger(WORD col, WORD row, short value, BYTE format)
{
    BYTE* p = AddCell("INTEGER", 7, col, row, format);
    // The cast keeps the two's complement bits, so -1 is stored as FF FF.
    if (p) PutWord(p, static_cast<WORD>(value));
    return p != nullptr;
}

BOOL CWksFile::AddNumber(WORD col, WORD row, double value, BYTE format)
{
    BYTE* p = AddCell("NUMBER", 13, col, row, format);
    if (p) PutDouble(p, value);
    return p != nullptr;
}

// The result is stored as given, since nothing here evaluates the code. The end code is not
// appended either; the caller must have added it to the formula.
BOOL CWksFile::AddFormula(WORD col, WORD row, double result, const CWksFormula& formula, BYTE format)
{
    const int codeLength = formula.GetSize();
    // 15 is the cell head (5), the result (8) and the code length word (2). The test keeps the sum
    // within the record limit of 0x7FFF.
    if (codeLength > 0x7FFF - 15) return FALSE;
    BYTE* p = AddCell("FORMULA", 15 + codeLength, col, row, format);
    if (!p) return FALSE;
    PutDouble(p, result);
    PutWord(p + 8, static_cast<WORD>(codeLength));
    if (codeLength > 0) std::memcpy(p + 10, formula.GetData(), static_cast<size_t>(codeLength));
    return TRUE;
}

// Each call adds a record; a second call for the same column leaves the first record in place.
BOOL CWksFile::SetColumnWidth(WORD col, BYTE width)
{
    BYTE* p = AddCellRecord("COLW1", 3);
    if (!p) return FALSE;
    PutWord(p, col);
    p[2] = width;
    return TRUE;
}

// Records without data still get their four-byte head: EOF comes out as 01 00 00 00.
std::string CWksFile::GetBytes() const
{
    std::string out;
    for (int i = 0; i < m_records.GetSize(); ++i) {
        const CWksRecord* r = GetRecord(i);
        BYTE head[4];
        PutWord(head, r->m_wOpcode);
        PutWord(head + 2, static_cast<WORD>(r->m_nLength));
        out.append(reinterpret_cast<const char*>(head), 4);
        if (r->m_nLength > 0) out.append(reinterpret_cast<const char*>(r->m_data.GetData()), static_cast<size_t>(r->m_nLength));
    }
    return out;
}

BOOL CWksFile::Save(LPCTSTR lpszPath)
{
    if (!Open(lpszPath, modeCreate | modeReadWrite | shareExclusive | typeBinary | modeNoInherit | modeAtomic)) return FALSE;
    const std::string bytes = GetBytes();
    if (!Write(bytes.data(), static_cast<UINT>(bytes.size()))) {
        // A failed write is aborted rather than closed, so that partial output does not replace
        // the file at the path.
        Abort();
        return FALSE;
    }
    return Close();
}
