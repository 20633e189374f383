#include "tskwriter/TsvTable.h"

#include <cstdio>
#include <set>

namespace tsk {

namespace {

// Characters of bytes 80..9F; 0 where the byte has none.
const char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t ByteToChar(uint8_t b)
{
    if (b < 0x80 || b >= 0xA0)
        return b;
    return kHigh[b - 0x80] ? kHigh[b - 0x80] : b;
}

int CharToByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    if (c < 0xA0)  // only the five bytes without a character map to themselves
        return kHigh[c - 0x80] == 0 ? static_cast<int>(c) : -1;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Next character of valid UTF-8 at s[i]; -1 when invalid (overlong, surrogate, cut, too big).
long NextUtf8(std::string_view s, std::size_t& i)
{
    const uint8_t b0 = static_cast<uint8_t>(s[i]);
    int n;
    char32_t c;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 2;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 3;
        c = b0 & 0x07;
    } else {
        return -1;
    }
    if (i + n >= s.size())
        return -1;
    for (int k = 1; k <= n; ++k) {
        const uint8_t b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return -1;
        c = (c << 6) | (b & 0x3F);
    }
    if ((n == 2 && c < 0x800) || (n == 3 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return -1;
    i += n + 1;
    return static_cast<long>(c);
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

bool Utf8ToCp1252(std::string_view utf8, std::string* out, std::string* error)
{
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t at = i;
        const long c = NextUtf8(utf8, i);
        if (c < 0) {
            if (error)
                *error = "invalid UTF-8 at byte " + std::to_string(at + 1);
            return false;
        }
        const int b = CharToByte(static_cast<char32_t>(c));
        if (b < 0) {
            if (error) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "character U+%04lX (%.*s) at byte %zu is not in Windows-1252",
                              static_cast<unsigned long>(c), static_cast<int>(i - at), utf8.data() + at, at + 1);
                *error = buf;
            }
            return false;
        }
        result += static_cast<char>(b);
    }
    *out = std::move(result);
    return true;
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252)
        AppendUtf8(out, ByteToChar(static_cast<uint8_t>(ch)));
    return out;
}

bool ParseTsv(std::string_view text, Table* out, std::string* error)
{
    Table table;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Split into lines; a final line feed ends the last row rather than starting an empty one.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    auto split = [](std::string_view line) {
        std::vector<std::string_view> cells;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos)
                return cells;
            start = tab + 1;
        }
    };
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (lines.empty())
        return fail("line 1: no header row of field names");
    const std::vector<std::string_view> header = split(lines[0]);
    std::set<std::string> seen;
    for (std::size_t f = 0; f < header.size(); ++f) {
        std::string name, why;
        const std::string where = "line 1, field " + std::to_string(f + 1) + ": ";
        if (header[f].empty())
            return fail(where + "empty field name");
        if (header[f].find('\0') != std::string_view::npos)
            return fail(where + "field name holds a NUL byte");
        if (!Utf8ToCp1252(header[f], &name, &why))
            return fail(where + why);
        if (!seen.insert(name).second)
            return fail(where + "duplicate field name " + Quote(header[f]));
        table.AddField(name);
    }
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const int record = static_cast<int>(l) - 1;
        const std::string row = "line " + std::to_string(l + 1) + " (record " + std::to_string(record) + ")";
        const std::vector<std::string_view> cells = split(lines[l]);
        if (cells.size() != header.size())
            return fail(row + ": " + std::to_string(cells.size()) + " cells, but " +
                        std::to_string(header.size()) + " field names");
        Record& rec = table.AddRecord();
        for (std::size_t f = 0; f < cells.size(); ++f) {
            const std::string where = row + ", field " + Quote(header[f]) + ": ";
            const std::string_view cell = cells[f];
            if (cell.empty())
                continue;
            std::vector<std::string> values(1);
            for (std::size_t i = 0; i < cell.size(); ++i) {
                const char c = cell[i];
                if (c == '|') {
                    values.emplace_back();
                } else if (c == '\\') {
                    if (i + 1 == cell.size())
                        return fail(where + "backslash at the end of the cell");
                    switch (cell[++i]) {
                    case 't': values.back() += '\t'; break;
                    case 'n': values.back() += '\n'; break;
                    case 'r': values.back() += '\r'; break;
                    case '\\': values.back() += '\\'; break;
                    case '|': values.back() += '|'; break;
                    default:
                        return fail(where + "unknown escape \\" + std::string(1, cell[i]));
                    }
                } else if (c == '\0') {
                    return fail(where + "NUL byte in the text");
                } else {
                    values.back() += c;
                }
            }
            for (std::size_t v = 0; v < values.size(); ++v) {
                std::string bytes, why;
                if (values[v].empty())
                    return fail(where + "empty value (value " + std::to_string(v + 1) + ")");
                if (!Utf8ToCp1252(values[v], &bytes, &why))
                    return fail(where + why);
                if (bytes.size() > kMaxTextBytes)
                    return fail(where + "text of " + std::to_string(bytes.size()) +
                                " bytes in Windows-1252 is over 256");
                rec.Add(static_cast<int>(f), std::move(bytes));
            }
        }
        if (rec.values.empty())
            return fail(row + ": no values (a record needs at least one)");
    }
    *out = std::move(table);
    return true;
}

}  // namespace tsk
