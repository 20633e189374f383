// tarvex-probe bookmarks: the viewer's Bookmarks window on a bookmark file, driven by steps as a user would
// (type a line or notes, add, select, remove, go to, save or load a file); prints the list afterwards.
#include "probe/Probe.h"
#include "probe/ToolWindows.h"

#include "framework/Controls.h"
#include "viewer/BookmarksDlg.h"
#include "viewer/Viewer.h"

#include <QWidget>

namespace {

// Turns the step words into verb and text pairs before the application starts, then opens the
// window on the given file and replays the steps on its controls, letting the application run
// until idle after each one. Message boxes are answered by an override set before the window
// opens, file dialogs by an answer queued just ahead of the click that needs it. A step that
// cannot be done ends the run, so the list is printed only after the last step went through.
constexpr int IDC_LINE_EDIT = 1041;
constexpr int IDC_ADD = 6012;
constexpr int IDC_GOTO = 6024;
constexpr int IDC_REMOVE = 6011;
constexpr int IDC_LIST = 6051;
constexpr int IDC_NOTES = 6052;
constexpr int IDC_SAVE = 1058;
constexpr int IDC_LOAD = 1059;

// One step as given on the command line; text stays empty for add, remove and goto.
struct Step {
    std::string verb;
    std::string text;
};

// "\n" in a notes text is a line break.
CString Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by n is replaced, by CR and LF, so a\nb becomes a, CR, LF, b.
        // Other backslashes, also one at the very end, are copied as they stand.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return CString(out);
}

// The words "line X add" give two steps: line with the text X, and add with an empty text.
std::vector<Step> ParseSteps(const std::vector<std::string>& words)
{
    std::vector<Step> steps;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& verb = words[i];
        const bool takesText = verb == "line" || verb == "notes" || verb == "select" || verb == "save" || verb == "load";
        const bool alone = verb == "add" || verb == "remove" || verb == "goto";
        if (!takesText && !alone) probe::Fail(probe::kExitUsage, "unknown step " + verb);
        if (takesText && i + 1 >= words.size()) probe::Fail(probe::kExitUsage, "the step " + verb + " needs its text");
        // Stepping i here consumes the text, so it is not read as a verb: "notes add" writes the
        // note "add". The check above guarantees that the word exists.
        steps.push_back({verb, takesText ? words[++i] : std::string()});
    }
    return steps;
}

int RunBookmarks(probe::CProbe& probe, probe::CArgs& args)
{
    const probe::ViewerChoice choice = probe::ChooseViewer(args);
    const std::optional<std::string> file = args.Value("--file");
    if (!file || file->empty()) probe::Fail(probe::kExitUsage, "bookmarks needs --file PATH");
    const std::vector<Step> steps = ParseSteps(args.Rest());
    probe.Start();
    probe.SetMode(choice.mode);
    CViewer& viewer = probe::ViewerOf(probe, choice.mode);
    // Set after the mode switch and before ShowBookmarksWindow, so that the window opens on this
    // file.
    viewer.m_strBookmarkFile = file->c_str();
    // Remove is answered Yes, the load warning No (go on loading).
    probe.platform.answerOverride = [](const CString&, const CString& caption, UINT) -> std::optional<int> {
        if (caption == "Remove Bookmark") return IDYES;
        if (caption == "Warning") return IDNO;
        // An empty result leaves other messages to the probe's usual answer.
        return std::nullopt;
    };
    viewer.ShowBookmarksWindow();
    probe.RunUntilIdle();
    CBookmarksDlg* window = viewer.m_pBookmarksWnd;
    if (!window || !window->GetSafeHwnd()) probe::Fail(probe::kExitRefused, "the Bookmarks window did not open");
    window->GetSafeHwnd()->activateWindow();
    for (const Step& step : steps) {
        // The local pointer is a copy, so the viewer's own is tested before each step; a step may
        // have closed the window.
        if (!viewer.m_pBookmarksWnd) probe::Fail(probe::kExitRefused, "the Bookmarks window closed");
        if (step.verb == "line") {
            probe::TypeText(window, IDC_LINE_EDIT, step.text.c_str());
        } else if (step.verb == "notes") {
            probe::TypeText(window, IDC_NOTES, Unescape(step.text));
            // Takes the focus out of the notes field as a user would, so that whatever the window
            // does on leaving it happens within this step.
            window->GetDlgItem(IDC_LIST)->SetFocus();
        } else if (step.verb == "add") {
            probe::ClickButton(window, IDC_ADD);
        } else if (step.verb == "select") {
            const std::vector<CString> entries = probe::ListEntries(window, IDC_LIST);
            // The text must equal the whole entry; among equal entries the first is taken.
            const auto it = std::find(entries.begin(), entries.end(), CString(step.text.c_str()));
            if (it == entries.end()) probe::Fail(probe::kExitUsage, "no bookmark " + step.text);
            auto* list = static_cast<CListBox*>(window->GetDlgItem(IDC_LIST));
            list->SetFocus();
            list->SetCurSel(static_cast<int>(it - entries.begin()));
            // SetCurSel sends no notification of its own, so the selection change a click would
            // cause is sent by hand.
            window->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
        } else if (step.verb == "remove") {
            probe::ClickButton(window, IDC_REMOVE);
        } else if (step.verb == "goto") {
            probe::ClickButton(window, IDC_GOTO);
        } else if (step.verb == "save" || step.verb == "load") {
            // Queued before the click, because the file dialog is asked for during it, and cleared
            // afterwards so that an unused answer cannot reach a later dialog.
            probe.platform.fileDialogAnswers.push_back(step.text.c_str());
            probe::ClickButton(window, step.verb == "save" ? IDC_SAVE : IDC_LOAD);
            probe.platform.fileDialogAnswers.clear();
        }
        probe.RunUntilIdle();
    }
    if (!viewer.m_pBookmarksWnd) probe::Fail(probe::kExitRefused, "the Bookmarks window closed");
    for (const CString& entry : probe::ListEntries(window, IDC_LIST)) probe::WriteLine(probe, entry.str());
    return probe::kExitOk;
}

const probe::CProbeCommand kBookmarks("bookmarks", "[--viewer units|assemblies|div17|models] --file PATH STEP...",
                                      &RunBookmarks);

}  // namespace
