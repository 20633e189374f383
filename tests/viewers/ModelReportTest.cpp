// The preliminary cost report in the CostList window's report grid.
#include "ModelFixture.h"

#include "common/AppSettings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the report that BuildCostListReport writes from a grid of CostList lines. The fixture's
// Fill writes the source grid, the build call turns it into the report grid, and Report and Body
// read that grid back as text. Report rows up to 12 hold the title and the building's parameters;
// Body covers the cost rows from 13 on. Fill has to run before the build unless the empty list is
// the case under test.
struct Line {
    const char* number;
    const char* description;
    const char* total;
};

class ModelReportTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Open(ModelData::Standard(), false);
        list = MakeCostList();
    }
    // A model CostList of the lines (in this order), with the parameters on every line.
    void Fill(const std::vector<Line>& lines, const char* area = "10000", const char* basement = "1")
    {
        CSpreadSheet& g = list->lines;
        g.SetMaxCols(28);
        // The lines take rows 1 to n; the two extra rows stay unwritten, so the report also has to
        // cope with blank rows at the end.
        g.SetMaxRows(static_cast<long>(lines.size()) + 2);
        long r = 1;
        for (const Line& l : lines) {
            // The position in this array is the column number less one: the assembly number goes
            // to column 2, the total to 7, the area to 14 and the basement flag to 25.
            const char* texts[28] = {"1", l.number, l.description, "S.F.", "", "", l.total, "", "Union", "3", "", "001",
                                     "01", area, "400", "3", "12", "10", "8", "90", "7", "15", "1.0", "1.0", basement,
                                     "Test House, Brick / Wood", "Springfield, IL", ""};
            for (long c = 1; c <= 28; ++c) {
                g.SetCol(c);
                g.SetRow(r);
                g.SetText(texts[c - 1]);
            }
            ++r;
        }
    }
    CString Report(long column, long row)
    {
        CSpreadSheet& g = list->report;
        // Block mode goes off first so that the column and row set next address one single cell.
        g.SetBlockMode(FALSE);
        g.SetCol(column);
        g.SetRow(row);
        return g.GetText();
    }
    // Row texts of the report from row 13 on, columns joined by '|'.
    std::vector<std::string> Body()
    {
        std::vector<std::string> rows;
        for (long r = 13; r <= list->report.GetMaxRows(); ++r) {
            std::string row;
            for (long c = 1; c <= 6; ++c) row += (c > 1 ? "|" : "") + Report(c, r).str();
            rows.push_back(row);
        }
        return rows;
    }
    CFakeCostList* list = nullptr;
};

TEST_F(ModelReportTest, WorkedExampleInTheGrid)
{
    // The lines are out of order on purpose. Footings: 25070 + 15050 = 40120, shown as 40100,
    // which over 10000 S.F. is 4.01. The wall's 9880 becomes 9875 and the slab's 120240 becomes
    // 120000, so the sub-total is 169975.
    Fill({{"0210", "Slab", "120240"}, {"0110", "Footing A", "25070"}, {"0120", "Wall", "9880"}, {"0111", "Footing B", "15050"}});
    ASSERT_TRUE(model.BuildCostListReport(&list->lines, &list->report, 1));
    EXPECT_EQ(Report(1, 1), "Preliminary Cost Report");
    EXPECT_EQ(Report(1, 2), "Project Name: Test Project");
    EXPECT_EQ(Report(1, 4), "Model Type: Test House, Brick / Wood");
    EXPECT_EQ(Report(1, 5), "Stories (Ea.): 3");
    EXPECT_EQ(Report(4, 5), "Location:");
    EXPECT_EQ(Report(5, 5), "Springfield, IL");
    EXPECT_EQ(Report(1, 6), "Story Height (L.F.): 12");
    EXPECT_EQ(Report(5, 6), "3");
    EXPECT_EQ(Report(1, 7), "Floor Area (S.F.): 10000");
    EXPECT_EQ(Report(5, 7), "Union");
    EXPECT_EQ(Report(1, 8), "Basement: Included in costs but not in Building Floor Area");
    EXPECT_EQ(Report(4, 11), "$Cost/");
    EXPECT_EQ(Report(6, 12), "Sub-Total");
    // The fees are rounded as well: 15% of 169975 is 25496.25, shown as 25500, and 7% of the sum
    // with that fee gives 13700. The total adds the rounded figures: 169975 + 25500 + 13700 =
    // 209175. The slab's 70.7% is its unrounded 120240 over 169975.
    const std::vector<std::string> expected = {
        "1.0 Foundations|||||29.4%",
        "   1.1|Footings||4.01|40100.00|",
        "   1.2|||0.99|9875.00|",
        "2.0 Substructure|||||70.7%",
        "   2.1|Slab on Grade||12.00|120000.00|",
        "||Sub-Total|17.00|169975.00|100%",
        "|GENERAL CONDITIONS (Overhead & Profit)  |15%|2.55|25500.00|",
        "|ARCHITECTURAL FEES|7%|1.37|13700.00|",
        "|TOTAL BUILDING COST||20.92|209175.00|",
    };
    EXPECT_EQ(Body(), expected);
    // The CostList itself is left sorted by assembly number.
    std::vector<CString> numbers;
    for (long r = 1; r <= 4; ++r) {
        list->lines.SetCol(2);
        list->lines.SetRow(r);
        numbers.push_back(list->lines.GetText());
    }
    EXPECT_EQ(numbers, (std::vector<CString>{"0110", "0111", "0120", "0210"}));
}

TEST_F(ModelReportTest, DetailRowsUnderTheirSubgroups)
{
    // The number "09" is too short to name a group, so its 5000 must appear nowhere: the sub-total
    // stays 600 and each group has 300, or 50%.
    Fill({{"0110", "Footing A", "100"}, {"0111", "Footing B", "200"}, {"09", "Too short", "5000"}, {"0410", "Brick", "300"}},
         "100", "0");
    model.BuildCostListReport(&list->lines, &list->report, 2);
    const std::vector<std::string> body = Body();
    // Eleven rows: two group headings, two subgroups, three detail rows, the sub-total, two fees
    // and the building total.
    ASSERT_EQ(body.size(), 11u);
    EXPECT_EQ(body[0], "1.0 Foundations|||||50.0%");
    EXPECT_EQ(body[1], "   1.1|Footings||3.00|300.00|");
    EXPECT_EQ(body[2], "|Footing A||||");
    EXPECT_EQ(body[3], "|Footing B||||");
    EXPECT_EQ(body[4], "4.0 Exterior Closure|||||50.0%");
    EXPECT_EQ(body[6], "|Brick||||");
    EXPECT_EQ(body[7], "||Sub-Total|6.00|600.00|100%");
    EXPECT_EQ(Report(1, 8), "Basement: Not Included");
}

TEST_F(ModelReportTest, EmptyListAndBasementTexts)
{
    model.BuildCostListReport(&list->lines, &list->report, 1);
    // Without lines there are no fee percentages to read, so a bare "%" remains, and the missing
    // area must not upset the cost per square foot.
    const std::vector<std::string> expected = {"||Sub-Total|0.00|0.00|100%", "|GENERAL CONDITIONS (Overhead & Profit)  |%|0.00|0.00|",
                                               "|ARCHITECTURAL FEES|%|0.00|0.00|", "|TOTAL BUILDING COST||0.00|0.00|"};
    EXPECT_EQ(Body(), expected);
    EXPECT_EQ(Report(1, 7), "Floor Area (S.F.): 0");
    struct Case {
        const char* flag;
        const char* text;
    };
    // The flag "x" stands for unreadable input and gets the same text as 0.
    for (const Case& c : {Case{"-1", "Basement: Not Applicable"}, Case{"1", "Basement: Included in costs but not in Building Floor Area"},
                          Case{"0", "Basement: Not Included"}, Case{"x", "Basement: Not Included"}}) {
        Fill({{"0110", "Footing", "100"}}, "0", c.flag);
        model.BuildCostListReport(&list->lines, &list->report, 1);
        EXPECT_EQ(Report(1, 8), c.text);
        // Row 13 is the group heading, so row 14 is its first subgroup.
        EXPECT_EQ(Report(4, 14), "100.00");   // area 0: per S.F. equals the total
    }
}

TEST_F(ModelReportTest, PrintsToAPdfFile)
{
    // Expected in the print: 25070 becomes 25100, which with 120000 makes 145100; the fees of
    // 21800 and 11700 bring the total to 178600.
    Fill({{"0210", "Slab", "120240"}, {"0110", "Footing A", "25070"}});
    model.BuildCostListReport(&list->lines, &list->report, 1);
    const std::string pdf = folder.Path("report.pdf");
    // The output file has to be set before the action that prints.
    list->report.SetPrintOutputFile(pdf.c_str());
    list->report.SetAction(32);
    ASSERT_TRUE(list->report.GetLastPrintResult());
    const std::string text = folder.Path("report.txt");
    // Needs the pdftotext program on the path. The quotes keep a folder name with spaces as one
    // argument.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + text + "'").c_str()), 0);
    std::ifstream in(text);
    std::stringstream s;
    s << in.rdbuf();
    for (const char* expected : {"Preliminary Cost Report", "Slab on Grade", "TOTAL BUILDING COST", "145100.00", "178600.00"})
        EXPECT_NE(s.str().find(expected), std::string::npos) << expected;
}

}  // namespace
