/*
 * Checks the location factor dialog, from the labels of its division codes to the tab stops that
 * line up its columns. The fixture writes a unit cost table and an assembly table, and the dialog
 * lists the rows matching a zip prefix, each section between a title and a separator line. The
 * list text is compared exactly, tabs included, because the number of tabs after a label decides
 * where its factors start. The last two tests need no dialog: they pass a width function to
 * FactorTabStops and LayoutTabbedText and compare the resulting positions.
 */
#include "ToolsFixture.h"

#include "../support/EventLoop.h"
#include "framework/Controls.h"
#include "tskwriter/TeskWriter.h"
#include "framework/Template.h"
#include "viewer/LocationFactorDlg.h"

#include <QFont>
#include <QFontMetrics>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every division code of the two label tables.
const char* const kUnitCodes[] = {"016", "020", "022", "023", "025", "026", "028", "029", "030", "031", "032", "033",
                                  "034", "040", "041", "042", "044", "045", "050", "051", "052", "055", "060", "061",
                                  "062", "070", "071", "072", "075", "076", "080", "081", "088", "090", "092", "093",
                                  "095", "096", "099", "100", "150", "151", "154", "155", "156", "160", "998", "999"};
const char* const kAssemblyCodes[] = {"020", "030", "040", "050", "060", "070", "080", "090", "110", "120", "998", "999"};

// Counts the unbroken run of tabs at the end of a label. An empty label gives 0, since the index
// then starts at -1.
int TrailingTabs(const CString& label)
{
    int n = 0;
    for (int i = label.GetLength() - 1; i >= 0 && label[i] == '\t'; --i) ++n;
    return n;
}

class LocationFactorTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        tsk::Table unit;
        for (const char* f : {"ZipCode", "City", "State", "Division", "MaterialFactor", "InstallationFactor", "TotalFactor"})
            unit.AddField(f);
        auto add = [](tsk::Table& t, const char* zip, const char* division, const char* m, const char* i, const char* tot) {
            t.AddRecord().Add(0, zip).Add(1, "Springfield").Add(2, "IL").Add(3, division).Add(4, m).Add(5, i).Add(6, tot);
        };
        // Division 031 is written before 022 on purpose, so a list sorted by code would fail the
        // test of table order. The M5V row between them must not appear for 627.
        add(unit, "627", "031", "1.010", "0.950", "0.980");
        add(unit, "M5V", "031", "1.200", "1.100", "1.150");
        add(unit, "627", "022", "0.990", "1.020", "1.005");
        // The code "45" has no label, which tests that a row is listed with its factors even so.
        add(unit, "627", "45", "1.000", "1.000", "1.000");
        add(unit, "627", "999", "1.001", "0.990", "0.995");
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("CCI.tsk"), unit));
        // The copy takes over the field list; only the records are replaced, so both tables have
        // the same columns.
        tsk::Table assm = unit;
        assm.records.clear();
        add(assm, "627", "020", "1.100", "1.000", "1.050");
        add(assm, "627", "998", "1.000", "0.980", "0.990");
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("AssmCCI.tsk"), assm));
    }
    std::unique_ptr<CLocationFactorDlg> Open(LPCTSTR prefix)
    {
        // The prefix, names and folder are set before Create, because the tests read the filled
        // list as soon as Open returns.
        auto dlg = std::make_unique<CLocationFactorDlg>(nullptr);
        dlg->m_strDataPath = folder.Root().c_str();
        dlg->m_strZipPrefix = prefix;
        dlg->m_strCity = "Springfield";
        dlg->m_strArea = "Illinois";
        // EXPECT is used because an ASSERT can only stand in a function returning void.
        EXPECT_TRUE(dlg->Create(CLocationFactorDlg::IDD, nullptr));
        return dlg;
    }
};

}  // namespace

TEST(DivisionLabels, EveryListedCodeHasItsLabelAndTabs)
{
    for (const char* code : kUnitCodes) {
        const CString label = CLocationFactorDlg::GetDivisionLabel(code, 0);
        EXPECT_GE(TrailingTabs(label), 2) << code;
        // The first tab must be where the trailing run begins, so no label has a tab inside its
        // text that would shift the columns.
        EXPECT_EQ(label.Find('\t'), label.GetLength() - TrailingTabs(label)) << code;
    }
    for (const char* code : kAssemblyCodes) EXPECT_GE(TrailingTabs(CLocationFactorDlg::GetDivisionLabel(code, 1)), 4) << code;
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("022", 0), "2.2   Earthwork\t\t\t\t\t\t");
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("045", 0), "4.5   Masonry Restoration, Cleaning & Refractories\t\t");
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("998", 0), CLocationFactorDlg::GetDivisionLabel("999", 0));
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("999", 0), "1-16  WEIGHTED AVERAGE\t\t\t\t");
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("999", 1), "1-12  Weighted Average\t\t\t\t\t");
    // Only the first three characters count, so "0221" gets the label of "022".
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("0221", 0), CLocationFactorDlg::GetDivisionLabel("022", 0));
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("45", 0), "");    // padded to "45 "
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("017", 0), "");
    // The two kinds have separate tables: "016" is a unit code and has no assembly label.
    EXPECT_EQ(CLocationFactorDlg::GetDivisionLabel("016", 1), "");
}

TEST_F(LocationFactorTest, ListsBothSectionsInTableOrder)
{
    // The spaces around the prefix do not keep it from matching the rows stored as "627".
    auto dlg = Open(" 627 ");
    EXPECT_EQ(dlg->m_strHeading, "Factors for Springfield, Illinois ( 627 )");
    CString title;
    dlg->GetWindowText(title);
    EXPECT_EQ(title, dlg->m_strHeading);
    EXPECT_EQ(ControlText(dlg.get(), 1074), dlg->m_strHeading);
    // This constructor repeats the character: a line of 126 underscores.
    const CString separator('_', 126);
    EXPECT_EQ(ListTexts(dlg.get(), 6051),
              (std::vector<CString>{"UNIT COST FACTORS",
                                    "  3.1   Formwork\t\t\t\t\t\t1.010\t0.950\t0.980",
                                    "  2.2   Earthwork\t\t\t\t\t\t0.990\t1.020\t1.005",
                                    "  1.000\t1.000\t1.000",
                                    "  1-16  WEIGHTED AVERAGE\t\t\t\t1.001\t0.990\t0.995",
                                    separator,
                                    "ASSEMBLY FACTORS",
                                    "  1,2   Foundations/Substructures\t\t\t\t1.100\t1.000\t1.050",
                                    "  1-12  Weighted Average\t\t\t\t\t1.000\t0.980\t0.990",
                                    separator}));
    // Index 0 is the section title, so the selection starts on the first factor line.
    EXPECT_EQ(static_cast<CListBox*>(dlg->GetDlgItem(6051))->GetCurSel(), 1);
}

TEST_F(LocationFactorTest, AWholePrefixIsNeverCut)
{
    // "62704" is not shortened to "627", so no row matches and only two titles and two separators
    // remain.
    auto dlg = Open("62704");
    EXPECT_EQ(ListTexts(dlg.get(), 6051).size(), 4u);
    auto canada = Open("M5V");
    EXPECT_EQ(ListTexts(canada.get(), 6051)[1], "  3.1   Formwork\t\t\t\t\t\t1.200\t1.100\t1.150");
}

TEST_F(LocationFactorTest, MissingTablesLeaveTitlesAndSeparators)
{
    std::remove(folder.Path("AssmCCI.tsk").c_str());
    auto dlg = Open("M5V");
    // The unit section has its title, one M5V row and a separator, 3 lines; the assembly section
    // without its file still has title and separator, 2 lines.
    EXPECT_EQ(ListTexts(dlg.get(), 6051).size(), 2u + 3u);
    auto none = Open("000");
    const auto texts = ListTexts(none.get(), 6051);
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(static_cast<CListBox*>(none->GetDlgItem(6051))->GetCurSel(), 1);   // the first separator
}

TEST(FactorTabs, EveryFactorLineStartsItsColumnsAtTheSameStops)
{
    QFont font(QStringLiteral("Arial"));
    // A size in pixels keeps the measured widths independent of the screen's resolution.
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    auto width = [&](const CString& text) { return fm.horizontalAdvance(QString::fromUtf8(text.GetString())); };
    const CTabStops tabs = CLocationFactorDlg::FactorTabStops(width, 80);
    ASSERT_FALSE(tabs.stops.empty());
    // The last listed stop is where the first factor column begins; the two columns after it
    // follow at intervals of 80.
    const int material = tabs.stops.back();
    for (int kind = 0; kind < 2; ++kind) {
        // Both branches build a temporary vector, and binding it to a const reference keeps it
        // alive for the whole pass.
        const auto& codes = kind == 0 ? std::vector<const char*>(std::begin(kUnitCodes), std::end(kUnitCodes))
                                      : std::vector<const char*>(std::begin(kAssemblyCodes), std::end(kAssemblyCodes));
        for (const char* code : codes) {
            const CString line = "  " + CLocationFactorDlg::GetDivisionLabel(code, kind) + "1.010\t0.950\t0.980";
            std::vector<int> starts;
            // Factors such as "1.010" have five characters, so the length picks them out from the
            // label and from the empty pieces between its tabs.
            for (const auto& [x, piece] : LayoutTabbedText(line, tabs, width))
                if (piece.GetLength() == 5) starts.push_back(x);
            // Labels carry different numbers of tabs to suit their widths, yet all must reach the
            // same three positions.
            EXPECT_EQ(starts, (std::vector<int>{material, material + 80, material + 160})) << code << " kind " << kind;
        }
    }
    // Labels whose widths do not sort by their tabs cannot line up: no stops.
    EXPECT_TRUE(CLocationFactorDlg::FactorTabStops([](const CString& text) { return 100; }, 80).stops.empty());
}

TEST(TabbedText, PiecesStartAtTheFirstStopBeyondTheTextBeforeThem)
{
    auto width = [](const CString& text) { return text.GetLength() * 10; };
    CTabStops every50;
    every50.interval = 50;
    using Pieces = std::vector<std::pair<int, CString>>;
    // With 10 units a character, "ab" ends at 20 and "c" goes to 50. "c" ends at 60, so the empty
    // piece goes to 100, and "d" to the next stop, 150.
    EXPECT_EQ(LayoutTabbedText("ab\tc\t\td", every50, width), (Pieces{{0, "ab"}, {50, "c"}, {100, ""}, {150, "d"}}));
    EXPECT_EQ(LayoutTabbedText("abcde\tx", every50, width), (Pieces{{0, "abcde"}, {100, "x"}}));   // 50 is not beyond 50
    CTabStops listed;
    listed.stops = {30, 200};
    listed.interval = 50;
    // "a" ends at 10 and "b" goes to 30; "b" ends at 40 and "c" goes to 200. Past the last listed
    // stop the interval takes over, putting "d" at 250.
    EXPECT_EQ(LayoutTabbedText("a\tb\tc\td", listed, width), (Pieces{{0, "a"}, {30, "b"}, {200, "c"}, {250, "d"}}));
    EXPECT_EQ(LayoutTabbedText("no tabs", listed, width), (Pieces{{0, "no tabs"}}));
}
