// CAssm: the assemblies viewer ("Assembly Costs"). It shows the assembly lines of the open titles, one of
// twelve divisions at a time, with each line's unit and its material, installation and total costs for the
// wage rate, priced by the location's factors of the line's division group. The top row of the view
// chooses the division and section captions and the section's table header (its "C1" row) over grid
// columns 2 to 6, or one merged "DESCRIPTION" header when the section has none.
//
// Grid columns: 1 the assembly number's last four characters, 2 the description (continued in 3 to 6 by
// '^'-split descriptions and table-header texts), 7 unit, 8 MAT., 9 INST., 18 TOTAL, 10 and 39 the full
// assembly number, 15 the general description, 37 and 38 the circle and graphic references; the others are
// read but hidden.
#pragma once

#include "common/ui/ColoredButton.h"
#include "tables/BitArray.h"
#include "tables/TeskTable.h"
#include "viewer/LocationFactors.h"
#include "viewer/Viewer.h"

class CSystemComponentsDlg;

class CAssm : public CViewer {
    DECLARE_DYNAMIC(CAssm)
public:
    CAssm();
    ~CAssm() override;

    static CString GetDivisionTitle(int number);
    // Every '^' as one blank.
    static CString CaretsToBlanks(LPCTSTR text);
    BOOL SetCaptions(const CString& titleCaption, int division);
    BOOL SelectOpenTitles();
    BOOL BuildIndexOutline();

    // What the Components button hands System Components for a row (-1 the active row); FALSE (a beep)
    // when the row has no assembly number of two characters or more.
    BOOL PrepareComponents(long row, CSystemComponentsDlg& dialog);
    // The per-line outline of a row's references ("None" when it has none, then "All"); FALSE, with the
    // outline left empty, for a row that names no line.
    BOOL BuildReferenceEntries(long row);
    // The graphic document a row names (letters and digits of column 38, at most 8), empty for none.
    CString GraphicName(long row);
    // The division of the open titles' first line when the division code holds none of their lines, else the
    // division code; the table's record set is left holding the open titles' lines.
    CString DivisionOfOpenTitles(const CString& division);

    // ---- CViewer operations ----------------------------------------------------------------------------------
    BOOL OpenTables() override;
    void OnGridDblClick(long column, long row) override;
    BOOL IsButtonCell(long column) override;
    void OnButtonCellClick(long column) override;
    BOOL GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                            int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                            BOOL* bold, UINT* drawFlags) override;
    void FormatRow(long record, long row, CCellFormat* format) override;
    BOOL SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row,
                     CCellFormat* format) override;
    BOOL SelectRow(long row, BOOL remember) override;
    BOOL FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly) override;
    BOOL GoToRecord(long record) override;
    BOOL DefineColumns() override;
    BOOL BindEditControls(CWnd* bar) override;
    BOOL BindButtons(CWnd* bar) override;
    BOOL UpdateLinkedControls(long row, double quantity) override;
    BOOL ShowIndexMenuAll(int x, int y) override;
    BOOL ShowIndexMenuDivision(int x, int y) override;
    BOOL ShowIndexMenuSection(int x, int y, long row) override;
    BOOL SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen) override;
    BOOL SetLocation(LPCTSTR zipPrefix, BOOL reopen) override;
    BOOL ShowCrew(int x, int y, long row) override;
    BOOL ShowReferences(int x, int y, long row, BOOL show) override;
    BOOL ShowGraphic(int x, int y, long row) override;
    BOOL ShowTips(int x, int y, long row) override;
    BOOL PrepareCostListKey() override;
    BOOL CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity) override;
    BOOL IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow) override;
    int GetCostListUnitColumn() override;
    int GetCostListNoteColumn() override;
    BOOL GetCostListColumnWidths(CWordArray& widths) override;

    // Row kinds of FormatRow.
    enum RowKind : int { RowOrdinary = 0, RowHeading = 2, RowTableHeader = 3 };

    // The indexes AddColumn returned, by role (-1 before DefineColumns).
    struct Columns {
        int formatCode = -1, formatType = -1, formatCharacters = -1, indentCode = -1, bookNum = -1,
            bookDesc = -1, generalDesc = -1, indexCode = -1, indexDesc = -1, unit = -1, bookQty = -1,
            textFlag = -1, sectionHead = -1, lineSkip = -1, percentFlag = -1, manhours = -1, material = -1,
            installation = -1, total = -1, labor = -1, equipment = -1, circleRef = -1, graphicRef = -1;
        int circleRefs[4] = {-1, -1, -1, -1};   // circle_ref_num2 to circle_ref_num5
    };

    CTeskTable m_assmTable;                 // "AssmDesc.tsk" of the data folder
    CAssmLocationFactors m_factors;
    CBitArray m_displaySet;                 // the records shown, one grid row each
    CBitArray m_headerRows;                 // the open titles' "C1" rows
    int m_nHeaderSearchPos = -1;            // 1-based position of the last header search, -1 from the start
    int m_bHeaderPresent = 0;               // the section has a table header of two texts or more
    CString m_strMergedHeader;              // "DESCRIPTION" while m_bHeaderPresent is 0
    Columns m_columns;
    int m_nRowKind = RowOrdinary;
    BOOL m_bBold = FALSE;
    BOOL m_bReference = FALSE;
    BOOL m_bPercent = FALSE;
    double m_materialFactor = 1.0;
    double m_installationFactor = 1.0;
    double m_totalFactor = 1.0;
    double m_adjustedMaterial = 0.0;
    double m_adjustedInstallation = 0.0;
    double m_totalValue = 0.0;
    CColoredButton m_buttons[6];            // 1043, 1013, 1014, 1015, 1018, 1046

    // What OpenTables rebuilds: the wage type of the last column definition, the zip code prefix of the last
    // factor load (retried while its table could not be opened), the title mix of the outline and of the
    // header-row set, and the division of the header search position.
    int m_nDefinedWageType = -1;
    CString m_strFactorZip;
    BOOL m_bFactorTableMissing = FALSE;
    CString m_strOutlineMix;
    BOOL m_bOutlineBuilt = FALSE;
    CString m_strHeaderRowsMix;
    CString m_strHeaderSearchDivision;

private:
    // The button of a bar control id among m_buttons, null for another id.
    CColoredButton* Button(UINT id);
    // Label colour of a button by whether text is blank; repainted when it changed.
    void ColourButton(UINT id, const CString& text);
    // The table's record set := the open titles' lines (the cache is not consulted).
    void SelectTitles(CTeskTable& table);
    // The section's table header: its "C1" row's five texts (empty when none), searched from the remembered
    // position within the division's header rows.
    void FindTableHeader(const CString& key, CString (&texts)[5]);
};
