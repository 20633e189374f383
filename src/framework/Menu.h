// CMenu: menus as data (items with flags, ids, texts and submenus), shown as a window's menu bar
// (CWnd::SetMenu) or as a popup (TrackPopupMenu). A picked item arrives as WM_COMMAND(id) at the owner
// window after the menu has closed; with TPM_RETURNCMD TrackPopupMenu returns the id instead.
// Items from MF_MENUBARBREAK / MF_MENUBREAK on start a new column of the popup.
#pragma once

#include "framework/CmdTarget.h"

class QMenu;
class QMenuBar;

class CMenu : public CObject {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);        // from the registered menu tables (Resources.h)
    BOOL DestroyMenu();                     // with its submenus
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU hMenu);  // a wrapper that never destroys the menu

    // nIDNewItem is the command id, or the HMENU (cast to UINT_PTR) of a submenu with MF_POPUP.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);   // destroys a submenu
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);   // keeps a submenu alive
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);   // the previous state, (UINT)-1 when not found
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;     // (UINT)-1 for a submenu, 0 for a separator
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;

    // Shows the popup at screen point (x, y) and runs until it closes (a modal loop: no OnIdle meanwhile).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // Port extensions: the Qt menus of this menu.
    void FillMenuBar(QMenuBar* bar, CWnd* pOwner) const;
    void FillMenu(QMenu* menu, CWnd* pOwner) const;
};

BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
