// The bitmap push buttons of the program: CColoredButton (a tiled bitmap per state and a coloured label),
// CColoredToggleButton (a check state with a look of its own) and CBitmapTriple (the three bitmaps of a
// look: normal, pressed, disabled).
#pragma once

#include "common/ui/TileBitmap.h"
#include "framework/Controls.h"

class CBitmapTriple {
public:
    // Loads each member not loaded yet; loaded members keep their bitmaps whatever id is passed.
    void Load(UINT normalId, UINT pressedId, UINT disabledId);

    CTileBitmap m_normal;
    CTileBitmap m_pressed;
    CTileBitmap m_disabled;
};

// Shared by the whole process: 158/159/157, the look of every coloured button and the unchecked look of the
// toggle buttons; 159/159/157, the checked look. Loaded by the first button constructed.
extern CBitmapTriple theButtonBitmaps;
extern CBitmapTriple theToggleBitmaps;

constexpr UINT IDB_BUTTON_DISABLED = 157;
constexpr UINT IDB_BUTTON_NORMAL = 158;
constexpr UINT IDB_BUTTON_PRESSED = 159;

class CColoredButton : public CButton {
public:
    CColoredButton();
    ~CColoredButton() override;

    // Sets the label colour always and the look when pLook is given; does not repaint.
    void SetLook(COLORREF crLabel, CBitmapTriple* pLook);
    // SetLook, then subclasses control nID of pParent (an owner-drawn button); nonzero on success.
    BOOL SubclassWithColors(UINT nID, CWnd* pParent, COLORREF crLabel, CBitmapTriple* pLook);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF m_crLabel;
    COLORREF m_crDisabled;
    CBitmapTriple* m_pBitmaps;
    int m_nSplit = 0;                        // leading label characters drawn in m_crSplit
    COLORREF m_crSplit = RGB(0, 0, 0);

protected:
    // Paints the look and label into the rectangle for the item state (ODS_ flags).
    void Paint(CDC* pDC, const CRect& rcItem, UINT itemState);
};

class CColoredToggleButton : public CColoredButton {
public:
    CColoredToggleButton();
    ~CColoredToggleButton() override;

    // Sets both label colours always and each look when its pointer is given.
    void SetToggleLook(COLORREF crUnchecked, CBitmapTriple* pUncheckedLook, COLORREF crChecked,
                       CBitmapTriple* pCheckedLook);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_bChecked = 0;
    CBitmapTriple* m_pCheckedBitmaps;
    CBitmapTriple* m_pUncheckedBitmaps;
    COLORREF m_crChecked;
    COLORREF m_crUnchecked;
};
