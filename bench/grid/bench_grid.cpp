/*
 * Times the grid control on its own: painting and scrolling a virtual grid, recalculating
 * formulas, and saving and loading a cost list. Two builders supply the data, one filling rows on
 * request through a callback and the other writing every cell up front. Both work through the
 * control's current cell, so a position is set before each cell is written. The builders run
 * outside the timed loops, and each benchmark gets a grid of its own.
 */
#include "grid/GridControl.h"
#include "grid/GridWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <string>

using namespace grid;

namespace {

// Makes one cell current for the setters that follow. A row of -1 addresses a whole column, and a
// column of -1 a whole row, as with the header row 0. Block mode is turned off first so that the
// next call applies to this position alone.
void At(GridControl& g, long c, long r)
{
    g.SetBlockMode(false);
    g.SetCol(c);
    g.SetRow(r);
}

// A unit-viewer-like grid: 21 columns, header button cells, a frozen row, 100,000 virtual rows filled on
// the data requests, in a window of one screen.
std::unique_ptr<GridControl> VirtualGrid(int width, int height)
{
    auto g = std::make_unique<GridControl>();
    g->Widget()->resize(width, height);
    g->SetMaxCols(21);
    const double widths[] = {4.5, 5.5, 38, 8, 8, 8, 6.5, 9, 9, 9, 9, 11, 11, 9, 30, 4.5, 9, 9, 9, 9, 9};
    for (long c = 1; c <= 21; ++c) g->SetColWidth(c, widths[c - 1]);
    // Hides eight of the 21 columns, which leaves 13 to paint.
    for (long c : {13L, 14L, 15L, 17L, 18L, 19L, 20L, 21L}) {
        At(*g, c, -1);
        g->SetColHidden(true);
    }
    At(*g, -1, 0);
    g->SetCellType(kTypeHeaderButton);
    g->SetText("Header");
    At(*g, 8, -1);
    g->SetCellOption(168, 1);
    g->SetVirtualMode(true);
    g->SetVirtualRowsAtOnce(24);
    g->SetVirtualRowsInMemory(72);
    g->SetVirtualMaxRows(100000);
    g->SetFrozenRows(1);
    // The callback captures a plain pointer because g is moved out to the caller. The control
    // stays at the same address, and since it holds the callback itself, the pointer is not used
    // after its end.
    GridControl* grid = g.get();
    g->Events().QueryData = [grid](long row, long need, long* loaded, short, int*, int*) {
        // Redrawing is off while the rows are filled, then goes back to its earlier state instead
        // of plainly on, as the request may arrive while the caller has it off. The number of rows
        // supplied is reported through loaded.
        bool redraw = grid->GetRedraw();
        grid->SetRedraw(false);
        for (long r = row; r < row + need; ++r) {
            At(*grid, 1, r);
            grid->SetText("110");
            At(*grid, 2, r);
            grid->SetText(std::to_string(r % 10000));
            At(*grid, 3, r);
            grid->SetText("    Concrete in place, including forms, reinforcing " + std::to_string(r));
            At(*grid, 4, r);
            grid->SetText("C-14A");
            for (long c = 5; c <= 12; ++c) {
                At(*grid, c, r);
                grid->SetText("1,234.56");
            }
            grid->SetRowData(r, r);
        }
        grid->SetRedraw(redraw);
        *loaded = need;
    };
    // Starts in the middle of the rows and fetches the data there now, so the first timed paint
    // doesn't include the initial fill.
    g->SetTopRow(50000);
    g->ProcessDataRequests();
    return g;
}

void BM_PaintVirtualScreen(benchmark::State& state)
{
    auto g = VirtualGrid(1600, 900);
    // Painting goes straight into an image of the widget's size, so no window has to be shown.
    QImage img(g->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        g->Widget()->PaintContents(p);
    }
    state.counters["rows"] = static_cast<double>(g->GetVisibleRowCount());
}
BENCHMARK(BM_PaintVirtualScreen)->Unit(benchmark::kMillisecond);

// One row further down: the data request for the row that came into view, eviction, and the paint.
void BM_ScrollOneRowAndPaint(benchmark::State& state)
{
    auto g = VirtualGrid(1600, 900);
    QImage img(g->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
    long top = 50000;
    for (auto _ : state) {
        g->SetTopRow(++top);
        QPainter p(&img);
        g->Widget()->PaintContents(p);
        // Goes back before the end of the 100,000 rows is reached. The iteration after that jumps
        // from 99001 to 50001 instead of moving one row.
        if (top > 99000) top = 50000;
    }
}
BENCHMARK(BM_ScrollOneRowAndPaint)->Unit(benchmark::kMillisecond);

// A 1,000-line unit cost CostList: quantity, key, description, five cost formulas, the totals row.
std::unique_ptr<GridControl> CostList()
{
    auto g = std::make_unique<GridControl>();
    const long lines = 1000;
    g->SetMaxCols(16);
    g->SetMaxRows(lines + 2);
    // Types and decimals are set for whole columns before any cell is filled.
    At(*g, 1, -1);
    g->SetCellType(kTypeNumber);
    g->SetDecimalPlaces(3);
    for (long c = 8; c <= 12; ++c) {
        At(*g, c, -1);
        g->SetCellType(kTypeNumber);
        g->SetDecimalPlaces(2);
    }
    for (long r = 1; r <= lines; ++r) {
        At(*g, 1, r);
        g->SetText("1.000");
        At(*g, 2, r);
        g->SetText("03311" + std::to_string(10000 + r));
        At(*g, 3, r);
        g->SetText("Structural concrete, ready mix, normal weight, 3000 psi");
        for (long c = 4; c <= 7; ++c) {
            At(*g, c, r);
            g->SetText("C-14A");
        }
        for (long c = 8; c <= 12; ++c) {
            char f[40];
            // The factor differs by row and column: row 500, column 8 gives 10 + 8 + 5, so the
            // formula is "A#*23.000000".
            std::snprintf(f, sizeof f, "A#*%f", 10.0 + c + r / 100.0);
            At(*g, c, r);
            g->SetFormula(f);
        }
        for (long c = 13; c <= 15; ++c) {
            At(*g, c, r);
            g->SetText(c == 13 ? "021" : (c == 14 ? "Union" : "2024"));
        }
    }
    for (long c = 8; c <= 12; ++c) {
        char f[40];
        // Column 8 becomes the letter H, giving SUM(H1:H1000) in row 1002; row 1001 stays blank.
        std::snprintf(f, sizeof f, "SUM(%c1:%c%ld)", static_cast<char>('A' + c - 1), static_cast<char>('A' + c - 1), lines);
        At(*g, c, lines + 2);
        g->SetFormula(f);
    }
    return g;
}

void BM_RecalcAfterQuantityChange(benchmark::State& state)
{
    auto g = CostList();
    int i = 0;
    for (auto _ : state) {
        At(*g, 1, 500);
        // Alternates 2.5 and 1, starting with 2.5, so every iteration really changes the value.
        g->SetText(++i % 2 ? "2.5" : "1");
    }
    // Reads the last total, in column 12, once the loop is done, so that a computed result is
    // used.
    At(*g, 12, 1002);
    benchmark::DoNotOptimize(g->GetText());
}
BENCHMARK(BM_RecalcAfterQuantityChange)->Unit(benchmark::kMicrosecond);

std::string TempPath() { return (QDir::tempPath() + "/bench-grid-costlist.udl").toStdString(); }

void BM_SaveCostList(benchmark::State& state)
{
    auto g = CostList();
    for (auto _ : state)
        if (!g->SaveToFile(TempPath(), false)) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveCostList)->Unit(benchmark::kMillisecond);

void BM_LoadCostList(benchmark::State& state)
{
    auto g = CostList();
    // Saves its own file first, so this benchmark also works when it is run alone through a
    // filter.
    if (!g->SaveToFile(TempPath(), false)) state.SkipWithError("save failed");
    // One target takes all the loads, so from the second iteration on it is loading over a full
    // grid.
    GridControl target;
    for (auto _ : state)
        if (!target.LoadFromFile(TempPath())) state.SkipWithError("load failed");
    std::remove(TempPath().c_str());
}
BENCHMARK(BM_LoadCostList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is constructed; a platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
