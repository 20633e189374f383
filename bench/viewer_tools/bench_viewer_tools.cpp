// The Search on Keyword window on the demo release and on a large one (demogen --large, about 100,000
// lines and as many index entries): opening it (index, title filter, first list) and one keystroke in it
// (lookup, anchor, the 40 entries filled). Go To in the unit cost viewer of the running program, of a line
// that exists and of one that does not, until the row is current and painted: on the demo release, then (in
// a second run of this program, made by the first) on the large one.
#include "common/AppSettings.h"
#include "common/Profile.h"
#include "framework/Afx.h"
#include "framework/Resources.h"
#include "common/ui/ToggleMessageDlg.h"
#include "probe/Probe.h"
#include "shell/ContentView.h"
#include "viewer/GoToLineDlg.h"
#include "viewer/SearchDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class CBenchViewer : public CViewer {
public:
    BOOL FindLine(LPCTSTR, LPCTSTR, BOOL, BOOL) override { return TRUE; }
};

struct Release {
    CString folder;
};

Release g_demo{TARVEX_BINARY_DIR "/share/tarvex/CostDemo/"};
Release g_large;

// A viewer over a release's unit index with the demo's first two titles open.
struct Session {
    explicit Session(const Release& release)
    {
        host.CreateEx(0, nullptr, "viewer", WS_OVERLAPPED, 0, 0, 800, 500, nullptr, nullptr);
        grid.Create("Grid", "viewer", WS_CHILD | WS_VISIBLE, RECT{0, 0, 780, 400}, &host, 1004);
        grid.SetMaxCols(15);
        grid.SetMaxRows(5);
        viewer.SetGrid(&grid);
        viewer.m_nKeyColumn = 13;
        viewer.m_strDataPath = release.folder;
        viewer.m_strIndexTable = "UnitIndx.tsk";
        viewer.m_openTitles.Add("01");
        viewer.m_openTitles.Add("02");
    }
    CSearchDlg* Open()
    {
        auto* window = new CSearchDlg(nullptr);
        window->SetOwnerSlot(&viewer.m_pSearchWnd);
        viewer.m_pSearchWnd = window;
        window->m_nLineColumn = 13;
        window->m_pViewer = &viewer;
        window->m_pGrid = &grid;
        window->m_strIndexFile = viewer.m_strDataPath + viewer.m_strIndexTable;
        window->CreateModeless();
        return window;
    }
    CWnd host;
    CSpreadSheet grid;
    CBenchViewer viewer;
};

void SearchOpen(benchmark::State& state, const Release& release)
{
    if (release.folder.IsEmpty()) {
        state.SkipWithError("no release");
        return;
    }
    Session session(release);
    for (auto _ : state) {
        CSearchDlg* window = session.Open();
        benchmark::DoNotOptimize(window->m_listIndex.GetCount());
        delete window;
    }
}

void SearchKeystroke(benchmark::State& state, const Release& release)
{
    if (release.folder.IsEmpty()) {
        state.SkipWithError("no release");
        return;
    }
    Session session(release);
    CSearchDlg* window = session.Open();
    static const char* const kTyped[] = {"c", "co", "con", "conc", "concr", "p", "pi", "pip", "pipe", "w"};
    size_t i = 0;
    for (auto _ : state) {
        window->FillKeywordList(kTyped[i++ % std::size(kTyped)]);
        benchmark::DoNotOptimize(window->m_listIndex.GetCount());
    }
    delete window;
}

// Go To of key in the Go To Line Number window of the program's unit cost viewer, then the grid painted.
void GoTo(benchmark::State& state, probe::CProbe* probe, const char* key)
{
    CViewer& units = probe->View()->m_units;
    if (!units.m_pGoToWnd) units.ShowGoToLineWindow();
    CGoToLineDlg* window = units.m_pGoToWnd;
    if (!window) {
        state.SkipWithError("no Go To window");
        return;
    }
    for (auto _ : state) {
        window->m_strLine = key;
        window->UpdateData(FALSE);
        window->OnGoTo();
        units.m_pGrid->GetSafeHwnd()->repaint();
        benchmark::DoNotOptimize(units.m_pGrid->GetActiveRow());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The second run: Go To on the large release only.
    const char* goToRelease = std::getenv("TARVEX_BENCH_GOTO_RELEASE");
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    probe::CProbe probe(qtArgc, qtArgv);
    QTemporaryDir dir;
    if (goToRelease) probe.options.release = goToRelease;
    // The closest-match message silenced, as a user who ticked "Don't show me this message again".
    probe.Start();
    AppWriteProfileInt(kMessageBoxToggles, "MsgBox 501", 1);
    probe.SetMode(1);
    const std::string release = goToRelease ? "large" : "demo";
    benchmark::RegisterBenchmark(("GoToExisting/" + release).c_str(), GoTo, &probe, "0151001050")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("GoToMissing/" + release).c_str(), GoTo, &probe, "0151000001")
        ->Unit(benchmark::kMillisecond);
    if (!goToRelease) {
        // The large release: TARVEX_LARGE_RELEASE names one made before, else demogen writes one here.
        if (const char* large = std::getenv("TARVEX_LARGE_RELEASE"); large && *large) {
            g_large.folder = CString(large) + "/";
        } else {
            const QString folder = dir.path() + "/large";
            const int rc = QProcess::execute(TARVEX_BINARY_DIR "/bin/demogen",
                                             {"--data", TARVEX_SOURCE_DIR "/demo/data", "--large", folder});
            if (rc == 0) g_large.folder = (folder + "/").toUtf8().constData();
        }
        benchmark::RegisterBenchmark("SearchOpen/demo", SearchOpen, g_demo)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SearchOpen/large", SearchOpen, g_large)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SearchKeystroke/demo", SearchKeystroke, g_demo)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SearchKeystroke/large", SearchKeystroke, g_large)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!goToRelease && !g_large.folder.IsEmpty()) {
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARVEX_BENCH_GOTO_RELEASE", QString::fromUtf8(g_large.folder.GetString()));
        second.setProcessEnvironment(env);
        QStringList args;
        for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        second.start(QString::fromLocal8Bit(argv[0]), args);
        second.waitForFinished(-1);
    }
    return 0;
}
