// CTileBitmap: a bitmap resource drawn into a rectangle of any size. Its corners and edges (the border
// columns and rows) are copied unscaled and its middle band is repeated.
#pragma once

#include "framework/Gdi.h"

#include <vector>

// One cell of a tiled row or column: destination position, source position in the bitmap, length.
struct TileSpan {
    int dst = 0;
    int src = 0;
    int len = 0;
    bool operator==(const TileSpan&) const = default;
};

// The cells that cover [start, end) with a bitmap of `size` pixels and borders of `border` pixels on both
// sides: the first cell carries the leading border and as much of the middle band as fits, the middle cells
// repeat the band, and the last cell ends exactly with the bitmap's trailing edge. Borders that leave no
// middle band are narrowed until one pixel of band remains, so the covering always ends.
std::vector<TileSpan> TileSpans(int start, int end, int size, int border);

class CTileBitmap {
public:
    CTileBitmap() = default;
    ~CTileBitmap();
    CTileBitmap(const CTileBitmap&) = delete;
    CTileBitmap& operator=(const CTileBitmap&) = delete;

    // Loads bitmap resource id (empty afterwards for 0 or a missing id). Borders: a third of each side,
    // or the two numbers of a string resource of the same id ("%d,%d").
    BOOL Load(UINT id);
    void SetBorders(int borderWidth, int borderHeight);
    // Nothing for an empty object, no context or an empty rectangle.
    void Draw(CDC* pDC, const CRect& rect);
    void DrawToHdc(HDC hDC, const CRect& rect);

    UINT m_nId = 0;
    BOOL m_bHasBitmap = FALSE;
    CBitmap m_bitmap;
    BITMAP m_bitmapInfo;
    HPALETTE m_hPalette = nullptr;
    int m_cx = 0;
    int m_cy = 0;
    int m_cxBorder = 0;
    int m_cyBorder = 0;

private:
    void Release();
};
