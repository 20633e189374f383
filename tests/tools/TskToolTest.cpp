/*
 * Runs the tsk program as a child process through the shell and checks its exit status, standard
 * output, standard error and the files it writes. The fixture gives each test its own directory,
 * into which inputs are written, where tables are built either by tsk itself or by the tskwriter
 * library, and where the captured output lands. Pack is checked against tables made by the
 * library, while dump and keys read files made by the library, so the two directions do not hide
 * each other's errors. Exit status 0 means success, 1 a problem with the data or files, and 2 a
 * wrong command line.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <tuple>
#include <sstream>

#include "ExampleTable.h"
#include "tskwriter/TeskWriter.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    // Exit code of the command, or -1 when the process started by std::system did not exit
    // normally.
    int status;
    std::string out, err;
};

std::string ReadFile(const fs::path& p)
{
    // Binary mode matters, because table files hold zero and control bytes that have to be
    // compared unchanged.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The directory is set up before each test and removed after it, so several Tsk calls within one
// test can share files but two tests cannot.
class TskTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests running at the same time in separate
        // processes do not overwrite each other's out.txt.
        dir = fs::path(TARVEX_BINARY_DIR) / ("tests-tsk-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that died before TearDown may have left, since some tests assert that
        // a file does not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Write(const std::string& name, const std::string& content)
    {
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // disk before tsk is started on the path.
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    }

    // Runs tsk with the arguments (each quoted for the shell).
    RunResult Tsk(const std::vector<std::string>& args)
    {
        std::string cmd = std::string(TARVEX_BINARY_DIR) + "/bin/tsk";
        for (const std::string& a : args) {
            // Inside single quotes the shell takes everything literally except the single quote
            // itself. That one is written as close, escaped quote, reopen: it's becomes 'it'\''s'.
            // Tabs, backslashes and UTF-8 bytes pass through untouched.
            cmd += " '";
            for (char c : a)
                cmd += c == '\'' ? std::string("'\\''") : std::string(1, c);
            cmd += "'";
        }
        // The shell truncates both files on each call, so a result never contains output of an
        // earlier run.
        cmd += " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        const int rc = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, hence the macros. A tsk killed by a
        // signal comes out as -1 or as the shell's code above 128, and so never looks like 0, 1 or
        // 2.
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(dir / "out.txt"), ReadFile(dir / "err.txt")};
    }

    fs::path dir;
};

}  // namespace

TEST_F(TskTool, PacksTheExampleTable)
{
    // A1 occurs twice as a code and Wall twice as a description, so the packed file has values
    // shared by several records.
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
    // Compares whole files byte for byte, so pack without --mtime must also agree with the
    // defaults of WriteTesk.
    EXPECT_EQ(ReadFile(dir / "Example.tsk"), std::string(expected.begin(), expected.end()));
}

TEST_F(TskTool, PackWritesWindows1252AndSetsTheTime)
{
    // The accented letter is two bytes in UTF-8. The second cell holds two values, a and b-tab-c:
    // the bare bar separates them and the backslash-t is an escape, not a column break.
    const fs::path in = Write("in.tsv", "Desc\tNote\nCaf\xC3\xA9\ta|b\\tc\n");
    const fs::path out = dir / "T.tsk";
    const RunResult r = Tsk({"pack", "--mtime", "2001-07-04 09:05:03", out.string(), in.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string file = ReadFile(out);
    // VerifyTesk returns its complaint as text, so an empty string means it found nothing wrong.
    EXPECT_EQ(tsk::VerifyTesk(std::vector<uint8_t>(file.begin(), file.end())), "");
    // The explicit length 5 keeps the zero byte in the search string. It proves that the letter
    // became the single byte E9 and that the text is terminated right after it.
    EXPECT_NE(file.find(std::string("Caf\xE9\0", 5)), std::string::npos);
    EXPECT_NE(file.find(std::string("b\tc\0", 4)), std::string::npos);
    // The time text starts at byte 128 and has 33 characters plus a terminating zero, which makes
    // 34. The weekday is not in the argument, so pack has to work it out from the date.
    EXPECT_EQ(file.substr(128, 34), "Wednesday, July 04, 2001 09:05:03" + std::string(1, '\0'));
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    std::tm tm{};
    const std::time_t t = st.st_mtime;
    // The argument is read as local time, so converting back with localtime_r gives the same
    // fields in whatever zone the test runs.
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 101 and 6 stand for July 2001.
    EXPECT_EQ(tm.tm_year, 101);
    EXPECT_EQ(tm.tm_mon, 6);
    EXPECT_EQ(tm.tm_mday, 4);
    EXPECT_EQ(tm.tm_hour, 9);
    EXPECT_EQ(tm.tm_min, 5);
    EXPECT_EQ(tm.tm_sec, 3);
}

TEST_F(TskTool, PackErrorsAreOneLineAndWriteNothing)
{
    // One byte more than the longest text accepted, which is 256.
    const std::string longText(257, 'x');
    // Each case holds the input text, extra options, the expected status and a part of the
    // message. The third case has a well-formed date that does not exist, which counts as a
    // command line error and gives 2, not 1.
    const std::vector<std::tuple<std::string, std::vector<std::string>, int, std::string>> cases = {
        {"Code\tDesc\nA1\t" + longText + "\n", {}, 1, "line 2 (record 0), field \"Desc\": text of 257 bytes"},
        {"Code\tDesc\nA1\tB\nA2\t\xE2\x98\x83\n", {}, 1, "line 3 (record 1), field \"Desc\": character U+2603"},
        {"Code\n", {"--mtime", "2001-02-30 00:00:00"}, 2, "--mtime"},
        {"Code\n", {"--bogus"}, 2, "unknown option"},
    };
    for (const auto& [tsv, extra, status, complaint] : cases) {
        const fs::path in = Write("in.tsv", tsv);
        std::vector<std::string> args = {"pack"};
        // Options go between the command and the two paths.
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back((dir / "Bad.tsk").string());
        args.push_back(in.string());
        const RunResult r = Tsk(args);
        EXPECT_EQ(r.status, status) << complaint;
        EXPECT_NE(r.err.find(complaint), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The cases share the directory and the output name, so a file left by one case would fail
        // the following ones as well.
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
    // The strings are what the user types: a backslash followed by a letter, not the control
    // character.
    for (const char* s : {"\\t", "\\n", "\\\\", "\\|", "--mtime"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s;
    // No command at all and an unknown command are both usage errors.
    EXPECT_EQ(Tsk({}).status, 2);
    EXPECT_EQ(Tsk({"frobnicate"}).status, 2);
}

TEST_F(TskTool, DumpsAndListsKeysOfTheExampleTable)
{
    const fs::path file = dir / "Example.tsk";
    ASSERT_TRUE(tsk::WriteTeskFile(file.string(), ExampleTable()));
    const RunResult dump = Tsk({"dump", file.string()});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Values are printed as arrays even when a field has only one, because a field may hold
    // several in one record.
    EXPECT_EQ(dump.out,
              "{\"record_count\": 3, \"field_count\": 2, \"fields\": [\"Code\", \"Desc\"], \"records\": "
              "[{\"Code\": [\"A1\"], \"Desc\": [\"Brick\"]}, {\"Code\": [\"B2\"], \"Desc\": [\"Wall\"]}, "
              "{\"Code\": [\"A1\"], \"Desc\": [\"Wall\"]}]}\n");
    const RunResult keys = Tsk({"keys", file.string(), "Code"});
    EXPECT_EQ(keys.status, 0) << keys.err;
    // Record numbers count from 0: A1 is in the first and third record.
    EXPECT_EQ(keys.out, "{\"A1\": [0, 2], \"B2\": [1]}\n");
}

TEST_F(TskTool, DumpDecodesTextsAndShowsUnloadableRecords)
{
    tsk::Table t;
    // The library takes Windows-1252 bytes, here E9 for the accented letter, while dump prints
    // UTF-8.
    t.AddField("Caf\xE9");
    t.AddField("Empty");
    t.AddField("Multi");
    // Field 0 is added last but printed first: dump goes by field order, and only values within
    // one field keep the order in which they were added. The quotes, tab and backslash check the
    // JSON escaping.
    t.AddRecord().Add(2, "b\"q\"").Add(2, "a\tb\\").Add(0, "\x80 5");
    t.AddRecord().Add(2, "x");
    for (int r = 0; r < 8; ++r)
        t.AddRecord().Add(0, "run");
    tsk::Variants v;
    // Record 1 is still counted but printed as null, so the numbers of the records after it do not
    // shift.
    v.unloadableRecords = {1};
    const fs::path file = dir / "T.tsk";
    ASSERT_TRUE(tsk::WriteTeskFile(file.string(), t, v));
    const RunResult dump = Tsk({"dump", file.string()});
    EXPECT_EQ(dump.status, 0) << dump.err;
    const std::string run = "{\"Caf\xC3\xA9\": [\"run\"]}";
    // Ten records are the two above plus eight of run. The field without values appears in the
    // list of fields but is left out of the records.
    EXPECT_EQ(dump.out, "{\"record_count\": 10, \"field_count\": 3, \"fields\": [\"Caf\xC3\xA9\", \"Empty\", \"Multi\"], "
                        "\"records\": [{\"Caf\xC3\xA9\": [\"\xE2\x82\xAC 5\"], \"Multi\": [\"b\\\"q\\\"\", \"a\\tb\\\\\"]}, "
                        "null, " + run + ", " + run + ", " + run + ", " + run + ", " + run + ", " + run + ", " +
                        run + ", " + run + "]}\n");
    // The field name is given in UTF-8 and must still match the name stored as Windows-1252.
    const RunResult keys = Tsk({"keys", file.string(), "Caf\xC3\xA9"});
    EXPECT_EQ(keys.out, "{\"run\": [2, 3, 4, 5, 6, 7, 8, 9], \"\xE2\x82\xAC 5\": [0]}\n");
    EXPECT_EQ(Tsk({"keys", file.string(), "Empty"}).out, "{}\n");
}

TEST_F(TskTool, DumpAndKeysRefuseWhatIsNotThere)
{
    const fs::path file = dir / "Example.tsk";
    ASSERT_TRUE(tsk::WriteTeskFile(file.string(), ExampleTable()));
    const fs::path text = Write("notes.txt", "just some text that is not a table\n");
    // Field names are matched by exact case, so code does not find Code. The last name has no
    // Windows-1252 form and must end in the same refusal, not in a conversion failure of another
    // kind.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"dump", text.string()}, "not a table file"},
        {{"keys", text.string(), "Code"}, "not a table file"},
        {{"dump", (dir / "none.tsk").string()}, "cannot open"},
        {{"keys", file.string(), "code"}, "no field \"code\""},
        {{"keys", file.string(), "\xE2\x98\x83"}, "no field"},
    };
    for (const auto& [args, complaint] : cases) {
        const RunResult r = Tsk(args);
        EXPECT_EQ(r.status, 1) << complaint;
        // Nothing may reach standard output on failure, so a caller reading it gets no
        // half-finished JSON.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(complaint), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(TskTool, DumpSurvivesMalformedTables)
{
    // Each edit spoils one property of an otherwise normal example table: sizes, counts, offsets,
    // postings or block contents.
    std::vector<std::function<void(tsk::Variants&)>> edits = {
        [](auto& v) { v.cutAt = 2300; },
        [](auto& v) { v.recordCount = 1000000; },
        [](auto& v) { v.fieldCount = 1000; },
        [](auto& v) { v.blockOffset[tsk::kStringPool] = -5; },
        [](auto& v) { v.blockSize[tsk::kPostings] = 1 << 30; },
        [](auto& v) { v.streamFieldBeyondCount = {0, 2}; },
        [](auto& v) { v.postingRecordBeyondCount = true; },
        [](auto& v) { v.negativeFirstPosting = true; },
        [](auto& v) { v.truncateFieldNames = 3; },
        [](auto& v) { v.columnOffsetsBeyond = 100; },
        [](auto& v) { v.backwardPostingRange = 0; },
        [](auto& v) { v.editBlocks = [](auto& b) { b[tsk::kRowData].assign(12, 0x00); }; },
        [](auto& v) { v.editBlocks = [](auto& b) { b[tsk::kColumnIndex].assign(12, 0x7F); }; },
        [](auto& v) { v.editBlocks = [](auto& b) { b[tsk::kStringPool].assign(17, 'x'); }; },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        // A fresh Variants for each pass keeps the damage of one edit out of the next file.
        tsk::Variants v;
        edits[i](v);
        const fs::path file = dir / ("bad" + std::to_string(i) + ".tsk");
        const std::vector<uint8_t> bytes = tsk::WriteTesk(ExampleTable(), v);
        ASSERT_TRUE(tsk::WriteFileAtomic(file.string(), bytes));
        // The first element names its type because the list's type is deduced from it; the plain
        // braces after it then convert to the same vector.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"dump", file.string()}, {"keys", file.string(), "Code"},
              {"keys", file.string(), "Desc"}}) {
            const RunResult r = Tsk(args);
            // Damage may go unnoticed by a command that does not read the spoiled part, so 0 is
            // accepted as well as a refusal with 1. Other values, such as those from a crash, fail
            // the test.
            EXPECT_TRUE(r.status == 0 || r.status == 1) << "variant " << i << " " << args[0] << ": " << r.status;
            if (r.status == 1) {
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            }
        }
    }
}
