/*
 * Routes commands, notifications and update requests to member functions through message maps, and
 * applies the answers of update handlers to menu items and controls. CCmdTarget::OnCmdMsg passes a
 * request to DispatchCmdMsg, which looks the entry up in the object's map and calls it.
 * CCmdUI::DoUpdate sends itself along that route as the extra data.
 */
#include "framework/CmdTarget.h"

#include "framework/Controls.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"

#include <QAbstractButton>
#include <QApplication>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const CMsgEntry* CMessageMap::Find(UINT nID, int nCode) const
{
    for (const CMessageMap* map = this; map; map = map->pBaseMap)
        for (const CMsgEntry& e : map->entries)
            if (e.nCode == nCode && nID >= e.nID && nID <= e.nLastID) return &e;
    return nullptr;
}

const CMessageMap* CCmdTarget::GetMessageMap() const
{
    // Shared by targets without a map of their own, so callers need no null check.
    static const CMessageMap empty;
    return &empty;
}

BOOL CCmdTarget::DispatchCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const CMsgEntry* entry = GetMessageMap()->Find(nID, nCode);
    if (!entry) return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared first, so routing goes on only if the handler calls ContinueRouting; the result
        // is then FALSE, as if no handler had been found.
        pCmdUI->m_bContinueRouting = FALSE;
        entry->call(this, nID, pExtra);
        return !pCmdUI->m_bContinueRouting;
    }
    entry->call(this, nID, pExtra);
    return TRUE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return DispatchCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ======================================================================================================
// CCmdUI
// ======================================================================================================

void CCmdUI::Enable(BOOL bOn)
{
    // Set before anything can return, because DoUpdate reads it to learn whether the handler
    // decided the state.
    m_bEnableChanged = TRUE;
    if (m_pMenu) {
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
        return;
    }
    if (!m_pOther || !m_pOther->m_hWnd) return;
    // a control that loses its enabled state hands the focus on first
    if (!bOn && CWnd::GetFocus() == m_pOther)
        if (CWnd* parent = m_pOther->GetParent())
            if (CWnd* next = parent->GetNextDlgTabItem(m_pOther)) next->SetFocus();
    m_pOther->EnableWindow(bOn);
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    if (m_pOther && qobject_cast<QAbstractButton*>(m_pOther->m_hWnd)) m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu) {
        const UINT id = m_pMenu->GetMenuItemID(static_cast<int>(m_nIndex));
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING, id, lpszText);
        return;
    }
    if (!m_pOther || !m_pOther->m_hWnd) return;
    CString now;
    m_pOther->GetWindowText(now);
    if (now != CString(lpszText)) m_pOther->SetWindowText(lpszText);
}

void CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    // Ids 0 and 0xFFFF (static items) name no command.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || !pTarget) return;
    m_bEnableChanged = FALSE;
    pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        // Passing info makes this a mere query: the command itself does not run.
        const BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
}
