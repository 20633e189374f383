// CDibButton: an owner-drawn button that shows a .bmp picture at its natural size at its top-left corner,
// or scaled into the button when the button is smaller (pressed, focus and disabled states are not drawn).
#pragma once

#include "common/ui/Dib.h"
#include "framework/Controls.h"

class CDibButton : public CButton {
public:
    CDibButton() = default;
    ~CDibButton() override;

    void Clear();
    // Empties the button, then reads the picture (the path goes through ResolveUpdatedPath); with resize
    // the button takes the picture's size (0 by 0 when nothing was read) and is shown. TRUE with a picture.
    BOOL LoadImage(LPCTSTR path, BOOL bResize);
    void ResizeToImage();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    HDIB m_hDib = nullptr;
    CPalette* m_pPalette = nullptr;
    int m_cx = 0;
    int m_cy = 0;
};
