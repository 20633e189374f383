/*
 * Holds one bitmap and the palette built from it, and paints them when the owner-drawn button is
 * asked to draw. LoadImage replaces both and records the picture's size, which ResizeToImage and
 * DrawItem then use. Clear releases them and is shared by the destructor and by each new load.
 */
#include "common/ui/DibButton.h"

#include "common/Helpers.h"

#include <algorithm>
#include <new>

CDibButton::~CDibButton() { Clear(); }

void CDibButton::Clear()
{
    FreeDibMemory(m_hDib);
    m_hDib = nullptr;
    delete m_pPalette;
    m_pPalette = nullptr;
    m_cx = m_cy = 0;
}

BOOL CDibButton::LoadImage(LPCTSTR path, BOOL bResize)
{
    Clear();
    const CString resolved = ResolveUpdatedPath(path ? path : "");
    m_hDib = LoadBmpFile(resolved);
    if (m_hDib) {
        LPCSTR lpDib = LockDib(m_hDib);
        m_cx = GetDibWidth(lpDib);
        m_cy = GetDibHeight(lpDib);
        UnlockDib(m_hDib);
    }
    m_pPalette = new (std::nothrow) CPalette;
    if (!m_pPalette) {
        Clear();
    } else if (!BuildDibPalette(m_hDib, m_pPalette)) {
        // A picture whose palette cannot be built is still kept; DrawItem then passes a null
        // palette.
        delete m_pPalette;
        m_pPalette = nullptr;
    }
    if (bResize) ResizeToImage();
    return m_hDib != nullptr;
}

void CDibButton::ResizeToImage()
{
    if (!m_hWnd) return;
    SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, m_cx, m_cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CDibButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || !m_hDib) return;
    const CRect picture(0, 0, m_cx, m_cy);
    // A button smaller than its picture shows the whole picture scaled into it.
    const CRect button(lpDrawItemStruct->rcItem);
    // One short side is enough, and each axis is limited on its own: an 80 by 30 picture in a 50
    // by 40 button is drawn into 50 by 30.
    const BOOL smaller = button.Width() > 0 && button.Height() > 0 && (button.Width() < m_cx || button.Height() < m_cy);
    const CRect dest = smaller ? CRect(0, 0, std::min(button.Width(), m_cx), std::min(button.Height(), m_cy)) : picture;
    DrawDibImage(lpDrawItemStruct->hDC, &dest, m_hDib, &picture, m_pPalette);
}
