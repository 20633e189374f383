// tarvex-probe export: a CostList file exported through its viewer's CostList window, as File / Export
// does after the dialog, to a workbook, a WKS worksheet or a text file.
#include "probe/ModelProbe.h"
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "costlist/CostListDlg.h"
#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "grid/GridControl.h"
#include "shell/ContentView.h"

#include <QDir>
#include <QFileInfo>

#include <sstream>
#include <vector>

namespace {

// The absolute form of a path given on the command line (relative to the current folder).
CString Absolute(const std::string& path)
{
    return CString(QFileInfo(QDir::current(), QString::fromStdString(path)).absoluteFilePath().toUtf8().constData());
}

// The viewer of a CostList file's extension: 1 units, 2 assemblies, 3 Division 17, 4 models; 0 none.
int ModeOfExtension(const CString& path)
{
    CString ext = GetNamePart(path);
    const int dot = ext.ReverseFind('.');
    ext = dot >= 0 ? ext.Mid(dot + 1) : CString();
    ext.MakeLower();
    return ext == "udl" ? 1 : ext == "adl" ? 2 : ext == "ddl" ? 3 : ext == "mdl" ? 4 : 0;
}

// The texts of the messages and dialogs among event lines, and the opens as "open: <path>".
std::vector<std::string> ShownLines(const std::string& events)
{
    std::vector<std::string> out;
    std::istringstream lines(events);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("message ", 0) == 0 || line.rfind("dialog ", 0) == 0) {
            const size_t colon = line.find(": ");
            if (colon != std::string::npos) out.push_back(line.substr(colon + 2));
        } else if (line.rfind("open ", 0) == 0) {
            out.push_back("open: " + line.substr(5));
        }
    }
    return out;
}

int RunExport(probe::CProbe& probe, probe::CArgs& args)
{
    const std::optional<std::string> xlsx = args.Value("--xlsx"), wks = args.Value("--wks"), text = args.Value("--text");
    const bool detail = args.Flag("--detail");
    const std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1 || rest[0].empty() || rest[0][0] == '-')
        probe::Fail(probe::kExitUsage, rest.empty() ? "export needs a CostList file" : "unknown argument: " + rest.back());
    if ((xlsx ? 1 : 0) + (wks ? 1 : 0) + (text ? 1 : 0) != 1) probe::Fail(probe::kExitUsage, "export needs one of --xlsx, --wks, --text");
    const std::string& target = xlsx ? *xlsx : wks ? *wks : *text;
    if (target.empty()) probe::Fail(probe::kExitUsage, "an empty output file name");
    const CString file = Absolute(rest[0]);
    const CString out = Absolute(target);
    const int mode = ModeOfExtension(file);
    if (mode == 0) probe::Fail(probe::kExitUsage, "not a CostList file (.udl, .adl, .ddl, .mdl): " + file.str());
    if (detail && mode != 4) probe::Fail(probe::kExitUsage, "--detail is for model CostLists (.mdl)");
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) probe::Fail(probe::kExitBadInput, "cannot read " + file.str());
    if (!grid::GridControl::IsLoadableFile(file.str())) probe::Fail(probe::kExitBadInput, "not a CostList: " + file.str());

    // Opening the window: its questions are answered No and not shown.
    std::ostream* events = probe.platform.events;
    probe.platform.events = nullptr;
    probe.platform.policy = probe::AnswerPolicy::No;
    if (mode == 4) probe::UseModelTitles(probe);   // a model CostList: the titles with models
    probe.Start();

    // The file becomes the viewer's project CostList in a project folder of the probe's own.
    const QByteArray project = (QDir::tempPath() + "/tarvex-probe-project-XXXXXX").toUtf8();
    std::vector<char> name(project.begin(), project.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) probe::Fail(probe::kExitBadInput, "cannot make a temporary folder");
    const CString folder = AddTrailingSlash(CString(name.data()));
    struct Remove {
        CString folder;
        ~Remove() { QDir(QString::fromUtf8(folder.GetString())).removeRecursively(); }
    } remove{folder};
    theSettings.m_strProjectPath = folder.Left(folder.GetLength() - 1);
    theSettings.m_strProjectConfigFile = folder + "Settings.cfg";
    probe.SetMode(mode);
    CViewer& viewer = *probe.View()->ViewerOfMode(mode);
    const char* lists[4] = {"Project.UDL", "Project.ADL", "Project.DDL", "Project.MDL"};
    viewer.m_strProjectCostList = folder + lists[mode - 1];
    if (!AtomicWriteFile(viewer.m_strProjectCostList, bytes))
        probe::Fail(probe::kExitBadInput, "cannot copy " + file.str() + " into the project folder");
    viewer.ShowCostList();
    probe.RunUntilIdle();
    auto* window = dynamic_cast<CCostListDlg*>(viewer.m_pCostList);
    if (!window) probe::Fail(probe::kExitBadInput, "the CostList window did not open on " + file.str());
    if (detail) {
        window->ShowDetailView();
        probe.RunUntilIdle();
    }

    // The export, as after the dialog: its messages are answered as the user would and printed.
    std::ostringstream shown;
    probe.platform.events = &shown;
    probe.platform.policy = probe::AnswerPolicy::DefaultButton;
    const BOOL written = xlsx ? window->ExportToExcel(out) : wks ? window->ExportToWks(out) : window->ExportToText(out);
    probe.RunUntilIdle();
    probe.platform.events = events;
    if (events) *events << shown.str() << std::flush;
    for (const std::string& line : ShownLines(shown.str())) probe.out << line << '\n';
    probe.out.flush();
    // The window goes (saving into the project folder) before the folder does.
    probe.platform.events = nullptr;
    window->Close();
    probe.RunUntilIdle();
    probe.platform.events = events;
    return written ? probe::kExitOk : probe::kExitBadInput;
}

const probe::CProbeCommand kExport("export", "FILE (--xlsx OUT | --wks OUT | --text OUT) [--detail]", &RunExport);

}  // namespace
