// CModel: the square-foot building model viewer. For the current model (a building type with a
// three-character code) the models grid shows the cost matrix: one row per exterior wall and structural
// system, one column per typical gross floor area, each cell a total cost per square foot adjusted to the
// location. The viewer interpolates the cost of a typed floor area between the enclosing area columns,
// adds the common additives of the Common Additives window, asks for the building parameters when the
// model goes to the CostList, expands the model into its assemblies there and builds the preliminary cost
// report of the CostList window.
//
// Models grid: row 0 the floor areas (the matrix's first record), row 1 the perimeters (its second record),
// rows 2.. one wall and frame combination each. Columns: 1 bldg_code, 2 row_seq_no, 3 format_code,
// 4 model_code, 5 and 6 the wall and frame texts, 7..17 the total per S.F. of area columns 1..11,
// 18..28 their material part, 29..39 their installation part, 40 "wall / frame".
#pragma once

#include "common/ui/ColoredButton.h"
#include "framework/core/CString.h"
#include "tables/TeskTable.h"
#include "viewer/LocationFactors.h"
#include "viewer/Viewer.h"

class CComboBox;
class CDibButton;

// The fields of a model's "SfcmDesc.tsk" record.
struct CBuildingDescription {
    CString code;              // bldg_code
    CString description;       // bldg_desc
    CString stories;           // bldg_stories
    CString storyHeight;       // bldg_stories_hgt
    CString partitionDensity;  // bldg_part_density
    CString partitionHeight;   // bldg_part_hgt
    CString doorDensity;       // bldg_door_density
    CString architecturalFees; // bldg_arch_fees
    CString generalConditions; // always "15"
    CString position;          // bldg_position: the starting cell
    CString standardArea;      // bldg_area_std
    CString standardPerimeter; // bldg_perimeter_std
    CString type;              // bldg_type
};

// What every CostList line of the model carries: set by PrepareCostListKey, written by CopyLineToCostList.
struct CModelLineParameters {
    CString area;
    CString perimeter;
    CString stories;
    CString storyHeight;
    CString partitionDensity;
    CString partitionHeight;
    CString doorDensity;
    CString architecturalFees;
    CString generalConditions;
    CString windowArea;
    CString factor;
    CString basement;          // "1" included, "0" not
    int basementAvailable = 0;
};

// Number of grid columns of the models grid (and of registered columns).
constexpr int kModelColumns = 40;
// Columns of the model CostList.
constexpr int kModelCostListColumns = 28;

// Option 107 of a grid: its header rows, which stay in view (frozen) while the rows below scroll.
void SetHeaderRows(CSpreadSheet& grid, long rows);

class CModel : public CViewer {
    DECLARE_DYNAMIC(CModel)
public:
    CModel();
    ~CModel() override;

    // ---- overrides, in the contract's order ------------------------------------------------------------
    BOOL Activate(BOOL active) override;
    BOOL OpenTables() override;
    void OnGridLeaveCell(long column, long row, long newColumn, long newRow, BOOL* cancel) override;
    void OnGridDblClick(long column, long row) override;
    BOOL IsButtonCell(long column) override;
    void OnButtonCellClick(long column) override;
    BOOL GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back, COLORREF* frame,
                            int* inset, int* pressShift, COLORREF* textColor, CString* fontName, float* fontSize,
                            BOOL* bold, UINT* drawFlags) override;
    void FormatRow(long record, long row, CCellFormat* format) override;
    BOOL SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row,
                     CCellFormat* format) override;
    BOOL SelectRow(long row, BOOL force) override;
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
    void OnBarCtlColor(CDC* dc, CWnd* control, UINT type) override;
    void OnBarSize(CColoredDialogBar* bar, UINT type, int cx, int cy) override;
    BOOL PrepareCostListKey() override;
    BOOL CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity) override;
    BOOL IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow) override;
    int GetCostListUnitColumn() override;
    int GetCostListNoteColumn() override;
    BOOL GetCostListColumnWidths(CWordArray& widths) override;
    BOOL BuildCostListReport(CSpreadSheet* lines, CSpreadSheet* report, int mode) override;

    // ---- the model viewer's own operations ---------------------------------------------------------------
    // Rebuilds the index outline of building types and models (when the title mix changed or on reload).
    BOOL BuildModelOutline();
    // Reads the model's "SfcmDesc.tsk" record into the building description and the references.
    void LoadBuildingDescription(LPCTSTR code);
    // The title caption (1043) and the two labels: building type and building description.
    BOOL SetModelCaptions(LPCTSTR title, int divisionNumber = 0);
    // (column, row) scrolled into view and made the active cell.
    void MakeCellCurrent(long column, long row);
    // A wall (FALSE) or frame (TRUE) choice in the combo boxes selects the matching grid row.
    virtual void SelectRowFromCombos(int frameChanged);
    // The picture of the current model on the model-selection bar.
    virtual void ShowModelImage();
    BOOL ShowOutlineAtCursor(LPCTSTR key);
    // Unless the user types there: the quantity edit shows the floor area of the column (-1: active column).
    void ShowColumnArea(long column);
    // Additive quantities of the model to and from the project configuration file.
    void SaveAdditiveQuantities();
    void LoadAdditiveQuantities();
    // Back to the model, parameters, area and additive quantities of the CostList's first line.
    BOOL RestoreFromCostList();
    // A number cell of the CostList grid with a cost formula.
    void SetCostFormulaCell(CSpreadSheet* grid, long row, long column, LPCTSTR formula);

    // The section names of the project configuration file for the current building description.
    CString ParametersSection() const;
    CString AdditivesSection() const;
    // The release text of the CostList lines: the settings' release number, "1997" for "0".
    static CString CostListReleaseText();

    // ---- data -----------------------------------------------------------------------------------------------
    CTeskTable m_matrixTable;  // "Sfcmmtrx.tsk" of the data folder
    CAssmLocationFactors m_locationFactors;
    double m_materialFactor = 1.0;
    double m_installationFactor = 1.0;
    double m_totalFactor = 1.0;
    CString m_modelCode = "001";
    CBuildingDescription m_description;
    CString m_references[8];
    CModelLineParameters m_lineParameters;
    int m_columnIndexes[kModelColumns] = {};
    CSpreadSheet* m_additivesGrid = nullptr;
    int m_interpolated = 0;
    int m_outOfRange = 0;
    CColoredButton m_buttons[6];   // 1043, 1013, 1015, 1046; two stay unbound
    CDibButton* m_modelPicture = nullptr;
    CComboBox* m_wallCombo = nullptr;
    CComboBox* m_frameCombo = nullptr;
    CWnd* m_modelNote = nullptr;

    // The text of the header record's 11th area field (the hidden column 17 shows column 16's text).
    CString m_strLastAreaField;
    // The section the additive quantities were last loaded from (empty: none loaded).
    CString m_strLoadedAdditivesSection;
    // Keep the current cell and the typed area through the next OpenTables (a new location).
    BOOL m_bKeepPlace = FALSE;
    // What every line of the transfer being written shares: model, combination, description and city.
    CString m_strLineModel;
    CString m_strLineType;
    CString m_strLineDescription;
    CString m_strLineCity;
    // Transfers that replaced the CostList's lines.
    int m_nTransfers = 0;
    // UpdateLinkedControls is running (the quantity edit's change notifications start no second one).
    BOOL m_bInUpdate = FALSE;

    // Remembered for the whole process: the wage mode of the last column definition, the zip prefix of the
    // last factor load and the title mix of the last outline.
    static int s_nDefinedWageMode;
    static CString s_strFactorZipPrefix;
    static CString s_strOutlineTitleMix;

private:
    // Opens the model of a code as FindLine does for any key but "SUMMARY".
    void OpenModel(const CString& key);
    // The grid set-up of the additives grid for the current model.
    void BuildAdditivesGrid();
    // Writes one CostList line above the spare row.
    struct CostListLine;
    void WriteCostListLine(CSpreadSheet* grid, const CostListLine& line);
    CColoredButton* ReferencesButton();
};
