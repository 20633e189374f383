// The quantity edit: what typing does to its text, and the quantity it gives.
#include "TestUi.h"

#include "common/ui/ColoredDlg.h"
#include "common/ui/QuantityEdit.h"

namespace {

// Gives each test a fresh dialog whose control 1205 is taken over by the quantity edit. The
// destructor destroys the window while both members still exist.
class QuantityTest : public UiTest {
protected:
    QuantityTest() : dlg(990)
    {
        // A constructor cannot use gtest's ASSERT macros, which return from the function, so a
        // failure here is recorded and the test body still runs.
        EXPECT_TRUE(dlg.Create(990));
        EXPECT_TRUE(edit.SubclassDlgItem(1205, &dlg));
        dlg.ShowWindow(SW_SHOW);
    }
    ~QuantityTest() override { dlg.DestroyWindow(); }

    // Keys as the user types them ('\b' is backspace).
    void Type(const char* keys)
    {
        // Each key goes to the edit as its own click, so every one is handled against the text and
        // caret the previous one left.
        for (const char* k = keys; *k; ++k) {
            if (*k == '\b') QTest::keyClick(edit.GetSafeHwnd(), Qt::Key_Backspace);
            else QTest::keyClick(edit.GetSafeHwnd(), *k);
        }
    }
    CString Text()
    {
        CString s;
        edit.GetWindowText(s);
        return s;
    }

    CColoredDlg dlg;
    CQuantityEdit edit;
};

TEST_F(QuantityTest, TypingKeepsANumberWithThreeDecimals)
{
    struct Case {
        const char* name;
        const char* start;
        int caret;
        const char* keys;
        const char* text;
        int caretAfter;
        size_t beeps;
    };
    // Caret positions count characters from zero. Backspace at 3 in "12.500" removes the point,
    // the digits join to 12500, and three new decimals follow; the caret ends at 2. In the ".5"
    // case the caret ends at 3 because the added leading zero counts too.
    const std::vector<Case> cases = {
        {"7 into an empty edit", "", 0, "7", "7.000", 1, 0},
        {"0 into an empty edit: the leading zero goes, no 0 before an appended point", "", 0, "0", ".000", 1, 0},
        {"a point after the point of .000, then 5", ".000", 1, ".5", "0.500", 3, 0},
        {"backspace over the point of 12.500", "12.500", 3, "\b", "12500.000", 2, 0},
        {"a second point changes nothing", "7.000", 5, ".", "7.000", 5, 0},
        {"a fourth decimal changes nothing", "7.000", 5, "1", "7.000", 5, 0},
        {"a digit before the point", "7.000", 1, "5", "75.000", 2, 0},
        {"a decimal over the first", "7.000", 2, "2", "7.200", 3, 0},
        {"leading zeros go, the caret stays where it was", "005", 3, ".", "5.000", 4, 0},
        {"letters beep and are dropped", "7.000", 5, "a", "7.000", 5, 1},
        {"a minus sign beeps", "2.000", 0, "-", "2.000", 0, 1},
        {"a blank beeps", "2.000", 1, " ", "2.000", 1, 1},
    };
    for (const Case& c : cases) {
        edit.SetWindowText(c.start);
        edit.SetSel(c.caret, c.caret);
        // Cleared after the text and caret are set, so only beeps caused by typing are counted.
        platform.beeps.clear();
        Type(c.keys);
        EXPECT_EQ(Text(), c.text) << c.name;
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, c.caretAfter) << c.name;
        EXPECT_EQ(end, start) << c.name << ": no selection";
        EXPECT_EQ(platform.beeps.size(), c.beeps) << c.name;
    }
}

TEST_F(QuantityTest, WithoutTheThreeDecimalsFlagPlainNumbersStayPlain)
{
    edit.m_bThreeDecimals = FALSE;
    edit.SetWindowText("");
    Type("12");
    EXPECT_EQ(Text(), "12");
    // Continues behind the "12" typed above: once a point is typed, the decimals are filled up
    // even with the flag off.
    Type(".5");
    EXPECT_EQ(Text(), "12.500");
}

TEST_F(QuantityTest, TheQuantityIsTheNumberAndNeverZero)
{
    struct Case {
        const char* text;
        double quantity;
    };
    // The fallback 3.0 differs from every expected value, so using it for a bound edit would show.
    // Zero and empty text both give 1.0.
    for (const Case& c : std::vector<Case>{{"2.500", 2.5}, {"0.000", 1.0}, {".000", 1.0}, {"", 1.0}, {"12500.000", 12500.0}}) {
        edit.SetWindowText(c.text);
        EXPECT_DOUBLE_EQ(edit.GetQuantity(3.0), c.quantity) << c.text;
    }
    CQuantityEdit unbound;
    EXPECT_DOUBLE_EQ(unbound.GetQuantity(3.0), 3.0) << "no window: the fallback";
}

}  // namespace
