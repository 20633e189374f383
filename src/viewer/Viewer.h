// CViewer: the common base of the four cost viewers. Not a window: it binds one open table (whose record
// set decides which records are shown) to one grid and to controls on the main frame's dialog bars. Its
// virtual operations are the contract between the content view, the viewers and the CostList window.
//
// Grid rows: row 0 holds the column headers, row r (1-based) the r-th record of the record set in record
// order, and one last row (row data -1) the viewer's end line. A loaded row's row data is its record
// number; a row not loaded yet has 0.
#pragma once

#include "common/ui/QuantityEdit.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "framework/core/CString.h"
#include "framework/core/Collections.h"
#include "framework/core/Object.h"
#include "viewer/NavigationOutline.h"
#include "viewer/TitleButton.h"

class CBookmarksDlg;
class CCellFormat;
class CDictionaryDlg;
class CGoToBaseDlg;
class CColoredDialogBar;
class CCostListWindow;
class CGoToLineDlg;
class CSearchDlg;
class CSpreadSheet;
class CTeskTable;

// Viewer kinds of the tool windows (from the viewer's run-time class).
enum ViewerKindValue : int { ViewerKindUnits = 0, ViewerKindAssemblies = 1, ViewerKindDiv17 = 2, ViewerKindModels = 3 };

// Strings 500 to 503 of the viewers; the first viewer constructed registers them.
void RegisterViewerStrings();

// Idle-fill window around the active row.
constexpr long kFillRowsAbove = 25;
constexpr long kFillRowsBelow = 30;

class CViewer : public CObject {
    DECLARE_DYNAMIC(CViewer)

public:
    CViewer();
    ~CViewer() override;
    CViewer(const CViewer&) = delete;
    CViewer& operator=(const CViewer&) = delete;

    // "Several" (string 500), loaded by the first viewer constructed.
    static CString s_strSeveral;

    // What the application lends the viewers (src/viewer may not see the shell); unset calls do nothing.
    struct AppCalls {
        void (*showTipOfTheDay)() = nullptr;   // the Tip of the Day dialog, modal
    };
    static AppCalls s_appCalls;

    // ---- non-virtual members ---------------------------------------------------------------------------
    BOOL SetGrid(CSpreadSheet* grid);
    BOOL HasGrid() const;
    void SetTable(CTeskTable* table) { m_pTable = table; }
    BOOL HasTable() const { return m_pTable != nullptr; }
    void InitGridTemplateName(LPCTSTR name) { m_strGridTemplate = name; }
    void SetGridTemplateName(LPCTSTR name);
    // Opens the displayed table from path and remembers the path asked for (Redisplay compares it with the
    // data folder). FALSE without a table or when it cannot be opened.
    BOOL OpenDisplayedTable(LPCTSTR path);
    // "Union", "Metric", "R and R", "Open" for 0..3 (-1: the current wage mode), else empty.
    CString GetWageTypeName(int index) const;
    // Display text of a cell; -1 stands for the active cell's column or row. Empty without a grid.
    CString GetCellText(long column, long row) const;
    void UpdateGrid();
    // The viewer kind from the run-time class (-1 for another class).
    int ViewerKind() const;
    // The record a grid row names: its row data when above 0 and below the table's record count; for the
    // parent-line row 1 (m_bParentLineRow), the record SelectRow displayed there last. -1 for a row that
    // names no line (the end row, a row not loaded, row data outside the table).
    long RecordOfRow(long row) const;

    BOOL ClearColumns();
    int AddColumn(LPCTSTR field, LPCTSTR header, BYTE gridColumn);
    BOOL EnableVirtualMode(long rowsAtOnce, long rowsInMemory);
    BOOL DisableVirtualMode();
    BOOL SetGridRowCount(long rows);
    BOOL RestoreColumnWidths();
    BOOL SaveColumnWidth(long column);
    BOOL SetColumnVisible(long column, BOOL visible, BOOL forget);
    BOOL ApplyColumnHeaders();
    BOOL SetColumnHeaderText(long column, LPCTSTR text, CCellFormat* format);
    void StyleFirstRow();
    BOOL HitTestButtonCell(long x, long y, long* column, long* row, RECT* rect, int xInset, int yInset);
    BOOL DrawButtonCell(HDC dc, long column);
    void RedrawButtonCells();
    void RedrawCell(long column, long row);
    void RedrawRow(long row);

    BOOL ShowUnitOfMeasure(LPCTSTR unit);
    // What ShowUnitOfMeasure hands the dictionary dialog (folder, "Measure.tsk", caption, lookup-only, the
    // unit trimmed); FALSE for a blank unit.
    BOOL PrepareUnitOfMeasure(LPCTSTR unit, CDictionaryDlg& dialog) const;
    // What a tool-window press hands the window: the line text, viewer and grid, and on creation also the
    // line column, viewer kind, index table path and bookmark file.
    void PrepareToolWindow(CGoToBaseDlg& window, BOOL creating);
    BOOL ShowWaitMessage(LPCTSTR text, ...);
    CString SetStatusText(LPCTSTR text);
    int OpenReferencePdf(LPCTSTR name, LPCTSTR subFolder, LPCTSTR root = nullptr);
    // The document a row's cell names for OpenReferencePdf: the letters and digits of its text, at most 8
    // (row -1: the active row); empty without a grid or for a row that names no line.
    CString CellDocumentName(long column, long row) const;
    // Appends a line's references popup to m_lineOutline from the line's reference texts (empty ones passed
    // over): per text its key (letters and digits, at most 8) with the all-references title of the key (the
    // text itself when it has none) and the text's position as record; "None" when none is added; then "All".
    void AddReferenceEntries(const CString* texts, int count);

    // ---- virtual operations, in the contract's order ---------------------------------------------------
    virtual BOOL Activate(BOOL active);
    virtual BOOL Redisplay();
    virtual BOOL OpenTables();
    virtual BOOL ShowIndexMenu(int x, int y, CWnd* parent, LPCTSTR keyPrefix, BOOL flag);
    virtual BOOL OnNavigationPick(UINT commandId);
    virtual BOOL ResetScrollState();
    virtual LONG OnIdleFill(LONG idleCount);
    virtual void UpdateCurrentLine();
    virtual int SyncCurrentRow();
    virtual void OnCellClicked(long column, long row);
    virtual void OnGridLeaveCell(long column, long row, long newColumn, long newRow, BOOL* cancel);
    virtual void OnGridTopLeftChange(long oldLeft, long oldTop, long newLeft, long newTop);
    virtual void OnGridQueryData(long row, long rowsNeeded, long* rowsLoaded, short direction, BOOL* atTop,
                                 BOOL* atBottom);
    virtual void OnGridDblClick(long column, long row);
    virtual void OnGridCellEvent(long column, long row, long value3, long value4, long value5, long value6,
                                 long value7, long value8);
    virtual void OnGridMouseDown(short button, short shift, long x, long y);
    virtual void OnGridMouseMove(short button, short shift, long x, long y);
    virtual void OnGridMouseUp(short button, short shift, long x, long y);
    virtual void UpdateColumnCheckboxes(long fromColumn, long toColumn, BOOL saveWidths);
    virtual BOOL IsButtonCell(long column);
    virtual void OnButtonCellClick(long column);
    virtual BOOL GetButtonCellStyle(long column, HDC dc, CString* text, RECT* rect, COLORREF* back,
                                    COLORREF* frame, int* inset, int* pressShift, COLORREF* textColor,
                                    CString* fontName, float* fontSize, BOOL* bold, UINT* drawFlags);
    virtual long FillRows(long firstRow, long count, long recordOffset, BOOL keep);
    virtual BOOL SeekRecord(long n);
    virtual BOOL NextRecord();
    virtual void DisplayRow(long row);
    virtual void FormatRow(long record, long row, CCellFormat* format);
    virtual BOOL SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row,
                             CCellFormat* format);
    virtual BOOL SelectRow(long row, BOOL force);
    virtual BOOL FindLine(LPCTSTR key, LPCTSTR keyField, BOOL warn, BOOL exactOnly);
    virtual BOOL GoToRecord(long record);
    virtual BOOL DefineColumns();
    virtual BOOL BindEditControls(CWnd* bar);
    virtual BOOL BindButtons(CWnd* bar);
    virtual void ClearLinkedControls();
    virtual BOOL AddLinkedControl(int gridColumn, CWnd* bar, UINT checkBoxId, UINT controlId, BOOL numeric);
    virtual BOOL UpdateLinkedControls(long row, double factor);
    virtual BOOL SetLinkedControlText(int index, LPCTSTR text);
    virtual CString GetLinkedControlText(int index);
    virtual BOOL ShowIndexMenuAll(int x, int y);
    virtual BOOL ShowIndexMenuDivision(int x, int y);
    virtual BOOL ShowIndexMenuSection(int x, int y, long row);
    virtual BOOL ApplyColumnCheckboxes();
    virtual BOOL SetTitles(const CStringArray& titles, const CStringArray& wageTypes, BOOL reopen);
    virtual BOOL SetLocation(LPCTSTR zipPrefix, BOOL reopen);
    virtual BOOL ShowCrew(int x, int y, long row);
    virtual BOOL ShowReferences(int x, int y, long row, BOOL show);
    virtual BOOL LoadAllReferences();
    virtual BOOL ShowAllReferencesMenu(int x, int y, long row);
    virtual BOOL ShowGraphic(int x, int y, long row);
    virtual BOOL ShowTips(int x, int y, long row);
    virtual void OnBarCtlColor(CDC* dc, CWnd* control, UINT type);
    virtual void OnBarSize(CColoredDialogBar* bar, UINT type, int cx, int cy);
    virtual BOOL ShowCostList();
    virtual void AddCurrentLineToCostList();
    virtual void CloseCostList();
    virtual void ReservedHook();
    virtual BOOL PrepareCostListKey();
    virtual BOOL CopyLineToCostList(CSpreadSheet* costGrid, long costRow, long viewerRow, double quantity);
    virtual BOOL IsCostListLineCurrent(CSpreadSheet* costGrid, long costRow);
    virtual int GetCostListUnitColumn();
    virtual int GetCostListNoteColumn();
    virtual BOOL GetCostListColumnWidths(CWordArray& widths);
    virtual BOOL BuildCostListReport(CSpreadSheet* lines, CSpreadSheet* report, int mode);
    virtual BOOL ShowGoToLineWindow();
    virtual BOOL ShowSearchOnKeywordWindow();
    virtual BOOL ShowBookmarksWindow();
    virtual void CloseGoToLineWindow();
    virtual void CloseSearchOnKeywordWindow();
    virtual void CloseBookmarksWindow();

    // ---- data, in the contract's order -----------------------------------------------------------------
    CString m_strTitleCaption;
    CString m_strLocationCaption;
    CString m_strDivision;
    CString m_strZipPrefix;
    int m_nWageType = 0;
    BOOL m_bRefillPending = TRUE;
    BOOL m_bReloadPending = TRUE;
    CString m_strCurrentKey;
    int m_nPaneMode = 0;
    CNavigationOutline m_indexOutline;
    int m_nPopupX = 0;
    int m_nPopupY = 0;
    CNavigationOutline m_lineOutline;
    CNavigationOutline m_allRefsOutline;
    CString m_strRefTable;
    CString m_strAllRefsMenuFile;
    CString m_strRefPdfFolder;
    CString m_strMiscPdfFolder;
    CString m_strDataPath;
    CSpreadSheet* m_pGrid = nullptr;
    CString m_strGridTemplate;
    CString m_strLoadedTemplate;
    int m_nMinColumns = 0;
    BOOL m_bStyleFirstRow = FALSE;
    long m_nScrollDistance = 0;
    long m_nCurrentRow = 0;
    long m_nShownRow = -1;
    long m_nTopRow = 0;
    long m_nSyncedTopRow = -1;
    long m_nClickRow = -1;
    long m_nClickColumn = -1;
    long m_nFillCentre = -1;
    long m_nFillNext = -1;
    long m_nFillLast = -1;
    CString m_strSettingsPrefix = "Viewer";
    CDWordArray m_defaultWidths;
    CDWordArray m_savedWidths;
    long m_nPressedButton = 0;
    long m_nShownPressed = 0;
    RECT m_rectPressed{};
    CTitleButton m_titleLabel;
    CTitleButton m_statusLabel;
    CTeskTable* m_pTable = nullptr;
    BOOL m_bResetAfterFill = FALSE;
    CStringArray m_columnFields;
    CDWordArray m_columnFieldIds;
    CStringArray m_columnTexts;
    CStringArray m_columnHeaders;
    CByteArray m_columnGridCols;
    int m_nColumnIndex = 0;
    int m_nColumnCount = 0;
    int m_nColumnGridCol = 0;
    BOOL m_bHeadersApplied = FALSE;
    CWordArray m_linkColumns;
    CPtrArray m_linkParents;
    CWordArray m_linkCheckIds;
    CWordArray m_linkControlIds;
    CWordArray m_linkNumeric;
    CQuantityEdit m_quantityEdit;
    BOOL m_bCostListHidden = FALSE;
    BOOL m_bCostListReportFirst = FALSE;
    int m_nCostListMenu = 0;
    CString m_strMasterCostList;
    CString m_strProjectCostList;
    CString m_strExportName;
    CString m_strCostListFilter = "DataList Files (*.?dl)||";
    CString m_strCostListExt = "?dl";
    int m_nFirstCostColumn = 0;
    int m_nLastCostColumn = 0;
    CCostListWindow* m_pCostList = nullptr;
    BOOL m_bAddingLine = FALSE;
    CString m_strIndexTable;
    int m_nKeyColumn = 0;
    CString m_strBookmarkFile = "Default.mrk";
    CStringArray m_openTitles;
    CGoToLineDlg* m_pGoToWnd = nullptr;
    CSearchDlg* m_pSearchWnd = nullptr;
    CBookmarksDlg* m_pBookmarksWnd = nullptr;

    // The path the displayed table was last opened from (OpenDisplayedTable).
    CString m_strTablePath;
    // Row 1 shows the parent line of the line above the view: only SelectRow writes it (the idle fill
    // passes over it), and m_nParentLineRecord is the record it shows (-1 none).
    BOOL m_bParentLineRow = FALSE;
    long m_nParentLineRecord = -1;
    // The index outline's extra values are records of another table (the assemblies' heading table): FindLine
    // does not start its nearest-line scan at them but at the first line of the record set.
    BOOL m_bSectionsOfOtherTable = FALSE;
    // m_nPopupX/Y hold the point of a per-line popup shown since construction.
    BOOL m_bPopupPointSet = FALSE;

protected:
    // The grid's window (a wrapper of its widget); null without a grid.
    CWnd* GridWnd() const;
    // The column-width key of a grid column: "<prefix> Column <n>".
    CString ColumnWidthKey(long column) const;
    // Positions the table on the n-th record of the record set (1 = first; -1 past the last) and loads it.
    void SeekSelected(long n);

    // Guards the scroll-distance update against re-entry through nested message loops.
    static BOOL s_bScrollBusy;
};
