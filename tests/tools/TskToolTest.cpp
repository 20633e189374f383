#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <tuple>
#include <sstream>

#include "tskwriter/TeskWriter.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status;
    std::string out, err;
};

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TskTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(TARVEX_BINARY_DIR) / ("tests-tsk-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& content)
    {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    }

    // Runs tsk with the arguments (each quoted for the shell).
    RunResult Tsk(const std::vector<std::string>& args)
    {
        std::string cmd = std::string(TARVEX_BINARY_DIR) + "/bin/tsk";
        for (const std::string& a : args) {
            cmd += " '";
            for (char c : a)
                cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
            cmd += "'";
        }
        cmd += " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        const int rc = std::system(cmd.c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(dir / "out.txt"), ReadFile(dir / "err.txt")};
    }

    fs::path dir;
};

}  // namespace

TEST_F(TskTool, PacksTheExampleTable)
{
    const fs::path in = Write("in.tsv", "Code\tDesc\nA1\tBrick\nB2\tWall\nA1\tWall\n");
    const RunResult r = Tsk({"pack", (dir / "Example.tsk").string(), in.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    tsk::Table t;
    t.AddField("Code");
    t.AddField("Desc");
    t.AddRecord().Add(0, "A1").Add(1, "Brick");
    t.AddRecord().Add(0, "B2").Add(1, "Wall");
    t.AddRecord().Add(0, "A1").Add(1, "Wall");
    const std::vector<uint8_t> expected = tsk::WriteTesk(t);
    EXPECT_EQ(ReadFile(dir / "Example.tsk"), std::string(expected.begin(), expected.end()));
}

TEST_F(TskTool, PackWritesWindows1252AndSetsTheTime)
{
    const fs::path in = Write("in.tsv", "Desc\tNote\nCaf\xC3\xA9\ta|b\\tc\n");
    const fs::path out = dir / "T.tsk";
    const RunResult r = Tsk({"pack", "--mtime", "2001-07-04 09:05:03", out.string(), in.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = ReadFile(out);
    EXPECT_EQ(tsk::VerifyTesk(std::vector<uint8_t>(file.begin(), file.end())), "");
    EXPECT_NE(file.find(std::string("Caf\xE9\0", 5)), std::string::npos);
    EXPECT_NE(file.find(std::string("b\tc\0", 4)), std::string::npos);
    EXPECT_EQ(file.substr(128, 34), "Wednesday, July 04, 2001 09:05:03" + std::string(1, '\0'));
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    std::tm tm{};
    const std::time_t t = st.st_mtime;
    localtime_r(&t, &tm);
    EXPECT_EQ(tm.tm_year, 101);
    EXPECT_EQ(tm.tm_mon, 6);
    EXPECT_EQ(tm.tm_mday, 4);
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(tm.tm_min, 5);
    EXPECT_EQ(tm.tm_sec, 3);
}

TEST_F(TskTool, PackErrorsAreOneLineAndWriteNothing)
{
    const std::string longText(257, 'x');
    const std::vector<std::tuple<std::string, std::vector<std::string>, int, std::string>> cases = {
        {"Code\tDesc\nA1\t" + longText + "\n", {}, 1, "line 2 (record 0), field \"Desc\": text of 257 bytes"},
        {"Code\tDesc\nA1\tB\nA2\t\xE2\x98\x83\n", {}, 1, "line 3 (record 1), field \"Desc\": character U+2603"},
        {"Code\n", {"--mtime", "2001-02-30 00:00:00"}, 2, "--mtime"},
        {"Code\n", {"--bogus"}, 2, "unknown option"},
    };
    for (const auto& [tsv, extra, status, complaint] : cases) {
        const fs::path in = Write("in.tsv", tsv);
        std::vector<std::string> args = {"pack"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back((dir / "Bad.tsk").string());
        args.push_back(in.string());
        const RunResult r = Tsk(args);
        EXPECT_EQ(r.status, status) << complaint;
        EXPECT_NE(r.err.find(complaint), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir / "Bad.tsk"));
    }
    const RunResult missing = Tsk({"pack", (dir / "Bad.tsk").string(), (dir / "none.tsv").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
}

TEST_F(TskTool, HelpDocumentsTheEscapes)
{
    const RunResult r = Tsk({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* s : {"\\t", "\\n", "\\\\", "\\|", "--mtime"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s;
    EXPECT_EQ(Tsk({}).status, 2);
    EXPECT_EQ(Tsk({"frobnicate"}).status, 2);
}
