// tarvex-probe factors: a zip code typed into Select Location and its Location Factor Detail pressed; prints
// the detail's heading and its list, one item a line.
#include "probe/Probe.h"
#include "probe/ToolWindows.h"

#include "shell/ContentView.h"
#include "shell/LocationDlg.h"
#include "viewer/LocationFactorDlg.h"

namespace {

constexpr int IDC_ZIP_EDIT = 6070;
constexpr int IDC_FACTOR_DETAIL = 1012;
constexpr int IDC_FACTOR_LIST = 6051;

int RunFactors(probe::CProbe& probe, probe::CArgs& args)
{
    const std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1 || rest[0].empty()) probe::Fail(probe::kExitUsage, "factors needs one zip code");
    const CString zip(rest[0].c_str());
    probe.Start();
    std::vector<CString> lines;
    bool shown = false;
    probe.platform.dialogResult = IDCANCEL;   // Select Location changes nothing
    probe.platform.dialogAction = [&](CDialog& dialog) {
        if (dynamic_cast<CLocationDlg*>(&dialog)) {
            probe::TypeText(&dialog, IDC_ZIP_EDIT, zip);
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FACTOR_DETAIL, BN_CLICKED),
                               reinterpret_cast<LPARAM>(dialog.GetDlgItem(IDC_FACTOR_DETAIL)->GetSafeHwnd()));
        } else if (auto* detail = dynamic_cast<CLocationFactorDlg*>(&dialog)) {
            lines.push_back(detail->m_strHeading);
            for (const CString& item : probe::ListEntries(detail, IDC_FACTOR_LIST)) lines.push_back(item);
            shown = true;
        }
    };
    probe.View()->OnLocation();
    probe.RunUntilIdle();
    probe.platform.dialogAction = nullptr;
    if (!shown) return probe::kExitRefused;
    // Tabs are kept: each item is written as the list holds it.
    for (const CString& line : lines) probe::WriteLine(probe, line.str());
    return probe::kExitOk;
}

const probe::CProbeCommand kFactors("factors", "ZIP", &RunFactors);

}  // namespace
