/*
 * Draws a push button as its window text on a tiled bitmap with an icon near the right edge. The
 * bitmaps and icons are shared by the buttons of the program: the constructor loads whichever is
 * missing and counts the button, and the destructor of the last button frees the icons.
 * SetFontAndColors prepares the font and colours that DrawItem later selects, so the constructor
 * calls it once with defaults.
 */
#include "viewer/TitleButton.h"

#include "framework/Resources.h"

namespace {

// Shared by all title buttons: the faces live for the whole run, the icons as long as a button does.
CTileBitmap& NormalFace()
{
    // Allocated and not deleted, so the bitmap stays valid for buttons destroyed during program
    // exit.
    static CTileBitmap* face = new CTileBitmap;
    return *face;
}
CTileBitmap& PressedFace()
{
    static CTileBitmap* face = new CTileBitmap;
    return *face;
}
HICON g_hNormalIcon = nullptr;
HICON g_hPressedIcon = nullptr;
int g_nButtons = 0;

constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

CTitleButton::CTitleButton() : m_pNormalBitmap(&NormalFace()), m_pPressedBitmap(&PressedFace())
{
    if (!NormalFace().m_bHasBitmap) NormalFace().Load(kNormalFace);
    if (!PressedFace().m_bHasBitmap) PressedFace().Load(kPressedFace);
    if (!g_hNormalIcon) {
        g_hNormalIcon = AfxLoadIcon(kNormalIcon);
        g_hPressedIcon = AfxLoadIcon(kPressedIcon);
    }
    ++g_nButtons;
    SetFontAndColors(nullptr, 100, TRUE, kWhite, kWhite);
}

CTitleButton::~CTitleButton()
{
    --g_nButtons;
    if (g_nButtons == 0 && g_hNormalIcon) {
        if (DestroyIcon(g_hNormalIcon)) g_hNormalIcon = nullptr;
        if (g_hPressedIcon && DestroyIcon(g_hPressedIcon)) g_hPressedIcon = nullptr;
    }
}

int CTitleButton::GetButtonCount() { return g_nButtons; }
HICON CTitleButton::GetNormalIcon() { return g_hNormalIcon; }
HICON CTitleButton::GetPressedIcon() { return g_hPressedIcon; }

BOOL CTitleButton::SetFontAndColors(LPCTSTR faceName, int pointSize, BOOL bold, COLORREF text, COLORREF back)
{
    m_strFaceName = faceName && *faceName ? faceName : "MS Sans Serif";
    m_nPointSize = pointSize;
    m_bBold = bold;
    m_crText = text;
    m_crBack = back;
    if (m_font.GetSafeHandle()) m_font.DeleteObject();
    m_font.CreatePointFont(m_nPointSize, m_strFaceName);
    // CreatePointFont takes no weight, so a bold font is made by reading the finished font back
    // and creating it again with FW_BOLD.
    if (m_bBold) {
        LOGFONT lf;
        m_font.GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_font.DeleteObject();
        m_font.CreateFontIndirect(&lf);
    }
    return TRUE;
}

void CTitleButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC) return;
    CDC dc;
    // The device context belongs to the caller; Detach at the end keeps the CDC destructor from
    // deleting it.
    dc.Attach(lpDrawItemStruct->hDC);
    CString text;
    GetWindowText(text);

    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_crBack);
    dc.SetTextColor(m_crText);
    CRect r0(lpDrawItemStruct->rcItem);
    CRect item(lpDrawItemStruct->rcItem);
    CBrush brush(m_crBack);
    CPen pen(PS_SOLID, 0, m_crBack);
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    CFont* oldFont = dc.SelectObject(&m_font);

    const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    HICON icon = pressed ? g_hPressedIcon : g_hNormalIcon;
    CTileBitmap* face = pressed ? m_pPressedBitmap : m_pNormalBitmap;
    // Just this copy moves; r0 stays put, so the tiled face and the icon do not shift with a
    // press.
    if (pressed) item.OffsetRect(1, 1);
    if (face && face->m_bHasBitmap) face->DrawToHdc(lpDrawItemStruct->hDC, r0);
    else dc.Rectangle(&item);

    // The text starts 4 pixels in (5 and one lower when pressed); '&' is drawn as it is.
    item.OffsetRect(4, 0);
    CRect r1 = item;
    constexpr UINT kFormat = DT_NOPREFIX | DT_SINGLELINE | DT_WORDBREAK | DT_VCENTER;
    // This pass draws nothing: it fits r1 to the text for the second call.
    dc.DrawText(text, &r1, kFormat | DT_CALCRECT);
    dc.DrawText(text, &r1, kFormat);
    if (icon) dc.DrawIcon(r0.right - 20, r0.top - 6, icon);

    // GDI objects must be out of the context before they are deleted.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    pen.DeleteObject();
    brush.DeleteObject();
    dc.Detach();
}
