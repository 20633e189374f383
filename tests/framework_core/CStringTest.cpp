/*
 * Pins down the edge behaviour of CString: clamping of positions and counts, null pointers taken
 * as empty text, byte-based lengths and printf-like formatting. The tests mostly work on local
 * strings and compare the result with a literal. Two of them change state of the whole process,
 * the numeric locale and the string table hook, and put it back when they have captured or checked
 * their results, since later tests share it.
 */
#include "framework/core/CString.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(CString, ConstructionAndAccess)
{
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString('x', 3), "xxx");
    EXPECT_EQ(CString('x', -1), "");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    // The accented letter takes two bytes in UTF-8, so five visible characters give a length of 6.
    // SetAt and the index operator count bytes in the same way.
    CString s("h\xC3\xA9llo");   // UTF-8: lengths are bytes
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s[0], 'h');
    s.SetAt(0, 'H');
    EXPECT_STREQ(static_cast<LPCTSTR>(s), "H\xC3\xA9llo");
    s.SetAt(99, 'x');   // ignored
    EXPECT_EQ(s.GetLength(), 6);
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    CString n;
    EXPECT_STREQ(n, "");   // never a null pointer
}

TEST(CString, ExtractionClamps)
{
    const CString s("abcdef");
    struct Case {
        CString got;
        // Positions and counts outside the string are clamped and never fail. In Mid(-2, 3) the
        // start moves to 0 but the count stays 3, giving "abc" and not just "a".
        const char* want;
    } cases[] = {
        {s.Left(0), ""},        {s.Left(-5), ""},        {s.Left(3), "abc"},     {s.Left(99), "abcdef"},
        {s.Right(0), ""},       {s.Right(-1), ""},       {s.Right(2), "ef"},     {s.Right(99), "abcdef"},
        {s.Mid(2), "cdef"},     {s.Mid(-3), "abcdef"},   {s.Mid(6), ""},         {s.Mid(99), ""},
        {s.Mid(2, 2), "cd"},    {s.Mid(4, 99), "ef"},    {s.Mid(-2, 3), "abc"},  {s.Mid(1, -1), ""},
        {s.SpanIncluding("cba"), "abc"}, {s.SpanIncluding("x"), ""}, {s.SpanExcluding("dx"), "abc"},
        {s.SpanExcluding(""), "abcdef"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, Searching)
{
    const CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 4), -1);
    // A start outside the string finds nothing and is not clamped, unlike in Mid.
    EXPECT_EQ(s.Find('.', -1), -1);
    EXPECT_EQ(s.Find('.', 99), -1);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("b", 3), -1);
    EXPECT_EQ(s.Find(""), 0);
    // The position just behind the last character is still a valid start, so an empty pattern is
    // found at 5, the length of the string. A start of 6 lies outside.
    EXPECT_EQ(s.Find("", 5), 5);
    EXPECT_EQ(s.Find("c", 6), -1);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // The result is the earliest position in the string, whatever the order of the set: b stands
    // at 2 and c at 4, so "cb" gives 2.
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindOneOf(""), -1);
}

TEST(CString, CompareBytewiseAndNoCase)
{
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    EXPECT_GT(CString("ab").Compare("a"), 0);
    EXPECT_EQ(CString("").Compare(nullptr), 0);
    EXPECT_GT(CString("\xE9").Compare("z"), 0);   // unsigned bytes: 0xE9 sorts after 'z'
    EXPECT_EQ(CString("Hello").CompareNoCase("hELLO"), 0);
    // Case is folded before ordering. Compared by bytes, 'B' (0x42) would come before 'a' (0x61)
    // and the sign would be the opposite.
    EXPECT_LT(CString("apple").CompareNoCase("Banana"), 0);
    EXPECT_NE(CString("\xC3\xA9").CompareNoCase("\xC3\x89"), 0);   // only ASCII folds
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("b" > CString("a"));
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE("x" != CString("y"));
}

TEST(CString, ChangingInPlace)
{
    CString s("  Mixed Case \xC3\xA9\t\r\n");
    s.TrimRight();
    EXPECT_EQ(s, "  Mixed Case \xC3\xA9");
    s.TrimLeft();
    EXPECT_EQ(s, "Mixed Case \xC3\xA9");
    s.MakeUpper();
    EXPECT_EQ(s, "MIXED CASE \xC3\xA9");   // non-ASCII bytes untouched
    s.MakeLower();
    EXPECT_EQ(s, "mixed case \xC3\xA9");

    CString t("xx0120yx");
    t.TrimLeft('x');
    EXPECT_EQ(t, "0120yx");
    // The argument is a set of characters and not a suffix, so both the x and the y are removed
    // although they stand in the other order.
    t.TrimRight("xy");
    EXPECT_EQ(t, "0120");
    t.TrimLeft("0");
    EXPECT_EQ(t, "120");

    CString r("a--b--c");
    // The replacement contains hyphens itself, but inserted text is not searched again, so exactly
    // two places change. That leaves four single hyphens for the next replacement.
    EXPECT_EQ(r.Replace("--", "-+-"), 2);
    EXPECT_EQ(r, "a-+-b-+-c");
    EXPECT_EQ(r.Replace("", "x"), 0);
    EXPECT_EQ(r.Replace('-', '_'), 4);
    EXPECT_EQ(r.Remove('_'), 4);
    EXPECT_EQ(r, "a+b+c");
    // A null replacement deletes the matches.
    EXPECT_EQ(r.Replace("+", nullptr), 2);
    EXPECT_EQ(r, "abc");

    CString i("ace");
    // Insert returns the new length and clamps the position: 99 appends, and -3 puts the text in
    // front. The string grows from "abce" to "abcefg" to "_abcefg".
    EXPECT_EQ(i.Insert(1, 'b'), 4);
    EXPECT_EQ(i.Insert(99, "fg"), 6);
    EXPECT_EQ(i.Insert(-3, "_"), 7);
    EXPECT_EQ(i, "_abcefg");
    EXPECT_EQ(i.Delete(0), 6);
    // The count is cut at the end of the string, so 99 removes only the last two characters of
    // "abcefg". A start beyond the end or a count of 0 changes nothing and returns the current
    // length.
    EXPECT_EQ(i.Delete(4, 99), 4);
    EXPECT_EQ(i.Delete(99, 1), 4);
    EXPECT_EQ(i.Delete(1, 0), 4);
    EXPECT_EQ(i, "abce");
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
}

TEST(CString, Concatenation)
{
    CString a("ab");
    CString b = a + "cd" + 'e' + CString("f");
    EXPECT_EQ(b, "abcdef");
    EXPECT_EQ("x" + a, "xab");
    EXPECT_EQ('x' + a, "xab");
    a += std::string("!");
    a += '?';
    // Appending a null pointer leaves the string as it is.
    a += static_cast<const char*>(nullptr);
    EXPECT_EQ(a, "ab!?");
}

TEST(CString, FormatIsPrintfLike)
{
    CString s;
    s.Format("%d|%5s|%-3d|%05.1f|%x|%c|%%", 42, "ab", 7, 3.14159, 255, 'Z');
    EXPECT_EQ(s, "42|   ab|7  |003.1|ff|Z|%");
    s.AppendFormat("[%s]", std::string(300, 'y').c_str());   // longer than the stack buffer
    // The first Format gave 25 characters, and the appended part has 300 plus two brackets.
    EXPECT_EQ(s.GetLength(), 25 + 302);
    s.Format("%f %.3f", 1234.5, 0.0005);
    EXPECT_EQ(s, "1234.500000 0.001");
}

// Builds a locale whose decimal point is ',' (only LC_NUMERIC defined) in a temporary folder and makes it
// the process's numeric locale. FALSE when localedef is not available.
bool UseDecimalCommaLocale(const std::string& folder)
{
    const std::string src = folder + "comma.src";
    std::ofstream(src) << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
    const std::string cmd = "localedef -c -i '" + src + "' '" + folder + "comma' >/dev/null 2>&1";
    // This catches only a shell that could not be started. If localedef is missing or fails, the
    // locale is not there and setlocale returns null below.
    if (std::system(cmd.c_str()) == -1) return false;
    ::setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

TEST(CString, FormatIgnoresProcessLocale)
{
    TempFolder tmp;
    if (!UseDecimalCommaLocale(tmp.path())) GTEST_SKIP() << "cannot build a locale with a decimal comma";
    char probe[32];
    // Plain snprintf follows the process locale. Its "1,5" proves that the comma was active while
    // Format ran, without which the test would pass for no reason.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    CString s;
    s.Format("%.2f|%f|%g", 2.25, 0.5, 1e-5);
    const std::string direct = FormatCLocale("%.3f", 3.125);
    // The results are captured first and the locale is put back before any check, so a failure
    // cannot leave the comma in force for other tests.
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    EXPECT_STREQ(probe, "1,5");   // the locale really is active
    EXPECT_EQ(s, "2.25|0.500000|1e-05");
    EXPECT_EQ(direct, "3.125");
}

TEST(CString, BufferAccess)
{
    CString s;
    char* p = s.GetBuffer(16);
    std::snprintf(p, 16, "%s", "hello");
    // Without an argument the new length is found from the terminator that snprintf wrote. With an
    // argument, as further down, the count given decides.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(s.GetLength(), 5);
    p = s.GetBufferSetLength(3);
    p[2] = 'L';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "heL");
    // Asking for a larger buffer keeps the content, so releasing it with length 2 leaves the first
    // two characters of "heL".
    s.GetBuffer(10);
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "he");
}

// Knows a single id and answers null for the rest, which is how the hook reports a missing string.
const char* FakeTable(UINT id) { return id == 128 ? "Tarvex\nTitle" : nullptr; }

TEST(CString, LoadStringUsesTheHook)
{
    // The hook is shared by the whole process, so the earlier one is saved here and put back at
    // the end.
    StringTableLookup old = GetStringTableLookup();
    CString s("keep");
    SetStringTableLookup(nullptr);
    EXPECT_FALSE(s.LoadString(128));
    SetStringTableLookup(&FakeTable);
    EXPECT_TRUE(s.LoadString(128));
    EXPECT_EQ(s, "Tarvex\nTitle");
    EXPECT_FALSE(s.LoadString(5));
    // A failed lookup clears the string, so the text loaded before does not remain.
    EXPECT_TRUE(s.IsEmpty());
    SetStringTableLookup(old);
}

} // namespace
