/*
 * Reads a line-based text description of a grid layout and applies it to a grid::Sheet. Build
 * splits the text into lines, Tokenize cuts each line into tokens, and Command carries out the
 * line at once, using the small parsers for numbers, colours and ranges and ApplyStyle for cell
 * formatting. A flag held by Build and passed to Command makes the sheet command come before the
 * others, since their ranges are checked against the sheet's current size. The first error stops
 * the run, and whatever earlier lines changed stays in the sheet.
 */
#include "gridbuild/LayoutText.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace gridtext {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Returns false only for a quote left open at the end of the line. A blank or comment line
// succeeds with no tokens.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error)
{
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // Carriage return counts as a blank, so text with CRLF line ends reads the same as text
        // with LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a token would begin, so the # in fore=#FF8000 is part of the value and
        // does not start a comment.
        if (c == '#') break;
        Token t;
        // key="value" keeps the key and the quoted value in one token.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                t.quoted = true;
                ++i;
                for (;;) {
                    if (i >= line.size()) {
                        error = "unterminated text";
                        return false;
                    }
                    char q = line[i++];
                    if (q == '"') break;
                    // A backslash takes the next character literally, which is how a quote or a
                    // backslash gets into quoted text; \n is the one escape that turns into
                    // something else, a line break.
                    if (q == '\\' && i < line.size()) {
                        char e = line[i++];
                        t.text += e == 'n' ? '\n' : e;
                    } else {
                        t.text += q;
                    }
                }
                // The closing quote does not end the token: characters that follow it directly are
                // joined on until a blank. The pair "" adds nothing but still yields a token, so
                // an empty text can be passed as an argument.
                continue;
            }
            t.text += line[i++];
        }
        out.push_back(t);
    }
    return true;
}

bool Number(const std::string& s, double& v)
{
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole string has to be consumed, so "12px" fails although strtod would read 12 from it.
    return end && *end == '\0';
}

// Parses through double and accepts values without a fraction, so "3.0" and "1e3" pass as 3 and
// 1000 while "2.5" is refused.
bool Integer(const std::string& s, long& v)
{
    double d;
    if (!Number(s, d) || d != static_cast<double>(static_cast<long>(d))) return false;
    v = static_cast<long>(d);
    return true;
}

// Takes either # with six hex digits, where #FF8000 gives Rgb(255, 128, 0), or a non-negative
// integer that is stored as the colour value unchanged.
bool Color(const std::string& s, grid::Color& c)
{
    if (s.size() == 7 && s[0] == '#') {
        char* end = nullptr;
        unsigned long rgb = std::strtoul(s.c_str() + 1, &end, 16);
        if (!end || *end) return false;
        c = grid::Rgb(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
        return true;
    }
    long v;
    if (!Integer(s, v) || v < 0) return false;
    c = static_cast<grid::Color>(v);
    return true;
}

// "N", "A-B" or "*".
bool Span(const std::string& s, long& lo, long& hi, bool& all)
{
    // For "*" lo and hi are left untouched, so callers must look at all before they use them.
    all = s == "*";
    if (all) return true;
    std::size_t dash = s.find('-');
    if (dash == std::string::npos) return Integer(s, lo) && (hi = lo, lo >= 0);
    // A leading minus also lands here: "-1" has an empty part before the dash, which Integer
    // refuses. A reversed span such as "5-2" fails on hi >= lo.
    return Integer(s.substr(0, dash), lo) && Integer(s.substr(dash + 1), hi) && lo >= 0 && hi >= lo;
}

// Columns come before the comma and rows after it: "2-4,*" sets c1 to 2, c2 to 4 and allRows.
bool ParseRange(const std::string& s, grid::Range& r)
{
    std::size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    return Span(s.substr(0, comma), r.c1, r.c2, r.allCols) && Span(s.substr(comma + 1), r.r1, r.r2, r.allRows);
}

// Applies one key=value pair to the range. Each line below parses first and changes the sheet only
// after &&, so a bad value leaves the styles alone and sets error.
bool ApplyStyle(grid::Sheet& sheet, const grid::Range& range, const std::string& key, const std::string& value,
                std::string& error)
{
    double d = 0;
    long n = 0;
    grid::Color c = 0;
    // These helpers use the comma operator to store the message and still yield false. They fill
    // the shared d, n or c, which the style lambdas then read.
    auto num = [&] { return Number(value, d) || (error = "bad number " + value, false); };
    auto integer = [&] { return Integer(value, n) || (error = "bad integer " + value, false); };
    auto flag = [&] { return (Integer(value, n) && (n == 0 || n == 1)) || (error = "bad flag " + value, false); };
    auto colour = [&] { return Color(value, c) || (error = "bad colour " + value, false); };
    // The change refers to this function's locals, so ModifyStyle has to run it before ApplyStyle
    // returns.
    auto set = [&](auto change) { sheet.ModifyStyle(range, change); return true; };
    if (key == "type") return integer() && (sheet.SetCellType(range, static_cast<std::int16_t>(n)), true);
    if (key == "decimals") return integer() && set([&](grid::CellStyle& s) { s.decimals = static_cast<std::int16_t>(n); });
    if (key == "maxlen") return integer() && set([&](grid::CellStyle& s) { s.maxTextLength = static_cast<std::int32_t>(n); });
    if (key == "min") return num() && set([&](grid::CellStyle& s) { s.minValue = d; });
    if (key == "max") return num() && set([&](grid::CellStyle& s) { s.maxValue = d; });
    if (key == "fore") return colour() && set([&](grid::CellStyle& s) { s.foreColor = c; });
    if (key == "back") return colour() && set([&](grid::CellStyle& s) { s.backColor = c; });
    if (key == "border-color") return colour() && set([&](grid::CellStyle& s) { s.borderColor = c; });
    if (key == "font") return set([&](grid::CellStyle& s) { s.fontName = value; });
    if (key == "size") return num() && set([&](grid::CellStyle& s) { s.fontSize = static_cast<float>(d); });
    if (key == "border") return integer() && set([&](grid::CellStyle& s) { s.borderSides = static_cast<std::uint8_t>(n); });
    if (key == "border-style") return integer() && set([&](grid::CellStyle& s) { s.borderStyle = static_cast<std::uint8_t>(n); });
    if (key == "bold") return flag() && set([&](grid::CellStyle& s) { s.bold = n != 0; });
    if (key == "lock") return flag() && set([&](grid::CellStyle& s) { s.lock = n != 0; });
    if (key == "wrap") return flag() && set([&](grid::CellStyle& s) { s.wrap = n != 0; });
    if (key == "multiline") return flag() && set([&](grid::CellStyle& s) { s.multiLine = n != 0; });
    if (key == "align") return integer() && set([&](grid::CellStyle& s) { s.align = static_cast<std::int16_t>(n); });
    if (key == "o155") return integer() && set([&](grid::CellStyle& s) { s.option155 = static_cast<std::int16_t>(n); });
    if (key == "o156") return integer() && set([&](grid::CellStyle& s) { s.option156 = static_cast<std::int16_t>(n); });
    if (key == "o159") return flag() && set([&](grid::CellStyle& s) { s.option159 = n != 0; });
    if (key == "o165") return flag() && set([&](grid::CellStyle& s) { s.option165 = n != 0; });
    if (key == "o166") return flag() && set([&](grid::CellStyle& s) { s.option166 = n != 0; });
    if (key == "o173") return integer() && set([&](grid::CellStyle& s) { s.option173 = static_cast<std::int32_t>(n); });
    if (key == "o181") return integer() && set([&](grid::CellStyle& s) { s.option181 = static_cast<std::int16_t>(n); });
    if (key == "o193") return integer() && set([&](grid::CellStyle& s) { s.option193 = static_cast<std::int16_t>(n); });
    error = "unknown style key " + key;
    return false;
}

// Runs one tokenized line. It needs at least one token, which Build ensures, and an empty error on
// entry, which the option and item branch relies on.
bool Command(const std::vector<Token>& t, grid::Sheet& sheet, bool& sized, std::string& error)
{
    const std::string& cmd = t[0].text;
    // The count n includes the command word, so need(3) means two arguments, and the message
    // reports n - 1.
    auto need = [&](std::size_t n) { return t.size() == n || (error = cmd + " takes " + std::to_string(n - 1) + " arguments", false); };
    if (cmd == "sheet") {
        for (std::size_t i = 1; i < t.size(); ++i) {
            std::size_t eq = t[i].text.find('=');
            long v;
            if (eq == std::string::npos || !Integer(t[i].text.substr(eq + 1), v) || v < 0) {
                error = "bad sheet setting " + t[i].text;
                return false;
            }
            std::string k = t[i].text.substr(0, eq);
            if (k == "cols") sheet.SetMaxCols(v);
            else if (k == "rows") sheet.SetRowCount(v);
            else if (k == "frozen-rows") sheet.SetFrozenRows(v);
            else if (k == "frozen-cols") sheet.SetFrozenCols(v);
            else return error = "unknown sheet setting " + k, false;
        }
        // Set only once every setting has been accepted; settings ahead of a bad one have already
        // been applied by then.
        sized = true;
        return true;
    }
    if (!sized) return error = "the sheet command comes first", false;
    if (cmd == "style" || cmd == "text" || cmd == "formula") {
        if (t.size() < 2) return error = cmd + " needs a range", false;
        grid::Range range;
        if (!ParseRange(t[1].text, range)) return error = "bad range " + t[1].text, false;
        // Resolve gets a copy, so the range handed to the sheet calls below is still the one
        // parsed, with its allCols and allRows flags. The upper bounds are inclusive: with 10
        // columns, c2 may be 10.
        grid::Range check = range;
        if (!sheet.Resolve(check) || (!range.allCols && range.c2 > sheet.MaxCols()) ||
            (!range.allRows && range.r2 > sheet.RowCount()))
            return error = "range outside the sheet " + t[1].text, false;
        if (cmd == "text") return need(3) && (sheet.SetText(range, t[2].text), true);
        if (cmd == "formula") return need(3) && (sheet.SetFormula(range, t[2].text), true);
        for (std::size_t i = 2; i < t.size(); ++i) {
            // Splits at the first =, so the value may contain further ones.
            std::size_t eq = t[i].text.find('=');
            if (eq == std::string::npos) return error = "style takes key=value, not " + t[i].text, false;
            if (!ApplyStyle(sheet, range, t[i].text.substr(0, eq), t[i].text.substr(eq + 1), error)) return false;
        }
        return true;
    }
    if (cmd == "width" || cmd == "hidden" || cmd == "height") {
        if (!need(cmd == "hidden" ? 2 : 3)) return false;
        long lo, hi;
        bool all;
        if (!Span(t[1].text, lo, hi, all)) return error = "bad span " + t[1].text, false;
        long count = cmd == "height" ? sheet.RowCount() : sheet.MaxCols();
        // "*" runs from 1 to the count and leaves out index 0, which an explicit "0" does reach.
        // With a count of zero the loop below does nothing.
        if (all) lo = 1, hi = count;
        if (hi > count) return error = "outside the sheet " + t[1].text, false;
        double v = 0;
        if (cmd != "hidden" && !Number(t[2].text, v)) return error = "bad number " + t[2].text, false;
        for (long i = lo; i <= hi; ++i) {
            if (cmd == "width") sheet.SetColWidth(i, v);
            else if (cmd == "hidden") sheet.SetColHidden(i, true);
            else sheet.SetRowHeight(i, v);
        }
        return true;
    }
    if (cmd == "option" || cmd == "item") {
        long id, v;
        // need has already written its own message when the argument count is wrong; the generic
        // one is filled in only if error is still empty.
        if (!need(3) || !Integer(t[1].text, id) || !Integer(t[2].text, v)) return error.empty() ? (error = "bad " + cmd, false) : false;
        (cmd == "option" ? sheet.Options() : sheet.OptionItems())[static_cast<int>(id)] = v;
        return true;
    }
    error = "unknown command " + cmd;
    return false;
}

}  // namespace

// Returns true only if every line succeeded and a sheet command was seen, so empty text fails. On
// success error is not touched.
bool Build(const std::string& text, grid::Sheet& sheet, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool sized = false;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in the message matches the line in the
        // text, starting at 1.
        ++number;
        std::vector<Token> tokens;
        // Fresh for each line, which gives Command the empty error it expects.
        std::string message;
        if (!Tokenize(line, tokens, message) || (!tokens.empty() && !Command(tokens, sheet, sized, message))) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
    }
    if (!sized) {
        error = "no sheet command";
        return false;
    }
    return true;
}

}  // namespace gridtext
