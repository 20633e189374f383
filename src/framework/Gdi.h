// Device contexts and drawing objects over QPainter: CDC (CPaintDC, CClientDC), CGdiObject, CBrush, CPen,
// CFont, CBitmap, CPalette, and the few free drawing functions the program calls.
//
// A CDC wraps an HDC (the drawing state: painter, colours, background mode, selected objects). Several CDC
// objects may wrap one HDC (CDC::FromHandle, Attach/Detach); the one that created it deletes it. Drawing
// happens only where Qt allows it: inside a paint callback (OnPaint, OnEraseBkgnd, DrawItem) or on a memory
// DC with a bitmap selected. A DC made outside painting (GetDC, CClientDC, CreateDC("DISPLAY")) measures
// text and answers GetDeviceCaps; what is drawn on it is not shown. Palettes are accepted and ignored.
#pragma once

#include "framework/Geometry.h"
#include "framework/WinDef.h"
#include "framework/core/CString.h"
#include "framework/core/Object.h"

#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;
class QImage;
class QFont;
class QColor;
class CWnd;

// Logical pixels per inch of every device (the templates are laid out for 96).
constexpr int kLogPixels = 96;

class CGdiObject : public CObject {
public:
    HGDIOBJ m_hObject = nullptr;
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    ~CGdiObject() override;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    BOOL CreateSolidBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH hBrush);   // a wrapper kept for the program's lifetime per handle
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    // nPointSize in tenths of a point; the height is taken at kLogPixels.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);   // lfHeight in tenths of a point
    int GetLogFont(LOGFONT* pLogFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT hFont);
    // Port extension: the Qt font of this object (the application font when none was created).
    QFont GetQFont() const;
};

class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT nIDResource);
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    // Port extension: the picture (null image when empty).
    const QImage* GetImage() const;
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette);
    int GetEntryCount() const;
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};

// Tab stops of TabbedTextOut and of list boxes with LBS_USETABSTOPS, in pixels from the text's origin:
// the listed stops (ascending), then one every `interval` pixels after the last of them.
struct CTabStops {
    std::vector<int> stops;
    int interval = 48;
    // The first stop beyond x.
    int Next(int x) const;
};
// A text cut at its tabs: each piece with its x from the origin (the first at 0, each later one at the first
// stop beyond the end of the piece before it), width measuring a piece in pixels.
std::vector<std::pair<int, CString>> LayoutTabbedText(const CString& text, const CTabStops& tabs,
                                                      const std::function<int(const CString&)>& width);

class CDC : public CObject {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC() override;

    static CDC* FromHandle(HDC hDC);
    BOOL Attach(HDC hDC);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    BOOL CreateCompatibleDC(CDC* pDC);                       // a memory DC: draws into the selected bitmap
    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    BOOL DeleteDC();

    CFont* SelectObject(CFont* pFont);
    CBrush* SelectObject(CBrush* pBrush);
    CPen* SelectObject(CPen* pPen);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectStockObject(int nIndex);
    CFont* GetCurrentFont() const;
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();

    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const;
    int SetBkMode(int nBkMode);
    int GetBkMode() const;
    int SetStretchBltMode(int nStretchMode);

    void FillSolidRect(LPCRECT lpRect, COLORREF clr);        // also makes clr the background colour
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    BOOL Rectangle(int x1, int y1, int x2, int y2);           // outline with the pen, inside with the brush
    BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);

    BOOL TextOut(int x, int y, const CString& str);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(const CString& str) const;
    // The text at (x, y) with its tabs expanded: no positions, a stop every 8 average character widths;
    // one, a stop every that many pixels; more, those stops (measured from nTabOrigin). Returns its extent.
    CSize TabbedTextOut(int x, int y, const CString& str, int nTabPositions, const int* lpnTabStopPositions,
                        int nTabOrigin);
    // The same with ready stops (from x).
    CSize TabbedTextOut(int x, int y, const CString& str, const CTabStops& tabs);
    BOOL GetTextMetrics(TEXTMETRIC* lpMetrics) const;

    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    int GetDeviceCaps(int nIndex) const;

    // Port extension: the painter (null on a DC that cannot draw).
    QPainter* GetPainter() const;

protected:
    BOOL m_bOwnsDC = FALSE;   // made by this object (CreateCompatibleDC, CreateDC, CPaintDC ...)
};

// The DC of a paint callback (OnPaint). Valid only inside it.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    struct {
        RECT rcPaint;
        BOOL fErase = FALSE;
    } m_ps;

protected:
    CWnd* m_pWnd;
};

// A measuring DC with the window's font (drawing on it shows nothing).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
};
using CWindowDC = CClientDC;

// ---- free functions ----------------------------------------------------------------------------------------------
HGDIOBJ GetStockObject(int nIndex);
BOOL DeleteObject(HGDIOBJ hObject);
HBRUSH CreateSolidBrush(COLORREF crColor);
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);   // BITMAP of a bitmap, LOGFONT of a font
COLORREF GetSysColor(int nIndex);
int GetDeviceCaps(HDC hDC, int nIndex);
HPALETTE SelectPalette(HDC hDC, HPALETTE hPal, BOOL bForceBackground);
UINT RealizePalette(HDC hDC);
HPALETTE CreatePalette(const LOGPALETTE* plpal);
int SetStretchBltMode(HDC hDC, int nMode);

// Device-independent bitmaps: header (BITMAPINFOHEADER or BITMAPCOREHEADER), colour table and pixel rows as
// in a .bmp file. The caller guarantees that lpBits holds the rows the header describes. 1, 4, 8, 16, 24
// and 32 bits per pixel, uncompressed; a negative height means top-down rows.
HBITMAP CreateDIBitmap(HDC hDC, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage);
int StretchDIBits(HDC hDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                  DWORD dwRop);
int SetDIBitsToDevice(HDC hDC, int xDest, int yDest, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc,
                      UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT fuColorUse);
// Port extension: the picture of a DIB (null image when the header is not one of the forms above).
QImage DibToImage(const BITMAPINFO* lpbmi, const void* lpBits);

// Port extensions between the two colour models.
QColor ToQColor(COLORREF cr);
COLORREF FromQColor(const QColor& c);
