/*
 * Provides the string, number and unit conversions that the table builders share. Text is handled
 * as UTF-8 bytes until ToCp1252 converts it, and parsing or conversion failures are thrown as
 * GenError. Number printing goes through Format, while Hash and Jitter turn names into repeatable
 * variation. ToMetricText scans a description from left to right and hands the sizes it recognises
 * to the inch, millimetre and metre helpers, copying the rest.
 */
#include "Text.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "tskwriter/TsvTable.h"

namespace demo {

std::string Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // The first vsnprintf call only measures and uses up its argument list, so it works on a copy
    // and leaves args for the real print.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    // The size passed includes the terminating zero, which lands on the string's own terminator.
    if (n > 0)
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    return out;
}

// Returns at least one part, and keeps empty ones: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty part. Callers that want no parts for an empty text must test for it first.
std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Trim(std::string_view text)
{
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\r'))
        ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r'))
        --b;
    return std::string(text.substr(a, b - a));
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // An empty search text would match at every position and never let the loop end.
    if (from.empty())
        return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues after the inserted text, so a replacement that contains the search text is not
        // replaced again.
        at += to.size();
    }
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string ProperCase(std::string_view text)
{
    // Only a blank starts a new word, so "CAST-IN-PLACE concrete" becomes "Cast-in-place
    // Concrete".
    std::string out = Lower(std::string(text));
    for (std::size_t i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == ' ')
            out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    return out;
}

std::string KeepAlnum(std::string_view text, std::size_t maxLength)
{
    std::string out;
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    // The cut comes after filtering, so maxLength counts kept characters, not input characters.
    if (maxLength != 0 && out.size() > maxLength)
        out.resize(maxLength);
    return out;
}

std::string ToCp1252(std::string_view utf8)
{
    std::string out, error;
    if (!tsk::Utf8ToCp1252(utf8, &out, &error))
        throw GenError("text \"" + std::string(utf8) + "\": " + error);
    return out;
}

double ParseDouble(std::string_view text)
{
    std::string t;
    for (char c : text)
        if (c != ',')
            t += c;
    t = Trim(t);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // The empty test is needed because strtod reads nothing from an empty text and still leaves
    // end on the terminator. Trailing text such as "12x" is refused by the last test.
    if (t.empty() || end == nullptr || *end != '\0')
        throw GenError("not a number: \"" + std::string(text) + "\"");
    return v;
}

std::string Money(double value)
{
    const bool negative = value < 0;
    const std::string digits = Format("%.2f", std::fabs(value));
    const std::size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one before the 2 and one before the 5.
        if (i != 0 && (whole.size() - i) % 3 == 0)
            grouped += ',';
        grouped += whole[i];
    }
    return (negative ? "-" : "") + grouped + digits.substr(point);
}

std::string Fixed(double value, int decimals)
{
    return Format("%.*f", decimals, value);
}

double RoundPrinted(double value)
{
    double step = 0.01;
    if (value >= 5000)
        step = 25;
    else if (value >= 1000)
        step = 5;
    else if (value >= 100)
        step = 1;
    // Halves round up, and the step depends on the unrounded value: 123.4 gives 123, 1234 gives
    // 1235 and 5012 gives 5000.
    return std::floor(value / step + 0.5) * step;
}

uint64_t Hash(std::string_view text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        // The multiplication wraps modulo 2^64 by design. Changing a constant or the order of
        // these steps changes each value derived from a name.
        h ^= c;
        h *= 1099511628211ull;
    }
    // Final mix so that near keys spread.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

double Jitter(std::string_view key)
{
    // The remainder runs from 0 to 20000, so the result moves in steps of 0.0001 and can reach
    // both -1 and 1.
    return static_cast<double>(Hash(key) % 20001) / 10000.0 - 1.0;
}

namespace {

// Reads an imperial size ending at a '"' (inches) starting at text[i]: "8", "1.5", "1-1/2",
// "3/4", "6½". Returns the length read, 0 when none.
std::size_t ReadInches(std::string_view text, std::size_t i, double* inches)
{
    std::size_t j = i;
    std::string token;
    bool half = false;
    while (j < text.size()) {
        const char c = text[j];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '/' || c == '-') {
            token += c;
            ++j;
        } else if (j + 1 < text.size() && static_cast<unsigned char>(c) == 0xC2 &&
                   static_cast<unsigned char>(text[j + 1]) == 0xBD) {
            // These two bytes are the UTF-8 form of the one-half sign. Nothing but the inch mark
            // may follow it, so the scan stops here.
            half = true;
            j += 2;
            break;
        } else {
            break;
        }
    }
    // Without a closing inch mark the digits are no inch size; returning 0 lets the caller try
    // another reading.
    if (j >= text.size() || text[j] != '"' || token.empty() || token.back() == '-')
        return 0;
    double value = half ? 0.5 : 0.0;
    std::string whole = token, frac;
    const std::size_t dash = token.find('-');
    if (dash != std::string::npos) {
        // "1-1/2" splits into a whole part "1" and a fraction "1/2", which add up to 1.5; "3/4"
        // has no dash and is all fraction.
        whole = token.substr(0, dash);
        frac = token.substr(dash + 1);
    } else if (token.find('/') != std::string::npos) {
        whole.clear();
        frac = token;
    }
    if (!whole.empty()) {
        char* end = nullptr;
        value += std::strtod(whole.c_str(), &end);
        if (*end != '\0')
            return 0;
    }
    if (!frac.empty()) {
        const std::size_t slash = frac.find('/');
        if (slash == std::string::npos)
            return 0;
        const double num = std::atof(frac.substr(0, slash).c_str());
        const double den = std::atof(frac.substr(slash + 1).c_str());
        // Refuses a missing or zero denominator before the division.
        if (den <= 0)
            return 0;
        value += num / den;
    }
    *inches = value;
    // The length includes the inch mark, so the caller can skip the whole size.
    return j + 1 - i;
}

std::string Millimetres(double inches)
{
    const double mm = inches * 25.4;
    // Small sizes keep whole millimetres and larger ones go to the nearest 5: 1/2 inch is 12.7 and
    // prints 13 mm, 8 inches is 203.2 and prints 205 mm.
    const double rounded = mm < 30 ? std::floor(mm + 0.5) : std::floor(mm / 5 + 0.5) * 5;
    return Format("%.0f mm", rounded);
}

std::string Metres(double feet)
{
    const double m = feet * 0.3048;
    return m < 10 ? Format("%.2f m", m) : Format("%.1f m", m);
}

}  // namespace

std::string ToMetricText(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A digit that follows a letter or digit belongs to a name, so the 8 in "W8" is never
        // taken as a size.
        const bool boundary = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
        if (boundary && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // feet and inches: 3'-0", 10'-6", 8'
            std::size_t j = i;
            double feet = 0;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
                feet = feet * 10 + (text[j] - '0');
                ++j;
            }
            // Feet are tried before inches, because the digits of 10'-6" would otherwise be copied
            // as a plain number. That size is 10.5 feet and prints 3.20 m.
            if (j < text.size() && text[j] == '\'') {
                std::size_t k = j + 1;
                double inches = 0;
                if (k + 1 < text.size() && text[k] == '-') {
                    const std::size_t n = ReadInches(text, k + 1, &inches);
                    // If no inches follow the dash, k stays just behind the foot mark and the dash
                    // is copied as ordinary text.
                    if (n > 0)
                        k = k + 1 + n;
                }
                out += Metres(feet + inches / 12.0);
                i = k;
                continue;
            }
            double inches = 0;
            const std::size_t n = ReadInches(text, i, &inches);
            if (n > 0) {
                out += Millimetres(inches);
                i += n;
                continue;
            }
            // psi
            std::size_t p = j;
            while (p < text.size() && text[p] == ' ')
                ++p;
            // j still marks the end of the digits and p skips the blanks after them: "4000 psi" is
            // 27.58 and prints 28 MPa.
            if (text.substr(p, 3) == "psi" || text.substr(p, 3) == "PSI") {
                const double psi = ParseDouble(text.substr(i, j - i));
                out += Format("%.0f MPa", psi * 0.006895);
                i = p + 3;
                continue;
            }
            // A number with no known unit is copied as a whole digit run, so its later digits are
            // not examined again.
            out.append(text.substr(i, j - i));
            i = j;
            continue;
        }
        out += text[i];
        ++i;
    }
    return out;
}

}  // namespace demo
