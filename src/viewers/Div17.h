// CDiv17: the Division 17 viewer ("Project Costs"). It shows the square-foot and cubic-foot project costs of
// the open titles: per line its unit and quarter, median and three-quarter costs, priced by the line's total
// factor of the location. It follows the view as the unit viewer does (CLineViewer: the parent-line row 1,
// the subsection in header cells 1 and 16, the captions); its three index buttons and the header cell of
// column 3 pop up the parent lines of the section at the top of the view.
//
// Grid columns: 1 and 16 the subsection of bold lines, 2 the line's last four digits, 3 the description,
// 7 unit, 8 to 10 the three costs, 13 the full line number, 14 the graphic reference (opened by References),
// 15 the general description, 17 the circle reference (opened by Graphic).
#pragma once

#include "tables/TeskTable.h"
#include "viewers/LineViewerBase.h"

class CCrewLookupDlg;

class CDiv17 : public CLineViewer {
    DECLARE_DYNAMIC(CDiv17)
public:
    // The registered columns whose index the viewer keeps.
    enum ColumnSlot : int {
        kFormatCode, kFormatType, kFormatCharacters, kIndentCode, kImperialIndicator, kMetricIndicator,
        kPercentFlag, kGraphicRef, kCircleRef, kLineNumber, kBookDesc, kGeneralDesc, kUnit, kQuarter, kMedian,
        kThreeQuarter, kColumnSlots
    };
    // Row kinds from the FormatCode ("H2" and "C1" rows are ordinary lines here).
    enum RowKind : int { kLineRow = 0, kHeadingRow = 1, kSectionHeadingRow = 2 };
    static constexpr const char* kReferenceFolder = "PDF/Div17/RefPDF/";

    CDiv17();
    ~CDiv17() override;

    // ---- tables, columns and caches ------------------------------------------------------------------------
    BOOL DefineColumns() override;
    // "17 m2 and m3 Costs" at the metric rate, else "17 S.F. and C.F. Costs"; other divisions have none.
    CString GetDivisionName(int number) const;
    CString DivisionName(int number) const override { return GetDivisionName(number); }
    CString OutlineDescField() const override { return IsMetric() ? "MetricBookDesc" : "BookDesc"; }
    static int RowKindOf(const CString& formatCode);

    // ---- pricing and row format ------------------------------------------------------------------------------
    void FormatRow(long record, long row, CCellFormat* format) override;
    BOOL SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row,
                     CCellFormat* format) override;

    // ---- commands ------------------------------------------------------------------------------------------------
    BOOL BindEditControls(CWnd* bar) override;
    BOOL ShowIndexMenuAll(int x, int y) override;
    BOOL ShowIndexMenuDivision(int x, int y) override;
    BOOL ShowIndexMenuSection(int x, int y, long row) override;
    BOOL SetLocation(LPCTSTR zipPrefix, BOOL reopen) override;
    BOOL ShowReferences(int x, int y, long row, BOOL show) override;

    // Each hand-over computed in one step (for the commands, the tests and the probe).
    BOOL PrepareCrew(long row, CCrewLookupDlg& dialog) override;
    // The PDF name References opens for a row (the graphic reference, column 14; Graphic opens the circle
    // reference of column 17, GraphicName); empty when there is none or the row names no line.
    CString ReferenceName(long row);

    // ---- CostList ----------------------------------------------------------------------------------------------
    BOOL PrepareCostListKey() override;
    BOOL CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity) override;
    BOOL IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow) override;
    int GetCostListUnitColumn() override { return 4; }
    int GetCostListNoteColumn() override { return 11; }
    BOOL GetCostListColumnWidths(CWordArray& widths) override;

    // ---- data ------------------------------------------------------------------------------------------------------
    CTeskTable m_div17Table;                 // "Div17.tsk" of the data folder
    int m_columnIndex[kColumnSlots] = {};
    int m_nRowKind = kLineRow;
    BOOL m_bBoldRow = FALSE, m_bGraphicRow = FALSE, m_bPercentRow = FALSE;
    double m_dTotalFactor = 1.0;

protected:
    const CString& ColumnText(int slot) const { return m_columnTexts.ElementAt(m_columnIndex[slot]); }
};
