// CCostListDlg: the CostList window of a viewer. A modeless window over the viewer's grid with two grids:
// the lines grid holds the CostList (row 0 the column headers, rows 1 .. maxrows-2 one line each, row
// maxrows-1 the spare row, row maxrows the totals), the report grid a summary or detail report (model
// viewer) or, for a moment, a CostList being merged. The contents live in grid files: the project file
// (the viewer's working file in the project folder, read-only between writes) and the user file (the
// file the user opened or saved last).
//
// Files are never written over by something that failed to load: a damaged project file is kept aside
// (".damaged", ".damaged.2", ...) before the list starts from the master; a damaged user file is forgotten
// and left alone. Every write is atomic and its failure is reported.
//
// The source files: CostListDlg.cpp (window, start-up, saves, view modes, menus), CostListLines.cpp (adding,
// formats, totals, removing, sorting, grid events, print, copy), CostListUpdate.cpp (update, check, go to),
// CostListFiles.cpp (file commands, notes, columns, settings), CostListExport.cpp (File / Export).
#pragma once

#include "common/ui/WindowPosition.h"
#include "framework/Menu.h"
#include "framework/core/Collections.h"
#include "viewer/CostListWindow.h"
#include "viewer/SpreadSheet.h"

constexpr UINT IDD_COSTLIST = 144;
constexpr UINT IDC_COSTLIST_LINES = 1035;
constexpr UINT IDC_COSTLIST_REPORT = 1036;
constexpr UINT IDC_COSTLIST_PROJECT_FILE = 1056;
constexpr UINT IDR_COSTLIST_MENU = 7020;
constexpr UINT IDR_COSTLIST_MODEL_MENU = 7022;
constexpr UINT IDI_COSTLIST = 7024;
constexpr UINT IDW_COSTLIST_TRANSFER = 7029;
constexpr UINT kCostListTimerId = 1008;
constexpr UINT kCostListAutosaveMs = 60000;

// Commands of the window's menus.
enum : UINT {
    ID_COSTLIST_NEW = 32781,
    ID_COSTLIST_OPEN = 6013,
    ID_COSTLIST_SAVE = 6014,
    ID_COSTLIST_SAVE_AS = 32782,
    ID_COSTLIST_DELETE = 6016,
    ID_COSTLIST_MERGE = 32783,
    ID_COSTLIST_EXPORT = 6015,
    ID_COSTLIST_PRINT = 1079,
    ID_COSTLIST_ADD_LINE = 6111,
    ID_COSTLIST_REMOVE_LINES = 6112,
    ID_COSTLIST_COPY = 6017,
    ID_COSTLIST_SORT = 1016,
    ID_COSTLIST_SELECT_COLUMNS = 32779,
    ID_COSTLIST_COLUMN_BASE = 12500,   // + 1 .. 20: View / Column n
    ID_COSTLIST_SUMMARY = 32791,
    ID_COSTLIST_DETAIL = 32790,
    ID_COSTLIST_GO_TO_LINE = 32776,
    ID_COSTLIST_UPDATE_LINE = 9800,
    ID_COSTLIST_UPDATE_ALL = 32775,
    ID_COSTLIST_CHECK = 32777,
    ID_COSTLIST_SOUND = 32787,
    ID_COSTLIST_DUPLICATES = 32786,
    ID_COSTLIST_NOTES = 32784,
};

// String-table ids of the window's messages.
enum : UINT {
    IDS_COSTLIST_NOT_FOUND = 505,
    IDS_COSTLIST_UPDATED = 508,
    IDS_COSTLIST_CURRENT = 509,
};

constexpr const char* kCostListGlobalSection = "CostList Global Settings";
constexpr const char* kCurrentCostListFiles = "Current CostList Files";
constexpr const char* kConvertFile = "Convert.dat";
constexpr int kCostListColumnItems = 20;
constexpr int kNoteMaxLength = 1500;

class CCostListDlg : public CCostListWindow {
public:
    explicit CCostListDlg(CWnd* pParent = nullptr);
    ~CCostListDlg() override;

    // ---- the window interface -------------------------------------------------------------------------
    using CCostListWindow::Create;
    BOOL Create() override;
    void Close() override;
    BOOL CheckLines(BOOL report) override;
    void OnAddCurrentLine() override;
    void ShowSummaryView() override;
    void ShowDetailView() override;
    void SetQuantityCellFormat() override;
    void SetCostCellFormat() override;
    void SetTotalCellFormat() override;
    void SetTextCellFormat() override;
    void CopyCellFromViewer(long viewerRow, long viewerColumn, long costRow, long costColumn, BOOL numeric) override;
    CSpreadSheet* GetLinesGrid() override { return &m_linesGrid; }

    // ---- window -------------------------------------------------------------------------------------
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;   // Enter does nothing
    void PostNcDestroy() override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void LayoutGrids();
    void UpdateTitle(BOOL record);
    // "CostListOSFileName" after the last three characters of the project file path.
    CString GetCurrentFileKey() const;
    // The project file written from the lines grid; a failure is reported (once per run of failures when
    // quiet). TRUE when it was written.
    BOOL WriteProjectFile(BOOL quietRepeat = FALSE);

    // ---- lines ----------------------------------------------------------------------------------------
    void UpdateTotals();
    void SetRowColor(long row, COLORREF color);
    void OnRemoveSelectedLines();
    void OnSort();
    void SortByColumn(long column);
    void OnGridClick(long col, long row);
    void OnGridKeyUp(short* keyCode, short shift);
    void OnGridLeaveCell(long col, long row, long newCol, long newRow, BOOL* cancel);
    void OnGridEditCommit(long col, long row);
    void OnFilePrint();
    void OnEditCopy();

    // ---- update and check -----------------------------------------------------------------------------
    BOOL UpdateLineFromTitle(long row);
    void OnUpdateCurrentLine();
    void OnUpdateEntireCostList();
    void OnCheckCostList();
    void OnGoToLineInTitle();
    // The go-to of OnGoToLineInTitle; TRUE when the viewer found the line.
    BOOL GoToLineInTitle();
    // The unit conversion of a line whose unit changed: the quantity times the factor of "old to new", or
    // divided by the factor of "new to old"; unchanged without a usable factor.
    static double ConvertQuantity(double quantity, const CString& oldUnit, const CString& newUnit,
                                  const CString& convertFile);
    // Convert.dat: the per-user program folder's copy, else the resource folder's; empty when neither.
    static CString FindConvertFile();

    // ---- file commands, notes, columns, settings ---------------------------------------------------------
    void OnFileNew();
    void OnFileOpen();
    // TRUE when the list was saved.
    BOOL OnFileSave();
    BOOL OnFileSaveAs();
    void OnFileSaveCommand();
    void OnFileSaveAsCommand();
    void OnFileDelete();
    void OnFileMerge();
    void OnFileExport();
    // The exports of the shown grid (CostListExport.cpp); TRUE when the file was written.
    BOOL ExportToExcel(LPCTSTR path);
    BOOL ExportToWks(LPCTSTR path);
    BOOL ExportToText(LPCTSTR path);
    void OnNotes();
    void OnViewColumn(UINT nID);
    void OnSelectColumns();
    void OnViewSummary();
    void OnViewDetail();
    void OnToggleSoundOnAdd();
    void OnToggleDuplicateCheck();
    void BuildColumnMenu();
    void ToggleColumn(int column, int visible);
    void UpdateSettingsMenu();

    // ---- data -----------------------------------------------------------------------------------------
    CMenu m_menu;                     // the window's menu bar (7020, or the menu of m_nMenuId)
    CSpreadSheet m_linesGrid;
    CString m_strUserFile;
    CSpreadSheet m_reportGrid;
    UINT_PTR m_nTimer = 0;
    HICON m_hIcon = nullptr;
    CWindowPosition m_position;
    CString m_strRemembered;
    long m_nRememberedCol = -1, m_nRememberedRow = -1;   // the cell the remembered text belongs to
    COLORREF m_crNormalText = 0;
    COLORREF m_crStaleText = 0;
    BOOL m_bModeless = FALSE;
    BOOL m_bMakeSoundOnTransfer = TRUE;
    BOOL m_bCheckForDuplicates = TRUE;

    // The messages the window showed, in order: the string-table id ("505") or the name of one of its own
    // ("damaged", "not-opened", "user-file-unreadable", "save-failed"); read by tools and tests.
    CStringArray m_shownMessages;
    BOOL m_bLastPrintOk = FALSE;      // the result of the last File / Print
    BOOL m_bLastAddCopied = FALSE;    // the last Add Current Line had the viewer write its line

    // The sort state shared by every CostList window of the process.
    static long s_nLastSortColumn;
    static BOOL s_bSortAscending;

    // The suffix a damaged project file is kept under: ".damaged", then ".damaged.2", ".damaged.3", ...
    static CString KeepAsideName(const CString& path);

protected:
    // A message box of the window, recorded under name.
    int Tell(LPCTSTR name, LPCTSTR text, LPCTSTR caption, UINT type);
    // A string-table message through the message toggle dialog, recorded under its id.
    void TellToggle(UINT id);
    CString AppCaption() const;
    void ForgetRemembered();
    // A new row above the spare row (the list one row longer); its row number.
    long InsertLineRow();
    long MaxRows() { return m_linesGrid.GetMaxRows(); }
    long MaxCols() { return m_linesGrid.GetMaxCols(); }
    CString CellText(CSpreadSheet& grid, long col, long row);
    // Start-up: the file the lines grid starts from; FALSE when the window must not open.
    BOOL LoadStartupList();
    // The project file is damaged: kept aside (M1) or, when that fails, FALSE (M2).
    BOOL KeepDamagedProjectFile();
    BOOL SaveGridTo(const CString& path);
    void ReportSaveFailure(const CString& path, const CString& reason);
    // The save-first question of New and Open; FALSE when the command must stop (Cancel, or a save that
    // did not happen).
    BOOL SaveFirst();
    void RebuildReport();
    void BindGrid(CDataExchange* pDX, int nIDC, CSpreadSheet& grid, LPCTSTR name);
    void ConnectGridEvents();
    void FocusShownGrid();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bNoSave = FALSE;           // start-up failed: the window goes without writing anything
    BOOL m_bAutosaveFailing = FALSE;  // the last autosave failed (and was reported)
};

// Installs the window maker and registers the window's strings and menus (once per process).
void RegisterCostListWindow();
