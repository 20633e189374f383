// The assemblies viewer and System Components on the demo release, through tarvex-probe.
#include "CostViewersFixture.h"

#include <map>

namespace {

// Runs the probe program on the demo data and compares its printed text with known rows, captions
// and prices. A test passes its arguments through Probe, which hands RunProbe a temporary folder
// that lives as long as the test, so runs within one test share it and separate tests do not. The
// exit status comes first, with the error text as the message, because the output means little
// after a failed run. Grid commands print a caption line and then tab-separated rows; Join turns a
// range of their fields into one string to compare.
class DemoTest : public ::testing::Test {
protected:
    ProbeRun Probe(const std::vector<std::string>& args) { return RunProbe(m_dir.path().toStdString(), args); }
    QTemporaryDir m_dir;
};

// Both ends are inclusive, and a range past the last field is cut short, so a line with too few
// fields fails the comparison instead of being read out of bounds. An empty first field shows as a
// leading '|'.
std::string Join(const std::vector<std::string>& fields, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i <= to && i < fields.size(); ++i) s += (i > from ? "|" : "") + fields[i];
    return s;
}

TEST_F(DemoTest, AssembliesOpenOnFoundations)
{
    // --keys puts Row, Record and Line before the cells, so column n is field n + 2. Without it
    // column n is field n - 1: the costs in fields 10 to 12 here are fields 7 to 9 in the location
    // test.
    const ProbeRun run = Probe({"assemblies", "--keys"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 33u);   // the captions, 31 lines and the end row
    // Row, Record, Line, then columns 1 to 9 and 18.
    EXPECT_EQ(Join(run.Fields(0), 3, 12), "|SYSTEM|LOAD (K.S.F.)|SIZE (FT.)|THICKNESS (IN.)||UNIT|MAT.|INST.|TOTAL");
    EXPECT_EQ(Join(run.Fields(1), 3, 3), "       A1.1-100 Spread Footings");
    EXPECT_EQ(Join(run.Fields(3), 2, 12), "0111001000|1000|Spread footing|3|3'-0\" sq.|12\"||Ea.|33     |80.50|113.50");
    EXPECT_EQ(Join(run.Fields(32), 0, 4), "32|-1|||This is the last line of this division.");
}

TEST_F(DemoTest, AssembliesPriceByLocation)
{
    // Whole amounts carry trailing blanks, which are part of the compared text.
    const std::pair<const char*, const char*> cases[] = {
        {"627", "32.50|84.50|117     "},   // Springfield
        {"M5V", "34.50|90     |124.50"},   // Toronto
        {"803", "33     |80.50|113.50"},   // Boulder has no factors: the national averages
    };
    for (const auto& [zip, costs] : cases) {
        // One caption line and one row are printed, so Fields(1) is grid row 3, the spread
        // footing.
        const ProbeRun run = Probe({"--location", zip, "assemblies", "--from", "3", "--count", "1"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Join(run.Fields(1), 7, 9), costs) << zip;
    }
}

TEST_F(DemoTest, ASectionWithoutTableHeaderHasOneMergedHeader)
{
    // The captions depend on the row the print starts from: from the top they name SYSTEM, LOAD
    // and so on, here one DESCRIPTION with the cells it covers left empty.
    const ProbeRun run = Probe({"assemblies", "--from", "28", "--count", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Join(run.Fields(0), 0, 6), "|DESCRIPTION|||||UNIT");
}

TEST_F(DemoTest, AssembliesOutline)
{
    const ProbeRun run = Probe({"assemblies", "--outline"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Lines().front(), "Level\tRecord\tKey\tText\tExtra");
    bool parking = false;
    // The tabs on both sides make the key and the text match as whole fields; the first character
    // is the level.
    for (const std::string& line : run.Lines())
        if (line.find("\t121100\t12.1-100 Parking Lots\t") != std::string::npos && line[0] == '2') parking = true;
    EXPECT_TRUE(parking);
}

TEST_F(DemoTest, ComponentsOfASpreadFooting)
{
    const ProbeRun run = Probe({"components", "0111001000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 10u);   // title, description, six components, spacer, totals
    EXPECT_EQ(run.Fields(0)[0], "System 1.1-100-1000");
    // The total is not the sum of its neighbours: 32.89 + 80.29 is 113.18, not 113.34. Nor do
    // these figures equal the viewer's 33, 80.50 and 113.50 for the same system.
    EXPECT_EQ(Join(run.Fields(9), 0, 5), "Totals|||32.89|80.29|113.34");
    const ProbeRun usage = Probe({"components"});
    EXPECT_EQ(usage.status, 2);
}

// ---- Division 17 ----------------------------------------------------------------------------------------------

TEST_F(DemoTest, ProjectCostsOpenOnTheDivision)
{
    const ProbeRun run = Probe({"div17", "--keys"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 135u);   // the captions and 134 rows
    // Row, Record, Line, then columns 1, 2, 3, 7, 8, 9, 10 and 16.
    EXPECT_EQ(Join(run.Fields(0), 5, 9), "DESCRIPTION|Unit|1/4|Median|3/4");
    EXPECT_EQ(Join(run.Fields(1), 0, 5), "1|0|1700000010|000|0010|DIVISION 17 SQUARE FOOT, CUBIC FOOT AND % OF TOTAL COSTS");
    // The record jumps from 0 to 3 because the lines between are not shown, so row and record
    // numbers must not be interchanged.
    EXPECT_EQ(Join(run.Fields(2), 0, 3), "2|3||171 S.F., C.F. and % of Total Costs");
    EXPECT_EQ(Join(run.Fields(4), 2, 10), "1711000300|100|0300|Apartments, 1-3 story|S.F.|44.50|56.50|74     |100");
    EXPECT_EQ(Join(run.Fields(6), 7, 7), "13.90%   ");
    EXPECT_EQ(Join(run.Fields(133), 0, 2), "133|134|1722000400");
    EXPECT_EQ(Join(run.Fields(134), 0, 1), "134|-1");
    EXPECT_EQ(run.Fields(134)[5], "This is the last line of this division.");
}

TEST_F(DemoTest, ProjectCostsOfALine)
{
    const ProbeRun run = Probe({"div17", "--line", "1712000100", "--quantity", "2.000"});
    ASSERT_EQ(run.status, 0) << run.err;
    // With --line the output is not a grid: the first field of a line says what it describes, and
    // a key may repeat. The lines are therefore grouped by that field, in printed order.
    std::map<std::string, std::vector<std::vector<std::string>>> keys;
    for (const std::string& line : run.Lines()) {
        const std::vector<std::string> f = SplitTabs(line);
        keys[f[0]].push_back(f);
    }
    ASSERT_EQ(keys["popup"].size(), 28u);   // the parent lines of section 171, in two columns of 16
    // Parent lines with the same text must collapse into one popup entry ending in "...", hence a
    // count of exactly one.
    int garages = 0, hospitals = 0;
    for (const auto& p : keys["popup"]) {
        if (p[4] == "200 Garages, parking...") ++garages;
        if (p[4] == "300 Hospitals...") ++hospitals;
    }
    EXPECT_EQ(garages, 1);
    EXPECT_EQ(hospitals, 1);
    EXPECT_EQ(keys["break"].at(0)[1], "16");
    EXPECT_EQ(keys["captions"].at(0)[2], "17 S.F. and C.F. Costs");

    const ProbeRun apartments = Probe({"div17", "--line", "1711000300", "--quantity", "2.000"});
    ASSERT_EQ(apartments.status, 0) << apartments.err;
    const std::string out = apartments.out;
    // Matching from the key to the line end pins the whole value, not just a part of it.
    EXPECT_NE(out.find("reference\tPDF/Div17/RefPDF/D171.pdf\n"), std::string::npos) << out;
    EXPECT_NE(out.find("graphic\tPDF/Div17/RefPDF/D17G1.pdf\n"), std::string::npos);
    EXPECT_NE(out.find("bar\t1066\t89     \n"), std::string::npos);   // 44.50 times the typed quantity
    EXPECT_NE(out.find("crew=hidden"), std::string::npos);
}

TEST_F(DemoTest, ProjectCostsByRateAndLocation)
{
    const ProbeRun metric = Probe({"--wage", "1", "div17", "--line", "1711000300"});
    ASSERT_EQ(metric.status, 0) << metric.err;
    EXPECT_NE(metric.out.find("17 m2 and m3 Costs"), std::string::npos);
    EXPECT_NE(metric.out.find("\tm2\t"), std::string::npos);

    // The first price is 44.50 in both cases; the median and upper prices are what tell
    // Springfield from the national averages.
    const std::pair<const char*, const char*> cases[] = {
        {"627", "44.50|57     |74.50"},    // Springfield
        {"803", "44.50|56.50|74     "},    // Boulder has no factors: the national averages
    };
    for (const auto& [zip, costs] : cases) {
        const ProbeRun run = Probe({"--location", zip, "div17", "--from", "4", "--count", "1"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Join(run.Fields(1), 4, 6), costs) << zip;
    }
}

}  // namespace
