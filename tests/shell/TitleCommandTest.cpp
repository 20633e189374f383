// The window-title command protocol: phrase extraction, the scan over window titles, the command parsed.
#include "shell/TitleCommand.h"
#include "shell/ViewHint.h"

#include <gtest/gtest.h>

TEST(TitleCommand, ExtractAfterPhrase)
{
    CString out;
    EXPECT_FALSE(ExtractAfterPhrase("NOTHING HERE", "HAVE TARVEX", out));
    ASSERT_TRUE(ExtractAfterPhrase("x HAVE TARVEX GO TO UNIT LINE   0123 rest  ", "HAVE TARVEX GO TO UNIT LINE", out));
    EXPECT_EQ(out, "0123 rest");
}

TEST(TitleCommand, ParsesCommandTitles)
{
    struct Case {
        const char* title;
        int code;
        const char* digits;
    } cases[] = {
        {"Estimator - HAVE TARVEX GO TO UNIT LINE 0311005250", HintGoToUnitLine, "0311005250"},
        {"have tarvex go to unit line 012345", HintGoToUnitLine, "012345"},              // lower case
        {"Have Tarvex Go To Unit Line 99", HintGoToUnitLine, "99"},                      // mixed case
        {"HAVE TARVEX GO TO UNIT LINE 031 100 5250", HintGoToUnitLine, "031"},           // a blank ends the digits
        {"HAVE TARVEX GO TO UNIT LINE", HintGoToUnitLine, ""},                           // no digits
        {"HAVE TARVEX GO TO UNIT LINE abc", HintGoToUnitLine, ""},
        {"HAVE TARVEX GO TO MF95 UNIT LINE 03310012", HintGoToMF95UnitLine, "03310012"}, // not the unit phrase
        {"HAVE TARVEX SOMETHING ELSE 123", 0, ""},                                       // marker only
    };
    for (const Case& c : cases) {
        CString digits;
        EXPECT_EQ(ParseTitleCommand(c.title, digits), c.code) << c.title;
        EXPECT_EQ(digits, c.digits) << c.title;
    }
}

TEST(TitleCommand, ScanTakesEachTitleOnce)
{
    const std::vector<CString> titles = {"Editor", "A - have tarvex go to unit line 1", "B - HAVE TARVEX GO TO UNIT LINE 2"};
    CString last;
    ASSERT_TRUE(ScanWindowTitles(titles, last));
    EXPECT_EQ(last, "A - have tarvex go to unit line 1");   // the first in the stacking order, case kept
    ASSERT_TRUE(ScanWindowTitles(titles, last));            // the next activation takes the other one
    EXPECT_EQ(last, "B - HAVE TARVEX GO TO UNIT LINE 2");
    ASSERT_TRUE(ScanWindowTitles(titles, last));            // and then the first again, as it differs
    EXPECT_EQ(last, "A - have tarvex go to unit line 1");

    const std::vector<CString> one = {"HAVE TARVEX GO TO UNIT LINE 5"};
    CString seen;
    EXPECT_TRUE(ScanWindowTitles(one, seen));
    EXPECT_FALSE(ScanWindowTitles(one, seen));              // unchanged title: acted on once
    EXPECT_FALSE(ScanWindowTitles({"Tarvex Demo -  [No Active Project]", "Calculator"}, seen));
    EXPECT_FALSE(ScanWindowTitles({}, seen));               // no titles where they cannot be listed
}
