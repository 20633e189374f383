// tarvex-probe goto: a line typed into the viewer's Go To Line Number window and Go To pressed; prints the
// edit afterwards, the key column of the row then current, the viewer's caption line and that row.
#include "probe/Probe.h"
#include "probe/ToolWindows.h"

#include "viewer/GoToLineDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

namespace {

constexpr int IDC_LINE_EDIT = 1041;

int RunGoto(probe::CProbe& probe, probe::CArgs& args)
{
    const probe::ViewerChoice choice = probe::ChooseViewer(args);
    const std::vector<std::string> words = args.Rest();
    if (words.empty()) probe::Fail(probe::kExitUsage, "goto needs the line to type");
    const std::string typed = probe::JoinWords(words);
    probe.Start();
    probe.SetMode(choice.mode);
    CViewer& viewer = probe::ViewerOf(probe, choice.mode);
    viewer.ShowGoToLineWindow();
    probe.RunUntilIdle();
    CGoToLineDlg* window = viewer.m_pGoToWnd;
    if (!window || !window->GetSafeHwnd()) probe::Fail(probe::kExitRefused, "the Go To Line Number window did not open");
    probe::TypeText(window, IDC_LINE_EDIT, typed.c_str());
    probe::ClickButton(window, IDOK);
    probe.RunUntilIdle();

    CString shown;
    if (viewer.m_pGoToWnd) window->GetDlgItemText(IDC_LINE_EDIT, shown);
    probe::WriteLine(probe, probe::Escape(shown));
    probe::WriteLine(probe, probe::Escape(viewer.GetCellText(viewer.m_nKeyColumn, -1)));
    const std::vector<long> columns = probe::ShownColumns(viewer);
    probe::WriteLine(probe, probe::TsvLine(probe::HeaderCells(viewer, columns)));
    const long row = viewer.m_pGrid ? viewer.m_pGrid->GetActiveRow() : 0;
    probe::WriteLine(probe, probe::TsvLine(probe::RowCells(viewer, row, columns)));
    return probe::kExitOk;
}

const probe::CProbeCommand kGoto("goto", "[--viewer units|assemblies|div17|models] TEXT...", &RunGoto);

}  // namespace
