/*
 * Keeps a grid sheet loaded from a template, edits it by A1 cell names and turns it into an .xlsx
 * file. OpenWorkbook has to succeed first, since the editing calls and SaveWorkbook refuse to work
 * without a sheet. Each edit resolves its names through ParseRange, then enlarges the sheet as
 * needed, with recalculation switched off. SaveWorkbook has GetSheet compute the formulas and
 * passes the sheet to WriteWorkbookFile, where WriteCells copies it cell by cell and FormatCache
 * translates the styles. The result is built in a scratch folder and only then written to its
 * destination.
 */
#include "costlist/ExcelLink.h"

#include "framework/core/Codepage.h"
#include "framework/core/File.h"
#include "framework/core/Platform.h"
#include "grid/Sheet.h"

#include <xlsxwriter.h>

#include <QDir>

#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace {

constexpr long kWorkbookMaxCols = LXW_COL_MAX;
constexpr long kWorkbookMaxRows = LXW_ROW_MAX;
// Passed to ReadWholeFile as the limit for a template: 64 MiB.
constexpr size_t kMaxTemplateBytes = 64u << 20;

// ---- texts -----------------------------------------------------------------------------------------------------------

// A grid formula in the workbook's notation: '#' (the cell's own row) becomes the row number.
std::string WorkbookFormula(const std::string& text, long row)
{
    // In row 7, "A#*B#" becomes "A7*B7". A '#' counts as the row mark only straight after a letter
    // and outside quotes, so a text such as "No#" in quotes is kept, and so is the error name
    // #REF!.
    std::string out;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') inString = !inString;
        if (!inString && ch == '#' && i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1])) &&
            text.compare(i, 5, "#REF!") != 0)
            out += std::to_string(row);
        else
            out += ch;
    }
    return out;
}

// ---- formats -----------------------------------------------------------------------------------------------------------

bool IsSystemColor(grid::Color c) { return (c & 0x80000000u) != 0; }

lxw_color_t WorkbookColor(grid::Color c)
{
    // The grid keeps red in the lowest byte and the writer wants it in the highest: pure red
    // 0x0000FF becomes 0xFF0000.
    const unsigned r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const lxw_color_t rgb = (r << 16) | (g << 8) | b;
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;   // 0 means "no colour" to the writer
}

// Two decimals give "0.00", none give "0". An empty result leaves the workbook's general format in
// place.
std::string NumberFormat(const grid::CellStyle& s)
{
    if (s.type == grid::kTypeInteger || (s.type == grid::kTypeNumber && s.decimals <= 0)) return "0";
    if (s.type == grid::kTypeNumber) return "0." + std::string(static_cast<size_t>(s.decimals), '0');
    return std::string();
}

// Style 1 and unknown styles are drawn as a thin line.
uint8_t BorderKind(std::uint8_t style)
{
    switch (style) {
    case 0: return LXW_BORDER_NONE;
    case 2: return LXW_BORDER_DASHED;
    case 3: return LXW_BORDER_DOTTED;
    default: return LXW_BORDER_THIN;
    }
}

// Makes one workbook format per grid style and hands it to all cells that share the style, instead
// of one format per cell. The formats belong to the workbook, which frees them in workbook_close,
// so the cache must not be used after that.
class FormatCache {
public:
    FormatCache(lxw_workbook* workbook, const grid::Sheet& sheet) : m_workbook(workbook), m_sheet(sheet) {}

    lxw_format* For(std::uint32_t styleId)
    {
        auto it = m_formats.find(styleId);
        if (it != m_formats.end()) return it->second;
        lxw_format* f = Make(m_sheet.Style(styleId));
        // A failed format is remembered as null too; the writer takes null as the default format,
        // so the cell still gets its value.
        m_formats.emplace(styleId, f);
        return f;
    }

private:
    lxw_format* Make(const grid::CellStyle& s)
    {
        lxw_format* f = workbook_add_format(m_workbook);
        if (!f) return nullptr;
        if (!s.fontName.empty()) format_set_font_name(f, s.fontName.c_str());
        format_set_font_size(f, s.fontSize);
        if (s.bold) format_set_bold(f);
        // System colours are not RGB values and cannot be converted, so they are left to the
        // workbook's defaults, as black text is.
        if (!IsSystemColor(s.foreColor) && s.foreColor != grid::Rgb(0, 0, 0)) format_set_font_color(f, WorkbookColor(s.foreColor));
        // White is left out as well: a solid white fill would cover the worksheet's gridlines.
        if (!IsSystemColor(s.backColor) && s.backColor != grid::Rgb(255, 255, 255)) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, WorkbookColor(s.backColor));
        }
        const std::string number = NumberFormat(s);
        if (!number.empty()) format_set_num_format(f, number.c_str());
        if (s.align == 1) format_set_align(f, LXW_ALIGN_RIGHT);
        else if (s.align == 2) format_set_align(f, LXW_ALIGN_CENTER);
        if (s.Wraps()) format_set_text_wrap(f);
        if (s.borderSides && s.borderStyle) {
            const uint8_t kind = BorderKind(s.borderStyle);
            const lxw_color_t color = IsSystemColor(s.borderColor) ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : WorkbookColor(s.borderColor);
            if (s.borderSides & grid::kBorderLeft) format_set_left(f, kind), format_set_left_color(f, color);
            if (s.borderSides & grid::kBorderRight) format_set_right(f, kind), format_set_right_color(f, color);
            if (s.borderSides & grid::kBorderTop) format_set_top(f, kind), format_set_top_color(f, color);
            // The workbook has no separate rule line, so a rule is drawn as the bottom border.
            if (s.borderSides & (grid::kBorderBottom | grid::kBorderRule))
                format_set_bottom(f, kind), format_set_bottom_color(f, color);
        }
        return f;
    }

    lxw_workbook* m_workbook;
    const grid::Sheet& m_sheet;
    std::unordered_map<std::uint32_t, lxw_format*> m_formats;
};

// A folder of its own for the writer's files, removed with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X in place, so it needs a writable, null-terminated copy of the
        // pattern. If it fails, the path stays empty, which is what callers test.
        std::string pattern = QDir::tempPath().toStdString() + "/tarvex-xlsx-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) m_path = buffer.data();
    }
    ~ScratchFolder()
    {
        if (!m_path.empty()) QDir(QString::fromStdString(m_path)).removeRecursively();
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Copies columns, then rows and cells, and stops at the first error. The grid counts from 1 and
// the writer from 0, hence the "- 1" on each index. Formula results are taken as they stand in the
// sheet, so they must have been computed before.
lxw_error WriteCells(lxw_worksheet* ws, const grid::Sheet& sheet, FormatCache& formats)
{
    for (long c = 1; c <= sheet.MaxCols(); ++c) {
        lxw_row_col_options options{};
        options.hidden = sheet.ColHidden(c) ? 1 : 0;
        const auto col = static_cast<lxw_col_t>(c - 1);
        // The column's own style becomes its default format, which is why unstyled cells need not
        // be written below.
        const lxw_error e = worksheet_set_column_opt(ws, col, col, sheet.ColWidth(c), formats.For(sheet.ColumnStyleId(c)), &options);
        if (e != LXW_NO_ERROR) return e;
    }
    for (long r = 1; r <= sheet.RowCount(); ++r) {
        if (!sheet.IsRowMaterialised(r)) continue;
        const auto row = static_cast<lxw_row_t>(r - 1);
        if (sheet.RowHeightSet(r)) {
            // No row format is given, since it would take precedence over the column formats.
            const lxw_error e = worksheet_set_row(ws, row, sheet.RowHeight(r), nullptr);
            if (e != LXW_NO_ERROR) return e;
        }
        for (long c = 1; c <= sheet.MaxCols(); ++c) {
            const grid::Cell* cell = sheet.FindCell(c, r);
            if (!cell) continue;
            const auto col = static_cast<lxw_col_t>(c - 1);
            lxw_format* format = formats.For(cell->style);
            lxw_error e = LXW_NO_ERROR;
            if (cell->formula) {
                // The formula goes out together with its last result, so a program that does not
                // recalculate on opening still shows a value.
                const std::string formula = WorkbookFormula(cell->formula->Text(), r);
                if (cell->value.kind == grid::Value::Text)
                    e = worksheet_write_formula_str(ws, row, col, formula.c_str(), format,
                                                    CExcelLink::CleanText(cell->value.text).c_str());
                else
                    e = worksheet_write_formula_num(ws, row, col, formula.c_str(), format, cell->value.AsNumber());
            } else if (cell->value.kind == grid::Value::Number) {
                e = worksheet_write_number(ws, row, col, cell->value.number, format);
            } else if (cell->value.kind == grid::Value::Text && !cell->value.text.empty()) {
                e = worksheet_write_string(ws, row, col, CExcelLink::CleanText(cell->value.text).c_str(), format);
            } else if (cell->style != sheet.ColumnStyleId(c)) {
                // An empty cell is written only if its style differs from the column's; otherwise
                // the column format already covers it.
                e = worksheet_write_blank(ws, row, col, format);
            }
            if (e != LXW_NO_ERROR) return e;
        }
    }
    return LXW_NO_ERROR;
}

}  // namespace

// ---- the workbook file ---------------------------------------------------------------------------------------------

BOOL WriteWorkbookFile(const grid::Sheet& sheet, LPCTSTR path, CString* error)
{
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return FALSE;
    };
    if (!path || !*path) return fail("no file name");
    if (sheet.MaxCols() > kWorkbookMaxCols || sheet.RowCount() > kWorkbookMaxRows) return fail("too many cells for a workbook");
    ScratchFolder scratch;
    if (scratch.Path().empty()) return fail("no temporary folder");
    const std::string book = scratch.Path() + "/book.xlsx";
    lxw_workbook_options options{};
    // The writer's own temporary files go into the scratch folder too, so they disappear with it.
    options.tmpdir = const_cast<char*>(scratch.Path().c_str());
    lxw_workbook* workbook = workbook_new_opt(book.c_str(), &options);
    if (!workbook) return fail("the workbook cannot be made");
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_error e = worksheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (e == LXW_NO_ERROR) {
        // Printed landscape, one page wide (the description column alone is as wide as a portrait page).
        worksheet_set_landscape(worksheet);
        worksheet_fit_to_pages(worksheet, 1, 0);
        FormatCache formats(workbook, sheet);
        e = WriteCells(worksheet, sheet, formats);
    }
    // The workbook is closed even after an error, because closing is also what frees it. The
    // earlier error is reported first, being the cause.
    const lxw_error closed = workbook_close(workbook);
    if (e != LXW_NO_ERROR) return fail(lxw_strerror(e));
    if (closed != LXW_NO_ERROR) return fail(lxw_strerror(closed));
    // The finished book is read back and written to path in one step, so a failure up to this
    // point has not touched the file there. The scratch folder lives until the function returns.
    std::string bytes;
    if (!ReadWholeFile(book.c_str(), bytes)) return fail("the workbook cannot be read back");
    if (!AtomicWriteFile(path, bytes)) return fail("the file cannot be written");
    return TRUE;
}

// ---- CExcelLink ----------------------------------------------------------------------------------------------------

CExcelLink::CExcelLink() = default;
CExcelLink::~CExcelLink() = default;

// Recalculation is off during the edits; turning it on computes the formulas, and turning it off
// again keeps later edits cheap.
const grid::Sheet* CExcelLink::GetSheet()
{
    if (m_pSheet) {
        m_pSheet->SetAutoRecalc(true);
        m_pSheet->SetAutoRecalc(false);
    }
    return m_pSheet.get();
}

BOOL CExcelLink::ShowExcel(int visible)
{
    m_bVisible = visible != 0;
    return TRUE;
}

BOOL CExcelLink::OpenWorkbook(LPCTSTR templatePath, LPCTSTR path)
{
    std::string bytes;
    if (!templatePath || !ReadWholeFile(templatePath, bytes, kMaxTemplateBytes)) return FALSE;
    // The template is loaded into a new sheet that replaces the current one only once it is
    // complete, so a failed open leaves the earlier workbook in place.
    auto sheet = std::make_unique<grid::Sheet>();
    if (!sheet->Deserialize(bytes)) return FALSE;
    sheet->SetAutoRecalc(false);   // the formulas are computed once, before the workbook is written
    m_pSheet = std::move(sheet);
    m_strPath = path;
    return TRUE;
}

BOOL CExcelLink::SaveWorkbook()
{
    if (!m_pSheet || !WriteWorkbookFile(*GetSheet(), m_strPath)) return FALSE;
    if (m_bVisible) Platform().ShellOpen(m_strPath);   // the file is written; opening it is the desktop's
    return TRUE;
}

// Reads the letters as a base-26 number with A as 1: "AA10" gives 1 * 26 + 1 = 27, row 10. The row
// may not start with 0, so "A0" and "A01" are refused. col and row are set only on success.
BOOL CExcelLink::ParseCellName(LPCTSTR name, long& col, long& row)
{
    const char* p = name ? name : "";
    long c = 0;
    int letters = 0;
    for (; std::isalpha(static_cast<unsigned char>(*p)); ++p) {
        // Three letters are enough for the last column, XFD, and the cap keeps c small.
        if (++letters > 3) return FALSE;
        c = c * 26 + (std::toupper(static_cast<unsigned char>(*p)) - 'A' + 1);
    }
    if (letters == 0 || *p < '1' || *p > '9') return FALSE;
    long r = 0;
    for (; *p; ++p) {
        // The limit is tested before each further digit, so a long run of digits cannot overflow
        // r.
        if (*p < '0' || *p > '9' || r > kWorkbookMaxRows) return FALSE;
        r = r * 10 + (*p - '0');
    }
    if (c > kWorkbookMaxCols || r > kWorkbookMaxRows) return FALSE;
    col = c;
    row = r;
    return TRUE;
}

// Decides whether a text may become a number without losing anything. "007" is refused and keeps
// its zeros as text; "1e5", ".5" and "5." are refused as well.
BOOL CExcelLink::IsPlainDecimal(LPCTSTR text)
{
    const char* p = text ? text : "";
    if (*p == '-') ++p;
    if (*p < '0' || *p > '9' || (p[0] == '0' && p[1] >= '0' && p[1] <= '9')) return FALSE;
    int digits = 0;
    bool significant = false;
    // Leading zeros do not count as digits: "0.00125" has 3, while "1.50" also has 3 because
    // trailing zeros do count.
    auto digit = [&](char ch) {
        if (ch != '0') significant = true;
        if (significant) ++digits;
    };
    for (; *p >= '0' && *p <= '9'; ++p) digit(*p);
    if (*p == '.') {
        ++p;
        if (*p < '0' || *p > '9') return FALSE;
        for (; *p >= '0' && *p <= '9'; ++p) digit(*p);
    }
    return *p == '\0' && digits <= 15;
}

std::string CExcelLink::CleanText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    long characters = 0;
    // The limit counts characters rather than bytes, so a multi-byte character is never cut in
    // half; CR LF counts as one.
    for (size_t i = 0; i < text.size() && characters < kExcelMaxTextLength; ++characters) {
        char32_t c = 0;
        const size_t len = NextUtf8CodePoint(text, i, c);
        if (text[i] == '\r') {   // line breaks of a cell are LF
            out += '\n';
            i += i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        } else if (len == 0) {
            out += "\xEF\xBF\xBD";   // U+FFFD for a byte that is not UTF-8
            ++i;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

// The two corners may come in any order: "D9" and "B2" give columns 2 to 4, rows 2 to 9. It also
// refuses when no workbook is open, so callers may use m_pSheet after it succeeds.
BOOL CExcelLink::ParseRange(LPCTSTR first, LPCTSTR last, long& c1, long& r1, long& c2, long& r2) const
{
    if (!m_pSheet || !ParseCellName(first, c1, r1) || !ParseCellName(last, c2, r2)) return FALSE;
    if (c2 < c1) std::swap(c1, c2);
    if (r2 < r1) std::swap(r1, r2);
    return TRUE;
}

// Only ever enlarges the sheet.
void CExcelLink::EnsureSize(long col, long row)
{
    if (col > m_pSheet->MaxCols()) m_pSheet->SetMaxCols(col);
    if (row > m_pSheet->RowCount()) m_pSheet->SetRowCount(row);
}

BOOL CExcelLink::SetValue(LPCTSTR first, LPCTSTR last, LPCTSTR value, int kind)
{
    long c1, r1, c2, r2;
    if (!ParseRange(first, last, c1, r1, c2, r2)) return FALSE;
    if (c2 > grid::Sheet::kMaxColsLimit) return FALSE;
    const std::string text(value ? value : "");
    grid::Sheet& sheet = *m_pSheet;
    if (kind == 1) {
        std::string formula;
        for (char ch : text)
            if (ch != ' ') formula += ch;
        if (!formula.empty() && formula[0] == '=') formula.erase(0, 1);
        // Parsed before EnsureSize, so a formula that is refused does not enlarge the sheet.
        if (formula.empty() || !grid::Formula::Parse(formula)) return FALSE;
        EnsureSize(c2, r2);
        sheet.SetFormula(grid::Range{c1, c2, r1, r2}, formula);
        return TRUE;
    }
    EnsureSize(c2, r2);
    if (text.empty()) {
        sheet.SetFormula(grid::Range{c1, c2, r1, r2}, std::string());
        return TRUE;
    }
    // What IsPlainDecimal refuses is stored as cleaned text.
    const grid::Value v = IsPlainDecimal(text.c_str()) ? grid::Value::Num(std::strtod(text.c_str(), nullptr))
                                                        : grid::Value::Str(CleanText(text));
    for (long r = r1; r <= r2; ++r)
        for (long c = c1; c <= c2; ++c) sheet.SetCellValue(c, r, v);
    return TRUE;
}

BOOL CExcelLink::Insert(LPCTSTR first, LPCTSTR last, int shift)
{
    long c1, r1, c2, r2;
    if (!ParseRange(first, last, c1, r1, c2, r2)) return FALSE;
    grid::Sheet& sheet = *m_pSheet;
    const long count = r2 - r1 + 1;
    if (sheet.RowCount() + count > kWorkbookMaxRows) return FALSE;
    // Inserting beyond the last row counts as done and leaves the sheet's size alone.
    if (r1 > sheet.RowCount()) return TRUE;   // nothing below to move
    // The sheet is lengthened first to give the rows moving down a place: inserting rows 5 to 6
    // into 20 rows makes 22.
    sheet.SetRowCount(sheet.RowCount() + count);
    sheet.InsertRows(r1, count);
    return TRUE;
}

BOOL CExcelLink::Copy(LPCTSTR sourceFirst, LPCTSTR sourceLast, LPCTSTR targetFirst, LPCTSTR targetLast)
{
    long c1, r1, c2, r2, tc, tr, tc2, tr2;
    if (!ParseRange(sourceFirst, sourceLast, c1, r1, c2, r2) || !ParseRange(targetFirst, targetLast, tc, tr, tc2, tr2))
        return FALSE;
    grid::Sheet& sheet = *m_pSheet;
    c2 = std::min(c2, sheet.MaxCols());   // columns beyond the workbook's hold nothing
    if (c2 < c1) return TRUE;
    struct Source {
        grid::CellStyle style;
        grid::Value value;
        std::string formula;
    };
    // The whole source is read before anything is written, so source and target may overlap. A
    // height of -1 marks a row without one of its own, and the target row then keeps its height.
    std::vector<Source> cells;
    std::vector<double> heights;
    for (long r = r1; r <= r2; ++r) {
        heights.push_back(sheet.RowHeightSet(r) ? sheet.RowHeight(r) : -1.0);
        for (long c = c1; c <= c2; ++c) cells.push_back({sheet.StyleAt(c, r), sheet.CellValue(c, r), sheet.FormulaText(c, r)});
    }
    // The size comes from the source; of the target range only the top left corner counts. B2:C3
    // copied to E10 ends at F11.
    const long lastRow = tr + (r2 - r1), lastCol = tc + (c2 - c1);
    if (lastRow > kWorkbookMaxRows || lastCol > grid::Sheet::kMaxColsLimit) return FALSE;
    EnsureSize(lastCol, lastRow);
    size_t i = 0;
    for (long r = 0; r <= r2 - r1; ++r) {
        if (heights[static_cast<size_t>(r)] >= 0) sheet.SetRowHeight(tr + r, heights[static_cast<size_t>(r)]);
        for (long c = 0; c <= c2 - c1; ++c, ++i) {
            const Source& s = cells[i];
            const grid::Range at{tc + c, tc + c, tr + r, tr + r};
            sheet.ModifyStyle(at, [&s](grid::CellStyle& style) { style = s.style; });
            // The formula text is copied unchanged, so a '#' in it now means the target's row.
            if (!s.formula.empty()) sheet.SetFormula(at, s.formula);
            else sheet.SetCellValue(tc + c, tr + r, s.value);
        }
    }
    return TRUE;
}
