// CUnits: the unit cost viewer. It shows the unit cost lines of the open titles one division at a time in
// the units grid, priced for the wage rate and location, with the parent line of the line above the view in
// row 1 and the subsection in the header cells; it binds the CostCalc bar (7891) and the command bar (8914),
// opens crews, references, graphics and tips, and copies lines into its CostList.
#pragma once

#include "common/ui/ColoredButton.h"
#include "tables/BitArray.h"
#include "tables/TeskTable.h"
#include "viewer/LocationFactors.h"
#include "viewer/Viewer.h"

class CCrewLookupDlg;

class CUnits : public CViewer {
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
    // The six coloured buttons of bar 8914.
    enum ButtonSlot : int { kTitleButton, kLocationButton, kCrewButton, kReferencesButton, kGraphicButton, kSectionButton };
    static constexpr UINT kButtonIds[6] = {1043, 1013, 1014, 1015, 1018, 1046};

    CUnits();
    ~CUnits() override;

    // ---- tables, columns and caches ----------------------------------------------------------------------
    BOOL OpenTables() override;
    BOOL DefineColumns() override;
    static CString GetDivisionName(int number);
    BOOL SetCaptions(LPCTSTR titleCaption, int division);
    BOOL SelectOpenTitles();
    BOOL SelectHeadingLines();
    BOOL BuildIndexOutline();
    // The field names of the wage-dependent columns (-1 reads the union fields).
    static CString WageField(int slot, int wageType);
    // A cache file of this viewer (prefix "BU", "HU" or "UN"): menu-cache folder + name, empty when the
    // title mix makes no cache name.
    CString CachePath(LPCTSTR prefix, LPCTSTR extension) const;
    static int RowKindOf(const CString& formatCode);

    // ---- pricing and row format --------------------------------------------------------------------------
    void FormatRow(long record, long row, CCellFormat* format) override;
    BOOL SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row,
                     CCellFormat* format) override;

    // ---- commands ------------------------------------------------------------------------------------------
    BOOL SelectRow(long row, BOOL force) override;
    int SyncCurrentRow() override;
    void OnCellClicked(long column, long row) override;
    void OnGridQueryData(long row, long rowsNeeded, long* rowsLoaded, short direction, BOOL* atTop,
                         BOOL* atBottom) override;
    void OnGridDblClick(long column, long row) override;
    BOOL IsButtonCell(long column) override;
    void OnButtonCellClick(long column) override;
    BOOL GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                            int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                            BOOL* bold, UINT* drawFlags) override;
    BOOL FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly) override;
    BOOL GoToRecord(long record) override;
    BOOL BindEditControls(CWnd* bar) override;
    BOOL BindButtons(CWnd* bar) override;
    BOOL UpdateLinkedControls(long row, double factor) override;
    BOOL ShowIndexMenuAll(int x, int y) override;
    BOOL ShowIndexMenuDivision(int x, int y) override;
    BOOL ShowIndexMenuSection(int x, int y, long row) override;
    BOOL SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen) override;
    BOOL SetLocation(LPCTSTR zipPrefix, BOOL reopen) override;
    BOOL ShowCrew(int x, int y, long row) override;
    BOOL ShowReferences(int x, int y, long row, BOOL show) override;
    BOOL ShowGraphic(int x, int y, long row) override;
    BOOL ShowTips(int x, int y, long row) override;
    BOOL ShowSectionPopup(LPCTSTR lineNumber);

    // Each hand-over computed in one step (for the commands, the tests and the probe).
    // The Crew Lookup's values for a row (-1 the active one); FALSE when the row has no crew (a beep).
    BOOL PrepareCrew(long row, CCrewLookupDlg& dialog);
    // The references popup of a row in m_lineOutline; FALSE (outline empty) when the row names no line.
    BOOL PrepareReferences(long row);
    // The graphic's PDF name of a row (empty when it has none or the row names no line).
    CString GraphicName(long row);
    // The tips popup in m_lineOutline.
    void PrepareTips();
    // The section popup of a line number in m_lineOutline, with its column breaks.
    void PrepareSectionPopup(LPCTSTR lineNumber);

    // ---- CostList -------------------------------------------------------------------------------------------
    BOOL PrepareCostListKey() override;
    BOOL CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity) override;
    BOOL IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow) override;
    int GetCostListUnitColumn() override { return 7; }
    int GetCostListNoteColumn() override { return 16; }
    BOOL GetCostListColumnWidths(CWordArray& widths) override;
    // The release text of CostList lines ("1997" for release "0").
    static CString ReleaseText();

    // ---- data, in order --------------------------------------------------------------------------------------
    CTeskTable m_unitTable;                  // "Units.tsk" of the data folder
    CUnitLocationFactors m_locationFactors;
    CBitArray m_divisionSet;                 // the records shown in the grid
    CBitArray m_boldSet;                     // the open titles' parent (bold) lines
    int m_nBoldPosition = -1;                // where the last parent-line search ended (1-based; -1 start)
    int m_nEquipmentSection = 0;             // the current line is of section 016
    int m_columnIndex[kColumnSlots] = {};
    int m_nRowKind = kLineRow;
    BOOL m_bBoldRow = FALSE, m_bReferenceRow = FALSE, m_bSecondReferenceRow = FALSE, m_bGraphicRow = FALSE,
         m_bPercentRow = FALSE;
    double m_dMaterialFactor = 1.0, m_dInstallationFactor = 1.0, m_dEquipmentFactor = 1.0, m_dTotalFactor = 1.0;
    // Adjusted bare material, labour, equipment, total, then the O&P material, labour, equipment, total.
    double m_adjusted[8] = {};
    CColoredButton m_buttons[6];
    int m_nMaterialControl = -1;

    // What OpenTables last built from: the wage type of the column definition, the zip prefix of the factor
    // load, and the title mix and measurement system of the outline and of the bold set.
    int m_nDefinedWage = -1;
    CString m_strLoadedZip;
    BOOL m_bOutlineBuilt = FALSE;
    CString m_strOutlineMix;
    BOOL m_bOutlineMetric = FALSE;
    CString m_strBoldMix;
    BOOL m_bBoldMetric = FALSE;

protected:
    // The text of a kept column for the record being displayed.
    const CString& ColumnText(int slot) const { return m_columnTexts.ElementAt(m_columnIndex[slot]); }
    BOOL IsMetric() const { return m_nWageType == 1; }
    // The record a row names (row -1: the active row), loaded; -1 when it names no line.
    long LoadRowRecord(long row);
    CString TableText(const char* field);
    void UpdateCostLabels(const CString& lineNumber);
    POINT CursorPoint() const;
};
