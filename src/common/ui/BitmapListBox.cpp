/*
 * Paints list items and the list background from bitmaps. SetPointFont prepares the font and the
 * row height together; MeasureItem reports that height and DrawItem uses the font, choosing bitmap
 * and colour from the disabled marks and the item state. WindowProc takes over only the erasing of
 * the background. The marks belong to positions, not texts, so after items are inserted or deleted
 * above a marked one they have to be set anew.
 */
#include "common/ui/BitmapListBox.h"

#include <algorithm>

CBitmapListBox::CBitmapListBox()
{
    SetPointFont("Arial", 80);
    SetColors(RGB(0, 0, 0), RGB(0, 0, 0), RGB(64, 64, 64));
}

CBitmapListBox::~CBitmapListBox() = default;

BOOL CBitmapListBox::LoadBitmaps(UINT normalId, UINT selectedId, UINT backgroundId, UINT disabledId)
{
    m_bmpNormal.Load(normalId);
    m_bmpSelected.Load(selectedId);
    m_bmpBackground.Load(backgroundId);
    return m_bmpDisabled.Load(disabledId);
}

void CBitmapListBox::SetColors(COLORREF crNormal, COLORREF crSelected, COLORREF crDisabled)
{
    m_crNormal = crNormal;
    m_crSelected = crSelected;
    m_crDisabledItem = crDisabled;
}

void CBitmapListBox::SetPointFont(LPCTSTR faceName, int pointSize)
{
    // The old font must go before CreatePointFont can fill m_font again.
    m_font.DeleteObject();
    int dpi = kLogPixels;
    if (CWnd* pDesktop = CWnd::GetDesktopWindow()) {
        if (CDC* pDC = pDesktop->GetDC()) {
            dpi = pDC->GetDeviceCaps(LOGPIXELSY);
            pDesktop->ReleaseDC(pDC);
        }
    }
    // pointSize is in tenths of a point, hence 720 for 72 points per inch. The constructor's 80 at
    // 96 dpi gives 10 + 12 = 22 pixels, the division rounding down.
    m_nItemHeight = pointSize * dpi / 720 + 12;
    m_font.CreatePointFont(pointSize, faceName);
}

BOOL CBitmapListBox::DisableItem(int index)
{
    if (index < 0) m_disabledItems.clear();
    else if (index < GetCount()) m_disabledItems.insert(index);
    return TRUE;
}

BOOL CBitmapListBox::IsItemDisabled(int index) const
{
    // A mark beyond the current count is kept but has no effect until the list is long enough
    // again.
    return index >= 0 && index < GetCount() && m_disabledItems.count(index) > 0;
}

int CBitmapListBox::SetSelIfEnabled(int index, BOOL bSelect)
{
    if (IsItemDisabled(index)) return LB_ERR;
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), static_cast<LPARAM>(index)));
}

LRESULT CBitmapListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND && m_bPaintBackground && m_bmpBackground.m_bHasBitmap && wParam) {
        CRect rc;
        GetWindowRect(&rc);
        ScreenToClient(&rc);
        // The window rectangle includes the borders, so the tiles cover the whole client area.
        // Returning 1 tells Windows that the background is done.
        m_bmpBackground.Draw(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), rc);
        return 1;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

void CBitmapListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC) return;
    const int item = static_cast<int>(lpDrawItemStruct->itemID);
    // An empty list reports itemID -1, which has no text to draw. A change of focus alone is not
    // drawn either.
    if (item < 0 || !(lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    CTileBitmap* pBitmap;
    COLORREF text;
    if (IsItemDisabled(item)) {
        pBitmap = &m_bmpDisabled;
        text = m_crDisabledItem;
    } else {
        const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
        pBitmap = selected ? &m_bmpSelected : &m_bmpNormal;
        text = selected ? m_crSelected : m_crNormal;
        // The focus colour overrides both the normal and the selected one; a disabled item never
        // gets it.
        if (lpDrawItemStruct->itemState & ODS_FOCUS) text = RGB(255, 0, 0);
    }
    CDC dc;
    dc.Attach(lpDrawItemStruct->hDC);
    const CRect rcItem(lpDrawItemStruct->rcItem);
    pBitmap->Draw(&dc, rcItem);
    CFont* pOldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text);
    CString label;
    GetText(item, label);
    CRect rcText = rcItem;
    // The insets leave a text area of 85 x 12 pixels in an item of 100 x 22.
    rcText.DeflateRect(7, 5, 8, 5);
    if ((GetStyle() & LBS_USETABSTOPS) && label.Find('\t') >= 0) {
        // The pieces at the list's tab stops, centred in the item's height.
        const int y = rcText.top + (rcText.Height() - dc.GetTextExtent(label).cy) / 2;
        dc.TabbedTextOut(rcText.left, y, label, GetTabStops());
    } else {
        // DT_NOPREFIX shows '&' as itself instead of underlining the next character.
        dc.DrawText(label, &rcText, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The device context belongs to the system: it gets its old font back, and Detach keeps the
    // destructor of dc from deleting it.
    if (pOldFont) dc.SelectObject(pOldFont);
    dc.Detach();
}

void CBitmapListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // The lower limit matters for tiny fonts: size 20 at 96 dpi gives 2 + 12 = 14, raised to 15.
    if (lpMeasureItemStruct) lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max(m_nItemHeight, 15));
}
