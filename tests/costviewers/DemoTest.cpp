// The assemblies viewer and System Components on the demo release, through tarvex-probe.
#include "CostViewersFixture.h"

namespace {

class DemoTest : public ::testing::Test {
protected:
    ProbeRun Probe(const std::vector<std::string>& args) { return RunProbe(m_dir.path().toStdString(), args); }
    QTemporaryDir m_dir;
};

std::string Join(const std::vector<std::string>& fields, size_t from, size_t to)
{
    std::string s;
    for (size_t i = from; i <= to && i < fields.size(); ++i) s += (i > from ? "|" : "") + fields[i];
    return s;
}

TEST_F(DemoTest, AssembliesOpenOnFoundations)
{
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
    const std::pair<const char*, const char*> cases[] = {
        {"627", "32.50|84.50|117     "},   // Springfield
        {"M5V", "34.50|90     |124.50"},   // Toronto
        {"803", "33     |80.50|113.50"},   // Boulder has no factors: the national averages
    };
    for (const auto& [zip, costs] : cases) {
        const ProbeRun run = Probe({"--location", zip, "assemblies", "--from", "3", "--count", "1"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Join(run.Fields(1), 7, 9), costs) << zip;
    }
}

TEST_F(DemoTest, ASectionWithoutTableHeaderHasOneMergedHeader)
{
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
    EXPECT_EQ(Join(run.Fields(9), 0, 5), "Totals|||32.89|80.29|113.34");
    const ProbeRun usage = Probe({"components"});
    EXPECT_EQ(usage.status, 2);
}

}  // namespace
