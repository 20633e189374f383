/*
 * Covers a rectangle with a bitmap resource by cutting both axes into spans and copying one block
 * for each pair of row and column span. Load has to succeed before Draw does anything; it takes
 * over the bitmap and sets the borders, which SetBorders may then replace. Release empties the
 * object before each load and in the destructor.
 */
#include "common/ui/TileBitmap.h"

#include "common/ui/Dib.h"
#include "framework/Resources.h"

#include <algorithm>
#include <cstdio>

std::vector<TileSpan> TileSpans(int start, int end, int size, int border)
{
    std::vector<TileSpan> spans;
    if (size <= 0 || start >= end) return spans;
    // a middle band of at least one pixel (always so for the borders the program sets)
    border = std::clamp(border, 0, (size - 1) / 2);
    const int extent = end - start;
    for (int pos = start; pos < end;) {
        int src, len;
        if (pos == start) {
            src = 0;
            // Room for the trailing border is held back from the first cell. With size 30, border
            // 10 and a range of 0 to 45, the lengths are 20, 10, 5 and 10, taken from source
            // positions 0, 10, 10 and 20.
            len = std::min(size - border, extent - border);
            // An extent no longer than the border is split in two: 8 pixels with a border of 10
            // give 5 from the leading edge and 3 from the trailing one.
            if (len <= 0 || len > extent) len = extent / 2 + 1;
        } else if (pos + border < end) {
            src = border;
            len = std::min(size - 2 * border, end - pos - border);
        } else {
            src = pos + size - end;
            len = end - pos;
        }
        len = std::min(len, end - pos);
        spans.push_back({pos, src, len});
        pos += len;
    }
    return spans;
}

CTileBitmap::~CTileBitmap() { Release(); }

void CTileBitmap::Release()
{
    m_bitmap.DeleteObject();
    if (m_hPalette) ::DeleteObject(m_hPalette);
    m_hPalette = nullptr;
    m_bitmapInfo = BITMAP();
    m_nId = 0;
    m_cx = m_cy = m_cxBorder = m_cyBorder = 0;
    m_bHasBitmap = FALSE;
}

BOOL CTileBitmap::Load(UINT id)
{
    Release();
    if (id == 0) return FALSE;
    HBITMAP hBitmap = LoadDibResource(AfxGetResourceHandle(), id, m_hPalette);
    if (!hBitmap) return FALSE;
    m_bitmap.Attach(hBitmap);
    m_bHasBitmap = TRUE;
    m_nId = id;
    m_bitmap.GetBitmap(&m_bitmapInfo);
    m_cx = m_bitmapInfo.bmWidth;
    m_cy = m_bitmapInfo.bmHeight;
    m_cxBorder = m_cx / 3;
    m_cyBorder = m_cy / 3;
    if (const char* borders = AfxFindString(id)) {
        int cx = m_cxBorder, cy = m_cyBorder;
        const int n = std::sscanf(borders, "%d,%d", &cx, &cy);
        // A string with one number changes the column border only; the row border stays at a
        // third.
        if (n >= 1) m_cxBorder = cx;
        if (n >= 2) m_cyBorder = cy;
    }
    return TRUE;
}

void CTileBitmap::SetBorders(int borderWidth, int borderHeight)
{
    m_cxBorder = borderWidth;
    m_cyBorder = borderHeight;
}

void CTileBitmap::Draw(CDC* pDC, const CRect& rect)
{
    if (!m_bHasBitmap || !pDC || !pDC->GetSafeHdc() || rect.top >= rect.bottom || rect.left >= rect.right) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) return;
    if (m_hPalette) {
        ::SelectPalette(pDC->GetSafeHdc(), m_hPalette, FALSE);
        ::RealizePalette(pDC->GetSafeHdc());
        ::SelectPalette(memory.GetSafeHdc(), m_hPalette, FALSE);
        ::RealizePalette(memory.GetSafeHdc());
    }
    CBitmap* pOld = memory.SelectObject(&m_bitmap);
    const std::vector<TileSpan> rows = TileSpans(rect.top, rect.bottom, m_cy, m_cyBorder);
    const std::vector<TileSpan> cols = TileSpans(rect.left, rect.right, m_cx, m_cxBorder);
    for (const TileSpan& r : rows)
        for (const TileSpan& c : cols) pDC->BitBlt(c.dst, r.dst, c.len, r.len, &memory, c.src, r.src, SRCCOPY);
    // The bitmap must leave the memory context before that is deleted, so that m_bitmap can be
    // selected again by the next draw.
    memory.SelectObject(pOld);
    memory.DeleteDC();
}

void CTileBitmap::DrawToHdc(HDC hDC, const CRect& rect)
{
    if (!hDC) return;
    CDC dc;
    dc.Attach(hDC);
    Draw(&dc, rect);
    // The context belongs to the caller; without Detach the destructor of dc would delete it.
    dc.Detach();
}
