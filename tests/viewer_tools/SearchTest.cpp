/*
 * Checks the keyword search window, which lists index entries around the first description at or
 * after the typed text. SetUp writes kIndex as the index table and gives the viewer two open
 * titles; entries belonging only to other titles must be passed over. Expected lists are computed
 * from kIndex by Around and compared with the list box, including its selection and scroll
 * position. Further tests send a listed line to the viewer and open the window without open titles
 * or without an index. The last one checks the capitalisation of Windows-1252 text.
 */
#include "ToolsFixture.h"

#include "../support/EventLoop.h"
#include "framework/Controls.h"
#include "tskwriter/TeskWriter.h"
#include "viewer/SearchDlg.h"

#include <algorithm>
#include <string>

namespace {

// One index record. Around takes the array order as the list order, so new entries must be put in
// their sorted place.
struct IndexEntry {
    const char* description;
    const char* line;
    const char* books;   // '|' separates several codes
};

// Open titles "01" and "Co" ("Co" sorts between "Chimneys" and "Columns"); "99" is closed.
const IndexEntry kIndex[] = {
    {"Accessories", "0323001050", "01"},       {"Aluminum Windows", "0851001050", "01"},
    {"Anchors", "0413001050", "99"},           {"Appliances", "1131001050", "01|Co"},
    {"Asphalt Shingles", "0731001050", "Co"},  {"Beams", "0512001050", "01"},
    {"Blocks", "0422001050", "01"},            {"Bolts", "0505001050", "99"},
    {"Brick Veneer", "0421001050", "01"},      {"Cabinets", "0641001050", "01"},
    {"Carpet", "0968001050", "Co"},            {"Chimneys", "0425001050", "01"},
    {"Columns", "0512002050", "01"},           {"Concrete Block", "0422002050", "01"},
    {"Concrete Forms", "0311001050", "99"},    {"Concrete, 3000 Psi", "0331002050", "Co"},
    {"Conduit", "1611001050", "01"},           {"Copper Pipe", "1511001050", "01"},
    {"Cork", "0966001050", "01"},              {"Curbs", "0252001050", "01"},
    {"Dampproofing", "0716001050", "01"},      {"Doors", "0821001050", "01"},
    {"Drywall", "0925001050", "Co"},           {"Ductwork", "1581001050", "01"},
    {"Elevators", "1421001050", "01"},         {"Excavation", "0222001050", "01"},
    {"Fencing", "0283001050", "01"},           {"Flashing", "0762001050", "01"},
    {"Footings", "0331000050", "01"},          {"Gutters", "0763001050", "01"},
    {"Insulation", "0721001050", "01"},        {"Joists", "0521001050", "01"},
    {"Lath", "0921001050", "01"},              {"Mortar", "0410001050", "01"},
    {"Paint", "0991001050", "01"},             {"Piles", "0236001050", "01"},
    {"Roofing", "0751001050", "01"},           {"Siding", "0746001050", "01"},
    {"Tile", "0931001050", "01"},              {"Zinc", "0567001050", "99"},
};
constexpr int kIndexSize = static_cast<int>(std::size(kIndex));

// Comparing the whole string is enough because "99" never shares an entry with another code. It
// matches the two titles opened in SetUp and does not fit a test that changes them.
bool Open(int record) { return std::string(kIndex[record].books) != "99"; }

// The list entry of an index record.
CString Entry(int record)
{
    // For record 0 this gives "032 300 1050    Accessories".
    return CGoToBaseDlg::ToDisplayLine(kIndex[record].line) + "    " + kIndex[record].description;
}

class SearchTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        tsk::Table index;
        for (const char* f : {"Description", "CsiLineNum", "BookCode"}) index.AddField(f);
        for (const IndexEntry& e : kIndex) {
            auto& record = index.AddRecord().Add(0, e.description).Add(1, e.line);
            std::string books = e.books;
            // Adds one value of field 2 per code. For "01|Co" the bar at 2 yields "01", then the
            // search resumes at 3, finds no bar, and adds "Co" as the last value.
            for (size_t at = 0;;) {
                const size_t bar = books.find('|', at);
                record.Add(2, books.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
                if (bar == std::string::npos) break;
                at = bar + 1;
            }
        }
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("UnitIndx.tsk"), index));
        viewer.m_openTitles.Add("01");
        viewer.m_openTitles.Add("Co");
        SetCurrentLine(13, 1, "0222540010");
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. If a test opened none, the pointer
        // is null and the delete does nothing.
        delete window;
        ToolsTest::TearDown();
    }
    // The entries expected around an anchor: up to 10 open records before it, it, up to 29 after it.
    static std::vector<CString> Around(int anchor, int* selected)
    {
        std::vector<int> before;
        // Walks back from the anchor and inserts at the front, which keeps the entries in
        // ascending order. For Beams, record 5, it passes over the closed Anchors and finds 4 open
        // entries, so the anchor has index 4.
        for (int r = anchor - 1; r >= 0 && before.size() < 10; --r)
            if (Open(r)) before.insert(before.begin(), r);
        std::vector<CString> texts;
        for (int r : before) texts.push_back(Entry(r));
        *selected = static_cast<int>(before.size());
        // The anchor itself counts as one of the 30, so it must be an open record.
        int after = 0;
        for (int r = anchor; r < kIndexSize && after < 30; ++r)
            if (Open(r)) texts.push_back(Entry(r)), ++after;
        return texts;
    }
    void ExpectAnchor(int anchor)
    {
        int selected = 0;
        const std::vector<CString> expected = Around(anchor, &selected);
        EXPECT_EQ(ListTexts(window, 1134), expected);
        auto* list = static_cast<CListBox*>(window->GetDlgItem(1134));
        EXPECT_EQ(list->GetCurSel(), selected);
        // The anchor is also the top visible line, so the entries before it are reached by
        // scrolling up.
        EXPECT_EQ(list->GetTopIndex(), selected);
    }
    // Gives -1 for an unknown description. Names passed on to ExpectAnchor must be in kIndex,
    // since Around uses the number as an array index.
    int Record(const char* description)
    {
        for (int r = 0; r < kIndexSize; ++r)
            if (std::string(kIndex[r].description) == description) return r;
        return -1;
    }

    CSearchDlg* window = nullptr;
};

}  // namespace

TEST_F(SearchTest, OpensAsIfATypedAndFollowsTheTypedText)
{
    ASSERT_TRUE(OpenTool(window));
    ExpectAnchor(0);
    const struct {
        const char* typed;
        const char* anchor;
    } cases[] = {
        {"conc", "Concrete Block"},
        {"CONC", "Concrete Block"},
        {"Conc", "Concrete Block"},
        {"beams", "Beams"},                       // the 5th open entry: 4 above it
        {"co", "Columns"},                        // the pool's next text is the book code "Co"
        {"concrete forms", "Concrete, 3000 Psi"}, // a closed title's entry is passed over
        {"zzz", "Accessories"},                   // past every description: the top of the filter
        {"cabinetz", "Carpet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeInto(window, 1042, c.typed);
        ExpectAnchor(Record(c.anchor));
    }
    // The last case typed was "cabinetz", which falls between Cabinets and Carpet.
    EXPECT_EQ(ControlText(window, 1031), "Carpet");
    // The list around Carpet reaches past the place of Concrete Forms, so its absence here is due
    // to the filter.
    for (const CString& text : ListTexts(window, 1134)) EXPECT_EQ(text.Find("Concrete Forms"), -1);
}

TEST_F(SearchTest, TheListedLineGoesToTheViewer)
{
    ASSERT_TRUE(OpenTool(window));
    TypeInto(window, 1042, "concrete,");
    const auto texts = ListTexts(window, 1134);
    const int index = static_cast<int>(std::find(texts.begin(), texts.end(), Entry(Record("Concrete, 3000 Psi"))) - texts.begin());
    // Typing has already selected the entry at index, so its neighbour is clicked first to make
    // the next click a real change of selection.
    ClickListItem(window, 1134, index + 1);
    ClickListItem(window, 1134, index);
    EXPECT_EQ(ControlText(window, 1041), "033 100 2050");
    Click(window, IDOK);
    ASSERT_EQ(viewer.m_finds.size(), 1u);
    EXPECT_EQ(viewer.m_finds[0].key, "0331002050");
    // With the last argument true the click alone sends the line, without OK. The neighbour is
    // Conduit.
    ClickListItem(window, 1134, index + 1, true);
    ASSERT_EQ(viewer.m_finds.size(), 2u);
    EXPECT_EQ(viewer.m_finds[1].key, "1611001050");
}

TEST_F(SearchTest, WithoutOpenTitlesEveryEntryIsListed)
{
    // The titles are removed before the window is opened. With none open there is no filter, so
    // Anchors, whose only code is "99", can be the anchor.
    viewer.m_openTitles.RemoveAll();
    ASSERT_TRUE(OpenTool(window));
    TypeInto(window, 1042, "anch");
    const auto texts = ListTexts(window, 1134);
    EXPECT_EQ(texts[static_cast<size_t>(static_cast<CListBox*>(window->GetDlgItem(1134))->GetCurSel())], Entry(2));
    // Two records come before Anchors, and 30 are listed from it onwards.
    EXPECT_EQ(texts.size(), 2u + 30u);
}

TEST_F(SearchTest, AMissingIndexStillGoesToTheOpenedLine)
{
    viewer.m_strIndexTable = "Missing.tsk";
    ASSERT_TRUE(OpenTool(window));
    EXPECT_EQ(ControlText(window, 1031), "Index Error");
    EXPECT_TRUE(ListTexts(window, 1134).empty());
    TypeInto(window, 1042, "conc");
    EXPECT_TRUE(ListTexts(window, 1134).empty());
    Click(window, IDOK);
    ASSERT_EQ(viewer.m_finds.size(), 1u);
    // Without an index, OK sends the line that SetUp made current before the window opened.
    EXPECT_EQ(viewer.m_finds[0].key, "0222540010");
}

TEST(ProperCase1252, WordsOfWindows1252Letters)
{
    // "école été" and "ŠKODA ÿ" in Windows-1252.
    EXPECT_EQ(ProperCase1252("conc blOCK"), "Conc Block");
    // The literals are split because a hex escape takes in every hex digit after it, and the "c"
    // of "cole" is one.
    EXPECT_EQ(ProperCase1252("\xE9" "cole \xC9T\xC9"), "\xC9" "cole \xC9t\xE9");
    // The capital of 0xFF is 0x9F, not 0x20 below it as with 0xE9 and 0xC9; subtracting would give
    // 0xDF, a different letter.
    EXPECT_EQ(ProperCase1252("\x8Akoda \xFF"), "\x8Akoda \x9F");
    EXPECT_EQ(ProperCase1252("\x9Akoda"), "\x8Akoda");
    EXPECT_EQ(ProperCase1252("\xDF\xF7x"), "\xDF\xF7x");   // no case pair: unchanged
}
