// CTitleButton: the owner-drawn caption button of a viewer's dialog bar: the window text on a tiled face
// with a small icon at its right end, in a font and colours of its own.
#pragma once

#include "common/ui/TileBitmap.h"
#include "framework/Controls.h"
#include "framework/Gdi.h"

class CTitleButton : public CButton {
public:
    // Class-wide faces (bitmaps) and icons.
    static constexpr UINT kNormalFace = 7020;
    static constexpr UINT kPressedFace = 7021;
    static constexpr UINT kNormalIcon = 7010;
    static constexpr UINT kPressedIcon = 7011;

    CTitleButton();
    ~CTitleButton() override;

    // Face name ("MS Sans Serif" when none), size in tenths of a point, bold, text and back colours;
    // always TRUE; nothing is repainted.
    BOOL SetFontAndColors(LPCTSTR faceName, int pointSize, BOOL bold, COLORREF text, COLORREF back);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CFont m_font;
    CTileBitmap* m_pNormalBitmap;
    CTileBitmap* m_pPressedBitmap;
    CString m_strFaceName;
    int m_nPointSize = 0;
    BOOL m_bBold = FALSE;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;

    // The shared state, for the program's checks.
    static int GetButtonCount();
    static HICON GetNormalIcon();
    static HICON GetPressedIcon();
};
