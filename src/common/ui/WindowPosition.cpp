/*
 * Reads and writes a window's rectangle in the application profile on behalf of the window that
 * owns the object. Init has to come first, to name the window and the section. Restore or Activate
 * then turns saving on, so size and move messages that arrive earlier, during creation, do not
 * overwrite the stored values. After that the owner passes these messages to SaveSize and
 * SavePosition.
 */
#include "common/ui/WindowPosition.h"

#include "common/AppSettings.h"
#include "common/Profile.h"

CWindowPosition::~CWindowPosition() = default;

void CWindowPosition::Init(CWnd* pWnd, BOOL bSaveSize, BOOL bSavePosition, LPCTSTR name, BOOL bCentreFirst)
{
    m_pWnd = pWnd;
    m_bSaveSize = bSaveSize;
    m_bSavePosition = bSavePosition;
    m_bCentreFirst = bCentreFirst;
    m_strSection = CString(kWindowPositionPrefix) + (name ? name : "");
}

CWindowPosition::Rect CWindowPosition::ReadRect(const Rect& defaults, LPCTSTR name, BOOL bAddPrefix)
{
    if (!HasAppProfile() || !name) return defaults;
    const CString section = bAddPrefix ? CString(kWindowPositionPrefix) + name : CString(name);
    Rect r;
    r.left = AppGetProfileInt(section, "Left", defaults.left);
    r.top = AppGetProfileInt(section, "Top", defaults.top);
    r.width = AppGetProfileInt(section, "Width", defaults.width);
    r.height = AppGetProfileInt(section, "Height", defaults.height);
    return r;
}

CWindowPosition::Rect CWindowPosition::GetSavedRect(const Rect& defaults) const
{
    return ReadRect(defaults, m_strSection);
}

BOOL CWindowPosition::IsActive() const
{
    return m_bActive && m_pWnd && m_pWnd->GetSafeHwnd() && !m_strSection.IsEmpty();
}

CWindowPosition::Rect CWindowPosition::CurrentRect() const
{
    CRect rc;
    m_pWnd->GetWindowRect(&rc);
    // a top-level window is placed in screen coordinates, a child in its parent's client coordinates
    if (m_pWnd->GetStyle() & WS_CHILD)
        if (CWnd* pParent = m_pWnd->GetParent()) pParent->ScreenToClient(&rc);
    return {rc.left, rc.top, rc.Width(), rc.Height()};
}

BOOL CWindowPosition::Restore()
{
    if (!m_pWnd || !m_pWnd->GetSafeHwnd() || m_strSection.IsEmpty()) return FALSE;
    // Centring comes before the read because CurrentRect supplies the defaults: a key that was not
    // stored takes its value from the centred window.
    if (m_bCentreFirst) m_pWnd->CenterWindow();
    Rect r = ReadRect(CurrentRect(), m_strSection);
    const int screenWidth = theSettings.m_nScreenWidth, screenHeight = theSettings.m_nScreenHeight;
    // On a screen 1920 wide, a window 400 wide is kept up to a left edge of 1720 and centred from
    // 1721 on.
    if (screenWidth - r.width / 2 < r.left || screenHeight - r.height / 2 < r.top || r.left < 0 || r.top < 0) {
        m_pWnd->CenterWindow();
        r = CurrentRect();
    }
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER;
    // A part that is not remembered keeps its present value, even if the section holds one.
    if (!m_bSaveSize) flags |= SWP_NOSIZE;
    if (!m_bSavePosition) flags |= SWP_NOMOVE;
    flags |= m_pWnd->IsWindowVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    m_pWnd->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.width, r.height, flags);
    // Set last, so that on a first call the moves made above are not written back.
    m_bActive = TRUE;
    return TRUE;
}

BOOL CWindowPosition::SaveSize(UINT nSizeType, int cx, int cy)
{
    // Minimised and maximised sizes are not stored, so the section keeps the last normal size.
    if (!IsActive() || !m_bSaveSize || nSizeType != SIZE_RESTORED) return FALSE;
    CRect rc;
    // The whole window is measured because cx and cy give the client area without the frame, while
    // Restore sets the outer size.
    m_pWnd->GetWindowRect(&rc);
    if (rc.Width() == 0 || rc.Height() == 0) return FALSE;
    AppWriteProfileInt(m_strSection, "Width", rc.Width());
    AppWriteProfileInt(m_strSection, "Height", rc.Height());
    return TRUE;
}

BOOL CWindowPosition::SavePosition(int x, int y)
{
    if (!IsActive() || !m_bSavePosition) return FALSE;
    CRect rc;
    m_pWnd->GetWindowRect(&rc);
    AppWriteProfileInt(m_strSection, "Left", rc.left);
    AppWriteProfileInt(m_strSection, "Top", rc.top);
    return TRUE;
}
