// The Search on Keyword window on the demo release and on a large one (demogen --large, about 100,000
// lines and as many index entries): opening it (index, title filter, first list) and one keystroke in it
// (lookup, anchor, the 40 entries filled).
#include "common/AppSettings.h"
#include "common/Profile.h"
#include "framework/Afx.h"
#include "framework/Resources.h"
#include "framework/core/RecordingPlatform.h"
#include "viewer/SearchDlg.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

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

BENCHMARK_CAPTURE(SearchOpen, demo, g_demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchOpen, large, g_large)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, demo, g_demo)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, large, g_large)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CRecordingPlatform platform;
    SetPlatform(&platform);
    AfxAddResourceFolder(TARVEX_BINARY_DIR "/share/tarvex");
    QTemporaryDir dir;
    setenv("TARVEX_CONFIG_DIR", dir.path().toUtf8().constData(), 1);
    // The large release: TARVEX_LARGE_RELEASE names one made before, else demogen writes one here.
    if (const char* large = std::getenv("TARVEX_LARGE_RELEASE"); large && *large) {
        g_large.folder = CString(large) + "/";
    } else {
        const QString folder = dir.path() + "/large";
        const int rc = QProcess::execute(TARVEX_BINARY_DIR "/bin/demogen",
                                         {"--data", TARVEX_SOURCE_DIR "/demo/data", "--large", folder});
        if (rc == 0) g_large.folder = (folder + "/").toUtf8().constData();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetPlatform(nullptr);
    return 0;
}
