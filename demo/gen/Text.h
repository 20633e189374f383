// Small text and number helpers of the demo generator.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// A fault in the catalogue files or in the generator's own rules.
class GenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::vector<std::string> Split(std::string_view text, char separator);
std::string Trim(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
std::string Lower(std::string text);
std::string Upper(std::string text);

// The system's proper case with the every-word rule: lower case, the first character and every
// character after a blank upper case.
std::string ProperCase(std::string_view text);
// Letters and digits only, cut to maxLength when that is not 0.
std::string KeepAlnum(std::string_view text, std::size_t maxLength = 0);

// UTF-8 to Windows-1252; throws GenError for a character the code page lacks.
std::string ToCp1252(std::string_view utf8);

// Parses a decimal number; throws GenError when the text is not one.
double ParseDouble(std::string_view text);

// Money in the table form: two decimals, thousands separated by commas ("1,234.50").
std::string Money(double value);
// A number with the given decimals and no separators ("12.500").
std::string Fixed(double value, int decimals);
// Rounding to the cost steps the books print (cents below 100, whole dollars up to 1,000,
// fives and then 25s above).
double RoundPrinted(double value);

// Deterministic numbers from names: a 64-bit hash and a value in [-1, 1].
uint64_t Hash(std::string_view text);
double Jitter(std::string_view key);

// The imperial sizes of a description rewritten in SI units (inches to mm, feet to m, psi to
// MPa); other text is kept.
std::string ToMetricText(std::string_view text);

}  // namespace demo
