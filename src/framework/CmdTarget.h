// Command targets, message maps and command-update objects.
//
// A message map is a table from (message, notification code, id range) to a member function. Write it as
//
//     class CMyDlg : public CDialog {
//         ...
//         DECLARE_MESSAGE_MAP()
//     };
//
//     BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         ON_COMMAND(1007, &CMyDlg::OnHelp),
//         ON_BN_CLICKED(1042, &CMyDlg::OnUpdateLine),
//         ON_EN_CHANGE(1041, &CMyDlg::OnLineChange),
//         ON_UPDATE_COMMAND_UI(1016, &CMyDlg::OnUpdateAdditives),
//         ON_NOTIFY(UDN_DELTAPOS, 1034, &CMyDlg::OnSpin),
//     END_MESSAGE_MAP()
//
// (entries are function calls separated by commas). A derived map is searched before its base map, so an
// entry for the same id and code replaces the base's. Window messages (size, timer, paint, colours, owner
// draw ...) are not map entries: they are the virtual On... handlers of CWnd.
#pragma once

#include "framework/WinDef.h"
#include "framework/core/CString.h"
#include "framework/core/Object.h"

#include <functional>
#include <initializer_list>
#include <vector>

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// One message-map entry. nCode is a WM_COMMAND notification code, CN_UPDATE_COMMAND_UI or CnNotify(code).
struct CMsgEntry {
    int nCode = 0;
    UINT nID = 0;
    UINT nLastID = 0;
    // Calls the handler on the target; pExtra is the CCmdUI* of an update handler or the AFX_NOTIFY* of a
    // WM_NOTIFY handler.
    std::function<void(CCmdTarget*, UINT nID, void* pExtra)> call;
};

struct CMessageMap {
    const CMessageMap* pBaseMap = nullptr;
    std::vector<CMsgEntry> entries;
    const CMsgEntry* Find(UINT nID, int nCode) const;   // this map and its bases, derived first
};

// Extra data of a WM_NOTIFY route.
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;
};

// Filled by OnCmdMsg when it is asked only whether a handler exists (no handler runs).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Routes a command, notification or update request: runs the first matching handler and returns TRUE,
    // or returns FALSE. With pHandlerInfo set only reports whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Wait cursor while synchronous work runs (nested calls count).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    virtual const CMessageMap* GetMessageMap() const;
    // Runs the handler of this object's map, if any.
    BOOL DispatchCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
};

// ---- message-map entries -------------------------------------------------------------------------------------
template <class T>
CMsgEntry ON_COMMAND(UINT nID, void (T::*pfn)())
{
    return {CN_COMMAND, nID, nID, [pfn](CCmdTarget* t, UINT, void*) { (static_cast<T*>(t)->*pfn)(); }};
}
template <class T>
CMsgEntry ON_COMMAND_RANGE(UINT nFirst, UINT nLast, void (T::*pfn)(UINT))
{
    return {CN_COMMAND, nFirst, nLast, [pfn](CCmdTarget* t, UINT id, void*) { (static_cast<T*>(t)->*pfn)(id); }};
}
template <class T>
CMsgEntry ON_UPDATE_COMMAND_UI(UINT nID, void (T::*pfn)(CCmdUI*))
{
    return {CN_UPDATE_COMMAND_UI, nID, nID,
            [pfn](CCmdTarget* t, UINT, void* x) { (static_cast<T*>(t)->*pfn)(static_cast<CCmdUI*>(x)); }};
}
template <class T>
CMsgEntry ON_UPDATE_COMMAND_UI_RANGE(UINT nFirst, UINT nLast, void (T::*pfn)(CCmdUI*))
{
    return {CN_UPDATE_COMMAND_UI, nFirst, nLast,
            [pfn](CCmdTarget* t, UINT, void* x) { (static_cast<T*>(t)->*pfn)(static_cast<CCmdUI*>(x)); }};
}
template <class T>
CMsgEntry ON_CONTROL(int nCode, UINT nID, void (T::*pfn)())
{
    return {nCode, nID, nID, [pfn](CCmdTarget* t, UINT, void*) { (static_cast<T*>(t)->*pfn)(); }};
}
template <class T>
CMsgEntry ON_CONTROL_RANGE(int nCode, UINT nFirst, UINT nLast, void (T::*pfn)(UINT))
{
    return {nCode, nFirst, nLast, [pfn](CCmdTarget* t, UINT id, void*) { (static_cast<T*>(t)->*pfn)(id); }};
}
template <class T>
CMsgEntry ON_NOTIFY(int nNotifyCode, UINT nID, void (T::*pfn)(NMHDR*, LRESULT*))
{
    return {CnNotify(nNotifyCode), nID, nID, [pfn](CCmdTarget* t, UINT, void* x) {
                auto* n = static_cast<AFX_NOTIFY*>(x);
                (static_cast<T*>(t)->*pfn)(n->pNMHDR, n->pResult);
            }};
}
template <class T> CMsgEntry ON_BN_CLICKED(UINT nID, void (T::*pfn)()) { return ON_CONTROL(BN_CLICKED, nID, pfn); }
template <class T> CMsgEntry ON_BN_DOUBLECLICKED(UINT nID, void (T::*pfn)()) { return ON_CONTROL(BN_DOUBLECLICKED, nID, pfn); }
template <class T> CMsgEntry ON_EN_CHANGE(UINT nID, void (T::*pfn)()) { return ON_CONTROL(EN_CHANGE, nID, pfn); }
template <class T> CMsgEntry ON_EN_SETFOCUS(UINT nID, void (T::*pfn)()) { return ON_CONTROL(EN_SETFOCUS, nID, pfn); }
template <class T> CMsgEntry ON_EN_KILLFOCUS(UINT nID, void (T::*pfn)()) { return ON_CONTROL(EN_KILLFOCUS, nID, pfn); }
template <class T> CMsgEntry ON_LBN_SELCHANGE(UINT nID, void (T::*pfn)()) { return ON_CONTROL(LBN_SELCHANGE, nID, pfn); }
template <class T> CMsgEntry ON_LBN_DBLCLK(UINT nID, void (T::*pfn)()) { return ON_CONTROL(LBN_DBLCLK, nID, pfn); }
template <class T> CMsgEntry ON_CBN_SELCHANGE(UINT nID, void (T::*pfn)()) { return ON_CONTROL(CBN_SELCHANGE, nID, pfn); }

#define DECLARE_MESSAGE_MAP()                                                                                  \
protected:                                                                                                     \
    const CMessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                 \
    const CMessageMap* theClass::GetMessageMap() const                                                         \
    {                                                                                                          \
        static const CMessageMap theMap{baseClass::GetMessageMap(), {

#define END_MESSAGE_MAP()                                                                                      \
        }};                                                                                                    \
        return &theMap;                                                                                        \
    }

// ---- command-update objects ------------------------------------------------------------------------------------
// Passed to ON_UPDATE_COMMAND_UI handlers: for a control (m_pOther) or a menu item (m_pMenu, m_nIndex).
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Runs the update handler on pTarget's route; without one and with bDisableIfNoHandler, the item is
    // enabled exactly when the route has a command handler for it.
    void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);
};

// Records the answer of an update handler without touching any control.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    int m_nCheck = -1;
    CString m_strText;
    BOOL m_bTextSet = FALSE;
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    void SetText(LPCTSTR lpszText) override { m_strText = lpszText; m_bTextSet = TRUE; }
};
