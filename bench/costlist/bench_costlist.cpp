// The CostList window on a list of 1,000 lines: adding one line (sound off), updating and checking every
// line, writing and loading the project file, printing the list into a PDF file.
#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/ToggleMessageDlg.h"
#include "costlist/CostListDlg.h"
#include "framework/Afx.h"
#include "framework/core/Paths.h"
#include "framework/core/RecordingPlatform.h"
#include "viewer/GridPrint.h"
#include "viewer/Viewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr long kLines = 1000;

// A viewer of 50 priced lines in the CostList's own column layout.
class CBenchViewer : public CViewer {
public:
    // Builds a host window and a grid in which rows 1 to 50 carry a key, a description, a unit and
    // five prices. Row 51 stays empty. SetGrid comes last, so the base class gets a grid that is
    // already filled.
    CBenchViewer()
    {
        m_strMasterCostList = "Master.UDL";
        m_strCostListExt = "udl";
        m_nFirstCostColumn = 8;
        m_nLastCostColumn = 12;
        m_strZipPrefix = "100";
        m_host.CreateEx(0, nullptr, "viewer", WS_OVERLAPPED, 0, 0, 800, 500, nullptr, nullptr);
        m_grid.Create("Grid", "viewer", WS_CHILD | WS_VISIBLE, RECT{0, 0, 780, 400}, &m_host, 1004);
        m_grid.SetMaxCols(12);
        m_grid.SetMaxRows(51);
        for (long r = 1; r <= 50; ++r) {
            // Column and row are set before SetText because the text goes to the current cell.
            auto set = [&](long c, const std::string& text) {
                m_grid.SetCol(c);
                m_grid.SetRow(r);
                m_grid.SetText(text.c_str());
            };
            set(2, "01100" + std::to_string(10000 + r));
            set(3, "Line " + std::to_string(r));
            set(7, "EA");
            // Row and column both go into the price, so neighbouring cells differ: row 2, column 8
            // gives 16.25.
            for (long c = 8; c <= 12; ++c) set(c, std::to_string(r * c) + ".25");
        }
        SetGrid(&m_grid);
    }
    // Wires a new CostList window to this viewer and creates it. The owner slot, file names,
    // viewer and grid are all filled in before Create, and m_strProjectCostList must already be
    // set because it is copied here. The static_cast is unchecked, so the registered window has to
    // be a CCostListDlg.
    CCostListDlg* Open()
    {
        CCostListWindow* w = NewCostListWindow();
        w->m_ppOwnerSlot = &m_pCostList;
        w->m_strMasterFile = GetProgramFolder("") + m_strMasterCostList;
        w->m_strProjectFile = m_strProjectCostList;
        w->m_strExtension = m_strCostListExt;
        w->m_pViewer = this;
        w->m_pViewerGrid = &m_grid;
        m_pCostList = w;
        w->Create();
        auto* dlg = static_cast<CCostListDlg*>(m_pCostList);
        dlg->m_bMakeSoundOnTransfer = FALSE;
        // The 50 viewer rows are added again and again, so the duplicate check has to be off for
        // the list to reach its full length.
        dlg->m_bCheckForDuplicates = FALSE;
        return dlg;
    }
    void Select(long row)
    {
        m_grid.SetCol(2);
        m_grid.SetRow(row);
        m_grid.SetAction(0);
    }
    // Writes the quantity to column 1, copies columns 2 to 12 across under the same numbers, and
    // marks the line in column 13 with the prefix that IsCostListLineCurrent later compares. The
    // flag passed with each copy is true just for the cost columns, 8 to 12. A viewer row outside
    // 1 to 50, or no open CostList, returns FALSE before anything is written.
    BOOL CopyLineToCostList(CSpreadSheet* g, long costRow, long viewerRow, double quantity) override
    {
        if (!m_pCostList || viewerRow < 1 || viewerRow > 50) return FALSE;
        CString q;
        q.Format("%f", quantity);
        g->SetBlockMode(FALSE);
        g->SetCol(1);
        g->SetRow(costRow);
        g->SetText(q);
        for (long c = 2; c <= 12; ++c) m_pCostList->CopyCellFromViewer(viewerRow, c, costRow, c, c >= 8);
        // The grid is widened before column 13 is written, and it is never narrowed if it already
        // has more columns.
        if (g->GetMaxCols() < 15) g->SetMaxCols(15);
        g->SetBlockMode(FALSE);
        g->SetCol(13);
        g->SetRow(costRow);
        g->SetText(m_strZipPrefix);
        return TRUE;
    }
    // A line counts as current when column 13 still holds the prefix that CopyLineToCostList
    // stored; prices are not compared. The call moves the grid's current cell.
    BOOL IsCostListLineCurrent(CSpreadSheet* g, long costRow) override
    {
        g->SetBlockMode(FALSE);
        g->SetCol(13);
        g->SetRow(costRow);
        return g->GetText() == m_strZipPrefix;
    }
    BOOL FindLine(LPCTSTR key, LPCTSTR, BOOL, BOOL) override
    {
        // Drops the five characters of "01100" and reads the rest as a number: key 0110010007
        // gives 10007 and selects row 7. Text that is not a number gives 0 and fails the range
        // test.
        const long n = std::atol(CString(key).Mid(5));
        if (n < 10001 || n > 10050) return FALSE;
        Select(n - 10000);
        return TRUE;
    }
    int GetCostListUnitColumn() override { return 7; }

    CWnd m_host;
    CSpreadSheet m_grid;
};

// One complete set-up for a benchmark: temporary folders and profile, a recording platform, the
// viewer and a CostList already holding kLines lines. Members are destroyed in reverse order, so
// the viewer goes before the platform and the temporary folder goes last; keep that order when
// adding fields.
struct Session {
    Session()
    {
        setenv("TARVEX_HOME", (dir.path() + "/home").toUtf8().constData(), 1);
        setenv("TARVEX_CONFIG_DIR", (dir.path() + "/config").toUtf8().constData(), 1);
        QDir().mkpath(dir.path() + "/home");
        QDir().mkpath(dir.path() + "/config");
        // The profile is switched to the temporary file before the message toggles are written, so
        // they land there and not in the user's own settings.
        SetAppProfile((dir.path() + "/config/tarvex.ini").toUtf8().constData());
        for (int id : {505, 508, 509}) AppWriteProfileInt(kMessageBoxToggles, CString("MsgBox ") + std::to_string(id).c_str(), 1);
        theSettings.m_strProgramFolder = GetUserProgramFolder();
        theSettings.m_strProjectPath = GetUserProgramFolder();
        theSettings.m_strProjectConfigFile = GetUserProgramFolder() + "Settings.cfg";
        platform.printers = {"Bench"};
        platform.defaultPrinter = "Bench";
        platform.printOutputFiles = {{"Bench", CString((dir.path() + "/print.pdf").toUtf8().constData())}};
        RegisterCostListWindow();
        viewer = std::make_unique<CBenchViewer>();
        // Has to come before Open, which copies this path into the window.
        viewer->m_strProjectCostList = GetUserProgramFolder() + "Project.UDL";
        window = viewer->Open();
        for (long i = 0; i < kLines; ++i) {
            // Cycles through viewer rows 1 to 50: i = 49 selects row 50 and i = 50 starts again at
            // row 1, so each row is added 20 times.
            viewer->Select(i % 50 + 1);
            window->OnAddCurrentLine();
        }
    }
    ~Session()
    {
        // The window is destroyed while the viewer and platform still exist, and just when the
        // viewer's slot still points to one.
        if (viewer->m_pCostList) window->DestroyWindow();
        SetAppProfile(nullptr);
    }
    QTemporaryDir dir;
    CRecordingPlatform platform;
    CScopedPlatform scoped{platform};
    std::unique_ptr<CBenchViewer> viewer;
    CCostListDlg* window = nullptr;
};

void BM_AddLineTo1000Lines(benchmark::State& state)
{
    Session s;
    long row = 1;
    for (auto _ : state) {
        s.viewer->Select(row++ % 50 + 1);
        s.window->OnAddCurrentLine();
    }
    // Two of the grid's rows are not cost lines, hence the subtraction.
    state.counters["lines"] = static_cast<double>(s.window->m_linesGrid.GetMaxRows() - 2);
}
// The count is fixed because each iteration makes the list longer: 200 of them take it from 1,000
// to 1,200 lines. A free count would let the measured size depend on the machine's speed.
BENCHMARK(BM_AddLineTo1000Lines)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_UpdateAndCheck1000Lines(benchmark::State& state)
{
    Session s;
    for (auto _ : state) {
        // The Yes answer is set anew in each iteration, so every update starts with exactly one
        // prepared reply.
        s.platform.messageBoxAnswers = {IDYES};
        s.window->OnUpdateEntireCostList();
        s.window->CheckLines(FALSE);
    }
}
BENCHMARK(BM_UpdateAndCheck1000Lines)->Unit(benchmark::kMillisecond);

void BM_WriteProjectFile1000Lines(benchmark::State& state)
{
    Session s;
    for (auto _ : state) benchmark::DoNotOptimize(s.window->WriteProjectFile());
}
BENCHMARK(BM_WriteProjectFile1000Lines)->Unit(benchmark::kMillisecond);

void BM_LoadProjectFile1000Lines(benchmark::State& state)
{
    Session s;
    // Written once outside the timed loop so that there is a file to load.
    s.window->WriteProjectFile();
    for (auto _ : state) benchmark::DoNotOptimize(s.window->m_linesGrid.LoadFromFile(s.window->m_strProjectFile));
}
BENCHMARK(BM_LoadProjectFile1000Lines)->Unit(benchmark::kMillisecond);

void BM_Print1000LinesToPdf(benchmark::State& state)
{
    Session s;
    // The Print dialog is answered with OK as soon as it shows.
    QTimer closer;
    // OnFilePrint waits in the dialog's own event loop, where this timer still fires. The timer
    // repeats, so each iteration's dialog gets its OK; a tick without an active modal CDialog does
    // nothing. The wait for the tick falls inside the timed loop.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(w))) dlg->OnOK();
    });
    closer.start(1);
    for (auto _ : state) s.window->OnFilePrint();
    // Checked once after the loop, so it reports the result of the last print job.
    if (!s.window->m_bLastPrintOk) state.SkipWithError("the print job failed");
}
BENCHMARK(BM_Print1000LinesToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each Session closes its windows while later benchmarks still need the application, so
    // closing the last window must not make it quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
