// The grid's data model: cells with types, values, formulas and styles; column widths, row heights,
// hidden columns, frozen rows, row data and the sheet options. No window and no event here; GridControl
// adds the address, the actions, the events and the view.
//
// Coordinates: columns 1..MaxCols and rows 1..RowCount hold the data; row 0 holds the column headers and
// column 0 the row headers. Rows are materialised on first write: a row never written has empty cells in
// its columns' default styles, the default height and row data 0 ("not loaded" in virtual mode).
//
// Row structure changes keep the row count (a grid of fixed size, as the program expects):
// InsertRows pushes the last rows off the end, DeleteRows leaves blank rows at the end.
#pragma once

#include "grid/CellStyle.h"
#include "grid/Formula.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace grid {

struct Cell {
    std::uint32_t style = 0;
    Value value;                        // the cell's value, or its formula's result
    std::unique_ptr<Formula> formula;   // null: no formula
};

// A rectangle of cells. allRows / allCols: the whole column(s) / row(s), including rows that are not
// materialised (their columns' default styles change) and rows added later.
struct Range {
    long c1 = 1, c2 = 1, r1 = 1, r2 = 1;
    bool allRows = false;
    bool allCols = false;
};

struct SortKey {
    long col = 0;       // 0: no key
    short order = 0;    // 1 ascending, 2 descending, 0 none
};

class Sheet {
public:
    static constexpr long kMaxColsLimit = 2048;
    static constexpr long kMaxRowsLimit = 4000000;
    static constexpr double kDefaultColWidth = 9.0;      // width units (see GridMetrics.h)
    static constexpr double kDefaultHeaderColWidth = 6.0;
    static constexpr double kDefaultRowHeight = 12.75;   // points

    Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // ---- size ---------------------------------------------------------------------------------------------
    long MaxCols() const { return static_cast<long>(m_cols.size()) - 1; }
    long RowCount() const { return static_cast<long>(m_rows.size()) - 1; }
    // Growing keeps the contents; shrinking drops the columns or rows beyond the new size.
    void SetMaxCols(long n);
    void SetRowCount(long n);
    // In virtual-row mode a write to all rows touches only the rows in memory.
    void SetVirtualRows(bool on) { m_virtualRows = on; }

    // Clamps a Range to the sheet (allRows / allCols filled in); false when it addresses nothing.
    bool Resolve(Range& r) const;

    // ---- styles -------------------------------------------------------------------------------------------
    std::uint32_t Intern(const CellStyle& s);
    const CellStyle& Style(std::uint32_t id) const { return m_styles[id]; }
    std::size_t StyleCount() const { return m_styles.size(); }
    std::uint32_t StyleIdAt(long c, long r) const;
    // The style of column c's cells that were never written.
    std::uint32_t ColumnStyleId(long c) const { return DefaultStyleFor(c, 1); }
    const CellStyle& StyleAt(long c, long r) const { return m_styles[StyleIdAt(c, r)]; }
    // Changes the style of every cell of the range (and the columns' default styles for whole columns).
    void ModifyStyle(Range range, const std::function<void(CellStyle&)>& change);
    // Cell type change: also converts the values between text and number.
    void SetCellType(Range range, std::int16_t type);

    // ---- content ------------------------------------------------------------------------------------------
    const Cell* FindCell(long c, long r) const;
    bool IsRowMaterialised(long r) const { return r >= 0 && r <= RowCount() && m_rows[static_cast<std::size_t>(r)]; }
    // Returns row r to its never-written state (texts empty, row data 0, default height).
    void DropRow(long r);

    std::string DisplayText(long c, long r) const;
    std::string ValueText(long c, long r) const;
    std::string FormulaText(long c, long r) const;
    Value CellValue(long c, long r) const;

    // Writes the text into every cell of the range (clearing formulas). Number cells take the number the
    // text holds (blanks: empty, no number: 0); text cells are cut to their maximum text length.
    void SetText(Range range, const std::string& text);
    // Sets (or, with an empty text, clears) the formula of every cell of the range and recalculates.
    void SetFormula(Range range, const std::string& text);
    // Stores a number into one cell (clearing its formula), as the user's entry of a number cell.
    void SetNumber(long c, long r, double v);
    // Stores a value into one cell as it is (clearing its formula): a text stays a whole text whatever the
    // cell's type and maximum text length. For sheets whose cell types are formats only (a workbook).
    void SetCellValue(long c, long r, Value v);

    // ---- columns and rows -----------------------------------------------------------------------------------
    double ColWidth(long c) const;
    void SetColWidth(long c, double w);
    bool ColHidden(long c) const;
    void SetColHidden(long c, bool hidden);
    double RowHeight(long r) const;
    void SetRowHeight(long r, double h);
    bool RowHeightSet(long r) const;
    long RowData(long r) const;
    void SetRowData(long r, long v);
    long FrozenRows() const { return m_frozenRows; }
    long FrozenCols() const { return m_frozenCols; }
    void SetFrozenRows(long n) { m_frozenRows = n < 0 ? 0 : n; }
    void SetFrozenCols(long n) { m_frozenCols = n < 0 ? 0 : n; }

    // ---- sheet options (stored, saved and loaded; see CellStyle.h) --------------------------------------------
    std::map<int, long>& Options() { return m_options; }
    const std::map<int, long>& Options() const { return m_options; }
    std::map<int, long>& OptionItems() { return m_items; }
    const std::map<int, long>& OptionItems() const { return m_items; }

    // ---- structure ------------------------------------------------------------------------------------------
    void InsertRows(long at, long count);
    void DeleteRows(long first, long count);
    // Stable sort of rows r1..r2 by the keys, over columns c1..c2 (whole rows when the block holds every
    // column). Number values compare numerically and before texts; texts compare byte-wise.
    void SortRows(long c1, long c2, long r1, long r2, const std::array<SortKey, 3>& keys);
    // Removes every column and row and all contents; styles and options back to their defaults.
    void Clear();

    // ---- files (SheetFile.cpp) -----------------------------------------------------------------------------------
    // The grid file format; Deserialize refuses (false, sheet untouched) anything not written by Serialize.
    std::string Serialize() const;
    bool Deserialize(const std::string& bytes);
    // Display texts, tab-separated, rows 0 to RowCount, columns 1 to MaxCols, one line per row.
    std::string TextExport() const;

    // Recomputes every formula.
    void RecalcAll();
    // On (the default): formulas are recomputed on every change. Off: changes do not recompute anything
    // until it is switched on again, which recomputes every formula once (for filling many cells at once).
    void SetAutoRecalc(bool on);
    bool AutoRecalc() const { return m_autoRecalc; }

    // Number display used by cells and exports.
    static std::string FormatFixed(double v, int decimals);
    static std::string FormatPlain(double v);
    // The number a text holds for a number cell: false for blanks (empty cell); v = 0 for other texts.
    static bool ParseCellNumber(const std::string& text, double& v);

private:
    struct Row {
        std::vector<Cell> cells;
        double height = -1.0;
        long data = 0;
    };
    struct Column {
        double width = -1.0;
        bool hidden = false;
        std::uint32_t style = 0;
    };

    Row& Materialise(long r);
    Cell& MutableCell(long c, long r) { return Materialise(r).cells[static_cast<std::size_t>(c)]; }
    std::uint32_t DefaultStyleFor(long c, long r) const;
    void ForEachCell(const Range& range, bool materialise, const std::function<void(long c, long r, Cell&)>& fn);
    void AssignText(Cell& cell, const std::string& text);
    void Swap(Sheet& other);

    // Recalculation with dependency tracking.
    static std::uint64_t Key(long c, long r)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)) << 32) | static_cast<std::uint32_t>(r);
    }
    void InvalidateDeps() { m_depsValid = false; }
    void BuildDeps();
    void AddDeps(long c, long r);
    void RemoveDeps(long c, long r);
    void FormulaChanged(long c, long r, bool hadFormula);
    void ValuesChanged(const std::vector<std::uint64_t>& cells);
    void Evaluate(std::vector<int>& order);
    void Order(const std::vector<int>& ids, std::vector<int>& out);

    std::vector<CellStyle> m_styles;
    std::unordered_map<CellStyle, std::uint32_t, CellStyleHash> m_styleIds;
    std::uint32_t m_headerStyle = 0;
    std::uint32_t m_defaultStyle = 0;
    std::vector<Column> m_cols;                 // 0..MaxCols
    std::vector<std::unique_ptr<Row>> m_rows;   // 0..RowCount
    long m_frozenRows = 0;
    long m_frozenCols = 0;
    bool m_virtualRows = false;
    std::map<int, long> m_options;
    std::map<int, long> m_items;

    struct RangeDep {
        long c1, r1, c2, r2;
        int id;
    };
    bool m_depsValid = false;
    std::vector<std::uint64_t> m_formulaPos;            // id -> position (Key), ~0 when gone
    std::unordered_map<std::uint64_t, int> m_idAt;      // position -> id
    std::unordered_map<std::uint64_t, std::vector<int>> m_pointDeps;
    std::vector<RangeDep> m_rangeDeps;
    bool m_inRecalc = false;
    bool m_autoRecalc = true;
    bool m_recalcPending = false;

    friend class SheetReader;
};

}  // namespace grid
