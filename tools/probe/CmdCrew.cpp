// tarvex-probe crew: the Crew Lookup as the unit cost or Division 17 viewer's Crew command opens it for a
// crew or trade code; prints the sheet's rows, columns 1 to 8 joined by tabs.
#include "probe/Probe.h"
#include "probe/ToolWindows.h"

#include "viewer/CrewLookupDlg.h"
#include "viewer/Viewer.h"

namespace {

int RunCrew(probe::CProbe& probe, probe::CArgs& args)
{
    const probe::ViewerChoice choice = probe::ChooseViewer(args, "units div17");
    const std::optional<long> count = args.Number("--crew-count", 1, 999);
    const std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1 || rest[0].empty()) probe::Fail(probe::kExitUsage, "crew needs one crew or trade code");
    if (count && choice.mode != 1) probe::Fail(probe::kExitUsage, "--crew-count belongs to the unit cost viewer");
    probe.Start();
    probe.SetMode(choice.mode);
    CViewer& viewer = probe::ViewerOf(probe, choice.mode);

    CCrewLookupDlg dlg(nullptr);
    CCrewLookupDlg::GetTablePaths(viewer.m_strDataPath, viewer.m_nWageType, dlg.m_strCrewFile, dlg.m_strLaborFile,
                                  dlg.m_strEquipFile);
    dlg.m_strCrewKey = rest[0].c_str();
    if (choice.mode == 1) {
        // The unit cost viewer passes the code upper-cased, its crew count and its wage-rate name.
        dlg.m_strCrewKey.MakeUpper();
        dlg.m_nCrewCount = static_cast<int>(count.value_or(1));
        dlg.m_strWageName = viewer.GetWageTypeName(-1);
    }
    std::vector<std::string> lines;
    probe.platform.dialogResult = IDCANCEL;
    probe.platform.dialogAction = [&lines](CDialog& shown) {
        auto* crew = dynamic_cast<CCrewLookupDlg*>(&shown);
        if (!crew) return;
        CSpreadSheet& grid = crew->m_grid;
        for (long row = 1; row <= grid.GetMaxRows(); ++row) {
            std::vector<CString> cells;
            for (long col = 1; col <= 8; ++col) {
                grid.SetBlockMode(FALSE);
                grid.SetCol(col);
                grid.SetRow(row);
                cells.push_back(grid.GetText());
            }
            lines.push_back(probe::TsvLine(cells));
        }
    };
    dlg.DoModal();
    probe.platform.dialogAction = nullptr;
    if (lines.empty()) return probe::kExitRefused;
    for (const std::string& line : lines) probe::WriteLine(probe, line);
    return probe::kExitOk;
}

const probe::CProbeCommand kCrew("crew", "[--viewer units|div17] [--crew-count N] KEY", &RunCrew);

}  // namespace
