// tarvex-probe models and model on the demo release: what a new user sees of model "001", typed areas, the
// combos, the outline, and the usage errors of the model options.
#include "support/ProbeRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs the models, model and report subcommands as programs and compares their tab-separated
// output field by field. Probe() starts a run in a folder that is gone when it returns and hands
// back the lines already split, so the tests read results as lines[row][field]. Tests whose runs
// exchange files make a folder of their own and pass full paths into it. Sizes are asserted before
// fixed positions are read in most places, because a short line would otherwise be indexed past
// its end.
struct ProbeResult {
    int status = -1;
    std::vector<std::vector<std::string>> lines;   // standard output, split into lines and tab-separated fields
    std::string err;
};

ProbeResult Probe(const QStringList& args)
{
    QTemporaryDir tmp;
    const ProbeRun run = RunProbe(tmp.path(), args);
    ProbeResult r{run.status, {}, run.err};
    for (const std::string& line : run.Lines()) r.lines.push_back(SplitTabs(line));
    return r;
}

// Strips spaces only, since cost texts may be padded: "  65.83" has its ends at 2 and 6 and yields
// five characters. A text of nothing but spaces has no first character to keep, and substr would
// throw on that position, hence the test for npos.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

TEST(ModelProbe, ModelsGridAndBarOfTheFirstModel)
{
    ProbeResult grid = Probe({"models"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    ASSERT_EQ(grid.lines.size(), 6u);
    const std::vector<std::string> areas = {"8000", "12000", "15000", "19000", "22500", "25000", "29000", "32000", "36000"};
    // Two label fields come before the nine areas, so field 2 is the column of 8000, field 6 that
    // of 22500 and field 10 that of 36000. The cost 65.83 below therefore belongs to Brick Veneer
    // at 22500.
    EXPECT_EQ(std::vector<std::string>(grid.lines[0].begin() + 2, grid.lines[0].end()), areas);
    EXPECT_EQ(grid.lines[0][0], "Exterior Wall Type");
    EXPECT_EQ(grid.lines[1][2], "220");
    EXPECT_EQ(grid.lines[1][10], "465");
    EXPECT_EQ(grid.lines[2][0], "Brick Veneer");
    EXPECT_EQ(Trim(grid.lines[2][6]), "65.83");

    ProbeResult bar = Probe({"models", "--bar"});
    ASSERT_EQ(bar.status, 0) << bar.err;
    // Wall and frame list the choices with "|" between them and then the current one. The cell
    // gives column 11 before row 2, the same cell that the typed area 22500 reaches in
    // TypedAreasAndCombos.
    const std::vector<std::vector<std::string>> expected = {
        {"title", "Residential"},
        {"status", "Apartment, 1-3 Story"},
        {"note", "Costs in $ per Square Foot of gross floor area calculated for a 3 story building with 10' story height."},
        {"wall", "Brick Veneer|Concrete Block", "Brick Veneer"},
        {"frame", "Wood Frame|Steel Joists", "Wood Frame"},
        {"picture", "shown"},
        {"cell", "11", "2"},
        {"area", "22500"}};
    EXPECT_EQ(bar.lines, expected);
}

TEST(ModelProbe, OutlineOfBuildingTypes)
{
    ProbeResult r = Probe({"models", "--outline"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Building types are the five-field lines that start with "0"; their name is the third field.
    // Other outline lines are passed over.
    std::vector<std::string> types;
    for (const auto& line : r.lines)
        if (line.size() == 5 && line[0] == "0") types.push_back(line[2]);
    EXPECT_EQ(types, (std::vector<std::string>{"Residential", "Commercial", "Institutional", "Industrial"}));
    ProbeResult office = Probe({"models", "003", "--bar"});
    ASSERT_EQ(office.status, 0) << office.err;
    EXPECT_EQ(office.lines[1], (std::vector<std::string>{"status", "Office, 2-4 Story"}));
}

TEST(ModelProbe, TypedAreasAndCombos)
{
    struct Case {
        QStringList args;
        std::vector<std::string> bar;   // row, column, interpolated, out of range, the six cost texts
    };
    // 22500 is an area of the grid, so nothing is interpolated. 20000 lies between 19000 and
    // 22500: the cost is interpolated and the column of the larger area, 11, is reported. 50000 is
    // beyond the last area, 36000, and stays in the last column, 15, marked out of range. Totals
    // are the square-foot cost times the area: 66.66 x 20,000 = 1,333,200. The last case finds row
    // 4 by wall and frame instead of --row.
    const Case cases[] = {
        {{"--area", "22500", "--row", "2"}, {"2", "11", "0", "0", "65.83", "30.32", "35.51", "1,481,175", "682,200", "798,975"}},
        {{"--area", "20000", "--row", "2"}, {"2", "11", "1", "0", "66.66", "30.71", "35.95", "1,333,200", "614,200", "719,000"}},
        {{"--area", "50000", "--row", "2"}, {"2", "15", "0", "1", "63.59", "29.28", "34.31", "3,179,500", "1,464,000", "1,715,500"}},
        {{"--area", "22500", "--wall", "Concrete Block", "--frame", "Wood Frame"},
         {"4", "11", "0", "0", "63.68", "29.15", "34.53", "1,432,800", "655,875", "776,925"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ProbeResult r = Probe(QStringList{"model", "001"} << c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_GE(r.lines.size(), 2u);
        const std::vector<std::string>& line = r.lines[1];
        ASSERT_EQ(line.size(), 13u);
        // Picks the fields in the order of the bar member; the padded cost texts are trimmed
        // before the comparison.
        const std::vector<std::string> got = {line[0], line[3], line[5], line[6], Trim(line[7]), Trim(line[8]),
                                              Trim(line[9]), Trim(line[10]), Trim(line[11]), Trim(line[12])};
        EXPECT_EQ(got, c.bar);
    }
}

TEST(ModelProbe, AdditivesGridOfTheFirstModel)
{
    // The row in ROW=QTY counts from 1 and the grid's first row is lines[4], so row 4 is lines[7]
    // and gets 2.00. Row 3 is the heading Appliances at lines[6], where the quantity 5 has no
    // effect.
    ProbeResult r = Probe({"model", "001", "--area", "22500", "--row", "2", "--additive", "4=2", "--additive", "3=5"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The bar table (header and one row), a blank line, the additives header, 2 heading rows and 13 rows.
    ASSERT_EQ(r.lines.size(), 3u + 1u + 15u);
    EXPECT_EQ(r.lines[3][0], "row");
    EXPECT_EQ(r.lines[4][1], "Common Additives   ");
    EXPECT_EQ(r.lines[6][1], "Appliances");
    EXPECT_EQ(r.lines[6][2], " ");   // a heading takes no quantity
    EXPECT_EQ(r.lines[7][2], "2.00");
    int headings = 0;
    // Starts behind the two heading rows at the top, so Appliances is the first of the three
    // counted.
    for (size_t i = 6; i < r.lines.size(); ++i)
        if (r.lines[i][2] == " ") ++headings;
    EXPECT_EQ(headings, 3);
    // The additive is already in the total of the bar's row, which shows cents here.
    EXPECT_EQ(Trim(r.lines[1][10]), "1,483,119.19");   // 1,481,175 + 2 x 790.00 x 1.15 x 1.07
}

// A file that can't be opened reads as empty, so a caller has to check for an empty result before
// comparing contents.
std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    return file.readAll().toStdString();
}

TEST(ModelProbe, TransferParametersAndReport)
{
    ProbeResult r = Probe({"model", "001", "--area", "22500", "--to-list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The list follows the marker line: first its header, then one line per assembly up to the end
    // of the output.
    auto transfer = std::find(r.lines.begin(), r.lines.end(), std::vector<std::string>{"transfer", "OK"});
    ASSERT_NE(transfer, r.lines.end());
    const auto header = transfer + 1;
    ASSERT_EQ(header->size(), 28u);
    EXPECT_EQ((*header)[13], "SF Area");
    EXPECT_EQ(r.lines.end() - header - 1, 30);   // 30 assemblies, no additive
    EXPECT_EQ((*(header + 1))[14], "365");
    // Field 24 follows the basement parameter: "0" here, "1" in the run with --basement 1 below.
    EXPECT_EQ((*(header + 1))[24], "0");
    EXPECT_NE(r.err.find("dialog Parameters: "), std::string::npos) << r.err;

    // Typed parameters, the basement included.
    r = Probe({"model", "001", "--area", "22500", "--stories", "4", "--basement", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The new result replaced the lines, which makes the earlier iterators invalid, so the marker
    // is searched again.
    transfer = std::find(r.lines.begin(), r.lines.end(), std::vector<std::string>{"transfer", "OK"});
    ASSERT_NE(transfer, r.lines.end());
    int basement = 0;
    // Two lines on from the marker skips the header. The typed parameters are repeated on all the
    // transferred lines, whereas only some of these are basement assemblies.
    for (auto line = transfer + 2; line != r.lines.end(); ++line) {
        EXPECT_EQ((*line)[15], "4");
        EXPECT_EQ((*line)[24], "1");
        if ((*line)[10] == "Basement Assembly") ++basement;
    }
    EXPECT_GT(basement, 0);

    QTemporaryDir dir;
    // A full path in a folder that outlives the run, since the probe's own folder is deleted
    // before the PDF is read.
    const QString pdf = dir.path() + "/report.pdf";
    r = Probe({"report", "001", "--area", "22500", "--pdf", pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.lines.size(), 13u);
    EXPECT_EQ(r.lines[0][0], "Preliminary Cost Report");
    // The square-foot cost is the total divided by the area: 1481525.00 / 22500 = 65.846, shown as
    // 65.85.
    EXPECT_EQ(r.lines.back(), (std::vector<std::string>{"", "TOTAL BUILDING COST", "", "65.85", "1481525.00", ""}));
    QProcess text;
    // The "-layout" option keeps the printed arrangement and the last "-" writes to standard
    // output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const std::string printed = text.readAllStandardOutput().toStdString();
    for (const char* expected : {"Preliminary Cost Report", "TOTAL BUILDING COST", "65.85", "1481525.00", "Partitions"})
        EXPECT_NE(printed.find(expected), std::string::npos) << expected;
}

// A saved model CostList shows the same report; a file given to open never changes.
TEST(ModelProbe, SavedCostListAndItsReport)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/house.mdl";
    ProbeResult r = Probe({"model", "001", "--area", "20000", "--row", "4", "--additive", "4=2", "--to-list", "--save", file});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string saved = ReadFile(file);
    ASSERT_FALSE(saved.empty());
    // Made straight from the model with the options of the saved run. Area, row and additive must
    // stay the same in both calls, or the two reports differ for a reason that has nothing to do
    // with saving.
    ProbeResult made = Probe({"report", "001", "--area", "20000", "--row", "4", "--additive", "4=2", "--detail"});
    ProbeResult shown = Probe({"report", "--costlist", file, "--detail"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.lines, made.lines);
    // Compared after the report has opened the file, to show that reading left its bytes alone.
    EXPECT_EQ(ReadFile(file), saved);
    ProbeResult missing = Probe({"report", "--costlist", dir.path() + "/none.mdl"});
    EXPECT_EQ(missing.status, 1);
}

TEST(ModelProbe, UsageErrorsOfTheModelOptions)
{
    struct Case {
        QStringList args;
        const char* message;
    };
    // Wrong usage gives 2, whereas a CostList file that is missing gives 1 in the test above. The
    // last row names a file that does not exist and still expects 2, so the clash of options is
    // reported ahead of the file.
    const Case cases[] = {
        {{"model", "001"}, "--area is needed"},
        {{"model", "--area", "100"}, "a model code"},
        {{"model", "001", "--area", "big"}, "--area: not a number"},
        {{"model", "001", "--area", "100", "--additive", "3"}, "--additive: ROW=QTY"},
        {{"model", "001", "--area", "100", "--additive", "=2"}, "--additive: ROW=QTY"},
        {{"model", "001", "--area", "100", "--wall", "Brick Veneer"}, "--wall and --frame"},
        {{"models", "--what"}, "unknown argument: --what"},
        {{"report"}, "report needs"},
        {{"report", "--costlist", "x.mdl", "--row", "2"}, "the model options need --area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ProbeResult r = Probe(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
