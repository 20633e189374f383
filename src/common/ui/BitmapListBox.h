// CBitmapListBox: the owner-drawn list box of the program's dialogs. Each item is drawn on a tiled bitmap
// of its state (normal, selected, disabled) with its text in a colour of that state; items can be marked
// disabled (by index) so that SetSelIfEnabled refuses them; the background can be a tiled bitmap too.
// Subclass it onto a list with the owner-draw, variable-height and has-strings styles.
#pragma once

#include "common/ui/TileBitmap.h"
#include "framework/Controls.h"

#include <set>

class CBitmapListBox : public CListBox {
public:
    CBitmapListBox();
    ~CBitmapListBox() override;

    // Loads the four bitmaps in this order; the result of the last.
    BOOL LoadBitmaps(UINT normalId, UINT selectedId, UINT backgroundId, UINT disabledId);
    void SetColors(COLORREF crNormal, COLORREF crSelected, COLORREF crDisabled);
    // The item font; the item height (size x pixels per inch / 720 + 12) applies to items added afterwards.
    void SetPointFont(LPCTSTR faceName, int pointSize);
    // A negative index enables every item again; an index of an item marks it; others are ignored. TRUE.
    BOOL DisableItem(int index);
    BOOL IsItemDisabled(int index) const;
    // LB_ERR for a disabled item; otherwise the list's LB_SETSEL result.
    int SetSelIfEnabled(int index, BOOL bSelect);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    BOOL m_bPaintBackground = TRUE;
    CTileBitmap m_bmpNormal;
    CTileBitmap m_bmpSelected;
    CTileBitmap m_bmpBackground;
    CTileBitmap m_bmpDisabled;
    COLORREF m_crNormal = RGB(0, 0, 0);
    COLORREF m_crSelected = RGB(0, 0, 0);
    COLORREF m_crDisabledItem = RGB(64, 64, 64);
    CFont m_font;
    int m_nItemHeight = 0;
    std::set<int> m_disabledItems;
};
