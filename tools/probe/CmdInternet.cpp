// tarvex-probe internet: the internet command with stored names (no login dialog); the page it hands to
// the desktop.
#include "probe/Probe.h"

#include "common/Profile.h"
#include "shell/ContentView.h"

#include <string>

namespace {

// Stores both names and the setting that hides the login dialog, runs the internet command, and
// prints the messages and opened pages that it added. The settings are written after the start and
// before the command, so they are in place when it runs. Both options are required, and leaving
// one out is a usage error.
int RunInternet(probe::CProbe& probe, probe::CArgs& args)
{
    const std::optional<std::string> user = args.Value("--user");
    const std::optional<std::string> company = args.Value("--company");
    args.Done();
    if (!user || !company) probe::Fail(probe::kExitUsage, "internet needs --user TEXT and --company TEXT");

    probe.platform.policy = probe::AnswerPolicy::Yes;
    probe.Start();
    WriteGlobalSetting("Internet User Name", user->c_str());
    WriteGlobalSetting("Internet Company Name", company->c_str());
    WriteGlobalSettingInt("Internet Hide Login Dialog", 1);
    // Either list may already hold entries from the start, so only those past these counts are
    // printed.
    const size_t messages = probe.platform.messageBoxes.size();
    const size_t opened = probe.platform.shellOpened.size();
    probe.View()->OnInternet();
    probe.RunUntilIdle();
    for (size_t i = messages; i < probe.platform.messageBoxes.size(); ++i)
        probe.out << "message\t" << probe::Escape(probe.platform.messageBoxes[i].text) << "\n";
    for (size_t i = opened; i < probe.platform.shellOpened.size(); ++i)
        probe.out << "opened\t" << probe::Escape(probe.platform.shellOpened[i]) << "\n";
    return probe::kExitOk;
}

const probe::CProbeCommand kInternet("internet", "--user TEXT --company TEXT", &RunInternet);

}  // namespace
