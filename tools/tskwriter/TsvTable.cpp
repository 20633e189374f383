/*
 * Converts text between UTF-8 and Windows-1252 and parses a TSV text into a Table. The parser cuts
 * the text into lines and the lines into cells, taking field names from the first line and one
 * record from each later line. It unescapes and splits each cell while it is still UTF-8, and only
 * then passes each value through the same encoder that the field names use. Parsing stops at the
 * first problem, with a message that gives its place.
 */
#include "tskwriter/TsvTable.h"

#include "framework/core/Codepage.h"

#include <cstdio>
#include <set>

namespace tsk {

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

bool Utf8ToCp1252(std::string_view utf8, std::string* out, std::string* error)
{
    CString bytes;
    Utf8To1252Failure bad;
    if (!TryEncodeUtf8To1252(utf8, bytes, &bad)) {
        if (error) {
            // A zero length marks malformed input, where there is no character to show. Offsets
            // count from 0 and messages from 1, so in "aΩ" the Ω at offset 1 is reported as U+03A9
            // at byte 2.
            if (bad.length == 0) {
                *error = "invalid UTF-8 at byte " + std::to_string(bad.offset + 1);
            } else {
                char buf[128];
                std::snprintf(buf, sizeof buf, "character U+%04lX (%.*s) at byte %zu is not in Windows-1252",
                              static_cast<unsigned long>(bad.character), static_cast<int>(bad.length),
                              utf8.data() + bad.offset, bad.offset + 1);
                *error = buf;
            }
        }
        return false;
    }
    *out = std::move(bytes.str());
    return true;
}

std::string Cp1252ToUtf8(std::string_view cp1252) { return std::move(Decode1252ToUtf8(cp1252).str()); }

bool ParseTsv(std::string_view text, Table* out, std::string* error)
{
    // Filled locally and moved to *out only at the end, so a failed parse leaves the caller's
    // table untouched.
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
    // Yields one cell more than there are tabs: "a\t" gives "a" and an empty cell, and an empty
    // line gives one empty cell.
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
    // Reached for empty text or a lone byte-order mark. A text of just a line feed has one empty
    // line and fails below on its empty field name.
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
            // The field is simply absent from the record; an empty part beside a '|' is an error
            // instead.
            if (cell.empty())
                continue;
            std::vector<std::string> values(1);
            // Going byte by byte is sound in UTF-8, since bytes of multi-byte characters are never
            // ASCII. For example, a|b\|c gives the values "a" and "b|c".
            for (std::size_t i = 0; i < cell.size(); ++i) {
                const char c = cell[i];
                if (c == '|') {
                    values.emplace_back();
                } else if (c == '\\') {
                    if (i + 1 == cell.size())
                        return fail(where + "backslash at the end of the cell");
                    // Advancing i consumes the escaped character, so an escaped '|' is not seen as
                    // a separator.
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
                // Catches "a|", "|a" and "a||b"; in "a|" it is value 2 that is empty.
                if (values[v].empty())
                    return fail(where + "empty value (value " + std::to_string(v + 1) + ")");
                if (!Utf8ToCp1252(values[v], &bytes, &why))
                    return fail(where + why);
                // The limit applies to encoded bytes: 200 times "é" is 400 bytes in UTF-8 but
                // counts as 200 here.
                if (bytes.size() > kMaxTextBytes)
                    return fail(where + "text of " + std::to_string(bytes.size()) +
                                " bytes in Windows-1252 is over 256");
                rec.Add(static_cast<int>(f), std::move(bytes));
            }
        }
        // A row of nothing but tabs passes the cell count and is stopped here, as is a blank line
        // in a one-field table.
        if (rec.values.empty())
            return fail(row + ": no values (a record needs at least one)");
    }
    *out = std::move(table);
    return true;
}

}  // namespace tsk
