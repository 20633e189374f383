/*
 * Builds the grids that the export tests work on and collects what an export leaves behind. SetUp
 * installs the answering platform and creates the grid window; a test then fills the grid with
 * MakeUnitList or MakeReport and hands it to the export through Source. The grid, viewer and
 * platform are shared by the methods, so a test describes one list at a time. ReadFile and
 * Messages are for use after the export.
 */
#include "ExportFixture.h"

#include "framework/core/File.h"

#include <cstdio>

namespace exporttest {

void ExportTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/";
    // Installed before the window is created and removed after it is destroyed, so the grid lives
    // wholly under the test's platform.
    scoped = new CScopedPlatform(platform);
    ASSERT_TRUE(grid.Create("Grid", "lines", 0, RECT{0, 0, 800, 400}, nullptr, 1035));
}

void ExportTest::TearDown()
{
    grid.DestroyWindow();
    delete scoped;
}

void ExportTest::SetCell(long col, long row, const std::string& text)
{
    // Block mode is switched off so that the text goes to the one cell at this column and row. Row
    // 0 is the header.
    grid.SetBlockMode(FALSE);
    grid.SetCol(col);
    grid.SetRow(row);
    grid.SetText(text.c_str());
}

void ExportTest::MakeUnitList(const std::vector<UnitLine>& lines)
{
    ASSERT_TRUE(grid.LoadFromFile("Master.UDL"));
    grid.SetMaxCols(16);
    const char* extra[] = {"Zip Code Prefix", "Type", "Release", "Note"};
    for (long c = 13; c <= 16; ++c) SetCell(c, 0, extra[c - 13]);
    for (const UnitLine& line : lines) {
        const long m = grid.GetMaxRows();
        grid.SetMaxRows(m + 1);
        grid.SetBlockMode(FALSE);
        grid.SetCol(1);
        grid.SetRow(m - 1);
        grid.SetAction(7);
        // The line takes the row before the last two, which stay the spare row and the totals.
        // With 2 rows it goes to row 1, with 3 to row 2, so the lines keep their order.
        const long row = m - 1;
        SetCell(1, row, line.quantity);
        SetCell(2, row, line.key);
        SetCell(3, row, line.description);
        if (!line.crew.empty()) SetCell(4, row, line.crew);
        SetCell(7, row, "Ea.");
        for (size_t i = 0; i < line.costs.size(); ++i) {
            grid.SetCol(static_cast<long>(8 + i));
            grid.SetRow(row);
            char formula[64];
            // A# is column A of the formula's own row, and %f writes six decimals: 10 gives
            // A#*10.000000.
            std::snprintf(formula, sizeof formula, "A#*%f", line.costs[i]);
            grid.SetFormula(formula);
        }
        SetCell(13, row, "100");
        SetCell(14, row, "U");
        SetCell(15, row, "2000-1");
        if (!line.note.empty()) {
            grid.SetCol(16);
            grid.SetRow(row);
            grid.SetCellType(1);
            grid.SetMaxTextLength(1500);
            grid.SetText(line.note.c_str());
        }
    }
    // The totals row: the sums of the lines, or "0" without lines.
    const long maxRows = grid.GetMaxRows();
    for (long c = 8; c <= 12; ++c) {
        grid.SetCol(c);
        grid.SetRow(maxRows);
        const char letter = static_cast<char>('A' + c - 1);
        char formula[64];
        // Three lines make 5 rows, and column 8 gets SUM(H1:H3). Without lines the range would end
        // at row 0, hence the plain "0".
        if (maxRows < 3) std::snprintf(formula, sizeof formula, "0");
        else std::snprintf(formula, sizeof formula, "SUM(%c1:%c%ld)", letter, letter, maxRows - 2);
        grid.SetFormula(formula);
    }
}

void ExportTest::MakeReport(const std::vector<std::vector<std::string>>& rows)
{
    grid.SetMaxCols(6);
    grid.SetMaxRows(static_cast<long>(rows.size()));
    // The vectors count from 0 and the grid from 1. Empty texts leave their cells untouched.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty()) SetCell(static_cast<long>(c + 1), static_cast<long>(r + 1), rows[r][c]);
}

CCostListExportSource ExportTest::Source(int mode)
{
    CCostListExportSource source;
    // The source points into the fixture and must not outlive the test.
    source.pGrid = &grid;
    source.nViewMode = mode;
    source.pViewer = &viewer;
    source.strExtension = mode == 0 ? "udl" : "mdl";
    source.strTitle = "CostList";
    return source;
}

std::string ExportTest::ReadFile(const std::string& path) const
{
    std::string bytes;
    // An unreadable file and an empty one give the same result.
    return ReadWholeFile(path.c_str(), bytes) ? bytes : std::string();
}

std::vector<std::string> ExportTest::Messages() const
{
    std::vector<std::string> out;
    for (const auto& m : platform.messageBoxes) out.push_back(m.text.str());
    return out;
}

}  // namespace exporttest
