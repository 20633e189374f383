// tarvex-probe projects: the Select Project list after one action of its buttons, the dialog ended with
// Cancel.
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "framework/core/Paths.h"
#include "shell/ContentView.h"
#include "shell/ProjectDlg.h"

#include <string>
#include <vector>

namespace {

constexpr UINT IDC_PROJECT_LIST = 6073;
constexpr UINT IDC_FOLDER_NAME = 1041;

// Strips trailing slashes for output: "Office//" becomes "Office". The length test in the loop
// keeps a lone "/" from becoming empty.
CString FolderWithoutSlash(const CString& folder)
{
    CString f = folder;
    while (f.GetLength() > 1 && f[f.GetLength() - 1] == '/') f = f.Left(f.GetLength() - 1);
    return f;
}

// A folder of the program folder named on the command line: a plain name that exists.
CString ProjectFolder(probe::CProbe& probe, const std::string& name)
{
    const CString n(name.c_str());
    // The name is appended to the program folder, so a slash, "." or ".." is refused as a usage
    // error before any path is built; a plain name that does not exist fails further down with
    // another exit status.
    if (n.IsEmpty() || n.Find('/') >= 0 || n == "." || n == "..") probe::Fail(probe::kExitUsage, "not a folder name: " + name);
    const CString folder = AddTrailingSlash(theSettings.m_strProgramFolder) + n + "/";
    if (!FileExists(folder)) probe::Fail(probe::kExitBadInput, "no such project folder: " + folder.str());
    return folder;
}

// The list's item data is an index into m_folders, not the list position, so it is range-checked
// and the match is made on the path.
void SelectFolder(CProjectDlg& dlg, const CString& folder)
{
    for (int i = 0; i < dlg.m_projectList.GetCount(); ++i) {
        const int entry = static_cast<int>(dlg.m_projectList.GetItemData(i));
        if (entry >= 0 && entry < static_cast<int>(dlg.m_folders.GetSize()) && SamePath(dlg.m_folders[entry], folder)) {
            dlg.m_projectList.SetCurSel(i);
            // SetCurSel from code does not notify the parent, so the dialog's selection handler is
            // called directly to bring it in line with the new selection.
            dlg.OnProjectSelChange();
            return;
        }
    }
}

int RunProjects(probe::CProbe& probe, probe::CArgs& args)
{
    const std::optional<std::string> current = args.Value("--current");
    const bool makeNew = args.Flag("--new");
    const std::optional<std::string> copy = args.Value("--copy");
    const std::optional<std::string> erase = args.Value("--erase");
    std::optional<std::string> rename = args.Value("--rename");
    std::string newName;
    if (rename) {
        // Value has already taken FOLDER after --rename, so NAME is the one word left. Rest takes
        // whatever remains, which is why the other options are read first.
        const std::vector<std::string> rest = args.Rest();
        if (rest.size() != 1) probe::Fail(probe::kExitUsage, "--rename needs FOLDER and NAME");
        newName = rest[0];
    }
    args.Done();
    if (int(makeNew) + int(copy.has_value()) + int(erase.has_value()) + int(rename.has_value()) > 1)
        probe::Fail(probe::kExitUsage, "one of --new, --copy, --erase, --rename");

    // Yes/no questions raised by the chosen button are answered with Yes, so the action goes
    // through without a person; other boxes get their default button.
    probe.platform.policy = probe::AnswerPolicy::Yes;
    probe.Start();
    CContentView* view = probe.View();
    if (current) {
        const CString folder = ProjectFolder(probe, *current);
        // The settings must name the project folder and its configuration file before the summary
        // is read from that file, and all of it is saved before OpenProject.
        theSettings.m_strProjectPath = folder;
        theSettings.m_strProjectConfigFile = folder + theSettings.m_strConfigFileName;
        CString summary = ReadIniString("Settings", "Summary", "", theSettings.m_strProjectConfigFile);
        if (summary.IsEmpty()) summary = FolderWithoutSlash(CString(current->c_str()));
        // Drops a ".prj" ending in either case: "Office.prj" becomes "Office". A summary of just
        // ".prj" has length 4 and is kept, so the result is not empty.
        if (summary.GetLength() > 4 && summary.Right(4).CompareNoCase(".prj") == 0) summary = summary.Left(summary.GetLength() - 4);
        theSettings.m_strProjectSummary = summary;
        theSettings.SaveSettings();
        view->OpenProject();
    }
    CString target;
    if (copy) target = ProjectFolder(probe, *copy);
    if (erase) target = ProjectFolder(probe, *erase);
    if (rename) target = ProjectFolder(probe, *rename);
    // Remembers how many message boxes came up during start and opening, so that the output below
    // has just those of the dialog action.
    const size_t messages = probe.platform.messageBoxes.size();

    std::vector<std::string> lines;
    const CString typed(newName.c_str());
    // The answering platform sends this result after dialogAction returns, so the project dialog
    // ends with Cancel once its list has been read.
    probe.platform.dialogResult = IDCANCEL;
    probe.platform.dialogAction = [&](CDialog& dialog) {
        // The action is entered again for a dialog opened by a button: while SendMessage below is
        // still running, the folder name dialog shows, gets the typed name and is ended with OK
        // here.
        if (dynamic_cast<CProjectFolderDlg*>(&dialog)) {
            dialog.SetDlgItemText(IDC_FOLDER_NAME, typed);
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return;
        }
        auto* dlg = dynamic_cast<CProjectDlg*>(&dialog);
        if (!dlg) return;
        if (!target.IsEmpty()) SelectFolder(*dlg, target);
        UINT button = 0;
        if (makeNew) button = 3;
        if (copy) button = 5;
        if (erase) button = 4;
        if (rename) button = 6;
        if (button) dlg->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        // The list is read after the button's work and inside the action, while the dialog still
        // has its window. The strings are collected in lines and printed once OnSelectProject has
        // returned.
        const int selected = dlg->m_projectList.GetCurSel();
        for (int i = 0; i < dlg->m_projectList.GetCount(); ++i) {
            CString name;
            dlg->m_projectList.GetText(i, name);
            const int entry = static_cast<int>(dlg->m_projectList.GetItemData(i));
            const CString folder = entry >= 0 && entry < static_cast<int>(dlg->m_folders.GetSize()) ? dlg->m_folders[entry] : CString();
            lines.push_back(std::string(i == selected ? "*" : "-") + "\t" + probe::Escape(name) + "\t" +
                            probe::Escape(FolderWithoutSlash(folder)));
        }
    };
    view->OnSelectProject();
    probe.RunUntilIdle();
    // The lambda holds references to locals of this function, so it is removed before they go out
    // of scope.
    probe.platform.dialogAction = nullptr;
    probe.platform.dialogResult = IDOK;

    for (size_t i = messages; i < probe.platform.messageBoxes.size(); ++i)
        probe.out << "message\t" << probe::Escape(probe.platform.messageBoxes[i].text) << "\n";
    for (const std::string& line : lines) probe.out << line << "\n";
    return probe::kExitOk;
}

const probe::CProbeCommand kProjects("projects",
                                     "[--current FOLDER] [--new | --copy FOLDER | --erase FOLDER | --rename FOLDER NAME]",
                                     &RunProjects);

}  // namespace
