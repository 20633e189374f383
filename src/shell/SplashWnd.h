// CSplashWnd: the start-up picture, shown while the main frame builds itself; it goes after 2500 ms or at
// the first key or mouse press (which it consumes), and its going brings up Tip of the Day.
#pragma once

#include "framework/Afx.h"

class CSplashWnd : public CWnd {
public:
    static constexpr UINT kTimerId = 1;
    static constexpr UINT kShowMs = 2500;

    ~CSplashWnd() override;

    static void EnableSplashScreen(BOOL bEnable = TRUE);
    static BOOL IsSplashEnabled() { return s_bShowSplashWnd; }
    static void ShowSplashScreen(CWnd* pParentWnd = nullptr);
    static BOOL PreTranslateAppMessage(MSG* pMsg);
    // The one splash window, null when none is shown.
    static CSplashWnd* Current() { return s_pSplashWnd; }

    void HideSplashScreen();

    // What runs once the splash has gone (the application's ShowTipAtStartup); queued, so it runs outside
    // the handler that ended the splash.
    static void (*s_pfnAfterHide)();

protected:
    CSplashWnd() = default;
    BOOL Create(CWnd* pParentWnd);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void PostNcDestroy() override;

    CBitmap m_bitmap;
    CPalette m_pal;

    static BOOL s_bShowSplashWnd;
    static CSplashWnd* s_pSplashWnd;
};
