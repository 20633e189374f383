// bench-models: the models viewer on the demo release, offscreen. What follows a change of the model's
// parameters: a typed floor area (the full cost update with three additive quantities), a new location (the
// matrix repriced and the additives grid rebuilt), the transfer after Parameters OK (the model's lines and
// its summary report), and printing that report to a PDF file.
#include "probe/Probe.h"

#include "common/AppSettings.h"
#include "costlist/CostListDlg.h"
#include "shell/ContentView.h"
#include "viewer/SpreadSheet.h"
#include "viewers/Model.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>

#include <iostream>

namespace {

probe::CProbe* g_probe = nullptr;

CModel& Model() { return g_probe->View()->m_model; }

CCostListDlg* g_list = nullptr;
constexpr const char* kPrinter = "Bench Printer";

void SetAdditive(long row, const char* quantity)
{
    CSpreadSheet& g = *Model().m_additivesGrid;
    g.SetBlockMode(FALSE);
    g.SetCol(2);
    g.SetRow(row);
    g.SetText(quantity);
}

// A typed floor area: the column choice, the interpolation and the additives added in.
void BM_TypedArea(benchmark::State& state)
{
    CModel& model = Model();
    QWidget* edit = model.m_quantityEdit.GetSafeHwnd();
    edit->window()->activateWindow();
    edit->setFocus();
    g_probe->RunUntilIdle();
    const char* areas[2] = {"20000.000", "26000.000"};
    int i = 0;
    for (auto _ : state) {
        // The edit's own change notification runs the update, as typing does.
        qobject_cast<QLineEdit*>(edit)->setText(areas[i++ % 2]);
        model.UpdateLinkedControls(-1, 1.0);
    }
    benchmark::DoNotOptimize(model.m_interpolated);
}

// A new location: the factors loaded, the matrix repriced, the additives grid rebuilt.
void BM_LocationChange(benchmark::State& state)
{
    CModel& model = Model();
    const char* zips[2] = {"100", "627"};
    int i = 0;
    for (auto _ : state) model.SetLocation(zips[i++ % 2], TRUE);
}

// The transfer after Parameters OK: 30 model lines and 3 additive lines, then the summary report.
void BM_Transfer(benchmark::State& state)
{
    CModel& model = Model();
    for (auto _ : state) {
        if (!model.CopyLineToCostList(&g_list->m_linesGrid, 1, model.m_pGrid->GetActiveRow(), 1.0))
            state.SkipWithError("the transfer wrote no lines");
    }
    state.counters["lines"] = static_cast<double>(g_list->m_linesGrid.GetMaxRows() - 2);
}

void BM_PrintReport(benchmark::State& state)
{
    // File / Print of the CostList window in its summary view, on a printer whose jobs go to a PDF file.
    g_probe->platform.printers = {kPrinter};
    g_probe->platform.defaultPrinter = kPrinter;
    g_probe->platform.printOutputFiles = {{kPrinter, g_probe->ProgramFolder() + "report.pdf"}};
    for (auto _ : state) {
        g_list->OnFilePrint();
        if (!g_list->m_bLastPrintOk) state.SkipWithError("printing failed");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int qtArgc = 1;
    try {
        probe::CProbe probe(qtArgc, argv);
        g_probe = &probe;
        probe.platform.events = nullptr;   // the Print dialog answered at every iteration says nothing
        probe.options.titles = {"03"};
        probe.Start();
        probe.SetMode(4);
        CModel& model = Model();
        model.FindLine("001", nullptr, FALSE, FALSE);
        probe.RunUntilIdle();
        SetAdditive(4, "1");
        SetAdditive(5, "2");
        SetAdditive(11, "1");

        model.ShowCostList();
        probe.RunUntilIdle();
        g_list = dynamic_cast<CCostListDlg*>(model.m_pCostList);
        if (!g_list) probe::Fail(probe::kExitBadInput, "the model CostList window did not open");
        g_list->m_bUpdating = TRUE;   // the stored parameters, without the dialog
        model.PrepareCostListKey();
        g_list->m_bUpdating = FALSE;

        benchmark::RegisterBenchmark("TypedArea", BM_TypedArea)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("LocationChange", BM_LocationChange)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Transfer", BM_Transfer)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PrintReport", BM_PrintReport)->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_list = nullptr;
    } catch (const probe::Failure& failure) {
        std::cerr << "bench-models: " << failure.message << '\n';
        return failure.status;
    }
    return 0;
}
