// tarvex-probe's tool-window subcommands on the demo release: search, goto, bookmarks, crew, dictionary
// and factors, each run as a program.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace {

struct ProbeRun {
    int status = -1;
    std::string out, err;
};

class ToolWindowsProbe : public ::testing::Test {
protected:
    ProbeRun Probe(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVEX_CONFIG_DIR", m_dir.path() + "/config");
        env.insert("TARVEX_HOME", m_dir.path() + "/home");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TARVEX_BINARY_DIR "/bin/tarvex-probe"), args);
        ProbeRun run;
        if (!process.waitForFinished(60000)) return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }
    static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ToolWindowsProbe, Dictionary)
{
    EXPECT_EQ(Probe({"dictionary"}).out.substr(0, 9), "Abutment\t");
    EXPECT_EQ(Probe({"dictionary", "--previous", "1"}).out.substr(0, 7), "Zoning\t");
    EXPECT_EQ(Probe({"dictionary", "--previous", "1", "--next", "1"}).status, 2);
    EXPECT_EQ(Probe({"dictionary", "column"}).out.substr(0, 7), "Column\t");
    const ProbeRun abbreviation = Probe({"dictionary", "--abbreviations", "cmu"});
    EXPECT_EQ(abbreviation.out, "C.M.U.\tConcrete masonry unit\n");
    EXPECT_NE(abbreviation.err.find("dialog Abbreviations: "), std::string::npos) << abbreviation.err;
}

TEST_F(ToolWindowsProbe, Factors)
{
    const ProbeRun run = Probe({"factors", "62704"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Factors for Springfield, Illinois (627)");
    EXPECT_EQ(Lines(run.out), 1 + 1 + 48 + 1 + 1 + 12 + 1);
    EXPECT_NE(run.out.find("\nASSEMBLY FACTORS\n"), std::string::npos);
    EXPECT_EQ(Probe({"factors", "00000"}).status, 3);
    EXPECT_EQ(Probe({"factors"}).status, 2);
}

TEST_F(ToolWindowsProbe, Crew)
{
    const ProbeRun union1 = Probe({"crew", "b-1"});
    ASSERT_EQ(union1.status, 0) << union1.err;
    EXPECT_NE(union1.out.find("\nCrew B-1 (Union)\t\t\t\t\t\t\t\n"), std::string::npos) << union1.out;
    EXPECT_NE(union1.out.find("\n24 L.H., Daily Totals\t\t528.40\t\t868.70\t\t22.02\t36.20\n"), std::string::npos)
        << union1.out;
    EXPECT_EQ(Lines(union1.out), 2 + 6);
    const ProbeRun fractional = Probe({"crew", "B-10A"});
    EXPECT_NE(fractional.out.find("\n12 L.H., Daily Totals\t"), std::string::npos) << fractional.out;
    const ProbeRun doubled = Probe({"crew", "--crew-count", "2", "B-1"});
    EXPECT_NE(doubled.out.find("\n48 L.H., Daily Totals\t"), std::string::npos) << doubled.out;
    const ProbeRun division17 = Probe({"crew", "--viewer", "div17", "b-1"});
    EXPECT_NE(division17.out.find("\nCrew B-1\t"), std::string::npos) << division17.out;
    const ProbeRun unknown = Probe({"crew", "ZZZ"});
    EXPECT_EQ(unknown.status, 3);
    EXPECT_TRUE(unknown.out.empty());
    EXPECT_NE(unknown.err.find("Can't locate the data for the desired crew?"), std::string::npos) << unknown.err;
    EXPECT_EQ(Probe({"crew", "--viewer", "models", "B-1"}).status, 2);
}
