// Assembly Costs and Project Costs in the running program (the probe's start-up: application object, main
// frame, content view, offscreen at 1280 by 800): activation by the mode button from the home page until the
// rows of the view are loaded and painted, with the caches present ("Stored Menus" and "Stored Filters" on,
// written by a first activation) and without them; and System Components for 0211001000 (nine components),
// from the window's creation (its two tables opened) to its filled sheet.
#include "common/AppSettings.h"
#include "probe/Probe.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "viewer/SpreadSheet.h"
#include "viewer/SystemComponentsDlg.h"
#include "viewers/Assm.h"
#include "viewers/Div17.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

namespace {

// Posted work of the program (the grid's data requests, repaints) done, without the idle fill.
void Flush()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Everything the viewer keeps between activations forgotten, as at the first use of the run.
template <class Viewer>
void Forget(Viewer& viewer)
{
    viewer.m_bReloadPending = TRUE;
    viewer.m_bOutlineBuilt = FALSE;
    viewer.m_indexOutline.RemoveAll();
}

template <class Viewer>
void Activate(benchmark::State& state, probe::CProbe* probe, Viewer* viewer, int mode, bool cached)
{
    CMainFrame* frame = probe->Frame();
    theSettings.m_nStoredMenus = cached ? 1 : 0;
    theSettings.m_nStoredFilters = cached ? 1 : 0;
    auto reset = [&] {
        frame->SetViewerMode(0);
        Flush();
        Forget(*viewer);
    };
    if (cached) {   // the caches written once
        reset();
        frame->SetViewerMode(mode);
        Flush();
    }
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        frame->SetViewerMode(mode);
        Flush();
        if (QWidget* w = viewer->m_pGrid->GetSafeHwnd()) w->repaint();
    }
    state.counters["rows"] = static_cast<double>(viewer->m_pGrid->GetMaxRows());
}

void Components(benchmark::State& state, probe::CProbe* probe)
{
    const CString data = probe->View()->m_assm.m_strDataPath;
    long rows = 0;
    for (auto _ : state) {
        CSystemComponentsDlg dlg(nullptr);
        dlg.m_strDataPath = data;
        dlg.m_strAssemblyNum = "0211001000";
        dlg.m_nWageType = 0;
        dlg.Create(CSystemComponentsDlg::IDD, nullptr);
        rows = dlg.m_nComponentCount;
        dlg.DestroyWindow();
    }
    state.counters["components"] = static_cast<double>(rows);
}

}  // namespace

int main(int argc, char** argv)
{
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    probe::CProbe probe(qtArgc, qtArgv);
    probe.Start();
    CAssm* assm = &probe.View()->m_assm;
    CDiv17* div17 = &probe.View()->m_div17;
    benchmark::RegisterBenchmark("AssembliesOpen/no-caches", Activate<CAssm>, &probe, assm, 2, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AssembliesOpen/caches", Activate<CAssm>, &probe, assm, 2, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProjectCostsOpen/no-caches", Activate<CDiv17>, &probe, div17, 3, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProjectCostsOpen/caches", Activate<CDiv17>, &probe, div17, 3, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SystemComponents/0211001000", Components, &probe)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
