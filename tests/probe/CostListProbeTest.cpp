// tarvex-probe costlist: the blocks it prints, the files it leaves and its exit statuses.
#include "support/ProbeRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the costlist subcommand as a separate program in a folder of its own for each test and
// judges it by its output, its exit status and the files it leaves. The folder is the working
// folder too, so bare names in the arguments mean files in it, and a second run in the same test
// finds what the first one saved. Standard output comes in blocks: a "#" line naming the step, the
// captions, the cost lines and a totals row. Lines() turns that text into a vector, and the tests
// address rows by their place in it.
class CostListProbe : public ::testing::Test {
protected:
    // tarvex-probe [common] costlist [args], run in the test's folder.
    ProbeRun Probe(const QStringList& args, const QByteArray& input = QByteArray(), const QStringList& common = {})
    {
        ProbeOptions options;
        options.workingFolder = m_dir.path().toStdString();
        options.input = input.toStdString();
        return RunProbe(m_dir.path(), common + QStringList{"costlist"} + args, options);
    }
    QString Path(const QString& name) const { return m_dir.path() + "/" + name; }
    static QString Master() { return QString(TARVEX_BINARY_DIR) + "/share/tarvex/Master.UDL"; }
    // A final newline adds no entry, but an empty line in the middle would, so sizes and indexes
    // count all printed lines.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The file is closed when the function returns, so the bytes are on disk before a probe
    // starts. A failed ASSERT leaves only this function, not the calling test.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

const char* kCaptions = "Qty\tLine Number\tDescription\tCrew\tDaily Output\tLabor Hours\tUnit\tBare Mat.\tBare Labor\t"
                        "Bare Equip.\tBare Total\tTotal Incl. O&P\tState";
// Thirteen fields like the captions: seven empty ones up to Unit, five amounts and an empty State.
const char* kEmptyTotals = "\t\t\t\t\t\t\t0.00\t0.00\t0.00\t0.00\t0.00\t";

}  // namespace

TEST_F(CostListProbe, PrintsABlockPerStepAndLeavesTheInputAlone)
{
    QFile::copy(Master(), Path("input.udl"));
    // Read inside a lambda so that the file is closed again before the probe opens it.
    const QByteArray before = [&] {
        QFile f(Path("input.udl"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const ProbeRun r = Probe({"input.udl", "--check", "--update", "--print", "out.pdf", "--save", "saved.udl"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Loading, --check and --update print a block; --print and --save print none. The whole output
    // is compared, so an extra line fails too.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"#\tloaded\t", kCaptions, kEmptyTotals, "#\tchecked\t509", kCaptions,
                                                      kEmptyTotals, "#\tupdated\t508", kCaptions, kEmptyTotals}));
    QFile f(Path("input.udl"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(QFile::exists(Path("saved.udl")));
    QProcess text;
    // The "-" sends the text to standard output. The pdftotext program must be installed, or the
    // wait below fails.
    text.start("pdftotext", {Path("out.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(text.readAllStandardOutput().contains("Description"));
}

TEST_F(CostListProbe, ExitStatusesForBadFilesAndUsage)
{
    Write("bad.udl", "not a list");
    struct Case {
        QStringList args;
        // 1 stands for a file that can't be used, 2 for wrong usage. The last two rows name the
        // unusable bad.udl and still expect 2, so the usage error takes precedence over the bad
        // file.
        int status;
    } cases[] = {
        {{"missing.udl"}, 1},
        {{"bad.udl"}, 1},
        {{"list.txt"}, 1},
        {{}, 2},
        {{"bad.udl", "--bogus"}, 2},
        {{"bad.udl", "--print"}, 2},
    };
    for (const Case& c : cases) {
        const ProbeRun r = Probe(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << ": " << r.err;
        EXPECT_NE(r.err.find("tarvex-probe: "), std::string::npos) << c.args.join(' ').toStdString();
    }
}

TEST_F(CostListProbe, InPlaceKeepsADamagedFileAsideAndStartsFromTheMaster)
{
    Write("job.udl", "not a list");
    const ProbeRun r = Probe({"job.udl", "--in-place"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The second field is empty after a normal load and says "damaged" here.
    EXPECT_EQ(Lines(r.out).front(), "#\tloaded\tdamaged");
    std::ifstream aside(Path("job.udl.damaged").toStdString());
    std::string kept;
    std::getline(aside, kept);
    EXPECT_EQ(kept, "not a list");
    EXPECT_TRUE(QFile::exists(Path("Settings.cfg")));
    // The window's last save wrote a list of the master's columns into FILE.
    const ProbeRun again = Probe({"job.udl", "--in-place"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Lines(again.out), (std::vector<std::string>{"#\tloaded\t", kCaptions, kEmptyTotals}));
}

TEST_F(CostListProbe, AMissingFileWithAddStartsFromTheMaster)
{
    // A comment and an empty line add nothing, so the totals stay at zero. The result goes to
    // saved.udl, and the missing new.udl is not created along the way.
    const ProbeRun r = Probe({"new.udl", "--add", "-", "--save", "saved.udl"}, "# nothing to add\n\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"#\tloaded\t", kCaptions, kEmptyTotals}));
    EXPECT_TRUE(QFile::exists(Path("saved.udl")));
    EXPECT_FALSE(QFile::exists(Path("new.udl")));
    // A quantity that is no number fails the run, and the message quotes the text.
    const ProbeRun bad = Probe({"new.udl", "--add", "-"}, "0110001000\tlots\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("lots"), std::string::npos);
}

TEST_F(CostListProbe, AddedUnitLinesArePricedAndGoStaleElsewhere)
{
    // An input line is a line number, a tab and a quantity; the number may be written with spaces,
    // as in the last one.
    const ProbeRun r = Probe({"job.udl", "--add", "-", "--save", "job-saved.udl"}, "0152003100\t12.5\n# a comment\n015 200 3050\t2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // The "#" line, the captions, two cost lines and the totals.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "#\tloaded\t");
    // rfind with position 0 tests for a prefix. The quantity 12.5 is printed with three decimals.
    EXPECT_EQ(lines[2].rfind("12.500\t0152003100\t", 0), 0u);
    // The tabs on both sides make the search match a whole field: 693.75 is 12.5 x 55.50, an
    // amount for the full quantity.
    EXPECT_NE(lines[2].find("\t693.75\t"), std::string::npos);
    EXPECT_NE(lines[2].find("\t1325.00\t"), std::string::npos);
    EXPECT_EQ(lines[2].substr(lines[2].rfind('\t') + 1), "current");
    EXPECT_NE(lines[4].find("\t1491.00\t"), std::string::npos);

    const ProbeRun elsewhere = Probe({"job-saved.udl", "--check", "--update"}, QByteArray(), {"--location", "100"});
    ASSERT_EQ(elsewhere.status, 0) << elsewhere.err;
    const std::vector<std::string> blocks = Lines(elsewhere.out);
    // Three blocks of five lines, starting at 0, 5 and 10. The first cost line is thus blocks[7]
    // after the check and blocks[12] after the update.
    ASSERT_EQ(blocks.size(), 15u);
    EXPECT_EQ(blocks[7].substr(blocks[7].rfind('\t') + 1), "stale");
    EXPECT_NE(elsewhere.err.find("Not all of the data in the CostList matches"), std::string::npos);
    // Updated for the new location: current again, the location recorded, the quantity kept.
    EXPECT_EQ(blocks[10], "#\tupdated\t508");
    EXPECT_EQ(blocks[12].substr(blocks[12].rfind('\t') + 1), "current");
    EXPECT_NE(blocks[12].find("\t100\tUnion\t"), std::string::npos) << blocks[12];
    EXPECT_EQ(blocks[12].rfind("12.500\t0152003100\t", 0), 0u);
}
