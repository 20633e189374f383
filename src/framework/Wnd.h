// CWnd: a window object attached to a Qt widget.
//
// The object and its widget are two things, as the framework's window object and its window handle are:
// - a CWnd can exist without a widget (m_hWnd / GetSafeHwnd() null);
// - Attach() only maps a widget to the object; SubclassWindow() / SubclassDlgItem() also make the widget
//   forward its events to the object's handlers; Create...() makes a new widget and subclasses it;
// - FromHandle() finds the object of a widget (a wrapper of the control's class when it has none);
// - a widget that Qt destroys (its parent went) runs OnDestroy and PostNcDestroy like DestroyWindow.
//
// Messages: the events the program handles arrive as virtual On... handlers, through WindowProc and
// DefWindowProc, so a class may override either the handler or WindowProc. SendMessage is a direct call of
// the target's WindowProc; PostMessage is the same call made later from the event loop. Default(), inside
// a handler of an input or paint event, lets the widget process that event in its normal Qt way; a handler
// that does not call the base handler consumes its event.
#pragma once

#include "framework/CmdTarget.h"
#include "framework/Geometry.h"
#include "framework/Gdi.h"
#include "framework/core/Platform.h"

#include <QPoint>

#include <memory>
#include <vector>

class CDataExchange;
class CFrameWnd;
class CMenu;
class CScrollBar;
namespace fw::detail {
class WndHook;
}

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // ---- the widget -------------------------------------------------------------------------------------
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // ---- creation and destruction -------------------------------------------------------------------------
    // A plain window: a child of pParentWnd (WS_CHILD) or a top-level window owned by it (WS_POPUP or
    // overlapped). OnCreate runs before Create returns; -1 from it destroys the widget again.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();

    // ---- family and identity ----------------------------------------------------------------------------------
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetDlgItem(int nID) const;              // a control of this window by id (null when none)
    CWnd* GetParent() const;                      // the parent, or the owner of a top-level window
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd) { m_pOwner = pOwnerWnd; }
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    BOOL IsChild(const CWnd* pWnd) const;
    static CWnd* GetFocus();
    CWnd* SetFocus();
    static CWnd* GetActiveWindow();
    static CWnd* GetDesktopWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

    // The window's styles: the stored kind bits (WS_BORDER, BS_OWNERDRAW, ES_READONLY, LBS_SORT ...) plus
    // WS_VISIBLE / WS_DISABLED as the widget's own state.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // ---- text ------------------------------------------------------------------------------------------------
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;

    // ---- showing and placing -----------------------------------------------------------------------------------
    BOOL ShowWindow(int nCmdShow);                // returns whether it was visible before
    BOOL IsWindowVisible() const;                 // shown, and all its parents too
    BOOL EnableWindow(BOOL bEnable = TRUE);       // returns whether it was disabled before
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void GetWindowRect(LPRECT lpRect) const;      // screen coordinates, frame included
    void GetClientRect(LPRECT lpRect) const;      // (0, 0, width, height) of the client area
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    // Child windows: client coordinates of the parent; top-level windows: screen coordinates of the frame.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);   // over the owner when it is visible, else the screen
    void BringWindowToTop();

    // ---- painting ---------------------------------------------------------------------------------------------
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();                          // paints pending updates now, without running the event loop
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL bRedraw = TRUE);
    CDC* GetDC();                                 // a measuring DC; give it back with ReleaseDC
    CDC* GetWindowDC() { return GetDC(); }
    int ReleaseDC(CDC* pDC);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // ---- timers -----------------------------------------------------------------------------------------------
    // OnTimer(nIDEvent) runs from the event loop every nElapse ms (also inside modal loops, never inside a
    // handler). Needs a widget; returns nIDEvent, or 0 without a widget. Setting an id again restarts it.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- messages ----------------------------------------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);
    LRESULT Default();

    // ---- menus -------------------------------------------------------------------------------------------------
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);                   // a menu bar above the client area; null removes it
    void DrawMenuBar();
    CMenu* GetSystemMenu(BOOL bRevert);

    // ---- data exchange and command update -----------------------------------------------------------------------
    // Runs DoDataExchange; the window ignores its controls' notifications meanwhile. FALSE when a
    // validation failed (the failing control then has the focus).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    BOOL IsNotifyLockedOut() const { return m_nLockout > 0; }

    // ---- overridables --------------------------------------------------------------------------------------------
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers an input message to the windows from its target up to the target's top-level window.
    static BOOL WalkPreTranslateTree(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual void DoDataExchange(CDataExchange* pDX) {}
    virtual void PostNcDestroy() {}
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}       // owner-drawn controls draw here
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {}

    // window messages
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct) { return 0; }
    virtual void OnDestroy() {}
    virtual void OnClose();                       // default: DestroyWindow
    virtual void OnSize(UINT nType, int cx, int cy) {}
    virtual void OnMove(int x, int y) {}
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI) {}
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {}
    virtual void OnSetFocus(CWnd* pOldWnd) {}
    virtual void OnKillFocus(CWnd* pNewWnd) {}
    virtual void OnPaint();                       // default: the widget's own painting
    virtual BOOL OnEraseBkgnd(CDC* pDC);          // default: dialogs fill with their CTLCOLOR_DLG brush
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) { return nullptr; }   // null: default look
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);   // default: the control's DrawItem
    virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void OnTimer(UINT_PTR nIDEvent) {}
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Default(); }
    virtual void OnLButtonDown(UINT nFlags, CPoint point) { Default(); }
    virtual void OnLButtonUp(UINT nFlags, CPoint point) { Default(); }
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point) { Default(); }
    virtual void OnRButtonDown(UINT nFlags, CPoint point) { Default(); }
    virtual void OnRButtonUp(UINT nFlags, CPoint point) { Default(); }
    virtual void OnMouseMove(UINT nFlags, CPoint point) { Default(); }
    virtual void OnSysCommand(UINT nID, LPARAM lParam);   // SC_CLOSE: OnClose
    virtual void OnInitMenu(CMenu* pMenu) {}
    virtual LRESULT OnKickIdle(WPARAM wParam, LPARAM lCount) { return FALSE; }

    // ---- port extensions ------------------------------------------------------------------------------------------
    // The Qt widget (m_hWnd) and the widget that holds the client area (a scroll area's viewport).
    QWidget* GetWidget() const { return m_hWnd; }
    QWidget* GetClientWidget() const;
    // Sends a control notification (WM_COMMAND code / WM_NOTIFY) from the control widget to its parent window.
    static void NotifyParent(HWND hWndCtl, int nCode);
    static LRESULT NotifyParent(HWND hWndCtl, NMHDR* pNMHDR);
    // The window a control's notifications and colour requests go to (its template's root window).
    static CWnd* GetNotifyTarget(HWND hWndCtl);
    // Client-area origin inside the widget (below a menu bar).
    QPoint ClientOrigin() const;
    // Expires when the object is deleted (a window may delete itself inside a call).
    std::weak_ptr<int> AliveToken() const { return m_pAlive; }
    // Frame windows answer TRUE (command routing targets of control bars).
    virtual BOOL IsFrameWnd() const { return FALSE; }

protected:
    // How the widget's events are fed to the handlers (installed by SubclassWindow).
    friend class fw::detail::WndHook;
    std::unique_ptr<fw::detail::WndHook> m_pHook;
    CWnd* m_pOwner = nullptr;
    CMenu* m_pMenu = nullptr;                     // the menu bar (not owned)
    std::unique_ptr<CMenu> m_pSystemMenu;
    CFont* m_pFont = nullptr;
    HICON m_hIcon[2] = {nullptr, nullptr};
    int m_nLockout = 0;
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);
    BOOL m_bInDestroy = FALSE;
    std::vector<MSG> m_currentMsg;               // messages being processed (for Default)
    std::unique_ptr<CFont> m_pWidgetFont;         // wrapper of the widget's own font (GetFont)

    // Called when the widget is gone (DestroyWindow or Qt): OnDestroy, then PostNcDestroy.
    void WidgetDestroyed(BOOL bRunHandlers);
    // The widget's own processing of the event being dispatched (used by Default()).
    void InstallHook();
    void RemoveHook();
    void LayoutMenuBar();
    friend class CMenu;
};

// Free functions on window handles.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
int GetSystemMetrics(int nIndex);
// GetCursorPos, GetKeyState, GetAsyncKeyState and MessageBeep are the platform wrappers of core/Platform.h.
