// tarvex-probe home: the home page after the common options, a location typed into Select Location and a
// wage rate chosen in Select Wage Rate, as key-value lines.
#include "probe/Probe.h"

#include "common/Profile.h"
#include "shell/ContentView.h"
#include "shell/LocationDlg.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/WageRateDlg.h"

#include <string>
#include <vector>

namespace {

// Starts the probe, applies the location first and the wage rate second by filling in each dialog
// as it comes up, then reads the frame, its bars and the home view. Nothing is printed until both
// dialogs are done, so the values show their combined effect. The messages shown since the start
// come first, then ten fixed keys, each with a tab and its escaped value.
constexpr UINT IDC_ZIP_EDIT = 6070;
constexpr UINT IDC_WAGE_SELECTION = 1116;

CString TextOf(CWnd* wnd, UINT id)
{
    CString text;
    if (wnd && wnd->GetSafeHwnd()) wnd->GetDlgItemText(static_cast<int>(id), text);
    return text;
}

// A bar without a window or a missing control counts as not shown.
BOOL Shown(CWnd& bar, UINT id)
{
    CWnd* w = bar.GetSafeHwnd() ? bar.GetDlgItem(static_cast<int>(id)) : nullptr;
    return w && w->IsWindowVisible();
}

void PrintMessages(probe::CProbe& probe, size_t from)
{
    for (size_t i = from; i < probe.platform.messageBoxes.size(); ++i)
        probe.out << "message\t" << probe::Escape(probe.platform.messageBoxes[i].text) << "\n";
}

int RunHome(probe::CProbe& probe, probe::CArgs& args)
{
    const std::optional<std::string> location = args.Value("--location");
    const std::optional<long> wage = args.Number("--wage", 0, 3);
    args.Done();

    probe.platform.policy = probe::AnswerPolicy::Yes;
    probe.Start();
    CContentView* view = probe.View();
    CMainFrame* frame = probe.Frame();
    // Counted after the start, so messages from starting up are not among those printed.
    const size_t messages = probe.platform.messageBoxes.size();

    if (location) {
        const CString typed(location->c_str());
        // The text is captured by value because the action stays installed after this block, and
        // its local string, have ended.
        probe.platform.dialogAction = [typed](CDialog& dialog) {
            if (dynamic_cast<CLocationDlg*>(&dialog)) dialog.SetDlgItemText(IDC_ZIP_EDIT, typed);
        };
        view->OnLocation();
        probe.RunUntilIdle();
    }
    if (wage) {
        CString chosen;
        chosen.Format("%ld", *wage);
        probe.platform.dialogAction = [chosen](CDialog& dialog) {
            if (dynamic_cast<CWageRateDlg*>(&dialog)) dialog.SetDlgItemText(IDC_WAGE_SELECTION, chosen);
        };
        view->OnWageRate();
        probe.RunUntilIdle();
    }
    probe.platform.dialogAction = nullptr;
    PrintMessages(probe, messages);

    CString caption;
    frame->GetWindowText(caption);
    std::vector<CString> modes;
    for (UINT id : {IDC_MODE_HOME, IDC_MODE_UNITS, IDC_MODE_ASSM, IDC_MODE_DIV17, IDC_MODE_MODELS}) {
        // Hidden mode buttons are left out, so the joined list holds the visible ones in bar
        // order, as in A|B.
        if (!Shown(frame->m_wndModeBar, id)) continue;
        CString text = TextOf(&frame->m_wndModeBar, id);
        text.Remove('&');
        modes.push_back(text);
    }
    CString joined;
    for (size_t i = 0; i < modes.size(); ++i) joined += (i ? "|" : "") + modes[i];
    // A hidden wage caption prints as an empty value, whatever text the control still holds.
    CString wageText = Shown(frame->m_wndHomeBar, IDC_WAGE_CAPTION) ? TextOf(&frame->m_wndHomeBar, IDC_WAGE_CAPTION) : CString();
    CString locationText = TextOf(&frame->m_wndHomeBar, IDC_LOCATION_CAPTION);
    // One leading space is dropped so that the value starts with the location itself.
    if (!locationText.IsEmpty() && locationText[0] == ' ') locationText = locationText.Mid(1);
    CString mask, split;
    mask.Format("%d", view->m_nWageRateMask);
    split.Format("%d", frame->LocationCaptionButtons()[1]->m_nSplit);

    const std::vector<std::pair<const char*, CString>> lines = {
        {"caption", caption},
        {"letters", view->m_strTitleLetters},
        {"mix", GetTitleMixId()},
        {"modes", joined},
        {"wage_mask", mask},
        {"wage", wageText},
        {"location", locationText},
        {"split", split},
        {"titles", TextOf(view, IDC_HOME_TITLES)},
        {"summary", TextOf(view, IDC_HOME_SUMMARY)},
    };
    for (const auto& [key, value] : lines) probe.out << key << "\t" << probe::Escape(value) << "\n";
    return probe::kExitOk;
}

const probe::CProbeCommand kHome("home", "[--location TEXT] [--wage N]", &RunHome);

}  // namespace
