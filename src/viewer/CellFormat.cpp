/*
 * Gathers the look of a cell or block as values, each attribute guarded by its own flag, and
 * writes it to a grid in one pass. The setters store a value and raise the matching flag; Apply
 * addresses the range through SelectRange and sends the flagged groups, plus bold. One object can
 * serve many cells, with Reset dropping the attributes in between.
 */
#include "viewer/CellFormat.h"

#include "common/AppSettings.h"
#include "viewer/SpreadSheet.h"

CCellFormat::CCellFormat()
{
    m_strFontName.Empty();
    Reset();
}

void CCellFormat::Reset()
{
    m_bBold = m_bBorder = m_bFont = m_bOption168 = m_bColors = m_bWrap = FALSE;
    m_nBorderSides = 0;
    m_nBorderStyle = 0;
    m_nOption168 = 0;
    // The colours are read from theSettings now, so an existing format does not follow a later
    // change of the settings by itself.
    m_crBorder = theSettings.m_crGridLine;
    m_dFontSize = 10.0;
    m_crText = theSettings.m_crCellText;
    m_crBack = theSettings.m_crCellBack;
}

BOOL CCellFormat::IsSet() const
{
    return m_bBold || m_bBorder || m_bFont || m_bOption168 || m_bColors || m_bWrap;
}

void CCellFormat::SetBorder(short sides)
{
    m_bBorder = TRUE;
    m_nBorderSides = sides;
    m_nBorderStyle = 1;
    m_crBorder = theSettings.m_crGridLine;
}

void CCellFormat::SetFontSize(double size)
{
    m_bFont = TRUE;
    m_dFontSize = size;
}

void CCellFormat::SetColors(COLORREF text, COLORREF back)
{
    m_bColors = TRUE;
    m_crText = text;
    m_crBack = back;
}

void CCellFormat::SetOption168(short value)
{
    m_bOption168 = TRUE;
    m_nOption168 = value;
}

void CCellFormat::SelectRange(CSpreadSheet* grid) const
{
    if (!grid) return;
    grid->SetBlockMode(m_bBlock);
    grid->SetRow(m_nRow);
    grid->SetCol(m_nCol);
    if (m_bBlock) {
        grid->SetRow2(m_nRow2);
        grid->SetCol2(m_nCol2);
    }
}

// In this order: address; bold (always); border and action 16; font size, then name and size again;
// option 168; colours; word wrap (static text, option 168 = 2, options 181 and 185, the row raised to the
// needed height, never lowered); single-cell addressing again.
void CCellFormat::Apply(CSpreadSheet* grid)
{
    if (!grid) return;
    SelectRange(grid);
    // Written without a flag, so a cell that was bold turns plain when m_bBold is FALSE.
    grid->SetOption207(m_bBold);
    if (m_bBorder) {
        grid->SetBorderSides(m_nBorderSides);
        grid->SetBorderStyle(m_nBorderStyle);
        grid->SetBorderColor(static_cast<long>(m_crBorder));
        grid->SetAction(16);
    }
    if (m_bFont) {
        grid->SetFontSize(static_cast<float>(m_dFontSize));
        if (!m_strFontName.IsEmpty()) {
            grid->SetFontName(m_strFontName);
            grid->SetFontSize(static_cast<float>(m_dFontSize));
        }
    }
    if (m_bOption168) grid->SetOption168(m_nOption168);
    if (m_bColors) {
        grid->SetForeColor(static_cast<long>(m_crText));
        grid->SetBackColor(static_cast<long>(m_crBack));
    }
    if (m_bWrap) {
        grid->SetCellType(5);
        // Replaces the value written from m_nOption168 above, so wrapping wins when both are set.
        grid->SetOption168(2);
        grid->SetOption181(1);
        grid->SetOption185(TRUE);
        double h = grid->GetNeededRowHeight();
        // A row of height 12 that needs 30 becomes 30; one of 40 stays.
        if (grid->GetRowHeight(m_nRow) < h) grid->SetRowHeight(m_nRow, h);
    }
    // The caller has to raise m_bBlock again before formatting another block.
    m_bBlock = FALSE;
    grid->SetBlockMode(FALSE);
}
