// CMainFrame: the program's only top-level window. Maximised, without a menu bar, with twelve coloured
// dialog bars around the content view; the mode bar switches between the home page and the four viewers,
// each mode showing its own bars.
#pragma once

#include "common/ui/ColoredButton.h"
#include "common/ui/ColoredDialogBar.h"
#include "common/ui/DibButton.h"
#include "common/ui/WindowPosition.h"
#include "framework/Afx.h"
#include "viewers/CommonAdditivesDlg.h"

#include <vector>

class CContentView;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- the twelve bars, in declaration order -------------------------------------------------------------
    CColoredDialogBar m_wndModeBar;        // 7890
    CColoredDialogBar m_wndInternetBar;    // 8927
    CColoredDialogBar m_wndHomeBar;        // 8926
    CColoredDialogBar m_wndUnitsCostCalc;  // 7891
    CColoredDialogBar m_wndUnitsToolBar;   // 8914
    CColoredDialogBar m_wndAssmCostCalc;   // 8918
    CColoredDialogBar m_wndAssmToolBar;    // 8917
    CColoredDialogBar m_wndDiv17CostCalc;  // 8921
    CColoredDialogBar m_wndDiv17ToolBar;   // 8920
    CColoredDialogBar m_wndModelCostCalc;  // 8933
    CColoredDialogBar m_wndModelToolBar;   // 8932
    CColoredDialogBar m_wndModelSelectBar; // 8934
    CCommonAdditivesDlg m_wndCommonAdditives;
    CWindowPosition m_windowPosition;
    CBitmapTriple m_bmpSelectedMode;       // 165
    CBitmapTriple m_bmpOtherMode;          // 164
    CBitmapTriple m_bmpWideButton;         // 7022
    CColoredButton m_btnHome, m_btnUnits, m_btnAssm, m_btnDiv17, m_btnModels, m_btnWide;
    CBitmapTriple m_bmpCaption;            // 166
    // 1007 and 4210 of the mode bar, then 4210 and 1047 of bars 8926, 8914, 8917, 8920, 8932.
    CColoredButton m_captionButtons[12];
    // 1100, 1101 of 8927; 1144 of 8914; 2500 of 7891, 8918, 8921, 8933.
    CBitmapButton m_bitmapButtons[7];
    CDibButton m_modelPicture;
    CComboBox m_wallCombo;
    CComboBox m_frameCombo;
    CStatic m_modelNote;
    std::vector<CColoredToggleButton*> m_checkButtons;
    int m_nViewerMode = 0;
    int m_bStarted = 0;
    int m_bTitleFound = 0;
    CString m_strLastTitle;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

    // ---- operations ---------------------------------------------------------------------------------------------
    void SetViewerMode(UINT mode);
    void BroadcastViewerMode();
    void SendTopRowHint();
    void SendCurrentRowHint();
    // Sends a CViewHint with the current mode through the active view's document (nothing without one).
    void SendHint(int code, const CString& text = CString());
    void LayoutModeButtons(BOOL hasUnits, BOOL hasAssemblies, BOOL hasDiv17, BOOL hasModels);
    CWnd* GetActiveQuantityEdit();
    void CheckTitleCommand();

    // The bars of a mode (mode bar excluded), and every bar in declaration order.
    std::vector<CColoredDialogBar*> BarsOfMode(int mode);
    std::vector<CColoredDialogBar*> AllBars();
    CColoredDialogBar* CostCalcBarOfMode(int mode);
    // The location caption buttons (mode bar, home bar, four tool bars) and the wage caption buttons.
    std::vector<CColoredButton*> LocationCaptionButtons();
    std::vector<CColoredButton*> WageCaptionButtons();
    CContentView* GetContentView() const;

    BOOL m_bSeparatorsMoved = FALSE;

    // ---- handlers -----------------------------------------------------------------------------------------------
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnInitMenu(CMenu* pMenu) override;
    void OnClose() override;

    void OnModeHome() { SetViewerMode(0); }
    void OnModeUnits() { SetViewerMode(1); }
    void OnModeAssm() { SetViewerMode(2); }
    void OnModeDiv17() { SetViewerMode(3); }
    void OnModeModels() { SetViewerMode(4); }
    void OnHelpButton();
    void OnCalculator();
    void OnQuantityButton();
    void OnQuantitySetFocus();
    void OnClearAdditives();
    void OnAdditives();
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnUpdateClearAdditives(CCmdUI* pCmdUI);

    // Whether some additive quantity is positive.
    BOOL HasPositiveAdditive();

protected:
    BOOL CreateBars();
    // Up to 100 tries: a top-level window with the title; the program is started after the first miss.
    BOOL FindOrStart(LPCTSTR title, LPCTSTR program, const std::vector<CString>& arguments);

    DECLARE_MESSAGE_MAP()
};
