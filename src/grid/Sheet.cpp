/*
 * Stores a grid's cells, styles, columns and rows and keeps its formulas calculated. Row storage
 * is created on first write, and a row without storage answers reads with empty values and its
 * columns' styles. Cells hold an id into a table of shared styles instead of a style of their own.
 * A content change passes the keys of the changed cells to ValuesChanged, which finds the
 * dependent formulas, orders them and evaluates them; structural changes throw the dependency
 * index away and recalculate everything. Row 0 and column 0 are the headers, so data starts at 1.
 */
#include "grid/Sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

namespace grid {

namespace {

template <class T>
void HashMix(std::size_t& h, const T& v)
{
    // The shifted copies of h make the result depend on the order of the calls, so two fields that
    // swap their values normally give a different hash.
    h ^= std::hash<T>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts a UTF-8 text to at most n code points.
void CutToCodePoints(std::string& s, long n)
{
    if (n < 0) n = 0;
    long count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        // Bytes of the form 10xxxxxx continue a code point and are not counted, so the cut always
        // falls before a lead byte. With n = 1, the bytes C3 A9 61 are cut at index 2 and the
        // two-byte character stays whole.
        if ((ch & 0xC0) != 0x80) {
            if (count == n) {
                s.resize(i);
                return;
            }
            ++count;
        }
    }
}

}  // namespace

// A field mixed in here must also take part in the equality of CellStyle. Otherwise two equal
// styles could hash apart, and Intern would store them under two ids.
std::size_t CellStyleHash::operator()(const CellStyle& s) const noexcept
{
    std::size_t h = 0;
    HashMix(h, s.type);
    HashMix(h, s.decimals);
    HashMix(h, s.maxTextLength);
    HashMix(h, s.minValue);
    HashMix(h, s.maxValue);
    HashMix(h, s.foreColor);
    HashMix(h, s.backColor);
    HashMix(h, s.fontName);
    HashMix(h, s.fontSize);
    HashMix(h, s.borderSides);
    HashMix(h, s.borderStyle);
    HashMix(h, s.borderColor);
    HashMix(h, s.lock);
    HashMix(h, s.option155);
    HashMix(h, s.option156);
    HashMix(h, s.multiLine);
    HashMix(h, s.option159);
    HashMix(h, s.option165);
    HashMix(h, s.option166);
    HashMix(h, s.align);
    HashMix(h, s.option173);
    HashMix(h, s.option181);
    HashMix(h, s.wrap);
    HashMix(h, s.option193);
    HashMix(h, s.bold);
    return h;
}

// Starts with the header column and header row alone, which makes zero data columns and rows. Both
// standard styles are interned first because column 0 already needs a style id.
Sheet::Sheet()
{
    CellStyle data;
    m_defaultStyle = Intern(data);
    CellStyle header;
    header.backColor = Rgb(0xE4, 0xE4, 0xE4);
    header.align = 2;
    m_headerStyle = Intern(header);
    m_cols.resize(1);
    m_cols[0].style = m_defaultStyle;
    m_rows.resize(1);
}

// Swaps contents with a new sheet, so the old cells are freed when fresh goes out of scope.
// Whatever Swap leaves out, such as m_autoRecalc, survives the clearing.
void Sheet::Clear()
{
    Sheet fresh;
    Swap(fresh);
}

// Exchanges the content together with its dependency index, whose ids and positions mean nothing
// without the cells they were built from. m_autoRecalc, m_recalcPending and m_inRecalc are not
// exchanged: they belong to the object, not to its content.
void Sheet::Swap(Sheet& o)
{
    std::swap(m_styles, o.m_styles);
    std::swap(m_styleIds, o.m_styleIds);
    std::swap(m_headerStyle, o.m_headerStyle);
    std::swap(m_defaultStyle, o.m_defaultStyle);
    std::swap(m_cols, o.m_cols);
    std::swap(m_rows, o.m_rows);
    std::swap(m_frozenRows, o.m_frozenRows);
    std::swap(m_frozenCols, o.m_frozenCols);
    std::swap(m_virtualRows, o.m_virtualRows);
    std::swap(m_options, o.m_options);
    std::swap(m_items, o.m_items);
    std::swap(m_depsValid, o.m_depsValid);
    std::swap(m_formulaPos, o.m_formulaPos);
    std::swap(m_idAt, o.m_idAt);
    std::swap(m_pointDeps, o.m_pointDeps);
    std::swap(m_rangeDeps, o.m_rangeDeps);
}

// ---- size ----------------------------------------------------------------------------------------------------

void Sheet::SetMaxCols(long n)
{
    n = std::clamp(n, 0L, kMaxColsLimit);
    long old = MaxCols();
    if (n == old) return;
    Column fresh;
    fresh.style = m_defaultStyle;
    // The columns must be resized before the rows, because DefaultStyleFor reads the new columns'
    // styles from m_cols below. The extra entry is the header column.
    m_cols.resize(static_cast<std::size_t>(n) + 1, fresh);
    bool lostFormula = false;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        Row* row = m_rows[r].get();
        if (!row) continue;
        if (n < old) {
            for (std::size_t c = static_cast<std::size_t>(n) + 1; c < row->cells.size(); ++c)
                if (row->cells[c].formula) lostFormula = true;
            // Keeps the rule that a stored row has exactly as many cells as m_cols has entries.
            // FindCell and ForEachCell check a column against the column count and then index the
            // row without a further test.
            row->cells.resize(static_cast<std::size_t>(n) + 1);
        } else {
            std::size_t from = row->cells.size();
            row->cells.resize(static_cast<std::size_t>(n) + 1);
            for (std::size_t c = from; c < row->cells.size(); ++c)
                row->cells[c].style = DefaultStyleFor(static_cast<long>(c), static_cast<long>(r));
        }
    }
    InvalidateDeps();
    // Remaining formulas may have read a removed column, so shrinking recalculates even when no
    // formula was lost. New columns are empty and change no result.
    if (lostFormula || n < old) RecalcAll();
}

// Added rows are null slots and cost no cell storage until something is written to them. When rows
// are cut off, a recalculation is needed if a formula went with them or if indexed formulas remain
// that may have read them.
void Sheet::SetRowCount(long n)
{
    n = std::clamp(n, 0L, kMaxRowsLimit);
    long old = RowCount();
    if (n == old) return;
    bool lostFormula = false;
    if (n < old) {
        for (std::size_t r = static_cast<std::size_t>(n) + 1; r < m_rows.size() && !lostFormula; ++r)
            if (m_rows[r])
                for (const Cell& c : m_rows[r]->cells)
                    if (c.formula) lostFormula = true;
    }
    m_rows.resize(static_cast<std::size_t>(n) + 1);
    if (lostFormula || (n < old && !m_idAt.empty())) {
        InvalidateDeps();
        RecalcAll();
    }
}

// Turns a range into ordered, clamped bounds in place and returns false when nothing is left.
// Callers must do this before indexing with it. Columns 5 to 2 become 2 to 5, and with three
// columns 2 to 3. The all-columns and all-rows flags start at 1, so they leave the headers out,
// while an explicit 0 addresses them.
bool Sheet::Resolve(Range& r) const
{
    if (r.allCols) {
        r.c1 = 1;
        r.c2 = MaxCols();
    }
    if (r.allRows) {
        r.r1 = 1;
        r.r2 = RowCount();
    }
    if (r.c1 > r.c2) std::swap(r.c1, r.c2);
    if (r.r1 > r.r2) std::swap(r.r1, r.r2);
    r.c1 = std::max(r.c1, 0L);
    r.r1 = std::max(r.r1, 0L);
    r.c2 = std::min(r.c2, MaxCols());
    r.r2 = std::min(r.r2, RowCount());
    if (r.allRows) return r.c1 <= r.c2;   // whole columns exist even without rows
    return r.c1 <= r.c2 && r.r1 <= r.r2;
}

// ---- styles --------------------------------------------------------------------------------------------------

std::uint32_t Sheet::Intern(const CellStyle& s)
{
    // An id is an index into m_styles, and styles are only ever appended here, so ids already held
    // by cells and columns stay valid. Equal styles share one id.
    auto it = m_styleIds.find(s);
    if (it != m_styleIds.end()) return it->second;
    auto id = static_cast<std::uint32_t>(m_styles.size());
    m_styles.push_back(s);
    m_styleIds.emplace(s, id);
    return id;
}

// The style of a cell whose row has no storage. The header test comes first, so header cells
// ignore the style of their column; a column outside the sheet gets the sheet default.
std::uint32_t Sheet::DefaultStyleFor(long c, long r) const
{
    if (r == 0 || c == 0) return m_headerStyle;
    if (c < 0 || c > MaxCols()) return m_defaultStyle;
    return m_cols[static_cast<std::size_t>(c)].style;
}

std::uint32_t Sheet::StyleIdAt(long c, long r) const
{
    if (const Cell* cell = FindCell(c, r)) return cell->style;
    return DefaultStyleFor(c, r);
}

// Gives the row its storage on first use. The cells take the styles the row showed until now, so
// creating it does not change its look. The caller must pass a row from 0 to the row count, as
// nothing is checked here.
Sheet::Row& Sheet::Materialise(long r)
{
    auto& slot = m_rows[static_cast<std::size_t>(r)];
    if (!slot) {
        slot = std::make_unique<Row>();
        slot->cells.resize(m_cols.size());
        for (std::size_t c = 0; c < slot->cells.size(); ++c) slot->cells[c].style = DefaultStyleFor(static_cast<long>(c), r);
    }
    return *slot;
}

// Expects a range that has been through Resolve. Without materialise, rows that have no storage
// are skipped. fn gets a reference into the row's cell vector, so it must not change the number of
// columns or drop the row.
void Sheet::ForEachCell(const Range& range, bool materialise, const std::function<void(long, long, Cell&)>& fn)
{
    auto visit = [&](long r) {
        Row* row = m_rows[static_cast<std::size_t>(r)].get();
        if (!row) {
            if (!materialise) return;
            row = &Materialise(r);
        }
        for (long c = range.c1; c <= range.c2; ++c) fn(c, r, row->cells[static_cast<std::size_t>(c)]);
    };
    // Whole columns on a sheet with virtual rows never create storage, even when materialise is
    // set. Otherwise one call on a column would allocate every row up to the row count.
    if (range.allRows && (m_virtualRows || !materialise)) {
        for (long r = std::max(range.r1, 1L); r <= range.r2; ++r)
            if (m_rows[static_cast<std::size_t>(r)]) visit(r);
        return;
    }
    for (long r = range.r1; r <= range.r2; ++r) visit(r);
}

void Sheet::ModifyStyle(Range range, const std::function<void(CellStyle&)>& change)
{
    if (!Resolve(range)) return;
    // Remembers the new id for each old one, so change runs once per distinct style and not once
    // per cell. For 10,000 cells sharing two styles it is called twice.
    std::unordered_map<std::uint32_t, std::uint32_t> memo;
    auto map = [&](std::uint32_t id) {
        auto it = memo.find(id);
        if (it != memo.end()) return it->second;
        // Works on a copy, because the stored style is shared by whatever else holds this id.
        CellStyle s = m_styles[id];
        change(s);
        std::uint32_t nid = Intern(s);
        memo.emplace(id, nid);
        return nid;
    };
    // For whole columns the column style is changed as well, which covers rows without storage and
    // rows created later. That is why ForEachCell below need not create any. With all columns
    // selected, the sheet default changes too, and columns added later take it over.
    if (range.allRows) {
        for (long c = std::max(range.c1, 1L); c <= range.c2; ++c)
            m_cols[static_cast<std::size_t>(c)].style = map(m_cols[static_cast<std::size_t>(c)].style);
        if (range.allCols) m_defaultStyle = map(m_defaultStyle);
    }
    ForEachCell(range, !range.allRows, [&](long, long, Cell& cell) { cell.style = map(cell.style); });
}

// Changes the style first and then converts the values already stored. Formula cells keep their
// value. Going to a numeric type, "1,234" becomes 1234, "abc" becomes 0 and blank text becomes
// empty; the integer type also rounds, 2.5 to 3. Going to another type, numbers become their
// FormatPlain text. Rows without storage hold no values and are passed over.
void Sheet::SetCellType(Range range, std::int16_t type)
{
    if (!Resolve(range)) return;
    ModifyStyle(range, [type](CellStyle& s) { s.type = type; });
    std::vector<std::uint64_t> changed;
    bool toNumber = type == kTypeNumber || type == kTypeInteger;
    ForEachCell(range, false, [&](long c, long r, Cell& cell) {
        if (cell.formula) return;
        if (toNumber && cell.value.kind == Value::Text) {
            double v = 0;
            if (ParseCellNumber(cell.value.text, v)) cell.value = Value::Num(type == kTypeInteger ? std::round(v) : v);
            else cell.value = Value();
            changed.push_back(Key(c, r));
        } else if (!toNumber && cell.value.kind == Value::Number) {
            cell.value = Value::Str(FormatPlain(cell.value.number));
            changed.push_back(Key(c, r));
        } else if (toNumber && type == kTypeInteger && cell.value.kind == Value::Number) {
            cell.value.number = std::round(cell.value.number);
            changed.push_back(Key(c, r));
        }
    });
    if (!changed.empty()) ValuesChanged(changed);
}

// ---- content -------------------------------------------------------------------------------------------------

const Cell* Sheet::FindCell(long c, long r) const
{
    if (r < 0 || r > RowCount() || c < 0 || c > MaxCols()) return nullptr;
    const Row* row = m_rows[static_cast<std::size_t>(r)].get();
    return row ? &row->cells[static_cast<std::size_t>(c)] : nullptr;
}

// Frees the row's storage but keeps its slot, so the row count stays the same. Afterwards the row
// reads as if never written: empty cells, column styles, default height and data 0.
void Sheet::DropRow(long r)
{
    if (!IsRowMaterialised(r)) return;
    bool hadFormula = false;
    for (const Cell& c : m_rows[static_cast<std::size_t>(r)]->cells)
        if (c.formula) hadFormula = true;
    m_rows[static_cast<std::size_t>(r)].reset();
    if (hadFormula || !m_idAt.empty()) {
        InvalidateDeps();
        RecalcAll();
    }
}

Value Sheet::CellValue(long c, long r) const
{
    const Cell* cell = FindCell(c, r);
    return cell ? cell->value : Value();
}

std::string Sheet::FormatFixed(double v, int decimals)
{
    // Rounds half away from zero on the shortest decimal form of the value (so 0.125 shows 0.13 and
    // 2461.0000000000005 shows 2461 with no decimals).
    decimals = std::clamp(decimals, 0, static_cast<int>(kMaxDecimals));
    if (!std::isfinite(v)) v = 0.0;
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    std::string s(buf, res.ptr);
    std::size_t dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    // Decided on the first digit to be dropped, before resize cuts it off. For 9.996 with two
    // decimals the fraction is "996", the third digit 6 rounds up, and "999" is left to be
    // incremented.
    bool up = frac.size() > static_cast<std::size_t>(decimals) && frac[static_cast<std::size_t>(decimals)] >= '5';
    frac.resize(static_cast<std::size_t>(decimals), '0');
    std::string digits = whole + frac;
    if (up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                // A carry out of the first digit makes the number one digit longer: "999" turns
                // into "000" and then "1000". Since intLen is counted from the right, the result
                // is "10.00".
                if (i == 0) digits.insert(digits.begin(), '1');
            } else {
                ++digits[i];
                break;
            }
        }
    }
    std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
    std::string out = digits.substr(0, intLen);
    if (decimals > 0) out += "." + digits.substr(intLen);
    // The sign is added last and only when a non-zero digit remains, so -0.004 with two decimals
    // shows 0.00 and not -0.00.
    if (v < 0 && out.find_first_not_of("0.") != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

std::string Sheet::FormatPlain(double v)
{
    if (!std::isfinite(v)) v = 0.0;
    char buf[400];
    std::to_chars_result res;
    // Ten decimals hide binary noise, so 0.1 + 0.2 gives "0.3" once the zeros are stripped. From
    // 1e15 on the shortest form is used, which may have an exponent.
    if (std::fabs(v) < 1e15) res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 10);
    else res = std::to_chars(buf, buf + sizeof buf, v);
    if (res.ec != std::errc()) return "0";
    std::string s(buf, res.ptr);
    // The test for 'e' protects exponents: stripping zeros from "1.5e+20" would leave "1.5e+2".
    if (s.find('.') != std::string::npos && s.find('e') == std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // Tiny negative values end up here: -1e-12 prints as "-0.0000000000" and is stripped to "-0".
    if (s == "-0") s = "0";
    return s;
}

// Returns false for blank text alone, which callers store as an empty cell. Text that is not a
// number returns true with v = 0. Commas are dropped wherever they stand, so "1,234.5" gives
// 1234.5.
bool Sheet::ParseCellNumber(const std::string& text, double& v)
{
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    if (b == e) return false;
    std::string s;
    s.reserve(e - b);
    for (std::size_t i = b; i < e; ++i)
        if (text[i] != ',') s += text[i];
    v = 0.0;
    const char* p = s.data();
    const char* end = p + s.size();
    bool neg = false;
    if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    // The sign has been taken already, since from_chars does not accept a plus. This test then
    // keeps out what from_chars would still read, such as a second minus or "inf".
    if (p == end || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return true;
    double x = 0;
    auto res = std::from_chars(p, end, x, std::chars_format::fixed);
    // The whole text must be used up. In fixed format "1e5" stops at the 'e', so it counts as
    // unreadable and gives 0, as does a number too large for a double.
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(x)) return true;
    v = neg ? -x : x;
    return true;
}

// The text as painted, with the cell type's decimals applied. A number cell with two decimals that
// holds 2.345 gives "2.35" here, while ValueText gives "2.345".
std::string Sheet::DisplayText(long c, long r) const
{
    const Cell* cell = FindCell(c, r);
    if (!cell) return std::string();
    switch (cell->value.kind) {
    case Value::Empty:
        return std::string();
    case Value::Text:
        return cell->value.text;
    case Value::Number: {
        const CellStyle& s = m_styles[cell->style];
        if (s.type == kTypeInteger) return FormatFixed(cell->value.number, 0);
        if (s.type == kTypeNumber) return FormatFixed(cell->value.number, s.decimals);
        return FormatPlain(cell->value.number);
    }
    }
    return std::string();
}

std::string Sheet::ValueText(long c, long r) const
{
    const Cell* cell = FindCell(c, r);
    if (!cell) return std::string();
    if (cell->value.kind == Value::Number) return FormatPlain(cell->value.number);
    return cell->value.kind == Value::Text ? cell->value.text : std::string();
}

std::string Sheet::FormulaText(long c, long r) const
{
    const Cell* cell = FindCell(c, r);
    return cell && cell->formula ? cell->formula->Text() : std::string();
}

// Stores text as the cell's type demands, so the style must be set before the content. Numeric
// cells go through ParseCellNumber, and integers are rounded. Other cells keep the text, cut to
// maxTextLength code points, or to kMaxTextLengthLimit when no positive limit is set.
void Sheet::AssignText(Cell& cell, const std::string& text)
{
    const CellStyle& s = m_styles[cell.style];
    if (s.IsNumeric()) {
        double v = 0;
        if (ParseCellNumber(text, v)) cell.value = Value::Num(s.type == kTypeInteger ? std::round(v) : v);
        else cell.value = Value();
        return;
    }
    if (text.empty()) {
        cell.value = Value();
        return;
    }
    std::string t = text;
    long limit = s.maxTextLength > 0 ? s.maxTextLength : kMaxTextLengthLimit;
    CutToCodePoints(t, std::min<long>(limit, kMaxTextLengthLimit));
    cell.value = Value::Str(std::move(t));
}

void Sheet::SetText(Range range, const std::string& text)
{
    if (!Resolve(range)) return;
    std::vector<std::uint64_t> changed;
    ForEachCell(range, true, [&](long c, long r, Cell& cell) {
        if (cell.formula) {
            // RemoveDeps reads the references from the formula still in the cell, so it has to run
            // before the reset. With an invalid index there is nothing to remove, as BuildDeps
            // starts from scratch.
            if (m_depsValid) RemoveDeps(c, r);
            cell.formula.reset();
        }
        AssignText(cell, text);
        changed.push_back(Key(c, r));
    });
    ValuesChanged(changed);
}

// Stores the number as it is: unlike AssignText, it neither rounds for the integer type nor
// converts for a text cell. A formula in the cell is discarded; a position outside the sheet is
// ignored.
void Sheet::SetNumber(long c, long r, double v)
{
    if (c < 0 || c > MaxCols() || r < 0 || r > RowCount()) return;
    Cell& cell = MutableCell(c, r);
    if (cell.formula) {
        if (m_depsValid) RemoveDeps(c, r);
        cell.formula.reset();
    }
    cell.value = Value::Num(v);
    ValuesChanged({Key(c, r)});
}

void Sheet::SetCellValue(long c, long r, Value v)
{
    if (c < 0 || c > MaxCols() || r < 0 || r > RowCount()) return;
    Cell& cell = MutableCell(c, r);
    if (cell.formula) {
        if (m_depsValid) RemoveDeps(c, r);
        cell.formula.reset();
    }
    cell.value = std::move(v);
    ValuesChanged({Key(c, r)});
}

void Sheet::SetFormula(Range range, const std::string& text)
{
    if (!Resolve(range)) return;
    std::vector<std::uint64_t> changed;
    // Parsed once and copied into each cell. The copies can be identical because the cell's row is
    // handed over when references are listed and when the formula is evaluated.
    std::unique_ptr<Formula> parsed = text.empty() ? nullptr : Formula::Parse(text);
    ForEachCell(range, true, [&](long c, long r, Cell& cell) {
        // The old formula's dependencies go before it is replaced, and the new one's are added
        // after it is in place, because both calls read the formula from the cell. Empty text
        // clears the value along with the formula.
        if (cell.formula && m_depsValid) RemoveDeps(c, r);
        if (text.empty()) {
            cell.formula.reset();
            cell.value = Value();
        } else {
            cell.formula = parsed ? std::make_unique<Formula>(*parsed) : Formula::Unparsed(text);
            if (m_depsValid) AddDeps(c, r);
        }
        changed.push_back(Key(c, r));
    });
    ValuesChanged(changed);
}

// ---- columns and rows ------------------------------------------------------------------------------------------

double Sheet::ColWidth(long c) const
{
    if (c < 0 || c > MaxCols()) return kDefaultColWidth;
    double w = m_cols[static_cast<std::size_t>(c)].width;
    // A negative stored width means none was set, so 0 remains a real width. Row heights follow
    // the same convention.
    if (w >= 0) return w;
    return c == 0 ? kDefaultHeaderColWidth : kDefaultColWidth;
}

void Sheet::SetColWidth(long c, double w)
{
    if (c < 0 || c > MaxCols() || !std::isfinite(w)) return;
    m_cols[static_cast<std::size_t>(c)].width = std::clamp(w, 0.0, 1000.0);
}

bool Sheet::ColHidden(long c) const
{
    return c >= 0 && c <= MaxCols() && m_cols[static_cast<std::size_t>(c)].hidden;
}

void Sheet::SetColHidden(long c, bool hidden)
{
    if (c >= 0 && c <= MaxCols()) m_cols[static_cast<std::size_t>(c)].hidden = hidden;
}

double Sheet::RowHeight(long r) const
{
    if (IsRowMaterialised(r)) {
        double h = m_rows[static_cast<std::size_t>(r)]->height;
        if (h >= 0) return h;
    }
    return kDefaultRowHeight;
}

bool Sheet::RowHeightSet(long r) const
{
    return IsRowMaterialised(r) && m_rows[static_cast<std::size_t>(r)]->height >= 0;
}

void Sheet::SetRowHeight(long r, double h)
{
    if (r < 0 || r > RowCount() || !std::isfinite(h)) return;
    // Setting a height creates the row's storage, since the height lives in the row.
    Materialise(r).height = std::clamp(h, 0.0, 1000.0);
}

long Sheet::RowData(long r) const
{
    return IsRowMaterialised(r) ? m_rows[static_cast<std::size_t>(r)]->data : 0;
}

void Sheet::SetRowData(long r, long v)
{
    if (r < 0 || r > RowCount()) return;
    Materialise(r).data = v;
}

// ---- structure -------------------------------------------------------------------------------------------------

void Sheet::InsertRows(long at, long count)
{
    long n = RowCount();
    if (at < 1 || at > n || count <= 0) return;
    count = std::min(count, n - at + 1);
    // The last rows rotate to the insertion point and are emptied there.
    std::rotate(m_rows.begin() + at, m_rows.end() - count, m_rows.end());
    for (long r = at; r < at + count; ++r) m_rows[static_cast<std::size_t>(r)].reset();
    for (auto& row : m_rows)
        if (row)
            for (Cell& c : row->cells)
                if (c.formula) c.formula->AdjustForInsert(at, count);
    InvalidateDeps();
    RecalcAll();
}

// The counterpart of InsertRows, again with a constant row count. With 10 rows, deleting 2 from
// row 3 moves row 5 to 3, and rows 9 and 10 become empty.
void Sheet::DeleteRows(long first, long count)
{
    long n = RowCount();
    if (first < 1 || first > n || count <= 0) return;
    count = std::min(count, n - first + 1);
    std::rotate(m_rows.begin() + first, m_rows.begin() + first + count, m_rows.end());
    for (long r = n - count + 1; r <= n; ++r) m_rows[static_cast<std::size_t>(r)].reset();
    for (auto& row : m_rows)
        if (row)
            for (Cell& c : row->cells)
                if (c.formula) c.formula->AdjustForDelete(first, count);
    InvalidateDeps();
    RecalcAll();
}

void Sheet::SortRows(long c1, long c2, long r1, long r2, const std::array<SortKey, 3>& keys)
{
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    c1 = std::max(c1, 1L);
    r1 = std::max(r1, 1L);
    c2 = std::min(c2, MaxCols());
    r2 = std::min(r2, RowCount());
    if (c1 > c2 || r1 >= r2) return;
    std::vector<SortKey> active;
    // A key with a column outside the data columns or an order other than 1 (ascending) or 2
    // (descending) is ignored; the rest apply in the order given.
    for (const SortKey& k : keys)
        if (k.col >= 1 && k.col <= MaxCols() && (k.order == 1 || k.order == 2)) active.push_back(k);
    if (active.empty()) return;

    std::vector<long> order(static_cast<std::size_t>(r2 - r1 + 1));
    std::iota(order.begin(), order.end(), r1);
    auto compareCells = [&](long col, long a, long b) {
        const Cell* x = FindCell(col, a);
        const Cell* y = FindCell(col, b);
        bool xn = x && x->value.kind == Value::Number;
        bool yn = y && y->value.kind == Value::Number;
        if (xn && yn) {
            double p = x->value.number, q = y->value.number;
            return p < q ? -1 : (p > q ? 1 : 0);
        }
        // Numbers come before anything else, and an empty cell compares as empty text. Ascending,
        // the values "b", 10, empty and 3 become 3, 10, empty, "b"; descending reverses that. Text
        // compares byte by byte.
        if (xn != yn) return xn ? -1 : 1;
        const std::string empty;
        const std::string& s = x && x->value.kind == Value::Text ? x->value.text : empty;
        const std::string& t = y && y->value.kind == Value::Text ? y->value.text : empty;
        int c = std::strcmp(s.c_str(), t.c_str());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    // Stable, so rows that tie on every key keep their present order.
    std::stable_sort(order.begin(), order.end(), [&](long a, long b) {
        for (const SortKey& k : active) {
            int c = compareCells(k.col, a, b);
            if (c != 0) return k.order == 2 ? c > 0 : c < 0;
        }
        return false;
    });

    bool wholeRows = c1 == 1 && c2 == MaxCols();
    // Sorting across all data columns moves the row objects themselves, so height and row data
    // travel with the cells. A narrower sort moves cells alone and leaves height and row data
    // where they are.
    if (wholeRows) {
        std::vector<std::unique_ptr<Row>> moved;
        moved.reserve(order.size());
        for (long r : order) moved.push_back(std::move(m_rows[static_cast<std::size_t>(r)]));
        for (std::size_t i = 0; i < moved.size(); ++i) m_rows[static_cast<std::size_t>(r1) + i] = std::move(moved[i]);
    } else {
        std::vector<std::vector<Cell>> moved;
        moved.reserve(order.size());
        // Everything is moved out before anything is written back, since each target row is also a
        // source row. Rows without storage must be created here, as their empty cells take part in
        // the exchange.
        for (long r : order) {
            Row& row = Materialise(r);
            std::vector<Cell> part;
            for (long c = c1; c <= c2; ++c) part.push_back(std::move(row.cells[static_cast<std::size_t>(c)]));
            moved.push_back(std::move(part));
        }
        for (std::size_t i = 0; i < moved.size(); ++i) {
            Row& row = Materialise(r1 + static_cast<long>(i));
            for (long c = c1; c <= c2; ++c)
                row.cells[static_cast<std::size_t>(c)] = std::move(moved[i][static_cast<std::size_t>(c - c1)]);
        }
    }
    InvalidateDeps();
    RecalcAll();
}

// ---- recalculation -----------------------------------------------------------------------------------------------

void Sheet::BuildDeps()
{
    m_formulaPos.clear();
    m_idAt.clear();
    m_pointDeps.clear();
    m_rangeDeps.clear();
    m_depsValid = true;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const Row* row = m_rows[r].get();
        if (!row) continue;
        for (std::size_t c = 0; c < row->cells.size(); ++c)
            if (row->cells[c].formula) AddDeps(static_cast<long>(c), static_cast<long>(r));
    }
}

// Gives the formula the next id, an index into m_formulaPos. Single-cell references are indexed by
// the cell they read; ranges go into a flat list that ValuesChanged scans, which avoids an entry
// per cell of a large range.
void Sheet::AddDeps(long c, long r)
{
    const Cell* cell = FindCell(c, r);
    if (!cell || !cell->formula) return;
    int id = static_cast<int>(m_formulaPos.size());
    m_formulaPos.push_back(Key(c, r));
    m_idAt[Key(c, r)] = id;
    cell->formula->ForEachReference(
        r, [&](long pc, long pr) { m_pointDeps[Key(pc, pr)].push_back(id); },
        [&](long c1, long r1, long c2, long r2) { m_rangeDeps.push_back({c1, r1, c2, r2, id}); });
}

void Sheet::RemoveDeps(long c, long r)
{
    auto it = m_idAt.find(Key(c, r));
    if (it == m_idAt.end()) return;
    int id = it->second;
    m_idAt.erase(it);
    // The slot is marked unused instead of erased, because erasing would shift the ids of later
    // formulas. RecalcAll skips the mark.
    m_formulaPos[static_cast<std::size_t>(id)] = ~0ull;
    const Cell* cell = FindCell(c, r);
    if (cell && cell->formula) {
        cell->formula->ForEachReference(
            r,
            [&](long pc, long pr) {
                auto p = m_pointDeps.find(Key(pc, pr));
                if (p == m_pointDeps.end()) return;
                auto& v = p->second;
                v.erase(std::remove(v.begin(), v.end(), id), v.end());
                if (v.empty()) m_pointDeps.erase(p);
            },
            [](long, long, long, long) {});
    }
    m_rangeDeps.erase(std::remove_if(m_rangeDeps.begin(), m_rangeDeps.end(), [id](const RangeDep& d) { return d.id == id; }),
                      m_rangeDeps.end());
}

// Recalculates what depends on the given cells. It walks outward: a formula reached through a
// changed cell is marked, and its own position joins the queue. If B1 reads A1 and C1 reads B1, a
// change to A1 reaches B1 and then C1. The seen marks make the walk end on cycles.
void Sheet::ValuesChanged(const std::vector<std::uint64_t>& cells)
{
    if (cells.empty()) return;
    if (!m_autoRecalc) {
        // The cells are not remembered, so turning recalculation on again has to run RecalcAll.
        m_recalcPending = true;
        return;
    }
    if (!m_depsValid) BuildDeps();
    if (m_idAt.empty()) return;
    std::vector<char> seen(m_formulaPos.size(), 0);
    std::vector<int> affected;
    std::vector<std::uint64_t> queue(cells.begin(), cells.end());
    auto add = [&](int id) {
        if (!seen[static_cast<std::size_t>(id)]) {
            seen[static_cast<std::size_t>(id)] = 1;
            affected.push_back(id);
            queue.push_back(m_formulaPos[static_cast<std::size_t>(id)]);
        }
    };
    // A changed cell that holds a formula itself, as after SetFormula, must be evaluated too. It
    // is already in the queue, so add is not used.
    for (std::uint64_t k : cells) {
        auto it = m_idAt.find(k);
        if (it != m_idAt.end() && !seen[static_cast<std::size_t>(it->second)]) {
            seen[static_cast<std::size_t>(it->second)] = 1;
            affected.push_back(it->second);
        }
    }
    // Walks by index and copies the key, because add appends to the queue and may move its
    // storage.
    for (std::size_t qi = 0; qi < queue.size(); ++qi) {
        std::uint64_t k = queue[qi];
        auto p = m_pointDeps.find(k);
        if (p != m_pointDeps.end())
            for (int id : p->second) add(id);
        long c = static_cast<long>(k >> 32), r = static_cast<long>(static_cast<std::uint32_t>(k));
        for (const RangeDep& d : m_rangeDeps)
            if (c >= d.c1 && c <= d.c2 && r >= d.r1 && r <= d.r2) add(d.id);
    }
    if (affected.empty()) return;
    std::vector<int> order;
    Order(affected, order);
    Evaluate(order);
}

void Sheet::SetAutoRecalc(bool on)
{
    m_autoRecalc = on;
    if (on && m_recalcPending) RecalcAll();
}

void Sheet::RecalcAll()
{
    if (!m_autoRecalc) {
        m_recalcPending = true;
        return;
    }
    m_recalcPending = false;
    if (!m_depsValid) BuildDeps();
    std::vector<int> ids;
    for (std::size_t i = 0; i < m_formulaPos.size(); ++i)
        if (m_formulaPos[i] != ~0ull) ids.push_back(static_cast<int>(i));
    if (ids.empty()) return;
    std::vector<int> order;
    Order(ids, order);
    Evaluate(order);
}

// Orders the formulas so that each comes after the formulas of the set it reads (cycles are cut).
void Sheet::Order(const std::vector<int>& ids, std::vector<int>& out)
{
    // State 0 is unvisited, 1 is on the stack and 2 is written out. The walk is depth-first with
    // its own stack, so a long chain of formulas cannot exhaust the call stack.
    std::vector<char> inSet(m_formulaPos.size(), 0), state(m_formulaPos.size(), 0);
    for (int id : ids) inSet[static_cast<std::size_t>(id)] = 1;
    auto precedents = [&](int id) {
        std::vector<int> pre;
        std::uint64_t k = m_formulaPos[static_cast<std::size_t>(id)];
        long c = static_cast<long>(k >> 32), r = static_cast<long>(static_cast<std::uint32_t>(k));
        const Cell* cell = FindCell(c, r);
        if (!cell || !cell->formula) return pre;
        auto take = [&](long pc, long pr) {
            auto it = m_idAt.find(Key(pc, pr));
            if (it != m_idAt.end() && inSet[static_cast<std::size_t>(it->second)]) pre.push_back(it->second);
        };
        cell->formula->ForEachReference(r, take, [&](long c1, long r1, long c2, long r2) {
            // Takes the cheaper way to find formulas inside a range: look up its cells, or test
            // the formulas of the set. With 3 formulas and a range of 100,000 cells, three tests
            // are enough. The area is computed as double so that it cannot overflow a 32-bit long.
            double cells = (static_cast<double>(c2) - c1 + 1) * (static_cast<double>(r2) - r1 + 1);
            if (cells <= static_cast<double>(ids.size())) {
                for (long pc = c1; pc <= c2; ++pc)
                    for (long pr = r1; pr <= r2; ++pr) take(pc, pr);
            } else {
                for (int other : ids) {
                    std::uint64_t ok = m_formulaPos[static_cast<std::size_t>(other)];
                    long oc = static_cast<long>(ok >> 32), orow = static_cast<long>(static_cast<std::uint32_t>(ok));
                    if (oc >= c1 && oc <= c2 && orow >= r1 && orow <= r2) pre.push_back(other);
                }
            }
        });
        return pre;
    };
    struct Frame {
        int id;
        std::vector<int> pre;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    for (int start : ids) {
        if (state[static_cast<std::size_t>(start)]) continue;
        state[static_cast<std::size_t>(start)] = 1;
        stack.push_back({start, precedents(start)});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < f.pre.size()) {
                int p = f.pre[f.next++];
                // A precedent already on the stack closes a cycle and is passed over, so one
                // formula of the cycle reads the value left from before.
                if (state[static_cast<std::size_t>(p)] == 0) {
                    state[static_cast<std::size_t>(p)] = 1;
                    // The push may move the frames and leave f dangling, so f must not be used
                    // after it; the next round fetches it again.
                    stack.push_back({p, precedents(p)});
                }
                continue;
            }
            state[static_cast<std::size_t>(f.id)] = 2;
            out.push_back(f.id);
            stack.pop_back();
        }
    }
}

// Writes each result into its cell at once, and later formulas read it through CellValue, so the
// sequence from Order is essential. A nested call while m_inRecalc is set returns without
// evaluating.
void Sheet::Evaluate(std::vector<int>& order)
{
    if (m_inRecalc) return;
    m_inRecalc = true;
    Formula::Lookup lookup = [this](long c, long r) { return CellValue(c, r); };
    for (int id : order) {
        std::uint64_t k = m_formulaPos[static_cast<std::size_t>(id)];
        long c = static_cast<long>(k >> 32), r = static_cast<long>(static_cast<std::uint32_t>(k));
        if (r < 0 || r > RowCount() || c < 0 || c > MaxCols()) continue;
        Row* row = m_rows[static_cast<std::size_t>(r)].get();
        if (!row) continue;
        Cell& cell = row->cells[static_cast<std::size_t>(c)];
        if (!cell.formula) continue;
        cell.value = cell.formula->Evaluate(r, lookup);
    }
    m_inRecalc = false;
}

}  // namespace grid
