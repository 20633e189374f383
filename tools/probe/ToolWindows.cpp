/*
 * Lets probe subcommands pick a viewer and work a window's controls by id, as a user would.
 * ChooseViewer turns the option into a mode number, and ViewerOf maps that number to a member of
 * the content view. The control helpers look the id up anew on each call and do nothing, or give
 * an empty list, when the window or the control is missing.
 */
#include "probe/ToolWindows.h"

#include "framework/Controls.h"
#include "shell/ContentView.h"

#include <QAbstractButton>
#include <QWidget>

#include <ostream>

namespace probe {

ViewerChoice ChooseViewer(CArgs& args, const std::string& allowed)
{
    ViewerChoice choice;
    const auto value = args.Value("--viewer");
    if (!value) return choice;
    static const std::pair<const char*, int> kViewers[] = {{"units", 1}, {"assemblies", 2}, {"div17", 3}, {"models", 4}};
    for (const auto& [name, mode] : kViewers) {
        if (*value != name) continue;
        // Blanks around both strings make whole names match, not parts of longer ones. A known
        // name that allowed leaves out ends in the same usage error as an unknown one.
        if (!allowed.empty() && (" " + allowed + " ").find(" " + *value + " ") == std::string::npos) break;
        choice.mode = mode;
        choice.name = name;
        return choice;
    }
    Fail(kExitUsage, "unknown viewer " + *value);
}

CViewer& ViewerOf(CProbe& probe, int mode)
{
    CContentView* view = probe.View();
    switch (mode) {
    case 2: return view->m_assm;
    case 3: return view->m_div17;
    case 4: return view->m_model;
    // Mode 1 and any number without its own case end here.
    default: return view->m_units;
    }
}

void ClickButton(CWnd* window, int id)
{
    CWnd* control = window && window->GetSafeHwnd() ? window->GetDlgItem(id) : nullptr;
    auto* button = control ? qobject_cast<QAbstractButton*>(control->GetSafeHwnd()) : nullptr;
    if (button && button->isEnabled()) button->click();
}

void TypeText(CWnd* window, int id, const CString& text)
{
    CWnd* edit = window && window->GetSafeHwnd() ? window->GetDlgItem(id) : nullptr;
    if (!edit) return;
    edit->SetFocus();
    edit->SetWindowText(text);
    // Win32 edits clear the modify flag when their text is set, so the flag has to be raised after
    // the text.
    edit->SendMessage(EM_SETMODIFY, TRUE, 0);
}

std::vector<CString> ListEntries(CWnd* window, int id)
{
    std::vector<CString> entries;
    auto* list = window && window->GetSafeHwnd() ? static_cast<CListBox*>(window->GetDlgItem(id)) : nullptr;
    if (!list) return entries;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString text;
        list->GetText(i, text);
        entries.push_back(text);
    }
    return entries;
}

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

void WriteLine(CProbe& probe, const std::string& line) { probe.out << line << '\n'; }

}  // namespace probe
