// The look the home-page dialogs give their lists: Arial 9 pt items on bitmaps 7004 (normal), 7005
// (selected) and 7006 (background, disabled) with borders of 15 by 5 pixels, the control and theme text
// colours and dark grey for disabled items, no background painting.
#pragma once

#include "common/AppSettings.h"
#include "common/ui/BitmapListBox.h"

inline void SetHomeListLook(CBitmapListBox& list)
{
    list.m_bPaintBackground = FALSE;
    list.SetPointFont("Arial", 90);
    list.LoadBitmaps(7004, 7005, 7006, 7006);
    list.m_bmpNormal.SetBorders(15, 5);
    list.m_bmpSelected.SetBorders(15, 5);
    list.SetColors(theSettings.m_crControlText, theSettings.m_crThemeText, RGB(64, 64, 64));
}
