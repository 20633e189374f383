/*
 * Turns cost and percentage texts into display form, and reads numbers out of free text. Costs go
 * through one chain: FormatCostValue prints its number and hands it to FormatCostText, which
 * parses, scales, optionally rounds through RoundCost and prints. RoundCost takes its step from
 * CostRoundingStep and applies it with RoundToStep. Parsing shares one C locale handle, so a user
 * locale with a decimal comma can't change a result.
 */
#include "common/CostText.h"

#include "framework/Gdi.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

locale_t CLocale()
{
    // Created on the first call and kept for the life of the process; later calls reuse the
    // handle.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// atof in the C locale.
double AtoF(const char* text) { return strtod_l(text ? text : "", nullptr, CLocale()); }

} // namespace

double ParseNumber(LPCTSTR text)
{
    std::string kept;
    bool digitSeen = false;
    bool minus = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            kept += *p;
            digitSeen = true;
        } else if (*p == '.') {
            kept += *p;
        } else if (*p == '-' && !digitSeen) {
            minus = true;
        }
    }
    // The sign is added last because other characters may stand between it and the digits: "-$5"
    // keeps "5" and becomes "-5".
    if (minus) kept.insert(kept.begin(), '-');
    return AtoF(kept.c_str());
}

double RoundToStep(double value, double step)
{
    const double c = value / step;
    double n = std::trunc(c);
    // For 7.38 and step 0.05, c is 147.6, n is 147 and d is 6, so the result is 148 * 0.05 = 7.4.
    // With a negative value d is never positive, so n stays truncated.
    const double d = std::fmod(std::trunc(c * 10.0), 10.0);  // first decimal of c
    if (d >= 5.0) n += 1.0;
    return step * n;
}

double CostRoundingStep(double value)
{
    if (value <= 5) return 0.01;
    if (value <= 20) return 0.05;
    if (value <= 100) return 0.5;
    if (value <= 300) return 1;
    if (value <= 1000) return 5;
    if (value <= 10000) return 25;
    if (value <= 50000) return 100;
    return 500;
}

double RoundCost(double value, BOOL enable)
{
    if (!enable || value < 0.01) return value;
    return RoundToStep(value, CostRoundingStep(value));
}

CString FormatCostText(LPCTSTR text, double factor, BOOL twoDecimals, BOOL rounding)
{
    const CString in(text);
    if (in.IsEmpty() || in == " " || in.Find('%') >= 0) return in;
    CString work = in;
    // strtod stops at a comma and would read "1,234" as 1.
    work.Remove(',');
    double value = AtoF(work) * factor;
    if (!std::isfinite(value)) return in;
    if (rounding) value = RoundCost(value, twoDecimals);

    // The sign is left out here and put back further down, so that zero stripping and grouping see
    // digits only.
    const std::string print = FormatCLocale("%014.3f", std::fabs(value));
    const size_t point = print.find('.');
    const std::string whole = print.substr(0, point);
    // The whole part without leading zeros (a zero units digit included), grouped by thousands.
    std::string result;
    size_t first = whole.find_first_not_of('0');
    if (first != std::string::npos) {
        for (size_t i = first; i < whole.size(); ++i) {
            // 1225 prints as "0000001225.000"; a comma goes in where three digits remain, giving
            // "1,225".
            if (i > first && (whole.size() - i) % 3 == 0) result += ',';
            result += whole[i];
        }
    }
    result += print.substr(point);
    // A negative amount that prints as zero gets no sign.
    if (value < 0 && result.find_first_of("123456789") != std::string::npos) result.insert(result.begin(), '-');

    if (twoDecimals && result.size() > 2 && result.back() == '0') result.pop_back();
    auto endsWith = [&](std::string_view tail) {
        return result.size() >= tail.size() && result.compare(result.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The size tests keep a zero amount visible: ".00" stays, while "1,225.00" becomes "1,225".
    if ((endsWith(".00") && result.size() > 3) || (!twoDecimals && endsWith(".000") && result.size() > 4))
        result.resize(result.size() - (twoDecimals ? 3 : 4));
    if (result.find('.') == std::string::npos) result += "     ";
    return CString(std::move(result));
}

CString FormatCostValue(double value, double factor, BOOL twoDecimals, BOOL rounding)
{
    // "%f" keeps six decimals, so finer digits are lost before factor is applied.
    return FormatCostText(FormatCLocale("%f", value).c_str(), factor, twoDecimals, rounding);
}

CString FormatPercentText(LPCTSTR text)
{
    CString s(text);
    if (s.IsEmpty() || s == " ") return s;
    while (s.GetLength() > 1 && s[0] == '0') s.Delete(0);
    const int point = s.Find('.');
    // Without a decimal point the text gets no percent sign.
    if (point < 0) return s;
    // "12.000" becomes "12%" and "07.500" becomes "7.50%", each with padding blanks.
    if (s.Mid(point + 1, 3) == "000") {
        s = s.Left(point) + "%        ";
    } else if (s[s.GetLength() - 1] == '0') {
        s = s.Left(s.GetLength() - 1) + "%   ";
    } else {
        s += '%';
    }
    return s;
}

CString EscapeAmpersands(LPCTSTR text)
{
    CString s(text);
    s.Replace("&", "&&");
    return s;
}

CString UnescapeAmpersands(LPCTSTR text)
{
    CString s(text);
    s.Replace("&&", "&");
    return s;
}

BOOL IsBlank(LPCTSTR text)
{
    if (!text) return TRUE;
    for (const char* p = text; *p; ++p)
        if (*p != ' ') return FALSE;
    return TRUE;
}

void TwipsToPixels(RECT& rect)
{
    // The screen's logical pixels per inch, as every device context of the framework reports them.
    const long long dpiX = GetDeviceCaps(nullptr, LOGPIXELSX);
    const long long dpiY = GetDeviceCaps(nullptr, LOGPIXELSY);
    // An inch has 1440 twips: at 96 dpi, 100 twips become 6 pixels. The 64-bit dpi keeps the
    // product from overflowing.
    rect.left = static_cast<LONG>(rect.left * dpiX / 1440);
    rect.right = static_cast<LONG>(rect.right * dpiX / 1440);
    rect.top = static_cast<LONG>(rect.top * dpiY / 1440);
    rect.bottom = static_cast<LONG>(rect.bottom * dpiY / 1440);
}
