// CModel: the preliminary cost report of the model CostList, in the CostList window's report grid.
#include "viewers/Model.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "framework/WinApp.h"
#include "tables/TypedTables.h"
#include "viewer/CellFormat.h"
#include "viewer/SheetHelpers.h"
#include "viewer/SpreadSheet.h"
#include "viewers/ModelCosts.h"

#include <vector>

namespace {

constexpr long kReportColumns = 6;
// Rows 1 to 12 hold the fixed header; the computed rows start at 13.
constexpr long kHeaderRows = 12;

// Writes the report grid: texts, number cells and the formats of its rows.
class CReportWriter {
public:
    explicit CReportWriter(CSpreadSheet& grid) : g(grid) {}

    // Selects the cell, then writes it. A positive limit is set before the text so that a long
    // text is not measured against the old limit; 0 leaves the cell's limit alone.
    void Text(long column, long row, const CString& text, long limit = 0)
    {
        Address(column, row);
        if (limit > 0) g.SetMaxTextLength(limit);
        g.SetText(text);
    }
    // A right-aligned text cell.
    void RightText(long column, long row, const CString& text)
    {
        Text(column, row, text);
        g.SetOption168(1);
    }
    // Sets up the number cell before giving it its value, which is already formatted to two
    // decimals. Amounts are expected within plus or minus 99999999.99.
    void Amount(long column, long row, double value)
    {
        CString text;
        text.Format("%.2f", value);
        Address(column, row);
        g.SetCellType(2);
        g.SetOption168(1);
        g.SetMinValue(-99999999.99);
        g.SetMaxValue(99999999.99);
        g.SetOption165(FALSE);
        g.SetOption166(TRUE);
        g.SetDecimalPlaces(2);
        g.SetText(text);
    }
    // A format over columns c1..c2 of a row.
    static CCellFormat Row(long row, long c1 = 1, long c2 = kReportColumns)
    {
        CCellFormat f;
        f.m_nRow = row;
        f.m_nRow2 = row;
        f.m_nCol = c1;
        f.m_nCol2 = c2;
        f.m_bBlock = TRUE;
        return f;
    }
    // Without a name the format's font name is left unset by this call and just the size is given.
    static void Font(CCellFormat& f, double size, LPCTSTR name = nullptr)
    {
        f.m_bFont = TRUE;
        f.m_dFontSize = size;
        if (name) f.m_strFontName = name;
    }
    static void Rule(CCellFormat& f)
    {
        f.m_bBorder = TRUE;
        f.m_nBorderSides = 16;
        f.m_nBorderStyle = 1;
        f.m_crBorder = theSettings.m_crGridLine;
    }
    void Apply(CCellFormat f) { f.Apply(&g); }
    // Sets the exact row count, so it can shrink the grid too: the first computed row, 13, cuts
    // the initial 15 rows down to 13. Call it with rising row numbers, or rows already written are
    // lost.
    void EnsureRows(long row)
    {
        if (g.GetMaxRows() != row) g.SetMaxRows(row);
    }

private:
    void Address(long column, long row)
    {
        // Block mode goes off first, because a column and row set while it is on would mark the
        // corner of a block instead of one cell.
        g.SetBlockMode(FALSE);
        g.SetCol(column);
        g.SetRow(row);
    }
    CSpreadSheet& g;
};

}  // namespace

// Builds the whole report in reportGrid from the CostList in linesGrid: sorts the lines, writes
// the header, computes the sums, then writes the rows and the closing totals. Mode 2 adds a row
// for each line. The sort changes linesGrid itself. A null grid is skipped and also returns TRUE.
BOOL CModel::BuildCostListReport(CSpreadSheet* linesGrid, CSpreadSheet* reportGrid, int mode)
{
    if (!linesGrid || !reportGrid) return TRUE;
    CSpreadSheet& lines = *linesGrid;
    CSpreadSheet& report = *reportGrid;
    // Redrawing stays off until the last step. A new early return below this point would have to
    // turn it on again.
    report.SetRedraw(FALSE);
    for (short item : {0, 6, 4}) {
        report.SetOptionSelector(item);
        report.SetSelectedOptionValue(2);
    }

    // The CostList itself stays sorted by assembly number.
    const long lastLine = lines.GetMaxRows() - 2;
    // The last two grid rows are not counted as lines, so 12 rows mean 10 lines.
    // ComputeModelReport opens a new row whenever the code changes, so unsorted lines would show
    // the same group several times.
    if (lastLine >= 1) SheetSortRows(&lines, lastLine, 2, TRUE);

    CWaitCursor wait;
    CReportWriter w(report);
    // Going down to 0 first makes the report start from new rows and columns, not from those of an
    // earlier run.
    report.SetMaxRows(0);
    report.SetMaxCols(0);
    report.SetMaxRows(15);
    report.SetMaxCols(kReportColumns);
    // A report, not a sheet: no column letters, no row numbers.
    report.SetBlockMode(FALSE);
    report.SetCol(0);
    report.SetRow(0);
    report.SetColHidden(TRUE);
    report.SetRowHeight(0, 0);
    // A sample text that sets the width of column 1; measuring the real header texts would make
    // the column far too wide. The title replaces it below.
    w.Text(1, 1, "  12.2");
    report.SetColWidth(1, report.GetOption218(1));

    // Header rows, from the first line.
    const CString modelType = SheetGetCell(&lines, 26, 1);
    // These values are read after the sort, so they come from whichever line now stands first.
    const double stories = ParseNumber(SheetGetCell(&lines, 16, 1));
    const double storyHeight = ParseNumber(SheetGetCell(&lines, 17, 1));
    const CString areaText = SheetGetCell(&lines, 14, 1);
    const CString city = SheetGetCell(&lines, 27, 1);
    const CString release = SheetGetCell(&lines, 10, 1);
    const CString wage = SheetGetCell(&lines, 9, 1);
    const CString basement = SheetGetCell(&lines, 25, 1);
    const CString gcPercent = SheetGetCell(&lines, 22, 1);
    const CString afPercent = SheetGetCell(&lines, 21, 1);

    CString text;
    w.Text(1, 1, "Preliminary Cost Report");
    {
        CCellFormat f = CReportWriter::Row(1);
        CReportWriter::Font(f, 12);
        f.m_bBold = TRUE;
        w.Apply(f);
    }
    {
        CCellFormat f = CReportWriter::Row(2);
        // Widens the one-row format to rows 2 to 8, the block of project facts.
        f.m_nRow2 = 8;
        CReportWriter::Font(f, 8);
        w.Apply(f);
    }
    w.Text(1, 2, "Project Name: " + theSettings.m_strProjectSummary);
    w.Text(1, 3, " ");
    w.Text(1, 4, "Model Type: " + modelType, 200);
    // Rounded for display: a story height of 12.4 appears as 12. The sums below use the floor area
    // as parsed, not this shortened form.
    text.Format("Stories (Ea.): %.0f", stories);
    w.Text(1, 5, text);
    w.Text(4, 5, "Location:");
    w.Text(5, 5, city);
    text.Format("Story Height (L.F.): %.0f", storyHeight);
    w.Text(1, 6, text);
    w.Text(4, 6, "Data Release:");
    w.Text(5, 6, release);
    text.Format("Floor Area (S.F.): %.0f", ParseNumber(areaText));
    w.Text(1, 7, text);
    w.Text(4, 7, "Wage Rate:");
    w.Text(5, 7, wage);
    // Three states: "-1" and "1" are matched as exact texts, and anything else, a blank cell
    // included, reads as not included.
    w.Text(1, 8, basement == "-1"  ? "Basement: Not Applicable"
                 : basement == "1" ? "Basement: Included in costs but not in Building Floor Area"
                                   : "Basement: Not Included");
    w.Text(1, 9, " ");
    {
        // Row 9 is a narrow spacer; the tiny font goes with its blank text.
        CCellFormat f = CReportWriter::Row(9);
        CReportWriter::Font(f, 4, "Arial Narrow");
        w.Apply(f);
    }
    w.Text(1, 10,
           "Costs are derived from a building model with basic components. Scope differences and local market "
           "conditions can cause costs to vary significantly.",
           200);
    {
        CCellFormat f = CReportWriter::Row(10);
        CReportWriter::Font(f, 7, "Arial Narrow");
        w.Apply(f);
    }
    const char* const captions[2][4] = {{"", "$Cost/", "$ Total", "% Of"}, {"", "Per S.F.", "Cost", "Sub-Total"}};
    for (long r = 11; r <= 12; ++r) {
        // The offsets turn grid positions into table indexes: row 12, column 4 is captions[1][1],
        // "Per S.F.".
        for (long c = 3; c <= 6; ++c) w.Text(c, r, captions[r - 11][c - 3]);
        CCellFormat font = CReportWriter::Row(r);
        CReportWriter::Font(font, 8);
        w.Apply(font);
        // First and last column of each ruled block. Columns 2 and 3 share one block; the others
        // are ruled separately.
        const long groups[5][2] = {{1, 1}, {2, 3}, {4, 4}, {5, 5}, {6, 6}};
        for (const auto& group : groups) {
            CCellFormat rule = CReportWriter::Row(r, group[0], group[1]);
            CReportWriter::Rule(rule);
            w.Apply(rule);
        }
        CCellFormat centred = CReportWriter::Row(r, 4, 6);
        centred.m_bOption168 = TRUE;
        centred.m_nOption168 = 2;
        w.Apply(centred);
    }
    SetHeaderRows(report, kHeaderRows);

    // The headings and the lines, sorted above.
    std::vector<ModelHeading> headings;
    {
        CSfcmHeadTable table;
        // If the table does not open, the headings stay empty and the report is still built, with
        // codes but no titles. Record order matters, since the titles are searched forward.
        if (table.Open(m_strDataPath.str())) {
            for (int r = table.m_recordSet.FindNext(-1); r >= 0; r = table.m_recordSet.FindNext(r)) {
                table.GoToRecord(r);
                headings.push_back({table.m_CsiPart1.c_str(), table.m_CsiPart2.c_str(), table.m_Title.c_str()});
            }
        }
    }
    std::vector<ModelReportLine> reportLines;
    // Reads the lines in their sorted order: number, description and total cost from columns 2, 3
    // and 7.
    for (long r = 1; r <= lastLine; ++r)
        reportLines.push_back({SheetGetCell(&lines, 2, r), SheetGetCell(&lines, 3, r), ParseNumber(SheetGetCell(&lines, 7, r))});
    const ModelReport sums =
        ComputeModelReport(reportLines, headings, ParseNumber(areaText), gcPercent, afPercent, mode == 2);

    // The next row to write. It moves on once per computed row, so after the loop it points at the
    // sub-total row.
    long m = kHeaderRows + 1;
    for (const ModelReportRow& row : sums.rows) {
        w.EnsureRows(m);
        CCellFormat f = CReportWriter::Row(m);
        switch (row.kind) {
        case ModelReportRow::Group:
            w.Text(1, m, row.label);
            CReportWriter::Font(f, 10);
            f.m_bColors = TRUE;
            f.m_crText = theSettings.m_crNumberBandText;
            f.m_crBack = theSettings.m_crNumberBand;
            w.Apply(f);
            // The share is already finished text, a percentage or the "0.00" that was left, so it
            // goes in as text and not as a number cell.
            w.RightText(6, m, row.share);
            break;
        case ModelReportRow::Subgroup:
            w.Text(1, m, row.label);
            w.Text(2, m, row.text);
            CReportWriter::Font(f, 8);
            w.Apply(f);
            w.Amount(4, m, row.perSquareFoot);
            w.Amount(5, m, row.total);
            break;
        case ModelReportRow::Detail:
            w.Text(2, m, row.text, 200);
            CReportWriter::Font(f, 8);
            w.Apply(f);
            break;
        }
        ++m;
    }

    // Sub-total, general conditions, architectural fees and the total.
    w.EnsureRows(m);
    w.RightText(3, m, "Sub-Total");
    // A fixed text: the sub-total is the base of the group percentages. Those are rounded one by
    // one and may not add up to exactly 100.
    w.RightText(6, m, "100%");
    w.Amount(4, m, sums.subTotalPerSf);
    w.Amount(5, m, sums.subTotal);
    {
        CCellFormat f = CReportWriter::Row(m);
        CReportWriter::Font(f, 10);
        CReportWriter::Rule(f);
        f.m_bBold = TRUE;
        w.Apply(f);
        // Applied after the row's format so that the two amounts get the smaller size 8 while the
        // captions keep size 10.
        CCellFormat amounts = CReportWriter::Row(m, 4, 5);
        CReportWriter::Font(amounts, 8);
        w.Apply(amounts);
    }
    ++m;
    // Holds pointers to the percentage texts read above, which live until the function returns.
    const struct {
        const char* caption;
        const CString* percent;
        double amount;
    } fees[2] = {{"GENERAL CONDITIONS (Overhead & Profit)  ", &gcPercent, sums.generalConditions},
                 {"ARCHITECTURAL FEES", &afPercent, sums.architecturalFees}};
    for (const auto& fee : fees) {
        w.EnsureRows(m);
        CCellFormat f = CReportWriter::Row(m);
        CReportWriter::Font(f, 8);
        CReportWriter::Rule(f);
        w.Apply(f);
        w.Text(2, m, fee.caption);
        // Shows the percentage as it stands in the CostList, while the amount beside it comes from
        // the parsed number.
        w.RightText(3, m, *fee.percent + "%");
        // Divides by the area kept in the result, not the one in the header text, because it is 1
        // when the floor area is 0 or less. These quotients are the same ones included in
        // totalPerSf.
        w.Amount(4, m, fee.amount / sums.area);
        w.Amount(5, m, fee.amount);
        ++m;
    }
    w.EnsureRows(m);
    {
        CCellFormat f = CReportWriter::Row(m);
        CReportWriter::Font(f, 10);
        CReportWriter::Rule(f);
        w.Apply(f);
    }
    w.Text(2, m, "TOTAL BUILDING COST");
    w.Amount(4, m, sums.totalPerSf);
    w.Amount(5, m, sums.total);

    // Done once the rows are written, so that the widths can follow their contents. Column 1 keeps
    // its sample width, hidden columns are skipped, and the two amount columns get extra room: a
    // width of 10 becomes 12 in column 4 and 11 in column 5.
    for (long c = 2; c <= kReportColumns; ++c) {
        report.SetBlockMode(FALSE);
        report.SetCol(c);
        report.SetRow(0);
        if (report.GetColHidden()) continue;
        double width = report.GetOption218(c);
        if (c == 4) width *= 1.2;
        if (c == 5) width *= 1.1;
        report.SetColWidth(c, width);
    }
    w.Text(5, 5, city);
    // Marks the whole report as one block for the option below. The row count is read here because
    // the total row has just fixed it. Block mode is switched off again so that later calls
    // address single cells.
    report.SetBlockMode(TRUE);
    report.SetCol(1);
    report.SetRow(1);
    report.SetCol2(kReportColumns);
    report.SetRow2(report.GetMaxRows());
    report.SetOption64(TRUE);
    report.SetBlockMode(FALSE);
    report.SetRedraw(TRUE);
    return TRUE;
}
