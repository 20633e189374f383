// tarvex-probe's tool-window subcommands on the demo release: search, goto, bookmarks, crew, dictionary
// and factors, each run as a program.
#include "support/ProbeRun.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

namespace {

// Checks the smaller tool windows through their subcommands, mostly by the first line or by a
// marked line of the output, so that long listings need not be spelled out. Runs in one test share
// a config and a home folder below the fixture's temporary folder, so what one run stores there is
// available to the next. Exit statuses separate the outcomes: 2 for wrong usage and 3 for a
// well-formed request that finds nothing.
class ToolWindowsProbe : public ::testing::Test {
protected:
    ProbeRun Probe(const QStringList& args)
    {
        ProbeOptions options;
        options.env = {"TARVEX_CONFIG_DIR=" + m_dir.path().toStdString() + "/config",
                       "TARVEX_HOME=" + m_dir.path().toStdString() + "/home"};
        return RunProbe(m_dir.path(), args, options);
    }
    // Counts line breaks, so a last line without one would not be included.
    static int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ToolWindowsProbe, Dictionary)
{
    // The lengths passed to substr cover the word and its tab, which makes the whole entry name
    // match. Without a word the first entry is shown, and one step back from it wraps around to
    // the last.
    EXPECT_EQ(Probe({"dictionary"}).out.substr(0, 9), "Abutment\t");
    EXPECT_EQ(Probe({"dictionary", "--previous", "1"}).out.substr(0, 7), "Zoning\t");
    EXPECT_EQ(Probe({"dictionary", "--previous", "1", "--next", "1"}).status, 2);
    EXPECT_EQ(Probe({"dictionary", "column"}).out.substr(0, 7), "Column\t");
    // Capitals and periods don't matter here: "cmu" finds C.M.U. The --unit lookup in
    // UnitOfMeasure is strict about capitals.
    const ProbeRun abbreviation = Probe({"dictionary", "--abbreviations", "cmu"});
    EXPECT_EQ(abbreviation.out, "C.M.U.\tConcrete masonry unit\n");
    EXPECT_NE(abbreviation.err.find("dialog Abbreviations: "), std::string::npos) << abbreviation.err;
}

TEST_F(ToolWindowsProbe, Factors)
{
    // Only the first three digits of the zip code count, 627 in this case.
    const ProbeRun run = Probe({"factors", "62704"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Factors for Springfield, Illinois (627)");
    // The sum follows the sections of the listing, 65 lines altogether.
    EXPECT_EQ(Lines(run.out), 1 + 1 + 48 + 1 + 1 + 12 + 1);
    EXPECT_NE(run.out.find("\nASSEMBLY FACTORS\n"), std::string::npos);
    EXPECT_EQ(Probe({"factors", "00000"}).status, 3);
    EXPECT_EQ(Probe({"factors"}).status, 2);
}

TEST_F(ToolWindowsProbe, Crew)
{
    const ProbeRun union1 = Probe({"crew", "b-1"});
    ASSERT_EQ(union1.status, 0) << union1.err;
    // The crew is typed in small letters and shown as B-1. The line breaks and tabs around the
    // text pin down the whole heading line.
    EXPECT_NE(union1.out.find("\nCrew B-1 (Union)\t\t\t\t\t\t\t\n"), std::string::npos) << union1.out;
    // The last two amounts are the daily totals per labor hour: 528.40 / 24 = 22.02 and 868.70 /
    // 24 = 36.20.
    EXPECT_NE(union1.out.find("\n24 L.H., Daily Totals\t\t528.40\t\t868.70\t\t22.02\t36.20\n"), std::string::npos)
        << union1.out;
    EXPECT_EQ(Lines(union1.out), 2 + 6);
    const ProbeRun fractional = Probe({"crew", "B-10A"});
    EXPECT_NE(fractional.out.find("\n12 L.H., Daily Totals\t"), std::string::npos) << fractional.out;
    // Two crews double the labor hours, 2 x 24 = 48.
    const ProbeRun doubled = Probe({"crew", "--crew-count", "2", "B-1"});
    EXPECT_NE(doubled.out.find("\n48 L.H., Daily Totals\t"), std::string::npos) << doubled.out;
    // For this viewer the heading has no "(Union)" after the crew.
    const ProbeRun division17 = Probe({"crew", "--viewer", "div17", "b-1"});
    EXPECT_NE(division17.out.find("\nCrew B-1\t"), std::string::npos) << division17.out;
    const ProbeRun unknown = Probe({"crew", "ZZZ"});
    EXPECT_EQ(unknown.status, 3);
    EXPECT_TRUE(unknown.out.empty());
    EXPECT_NE(unknown.err.find("Can't locate the data for the desired crew?"), std::string::npos) << unknown.err;
    EXPECT_EQ(Probe({"crew", "--viewer", "models", "B-1"}).status, 2);
}

TEST_F(ToolWindowsProbe, SearchAndGoTo)
{
    const ProbeRun opened = Probe({"search"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out.substr(0, opened.out.find('\n')), "032 300 1050    Accessories");
    const ProbeRun typed = Probe({"search", "CONC"});
    EXPECT_EQ(Lines(typed.out), 40);
    EXPECT_EQ(typed.out.substr(0, typed.out.find('\n')), "042 500 1050    Chimneys");
    EXPECT_NE(typed.out.find("\n042 200 1050    Concrete Block Partitions, Lightweight, Hollow, Not Reinforced\n"),
              std::string::npos);
    // Capitals make no difference to the search, so the two outputs must be equal.
    EXPECT_EQ(Probe({"search", "conc"}).out, typed.out);

    // The number is typed with dashes, echoed with spaces on the first line and printed without
    // separators further down.
    const ProbeRun gone = Probe({"goto", "015-100-1050"});
    ASSERT_EQ(gone.status, 0) << gone.err;
    EXPECT_EQ(gone.out.substr(0, gone.out.find('\n')), "015 100 1050");
    EXPECT_NE(gone.out.find("\n0151001050\n"), std::string::npos) << gone.out;
    EXPECT_NE(gone.out.find("building exterior, 1 to 5 stories"), std::string::npos) << gone.out;
    // A text that is no line number stays as typed, and the complaint goes to standard error.
    const ProbeRun refused = Probe({"goto", "abc"});
    EXPECT_EQ(refused.out.substr(0, 4), "abc\n");
    EXPECT_NE(refused.err.find("Please enter a Line Number"), std::string::npos) << refused.err;
}

TEST_F(ToolWindowsProbe, Bookmarks)
{
    const QString file = m_dir.path() + "/Project.MRK";
    // The words after the file are steps carried out from left to right on one window. Two
    // bookmarks are added, then the first is selected and removed, which leaves only Blocks to be
    // saved and printed.
    const ProbeRun added = Probe({"bookmarks", "--file", file, "line", "015 100 1050: Scaffolding", "notes", "one\\ntwo",
                                  "add", "line", "042 200 1050: Blocks", "add", "select", "015 100 1050: Scaffolding",
                                  "remove", "save", m_dir.path() + "/Saved"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "042 200 1050: Blocks\n");
    // A new run with the same file shows the remaining bookmark, so the list was stored without an
    // explicit save to that file.
    const ProbeRun again = Probe({"bookmarks", "--file", file});
    EXPECT_EQ(again.out, "042 200 1050: Blocks\n");
    // The same file holds nothing for the assemblies viewer; bookmarks are kept apart by viewer.
    const ProbeRun other = Probe({"bookmarks", "--viewer", "assemblies", "--file", file});
    EXPECT_EQ(other.out, "");
    // The list was saved under the name "Saved" and is loaded as Saved.MRK, so saving added the
    // ending.
    const ProbeRun loaded = Probe({"bookmarks", "--file", m_dir.path() + "/New.MRK", "load", m_dir.path() + "/Saved.MRK"});
    EXPECT_EQ(loaded.out, "042 200 1050: Blocks\n");
    EXPECT_EQ(Probe({"bookmarks", "--file", file, "select", "nothing like it"}).status, 2);
}

TEST_F(ToolWindowsProbe, UnitOfMeasure)
{
    EXPECT_EQ(Probe({"dictionary", "--unit", "C.S.F."}).out, "C.S.F.\tOne hundred square feet\n");
    // The same unit in small letters is not found: a beep and status 3.
    const ProbeRun differs = Probe({"dictionary", "--unit", "c.s.f."});
    EXPECT_EQ(differs.status, 3);
    EXPECT_NE(differs.err.find("beep"), std::string::npos);
}
