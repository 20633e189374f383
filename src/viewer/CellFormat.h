// CCellFormat: the look of one grid cell or block, filled by the viewers and applied to a grid in one step.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Object.h"
#include "framework/core/Types.h"

class CSpreadSheet;

class CCellFormat : public CObject {
public:
    long m_nRow = 0;          // row of the cell or first row of the block (-1: all rows)
    long m_nCol = 0;          // column of the cell or first column of the block (-1: all columns)
    long m_nRow2 = 0;         // last row of the block
    long m_nCol2 = 0;         // last column of the block
    BOOL m_bBlock = FALSE;    // address the block rather than one cell; cleared by Apply
    BOOL m_bBold = FALSE;     // bold text (option 207), written by every Apply
    BOOL m_bBorder = FALSE;
    short m_nBorderSides = 0;
    short m_nBorderStyle = 0;
    COLORREF m_crBorder = 0;
    BOOL m_bFont = FALSE;
    CString m_strFontName;    // empty: only the size is applied
    double m_dFontSize = 10.0;
    BOOL m_bOption168 = FALSE;
    short m_nOption168 = 0;
    BOOL m_bColors = FALSE;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;
    BOOL m_bWrap = FALSE;     // a word-wrapping static text cell whose row is raised to fit it

    CCellFormat();
    ~CCellFormat() override = default;

    // Clears the six attribute flags and resets the values; the address, m_bBlock and the font name stay.
    void Reset();
    // Addresses the cell or block on the grid.
    void SelectRange(CSpreadSheet* grid) const;
    // Applies the format (see CellFormat.cpp for the order); nothing with a null grid.
    void Apply(CSpreadSheet* grid);
    // TRUE when any of the six attribute flags is set.
    BOOL IsSet() const;

    // One attribute set: a solid border of the sides in the grid line colour; a font size; text and back
    // colours; grid option 168 (the alignment).
    void SetBorder(short sides);
    void SetFontSize(double size);
    void SetColors(COLORREF text, COLORREF back);
    void SetOption168(short value);
};
