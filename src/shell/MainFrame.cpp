/*
 * Builds the program's main window and steers it between five modes, numbered 0 to 4.
 * PreCreateWindow loads the settings first, because the table cache limits, the bar colours and
 * the minimum size are taken from them; OnCreate then has CreateBars make the bars and subclass
 * their controls. The mode buttons end in SetViewerMode, which recolours them, stores
 * m_nViewerMode and lets BroadcastViewerMode inform the views and swap the visible bars. Messages
 * to the views go through SendHint, which stamps them with the stored mode. Activating the window
 * also scans the titles of top-level windows for a command.
 */
#include "shell/MainFrame.h"

#include "common/AppSettings.h"
#include "common/Helpers.h"
#include "common/Profile.h"
#include "common/WindowHelpers.h"
#include "common/ui/ToggleMessageDlg.h"
#include "framework/core/Paths.h"
#include "shell/ContentView.h"
#include "shell/Release.h"
#include "shell/ShellIds.h"
#include "shell/SplashWnd.h"
#include "shell/TitleCommand.h"
#include "shell/ViewHint.h"
#include "tables/TeskFile.h"
#include "viewer/SpreadSheet.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_COMMAND(IDC_MODE_HOME, &CMainFrame::OnModeHome),
    ON_COMMAND(IDC_MODE_UNITS, &CMainFrame::OnModeUnits),
    ON_COMMAND(IDC_MODE_ASSM, &CMainFrame::OnModeAssm),
    ON_COMMAND(IDC_MODE_DIV17, &CMainFrame::OnModeDiv17),
    ON_COMMAND(IDC_MODE_MODELS, &CMainFrame::OnModeModels),
    ON_COMMAND(IDC_HELP_BUTTON, &CMainFrame::OnHelpButton),
    ON_COMMAND(IDC_CALC, &CMainFrame::OnCalculator),
    ON_COMMAND(IDC_QUANTITY_BUTTON, &CMainFrame::OnQuantityButton),
    ON_EN_SETFOCUS(IDC_QUANTITY, &CMainFrame::OnQuantitySetFocus),
    ON_COMMAND(IDC_CLEAR_ADDITIVES, &CMainFrame::OnClearAdditives),
    ON_COMMAND(IDC_ADDITIVES, &CMainFrame::OnAdditives),
    ON_UPDATE_COMMAND_UI(IDC_ADDITIVES, &CMainFrame::OnUpdateAlwaysEnabled),
    ON_UPDATE_COMMAND_UI_RANGE(IDC_TITLE_CAPTION, IDC_INDEX_SECTION, &CMainFrame::OnUpdateAlwaysEnabled),
    ON_UPDATE_COMMAND_UI_RANGE(IDC_QUANTITY_BUTTON, IDC_MODE_HOME, &CMainFrame::OnUpdateAlwaysEnabled),
    ON_UPDATE_COMMAND_UI(IDC_CLEAR_ADDITIVES, &CMainFrame::OnUpdateClearAdditives),
END_MESSAGE_MAP()

namespace {

// Adapter for the hook in CColoredDialogBar::s_calls, which passes a plain CFrameWnd. The
// dynamic_cast turns a null pointer or another frame class into a no-op.
void SendTopRowHintOf(CFrameWnd* pFrame)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(pFrame)) frame->SendTopRowHint();
}

void SendCurrentRowHintOf(CFrameWnd* pFrame)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(pFrame)) frame->SendCurrentRowHint();
}

constexpr UINT kModeButtonIds[5] = {IDC_MODE_HOME, IDC_MODE_UNITS, IDC_MODE_ASSM, IDC_MODE_DIV17, IDC_MODE_MODELS};

}  // namespace

CMainFrame::CMainFrame()
{
    // s_calls is static and shared by the bars. It receives free functions instead of a pointer to
    // this frame, so nothing in it dangles once the frame is destroyed.
    CColoredDialogBar::s_calls.sendTopRowHint = &SendTopRowHintOf;
    CColoredDialogBar::s_calls.sendCurrentRowHint = &SendCurrentRowHintOf;
    m_windowPosition.Init(this, TRUE, TRUE, "Main Window", TRUE);
}

// The toggle buttons come from new in CreateBars and are owned by m_checkButtons; the other button
// objects are members and go with the frame.
CMainFrame::~CMainFrame()
{
    for (CColoredToggleButton* button : m_checkButtons) delete button;
    m_checkButtons.clear();
}

// BroadcastViewerMode walks this list to show and hide bars, so a bar left out here would keep its
// visibility through mode changes.
std::vector<CColoredDialogBar*> CMainFrame::AllBars()
{
    return {&m_wndModeBar, &m_wndInternetBar, &m_wndHomeBar, &m_wndUnitsCostCalc, &m_wndUnitsToolBar,
            &m_wndAssmCostCalc, &m_wndAssmToolBar, &m_wndDiv17CostCalc, &m_wndDiv17ToolBar,
            &m_wndModelCostCalc, &m_wndModelToolBar, &m_wndModelSelectBar};
}

// An unknown mode gives an empty list, for which BroadcastViewerMode hides all bars except the
// mode bar.
std::vector<CColoredDialogBar*> CMainFrame::BarsOfMode(int mode)
{
    switch (mode) {
    case 0: return {&m_wndHomeBar, &m_wndInternetBar};
    case 1: return {&m_wndUnitsToolBar, &m_wndUnitsCostCalc};
    case 2: return {&m_wndAssmToolBar, &m_wndAssmCostCalc};
    case 3: return {&m_wndDiv17ToolBar, &m_wndDiv17CostCalc};
    case 4: return {&m_wndModelToolBar, &m_wndModelSelectBar, &m_wndModelCostCalc};
    default: return {};
    }
}

// Mode 0 has no cost bar and gives null, as does a number outside 1 to 4; GetActiveQuantityEdit
// tests for that.
CColoredDialogBar* CMainFrame::CostCalcBarOfMode(int mode)
{
    switch (mode) {
    case 1: return &m_wndUnitsCostCalc;
    case 2: return &m_wndAssmCostCalc;
    case 3: return &m_wndDiv17CostCalc;
    case 4: return &m_wndModelCostCalc;
    default: return nullptr;
    }
}

// Index 1 sits on the mode bar, the even ones on the five bars that CreateBars walks through.
// Index 0 is the help button and belongs to neither caption list.
std::vector<CColoredButton*> CMainFrame::LocationCaptionButtons()
{
    return {&m_captionButtons[1], &m_captionButtons[2], &m_captionButtons[4], &m_captionButtons[6],
            &m_captionButtons[8], &m_captionButtons[10]};
}

// The odd indices from 3 up. The mode bar has no wage button, hence five entries here against six
// location buttons.
std::vector<CColoredButton*> CMainFrame::WageCaptionButtons()
{
    return {&m_captionButtons[3], &m_captionButtons[5], &m_captionButtons[7], &m_captionButtons[9], &m_captionButtons[11]};
}

// Null when there is no active view or when it is of another class, so callers have to test the
// result.
CContentView* CMainFrame::GetContentView() const { return dynamic_cast<CContentView*>(GetActiveView()); }

// ---- creation --------------------------------------------------------------------------------------------------

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The hooks return nothing, so a refusal by DiscoverDataFolder comes back through the captured
    // flag. The flag is a local taken by reference: the hook must not be called after this
    // function has returned.
    CAppSettings::LoadHooks hooks;
    hooks.makeMenuFolder = [] { MakeMenuFolder(); };
    BOOL declined = FALSE;
    hooks.discoverDataFolder = [&declined] { declined = !DiscoverDataFolder(); };
    theSettings.LoadSettings(hooks);
    // Without a data folder the frame is not created: FALSE makes the window creation fail, and 1
    // is recorded as the application's exit code.
    if (declined) {
        if (CWinApp* app = AfxGetApp()) app->m_nExitCode = 1;
        return FALSE;
    }
    // The table code has its own settings object. The values are copied once here, so a later
    // change in theSettings does not reach it by itself.
    CTeskSettings& tables = TeskSettings();
    tables.readCache = theSettings.m_bReadCache != FALSE;
    tables.minimumCacheSize = theSettings.m_nMinCacheSize;
    tables.maximumCacheSize = theSettings.m_nMaxCacheSize;

    // The handle is cleared after the menu is destroyed, because the window creation that follows
    // would otherwise be given a dead menu.
    if (cs.hMenu) {
        ::DestroyMenu(cs.hMenu);
        cs.hMenu = nullptr;
    }
    // Without FWS_ADDTOTITLE the framework does not add the document name to the caption; without
    // WS_VISIBLE the window stays hidden until it is shown explicitly.
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE | WS_VISIBLE);
    cs.style |= WS_MAXIMIZE;

    // The rectangle passed in by the framework serves as the default for the saved one.
    CWindowPosition::Rect defaults{cs.x, cs.y, cs.cx, cs.cy};
    const CWindowPosition::Rect saved = m_windowPosition.GetSavedRect(defaults);
    cs.x = saved.left;
    cs.y = saved.top;
    cs.cx = saved.width;
    cs.cy = saved.height;
    m_windowPosition.Activate();
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    // The base class calls this from within its own OnCreate, so the splash screen is up before
    // CreateBars starts its longer work.
    CSplashWnd::ShowSplashScreen(this);
    return CFrameWnd::OnCreateClient(lpcs, pContext);
}

// Works in stages, since a control can be subclassed only after its bar exists. A bar or a
// required control that is missing returns FALSE, which makes OnCreate return -1 and ends the
// creation of the window.
BOOL CMainFrame::CreateBars()
{
    struct BarSpec {
        CColoredDialogBar* bar;
        UINT templateId;
        UINT style;
        // The four cost bars share IDW_COSTCALC_BAR, so a lookup by this id cannot tell them
        // apart; CostCalcBarOfMode does.
        UINT barId;
        // TRUE for the mode bar and the two bars of mode 0, which matches the initial
        // m_nViewerMode of 0.
        BOOL visible;
    };
    // Creation order decides the docking order.
    const BarSpec specs[] = {
        {&m_wndModeBar, IDD_MODE_BAR, CBRS_TOP, IDD_MODE_BAR, TRUE},
        {&m_wndHomeBar, IDD_HOME_BAR, CBRS_TOP, IDD_HOME_BAR, TRUE},
        {&m_wndInternetBar, IDD_INTERNET_BAR, CBRS_BOTTOM, IDD_INTERNET_BAR, TRUE},
        {&m_wndUnitsToolBar, IDD_UNITS_TOOLBAR, CBRS_TOP, IDD_UNITS_TOOLBAR, FALSE},
        {&m_wndUnitsCostCalc, IDD_UNITS_COSTCALC, CBRS_BOTTOM, IDW_COSTCALC_BAR, FALSE},
        {&m_wndAssmToolBar, IDD_ASSM_TOOLBAR, CBRS_TOP, IDD_ASSM_TOOLBAR, FALSE},
        {&m_wndAssmCostCalc, IDD_ASSM_COSTCALC, CBRS_BOTTOM, IDW_COSTCALC_BAR, FALSE},
        {&m_wndDiv17ToolBar, IDD_DIV17_TOOLBAR, CBRS_TOP, IDD_DIV17_TOOLBAR, FALSE},
        {&m_wndDiv17CostCalc, IDD_DIV17_COSTCALC, CBRS_BOTTOM, IDW_COSTCALC_BAR, FALSE},
        {&m_wndModelToolBar, IDD_MODEL_TOOLBAR, CBRS_TOP, IDD_MODEL_TOOLBAR, FALSE},
        {&m_wndModelSelectBar, IDD_MODEL_SELECT_BAR, CBRS_TOP, IDD_MODEL_SELECT_BAR, FALSE},
        {&m_wndModelCostCalc, IDD_MODEL_COSTCALC, CBRS_BOTTOM, IDW_COSTCALC_BAR, FALSE},
    };
    // Background and colours are set before the bars are created, so the first painting already
    // has them.
    m_wndModeBar.m_background.Load(IDB_MODE_BAR);
    m_wndHomeBar.m_crLabelText = m_wndHomeBar.m_crFramedText = theSettings.m_crThemeText;
    m_wndHomeBar.m_crLabelBack = m_wndHomeBar.m_crFramedBack = theSettings.m_crTheme;
    for (const BarSpec& s : specs) {
        if (!s.bar->Create(this, s.templateId, s.style, s.barId)) return FALSE;
        if (!s.visible) s.bar->ShowWindow(SW_HIDE);
    }
    // Create takes m_sizeDefault from the dialog template, so this height has to be set after the
    // loop.
    m_wndModelSelectBar.m_sizeDefault.cy = 106;

    // Home bar statics: the bitmaps on every platform but Win32s, the texts only there.
    const BOOL win32 = theSettings.m_bWin32;
    // A static that is absent is skipped here, unlike the bitmap buttons below, whose absence ends
    // the creation.
    for (UINT id : {IDC_OPENED_TITLES, IDC_PROJECT_DETAIL})
        if (CWnd* w = m_wndHomeBar.GetDlgItem(static_cast<int>(id))) w->ShowWindow(win32 ? SW_HIDE : SW_SHOW);
    for (UINT id : {IDC_OPENED_TITLES_PIC, IDC_PROJECT_DETAIL_PIC})
        if (CWnd* w = m_wndHomeBar.GetDlgItem(static_cast<int>(id))) w->ShowWindow(win32 ? SW_SHOW : SW_HIDE);

    // Bitmap buttons: a picture that is missing leaves its button hidden.
    struct BitmapSpec {
        CColoredDialogBar* bar;
        UINT id;
    };
    // Positions matter: the IDC_DIRECTORY button is addressed as m_bitmapButtons[2] after the
    // loop. A new entry belongs at the end, and the 7 here, in the loop and in the member array
    // must grow with it.
    const BitmapSpec bitmaps[7] = {{&m_wndInternetBar, IDC_LITTLE_SPLASH}, {&m_wndInternetBar, IDC_NOTICE},
                                   {&m_wndUnitsToolBar, IDC_DIRECTORY},    {&m_wndUnitsCostCalc, IDC_COSTCALC_PICTURE},
                                   {&m_wndAssmCostCalc, IDC_COSTCALC_PICTURE}, {&m_wndDiv17CostCalc, IDC_COSTCALC_PICTURE},
                                   {&m_wndModelCostCalc, IDC_COSTCALC_PICTURE}};
    for (int i = 0; i < 7; ++i) {
        if (!bitmaps[i].bar->GetDlgItem(static_cast<int>(bitmaps[i].id))) return FALSE;
        if (!m_bitmapButtons[i].AutoLoad(bitmaps[i].id, bitmaps[i].bar))
            if (CWnd* w = bitmaps[i].bar->GetDlgItem(static_cast<int>(bitmaps[i].id))) w->ShowWindow(SW_HIDE);
    }
    if (!win32) m_bitmapButtons[2].ShowWindow(SW_HIDE);
    for (CColoredDialogBar* bar : {&m_wndUnitsCostCalc, &m_wndAssmCostCalc, &m_wndDiv17CostCalc, &m_wndModelCostCalc})
        bar->SetWindowText("CostCalc");

    // Created once at the start; mode changes and OnAdditives afterwards only show or hide it.
    if (!m_wndCommonAdditives.CreateIfNeeded(this)) return FALSE;

    // Mode bar.
    m_wndModeBar.m_bNoPainter = TRUE;
    // All three slots of a triple get the same picture. The selected mode is shown by giving its
    // button another triple through SetLook.
    m_bmpSelectedMode.Load(IDB_MODE_SELECTED, IDB_MODE_SELECTED, IDB_MODE_SELECTED);
    m_bmpOtherMode.Load(IDB_MODE_OTHER, IDB_MODE_OTHER, IDB_MODE_OTHER);
    m_bmpWideButton.Load(IDB_MODE_WIDE, IDB_MODE_WIDE, IDB_MODE_WIDE);
    const COLORREF selected = theSettings.m_crThemeText;
    const COLORREF other = theSettings.m_crBarText;
    // The chain of ok stops subclassing at the first failure, and one test after the loop handles
    // them all. Home gets the selected look because the frame starts in mode 0.
    BOOL ok = m_btnHome.SubclassWithColors(IDC_MODE_HOME, &m_wndModeBar, selected, &m_bmpSelectedMode);
    ok = ok && m_btnUnits.SubclassWithColors(IDC_MODE_UNITS, &m_wndModeBar, other, &m_bmpOtherMode);
    ok = ok && m_btnAssm.SubclassWithColors(IDC_MODE_ASSM, &m_wndModeBar, other, &m_bmpOtherMode);
    ok = ok && m_btnDiv17.SubclassWithColors(IDC_MODE_DIV17, &m_wndModeBar, other, &m_bmpOtherMode);
    ok = ok && m_btnModels.SubclassWithColors(IDC_MODE_MODELS, &m_wndModeBar, other, &m_bmpOtherMode);
    ok = ok && m_btnWide.SubclassWithColors(IDC_MODE_WIDE, &m_wndModeBar, other, &m_bmpWideButton);
    ok = ok && m_captionButtons[0].SubclassDlgItem(IDC_HELP_BUTTON, &m_wndModeBar);
    m_bmpCaption.Load(IDB_CAPTION_BUTTON, IDB_CAPTION_BUTTON, IDB_CAPTION_BUTTON);
    ok = ok && m_captionButtons[1].SubclassWithColors(IDC_LOCATION_CAPTION, &m_wndModeBar, theSettings.m_crCaptionButton,
                                                      &m_bmpCaption);
    CColoredDialogBar* captionBars[5] = {&m_wndHomeBar, &m_wndUnitsToolBar, &m_wndAssmToolBar, &m_wndDiv17ToolBar,
                                         &m_wndModelToolBar};
    // Bar i takes the pair 2 + 2 * i and 3 + 2 * i: the home bar gets 2 and 3, the model tool bar
    // with i = 4 gets 10 and 11, the last of the twelve. LocationCaptionButtons and
    // WageCaptionButtons depend on this numbering.
    for (int i = 0; i < 5 && ok; ++i) {
        ok = m_captionButtons[2 + 2 * i].SubclassWithColors(IDC_LOCATION_CAPTION, captionBars[i],
                                                            theSettings.m_crCaptionButton, &m_bmpCaption) &&
             m_captionButtons[3 + 2 * i].SubclassWithColors(IDC_WAGE_CAPTION, captionBars[i],
                                                            theSettings.m_crCaptionButton, &m_bmpCaption);
    }
    if (!ok) return FALSE;

    // Model-selection bar.
    if (!m_modelPicture.SubclassDlgItem(IDC_MODEL_PICTURE, &m_wndModelSelectBar) ||
        !m_wallCombo.SubclassDlgItem(IDC_MODEL_WALL, &m_wndModelSelectBar) ||
        !m_frameCombo.SubclassDlgItem(IDC_MODEL_FRAME, &m_wndModelSelectBar) ||
        !m_modelNote.SubclassDlgItem(IDC_MODEL_NOTE, &m_wndModelSelectBar))
        return FALSE;

    // Column check buttons.
    struct CheckSpec {
        CColoredDialogBar* bar;
        std::vector<UINT> ids;
    };
    // Ids repeat between bars, 517 for instance on the units and the Div17 cost bar, so a check
    // button is identified by its bar and id together.
    const CheckSpec checks[] = {
        {&m_wndUnitsCostCalc, {6124, 515, 516, 517, 518, 519, 520, 521, 522}},
        {&m_wndDiv17CostCalc, {517, 518, 519, 520}},
        {&m_wndAssmCostCalc, {6025, 6124, 515, 516}},
        {&m_wndModelCostCalc, {3142, 3143, 3144, 3145, 3146, 3147}},
    };
    for (const CheckSpec& c : checks) {
        for (UINT id : c.ids) {
            auto* button = new CColoredToggleButton;
            // Stored before it is subclassed, so the destructor also frees a button whose
            // SubclassDlgItem fails.
            m_checkButtons.push_back(button);
            if (!button->SubclassDlgItem(id, c.bar)) return FALSE;
            // Replaces the button style of the template with owner draw; a standard check button
            // would paint itself and send no draw requests. The last 0 asks for no immediate
            // redraw.
            button->SendMessage(BM_SETSTYLE, BS_OWNERDRAW, 0);
        }
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base class goes first, because it creates the client view through OnCreateClient.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndToolBar.Create(this) || !m_wndStatusBar.Create(this)) return -1;
    // Id 0 is ID_SEPARATOR, which gives four panes without an indicator string.
    static const UINT indicators[] = {0, 0, 0, 0};
    m_wndStatusBar.SetIndicators(indicators, 4);
    m_wndToolBar.ShowWindow(SW_HIDE);
    m_wndStatusBar.ShowWindow(SW_HIDE);
    return CreateBars() ? 0 : -1;
}

void CMainFrame::ActivateFrame(int nCmdShow)
{
    // -1 is the default argument and means that no show state was asked for; it becomes maximised,
    // in line with the WS_MAXIMIZE of PreCreateWindow. Other values pass unchanged.
    CFrameWnd::ActivateFrame(nCmdShow == -1 ? SW_SHOWMAXIMIZED : nCmdShow);
}

// ---- modes ------------------------------------------------------------------------------------------------------

void CMainFrame::SendHint(int code, const CString& text)
{
    CView* view = GetActiveView();
    CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!doc) return;
    // The hint lives on the stack and is gone after the call, so a view must copy what it wants to
    // keep. The null sender below makes UpdateAllViews reach the active view as well.
    CViewHint hint(code, m_nViewerMode, text);
    doc->UpdateAllViews(nullptr, 0, &hint);
}

void CMainFrame::SendTopRowHint() { SendHint(HintTopRowChanged); }
void CMainFrame::SendCurrentRowHint() { SendHint(HintCurrentRowChanged); }

void CMainFrame::SetViewerMode(UINT mode)
{
    CColoredButton* buttons[5] = {&m_btnHome, &m_btnUnits, &m_btnAssm, &m_btnDiv17, &m_btnModels};
    // All buttons are reset first, so at most one ends up selected. For a mode above 4 none does,
    // and m_nViewerMode keeps its value.
    for (CColoredButton* b : buttons) b->SetLook(theSettings.m_crBarText, &m_bmpOtherMode);
    m_btnWide.SetLook(theSettings.m_crBarText, &m_bmpWideButton);
    // Each real change closes the additives window, and BroadcastViewerMode opens it again for
    // mode 4. Pressing the button of the current mode leaves it as it is.
    if (static_cast<int>(mode) != m_nViewerMode && m_wndCommonAdditives.GetSafeHwnd())
        m_wndCommonAdditives.ShowWindow(SW_HIDE);
    if (mode > 4) return;
    buttons[mode]->SetLook(theSettings.m_crThemeText, &m_bmpSelectedMode);
    // The same mode again only repaints the buttons: no hint is sent and no bar is touched.
    if (static_cast<int>(mode) == m_nViewerMode) {
        for (CColoredButton* b : buttons)
            if (b->GetSafeHwnd()) b->Invalidate();
        return;
    }
    // Stored before the broadcast, because SendHint copies the mode into the hint and BarsOfMode
    // is asked with it.
    m_nViewerMode = static_cast<int>(mode);
    // RedrawWindow paints at once, so the new selection shows before the views and bars do their
    // work; Invalidate would wait for the message loop.
    for (CColoredButton* b : {&m_btnHome, &m_btnUnits, &m_btnAssm, &m_btnDiv17, &m_btnModels, &m_btnWide})
        if (b->GetSafeHwnd()) b->RedrawWindow();
    BroadcastViewerMode();
}

void CMainFrame::BroadcastViewerMode()
{
    CView* view = GetActiveView();
    // Without a view and its document neither the hint nor the change of bars takes place. The
    // mode stays in m_nViewerMode, so a later call still applies it.
    if (!view || !view->GetDocument()) return;
    SendHint(HintModeChanged);

    const std::vector<CColoredDialogBar*> shown = BarsOfMode(m_nViewerMode);
    for (CColoredDialogBar* bar : AllBars()) {
        // The mode bar belongs to all modes but is not part of BarsOfMode; without this test it
        // would be hidden.
        if (bar == &m_wndModeBar || !bar->GetSafeHwnd()) continue;
        const BOOL show = std::find(shown.begin(), shown.end(), bar) != shown.end();
        bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    // Bars take up or free room, so the layout is computed once, after all of them have been
    // switched.
    RecalcLayout();

    // SetViewerMode has just hidden the window. Mode 4 is the one mode that opens it unasked, and
    // SW_SHOWNOACTIVATE leaves the activation where it is.
    if (m_nViewerMode == 4 && m_wndCommonAdditives.GetSafeHwnd() && !m_wndCommonAdditives.IsWindowVisible()) {
        m_wndCommonAdditives.ApplyLayout();
        m_wndCommonAdditives.ShowWindow(SW_SHOWNOACTIVATE);
    }

    // Done once per frame because the move is relative to the current place and would add up with
    // each mode change. A separator with top 10 and height 40 goes to top 12 and height 58.
    if (!m_bSeparatorsMoved) {
        m_bSeparatorsMoved = TRUE;
        for (CColoredDialogBar* bar : {&m_wndUnitsToolBar, &m_wndAssmToolBar, &m_wndDiv17ToolBar, &m_wndModelToolBar}) {
            for (UINT id : {IDC_SEPARATOR1, IDC_SEPARATOR2}) {
                CWnd* separator = bar->GetDlgItem(static_cast<int>(id));
                if (!separator) continue;
                RECT rc = GetChildRect(bar, separator);
                separator->MoveWindow(rc.left, rc.top + 2, rc.right - rc.left, rc.bottom - rc.top + 18);
            }
        }
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CMainFrame::LayoutModeButtons(BOOL hasUnits, BOOL hasAssemblies, BOOL hasDiv17, BOOL hasModels)
{
    // If one of these is missing the row stays untouched. IDC_MODE_WIDE is not required; the loop
    // below skips it when absent.
    for (UINT id : {IDC_MODE_HOME, IDC_MODE_UNITS, IDC_MODE_ASSM, IDC_MODE_DIV17, IDC_MODE_MODELS, IDC_HELP_BUTTON,
                    IDC_LOCATION_CAPTION})
        if (!m_wndModeBar.GetSafeHwnd() || !m_wndModeBar.GetDlgItem(static_cast<int>(id))) return;
    CWnd* home = m_wndModeBar.GetDlgItem(IDC_MODE_HOME);
    // rc is the place of the button last put down. Home does not move and anchors the row.
    RECT rc = GetChildRect(&m_wndModeBar, home);
    const std::pair<UINT, BOOL> buttons[] = {{IDC_MODE_UNITS, hasUnits}, {IDC_MODE_ASSM, hasAssemblies},
                                             {IDC_MODE_DIV17, hasDiv17}, {IDC_MODE_MODELS, hasModels},
                                             {IDC_MODE_WIDE, TRUE}, {IDC_LOCATION_CAPTION, TRUE}};
    for (const auto& [id, available] : buttons) {
        CWnd* button = m_wndModeBar.GetDlgItem(static_cast<int>(id));
        if (!button) continue;
        // A hidden button leaves rc alone and so leaves no gap: without assemblies the Div17
        // button follows directly after Units.
        if (!available) {
            button->ShowWindow(SW_HIDE);
            continue;
        }
        button->ShowWindow(SW_SHOW);
        rc = MoveRightOf(rc, button);
    }
    for (UINT id : {IDC_HELP_BUTTON, IDC_MODE_HOME, IDC_MODE_UNITS, IDC_MODE_ASSM, IDC_MODE_DIV17, IDC_MODE_WIDE,
                    IDC_LOCATION_CAPTION})
        if (CWnd* w = m_wndModeBar.GetDlgItem(static_cast<int>(id))) w->RedrawWindow();
}

CWnd* CMainFrame::GetActiveQuantityEdit()
{
    CColoredDialogBar* bar = CostCalcBarOfMode(m_nViewerMode);
    // A hidden cost bar counts as none, so callers need to test only for null.
    if (!bar || !bar->GetSafeHwnd() || !bar->IsWindowVisible()) return nullptr;
    return bar->GetDlgItem(IDC_QUANTITY);
}

// ---- window-title commands -------------------------------------------------------------------------------------

void CMainFrame::CheckTitleCommand()
{
    // Titles are ignored until m_bStarted is set. The result of the scan is kept in m_bTitleFound
    // even if a later test turns the command down.
    if (!m_bStarted) return;
    m_bTitleFound = ScanWindowTitles(Platform().GetTopLevelWindowTitles(), m_strLastTitle);
    if (!m_bTitleFound) return;
    CView* view = GetActiveView();
    if (!view || !view->GetDocument()) return;
    // LayoutModeButtons hides the Units button when the release has no unit costs. A title command
    // goes to mode 1, so it is dropped in that case.
    CWnd* units = m_wndModeBar.GetSafeHwnd() ? m_wndModeBar.GetDlgItem(IDC_MODE_UNITS) : nullptr;
    if (!units || !units->IsWindowVisible()) return;
    CString digits;
    const int code = ParseTitleCommand(m_strLastTitle, digits);
    // 0 means that the title holds no command. Another value serves directly as the hint code, and
    // the mode is switched first so that the hint carries mode 1.
    if (code == 0) return;
    SetViewerMode(1);
    SendHint(code, digits);
}

// ---- commands ----------------------------------------------------------------------------------------------------

BOOL CMainFrame::FindOrStart(LPCTSTR title, LPCTSTR program, const std::vector<CString>& arguments)
{
    // Turn 0 looks before it starts anything, so a window already open under exactly this title is
    // enough. The program is started at most once; FALSE means that the start failed or that the
    // title did not turn up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (const CString& t : Platform().GetTopLevelWindowTitles())
            if (t == title) return TRUE;
        if (attempt == 0 && !Platform().StartProgram(program, arguments)) return FALSE;
    }
    return FALSE;
}

// Same scheme as FindOrStart, but a document is opened instead of a program.
void CMainFrame::OnHelpButton()
{
    const CString help = FindResourceFile("Tarvex.hlp");
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (const CString& t : Platform().GetTopLevelWindowTitles())
            if (t == "Tarvex Help") return;
        // Evaluated from left to right, so an empty or absent path does not reach ShellOpen.
        if (attempt == 0 && (help.IsEmpty() || !FileExists(help) || !Platform().ShellOpen(help))) return;
    }
}

void CMainFrame::OnCalculator()
{
    // The desktop's calculator, the first one that starts.
    for (const char* program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"})
        if (FindOrStart("Calculator", program, {})) return;
}

void CMainFrame::OnQuantityButton()
{
    // FromHandle maps the handle back to its C++ object. Without an active cost bar, or if the
    // object is no CEdit, the result is null.
    auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(GetActiveQuantityEdit() ? GetActiveQuantityEdit()->GetSafeHwnd() : nullptr));
    if (!edit) return;
    edit->SetWindowText("1.000");
    edit->SetFocus();
    // Selects the whole text, so that the first key typed replaces 1.000.
    edit->SetSel(0, -1);
    edit->ScrollCaret();
}

void CMainFrame::OnQuantitySetFocus()
{
    CWnd* quantity = GetActiveQuantityEdit();
    if (!quantity) return;
    // Sent as messages because GetActiveQuantityEdit returns a plain CWnd; 0 and -1 select
    // everything.
    quantity->SendMessage(EM_SETSEL, 0, -1);
    quantity->SendMessage(EM_SCROLLCARET, 0, 0);
}

BOOL CMainFrame::HasPositiveAdditive()
{
    CSpreadSheet* grid = m_wndCommonAdditives.GetGrid();
    if (!grid) return FALSE;
    // The quantities stand in column 2 from row 2 up to and including GetMaxRows, the cells that
    // OnClearAdditives resets. Reading moves the grid's current cell and does not put it back.
    // atof makes 0 of empty or non-numeric text.
    for (long row = 2; row <= grid->GetMaxRows(); ++row) {
        grid->SetCol(2);
        grid->SetRow(row);
        if (atof(grid->GetText()) > 0) return TRUE;
    }
    return FALSE;
}

void CMainFrame::OnClearAdditives()
{
    CToggleMessageDlg message(IDS_CLEAR_ADDITIVES, this);
    message.DoModal();
    if (CSpreadSheet* grid = m_wndCommonAdditives.GetGrid()) {
        for (long row = 2; row <= grid->GetMaxRows(); ++row) {
            grid->SetCol(2);
            grid->SetRow(row);
            // Only positive cells are written, so an empty cell stays empty.
            if (atof(grid->GetText()) > 0) grid->SetText("0.00");
        }
    }
    // Sent after the loop, so a view that reads the grid in response finds the cleared quantities.
    SendHint(HintAdditivesCleared);
}

void CMainFrame::OnAdditives()
{
    if (!m_wndCommonAdditives.GetSafeHwnd()) return;
    if (m_wndCommonAdditives.IsWindowVisible()) {
        m_wndCommonAdditives.ShowWindow(SW_HIDE);
    } else {
        // Laid out before it is shown, so it does not appear at an outdated place first.
        m_wndCommonAdditives.ApplyLayout();
        m_wndCommonAdditives.ShowWindow(SW_SHOWNOACTIVATE);
    }
}

// The framework disables a bar control when it finds no handler for its command; this explicit
// Enable keeps the controls of the mapped ids usable regardless.
void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// Asked again at each command update, so the button follows the grid without a notification from
// it. The scan ends at the first positive row.
void CMainFrame::OnUpdateClearAdditives(CCmdUI* pCmdUI) { pCmdUI->Enable(HasPositiveAdditive()); }

// ---- window messages -----------------------------------------------------------------------------------------------

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CFrameWnd::OnGetMinMaxInfo(lpMMI);
    // Written after the base call, so the minimum size from the settings has the last word.
    lpMMI->ptMinTrackSize.x = theSettings.m_nMinWidth;
    lpMMI->ptMinTrackSize.y = theSettings.m_nMinHeight;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    // The base class arranges the docked bars and the view; the additives window is a dialog of
    // its own and is placed here after each resize.
    m_wndCommonAdditives.ApplyLayout();
    m_windowPosition.SaveSize(nType, cx, cy);
}

void CMainFrame::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    m_windowPosition.SavePosition(x, y);
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // WA_INACTIVE is left out: the titles are scanned when the user comes to this window, not when
    // he leaves it.
    if (nState == WA_ACTIVE || nState == WA_CLICKACTIVE) CheckTitleCommand();
}

void CMainFrame::OnInitMenu(CMenu* pMenu)
{
    CFrameWnd::OnInitMenu(pMenu);
    if (!pMenu) return;
    CString help;
    help.LoadString(IDS_HELP_MENU);
    // This message comes each time the menu is used. The help entry is looked up by its text,
    // because otherwise each use would append another one.
    for (int i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        CString text;
        pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (text == help) return;
    }
    // Static and not deleted, because the menu goes on using its handle after the return; a local
    // CMenu would destroy the popup in its destructor.
    static CMenu* popup = nullptr;
    if (!popup) {
        popup = new CMenu;
        popup->CreatePopupMenu();
        CString item;
        item.LoadString(IDS_TIP_MENU);
        popup->AppendMenu(MF_STRING, ID_TIP_OF_THE_DAY, item);
    }
    pMenu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu()), help);
    DrawMenuBar();
}

void CMainFrame::OnClose()
{
    // Saving comes before the base call, which destroys the window and with it the view.
    if (CContentView* view = GetContentView()) view->SaveHomeSummary();
    // The open CostList window saves its files while its grids still exist.
    if (CContentView* view = GetContentView()) view->CloseActiveCostList();
    const CString htmlFolder = theSettings.m_strDataFolder + "HTML/";
    const CString page = htmlFolder + "SHUTDOWN.HTM";
    // With an empty data folder the path would be relative and be looked up in the current
    // directory, hence the first test.
    if (!theSettings.m_strDataFolder.IsEmpty() && FileExists(page)) Platform().ShellOpen(ResolvePath(page));
    CFrameWnd::OnClose();
}
