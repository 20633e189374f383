/*
 * Paints a dialog bar's background, control colours and plain owner-drawn buttons, and uses the
 * idle command update to send pending view hints. Calls to the owner viewer and the main frame go
 * through the function pointers in s_calls, which all bars share and which are null until
 * installed. Colour and size messages pass through the base class first and reach the owner last.
 */
#include "common/ui/ColoredDialogBar.h"

#include "common/AppSettings.h"

CColoredDialogBar::Calls CColoredDialogBar::s_calls;

CColoredDialogBar::CColoredDialogBar()
    : m_crLabelText(theSettings.m_crBarText), m_crLabelBack(theSettings.m_crBarBack),
      m_crFramedText(theSettings.m_crControlText), m_crFramedBack(theSettings.m_crControlBack)
{
    m_painter.m_crLabel = RGB(0, 0, 0);
}

CColoredDialogBar::~CColoredDialogBar() = default;

void CColoredDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (theSettings.m_bPendingTopRow) {
        // The flag is cleared before the call, so an update that re-enters during the hint does
        // not send it twice.
        theSettings.m_bPendingTopRow = FALSE;
        if (pTarget && s_calls.sendTopRowHint) s_calls.sendTopRowHint(pTarget);
    }
    if (theSettings.m_bPendingCurrentRow) {
        theSettings.m_bPendingCurrentRow = FALSE;
        if (pTarget && s_calls.sendCurrentRowHint) s_calls.sendCurrentRowHint(pTarget);
    }
    CDialogBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

BOOL CColoredDialogBar::OnEraseBkgnd(CDC* pDC)
{
    if (!m_background.m_bHasBitmap) m_background.Load(IDB_BAR_BACKGROUND);
    CRect rc;
    // The window rectangle in client coordinates also spans any border: with a border 2 pixels
    // wide, left and top become -2 and the drawing starts there.
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_background.Draw(pDC, rc);
    return TRUE;
}

void CColoredDialogBar::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !lpDrawItemStruct->hwndItem) return;
    // A control with a permanent window object draws itself through the base class; the shared
    // painter serves only the others.
    if (CWnd::FromHandlePermanent(lpDrawItemStruct->hwndItem)) {
        CDialogBar::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    if (m_bNoPainter || lpDrawItemStruct->CtlType != ODT_BUTTON) return;
    // Attached just for this draw, since Paint reads the label from the painter's window;
    // detaching frees the painter for the next button.
    if (!m_painter.Attach(lpDrawItemStruct->hwndItem)) return;
    m_painter.DrawItem(lpDrawItemStruct);
    m_painter.Detach();
}

void CColoredDialogBar::OwnerCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (m_pOwnerViewer && s_calls.ownerCtlColor) s_calls.ownerCtlColor(m_pOwnerViewer, pDC, pWnd, nCtlColor);
}

HBRUSH CColoredDialogBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialogBar::OnCtlColor(pDC, pWnd, nCtlColor);
    if (!pWnd || !pDC) {
        OwnerCtlColor(pDC, pWnd, nCtlColor);
        return hbr;
    }
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_EDIT) {
        OwnerCtlColor(pDC, pWnd, nCtlColor);
        return hbr;
    }
    const DWORD style = pWnd->GetStyle();
    // Pair A goes to unframed statics and read-only edits, the framed pair to bordered or sunken
    // statics and other edits.
    const bool pairA = (nCtlColor == CTLCOLOR_STATIC && !(style & (WS_BORDER | SS_SUNKEN))) ||
                       (nCtlColor == CTLCOLOR_EDIT && (style & ES_READONLY));
    COLORREF text = pairA ? m_crLabelText : m_crFramedText;
    COLORREF back = pairA ? m_crLabelBack : m_crFramedBack;
    CBrush& brush = pairA ? m_brushLabel : m_brushFramed;
    pDC->SetTextColor(text);
    pDC->SetBkColor(back);
    // The brush keeps the colour of its first use; to change the background colour later, delete
    // the brush as well.
    if (!brush.GetSafeHandle()) brush.CreateSolidBrush(back);
    // Called after the colours are set, so the owner can override them in the context, though the
    // brush returned stays the bar's.
    OwnerCtlColor(pDC, pWnd, nCtlColor);
    return brush;
}

void CColoredDialogBar::OnSize(UINT nType, int cx, int cy)
{
    CDialogBar::OnSize(nType, cx, cy);
    if (m_pOwnerViewer && s_calls.ownerSize) s_calls.ownerSize(m_pOwnerViewer, this, nType, cx, cy);
}
