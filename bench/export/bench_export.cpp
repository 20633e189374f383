// The three exports of a 1,000-line unit CostList: the Excel workbook (template, inserts, values, the
// written .xlsx), the WKS worksheet and the text file.
#include "costlist/CostListExport.h"
#include "framework/Afx.h"
#include "framework/core/Paths.h"
#include "framework/core/RecordingPlatform.h"
#include "viewer/SpreadSheet.h"
#include "viewer/Viewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr long kLines = 1000;

// Supplies the exporters with fixed widths for 14 columns; the array is emptied first so that
// widths left by the caller don't shift the positions.
class CBenchViewer : public CViewer {
public:
    BOOL GetCostListColumnWidths(CWordArray& widths) override
    {
        widths.RemoveAll();
        for (WORD w : {10, 80, 6, 12, 11, 7, 11, 10, 11, 11, 15, 10, 10, 10}) widths.Add(w);
        return TRUE;
    }
};

// The data shared by the three exports: a filled grid, a viewer for the column widths and the
// source that points to both. The scoped platform is declared before the grid, so it is in place
// when the grid is created and outlives it.
struct Bench {
    QTemporaryDir dir;
    CRecordingPlatform platform;
    CScopedPlatform scoped{platform};
    CSpreadSheet grid;
    CBenchViewer viewer;
    CCostListExportSource source;

    Bench()
    {
        grid.Create("Grid", "lines", 0, RECT{0, 0, 800, 400}, nullptr, 1035);
        grid.LoadFromFile("Master.UDL");
        // Sized after the load, so the grid has 16 columns and 1,002 rows whatever the loaded file
        // held.
        grid.SetMaxCols(16);
        grid.SetMaxRows(kLines + 2);
        grid.SetBlockMode(FALSE);
        auto set = [&](long c, long r, const std::string& text) {
            grid.SetCol(c);
            grid.SetRow(r);
            grid.SetText(text.c_str());
        };
        char formula[64];
        for (long r = 1; r <= kLines; ++r) {
            set(1, r, std::to_string(r % 17 + 1) + ".5");
            set(2, r, "03311303" + std::to_string(100 + r % 900));
            set(3, r, "Concrete, ready mix, normal weight, 3000 psi, line " + std::to_string(r));
            set(4, r, "C-14C");
            set(7, r, "C.Y.");
            // Each cost is a formula on the quantity in column A of its own row. For row 1, column
            // 8 the factor is 10.25 * 8 + 1, giving "A#*83.000000".
            for (long c = 8; c <= 12; ++c) {
                grid.SetCol(c);
                grid.SetRow(r);
                std::snprintf(formula, sizeof formula, "A#*%f", 10.25 * static_cast<double>(c) + static_cast<double>(r % 7));
                grid.SetFormula(formula);
            }
            set(13, r, "100");
            set(14, r, "Union");
            set(15, r, "2024-1");
        }
        // Totals go in row 1002, leaving row 1001 blank. The column number becomes a letter, so
        // column 8 gives SUM(H1:H1000); this works for columns up to 26.
        for (long c = 8; c <= 12; ++c) {
            grid.SetCol(c);
            grid.SetRow(kLines + 2);
            std::snprintf(formula, sizeof formula, "SUM(%c1:%c%ld)", static_cast<char>('A' + c - 1), static_cast<char>('A' + c - 1), kLines);
            grid.SetFormula(formula);
        }
        // The source keeps plain pointers to members of this object, so a Bench must not be copied
        // or moved while its source is in use.
        source.pGrid = &grid;
        source.pViewer = &viewer;
        source.strExtension = "udl";
        source.strTitle = "CostList";
    }
    std::string Path(const char* name) const { return dir.path().toStdString() + "/" + name; }
};

// Built on the first call, which comes from a running benchmark and so after main has made the
// QApplication the grid needs. The later benchmarks reuse the same grid.
Bench& TheBench()
{
    static Bench bench;
    return bench;
}

// Times one exporter writing to the same path over and over. The grid is fetched before the loop,
// so building it is not measured.
void Run(benchmark::State& state, BOOL (*exporter)(const CCostListExportSource&, LPCTSTR), const char* name)
{
    Bench& b = TheBench();
    const std::string path = b.Path(name);
    for (auto _ : state) {
        if (!exporter(b.source, path.c_str())) state.SkipWithError("the export failed");
        // The platform records message boxes and opened files; clearing both keeps the records
        // from growing with the number of iterations.
        b.platform.messageBoxes.clear();
        b.platform.shellOpened.clear();
    }
}

void BM_ExportExcel(benchmark::State& state) { Run(state, &ExportCostListToExcel, "list.xlsx"); }
void BM_ExportWks(benchmark::State& state) { Run(state, &ExportCostListToWks, "list.wks"); }
void BM_ExportText(benchmark::State& state) { Run(state, &ExportCostListToText, "list.txt"); }

BENCHMARK(BM_ExportExcel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // The folders are redirected to a temporary directory before the application and the first
    // Bench exist, so neither starts with the user's own paths.
    setenv("TARVEX_CONFIG_DIR", (home.path() + "/config").toUtf8().constData(), 1);
    setenv("TARVEX_HOME", (home.path() + "/home").toUtf8().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
