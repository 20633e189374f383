/*
 * Shows a single topmost picture window at start-up and takes it down on a timer tick or a key or
 * mouse press. EnableSplashScreen must come before ShowSplashScreen, which otherwise does nothing.
 * Both ways of ending meet in HideSplashScreen, where destroying the window also frees the object
 * and clears s_pSplashWnd.
 */
#include "shell/SplashWnd.h"

#include "shell/ShellIds.h"

#include <QTimer>

BOOL CSplashWnd::s_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::s_pSplashWnd = nullptr;
void (*CSplashWnd::s_pfnAfterHide)() = nullptr;

CSplashWnd::~CSplashWnd()
{
    // Clearing the pointer stops PreTranslateAppMessage from using a freed object and lets
    // ShowSplashScreen make a new one.
    if (s_pSplashWnd == this) s_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(BOOL bEnable) { s_bShowSplashWnd = bEnable; }

void CSplashWnd::ShowSplashScreen(CWnd* pParentWnd)
{
    if (!s_bShowSplashWnd || s_pSplashWnd) return;
    auto* splash = new CSplashWnd;
    s_pSplashWnd = splash;
    if (!splash->Create(pParentWnd)) {
        delete splash;
        return;
    }
    splash->UpdateWindow();
}

BOOL CSplashWnd::Create(CWnd* pParentWnd)
{
    if (!m_bitmap.LoadBitmap(IDB_SPLASH)) return FALSE;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    return CreateEx(WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, bm.bmWidth, bm.bmHeight,
                    pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindow();
    // The first tick destroys the window and the timer with it, so no KillTimer is needed.
    SetTimer(kTimerId, kShowMs);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that DC is destroyed.
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerId) HideSplashScreen();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg)
{
    if (!s_pSplashWnd || !s_pSplashWnd->GetSafeHwnd() || !pMsg) return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        s_pSplashWnd->HideSplashScreen();
        return TRUE;
    default:
        return FALSE;
    }
}

void CSplashWnd::HideSplashScreen()
{
    // From here on only statics and locals may be used, in this method and in its callers.
    DestroyWindow();   // deletes this object
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
    if (s_pfnAfterHide) {
        void (*after)() = s_pfnAfterHide;
        QTimer::singleShot(0, [after] { after(); });
    }
}

// The object is made with new and owns itself, so it is freed with its window's last message.
void CSplashWnd::PostNcDestroy() { delete this; }
