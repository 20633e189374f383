// tarvex-probe search: the viewer's Search on Keyword window as its Search button opens it, with words typed
// into its keyword edit; prints the index entries it lists.
#include "probe/Probe.h"
#include "probe/ToolWindows.h"

#include "viewer/SearchDlg.h"
#include "viewer/Viewer.h"

#include <iostream>

namespace {

constexpr int IDC_KEYWORD_EDIT = 1042;
constexpr int IDC_INDEX_LIST = 1134;
constexpr int IDC_KEYWORD_BUTTON = 1031;

int RunSearch(probe::CProbe& probe, probe::CArgs& args)
{
    const probe::ViewerChoice choice = probe::ChooseViewer(args);
    // The viewer choice has to be read first, since Rest takes what is left as search words,
    // options included.
    const std::vector<std::string> words = args.Rest();
    probe.Start();
    probe.SetMode(choice.mode);
    CViewer& viewer = probe::ViewerOf(probe, choice.mode);
    viewer.ShowSearchOnKeywordWindow();
    probe.RunUntilIdle();
    CSearchDlg* window = viewer.m_pSearchWnd;
    if (!window || !window->GetSafeHwnd()) probe::Fail(probe::kExitRefused, "the Search on Keyword window did not open");
    CString keyword;
    // The window reports an unusable index through its button's caption, so the caption is read
    // before typing; this case ends with the refused status and no entries.
    window->GetDlgItemText(IDC_KEYWORD_BUTTON, keyword);
    if (keyword == "Index Error") {
        std::cerr << "Index Error\n";
        return probe::kExitRefused;
    }
    // Without words nothing is typed, and the list is printed as the window filled it on opening.
    if (!words.empty()) {
        const std::string typed = probe::JoinWords(words);
        probe::TypeText(window, IDC_KEYWORD_EDIT, typed.c_str());
        // The list is read after the events of the typing have been handled, so it reflects the
        // whole text.
        probe.RunUntilIdle();
    }
    for (const CString& entry : probe::ListEntries(window, IDC_INDEX_LIST)) probe::WriteLine(probe, entry.str());
    return probe::kExitOk;
}

const probe::CProbeCommand kSearch("search", "[--viewer units|assemblies|div17|models] [WORDS...]", &RunSearch);

}  // namespace
