/*
 * Pins down how amounts are scaled, printed, rounded to price steps and parsed back, along with
 * percent texts, ampersand doubling, blank tests and a twips conversion. Most tests walk a table
 * of inputs and exact results. The formatting table is shared through CheckFormatting, which runs
 * once under the default locale and once under a German one, because the output must not change
 * with the locale. Printing and parsing belong together: a printed amount has to parse back to its
 * value.
 */
#include "common/CostText.h"

#include "TestEnv.h"

#include "framework/Gdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The amount is text times factor. Blanks in the expected text count, since the comparison is
// exact.
struct FormatCase {
    const char* text;
    double factor;
    BOOL twoDecimals;
    BOOL rounding;
    const char* expected;
};

// A whole amount other than zero gets five blanks in place of its decimals, while zero prints them
// and drops the leading digit. Rounding follows the steps of RoundCost: 1234.5 lies above 1000,
// where the step is 25, and 1234.5 / 25 = 49.38 becomes 49, which gives 1,225.
const FormatCase kFormatCases[] = {
    // two decimals, no rounding
    {"1234.5", 1.0, 1, 0, "1,234.50"},
    {"1234.567", 1.0, 1, 0, "1,234.567"},
    {"1234", 1.0, 1, 0, "1,234     "},
    {"0.5", 1.0, 1, 0, ".50"},
    {"0", 1.0, 1, 0, ".00"},
    {"0", 1.0, 0, 0, ".000"},
    {"-1234.5", 1.0, 1, 0, "-1,234.50"},
    {"9999999999.999", 1.0, 0, 0, "9,999,999,999.999"},
    {"1000000", 1.0, 1, 0, "1,000,000     "},
    // three decimals
    {"1,234,567.891", 1.0, 0, 0, "1,234,567.891"},
    {"12.25", 2.0, 0, 0, "24.500"},
    {"12.5", 2.0, 0, 0, "25     "},
    {" 7.10", 1.0, 0, 0, "7.100"},
    // rounding (needs both flags)
    {"3.333", 1.0, 1, 1, "3.33"},
    {"17.02", 1.0, 1, 1, "17     "},
    {"250", 1.1, 1, 1, "275     "},
    {"1234.5", 1.0, 1, 1, "1,225     "},
    {"1240", 1.0, 1, 1, "1,250     "},
    {"12345", 1.0, 1, 1, "12,300     "},
    {"60,001", 1.0, 1, 1, "60,000     "},
    {"3.333", 1.0, 0, 1, "3.333"},
    // passed through unchanged
    {"", 1.0, 1, 1, ""},
    {" ", 1.0, 1, 1, " "},
    {"12%", 2.0, 1, 1, "12%"},
    {"  ", 1.0, 1, 0, ".00"},
    {"abc", 1.0, 1, 0, ".00"},
    // a negative amount too small to show gets no sign
    {"-0.0001", 1.0, 1, 0, ".00"},
};

void CheckFormatting()
{
    for (const FormatCase& c : kFormatCases) {
        EXPECT_EQ(FormatCostText(c.text, c.factor, c.twoDecimals, c.rounding), c.expected)
            << "'" << c.text << "' x " << c.factor << " two " << c.twoDecimals << " round " << c.rounding;
    }
    // The same results as the matching text rows, for a caller that already holds a number.
    EXPECT_EQ(FormatCostValue(1234.5, 1.0, 1, 0), "1,234.50");
    EXPECT_EQ(FormatCostValue(12.5, 2.0, 0, 0), "25     ");
}

TEST(CostText, FormatCostText) { CheckFormatting(); }

struct RoundCase {
    double value;
    double expected;
};

TEST(CostText, RoundCostAtTheStepBoundaries)
{
    // A boundary value belongs to the finer step below it, and a half step goes up: 302.5 / 5 =
    // 60.5 becomes 61, which gives 305.
    const RoundCase cases[] = {
        {0.004, 0.004},      // below 0.01: unchanged
        {-3.0, -3.0},        // negative: unchanged
        {0.015, 0.02},       // step 0.01
        {5.0, 5.0},          // 5 itself still uses 0.01
        {4.996, 5.0},
        {5.01, 5.0},         // step 0.05 from above 5
        {5.03, 5.05},
        {20.0, 20.0},
        {20.2, 20.0},        // step 0.5
        {20.3, 20.5},
        {100.0, 100.0},
        {100.4, 100.0},      // step 1
        {100.5, 101.0},
        {300.0, 300.0},
        {302.0, 300.0},      // step 5
        {302.5, 305.0},
        {1000.0, 1000.0},
        {1012.0, 1000.0},    // step 25
        {1012.5, 1025.0},
        {10000.0, 10000.0},
        {10049.0, 10000.0},  // step 100
        {10050.0, 10100.0},
        {50000.0, 50000.0},
        {50249.0, 50000.0},  // step 500
        {50250.0, 50500.0},
    };
    // Compared with a tolerance because steps such as 0.05 have no exact binary form.
    for (const RoundCase& c : cases) EXPECT_NEAR(RoundCost(c.value, 1), c.expected, 1e-9) << c.value;
    EXPECT_EQ(RoundCost(1234.5, 0), 1234.5);
    EXPECT_DOUBLE_EQ(RoundToStep(-7.9, 1.0), -7.0);  // negative values are truncated toward zero
    EXPECT_DOUBLE_EQ(RoundToStep(2.5, 1.0), 3.0);
}

TEST(CostText, ParseNumber)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"$1,234.50", 1234.5},
        {" 1 234 ", 1234},
        {"-5", -5},              // a leading minus is kept, so printed negatives parse back
        {"$-1,234.50", -1234.5},
        {"-1,234.50     ", -1234.5},
        {"-.50", -0.5},
        {"5-3", 53},             // a minus after the first digit is dropped
        {"12.5.6", 12.5},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {nullptr, 0},
    };
    // A null text is replaced in the message, since streaming a null char pointer is not allowed.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.expected) << (c.text ? c.text : "null");
    // What FormatCostText prints parses back.
    EXPECT_DOUBLE_EQ(ParseNumber(FormatCostText("-1234.5", 1.0, 1, 0)), -1234.5);
}

TEST(CostText, PercentText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Leading zeros go, and decimals dropped from the end are made up with blanks after the
    // percent sign. The rows without a decimal point get no sign, and a lone "0" keeps its digit.
    const Case cases[] = {
        {"012.000", "12%        "},
        {"12.500", "12.50%   "},
        {"12.345", "12.345%"},
        {"0", "0"},
        {"007", "7"},
        {"", ""},
        {" ", " "},
        {"0.250", ".25%   "},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPercentText(c.text), c.expected) << c.text;
}

TEST(CostText, AmpersandsAndBlanks)
{
    EXPECT_EQ(EscapeAmpersands("R&D"), "R&&D");
    EXPECT_EQ(UnescapeAmpersands("R&&D"), "R&D");
    // Pairs are collapsed from the left, so four ampersands become two, and a single one stays as
    // it is.
    EXPECT_EQ(UnescapeAmpersands("a&&&&b&c"), "a&&b&c");
    EXPECT_EQ(UnescapeAmpersands(EscapeAmpersands("&&x&")), "&&x&");
    EXPECT_TRUE(IsBlank(nullptr));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(" x "));
}

TEST(CostText, TwipsToPixels)
{
    // The numbers below hold only at 96 pixels per inch: an inch is 1440 twips, so 15 twips make
    // one pixel and 720 become 48.
    ASSERT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 96);
    RECT r{1440, 720, 2000, -1440};
    TwipsToPixels(r);
    EXPECT_EQ(r.left, 96);
    EXPECT_EQ(r.top, 48);
    EXPECT_EQ(r.right, 133);  // 2000 * 96 / 1440 = 133.3, truncated
    EXPECT_EQ(r.bottom, -96);
}

TEST(CostText, NoLocaleDependence)
{
    if (!testenv::UseGermanLocale()) GTEST_SKIP() << "no German locale available";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5");  // the locale is really in effect
    CheckFormatting();
    EXPECT_DOUBLE_EQ(ParseNumber("$1,234.50"), 1234.5);
    EXPECT_DOUBLE_EQ(ParseNumber("-0.25"), -0.25);
    // The locale is process-wide, so later tests would inherit the decimal comma. The checks above
    // are EXPECTs, which do not leave the test early, so this line is reached even when they fail.
    testenv::RestoreLocale();
}

} // namespace
