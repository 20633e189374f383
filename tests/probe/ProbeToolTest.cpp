// tarvex-probe as a program: the common options, the folders and the exit statuses.
#include "support/ProbeRun.h"
#include "tskwriter/TeskWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tests the probe as a whole program, from option errors to the folders it writes and the files
// its commands open. The fixture gives a test one temporary folder, in which it can build a tiny
// release, a config folder and a home folder. Runs that are handed the same config and home
// through the environment continue from each other's state, so their order matters. ReadAll
// fetches the written files for comparison and yields an empty string for one that can't be
// opened, which makes a search for expected text fail.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProbeTool : public ::testing::Test {
protected:
    // Runs the probe with env assignments ("NAME=value").
    ProbeRun Probe(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        ProbeOptions options;
        options.env = env;
        return RunProbe(m_dir.path().toStdString(), args, options);
    }
    std::string Path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }

    // A release of two titles whose first allows union rates only.
    std::string SmallRelease()
    {
        // The closing slash lets file names be appended directly, and the same text is later
        // expected in the profile.
        const std::string folder = Path("release/");
        QDir().mkpath(QString::fromStdString(folder));
        // The unnamed stream is destroyed at the end of the statement, so the file is complete
        // before a probe looks for it. Without CostData.ID a folder is refused as no release.
        std::ofstream(folder + "CostData.ID") << "[CostData]\nTitle=Small\n";
        tsk::Table books;
        books.fields = {"SecurityCode", "BookCode", "Group", "DataSource", "OtherDataSource", "DataYear", "ProductTitle"};
        // Values are matched to the fields by position, so their order must follow books.fields.
        // An empty value is left out of the record and not stored as an empty text.
        auto add = [&books](std::vector<std::string> values) {
            tsk::Record rec;
            for (size_t f = 0; f < values.size(); ++f)
                if (!values[f].empty()) rec.Add(static_cast<int>(f), values[f]);
            books.records.push_back(rec);
        };
        // The row with code 00 is not a title that can be chosen: --titles 00 is refused just like
        // 09, which has no row. The two titles are 01 and 05.
        add({"G-A", "00", "Group A", "0", "15", "1999", "Small"});
        add({"T-A1", "01", "Group A", "0", "1", "1999", "Small"});
        add({"T-B1", "05", "Group B", "0", "15", "1999", "Small"});
        EXPECT_TRUE(tsk::WriteTeskFile(folder + "BookCode.tsk", books));
        return folder;
    }

    QTemporaryDir m_dir;
};

TEST_F(ProbeTool, UsageErrorsAndUnreadableReleases)
{
    const std::string release = SmallRelease();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 2 is for arguments that are wrong in themselves or don't fit the release, 1 for a
    // release that can't be read or lacks a needed file. Wage 7 is refused without a release being
    // named; wage 2 gets past that check and fails against the first title. The last row gets 1
    // because SmallRelease writes no location table.
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"--bogus", "units"}, 2, "unknown option: --bogus"},
        {{"nosuch"}, 2, "unknown command: nosuch"},
        {{"--wage", "7", "units"}, 2, "--wage"},
        {{"--wage", "x", "units"}, 2, "--wage"},
        {{"--titles", "01,", "units"}, 2, "empty title code"},
        {{"--release"}, 2, "needs a value"},
        {{"units", "--count", "many"}, 2, "--count"},
        {{"units", "--what"}, 2, "unknown argument: --what"},
        {{"--release", Path("nothing"), "units"}, 1, "not a release"},
        {{"--release", release, "--titles", "09", "units"}, 2, "unknown title code: 09"},
        {{"--release", release, "--titles", "00", "units"}, 2, "unknown title code: 00"},
        {{"--release", release, "--wage", "2", "units"}, 2, "not a wage type of the first title"},
        {{"--release", release, "--titles", "05,01", "--wage", "1", "units"}, 2, "not a wage type"},
        {{"--release", release, "--location", "627", "units"}, 1, "location.tsk"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const ProbeRun r = Probe(c.args);
        EXPECT_EQ(r.status, c.status);
        // The message has to open the error output and be its only line, so nothing else may be
        // printed on a usage error.
        EXPECT_EQ(r.err.rfind("tarvex-probe: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(ProbeTool, TemporaryFoldersGoAndGivenFoldersStay)
{
    const std::string release = SmallRelease();
    // With a count of 0 the units command succeeds on this release, which holds nothing but the ID
    // file and the table of titles.
    ProbeRun r = Probe({"--release", release, "units", "--count", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Hidden entries are included, so a leftover folder whose name starts with a dot is found as
    // well.
    EXPECT_TRUE(QDir(QString::fromStdString(Path("probe-tmp"))).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    QDir().mkpath(QString::fromStdString(Path("config")));
    QDir().mkpath(QString::fromStdString(Path("home")));
    // Both folders now come from the environment, so what the run writes there remains after it
    // and can be read.
    r = Probe({"--release", release, "--wage", "0", "units", "--count", "0"},
              {"TARVEX_CONFIG_DIR=" + Path("config"), "TARVEX_HOME=" + Path("home")});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string profile = ReadAll(Path("config/tarvex.ini"));
    EXPECT_NE(profile.find("CostData=" + release), std::string::npos) << profile;
    const std::string settings = ReadAll(Path("home/Settings.cfg"));
    EXPECT_NE(settings.find("Wage Rate for "), std::string::npos) << settings;
}

TEST_F(ProbeTool, HomeAppliesLocationAndWageAsTheDialogsDo)
{
    ProbeRun r = Probe({"--titles", "01", "home", "--location", "021", "--wage", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The lines are searched one at a time, so only their presence is tested; the check after the
    // loop fixes the caption as the first. Line breaks inside a value are printed as escapes,
    // which keeps one value to a line.
    for (const char* line : {"caption\tTarvex Demo -  [No Active Project]\n", "letters\tB\n", "mix\t66\n",
                             "wage\tOpen\n", "location\t1999 Q1 Boston, MA (021)\n", "split\t15\n",
                             "titles\t Demo Building Construction Costs\\r\\n\\r\\n\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(r.out.rfind("caption\t", 0), 0u) << r.out;

    // A prefix the table lacks: the warning first, then the national averages.
    r = Probe({"home", "--location", "999"});
    // An unknown prefix is no failure of the run: it ends with 0 after the warning and the
    // fallback to the averages.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("message\tYou have not entered a valid zip code prefix.", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("location\t1999 National Average Costs\nsplit\t0\n"), std::string::npos) << r.out;
    EXPECT_EQ(Probe({"home", "--wage", "7"}).status, 2);
}

TEST_F(ProbeTool, ProjectsAndTheInternetPagesInGivenFolders)
{
    QDir().mkpath(QString::fromStdString(Path("config")));
    QDir().mkpath(QString::fromStdString(Path("home")));
    // All runs below share these folders: the project made by the first is renamed by the second
    // and erased by the third, so none of them can be moved or dropped alone.
    const std::vector<std::string> env = {"TARVEX_CONFIG_DIR=" + Path("config"), "TARVEX_HOME=" + Path("home")};
    const std::string home = Path("home");
    ProbeRun r = Probe({"projects", "--new"}, env);
    ASSERT_EQ(r.status, 0) << r.err;
    // The complete output is compared: the question that was answered, then the projects. The star
    // is on the new project without any --current.
    EXPECT_EQ(r.out, "message\tAre you sure you would like to create a new project?\n-\t [No Active Project]\t" + home +
                         "\n*\tNew Project\t" + home + "/Cost0.prj\n");
    r = Probe({"projects", "--current", "Cost0.prj", "--rename", "Cost0.prj", "Smith Job"}, env);
    ASSERT_EQ(r.status, 0) << r.err;
    // Renaming changes the folder and leaves the title New Project as it was. The stored project
    // path has to follow, or it would point to a folder that no longer exists.
    EXPECT_NE(r.out.find("*\tNew Project\t" + home + "/Smith Job.prj\n"), std::string::npos) << r.out;
    EXPECT_NE(ReadAll(Path("config/tarvex.ini")).find("Project Path=" + home + "/Smith Job.prj/"), std::string::npos);
    r = Probe({"projects", "--erase", "Smith Job.prj"}, env);
    ASSERT_EQ(r.status, 0) << r.err;
    // Erasing keeps the folder under the ending ERA instead of deleting it.
    EXPECT_TRUE(QDir(QString::fromStdString(home + "/Smith Job.ERA")).exists());
    EXPECT_EQ(Probe({"projects", "--erase", "Nothing.prj"}, env).status, 1);

    r = Probe({"internet", "--user", "Ann Lee", "--company", "Lee & Sons"}, env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "opened\t" + home + "/INET/Tarvex.htm\n");
    // The values are encoded for a query, a space as "+" and "&" as "%26". The "&" that separates
    // the two parameters is written "&amp;" because the address stands in an HTML page.
    EXPECT_NE(ReadAll(home + "/INET/Tarvex.htm").find("/tarvex/index.cgi?username=Ann+Lee&amp;company=Lee+%26+Sons\""),
              std::string::npos);
    EXPECT_EQ(Probe({"internet", "--user", "Ann"}, env).status, 2);
}

TEST_F(ProbeTool, UnitsLineOpensWhatItsCommandsOpen)
{
    // What the Graphic button, an entry of the references popup and an entry of the tips popup open on the
    // line, after the start-up's own lines on standard error.
    const std::string pdf = std::string(TARVEX_BINARY_DIR) + "/share/tarvex/CostDemo/PDF/Unit/";
    const std::vector<std::string> line = {"units", "--line", "0311101050"};
    // The baseline without --open. A successful case must print the same standard output, and its
    // error output must begin with the baseline's.
    const ProbeRun plain = Probe(line);
    ASSERT_EQ(plain.status, 0) << plain.err;
    struct Case {
        std::vector<std::string> open;
        int status;
        // Compared in three ways: as the start of what follows the baseline when the run succeeds,
        // as the end of the error output when it fails, and not at all when empty.
        std::string err;   // after the start-up's lines
    };
    // Entry 3 of the references is found missing only with the line at hand, so its message is
    // looked for at the end. A missing entry number for tips and a needless one for graphic are
    // refused before the start. The tip's own text is left open.
    const Case cases[] = {
        {{"graphic"}, 0, "open " + pdf + "GraphPDF/G0311.pdf\n"},
        {{"reference", "1"}, 0, "open " + pdf + "RefPDF/R031110.pdf\n"},
        {{"tips", "1"}, 0, "open " + pdf + "MISC/tips3.pdf\n"},
        {{"tips", "2"}, 0, "dialog Tip of the Day: "},
        {{"reference", "3"}, 2, "tarvex-probe: --open reference: no entry 3\n"},
        {{"tips"}, 2, ""},
        {{"graphic", "1"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open[0] + (c.open.size() > 1 ? " " + c.open[1] : ""));
        std::vector<std::string> args = line;
        args.push_back("--open");
        args.insert(args.end(), c.open.begin(), c.open.end());
        const ProbeRun r = Probe(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out, plain.out);
            // Asserted, because substr below would throw if the output were shorter than the
            // baseline.
            ASSERT_EQ(r.err.rfind(plain.err, 0), 0u) << r.err;
            EXPECT_EQ(r.err.substr(plain.err.size(), c.err.size()), c.err) << r.err;
        } else if (!c.err.empty()) {
            // The smaller length keeps the subtraction from wrapping around when the output is
            // shorter than the expected text.
            EXPECT_EQ(r.err.substr(r.err.size() - std::min(r.err.size(), c.err.size())), c.err) << r.err;
        } else {
            EXPECT_EQ(r.err.rfind("tarvex-probe: --open ", 0), 0u) << r.err;   // a usage error before the start
        }
    }
}

TEST_F(ProbeTool, ARelativeReleaseIsTheCallersFolder)
{
    // A copy of the demo release without the line's graphic, named relative to the folder the probe runs in.
    const std::filesystem::path copy = Path("work/copy");
    std::filesystem::create_directories(copy);
    std::filesystem::copy(std::string(TARVEX_BINARY_DIR) + "/share/tarvex/CostDemo", copy,
                          std::filesystem::copy_options::recursive);
    // Also proves that the demo release had this graphic; otherwise the lookup that fails below
    // would show nothing about the copy.
    ASSERT_TRUE(std::filesystem::remove(copy / "PDF/Unit/GraphPDF/G0311.pdf"));
    ProbeOptions options;
    options.workingFolder = Path("work");
    // Full paths are expected although the release is given as "copy", so the relative name must
    // have been resolved against the working folder.
    const std::string pdf = Path("work/copy/PDF/Unit/");

    // Ends with --open, so a run only has to append what to open.
    const std::vector<std::string> line = {"--release", "copy", "units", "--line", "0311101050", "--open"};
    std::vector<std::string> args = line;
    args.insert(args.end(), {"reference", "1"});
    ProbeRun r = RunProbe(m_dir.path().toStdString(), args, options);
    ASSERT_EQ(r.status, 0) << r.err;
    // The leading line break ties the match to the start of a line after the start-up's output.
    EXPECT_NE(r.err.find("\nopen " + pdf + "RefPDF/R031110.pdf\n"), std::string::npos) << r.err;
    // The graphic the copy lacks: a beep and the message with the path looked for.
    args = line;
    args.push_back("graphic");
    r = RunProbe(m_dir.path().toStdString(), args, options);
    ASSERT_EQ(r.status, 0) << r.err;
    // A graphic that can't be found is told to the user and leaves the status at 0.
    EXPECT_NE(r.err.find("\nbeep\nmessage Warning: Can't locate the data file " + pdf + "GraphPDF/G0311.pdf.\n"),
              std::string::npos)
        << r.err;
    // From another folder the same name is no release.
    options.workingFolder = Path("");
    r = RunProbe(m_dir.path().toStdString(), {"--release", "copy", "units", "--count", "0"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a release (no CostData.ID): " + Path("copy/")), std::string::npos) << r.err;
}

}  // namespace
