/*
 * Builds the world a shell test runs in: release folders with an identification file and a
 * BookCode table, plus program, configuration and resource folders inside a temporary directory.
 * The ShellTest constructor points the environment variables, the profile and the global settings
 * at those folders, and the destructor puts the variables back and drops the profile. A test first
 * writes its release below the resource folder and then starts the program on it. Folder arguments
 * must end with '/', because file names are appended to them directly.
 */
#include "ShellTestSupport.h"

#include "common/Profile.h"
#include "framework/core/Paths.h"
#include "shell/Release.h"
#include "tskwriter/TeskWriter.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <fstream>
#include <sstream>

ReleaseSpec StandardRelease()
{
    ReleaseSpec r;
    r.titles = {
        {"00", "G-CCD", "Cost Data", "Cost Data"},
        {"01", "T-BLD", "Building Costs", "Cost Data", "0", "15", "Y", "Y", "Y", "N"},
        {"02", "T-REM", "Repair Costs", "Cost Data", "2", "3", "Y", "N", "N", "N"},
        {"00", "G-SQF", "Square Foot", "Square Foot"},
        {"03", "T-SQF", "Square Foot Costs", "Square Foot", "0", "0", "N", "Y", "Y", "Y"},
    };
    return r;
}

void WriteBookCode(const CString& folder, const ReleaseSpec& release)
{
    tsk::Table table;
    table.fields = {"SecurityCode", "BookCode", "Title", "Group", "DataSource", "OtherDataSource", "HasUnits",
                    "HasAssemblies", "HasDiv17", "HasModels", "DataYear", "ProductTitle", "LocationPrefix",
                    "ReleaseNumber"};
    for (const TitleSpec& t : release.titles) {
        tsk::Record rec;
        int f = 0;
        // The order here must match table.fields, since f is the field index. The code therefore
        // comes before the book code, although TitleSpec declares them the other way round.
        for (const std::string* v : {&t.code, &t.bookCode, &t.title, &t.group, &t.dataSource, &t.otherDataSource,
                                     &t.hasUnits, &t.hasAssemblies, &t.hasDiv17, &t.hasModels, &release.dataYear,
                                     &release.productTitle, &release.locationPrefix, &release.releaseNumber}) {
            // An empty value is left out of the record, but f still advances, so the values after
            // it keep their own fields.
            if (!v->empty()) rec.Add(f, *v);
            ++f;
        }
        table.records.push_back(rec);
    }
    QDir().mkpath(QString::fromUtf8(folder.GetString()));
    // A failed ASSERT returns from this function only; the caller goes on with the failure
    // recorded.
    ASSERT_TRUE(tsk::WriteTeskFile((folder + "BookCode.tsk").str(), table));
}

void WriteTextFile(const CString& path, const std::string& text)
{
    QDir().mkpath(QString::fromUtf8(GetFolderPart(path).GetString()));
    std::ofstream out(path.str(), std::ios::binary);
    out << text;
}

std::string ReadTextFile(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void MakeRelease(const CString& folder, const ReleaseSpec& release, const char* idName)
{
    WriteTextFile(folder + idName, "[CostData]\nTitle=Fixture\nRelease=3\n");
    WriteBookCode(folder, release);
}

namespace {
std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

ShellTest::ShellTest()
{
    m_oldHome = Env("TARVEX_HOME");
    m_oldConfig = Env("TARVEX_CONFIG_DIR");
    m_oldResources = Env("TARVEX_RESOURCE_DIR");
    for (const char* f : {"home", "config", "resources"}) QDir().mkpath(m_dir.path() + "/" + f);
    setenv("TARVEX_HOME", Folder("home").GetString(), 1);
    setenv("TARVEX_CONFIG_DIR", Folder("config").GetString(), 1);
    setenv("TARVEX_RESOURCE_DIR", Folder("resources").GetString(), 1);
    SetAppProfile(ProfilePath());
    theSettings.m_strProgramFolder = ProgramFolder();
    // theSettings is global, so values left by an earlier test are cleared here.
    theSettings.m_strDataFolder.Empty();
    theSettings.m_strDataIdFile.Empty();
    theSettings.m_strUpdateFolder.Empty();
    theSettings.m_strDataYear.Empty();
    theSettings.m_strProductTitle.Empty();
    theSettings.m_strLocationPrefix.Empty();
    theSettings.m_strReleaseNumber = "0";
    theSettings.m_strProjectConfigFile = ProgramFolder() + "Settings.cfg";
    theSettings.m_strProjectPath = ProgramFolder();
    theSettings.m_strProjectSummary = " [No Active Project]";
    DataFolderQuestionCount() = 0;
    // A fixed date keeps results independent of the clock. In June the data-update notice can
    // appear for a 1999 release, so a test comparing the whole home text moves the date.
    platform.now = CTime(2000, 6, 15, 12, 0, 0);
}

ShellTest::~ShellTest()
{
    // Deferred deletions run first, while the profile, the folders and the platform still exist.
    Pump();
    SetAppProfile(nullptr);
    setenv("TARVEX_HOME", m_oldHome.c_str(), 1);
    setenv("TARVEX_CONFIG_DIR", m_oldConfig.c_str(), 1);
    setenv("TARVEX_RESOURCE_DIR", m_oldResources.c_str(), 1);
}

CString ShellTest::Folder(const char* name) const
{
    return CString((m_dir.path() + "/" + name + "/").toUtf8().constData());
}

CString ShellTest::ProfilePath() const { return Folder("config") + "tarvex.ini"; }
