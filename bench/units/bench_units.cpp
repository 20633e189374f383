// Unit Costs in the running program (the probe's start-up: application object, main frame, content view,
// offscreen at 1280 by 800):
// - activation by the mode button until its first screen is painted, with the caches present and without
//   them (message 503 silenced);
// - scrolling one screen in the longest division, with the data request, the top-row hint and the paint;
// - an outline pick of another division until its first screen is painted;
// on the demo release, then (in a second run of this program, made by the first) activation without caches on
// a large release (TARVEX_LARGE_RELEASE, build/large-release/CostLarge, or one demogen --large writes here), and
// the peak resident memory of `tarvex-probe --release LARGE units --division 15 --count 50` as a counter.
#include "common/AppSettings.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/Afx.h"
#include "grid/GridControl.h"
#include "probe/Probe.h"
#include "shell/ContentView.h"
#include "shell/MainFrame.h"
#include "viewer/SpreadSheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Posted work of the program (the grid's data requests, repaints) done, without the idle fill.
void Flush()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void Paint(CUnits& units)
{
    if (QWidget* w = units.m_pGrid->GetSafeHwnd()) w->repaint();
}

int OutlineEntry(CUnits& units, const char* division)
{
    for (int i = 0; i < units.m_indexOutline.GetCount(); ++i)
        if (units.m_indexOutline.GetLevel(i) == 0 && units.m_indexOutline.GetKey(i) == division) return i;
    return -1;
}

void Pick(CUnits& units, int entry)
{
    units.m_nPaneMode = 0;
    units.OnNavigationPick(static_cast<UINT>(20000 + entry));
}

// The mode button from the home page, as at the first use of the run: everything reloaded.
void Activate(benchmark::State& state, probe::CProbe* probe, bool cached)
{
    CMainFrame* frame = probe->Frame();
    CUnits& units = probe->View()->m_units;
    theSettings.m_nStoredMenus = cached ? 1 : 0;
    theSettings.m_nStoredFilters = cached ? 1 : 0;
    auto reset = [&] {
        frame->SetViewerMode(0);
        Flush();
        units.m_bReloadPending = TRUE;
        units.m_bOutlineBuilt = FALSE;
        units.m_indexOutline.RemoveAll();
    };
    if (cached) {   // the caches written once
        reset();
        frame->SetViewerMode(1);
        Flush();
    }
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        state.ResumeTiming();
        frame->SetViewerMode(1);
        Flush();
        Paint(units);
    }
    state.counters["rows"] = static_cast<double>(units.m_pGrid->GetMaxRows());
}

void ScrollScreen(benchmark::State& state, probe::CProbe* probe)
{
    CMainFrame* frame = probe->Frame();
    CUnits& units = probe->View()->m_units;
    frame->SetViewerMode(1);
    probe->RunUntilIdle();
    // The longest division.
    int longest = -1;
    long most = 0;
    for (int i = 0; i < units.m_indexOutline.GetCount(); ++i) {
        if (units.m_indexOutline.GetLevel(i) != 0) continue;
        Pick(units, i);
        Flush();
        if (units.m_pGrid->GetMaxRows() > most) {
            most = units.m_pGrid->GetMaxRows();
            longest = i;
        }
    }
    if (longest < 0) {
        state.SkipWithError("no division");
        return;
    }
    Pick(units, longest);
    probe->RunUntilIdle();
    grid::GridControl* control = units.m_pGrid->GetControl();
    const long screen = std::max(1L, units.m_pGrid->GetVisibleRowCount() - 1);
    long top = 2;
    double t1 = 0, t2 = 0, t3 = 0, t4 = 0;   // nanoseconds
    for (auto _ : state) {
        top += screen;
        if (top + screen > most) top = 2;
        QElapsedTimer t;
        t.start();
        control->SetTopRow(top);
        t1 += static_cast<double>(t.nsecsElapsed());
        t.restart();
        Flush();
        t2 += static_cast<double>(t.nsecsElapsed());
        t.restart();
        frame->SendTopRowHint();
        t3 += static_cast<double>(t.nsecsElapsed());
        t.restart();
        Paint(units);
        t4 += static_cast<double>(t.nsecsElapsed());
    }
    // The phases in milliseconds: the scroll, its data request, the top-row hint, the paint.
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) * 1e6;
    state.counters["scroll_ms"] = t1 / n;
    state.counters["request_ms"] = t2 / n;
    state.counters["hint_ms"] = t3 / n;
    state.counters["paint_ms"] = t4 / n;
    state.counters["rows"] = static_cast<double>(most);
}

void PickOtherDivision(benchmark::State& state, probe::CProbe* probe)
{
    CUnits& units = probe->View()->m_units;
    probe->Frame()->SetViewerMode(1);
    probe->RunUntilIdle();
    const int a = OutlineEntry(units, "01"), b = OutlineEntry(units, "15");
    if (a < 0 || b < 0) {
        state.SkipWithError("divisions 01 and 15 are not both in the outline");
        return;
    }
    bool first = true;
    for (auto _ : state) {
        Pick(units, first ? b : a);
        first = !first;
        Flush();
        Paint(units);
    }
}

// The probe's peak resident memory, from the kernel's accounting of the finished child.
void ProbePeakMemory(benchmark::State& state, std::string release)
{
    const std::string program = TARVEX_BINARY_DIR "/bin/tarvex-probe";
    std::vector<std::string> args = {program, "--release", release, "units", "--division", "15", "--count", "50"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            state.SkipWithError("tarvex-probe does not start");
            return;
        }
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("tarvex-probe failed");
            return;
        }
        state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
}

CString LargeRelease(QTemporaryDir& dir)
{
    if (const char* large = std::getenv("TARVEX_LARGE_RELEASE"); large && *large) return CString(large) + "/";
    const QString built = TARVEX_BINARY_DIR "/large-release/CostLarge";
    if (QDir(built).exists("CostData.ID")) return (built + "/").toUtf8().constData();
    const QString folder = dir.path() + "/large";
    const int rc = QProcess::execute(TARVEX_BINARY_DIR "/bin/demogen",
                                     {"--data", TARVEX_SOURCE_DIR "/demo/data", "--large", folder});
    return rc == 0 ? CString((folder + "/").toUtf8().constData()) : CString();
}

}  // namespace

int main(int argc, char** argv)
{
    const char* largeRun = std::getenv("TARVEX_BENCH_UNITS_RELEASE");
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    probe::CProbe probe(qtArgc, qtArgv);
    QTemporaryDir dir;
    probe.platform.events = nullptr;   // the beeps of the silenced messages are not the benchmark's output
    if (largeRun) probe.options.release = largeRun;
    probe.Start();
    // The navigation-menu message silenced, as by a user who ticked "Don't show me this message again".
    AppWriteProfileInt(kMessageBoxToggles, "MsgBox 503", 1);
    AppWriteProfileInt(kMessageBoxToggles, "MsgBox 501", 1);

    if (largeRun) {
        benchmark::RegisterBenchmark("Activate/uncached/large", Activate, &probe, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ProbePeakMemory/large", ProbePeakMemory, std::string(largeRun))
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    } else {
        benchmark::RegisterBenchmark("Activate/cached/demo", Activate, &probe, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Activate/uncached/demo", Activate, &probe, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ScrollScreen/demo", ScrollScreen, &probe)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PickOtherDivision/demo", PickOtherDivision, &probe)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!largeRun) {
        const CString large = LargeRelease(dir);
        if (large.IsEmpty()) return 0;
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVEX_BENCH_UNITS_RELEASE", QString::fromUtf8(large.GetString()));
        second.setProcessEnvironment(env);
        QStringList args;
        for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        second.start(QString::fromLocal8Bit(argv[0]), args);
        second.waitForFinished(-1);
    }
    return 0;
}
