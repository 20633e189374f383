/*
 * Draws owner-drawn push buttons from a tiled bitmap and a coloured label, and adds a toggle
 * button with a check state of its own. A draw request enters DrawItem, which wraps the device
 * context and hands it to Paint; the toggle first picks the look that matches its check state and
 * then takes the same path. Buttons only point at their bitmaps: the two global triples are shared
 * by the whole process, so changing a bitmap there changes every button that uses it.
 */
#include "common/ui/ColoredButton.h"

#include "common/AppSettings.h"
#include "common/ui/UiText.h"

#include <algorithm>

CBitmapTriple theButtonBitmaps;
CBitmapTriple theToggleBitmaps;

void CBitmapTriple::Load(UINT normalId, UINT pressedId, UINT disabledId)
{
    // Every button constructor calls Load, so these tests keep later buttons from loading the
    // shared bitmaps again.
    if (!m_normal.m_bHasBitmap) m_normal.Load(normalId);
    if (!m_pressed.m_bHasBitmap) m_pressed.Load(pressedId);
    if (!m_disabled.m_bHasBitmap) m_disabled.Load(disabledId);
}

// ---- CColoredButton ---------------------------------------------------------------------------------------

CColoredButton::CColoredButton()
    : m_crLabel(theSettings.m_crHighlight), m_crDisabled(theSettings.m_crButtonText), m_pBitmaps(&theButtonBitmaps)
{
    theButtonBitmaps.Load(IDB_BUTTON_NORMAL, IDB_BUTTON_PRESSED, IDB_BUTTON_DISABLED);
}

CColoredButton::~CColoredButton() = default;

// A null pLook keeps the bitmaps in use, so m_pBitmaps is never cleared here.
void CColoredButton::SetLook(COLORREF crLabel, CBitmapTriple* pLook)
{
    m_crLabel = crLabel;
    if (pLook) m_pBitmaps = pLook;
}

// The look is set before subclassing so that the first draw already uses it; with a null parent
// the look still changes although the result is FALSE.
BOOL CColoredButton::SubclassWithColors(UINT nID, CWnd* pParent, COLORREF crLabel, CBitmapTriple* pLook)
{
    SetLook(crLabel, pLook);
    return pParent ? SubclassDlgItem(nID, pParent) : FALSE;
}

void CColoredButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC) return;
    CDC dc;
    dc.Attach(lpDrawItemStruct->hDC);
    Paint(&dc, CRect(lpDrawItemStruct->rcItem), lpDrawItemStruct->itemState);
    // The context belongs to whoever sent the draw request; detaching keeps the local wrapper from
    // destroying it.
    dc.Detach();
}

void CColoredButton::Paint(CDC* pDC, const CRect& rcItem, UINT itemState)
{
    CRect rcBitmap = rcItem;
    CRect rcText = rcItem;
    const bool disabled = (itemState & ODS_DISABLED) != 0;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crLabel);
    CTileBitmap* pBitmap = m_pBitmaps ? &m_pBitmaps->m_normal : nullptr;
    // The pressed look needs both focus and selection. The label moves a pixel with the press,
    // while rcBitmap stays put so the face still covers the whole item.
    if ((itemState & ODS_FOCUS) && (itemState & ODS_SELECTED)) {
        if (m_pBitmaps) pBitmap = &m_pBitmaps->m_pressed;
        ++rcText.left;
        ++rcText.top;
        ++rcText.right;
    }
    // Tested after the pressed state so that the disabled bitmap and colour win when both apply.
    if (disabled) {
        if (m_pBitmaps) pBitmap = &m_pBitmaps->m_disabled;
        pDC->SetTextColor(m_crDisabled);
    }
    if (pBitmap) pBitmap->Draw(pDC, rcBitmap);

    CString label;
    GetWindowText(label);
    ++rcText.left;
    constexpr UINT kFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    if (m_nSplit <= 0) {
        pDC->DrawText(" " + label, &rcText, kFormat);
        return;
    }
    // Left and Mid count bytes but m_nSplit counts characters, so it is converted first: with a
    // two-byte UTF-8 letter in front and a split of 1, cut is 2.
    const int cut = Utf8PrefixBytes(label, m_nSplit);
    const CString leading = " " + label.Left(cut);
    const CString rest = label.Mid(cut);
    if (!disabled) pDC->SetTextColor(m_crSplit);
    CRect measured = rcText;
    // DT_CALCRECT only measures. If rcText.left is 1 and the leading part is 30 wide, the rest is
    // drawn from 31.
    pDC->DrawText(leading, &measured, kFormat | DT_CALCRECT);
    pDC->DrawText(leading, &rcText, kFormat);
    if (!disabled) pDC->SetTextColor(m_crLabel);
    rcText.left += measured.Width();
    rcText.right += measured.Width();
    pDC->DrawText(rest, &rcText, kFormat);
}

// ---- CColoredToggleButton ---------------------------------------------------------------------------------

CColoredToggleButton::CColoredToggleButton()
    : m_pCheckedBitmaps(&theToggleBitmaps), m_pUncheckedBitmaps(&theButtonBitmaps),
      m_crChecked(theSettings.m_crToggleButton), m_crUnchecked(theSettings.m_crNormalText)
{
    // The pressed bitmap also fills the normal slot, so a checked button looks pushed in at rest.
    theToggleBitmaps.Load(IDB_BUTTON_PRESSED, IDB_BUTTON_PRESSED, IDB_BUTTON_DISABLED);
    SetToggleLook(theSettings.m_crNormalText, &theButtonBitmaps, theSettings.m_crToggleButton, &theToggleBitmaps);
}

CColoredToggleButton::~CColoredToggleButton() = default;

void CColoredToggleButton::SetToggleLook(COLORREF crUnchecked, CBitmapTriple* pUncheckedLook, COLORREF crChecked,
                                         CBitmapTriple* pCheckedLook)
{
    m_crUnchecked = crUnchecked;
    m_crChecked = crChecked;
    if (pUncheckedLook) m_pUncheckedBitmaps = pUncheckedLook;
    if (pCheckedLook) m_pCheckedBitmaps = pCheckedLook;
}

LRESULT CColoredToggleButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class runs first, but its answers about the check state are replaced below, because
    // m_bChecked is where that state is kept.
    const LRESULT result = CColoredButton::WindowProc(message, wParam, lParam);
    switch (message) {
    case BM_GETCHECK:
        return m_bChecked ? 1 : 0;
    // Values other than 0 and 1 leave the state alone but still repaint.
    case BM_SETCHECK:
        if (wParam == 0) m_bChecked = 0;
        else if (wParam == 1) m_bChecked = 1;
        if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return result;
    // Only the pushed and focus bits come from the base result; checked and pushed together give 1
    // | 4 = 5.
    case BM_GETSTATE:
        return (m_bChecked ? BST_CHECKED : 0) | (result & (BST_PUSHED | BST_FOCUS));
    case WM_COMMAND:
        if (HIWORD(wParam) == 0) ::MessageBeep(0xFFFFFFFF);
        return result;
    default:
        return result;
    }
}

// The look is chosen anew at each draw, so a colour or look given through SetLook or
// SubclassWithColors lasts only until then; use SetToggleLook for lasting changes.
void CColoredToggleButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_bChecked) SetLook(m_crChecked, m_pCheckedBitmaps);
    else SetLook(m_crUnchecked, m_pUncheckedBitmaps);
    CColoredButton::DrawItem(lpDrawItemStruct);
}
