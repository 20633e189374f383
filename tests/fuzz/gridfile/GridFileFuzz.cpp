// Arbitrary bytes as a grid file: a refused file leaves the sheet as it was; a loaded one can be used,
// exported and saved, and what it saves loads again to the same bytes.
#include "grid/Sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    grid::Sheet sheet;
    sheet.SetMaxCols(2);
    sheet.SetRowCount(2);
    sheet.SetText(grid::Range{1, 2, 1, 2}, "keep");
    sheet.SetFormula(grid::Range{2, 2, 2, 2}, "SUM(A1:A2)");
    const std::string before = sheet.Serialize();

    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!sheet.Deserialize(bytes)) {
        if (sheet.Serialize() != before) std::abort();
        return 0;
    }
    long rows = std::min(sheet.RowCount(), 50L), cols = std::min(sheet.MaxCols(), 50L);
    std::size_t total = 0;
    for (long r = 0; r <= rows; ++r)
        for (long c = 0; c <= cols; ++c) total += sheet.DisplayText(c, r).size() + sheet.ValueText(c, r).size();
    // Changes stay within the file limits only for sheets well below them.
    if (sheet.RowCount() > 0 && sheet.RowCount() * (sheet.MaxCols() + 1) < 1000000 && sheet.MaxCols() > 0) {
        sheet.SetText(grid::Range{1, 1, 1, 1}, "3");
        sheet.InsertRows(1, 1);
        sheet.DeleteRows(1, 1);
    }
    if (sheet.RowCount() * (sheet.MaxCols() + 1) < 200000) total += sheet.TextExport().size();
    const std::string saved = sheet.Serialize();
    grid::Sheet again;
    if (!again.Deserialize(saved) || again.Serialize() != saved) std::abort();
    static volatile std::size_t sink;
    sink = total;
    return 0;
}
