// CContentView: the form view that fills the main frame between its bars. It owns the four viewers and
// their grids, shows one viewer's grid at a time (or the home page), executes the view hints, forwards grid
// events and the viewers' bar commands to the active viewer and lends it the idle time.
#pragma once

#include "common/ui/TileBitmap.h"
#include "framework/Afx.h"
#include "framework/core/Collections.h"
#include "viewer/SpreadSheet.h"
#include "viewers/Assm.h"
#include "viewers/Div17.h"
#include "viewers/Model.h"
#include "viewers/Units.h"

class CMainFrame;
class CViewHint;

class CContentView : public CFormView {
    DECLARE_DYNCREATE(CContentView)
public:
    CContentView();
    ~CContentView() override;

    // The rectangle the inactive grids wait at, outside the screen.
    static constexpr RECT kParkedRect = {-1000, -1000, -50, -50};
    static constexpr const char* kNoTitlesNotice =
        "\r\n\r\nNo titles are currently opened.\r\n\r\nPress the [Open Titles] button above to choose the titles "
        "of this release that you want to work with.";
    static constexpr const char* kUpdateNotice =
        "\r\n\r\nNOTE: Data updates for Tarvex may be available. Please use our Internet Connection to check for the "
        "latest information.";

    CTileBitmap m_background;
    int m_nActiveMode = 0;
    CViewer* m_pActiveViewer = nullptr;
    CUnits m_units;
    CAssm m_assm;
    CDiv17 m_div17;
    CModel m_model;
    CSpreadSheet m_unitsGrid;
    CSpreadSheet m_assmGrid;
    CSpreadSheet m_div17Grid;
    CSpreadSheet m_modelGrid;
    COLORREF m_crTitles;
    COLORREF m_crStatics;
    CBrush m_brushTitles;
    CBrush m_brushStatics;
    CStringArray m_openTitleCodes;
    CStringArray m_bookCodes;
    CStringArray m_wageTypes;
    CStringArray m_wageAvailability;
    int m_nWageRateMask = 0;

    // What RefreshTitles found, for the home page and the tests.
    CString m_strTitleLetters;
    CString m_strHomeText;
    BOOL m_bHasUnits = FALSE, m_bHasAssemblies = FALSE, m_bHasDiv17 = FALSE, m_bHasModels = FALSE;

    // ---- titles, releases and projects ------------------------------------------------------------------------
    BOOL ReadOpenTitleCodes(CStringArray& codes);
    BOOL WriteOpenTitleCodes(CStringArray& codes);
    void RefreshTitles();
    void RefreshProject();
    // The data-update notice of RefreshTitles for a date (appended to text when due).
    static void ApplyUpdateNotice(const CTime& now, CString& text);
    void SetLocation(const CString& zip, const CString& area, const CString& city);
    // The active viewer's CostList window, when it exists, checks its lines (after titles, location or
    // wage rate changed); and closes (saving its files) before the main window goes.
    void CheckActiveCostList();
    void CloseActiveCostList();

    // ---- framework ------------------------------------------------------------------------------------------------
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    virtual LONG OnIdle(LONG lCount);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void DoDataExchange(CDataExchange* pDX) override;

    CViewer* ViewerOfMode(int mode);
    CSpreadSheet* GridOfMode(int mode);
    CMainFrame* GetMainFrame() const;

    // ---- hints -----------------------------------------------------------------------------------------------------
    void SwitchMode(int mode);
    void PlaceGrids(int cx, int cy);
    void GoToLine(const CViewHint& hint);

    // ---- bar commands ------------------------------------------------------------------------------------------------
    void OnGoTo();
    void OnSearch();
    void OnBookmark();
    void OnCostList();
    void OnToList();
    void OnReferences();
    void OnAllReferences();
    void OnGraphic();
    void OnCrew();
    void OnTips();
    void OnIndexAll();
    void OnIndexDivision();
    void OnIndexSection();
    void OnTitleCaption();
    void OnQuantityChange();
    void OnColumnCheck(UINT nID);
    void OnWallChange();
    void OnFrameChange();
    void OnOpenTitles();
    void OnOpenRelease();
    void OnSelectProject();
    void OnLocation();
    void OnWageRate();
    void OnInternet();
    void OnDictionary();
    void OnAbbreviations();
    void OnDirectory();
    void OnSummaryKillFocus();

    // Runs the Open Titles dialog (a hook for tests: the dialog's result and codes).
    virtual INT_PTR RunOpenTitlesDialog(CStringArray& codes);

    // ---- releases, projects, location, wage rate, the internet pages (ContentViewHome.cpp) --------------------------
    static constexpr const char* kRestartNotice = "Tarvex will automatically restart now so the changes can take effect.";
    static constexpr const char* kRestartFailed = "There was a problem trying to restart Tarvex. Please restart it manually.";
    static constexpr const char* kNoBrowser =
        "No Web Browser has been installed. One must be installed to connect to the Internet. Please refer to the "
        "documentation or on-line help for instructions.";
    static constexpr const char* kDefaultSummary = "Project Summary Goes Here";

    // Switches to the release in path; message 506 and nothing changes when it does not identify.
    void SetRelease(const CString& path);
    // The main window's caption: the product title (or the application title) and the project summary.
    CString MainWindowCaption() const;
    // Stores a pending change of the home summary edit 4320 as the project's "Summary" and notes.
    void SaveHomeSummary();
    // Each viewer saves and closes its CostList window.
    void CloseCostLists();
    // The switch to another project: RefreshProject, RefreshTitles and the project's location.
    void OpenProject();
    // After an update change: the notice, the main window destroyed (no shut-down page), the program
    // started again and the main loop ended (the last two once the command has returned).
    void RestartProgram();
    // The internet pages copied into the program folder's "INET/" and rewritten; the start page's path.
    CString PrepareInternetPages(const CString& userName, const CString& companyName);

protected:
    POINT CursorPos() const;

    DECLARE_MESSAGE_MAP()
};
