// CUnits: the unit cost viewer. It shows the unit cost lines of the open titles one division at a time in
// the units grid, priced for the wage rate and location, with the parent line of the line above the view in
// row 1 and the subsection in the header cells; it binds the CostCalc bar (7891) and the command bar (8914),
// opens crews, references, graphics and tips, and copies lines into its CostList.
#pragma once

#include "tables/TeskTable.h"
#include "viewers/LineViewerBase.h"

class CCrewLookupDlg;

class CUnits : public CLineViewer {
    DECLARE_DYNAMIC(CUnits)
public:
    // The registered columns whose index the viewer keeps.
    enum ColumnSlot : int {
        kFormatCode, kFormatType, kFormatCharacters, kIndentCode, kImperialIndicator, kMetricIndicator,
        kPercentFlag, kCircleRef, kGraphicRef, kCircleRef2, kCircleRef3, kCircleRef4, kCircleRef5, kCircleRef6,
        kCircleRef7, kCircleRef8, kLineNumber, kBookDesc, kGeneralDesc, kQuantity, kCrewCode, kDailyOutput,
        kLaborHours, kUnit, kBareMaterial, kBareLabor, kBareEquipment, kBareTotal, kMaterialOp, kLaborOp,
        kEquipmentOp, kTotalOp, kColumnSlots
    };
    // Row kinds from the FormatCode.
    enum RowKind : int { kLineRow = 0, kHeadingRow = 1, kSectionHeadingRow = 2, kNoteRow = 3 };
    CUnits();
    ~CUnits() override;

    // ---- tables, columns and caches (the record sets, outline and OpenTables of CLineViewer) --------------
    BOOL DefineColumns() override;
    static CString GetDivisionName(int number);
    CString DivisionName(int number) const override { return GetDivisionName(number); }
    CString SectionDescField() const override { return WageField(kBookDesc, m_nWageType); }
    // The field names of the wage-dependent columns (-1 reads the union fields).
    static CString WageField(int slot, int wageType);
    static int RowKindOf(const CString& formatCode);

    // ---- pricing and row format --------------------------------------------------------------------------
    void FormatRow(long record, long row, CCellFormat* format) override;
    BOOL SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row,
                     CCellFormat* format) override;

    // ---- commands (the line above the view, the header button, finding lines and tips of CLineViewer) ------
    void OnSubsectionChanged(const CString& number) override;
    void OnCellClicked(long column, long row) override;
    BOOL GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                            int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                            BOOL* bold, UINT* drawFlags) override;
    BOOL BindEditControls(CWnd* bar) override;
    BOOL UpdateLinkedControls(long row, double factor) override;
    BOOL ShowIndexMenuAll(int x, int y) override;
    BOOL ShowIndexMenuDivision(int x, int y) override;
    BOOL ShowIndexMenuSection(int x, int y, long row) override;
    BOOL SetLocation(LPCTSTR zipPrefix, BOOL reopen) override;
    BOOL ShowReferences(int x, int y, long row, BOOL show) override;

    // Each hand-over computed in one step (for the commands, the tests and the probe).
    BOOL PrepareCrew(long row, CCrewLookupDlg& dialog) override;
    // The references popup of a row in m_lineOutline; FALSE (outline empty) when the row names no line.
    BOOL PrepareReferences(long row);

    // ---- CostList -------------------------------------------------------------------------------------------
    BOOL PrepareCostListKey() override;
    BOOL CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity) override;
    BOOL IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow) override;
    int GetCostListUnitColumn() override { return 7; }
    int GetCostListNoteColumn() override { return 16; }
    BOOL GetCostListColumnWidths(CWordArray& widths) override;

    // ---- data, in order --------------------------------------------------------------------------------------
    CTeskTable m_unitTable;                  // "Units.tsk" of the data folder
    int m_nEquipmentSection = 0;             // the current line is of section 016
    int m_columnIndex[kColumnSlots] = {};
    int m_nRowKind = kLineRow;
    BOOL m_bBoldRow = FALSE, m_bReferenceRow = FALSE, m_bSecondReferenceRow = FALSE, m_bGraphicRow = FALSE,
         m_bPercentRow = FALSE;
    CString m_strRowLine;                    // the line number of the row being formatted
    double m_dMaterialFactor = 1.0, m_dInstallationFactor = 1.0, m_dEquipmentFactor = 1.0, m_dTotalFactor = 1.0;
    // Adjusted bare material, labour, equipment, total, then the O&P material, labour, equipment, total.
    double m_adjusted[8] = {};
    int m_nMaterialControl = -1;

protected:
    // The text of a kept column for the record being displayed.
    const CString& ColumnText(int slot) const { return m_columnTexts.ElementAt(m_columnIndex[slot]); }
    void UpdateCostLabels(const CString& lineNumber);
};
