// The real readers of the exported files: openpyxl (Debian's Python), Gnumeric's ssconvert, libwps'
// wks2csv and wks2raw, and LibreOffice where it is installed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace readers {

// Runs a program with its arguments (no shell) in the folder (empty: the current one) and an environment
// without the TARVEX_ folder variables; its standard output in *out; the exit status, -1 when it could not
// run or ran longer than a minute.
int Run(const std::string& program, const std::vector<std::string>& arguments, std::string* out = nullptr,
        std::string* err = nullptr, const std::string& folder = std::string());

bool Installed(const std::string& program);   // an executable of that path or name on PATH

struct XlsxCell {
    std::string kind;      // openpyxl's data type: n number, s string, f formula
    std::string value;     // the value, or the formula text ("=A4*12.500000")
    std::string cached;    // the stored value (data_only)
    std::string numberFormat;
    bool bold = false;
    std::string font;
    std::string size;
};
struct XlsxBook {
    std::string sheetTitle;
    int maxRow = 0, maxColumn = 0;
    std::map<std::string, XlsxCell> cells;                    // by coordinate
    std::map<std::string, std::pair<double, bool>> columns;   // letter -> width, hidden
    std::map<int, double> rowHeights;
    std::string error;                                        // empty when read
};
// The workbook as openpyxl reads it (tests/costlist/xlsx_dump.py).
XlsxBook ReadXlsx(const std::string& path);

// ssconvert's CSV of a workbook or worksheet, with or without recalculating; empty on failure.
std::string SsconvertCsv(const std::string& path, bool recalc);
// wks2csv's CSV (rows of the sheet, cells as shown); wks2raw's dump.
std::string Wks2Csv(const std::string& path);
std::string Wks2Raw(const std::string& path);
// LibreOffice's CSV (UTF-8, comma, double quotes); empty when LibreOffice is not installed or fails.
std::string SofficeCsv(const std::string& path);

// CSV text split into rows of fields (double-quoted fields, "" for a quote).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

}  // namespace readers
