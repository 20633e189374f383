/*
 * Tests file access, path lookup, wildcard search and folder operations against real files in a
 * temporary folder. Each test builds a TempFolder first, which also redirects the program and
 * configuration folders through environment variables. The helpers Put, Slurp and ModeOf prepare
 * and inspect the disk with standard library and system calls, so results are not judged by the
 * classes under test. Several tests depend on a file system that tells upper from lower case.
 */
#include "framework/core/File.h"
#include "framework/core/Paths.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Reads in binary mode so that line endings come back exactly as stored. A file that cannot be
// opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces any earlier contents. The temporary stream is closed at the end of the statement, so
// the bytes can be read right after the call.
void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The mask drops the file type and keeps the permission bits. The structure starts zeroed, so a
// failed stat gives 0.
mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(File, OpenReadWriteSeek)
{
    TempFolder tmp;
    CFile f;
    EXPECT_FALSE(f.Open(tmp("missing.bin"), CFile::modeRead));
    CFileException err;
    EXPECT_FALSE(f.Open(tmp("no/such/folder/x.bin"), CFile::modeCreate | CFile::modeWrite, &err));
    // A missing parent folder is reported with the same cause as a missing file.
    EXPECT_EQ(err.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.Open(tmp(), CFile::modeRead));   // a folder is not a file

    ASSERT_TRUE(f.Open(tmp("a.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_TRUE(f.Write("0123456789", 10));
    EXPECT_EQ(f.GetLength(), 10u);
    // Three bytes back from the end of ten is position 7, so the following read asks for 8 bytes
    // and gets 3. The zeroed buffer supplies the terminator for the string comparison.
    EXPECT_EQ(f.Seek(-3, CFile::end), 7u);
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 3u);
    EXPECT_STREQ(buf, "789");
    EXPECT_EQ(f.Seek(2, CFile::begin), 2u);
    // Relative to position 2 set by the line before, hence 3.
    EXPECT_EQ(f.Seek(1, CFile::current), 3u);
    EXPECT_TRUE(f.SetLength(4));
    EXPECT_EQ(f.GetLength(), 4u);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(Slurp(tmp.path() + "a.bin"), "0123");

    // modeNoTruncate keeps the contents.
    ASSERT_TRUE(f.Open(tmp("a.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 4u);
    f.Close();
    EXPECT_EQ(f.Read(buf, 1), 0u);   // closed
}

TEST(File, StatusAndReadOnly)
{
    TempFolder tmp;
    const std::string p = tmp.path() + "list.mlf";
    Put(p, "abc");
    ::chmod(p.c_str(), 0640);
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(tmp("list.mlf"), st));
    EXPECT_EQ(st.m_size, 3u);
    // Mode 0640 lets the owner write, so the read-only attribute is not set.
    EXPECT_EQ(st.m_attribute, 0);
    EXPECT_GT(st.m_mtime.GetTime(), 0);
    ASSERT_TRUE(CFile::GetStatus(tmp(), st));
    EXPECT_TRUE(st.m_attribute & CFile::directory);
    EXPECT_FALSE(CFile::GetStatus(tmp("none"), st));

    // Hidden and system mean nothing; read-only is the write permission.
    ASSERT_TRUE(CFile::GetStatus(tmp("list.mlf"), st));
    st.m_attribute |= CFile::hidden | CFile::system | CFile::readOnly;
    ASSERT_TRUE(CFile::SetStatus(tmp("list.mlf"), st));
    // Read-only takes the write bit away, 0640 to 0440. Hidden and system leave no trace, as the
    // status read back next shows.
    EXPECT_EQ(ModeOf(p), 0440u);
    ASSERT_TRUE(CFile::GetStatus(tmp("list.mlf"), st));
    EXPECT_EQ(st.m_attribute, CFile::readOnly);

    // A read-only file is neither written, replaced nor deleted (also when running as root).
    CFile f;
    EXPECT_FALSE(f.Open(tmp("list.mlf"), CFile::modeWrite));
    EXPECT_FALSE(AtomicWriteFile(tmp("list.mlf"), std::string("new")));
    EXPECT_FALSE(DeleteFile(tmp("list.mlf")));
    // Overwriting is allowed by the FALSE, so the refusal comes from the read-only target.
    EXPECT_FALSE(CopyFile(tmp("list.mlf"), tmp("list.mlf"), FALSE));
    EXPECT_EQ(Slurp(p), "abc");

    // Clearing the attribute gives write permission back to the owner alone: 0440 becomes 0640,
    // not 0660. The file must be writable again before DeleteFile accepts it.
    st.m_attribute = 0;
    ASSERT_TRUE(CFile::SetStatus(tmp("list.mlf"), st));
    EXPECT_EQ(ModeOf(p), 0640u);
    EXPECT_TRUE(DeleteFile(tmp("list.mlf")));
}

TEST(File, AtomicWriteKeepsModeAndReportsFailure)
{
    TempFolder tmp;
    const std::string p = tmp.path() + "Settings.cfg";
    Put(p, "old");
    ::chmod(p.c_str(), 0604);
    // Mode 0604 was chosen above because a newly created file would hardly get it from a usual
    // umask; finding it afterwards shows that the old mode was carried over to the new contents.
    EXPECT_TRUE(AtomicWriteFile(tmp("Settings.cfg"), std::string("new contents")));
    EXPECT_EQ(Slurp(p), "new contents");
    EXPECT_EQ(ModeOf(p), 0604u);

    EXPECT_FALSE(AtomicWriteFile(tmp("missing/Settings.cfg"), std::string("x")));

    // An atomic CFile commits on Close only; Abort and destruction leave the old file.
    {
        CFile f;
        ASSERT_TRUE(f.Open(tmp("Settings.cfg"), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
        f.Write("partial", 7);
        // Until Close the target still holds the old contents; the written bytes are not visible
        // under its name.
        EXPECT_EQ(Slurp(p), "new contents");
    }
    EXPECT_EQ(Slurp(p), "new contents");
    {
        CStdioFile f;
        ASSERT_TRUE(f.Open(tmp("Settings.cfg"), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
        f.WriteString("line 1\n");
        f.WriteString("line 2\n");
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(Slurp(p), "line 1\nline 2\n");
    // No temporary file is left behind.
    int files = 0;
    // Only regular files are counted, so the fixture's home folder does not add to the total.
    for (auto& e : std::filesystem::directory_iterator(tmp.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(File, StdioLineEndings)
{
    TempFolder tmp;
    const std::string p = tmp.path() + "words.txt";
    // Mixes CR LF, bare LF, an empty line and a last line without an ending, so each rule of
    // ReadString is met once.
    Put(p, "one\r\ntwo\n\nlast\r\nno end");
    // Both modes strip the LF, but only text mode strips the CR before it. The unterminated last
    // line is still returned as a line.
    struct Case {
        UINT flags;
        std::vector<std::string> lines;
    } cases[] = {
        {CFile::modeRead | CFile::typeText, {"one", "two", "", "last", "no end"}},
        {CFile::modeRead | CFile::typeBinary, {"one\r", "two", "", "last\r", "no end"}},
    };
    for (const Case& c : cases) {
        CStdioFile f;
        ASSERT_TRUE(f.Open(tmp("words.txt"), c.flags));
        std::vector<std::string> got;
        CString line;
        while (f.ReadString(line)) got.push_back(line.str());
        EXPECT_EQ(got, c.lines);
    }

    // Positions stay exact through the read buffer: read a line, seek back, read it again.
    CStdioFile f;
    // Neither text nor binary is asked for here, and the CR LF conversion below shows that the
    // file is then read as text.
    ASSERT_TRUE(f.Open(tmp("words.txt"), CFile::modeRead));
    CString line;
    f.ReadString(line);
    // Positions count bytes in the file: three letters plus CR and LF make 5, although the
    // returned line has three characters.
    const ULONGLONG pos = f.GetPosition();
    EXPECT_EQ(pos, 5u);
    f.ReadString(line);
    EXPECT_EQ(line, "two");
    f.Seek(static_cast<LONGLONG>(pos), CFile::begin);
    f.ReadString(line);
    EXPECT_EQ(line, "two");
    char buf[16];
    // The overload with a character buffer keeps the line feed, unlike the one that fills a
    // CString.
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "\n");
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "last\n");   // text mode: CR LF becomes LF
    // The size includes the terminator, so 4 yields three characters. The next call takes the rest
    // of the line, and the one after that returns null at the end of the file.
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, "no ");
    f.ReadString(buf, sizeof buf);
    EXPECT_EQ(f.ReadString(buf, sizeof buf), nullptr);

    // Writing after reading continues at the logical position.
    CStdioFile w;
    ASSERT_TRUE(w.Open(tmp("words.txt"), CFile::modeReadWrite));
    // The first line ends at byte 5, even if the buffer has read further ahead. TWO must therefore
    // land on bytes 5 to 7 and leave the position at 8.
    w.ReadString(line);
    w.WriteString("TWO");
    EXPECT_EQ(w.GetPosition(), 8u);
    w.Close();
    EXPECT_EQ(Slurp(p).substr(0, 10), "one\r\nTWO\n\n");
}

TEST(File, CaseInsensitiveResolution)
{
    TempFolder tmp;
    std::filesystem::create_directories(tmp.path() + "CostData/Tables");
    Put(tmp.path() + "CostData/Tables/BookCode.tsk", "t");
    Put(tmp.path() + "CostData/CostData.ID", "id");

    // Every folder on the way is matched without regard to case, and the result carries the
    // spelling found on disk.
    EXPECT_EQ(ResolvePath(tmp("costdata/TABLES/bookcode.TSK")), tmp("CostData/Tables/BookCode.tsk"));
    EXPECT_EQ(ResolvePath(tmp("COSTDATA/Costdata.id")), tmp("CostData/CostData.ID"));
    // A new name keeps its spelling; existing folders on the way are still found.
    EXPECT_EQ(ResolvePath(tmp("costdata/New.Txt")), tmp("CostData/New.Txt"));
    EXPECT_EQ(ResolvePath(tmp("nothing/at/All")), tmp("nothing/at/All"));
    // The trailing slash is kept.
    EXPECT_EQ(ResolvePath(tmp("costdata/")), tmp("CostData/"));
    // The exact name wins over a case-folded one.
    Put(tmp.path() + "CostData/costdata.id", "lower");
    // The folder now holds both CostData.ID and costdata.id, so a lookup that ignored case could
    // return either of them.
    EXPECT_EQ(ResolvePath(tmp("CostData/costdata.id")), tmp("CostData/costdata.id"));
    // Bare names mean the per-user program folder.
    EXPECT_EQ(ResolvePath("tips.txt"), tmp("home/tips.txt"));

    CFile f;
    ASSERT_TRUE(f.Open(tmp("COSTDATA/TABLES/BOOKCODE.TSK"), CFile::modeRead));
    // The open file reports the resolved spelling, not the one passed to Open.
    EXPECT_EQ(f.GetFilePath(), tmp("CostData/Tables/BookCode.tsk"));
    EXPECT_EQ(f.GetFileTitle(), "BookCode");
    f.Close();
    // Writing an existing file under another case writes that file.
    ASSERT_TRUE(AtomicWriteFile(tmp("costdata/tables/bookcode.tsk"), std::string("u")));
    EXPECT_EQ(Slurp(tmp.path() + "CostData/Tables/BookCode.tsk"), "u");
    // A write that failed to resolve the folder names would have to create or miss a second,
    // lower-case folder.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() + "CostData/tables"));
}

TEST(File, FindFileWildcards)
{
    TempFolder tmp;
    std::filesystem::create_directories(tmp.path() + "Cost1.prj");
    std::filesystem::create_directories(tmp.path() + "COST2.PRJ");
    Put(tmp.path() + "Cost3.prj.bak", "");
    Put(tmp.path() + "notes.txt", "xy");

    std::vector<std::string> names;
    CFileFind ff;
    // FindFile only tells whether there is a match. FindNextFile must run before an entry is read,
    // and its result says whether another one follows, so the body still handles the last entry
    // when more turns false.
    BOOL more = ff.FindFile(tmp("*.prj"));
    while (more) {
        more = ff.FindNextFile();
        EXPECT_TRUE(ff.IsDirectory());
        EXPECT_EQ(ff.GetFilePath(), ff.GetRoot() + ff.GetFileName());
        names.push_back(ff.GetFileName().str());
    }
    // The order ignores case too: plain byte order would put COST2.PRJ first.
    EXPECT_EQ(names, (std::vector<std::string>{"Cost1.prj", "COST2.PRJ"}));

    int dots = 0, all = 0;
    more = ff.FindFile(tmp("*.*"));
    while (more) {
        more = ff.FindNextFile();
        ++all;
        dots += ff.IsDots();
        if (ff.GetFileName() == "notes.txt") {
            EXPECT_EQ(ff.GetLength(), 2u);
        }
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(all, 7);   // ".", "..", four entries and the fixture's "home"

    EXPECT_TRUE(ff.FindFile(tmp("NOTES.TXT")));
    // FALSE here means that no further match follows; the single entry has been loaded and can be
    // read.
    EXPECT_FALSE(ff.FindNextFile());
    EXPECT_EQ(ff.GetFileName(), "notes.txt");
    EXPECT_FALSE(ff.FindFile(tmp("none/*.*")));
    EXPECT_FALSE(ff.FindFile(tmp("c?st9*")));

    // As in Windows, *.* also accepts names without a dot, while ? needs exactly one character.
    // For a*b*c and aXbYbc the second star has to take "Yb", so stopping at the first b is not
    // enough.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.prj", "a.PRJ", true}, {"*.prj", "a.prj.bak", false}, {"c?st*", "COST1", true},
        {"*", "", true},          {"*.*", "noext", true},         {"a*b*c", "aXbYbc", true},
        {"a*b*c", "aXbYc d", false}, {"?", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchFileWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(File, CopyMoveDeleteFolders)
{
    TempFolder tmp;
    Put(tmp.path() + "src.cfg", "settings");
    ::chmod((tmp.path() + "src.cfg").c_str(), 0640);
    EXPECT_TRUE(CopyFile(tmp("src.cfg"), tmp("dst.cfg"), TRUE));
    EXPECT_EQ(Slurp(tmp.path() + "dst.cfg"), "settings");
    // The copy takes over the permissions of its source.
    EXPECT_EQ(ModeOf(tmp.path() + "dst.cfg"), 0640u);
    // The source is changed so that a copy made against the rule would show in the target's
    // contents.
    Put(tmp.path() + "src.cfg", "changed");
    EXPECT_FALSE(CopyFile(tmp("src.cfg"), tmp("DST.CFG"), TRUE));   // exists, in another case
    EXPECT_EQ(Slurp(tmp.path() + "dst.cfg"), "settings");
    // The target resolves to the existing dst.cfg, which is overwritten under its old spelling.
    EXPECT_TRUE(CopyFile(tmp("src.cfg"), tmp("DST.CFG"), FALSE));
    EXPECT_EQ(Slurp(tmp.path() + "dst.cfg"), "changed");
    EXPECT_FALSE(CopyFile(tmp("none.cfg"), tmp("x.cfg"), FALSE));
    EXPECT_FALSE(CopyFile(tmp("src.cfg"), tmp("no/x.cfg"), FALSE));

    EXPECT_TRUE(CreateDirectory(tmp("Cost0.prj")));
    EXPECT_FALSE(CreateDirectory(tmp("Cost0.prj")));
    EXPECT_FALSE(CreateDirectory(tmp("a/b")));   // parent must exist
    EXPECT_TRUE(CreateDirectory(tmp("Cost1.prj")));
    // The target differs from the existing Cost1.prj in case only, which counts as taken.
    EXPECT_FALSE(MoveFile(tmp("Cost0.prj"), tmp("cost1.PRJ")));   // target exists
    EXPECT_TRUE(MoveFile(tmp("cost0.prj"), tmp("Cost0.era")));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "Cost0.era"));
    // Source and target resolve to the same folder, so the check for an existing target must not
    // reject this rename.
    EXPECT_TRUE(MoveFile(tmp("Cost0.era"), tmp("COST0.ERA")));   // a change of case only
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "COST0.ERA"));
    // DeleteFile refuses folders; RemoveDirectory is the call for them.
    EXPECT_FALSE(DeleteFile(tmp("COST0.ERA")));
    EXPECT_TRUE(RemoveDirectory(tmp("cost0.era")));
    EXPECT_TRUE(DeleteFile(tmp("dst.cfg")));
    EXPECT_FALSE(DeleteFile(tmp("dst.cfg")));
}

TEST(Paths, Folders)
{
    TempFolder tmp;
    EXPECT_EQ(GetUserProgramFolder(), tmp("home/"));
    // TempFolder creates only the home folder, so the configuration folder found next was made by
    // this call.
    EXPECT_EQ(GetConfigFolder(), tmp("config/"));
    EXPECT_TRUE(std::filesystem::is_directory(tmp.path() + "config"));
    ::unsetenv("TARVEX_CONFIG_DIR");
    ::setenv("XDG_CONFIG_HOME", (tmp.path() + "xdg").c_str(), 1);
    // Without the program's own variable the XDG folder is used, with a subfolder for the program
    // added. An explicit folder, as above, is taken as it is.
    EXPECT_EQ(GetConfigFolder(), tmp("xdg/tarvex/"));
    ::unsetenv("XDG_CONFIG_HOME");

    ::setenv("TARVEX_RESOURCE_DIR", (tmp.path() + "res").c_str(), 1);
    EXPECT_EQ(GetResourceFolder(), tmp("res/"));
    std::filesystem::create_directories(tmp.path() + "res");
    Put(tmp.path() + "res/Master.uvw", "shipped");
    EXPECT_EQ(FindResourceFile("master.UVW"), tmp("res/Master.uvw"));
    Put(tmp.path() + "home/Master.uvw", "own");
    EXPECT_EQ(FindResourceFile("Master.uvw"), tmp("home/Master.uvw"));   // the user's copy wins
    ::unsetenv("TARVEX_RESOURCE_DIR");
    // Where the folder lies now depends on the installation, so only the trailing slash is
    // checked.
    EXPECT_EQ(GetResourceFolder().Right(1), "/");
    // Holds only if the test program itself runs from a folder whose name ends in bin.
    EXPECT_EQ(GetExecutableFolder().Right(4), "bin/");
}

} // namespace
