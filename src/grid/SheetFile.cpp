// The grid file format.
//
// All numbers little-endian. A file is
//   magic "TVXGRID" 0x1A (8 bytes), u16 version (1), u16 flags (0), u32 section count,
//   then that many sections: u16 tag, u32 payload length, payload,
// and nothing after the last section. Sections may come in any order; a reader skips sections whose tag
// it does not know (later versions may add some), but every known section must be well-formed.
//
//   1 sheet    u32 columns, u32 rows, u32 frozen rows, u32 frozen columns, u32 default style, u32 header style
//   2 styles   u32 count, then per style: u16 field count, fields (u8 field id, u8 kind, value);
//              kind 1: i64, 2: f64, 3: u16 length + bytes. Unknown field ids are skipped.
//   3 columns  u32 count, then per column: u32 column, f64 width (-1 default), u8 hidden, u32 style
//   4 rows     u32 count, then per row: u32 row, f64 height (-1 default), i64 row data
//   5 cells    u32 count, then per cell: u32 column, u32 row, u32 style, u8 value kind (0 empty, 1 number,
//              2 text) with f64 or u32 length + bytes, u8 formula flag with u16 length + formula text
//   6 options  u32 count, then i32 option, i64 value
//   7 items    u32 count, then i32 item, i64 value
//
// Reading is defensive: every count and length is checked against the bytes left and against the limits
// below; a file that breaks any rule is refused as a whole and the sheet is left as it was.
#include "grid/Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace grid {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'X', 'G', 'R', 'I', 'D', 0x1A};
// Serialize stamps this number and Read accepts 1 up to it, so raising it also widens what the
// reader takes in.
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kMaxFileSize = 256u << 20;
constexpr std::uint32_t kMaxStyles = 1u << 20;
constexpr std::uint32_t kMaxTextBytes = 4u * static_cast<std::uint32_t>(kMaxTextLengthLimit);
// A total over the whole sheet that counts column 0 too. With 2048 columns a row costs 2049 cells,
// so 1952 rows (3,999,648 cells) still load and one more refuses the file.
constexpr std::uint64_t kMaxMaterialisedCells = 4000000;

// These values are stored in the file, so an existing tag must keep its number.
enum Tag : std::uint16_t { kSheet = 1, kStyles = 2, kColumns = 3, kRows = 4, kCells = 5, kOptions = 6, kItems = 7 };

// The ids follow from position, counting from 1, and go into the file: f155 is stored as 14, not
// 155. Append new fields after fBold; inserting or reordering would give the fields of existing
// files another meaning.
enum Field : std::uint8_t {
    fType = 1, fDecimals, fMaxTextLength, fMinValue, fMaxValue, fForeColor, fBackColor, fFontName, fFontSize,
    fBorderSides, fBorderStyle, fBorderColor, fLock, f155, f156, fMultiLine, f159, f165, f166, fAlign, f173, f181,
    fWrap, f193, fBold
};

// Builds bytes by shifting, so the result is little-endian whatever the byte order of the machine.
// U16(0x1234) appends 34 then 12, and the wider writers put their low half first.
class Writer {
public:
    void U8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    void U64(std::uint64_t v)
    {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void F64(double v)
    {
        // The bit pattern is copied rather than converted, so a double comes back exactly as it
        // was.
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U64(bits);
    }
    void Str16(const std::string& s)
    {
        // The length must fit the u16 prefix. Prefix and bytes both use the capped n, so they
        // agree and the reader stays aligned on what follows.
        std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
        U16(static_cast<std::uint16_t>(n));
        m_out.append(s, 0, n);
    }
    void Str32(const std::string& s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        m_out += s;
    }
    // Returned as a mutable reference so that finished buffers can be joined onto one another and
    // the final one moved out.
    std::string& Bytes() { return m_out; }

private:
    std::string m_out;
};

// Reads a block of bytes that it does not own, so the block must outlive it. Failure is sticky:
// after the first failed read, later ones return 0 and no longer move m_pos. Callers can therefore
// read a whole record and test Ok() once, before using the values.
class Reader {
public:
    Reader(const char* p, std::size_t n) : m_p(reinterpret_cast<const unsigned char*>(p)), m_n(n) {}
    bool Ok() const { return m_ok; }
    std::size_t Left() const { return m_n - m_pos; }
    // Every advance of m_pos goes through this check first, which keeps m_pos at or below m_n and
    // stops Left() from wrapping around.
    bool Need(std::size_t k)
    {
        if (!m_ok || Left() < k) m_ok = false;
        return m_ok;
    }
    std::uint8_t U8() { return Need(1) ? m_p[m_pos++] : 0; }
    std::uint16_t U16()
    {
        if (!Need(2)) return 0;
        std::uint16_t v = static_cast<std::uint16_t>(m_p[m_pos] | (m_p[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    std::uint32_t U32()
    {
        // Two statements fix the order of the reads. Inside a single expression the compiler could
        // read the high half first.
        std::uint32_t lo = U16();
        std::uint32_t hi = U16();
        return lo | (hi << 16);
    }
    std::uint64_t U64()
    {
        std::uint64_t lo = U32();
        std::uint64_t hi = U32();
        return lo | (hi << 32);
    }
    double F64()
    {
        std::uint64_t bits = U64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool Str(std::size_t len, std::size_t limit, std::string& out)
    {
        // The length is tested against both the limit and the bytes left before anything is
        // copied, so a huge length in a damaged file allocates nothing.
        if (len > limit || !Need(len)) return m_ok = false;
        out.assign(reinterpret_cast<const char*>(m_p + m_pos), len);
        m_pos += len;
        return true;
    }
    void Skip(std::size_t k)
    {
        if (Need(k)) m_pos += k;
    }
    void Fail() { m_ok = false; }
    // A count of records of at least minSize bytes each that must fit in what is left.
    std::uint32_t Count(std::size_t minSize, std::uint64_t limit)
    {
        std::uint32_t n = U32();
        // The product is computed in 64 bits so it cannot wrap: 1000 records of 17 bytes need
        // 17000 bytes left. On failure the count becomes 0, so callers neither size a vector nor
        // enter a loop from a bad number.
        if (!m_ok || n > limit || static_cast<std::uint64_t>(n) * minSize > Left()) m_ok = false;
        return m_ok ? n : 0;
    }

private:
    const unsigned char* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// Writes all 25 fields, including those at their default. They go to a buffer of their own because
// the field count precedes them. An integer field takes 10 bytes: id, kind and eight for the
// value, however narrow the member is.
void WriteStyle(Writer& w, const CellStyle& s)
{
    Writer f;
    std::uint16_t count = 0;
    auto i64 = [&](Field id, std::int64_t v) {
        f.U8(id), f.U8(1), f.U64(static_cast<std::uint64_t>(v));
        ++count;
    };
    auto f64 = [&](Field id, double v) {
        f.U8(id), f.U8(2), f.F64(v);
        ++count;
    };
    i64(fType, s.type);
    i64(fDecimals, s.decimals);
    i64(fMaxTextLength, s.maxTextLength);
    f64(fMinValue, s.minValue);
    f64(fMaxValue, s.maxValue);
    i64(fForeColor, s.foreColor);
    i64(fBackColor, s.backColor);
    // Cut to the limit ReadStyle enforces; a longer name would make it refuse the entire file.
    f.U8(fFontName), f.U8(3), f.Str16(s.fontName.substr(0, kMaxFontNameLength));
    ++count;
    f64(fFontSize, s.fontSize);
    i64(fBorderSides, s.borderSides);
    i64(fBorderStyle, s.borderStyle);
    i64(fBorderColor, s.borderColor);
    i64(fLock, s.lock);
    i64(f155, s.option155);
    i64(f156, s.option156);
    i64(fMultiLine, s.multiLine);
    i64(f159, s.option159);
    i64(f165, s.option165);
    i64(f166, s.option166);
    i64(fAlign, s.align);
    i64(f173, s.option173);
    i64(f181, s.option181);
    i64(fWrap, s.wrap);
    i64(f193, s.option193);
    i64(fBold, s.bold);
    w.U16(count);
    w.Bytes() += f.Bytes();
}

bool InRange(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; }

// Fills s field by field. A field absent from the file keeps the value s came with, and one that
// occurs twice takes the last value. After false, s may be half changed and has to be discarded.
bool ReadStyle(Reader& r, CellStyle& s)
{
    std::uint16_t n = r.U16();
    for (std::uint16_t i = 0; i < n && r.Ok(); ++i) {
        std::uint8_t id = r.U8();
        std::uint8_t kind = r.U8();
        std::int64_t iv = 0;
        double dv = 0;
        std::string sv;
        // The kind alone tells how many bytes the value takes, so the value is consumed before the
        // id is looked at. That is how an unknown id can be skipped, while an unknown kind must
        // refuse the file: its length cannot be known.
        if (kind == 1) iv = static_cast<std::int64_t>(r.U64());
        else if (kind == 2) dv = r.F64();
        else if (kind == 3) r.Str(r.U16(), 0xFFFF, sv);
        else return false;
        if (!r.Ok()) return false;
        // This and the converters below check kind and range before narrowing, so a value that
        // does not fit is refused instead of truncated. For example, 40000 exceeds the 16-bit
        // maximum of 32767 and returns false.
        auto i16 = [&](std::int16_t& out) {
            if (kind != 1 || !InRange(iv, INT16_MIN, INT16_MAX)) return false;
            out = static_cast<std::int16_t>(iv);
            return true;
        };
        auto i32 = [&](std::int32_t& out) {
            if (kind != 1 || !InRange(iv, INT32_MIN, INT32_MAX)) return false;
            out = static_cast<std::int32_t>(iv);
            return true;
        };
        auto u32 = [&](std::uint32_t& out) {
            if (kind != 1 || !InRange(iv, 0, UINT32_MAX)) return false;
            out = static_cast<std::uint32_t>(iv);
            return true;
        };
        auto u8 = [&](std::uint8_t& out) {
            if (kind != 1 || !InRange(iv, 0, 255)) return false;
            out = static_cast<std::uint8_t>(iv);
            return true;
        };
        auto flag = [&](bool& out) {
            if (kind != 1 || !InRange(iv, 0, 1)) return false;
            out = iv != 0;
            return true;
        };
        // Infinities and NaN are refused here; a NaN would make every later comparison with it
        // false.
        auto real = [&](double& out) {
            if (kind != 2 || !std::isfinite(dv)) return false;
            out = dv;
            return true;
        };
        bool ok = true;
        switch (id) {
        case fType: ok = i16(s.type); break;
        // The converter runs first, so the range test sees the new value and not the old one.
        case fDecimals: ok = i16(s.decimals) && s.decimals >= 0 && s.decimals <= kMaxDecimals; break;
        case fMaxTextLength: ok = i32(s.maxTextLength) && s.maxTextLength >= 0 && s.maxTextLength <= kMaxTextLengthLimit; break;
        case fMinValue: ok = real(s.minValue); break;
        case fMaxValue: ok = real(s.maxValue); break;
        case fForeColor: ok = u32(s.foreColor); break;
        case fBackColor: ok = u32(s.backColor); break;
        case fFontName:
            ok = kind == 3 && sv.size() <= kMaxFontNameLength;
            s.fontName = sv;
            break;
        // Stored as f64 but kept as a float, so the limits are tested after the narrowing, on the
        // value that will be used.
        case fFontSize: {
            double v = 0;
            ok = real(v);
            s.fontSize = static_cast<float>(v);
            ok = ok && s.fontSize >= kMinFontSize && s.fontSize <= kMaxFontSize;
            break;
        }
        case fBorderSides: ok = u8(s.borderSides); break;
        case fBorderStyle: ok = u8(s.borderStyle); break;
        case fBorderColor: ok = u32(s.borderColor); break;
        case fLock: ok = flag(s.lock); break;
        case f155: ok = i16(s.option155); break;
        case f156: ok = i16(s.option156); break;
        case fMultiLine: ok = flag(s.multiLine); break;
        case f159: ok = flag(s.option159); break;
        case f165: ok = flag(s.option165); break;
        case f166: ok = flag(s.option166); break;
        case fAlign: ok = i16(s.align); break;
        case f173: ok = i32(s.option173); break;
        case f181: ok = i16(s.option181); break;
        case fWrap: ok = flag(s.wrap); break;
        case f193: ok = i16(s.option193); break;
        case fBold: ok = flag(s.bold); break;
        default: break;   // a field of a later version
        }
        if (!ok) return false;
    }
    return r.Ok();
}

// Puts the 6-byte header, u16 tag and u32 length, before a finished payload. Read steps over
// sections with the same 6.
void Section(Writer& out, std::uint16_t tag, Writer& payload)
{
    out.U16(tag);
    out.U32(static_cast<std::uint32_t>(payload.Bytes().size()));
    out.Bytes() += payload.Bytes();
}

}  // namespace

// Columns and cells are gathered in their own buffers first, because writing them is what reveals
// which styles are in use. The styles section is built only afterwards, yet stands before them in
// the file.
std::string Sheet::Serialize() const
{
    Writer out;
    out.Bytes().append(kMagic, sizeof kMagic);
    out.U16(kVersion);
    out.U16(0);
    // Must equal the number of Section calls below, since the reader walks exactly this many and
    // then expects the end of the file.
    out.U32(7);

    // Only the styles in use are written, numbered in order of first use.
    std::vector<std::uint32_t> remap(m_styles.size(), ~0u);
    std::vector<std::uint32_t> used;
    // Gives a style its file number on first use. If the default style is 5 and the header style
    // 2, they become 0 and 1, and a later cell in style 5 gets 0 again.
    auto id = [&](std::uint32_t s) {
        if (remap[s] == ~0u) {
            remap[s] = static_cast<std::uint32_t>(used.size());
            used.push_back(s);
        }
        return remap[s];
    };

    Writer sheet;
    sheet.U32(static_cast<std::uint32_t>(MaxCols()));
    sheet.U32(static_cast<std::uint32_t>(RowCount()));
    // The setters limit frozen counts only from below, while the reader refuses a count above the
    // sheet's size. Without the min, 10 frozen rows on a sheet of 5 would save a file that cannot
    // be loaded.
    sheet.U32(static_cast<std::uint32_t>(std::min(m_frozenRows, RowCount())));
    sheet.U32(static_cast<std::uint32_t>(std::min(m_frozenCols, MaxCols())));
    sheet.U32(id(m_defaultStyle));
    sheet.U32(id(m_headerStyle));
    Section(out, kSheet, sheet);

    Writer cols;
    cols.U32(static_cast<std::uint32_t>(m_cols.size()));
    for (std::size_t c = 0; c < m_cols.size(); ++c) {
        cols.U32(static_cast<std::uint32_t>(c));
        cols.F64(m_cols[c].width);
        cols.U8(m_cols[c].hidden ? 1 : 0);
        cols.U32(id(m_cols[c].style));
    }


    Writer rows, cells;
    std::uint32_t rowCount = 0, cellCount = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const Row* row = m_rows[r].get();
        if (!row) continue;
        // Every materialised row gets a record, even one with default height and no cell records,
        // so it is materialised again after loading.
        ++rowCount;
        rows.U32(static_cast<std::uint32_t>(r));
        rows.F64(row->height);
        // Going through int64 extends the sign where long has 32 bits: -1 is stored as eight FF
        // bytes and not as 4294967295.
        rows.U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(row->data)));
        for (std::size_t c = 0; c < row->cells.size(); ++c) {
            const Cell& cell = row->cells[c];
            // A cell that still looks as if it was never written gets no record. An empty cell
            // with a style of its own does, or its formatting would be lost.
            if (cell.value.kind == Value::Empty && !cell.formula && cell.style == DefaultStyleFor(static_cast<long>(c), static_cast<long>(r)))
                continue;
            ++cellCount;
            cells.U32(static_cast<std::uint32_t>(c));
            cells.U32(static_cast<std::uint32_t>(r));
            cells.U32(id(cell.style));
            if (cell.formula) {
                cells.U8(0);   // a formula's result is computed again on load
            } else if (cell.value.kind == Value::Number) {
                cells.U8(1);
                cells.F64(cell.value.number);
            } else if (cell.value.kind == Value::Text) {
                cells.U8(2);
                cells.Str32(cell.value.text);
            } else {
                cells.U8(0);
            }
            if (cell.formula) {
                cells.U8(1);
                cells.Str16(cell.formula->Text());
            } else {
                cells.U8(0);
            }
        }
    }
    Writer styles;
    styles.U32(static_cast<std::uint32_t>(used.size()));
    // No id() call may follow this loop: a style first met later would have a number but no entry
    // in the section.
    for (std::uint32_t s : used) WriteStyle(styles, m_styles[s]);
    Section(out, kStyles, styles);
    Section(out, kColumns, cols);

    // The number of rows is known only after the loop above, so the count is written now and the
    // collected records are appended; the cells work the same way.
    Writer rowSec;
    rowSec.U32(rowCount);
    rowSec.Bytes() += rows.Bytes();
    Section(out, kRows, rowSec);
    Writer cellSec;
    cellSec.U32(cellCount);
    cellSec.Bytes() += cells.Bytes();
    Section(out, kCells, cellSec);

    auto map = [&](std::uint16_t tag, const std::map<int, long>& m) {
        Writer w;
        w.U32(static_cast<std::uint32_t>(m.size()));
        for (auto& [k, v] : m) {
            w.U32(static_cast<std::uint32_t>(k));
            w.U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
        }
        Section(out, tag, w);
    };
    map(kOptions, m_options);
    map(kItems, m_items);
    // Bytes() returns a reference, so without the move the whole file would be copied.
    return std::move(out.Bytes());
}

// Decodes a file straight into the private members of a Sheet, as its friend. Read changes s while
// it is still checking, so after false s is half filled: pass a sheet that can be thrown away, as
// Deserialize does.
class SheetReader {
public:
    static bool Read(const std::string& bytes, Sheet& s)
    {
        // 16 is the length of the file header: 8 bytes of magic, two u16 and a u32.
        if (bytes.size() > kMaxFileSize || bytes.size() < 16) return false;
        if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
        Reader r(bytes.data() + 8, bytes.size() - 8);
        std::uint16_t version = r.U16();
        // The flags are read to stay aligned, but their value is ignored.
        r.U16();
        std::uint32_t sections = r.U32();
        if (!r.Ok() || version < 1 || version > kVersion || sections > 64) return false;

        struct Pending {
            std::uint16_t tag;
            std::size_t offset, length;
        };
        std::vector<Pending> found;
        std::size_t offset = 16;
        // First only index the sections, so that they can be decoded in a fixed order whatever
        // their order in the file. A tag that occurs twice refuses the file, even an unknown one.
        for (std::uint32_t i = 0; i < sections; ++i) {
            std::uint16_t tag = r.U16();
            std::uint32_t len = r.U32();
            if (!r.Ok() || len > r.Left()) return false;
            for (const Pending& p : found)
                if (p.tag == tag) return false;
            // Offsets count from the start of bytes, while r starts after the magic. The first
            // section begins at 16 and its payload at 22; with the 24 bytes of a sheet section,
            // the next one begins at 46.
            found.push_back({tag, offset + 6, len});
            r.Skip(len);
            offset += 6 + len;
        }
        // Bytes after the last section refuse the file.
        if (!r.Ok() || r.Left() != 0) return false;
        auto payload = [&](std::uint16_t tag, Pending& out) {
            for (const Pending& p : found)
                if (p.tag == tag) return out = p, true;
            return false;
        };
        Pending p{};
        // The sheet and the styles come first: the others refer to them.
        if (!payload(kSheet, p)) return false;
        Reader sr(bytes.data() + p.offset, p.length);
        long cols = static_cast<long>(sr.U32());
        long rows = static_cast<long>(sr.U32());
        long frozenRows = static_cast<long>(sr.U32());
        long frozenCols = static_cast<long>(sr.U32());
        std::uint32_t defStyle = sr.U32();
        std::uint32_t headStyle = sr.U32();
        if (!sr.Ok() || cols > Sheet::kMaxColsLimit || rows > Sheet::kMaxRowsLimit || frozenRows > rows ||
            frozenCols > cols)
            return false;

        if (!payload(kStyles, p)) return false;
        Reader st(bytes.data() + p.offset, p.length);
        std::uint32_t styleCount = st.Count(2, kMaxStyles);
        // At least one style is needed, because the default and header styles must each name an
        // entry.
        if (!st.Ok() || styleCount == 0) return false;
        std::vector<CellStyle> styles(styleCount);
        for (CellStyle& cs : styles)
            if (!ReadStyle(st, cs)) return false;
        if (st.Left() != 0 || defStyle >= styleCount || headStyle >= styleCount) return false;

        s.m_styles.clear();
        s.m_styleIds.clear();
        // Interning merges equal styles; keep a map from file index to sheet index.
        std::vector<std::uint32_t> styleMap(styleCount);
        // If file styles 0 and 2 are equal, both map to the same sheet index. Style numbers read
        // from the file must therefore go through styleMap before they are stored.
        for (std::uint32_t i = 0; i < styleCount; ++i) styleMap[i] = s.Intern(styles[i]);
        s.m_defaultStyle = styleMap[defStyle];
        s.m_headerStyle = styleMap[headStyle];
        // Columns without a record keep these defaults. Slot 0 is the row header column, hence the
        // extra one.
        s.m_cols.assign(static_cast<std::size_t>(cols) + 1, Sheet::Column{-1.0, false, s.m_defaultStyle});
        s.m_rows.clear();
        // The slots start out null, which means not materialised.
        s.m_rows.resize(static_cast<std::size_t>(rows) + 1);
        s.m_frozenRows = frozenRows;
        s.m_frozenCols = frozenCols;
        auto style = [&](std::uint32_t id, std::uint32_t& out) {
            if (id >= styleCount) return false;
            out = styleMap[id];
            return true;
        };
        // -1 stands for the default size; other negative sizes are refused.
        auto validSize = [](double v) { return v == -1.0 || (std::isfinite(v) && v >= 0.0 && v <= 1000.0); };

        // Columns are handled before rows and cells, so their styles are in place when rows are
        // materialised.
        if (payload(kColumns, p)) {
            Reader cr(bytes.data() + p.offset, p.length);
            // 17 is the size of one record: 4 + 8 + 1 + 4 bytes.
            std::uint32_t n = cr.Count(17, static_cast<std::uint64_t>(cols) + 1);
            for (std::uint32_t i = 0; i < n && cr.Ok(); ++i) {
                std::uint32_t c = cr.U32();
                double w = cr.F64();
                std::uint8_t hidden = cr.U8();
                std::uint32_t sid = cr.U32();
                if (!cr.Ok() || c > static_cast<std::uint32_t>(cols) || !validSize(w) || hidden > 1) return false;
                Sheet::Column& col = s.m_cols[c];
                col.width = w;
                col.hidden = hidden != 0;
                if (!style(sid, col.style)) return false;
            }
            if (!cr.Ok() || cr.Left() != 0) return false;
        }

        std::uint64_t materialised = 0;
        // Charges a row to the cell budget before creating it, and only once, however many records
        // name it. Null means the budget is spent and the file is refused.
        auto materialise = [&](std::uint32_t r) -> Sheet::Row* {
            auto& slot = s.m_rows[r];
            if (!slot) {
                materialised += static_cast<std::uint64_t>(cols) + 1;
                if (materialised > kMaxMaterialisedCells) return nullptr;
                s.Materialise(static_cast<long>(r));
            }
            return slot.get();
        };
        if (payload(kRows, p)) {
            Reader rr(bytes.data() + p.offset, p.length);
            std::uint32_t n = rr.Count(20, static_cast<std::uint64_t>(rows) + 1);
            for (std::uint32_t i = 0; i < n && rr.Ok(); ++i) {
                std::uint32_t row = rr.U32();
                double h = rr.F64();
                std::int64_t data = static_cast<std::int64_t>(rr.U64());
                if (!rr.Ok() || row > static_cast<std::uint32_t>(rows) || !validSize(h)) return false;
                Sheet::Row* target = materialise(row);
                if (!target) return false;
                target->height = h;
                target->data = static_cast<long>(data);
            }
            if (!rr.Ok() || rr.Left() != 0) return false;
        }

        if (payload(kCells, p)) {
            Reader cr(bytes.data() + p.offset, p.length);
            std::uint32_t n = cr.Count(14, kMaxMaterialisedCells);
            for (std::uint32_t i = 0; i < n && cr.Ok(); ++i) {
                std::uint32_t c = cr.U32();
                std::uint32_t row = cr.U32();
                std::uint32_t sid = cr.U32();
                std::uint8_t kind = cr.U8();
                if (!cr.Ok() || c > static_cast<std::uint32_t>(cols) || row > static_cast<std::uint32_t>(rows)) return false;
                // A cell may name a row that has no row record; the row is then created here.
                Sheet::Row* target = materialise(row);
                if (!target) return false;
                Cell& cell = target->cells[c];
                if (!style(sid, cell.style)) return false;
                if (kind == 1) {
                    double v = cr.F64();
                    if (!std::isfinite(v)) return false;
                    cell.value = Value::Num(v);
                } else if (kind == 2) {
                    std::string t;
                    if (!cr.Str(cr.U32(), kMaxTextBytes, t)) return false;
                    cell.value = Value::Str(std::move(t));
                } else if (kind != 0) {
                    return false;
                }
                std::uint8_t hasFormula = cr.U8();
                if (hasFormula == 1) {
                    std::string f;
                    if (!cr.Str(cr.U16(), Formula::kMaxStoredLength, f) || f.empty()) return false;
                    cell.formula = Formula::Parse(f, Formula::kMaxStoredLength);
                    // A text that Parse gives no formula for does not refuse the file; the cell
                    // gets an unparsed formula built from it instead.
                    if (!cell.formula) cell.formula = Formula::Unparsed(f);
                } else if (hasFormula != 0) {
                    return false;
                }
            }
            if (!cr.Ok() || cr.Left() != 0) return false;
        }

        // Both sections are optional and share one layout of 12 bytes per record. A repeated key
        // takes its last value, and entries already in the map that the file does not name stay.
        for (auto [tag, target] : {std::pair{kOptions, &s.m_options}, std::pair{kItems, &s.m_items}}) {
            if (!payload(tag, p)) continue;
            Reader orr(bytes.data() + p.offset, p.length);
            std::uint32_t n = orr.Count(12, 65536);
            for (std::uint32_t i = 0; i < n && orr.Ok(); ++i) {
                std::int32_t k = static_cast<std::int32_t>(orr.U32());
                std::int64_t v = static_cast<std::int64_t>(orr.U64());
                if (!orr.Ok()) return false;
                (*target)[k] = static_cast<long>(v);
            }
            if (!orr.Ok() || orr.Left() != 0) return false;
        }
        return true;
    }
};

// Loads into a separate sheet and swaps only after success, which is what leaves this one
// untouched on failure. The virtual-row mode is not in the file, so it is carried over. The reader
// fills cells directly, so dependencies are invalidated before the formulas, saved without
// results, are computed.
bool Sheet::Deserialize(const std::string& bytes)
{
    Sheet loaded;
    if (!SheetReader::Read(bytes, loaded)) return false;
    loaded.m_virtualRows = m_virtualRows;
    loaded.InvalidateDeps();
    loaded.RecalcAll();
    Swap(loaded);
    return true;
}

std::string Sheet::TextExport() const
{
    std::string out;
    for (long r = 0; r <= RowCount(); ++r) {
        for (long c = 1; c <= MaxCols(); ++c) {
            if (c > 1) out += '\t';
            std::string t = DisplayText(c, r);
            // Separators inside a text become spaces so that a cell cannot split its line or shift
            // the columns. Each character is replaced by itself: a CR LF pair gives two spaces.
            for (char& ch : t)
                if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
            out += t;
        }
        out += '\n';
    }
    return out;
}

}  // namespace grid
