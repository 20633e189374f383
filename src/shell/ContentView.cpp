/*
 * Hosts four table viewers and their grids in one form view and shows either one of them or a home
 * page with titles and a project summary. Modes 1 to 4 pick a viewer and its grid; any other mode
 * means the home page, where the active viewer pointer is null. Frame hints, bar commands and grid
 * events all pass through that pointer, so switching modes redirects them together. Project, title
 * and location settings are read from ini and profile storage and pushed to all four viewers,
 * shown or not. The grids must exist before the initial update wires the frame's bars and loads
 * those settings.
 */
#include "shell/ContentView.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/ui/ColoredButton.h"
#include "shell/MainFrame.h"
#include "shell/OpenTitlesDlg.h"
#include "shell/RuvokApp.h"
#include "shell/ShellIds.h"
#include "shell/ViewHint.h"
#include "tables/TypedTables.h"
#include "viewer/CostListWindow.h"

#include <QWidget>

#include <cstdlib>

// The framework creates the view through its runtime class, so the class has to keep a constructor
// that takes no arguments.
IMPLEMENT_DYNCREATE(CContentView, CFormView)

BEGIN_MESSAGE_MAP(CContentView, CFormView)
    ON_COMMAND(IDC_GOTO, &CContentView::OnGoTo),
    ON_COMMAND(IDC_SEARCH, &CContentView::OnSearch),
    ON_COMMAND(IDC_BOOKMARK, &CContentView::OnBookmark),
    ON_COMMAND(IDC_COSTLIST, &CContentView::OnCostList),
    ON_COMMAND(IDC_TO_LIST, &CContentView::OnToList),
    ON_COMMAND(IDC_REFERENCES, &CContentView::OnReferences),
    ON_COMMAND(IDC_ALL_REFERENCES, &CContentView::OnAllReferences),
    ON_COMMAND(IDC_GRAPHIC, &CContentView::OnGraphic),
    ON_COMMAND(IDC_CREW, &CContentView::OnCrew),
    ON_COMMAND(IDC_TIPS, &CContentView::OnTips),
    ON_COMMAND(IDC_INDEX_ALL, &CContentView::OnIndexAll),
    ON_COMMAND(IDC_INDEX_DIVISION, &CContentView::OnIndexDivision),
    ON_COMMAND(IDC_INDEX_SECTION, &CContentView::OnIndexSection),
    ON_COMMAND(IDC_TITLE_CAPTION, &CContentView::OnTitleCaption),
    ON_EN_CHANGE(IDC_QUANTITY, &CContentView::OnQuantityChange),
    ON_COMMAND_RANGE(515, 522, &CContentView::OnColumnCheck),
    ON_COMMAND_RANGE(6124, 6124, &CContentView::OnColumnCheck),
    ON_COMMAND_RANGE(6025, 6025, &CContentView::OnColumnCheck),
    ON_COMMAND_RANGE(3142, 3147, &CContentView::OnColumnCheck),
    ON_CBN_SELCHANGE(IDC_MODEL_WALL, &CContentView::OnWallChange),
    ON_CBN_SELCHANGE(IDC_MODEL_FRAME, &CContentView::OnFrameChange),
    ON_COMMAND(IDC_OPEN_TITLES, &CContentView::OnOpenTitles),
    ON_COMMAND(IDC_OPEN_RELEASE, &CContentView::OnOpenRelease),
    ON_COMMAND(IDC_SELECT_PROJECT, &CContentView::OnSelectProject),
    ON_COMMAND(IDC_SELECT_LOCATION, &CContentView::OnLocation),
    ON_COMMAND(IDC_LOCATION_CAPTION, &CContentView::OnLocation),
    ON_COMMAND(IDC_SELECT_WAGE, &CContentView::OnWageRate),
    ON_COMMAND(IDC_WAGE_CAPTION, &CContentView::OnWageRate),
    ON_COMMAND(IDC_INTERNET, &CContentView::OnInternet),
    ON_COMMAND(IDC_DICTIONARY, &CContentView::OnDictionary),
    ON_COMMAND(IDC_ABBREVIATIONS, &CContentView::OnAbbreviations),
    ON_COMMAND(IDC_DIRECTORY, &CContentView::OnDirectory),
    ON_EN_KILLFOCUS(IDC_HOME_SUMMARY, &CContentView::OnSummaryKillFocus),
END_MESSAGE_MAP()

namespace {

// Section name shared by the reader and the writer of the open title codes, in the project's ini
// file and in the profile alike.
constexpr const char* kCodes = "Codes";

// Yields null when there is no application object or it is of another class, so callers test the
// result before use.
CRuvokApp* RuvokApp() { return dynamic_cast<CRuvokApp*>(AfxGetApp()); }

// The grid as a child of the view, whether the control takes its parent as a window object or a widget.
template <class Grid>
BOOL CreateGrid(Grid& grid, CWnd* parent, const RECT& rect, UINT id)
{
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // The choice is made at compile time from the grid's own Create signature. The check has to
    // stay inside a template, because only there is the branch that does not fit dropped instead
    // of failing to compile.
    if constexpr (requires { grid.Create("Spreadsheet", "", style, rect, parent, id); })
        return grid.Create("Spreadsheet", "", style, rect, parent, id);
    else
        return grid.Create("Spreadsheet", "", style, rect, parent->GetSafeHwnd(), id);
}

}  // namespace

// Only the addresses of the grids are handed to the viewers here; the grid windows do not exist
// until OnCreate. The view also registers itself with the application.
CContentView::CContentView() : CFormView(IDD_CONTENT_VIEW)
{
    m_crTitles = theSettings.m_crHomeEditBack;
    m_crStatics = theSettings.m_crHomeEditBack;
    m_units.SetGrid(&m_unitsGrid);
    m_assm.SetGrid(&m_assmGrid);
    m_div17.SetGrid(&m_div17Grid);
    m_model.SetGrid(&m_modelGrid);
    if (CRuvokApp* app = RuvokApp()) app->m_pContentView = this;
}

CContentView::~CContentView()
{
    // The pointer is cleared only if it still names this view, so destroying an old view does not
    // unregister another one that has taken its place.
    if (CRuvokApp* app = RuvokApp(); app && app->m_pContentView == this) app->m_pContentView = nullptr;
}

// Null when the parent frame is absent or of another class; each caller in this code checks for
// that.
CMainFrame* CContentView::GetMainFrame() const { return dynamic_cast<CMainFrame*>(GetParentFrame()); }

// Pairs with GridOfMode: both must keep the same mode numbers, or a viewer would be shown with
// another viewer's grid. Loops over 1 to 4 use the result unchecked, while a mode outside that
// range gives null.
CViewer* CContentView::ViewerOfMode(int mode)
{
    switch (mode) {
    case 1: return &m_units;
    case 2: return &m_assm;
    case 3: return &m_div17;
    case 4: return &m_model;
    default: return nullptr;
    }
}

CSpreadSheet* CContentView::GridOfMode(int mode)
{
    switch (mode) {
    case 1: return &m_unitsGrid;
    case 2: return &m_assmGrid;
    case 3: return &m_div17Grid;
    case 4: return &m_modelGrid;
    default: return nullptr;
    }
}

// Creates the grids parked, in mode order, and connects their events. A return of -1 makes window
// creation fail, so later code can count on all four grids having been created.
int CContentView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFormView::OnCreate(lpCreateStruct) == -1) return -1;
    // Indexed by mode - 1, so the order must follow GridOfMode: mode 3, for example, takes ids[2],
    // the Div17 grid.
    const UINT ids[4] = {IDC_UNITS_GRID, IDC_ASSM_GRID, IDC_DIV17_GRID, IDC_MODEL_GRID};
    for (int mode = 1; mode <= 4; ++mode) {
        CSpreadSheet* grid = GridOfMode(mode);
        if (!CreateGrid(*grid, this, kParkedRect, ids[mode - 1])) return -1;
        // Every grid's events go to the active viewer, whichever grid raised them.
        CSpreadSheetEvents events;
        // The lambdas capture the view and read the active viewer when the event fires. A mode
        // switch therefore needs no rewiring, and an event that arrives on the home page is
        // dropped.
        events.OnLeaveCell = [this](long c, long r, long nc, long nr, BOOL* cancel) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridLeaveCell(c, r, nc, nr, cancel);
        };
        events.OnTopLeftChange = [this](long ol, long ot, long nl, long nt) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridTopLeftChange(ol, ot, nl, nt);
        };
        // With no active viewer the output arguments are left exactly as the grid passed them in.
        events.OnQueryData = [this](long row, long needed, long* loaded, short direction, BOOL* atTop, BOOL* atBottom) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridQueryData(row, needed, loaded, direction, atTop, atBottom);
        };
        events.OnClick = [this](long c, long r) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridDblClick(c, r);
        };
        events.OnDrawHeaderCell = [this](long c, long r, long x, long y, long w, long h, long v7, long v8) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridCellEvent(c, r, x, y, w, h, v7, v8);
        };
        events.OnMouseDown = [this](short b, short s, long x, long y) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridMouseDown(b, s, x, y);
        };
        events.OnMouseMove = [this](short b, short s, long x, long y) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridMouseMove(b, s, x, y);
        };
        events.OnMouseUp = [this](short b, short s, long x, long y) {
            if (m_pActiveViewer) m_pActiveViewer->OnGridMouseUp(b, s, x, y);
        };
        events.OnColWidthChange = [this](long first, long last) {
            if (m_pActiveViewer) m_pActiveViewer->UpdateColumnCheckboxes(first, last, TRUE);
        };
        grid->SetEvents(events);
    }
    return 0;
}

void CContentView::DoDataExchange(CDataExchange* pDX)
{
    // The four grids are made with the view (OnCreate) and bound to their viewers by the constructor.
    CFormView::DoDataExchange(pDX);
}

// ---- initial update ------------------------------------------------------------------------------------------------

void CContentView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The home controls start hidden. SwitchMode later shows the titles and the summary in mode 0,
    // but it does not touch the location and hidden controls.
    for (UINT id : {IDC_HOME_TITLES, IDC_HOME_LOCATION, IDC_HOME_SUMMARY, IDC_HOME_HIDDEN})
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(SW_HIDE);
    // The data folder is set before RefreshTitles below, which calls SetTitles on every viewer.
    for (int mode = 1; mode <= 4; ++mode) ViewerOfMode(mode)->m_strDataPath = theSettings.m_strDataFolder;

    // Each bar gets a pointer to the viewer it serves, and each viewer is bound to its bar's
    // buttons and edit controls. The additives bar works for the models viewer and also lends it a
    // grid.
    if (CMainFrame* frame = GetMainFrame()) {
        frame->m_wndUnitsToolBar.m_pOwnerViewer = &m_units;
        frame->m_wndUnitsCostCalc.m_pOwnerViewer = &m_units;
        frame->m_wndAssmToolBar.m_pOwnerViewer = &m_assm;
        frame->m_wndAssmCostCalc.m_pOwnerViewer = &m_assm;
        frame->m_wndDiv17ToolBar.m_pOwnerViewer = &m_div17;
        frame->m_wndDiv17CostCalc.m_pOwnerViewer = &m_div17;
        frame->m_wndModelToolBar.m_pOwnerViewer = &m_model;
        frame->m_wndModelCostCalc.m_pOwnerViewer = &m_model;
        frame->m_wndModelSelectBar.m_pOwnerViewer = &m_model;
        frame->m_wndCommonAdditives.m_viewer = &m_model;
        frame->m_wndCommonAdditives.m_targetWnd = &m_modelGrid;
        m_model.m_additivesGrid = frame->m_wndCommonAdditives.GetGrid();
        m_units.BindButtons(&frame->m_wndUnitsToolBar);
        m_units.BindEditControls(&frame->m_wndUnitsCostCalc);
        m_assm.BindButtons(&frame->m_wndAssmToolBar);
        m_assm.BindEditControls(&frame->m_wndAssmCostCalc);
        m_div17.BindButtons(&frame->m_wndDiv17ToolBar);
        m_div17.BindEditControls(&frame->m_wndDiv17CostCalc);
        m_model.BindButtons(&frame->m_wndModelToolBar);
        m_model.BindEditControls(&frame->m_wndModelCostCalc);
    }
    if (AfxGetApp()) {
        // The order matters: RefreshProject copies the project file's zip code, area and city into
        // the profile, and the SetLocation call below reads them from there. Reversed, the
        // location of the previously stored profile would be applied and written into the project
        // file.
        RefreshProject();
        RefreshTitles();
        SetLocation(AppGetProfileString("Project", "Zip Code", ""), AppGetProfileString("Project", "Area", ""),
                    AppGetProfileString("Project", "City", "National Average Costs"));
    }
    if (CMainFrame* frame = GetMainFrame()) frame->BroadcastViewerMode();
}

// ---- hints ---------------------------------------------------------------------------------------------------------

void CContentView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (pSender == this) return;
    // The framework's own initial update passes a null hint; it fails this cast and is ignored, as
    // is any hint of another class.
    auto* hint = dynamic_cast<CViewHint*>(pHint);
    if (!hint) return;
    switch (hint->m_nCode) {
    case HintCurrentRowChanged:
        if (m_pActiveViewer) m_pActiveViewer->UpdateCurrentLine();
        break;
    case HintTopRowChanged:
        if (m_pActiveViewer) m_pActiveViewer->SyncCurrentRow();
        break;
    case HintModeChanged:
        SwitchMode(hint->m_nMode);
        break;
    case HintAdditivesCleared:
        // Only the models viewer is tied to the additives grid, so the hint means nothing while
        // another viewer is active.
        if (m_pActiveViewer == &m_model) m_model.ResetScrollState();
        break;
    case HintGoToUnitLine:
    case HintGoToMF95UnitLine:
        GoToLine(*hint);
        break;
    default:
        break;
    }
}

// Keeps the mode number and the viewer pointer in step: mode 0 goes with null, modes 1 to 4 with
// their viewer. Asking for the current mode again skips the activation calls but still refreshes
// the home controls and grid positions.
void CContentView::SwitchMode(int mode)
{
    CWaitCursor wait;
    if (mode != m_nActiveMode) {
        // The old viewer is deactivated while it is still the active one, so grid events raised
        // during the call still reach it.
        if (m_pActiveViewer) m_pActiveViewer->Activate(FALSE);
        if (mode >= 1 && mode <= 4) {
            m_nActiveMode = mode;
            m_pActiveViewer = ViewerOfMode(mode);
            m_pActiveViewer->Activate(TRUE);
        } else {
            m_nActiveMode = 0;
            m_pActiveViewer = nullptr;
        }
    }
    for (UINT id : {IDC_HOME_TITLES, IDC_HOME_SUMMARY})
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(m_nActiveMode == 0 ? SW_SHOW : SW_HIDE);
    CRect client;
    GetClientRect(&client);
    PlaceGrids(client.Width(), client.Height());
}

// Gives the active viewer's grid the whole client area and moves the others to the parked
// rectangle. The grids are never hidden here, only moved; on the home page all four are parked.
void CContentView::PlaceGrids(int cx, int cy)
{
    for (int mode = 1; mode <= 4; ++mode) {
        QWidget* w = GridOfMode(mode)->GetWidget();
        if (!w) continue;
        const RECT rc = ViewerOfMode(mode) == m_pActiveViewer && m_pActiveViewer ? RECT{0, 0, cx, cy} : kParkedRect;
        // setGeometry wants a width and a height, so the right and bottom edges are converted.
        w->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    }
}

// Handles two kinds of hint. A unit line is searched for directly in whichever viewer is active;
// an MF95 line is first translated to a key through the reference table, and only in mode 1.
void CContentView::GoToLine(const CViewHint& hint)
{
    if (!m_pActiveViewer) return;
    CString text = RemoveSpaces(FormatLineNumber(hint.m_strText));
    if (hint.m_nCode == HintGoToUnitLine) {
        m_pActiveViewer->FindLine(text, nullptr, TRUE, FALSE);
        return;
    }
    if (m_nActiveMode != 1) return;
    // The table lookup uses eight characters, so short input is filled with zeros and long input
    // is cut: 0331 becomes 03310000.
    text = (text + "00000000").Left(8);
    CString key;
    CMFXRefTable table;
    if (table.Open(m_units.m_strDataPath.str())) {
        // The key is taken only if the text is found, its record can be selected and the cursor
        // can be moved to it. If any step fails, key stays empty and the fallback below applies.
        const int offset = table.FindString(text, 1, false);
        if (offset >= 0 && table.SelectByKey(TeskSelectNew, table.m_MFLineNumField, offset) && table.GoToSelected(1) >= 0)
            key = table.m_CsiLineNum.c_str();
        table.Close();
    }
    if (key.IsEmpty()) {
        // Without a translation the search goes to the division given by the first two digits.
        // 09250000 leads to 09, while 17000000 is outside 1 to 16 and leads to 01, as does blank
        // input, which was padded to zeros.
        key = text.Left(2);
        const int division = atoi(key);
        if (division < 1 || division > 16) key = "01";
    }
    m_pActiveViewer->FindLine(key, nullptr, TRUE, FALSE);
}

LONG CContentView::OnIdle(LONG lCount)
{
    // On the home page there is nothing to fill, so the count goes back unchanged.
    if (m_pActiveViewer) return m_pActiveViewer->OnIdleFill(lCount);
    return lCount;
}

BOOL CContentView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The message map gets the first chance. What it leaves unhandled, with an id above the
    // navigation threshold, is passed to the viewer as a pick from a navigation menu. The lParam
    // test is there because control notifications carry a window handle in it and menu commands do
    // not.
    const BOOL handled = CFormView::OnCommand(wParam, lParam);
    if (!handled && wParam != 0 && LOWORD(lParam) == 0 && wParam > kFirstNavigationCommand && m_pActiveViewer)
        m_pActiveViewer->OnNavigationPick(static_cast<UINT>(wParam));
    return handled;
}

void CContentView::OnSize(UINT nType, int cx, int cy)
{
    CFormView::OnSize(nType, cx, cy);
    // A zero width or height, as when minimized, would collapse the grids and give the home
    // controls negative sizes.
    if (!GetSafeHwnd() || cx == 0 || cy == 0) return;
    CWaitCursor wait;
    PlaceGrids(cx, cy);
    if (CMainFrame* frame = GetMainFrame()) {
        // The models viewer borrows these controls from the frame. The pointers must be set before
        // ShowModelImage runs below.
        m_model.m_modelPicture = &frame->m_modelPicture;
        m_model.m_wallCombo = &frame->m_wallCombo;
        m_model.m_frameCombo = &frame->m_frameCombo;
        m_model.m_modelNote = &frame->m_modelNote;
    }
    if (m_nActiveMode == 4 && m_pActiveViewer) m_model.ShowModelImage();
    // The titles take a fixed column from x 10 to 200, and the summary starts at 210 and leaves 10
    // pixels at the right. With a client width of 800 the summary is 580 wide and ends at 790.
    if (CWnd* titles = GetDlgItem(IDC_HOME_TITLES)) titles->MoveWindow(10, 10, 190, cy - 20);
    if (CWnd* summary = GetDlgItem(IDC_HOME_SUMMARY)) summary->MoveWindow(210, 10, cx - 220, cy - 20);
}

BOOL CContentView::OnEraseBkgnd(CDC* pDC)
{
    // The bitmap is loaded on the first erase and kept. If loading fails, FALSE tells the
    // framework that the background was not erased, and the next erase tries again.
    if (!m_background.m_bHasBitmap && !m_background.Load(IDB_VIEW_BACKGROUND)) return FALSE;
    CRect rc;
    // The window rectangle is converted to client coordinates, so the bitmap is laid out from the
    // window's outer corner, borders included.
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_background.Draw(pDC, rc);
    return TRUE;
}

HBRUSH CContentView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!pWnd || !pDC) return hbr;
    const int id = pWnd->GetDlgCtrlID();
    if (id == static_cast<int>(IDC_HOME_LOCATION) || id == static_cast<int>(IDC_HOME_HIDDEN) ||
        id == static_cast<int>(IDC_HOME_SUMMARY)) {
        m_crStatics = theSettings.m_crHomeEditBack;
        pDC->SetBkColor(m_crStatics);
        // The brush is a member because the control paints with it after this handler has
        // returned; a local brush would already be destroyed. It is created once and then reused.
        if (!m_brushStatics.GetSafeHandle()) m_brushStatics.CreateSolidBrush(m_crStatics);
        return m_brushStatics;
    }
    if (id == static_cast<int>(IDC_HOME_TITLES)) {
        m_crTitles = theSettings.m_crHomeEditBack;
        pDC->SetBkColor(m_crTitles);
        if (!m_brushTitles.GetSafeHandle()) m_brushTitles.CreateSolidBrush(m_crTitles);
        return m_brushTitles;
    }
    return hbr;
}

// ---- titles and project --------------------------------------------------------------------------------------------

BOOL CContentView::ReadOpenTitleCodes(CStringArray& codes)
{
    // The array is emptied first, so with no application object or no stored count the caller gets
    // an empty list, not old codes.
    codes.RemoveAll();
    if (!AfxGetApp()) return TRUE;
    const CString& config = theSettings.m_strProjectConfigFile;
    const long total = ReadIniInt(kCodes, "Total Codes", 0, config);
    for (long i = 0; i < total; ++i) {
        CString key;
        key.Format("Code %ld", i);
        const CString code = ReadIniString(kCodes, key, "", config);
        // Blank entries are skipped, so the array can be shorter than the stored total.
        if (!code.IsEmpty()) codes.Add(code);
    }
    return TRUE;
}

// Stores the codes in the profile and in the project's ini file; ReadOpenTitleCodes reads back
// only the latter. Entries beyond the new total are not deleted but are never read: going from
// five codes to three leaves Code 3 and Code 4 behind, out of reach of the count.
BOOL CContentView::WriteOpenTitleCodes(CStringArray& codes)
{
    const int total = static_cast<int>(codes.GetSize());
    AppWriteProfileInt(kCodes, "Total Codes", total);
    for (int i = 0; i < total; ++i) {
        CString key;
        key.Format("Code %d", i);
        AppWriteProfileString(kCodes, key, codes[i]);
    }
    const CString& config = theSettings.m_strProjectConfigFile;
    WriteIniInt(kCodes, "Total Codes", total, config);
    for (int i = 0; i < total; ++i) {
        CString key;
        key.Format("Code %d", i);
        WriteIniString(kCodes, key, codes[i], config);
    }
    return TRUE;
}

// Appends the update notice to the home text when the location prefix names the current data year
// but not the current quarter, at most six times per year key. January and years up to 1998 are
// left out. With data year 2024, a call in May builds the stamp 2024 Q2.
void CContentView::ApplyUpdateNotice(const CTime& now, CString& text)
{
    const int month = now.GetMonth();
    if (now.GetYear() <= 1998 || month == 1) return;
    CString stamp = theSettings.m_strDataYear + " Q";
    if (month >= 2 && month <= 4)
        stamp += "1";
    else if (month >= 5 && month <= 7)
        stamp += "2";
    else if (month == 8 || month == 9)
        stamp += "3";
    else if (month >= 11)
        stamp += "4";
    stamp.MakeUpper();
    // Adding the stamp before cutting makes an empty prefix come out equal to the stamp, so it
    // counts as current. It also keeps a trailing space in the prefix from mattering.
    const CString prefix = (theSettings.m_strLocationPrefix + stamp).Left(stamp.GetLength());
    const CString key = (stamp + "0000").Left(4);
    if (prefix == stamp) {
        // Storing 6 uses up the whole allowance, so no later call shows the notice under this
        // year's key.
        WriteGlobalSettingInt(key, 6);
    } else if (key == (theSettings.m_strLocationPrefix + "0000").Left(4)) {
        // For example, prefix 2024 Q1 against stamp 2024 Q2 shares the key 2024, so the notice is
        // added and the counter goes up by one until it reaches 6.
        const int shown = GetGlobalSettingInt(key, 0);
        if (shown < 6) {
            WriteGlobalSettingInt(key, shown + 1);
            text += kUpdateNotice;
        }
    }
}

// Rebuilds everything that depends on the open titles: the codes are reread from the project file,
// matched against the book table, and the result goes to the home text, the wage captions, the
// mode buttons and the viewers. If the table does not open, all lists stay empty and the no-titles
// notice is shown.
void CContentView::RefreshTitles()
{
    ReadOpenTitleCodes(m_openTitleCodes);
    m_bookCodes.RemoveAll();
    m_wageTypes.RemoveAll();
    m_wageAvailability.RemoveAll();
    m_bHasUnits = m_bHasAssemblies = m_bHasDiv17 = m_bHasModels = FALSE;
    m_strTitleLetters.Empty();
    m_strHomeText.Empty();

    CTeskTable table;
    if (table.Open((theSettings.m_strDataFolder + "BookCode.tsk").str())) {
        const int fCode = table.GetFieldIndex("SecurityCode");
        const int fBook = table.GetFieldIndex("BookCode");
        const int fTitle = table.GetFieldIndex("Title");
        const int fSource = table.GetFieldIndex("DataSource");
        const int fOther = table.GetFieldIndex("OtherDataSource");
        const int fUnits = table.GetFieldIndex("HasUnits");
        const int fAssm = table.GetFieldIndex("HasAssemblies");
        const int fDiv17 = table.GetFieldIndex("HasDiv17");
        const int fModels = table.GetFieldIndex("HasModels");
        // A column missing from the table, or one without a value position, reads as an empty
        // string, so older or smaller tables simply give no Y flags.
        auto text = [&table](int field) -> CString {
            const int pos = field < 0 ? -1 : table.GetValuePos(field);
            return pos < 0 ? CString() : CString(table.GetText(table.GetValueAt(pos)));
        };
        table.SelectAll(1);
        for (int n = 0; n < table.GetRecordCount(); ++n) {
            if (!table.IsRecordSelected(n) || !table.LoadRecord(n)) continue;
            const CString code = text(fCode);
            const CString book = text(fBook);
            if (FindInStringArray(m_openTitleCodes, code) < 0 || book == "00") continue;
            // The letter comes from the record's position in the table, not from its place among
            // the open titles. With records 0 and 3 open the letters are AD, so a title keeps its
            // letter whatever else is open.
            m_strTitleLetters += static_cast<char>('A' + n);
            m_strHomeText += " " + text(fTitle) + "\r\n\r\n";
            // These three arrays grow together, so one index refers to the same title in all of
            // them.
            m_bookCodes.Add(book);
            m_wageTypes.Add(text(fSource));
            m_wageAvailability.Add(text(fOther));
            if (text(fUnits) == "Y") m_bHasUnits = TRUE;
            if (text(fAssm) == "Y") m_bHasAssemblies = TRUE;
            if (text(fDiv17) == "Y") m_bHasDiv17 = TRUE;
            if (text(fModels) == "Y") m_bHasModels = TRUE;
        }
        table.Close();
    }
    // Stored before the wage key below is built from the title mix id.
    StoreTitleMixId(m_strTitleLetters);

    CString currentWage;
    if (m_wageTypes.GetSize() > 0) {
        CString key;
        key.Format("Wage Rate for %s", GetTitleMixId().GetString());
        // Every title reads the same key, so a saved wage rate replaces all of them, while each
        // title's own data source serves as the default when nothing is saved.
        for (int i = 0; i < static_cast<int>(m_wageTypes.GetSize()); ++i)
            m_wageTypes[i] = ReadIniString("Settings", key, m_wageTypes[i], theSettings.m_strProjectConfigFile);
        currentWage = m_wageTypes[0];
    }

    CMainFrame* frame = GetMainFrame();
    if (frame) {
        // The first open title alone decides whether the wage controls are shown. A mask that is
        // empty or not numeric becomes 0 and hides them.
        m_nWageRateMask = m_wageAvailability.GetSize() > 0 ? atoi(m_wageAvailability[0]) : 0;
        const int show = m_nWageRateMask != 0 ? SW_SHOW : SW_HIDE;
        std::vector<CColoredButton*> wage = frame->WageCaptionButtons();
        const int n = atoi(currentWage);
        // Must match the order and number of the frame's wage caption buttons, since the loop
        // indexes it by button. The units viewer appears twice because it names the wage type for
        // two of them.
        CViewer* owners[5] = {&m_units, &m_units, &m_assm, &m_div17, &m_model};
        for (size_t i = 0; i < wage.size(); ++i) {
            if (!wage[i]->GetSafeHwnd()) continue;
            // The models tool bar's caption keeps its visibility.
            if (i < 4) wage[i]->ShowWindow(show);
            wage[i]->m_crLabel = theSettings.m_crNormalText;
            wage[i]->SetWindowText(owners[i]->GetWageTypeName(n));
            wage[i]->Invalidate();
        }
        if (CWnd* select = frame->m_wndHomeBar.GetDlgItem(IDC_SELECT_WAGE)) select->ShowWindow(show);
    }

    // The empty check comes before the update notice is added; otherwise the notice alone would
    // pass for title text and suppress this message.
    if (m_strHomeText.IsEmpty()) m_strHomeText = kNoTitlesNotice;
    ApplyUpdateNotice(Platform().Now(), m_strHomeText);
    SetDlgItemText(IDC_HOME_TITLES, m_strHomeText);

    if (frame) frame->LayoutModeButtons(m_bHasUnits, m_bHasAssemblies, m_bHasDiv17, m_bHasModels);

    for (int mode = 1; mode <= 4; ++mode) ViewerOfMode(mode)->SetTitles(m_bookCodes, m_wageTypes, mode == m_nActiveMode);
    // The CostList window checks its lines against the new titles.
    CheckActiveCostList();
}

// Reloads what belongs to the current project. Its file paths go to every viewer: each has its own
// cost list file, and all four share one bookmark file.
void CContentView::RefreshProject()
{
    // Has to run before the summary control's text is replaced further down.
    SaveHomeSummary();
    const CString caption = MainWindowCaption();
    const CString& config = theSettings.m_strProjectConfigFile;
    if (AfxGetApp()) {
        for (const char* key : {"Zip Code", "Area", "City"}) {
            // The project file wins and the profile value is only the default; the result goes
            // back to the profile for later readers.
            const CString value = ReadIniString("Settings", key, AppGetProfileString("Project", key, ""), config);
            AppWriteProfileString("Project", key, value);
        }
    }
    const CString summary = theSettings.m_strProjectSummary + "\r\n\r\n" + ReadIniText("Settings", config);

    const char* lists[4] = {"%s/Project.UDL", "%s/Project.ADL", "%s/Project.DDL", "%s/Project.MDL"};
    for (int mode = 1; mode <= 4; ++mode) {
        CViewer* viewer = ViewerOfMode(mode);
        viewer->m_strProjectCostList.Format(lists[mode - 1], theSettings.m_strProjectPath.GetString());
        CollapseBackslashes(viewer->m_strProjectCostList);
        viewer->m_strBookmarkFile.Format("%s/Project.MRK", theSettings.m_strProjectPath.GetString());
        CollapseBackslashes(viewer->m_strBookmarkFile);
    }
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_HOME_SUMMARY))) {
        edit->SetWindowText(summary);
        // Selecting from the end to the end puts the caret after the last character, so the scroll
        // below shows the end of the summary.
        edit->SetSel(summary.GetLength(), summary.GetLength());
        edit->ScrollCaret();
    } else {
        SetDlgItemText(IDC_HOME_SUMMARY, summary);
    }
    if (CWnd* main = GetMainFrame()) main->SetWindowText(caption);
}

// Saves the location in the profile and the project file, then shows it in the home control, the
// bar captions and the viewers.
void CContentView::SetLocation(const CString& zip, const CString& area, const CString& city)
{
    if (AfxGetApp()) {
        AppWriteProfileString("Project", "Zip Code", zip);
        AppWriteProfileString("Project", "Area", area);
        AppWriteProfileString("Project", "City", city);
        const CString& config = theSettings.m_strProjectConfigFile;
        WriteIniString("Settings", "Zip Code", zip, config);
        WriteIniString("Settings", "Area", area, config);
        WriteIniString("Settings", "City", city, config);
    }
    CString caption = city;
    const CString postal = StateToPostalCode(area);
    // The full form needs all three parts: Boston, MA and 02108 give Boston, MA (02108). If one is
    // missing the caption is just the city.
    if (!zip.IsEmpty() && !city.IsEmpty() && !postal.IsEmpty()) caption = city + ", " + postal + " (" + zip + ")";
    int split = 0;
    if (caption.GetLength() > 2 && caption != "National Average Costs") {
        split = 15;
        // This is a reference, so the added space is stored in the global setting itself. The test
        // of the last character keeps repeated calls from adding more spaces.
        CString& prefix = theSettings.m_strLocationPrefix;
        if (!prefix.IsEmpty()) {
            if (prefix[prefix.GetLength() - 1] != ' ') prefix += " ";
            caption = prefix + caption;
        }
    } else {
        caption = theSettings.m_strDataYear + " National Average Costs";
    }
    SetDlgItemText(IDC_HOME_LOCATION, caption);
    if (CMainFrame* frame = GetMainFrame()) {
        for (CColoredButton* button : frame->LocationCaptionButtons()) {
            button->m_nSplit = split;
            if (button->GetSafeHwnd()) {
                button->SetWindowText(" " + caption);
                button->Invalidate();
            }
        }
    }
    // All viewers hold the new caption before the first of them is told the new zip code. The flag
    // in the second loop is true only for the viewer on display.
    for (int mode = 1; mode <= 4; ++mode) ViewerOfMode(mode)->m_strLocationCaption = caption;
    for (int mode = 1; mode <= 4; ++mode) ViewerOfMode(mode)->SetLocation(zip, mode == m_nActiveMode);
    CheckActiveCostList();
}

// Does nothing on the home page or when the active viewer has no cost list window.
void CContentView::CheckActiveCostList()
{
    if (m_pActiveViewer && m_pActiveViewer->m_pCostList) m_pActiveViewer->m_pCostList->CheckLines(FALSE);
}

void CContentView::CloseActiveCostList()
{
    if (m_pActiveViewer) m_pActiveViewer->CloseCostList();
}

// ---- bar commands --------------------------------------------------------------------------------------------------

POINT CContentView::CursorPos() const
{
    // Zero-initialized, so a failed query gives the screen origin and not garbage. The position is
    // in screen coordinates.
    POINT p{};
    GetCursorPos(&p);
    return p;
}

void CContentView::OnGoTo() { if (m_pActiveViewer) m_pActiveViewer->ShowGoToLineWindow(); }
void CContentView::OnSearch() { if (m_pActiveViewer) m_pActiveViewer->ShowSearchOnKeywordWindow(); }
void CContentView::OnBookmark() { if (m_pActiveViewer) m_pActiveViewer->ShowBookmarksWindow(); }
void CContentView::OnCostList() { if (m_pActiveViewer) m_pActiveViewer->ShowCostList(); }
void CContentView::OnToList() { if (m_pActiveViewer) m_pActiveViewer->AddCurrentLineToCostList(); }

// A bar command carries no mouse position, so this handler and the ones like it below take the
// cursor's position and let the viewer open its window or menu there.
void CContentView::OnReferences()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowReferences(p.x, p.y, -1, 0);
}

void CContentView::OnAllReferences()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowAllReferencesMenu(p.x, p.y, -1);
}

void CContentView::OnGraphic()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowGraphic(p.x, p.y, -1);
}

void CContentView::OnCrew()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowCrew(p.x, p.y, -1);
}

void CContentView::OnTips()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowTips(p.x, p.y, -1);
}

void CContentView::OnIndexAll()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowIndexMenuAll(p.x, p.y);
}

void CContentView::OnIndexDivision()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowIndexMenuDivision(p.x, p.y);
}

void CContentView::OnIndexSection()
{
    const POINT p = CursorPos();
    if (m_pActiveViewer) m_pActiveViewer->ShowIndexMenuSection(p.x, p.y, -1);
}

void CContentView::OnTitleCaption() { MessageBeep(static_cast<UINT>(-1)); }

void CContentView::OnQuantityChange()
{
    if (m_pActiveViewer) m_pActiveViewer->UpdateLinkedControls(-1, 1.0);
}

// Flips the check box in code and then has the viewer apply the column settings. Several separate
// id ranges of the message map end up here.
void CContentView::OnColumnCheck(UINT nID)
{
    if (!m_pActiveViewer) return;
    // The focused control is used if its id matches; otherwise the box is looked up in the cost
    // bar of the active mode.
    CWnd* button = CWnd::GetFocus();
    if (!button || static_cast<UINT>(button->GetDlgCtrlID()) != nID) {
        CMainFrame* frame = GetMainFrame();
        CWnd* bar = frame ? frame->CostCalcBarOfMode(m_nActiveMode) : nullptr;
        button = bar ? bar->GetDlgItem(static_cast<int>(nID)) : nullptr;
    }
    if (button) {
        const LRESULT state = button->SendMessage(BM_GETCHECK, 0, 0);
        // Turns 0 into 1 and 1 into 0, which relies on the box having just two states.
        button->SendMessage(BM_SETCHECK, static_cast<WPARAM>(1 - state), 0);
    }
    m_pActiveViewer->ApplyColumnCheckboxes();
}

// The argument tells the models viewer which of the two combo boxes changed, 0 for the wall and 1
// for the frame.
void CContentView::OnWallChange() { if (m_pActiveViewer == &m_model) m_model.SelectRowFromCombos(0); }
void CContentView::OnFrameChange() { if (m_pActiveViewer == &m_model) m_model.SelectRowFromCombos(1); }

// The codes go in as the initial choice and come out changed only on OK; after a cancel the
// caller's array is as it was.
INT_PTR CContentView::RunOpenTitlesDialog(CStringArray& codes)
{
    COpenTitlesDlg dlg(this);
    dlg.m_strDataFolder = theSettings.m_strDataFolder;
    dlg.m_titleCodes.Copy(codes);
    const INT_PTR result = dlg.DoModal();
    if (result == IDOK) codes.Copy(dlg.m_titleCodes);
    return result;
}

void CContentView::OnOpenTitles()
{
    if (m_pActiveViewer) {
        // Alt+T is the viewer's Tips there.
        OnTips();
        return;
    }
    SaveHomeSummary();
    CStringArray codes;
    // The dialog works on a copy, so cancelling leaves the view's own list alone.
    codes.Copy(m_openTitleCodes);
    if (RunOpenTitlesDialog(codes) != IDOK) return;
    // Must come before RefreshTitles, which rereads the codes from the project file and would
    // otherwise bring back the old selection.
    WriteOpenTitleCodes(codes);
    RefreshTitles();
}

// The home-page commands are in ContentViewHome.cpp.
