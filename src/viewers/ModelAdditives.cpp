// CModel: the grid of the Common Additives window for the current model, and its quantities in the project
// configuration file.
#include "viewers/Model.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "tables/TypedTables.h"
#include "viewer/CellFormat.h"
#include "viewer/SheetHelpers.h"
#include "viewer/SpreadSheet.h"

#include <cstdlib>
#include <string>

namespace {

// Columns 1 to 5 are the visible table: description, quantity, unit, cost and total. Columns 6 to
// 16 hold eleven raw table fields, 17 the material cost, 18 and 19 the material and installation
// totals, 20 the two notes. Other methods address these columns by number, so a shifted column
// must be changed there too.
constexpr long kAdditiveColumns = 20;
constexpr COLORREF kQuantityBlue = RGB(0, 0, 255);

// A block format over (c1, r1) .. (c2, r2).
CCellFormat BlockFormat(long c1, long r1, long c2, long r2)
{
    CCellFormat format;
    format.m_nCol = c1;
    format.m_nRow = r1;
    format.m_nCol2 = c2;
    format.m_nRow2 = r2;
    format.m_bBlock = TRUE;
    return format;
}

// The key is the grid row and not the additive itself: the first record's quantity is stored as
// "Row 3". SaveAdditiveQuantities and LoadAdditiveQuantities must use the same key, and stored
// quantities fit as long as the building's records keep their order.
CString RowKey(long row)
{
    CString key;
    key.Format("Row %ld", row);
    return key;
}

}  // namespace

// Rebuilds the grid from the additives records of the current building code, so m_description must
// already be that of the new model. Priced rows come out with quantity 0; LoadAdditiveQuantities
// puts the stored quantities in afterwards. Without a grid window nothing is built.
void CModel::BuildAdditivesGrid()
{
    CCommonAdditivesTable table;
    table.Open(m_strDataPath.str());
    SelectEqual(table, "bldg_code", m_description.code, TeskSelectNew);
    table.GoToSelected(1);
    const long n = table.m_recordSet.GetCount(0);
    if (!m_additivesGrid || !m_additivesGrid->GetSafeHwnd()) return;

    CSpreadSheet& g = *m_additivesGrid;
    // Two heading rows come before the records: with 5 records the last row is 7 and the records
    // fill rows 3 to 7.
    const long last = n + 2;
    g.SetRedraw(FALSE);
    g.SetMaxCols(kAdditiveColumns);
    // The row count goes through zero so that the rows are made anew instead of being kept from
    // the model shown before.
    g.SetMaxRows(0);
    g.SetMaxRows(last);
    // The two heading rows stand in for the column and row headers.
    g.SetBlockMode(FALSE);
    g.SetCol(0);
    g.SetRow(0);
    g.SetColHidden(TRUE);
    g.SetRowHeight(0, 0);
    g.SetBlockMode(TRUE);
    g.SetCol(1);
    g.SetRow(1);
    g.SetCol2(kAdditiveColumns);
    g.SetRow2(last);
    g.SetOption64(TRUE);
    g.SetBlockMode(FALSE);

    {
        // The blocks go from the general to the special. They overlap, so a later one settles the
        // cells it shares with an earlier one; the title row, for example, gets size 10 after the
        // whole grid got size 8.
        CCellFormat all = BlockFormat(1, 1, kAdditiveColumns, last);
        all.m_bFont = TRUE;
        all.m_dFontSize = 8;
        all.m_bColors = TRUE;
        all.m_crText = theSettings.m_crCellText;
        all.m_crBack = theSettings.m_crCellBack;
        all.Apply(&g);
        CCellFormat right = BlockFormat(3, 1, 5, last);
        right.m_bOption168 = TRUE;
        right.m_nOption168 = 1;
        right.Apply(&g);
        CCellFormat headings = BlockFormat(1, 1, kAdditiveColumns, 2);
        headings.m_bBold = TRUE;
        headings.Apply(&g);
        CCellFormat title = BlockFormat(1, 1, kAdditiveColumns, 1);
        title.m_bBold = TRUE;
        title.m_bFont = TRUE;
        title.m_dFontSize = 10;
        title.Apply(&g);
        CCellFormat ruled = BlockFormat(1, 2, 19, 2);
        ruled.m_bBold = TRUE;
        ruled.m_bBorder = TRUE;
        ruled.m_nBorderSides = 15;
        ruled.m_nBorderStyle = 1;
        ruled.m_crBorder = 0;
        ruled.Apply(&g);
        CCellFormat total = BlockFormat(4, 1, 5, 1);
        total.m_bBold = TRUE;
        total.m_bBorder = TRUE;
        total.m_nBorderSides = 16;
        total.m_nBorderStyle = 1;
        total.m_crBorder = 0;
        total.Apply(&g);
    }

    SheetSetCell(&g, 1, 1, "Common Additives   ");
    SheetSetCell(&g, 2, 1, " ");
    SheetSetCell(&g, 20, 1, "Note: Totals include Overhead and Profit");
    SheetSetCell(&g, 1, 2, "Description  ");
    SheetSetCell(&g, 2, 2, "    Qty ");
    SheetSetCell(&g, 3, 2, "     Unit ");
    SheetSetCell(&g, 4, 2, "     $ Cost ");
    SheetSetCell(&g, 5, 2, "            Totals ");
    SheetSetCell(&g, 17, 2, "Material");
    SheetSetCell(&g, 18, 2, "Material Total");
    SheetSetCell(&g, 19, 2, "Installation Total");
    CString fees;
    fees.Format("Fees of %s%% and Architectural Fees of %s%%.", m_description.generalConditions.GetString(),
                m_description.architecturalFees.GetString());
    SheetSetCell(&g, 20, 2, fees);
    // The width is taken when both notes of this column are in, since it has to fit the longer
    // one.
    g.SetColWidth(20, g.GetOption218(20));
    {
        CCellFormat note = BlockFormat(20, 1, 20, 2);
        note.m_bBold = TRUE;
        note.m_bFont = TRUE;
        note.m_dFontSize = 8;
        note.Apply(&g);
    }

    SetHeaderRows(g, 2);
    // Columns 6 to 19 are hidden but needed: the CostList transfer reads 12 and 13, the cost
    // controls read 18.
    for (long c = 1; c <= 19; ++c) {
        g.SetBlockMode(FALSE);
        g.SetCol(c);
        g.SetRow(0);
        g.SetColHidden(c >= 6);
    }

    // Percentages become multipliers: 15 gives 1.15 and 8 gives 1.08, together 1.242 on the bare
    // cost.
    const double gcFactor = 1.0 + 0.01 * ParseNumber(m_description.generalConditions);
    const double feeFactor = 1.0 + 0.01 * ParseNumber(m_description.architecturalFees);
    const bool openShop = m_nWageType == 3;
    long firstQuantityRow = -1;
    long r = 3;
    // The row counter advances in the loop header, so a row left early with continue still takes
    // its place in the grid.
    for (int rec = table.m_recordSet.FindNext(-1); rec >= 0 && r <= last; rec = table.m_recordSet.FindNext(rec), ++r) {
        table.GoToRecord(rec);
        CString description;
        // Four spaces per indent level: code 2 puts eight spaces before the description.
        for (int i = std::atoi(table.m_indent_code.c_str()); i > 0; --i) description += "    ";
        description += table.m_book_desc.c_str();
        SheetSetCell(&g, 1, r, description);
        SheetSetCell(&g, 3, r, table.m_unit.c_str());
        // A record without a positive cost is a text row. Its blank cost cell is also how
        // LoadAdditiveQuantities tells it from a priced row.
        if (ParseNumber(table.m_csi_ass_cost_single.c_str()) <= 0.0) {
            SheetSetCell(&g, 4, r, " ");
            SheetSetCell(&g, 2, r, " ");
            SheetSetCell(&g, 5, r, " ");
            continue;
        }
        const CString cost = openShop ? table.m_csi_ass_cost_single_opn.c_str() : table.m_csi_ass_cost_single.c_str();
        CString unitCost;
        // The cost is adjusted to the location and rounded before it enters the cell. The total
        // formula reads this cell, so totals follow from the cost the user sees.
        unitCost.Format("%14.2f", RoundCost(ParseNumber(FormatCostText(cost, m_totalFactor, TRUE, FALSE)), TRUE));
        unitCost = TrimSpaces(unitCost);
        if (unitCost.Find('.') < 0) unitCost += ".00";
        unitCost += "  ";
        SheetSetCell(&g, 4, r, unitCost);
        if (firstQuantityRow < 0) firstQuantityRow = r;

        // Option 64 was set for the whole block above; the quantity cell of a priced row gets it
        // taken off again.
        g.SetCol(2);
        g.SetRow(r);
        g.SetOption64(FALSE);
        g.SetForeColor(kQuantityBlue);
        g.SetCellType(2);
        g.SetText("0");
        g.SetOption165(FALSE);

        g.SetCol(4);
        g.SetCellType(2);

        CString formula;
        g.SetCol(5);
        g.SetCellType(2);
        g.SetDecimalPlaces(0);
        // The # stands for the cell's own row. Quantity 2 at 100.00 with 15% and 8% gives 2 * 100
        // * 1.15 * 1.08 = 248.4, shown without decimals. A zero quantity gives an empty text, not
        // a 0.
        formula.Format("IF(B#>0.0,((B#*D#)*%f)*%f,\"\")", gcFactor, feeFactor);
        g.SetFormula(formula);

        const std::string* fields[11] = {&table.m_source,        &table.m_version,         &table.m_bldg_code,
                                         &table.m_seq_no,        &table.m_format_code,     &table.m_indent_code,
                                         &table.m_csi_ass_ind,   &table.m_csi_ass_num_single,
                                         &table.m_csi_ass_cost_single, &table.m_percent_flag,
                                         &table.m_csi_ass_cost_single_opn};
        // The raw fields land in columns 6 to 16. Field 6 thus goes to column 12 (the "U" mark of
        // a unit cost) and field 7 to column 13 (the number looked up at the transfer).
        for (int i = 0; i < 11; ++i) SheetSetCell(&g, 6 + i, r, fields[i]->c_str());

        CString material;
        material.Format("%.2f", RoundCost(ParseNumber(table.m_mat_cost_op.c_str()) * m_materialFactor, TRUE));
        g.SetCol(17);
        g.SetCellType(2);
        g.SetText(material);
        // Material and installation totals count the same rows as the total: those with a positive quantity.
        g.SetCol(18);
        g.SetCellType(2);
        formula.Format("IF(B#>0.0,((Q#*B#)*%f)*%f,\"\")", gcFactor, feeFactor);
        g.SetFormula(formula);
        g.SetCol(19);
        g.SetCellType(2);
        // Installation is the total less the material, so the two parts add up to column 5.
        g.SetFormula("IF(B#>0.0,E#-R#,\"\")");
    }

    SheetSetCell(&g, 2, 1, " ");
    // The widths are measured on the filled rows, before the "$ Total" caption goes in.
    for (long c = 1; c <= 5; ++c) g.SetColWidth(c, g.GetOption218(c));
    SheetSetCell(&g, 4, 1, "$ Total");
    CString sum;
    // The sums stand in row 1 and start at row 2, which keeps them clear of their own cell: with 7
    // rows column 5 gets SUM(E2:E7). UpdateLinkedControls takes the additives from columns 5 and
    // 18 of this row.
    for (long c : {5L, 18L, 19L}) {
        g.SetBlockMode(FALSE);
        g.SetCol(c);
        g.SetRow(1);
        g.SetCellType(2);
        sum.Format("SUM(%s2:%s%ld)", c == 5 ? "E" : c == 18 ? "R" : "S", c == 5 ? "E" : c == 18 ? "R" : "S", last);
        g.SetFormula(sum);
        g.SetOption165(TRUE);
    }

    g.SetRedraw(TRUE);
    // A building without a priced additive has no quantity cell to go to.
    if (firstQuantityRow > 0) {
        g.SetBlockMode(FALSE);
        g.SetCol(2);
        g.SetRow(firstQuantityRow);
        g.SetGoToPosition(5);
        g.SetAction(1);
        g.SetAction(0);
    }
    for (short item : {0, 6, 4}) {
        g.SetOptionSelector(item);
        g.SetSelectedOptionValue(2);
    }
}

// Writes to the section the quantities were loaded from, not to that of the current building. This
// keeps them with their own building when m_description has already changed. An empty section
// means nothing was loaded, so nothing is written.
void CModel::SaveAdditiveQuantities()
{
    if (!m_additivesGrid || !m_additivesGrid->GetSafeHwnd() || m_strLoadedAdditivesSection.IsEmpty()) return;
    CSpreadSheet& g = *m_additivesGrid;
    const CString& file = theSettings.m_strProjectConfigFile;
    for (long r = 3; r <= g.GetMaxRows(); ++r)
        WriteIniString(m_strLoadedAdditivesSection, RowKey(r), SheetGetCell(&g, 2, r), file);
}

void CModel::LoadAdditiveQuantities()
{
    if (!m_additivesGrid || !m_additivesGrid->GetSafeHwnd()) return;
    CSpreadSheet& g = *m_additivesGrid;
    const CString section = AdditivesSection();
    // Remembered before the rows are filled, because SaveAdditiveQuantities writes back to this
    // section.
    m_strLoadedAdditivesSection = section;
    const CString& file = theSettings.m_strProjectConfigFile;
    g.SetRedraw(FALSE);
    const long rows = g.GetMaxRows();
    for (long r = 3; r <= rows; ++r) {
        // A positive cost marks a priced row, where a missing key counts as "0.00". Other rows are
        // blanked in columns 2 to 5.
        if (ParseNumber(SheetGetCell(&g, 4, r)) > 0.0) {
            SheetSetCell(&g, 2, r, ReadIniString(section, RowKey(r), "0.00", file));
            g.SetForeColor(kQuantityBlue);
        } else {
            for (long c = 2; c <= 5; ++c) {
                SheetSetCell(&g, c, r, " ");
                g.SetCellType(5);
            }
        }
    }
    // The colors are set from column 3 on, so the quantities in column 2 keep their blue.
    if (rows >= 1) {
        g.SetBlockMode(TRUE);
        g.SetCol(3);
        g.SetRow(1);
        g.SetCol2(g.GetMaxCols());
        g.SetRow2(rows);
        g.SetForeColor(static_cast<long>(theSettings.m_crCellText));
        g.SetBackColor(static_cast<long>(theSettings.m_crCellBack));
        g.SetBlockMode(FALSE);
    }
    g.SetRedraw(TRUE);
}
