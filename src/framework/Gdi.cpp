/*
 * Windows-style GDI calls are carried out on top of Qt here. A handle is a pointer to a heap or
 * static object holding Qt data (colour, font, image), and the CGdiObject wrappers release theirs
 * through the global DeleteObject. A CDC forwards to an FwDC, which keeps the selected wrappers,
 * colours, background mode and pen position, and these are read at the moment of each drawing
 * call. Pixels are produced when the FwDC has a QPainter: one passed in, one made during a paint
 * event, or one opened on the bitmap selected into a memory DC. Without a painter, state changes
 * and text measurement still work and most drawing calls quietly succeed. Device-independent
 * bitmaps are first decoded to an upright 32-bit QImage and then drawn like any other image.
 */
#include "framework/Gdi.h"

#include "framework/Wnd.h"
#include "framework/core/Platform.h"
#include "framework/detail/Gdi_p.h"
#include "framework/detail/Hook.h"
#include "framework/Resources.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>

#include <cmath>
#include <cstring>
#include <map>

using namespace fw::detail;

// CPaintDC creates a painter while this is non-null and takes the area to repaint from it.
QPaintEvent* FwDC::s_pPaintEvent = nullptr;

QColor ToQColor(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

namespace {

// Computes a * b / c rounded to nearest for positive operands, by adding half the divisor before
// the truncating division. For 96, 110 and 720: 10560 + 360 = 10920, and 10920 / 720 gives 15,
// where plain division would give 14. A zero divisor yields -1.
int MulDivRound(int a, int b, int c)
{
    if (c == 0) return -1;
    // The product is formed in 64 bits because two ints can overflow an int before the division
    // brings the value back down.
    const long long p = static_cast<long long>(a) * b;
    const long long h = (p >= 0) == (c > 0) ? c / 2 : -c / 2;
    return static_cast<int>((p + (p >= 0 ? h : -h)) / c);
}

// Filled on the first call and shared from then on. The index is not checked, so callers must keep
// it within 0 to 5; entry 5 is the hollow brush, which FillRect and Rectangle skip.
FwBrush* StockBrush(int index)
{
    static FwBrush brushes[6];
    static bool init = false;
    if (!init) {
        const COLORREF colors[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                    RGB(0, 0, 0)};
        for (int i = 0; i < 6; ++i) {
            // The stock flag makes the global DeleteObject refuse the object. These brushes live
            // in a static array, so deleting one would corrupt the heap.
            brushes[i].stock = true;
            if (i < 5) brushes[i].color = ToQColor(colors[i]);
        }
        brushes[5].hollow = true;
        init = true;
    }
    return &brushes[index];
}

// Order matters: 0 is white, 1 black, 2 the null pen. GetStockObject reaches them by offset from
// WHITE_PEN, while Rectangle and LineTo ask for entry 1 directly as the default pen.
FwPen* StockPen(int index)
{
    static FwPen pens[3];
    static bool init = false;
    if (!init) {
        pens[0].color = Qt::white;
        pens[1].color = Qt::black;
        pens[2].null = true;
        for (auto& p : pens) p.stock = true;
        init = true;
    }
    return &pens[index];
}

FwFont* StockFont()
{
    static FwFont font;
    static bool init = false;
    if (!init) {
        font.stock = true;
        // The application font is captured at the first request, so a later change of the
        // application font does not show up in the stock font.
        font.font = QApplication::font();
        font.lf = LogFontFromQFont(font.font);
        init = true;
    }
    return &font;
}

}  // namespace

// ======================================================================================================
// conversions
// ======================================================================================================

QFont QFontFromLogFont(const LOGFONT& lf)
{
    // Starting from the application font means that a field left empty or zero in the LOGFONT
    // keeps the application's family, size or weight.
    QFont f(QApplication::font());
    // The face name may fill the whole array without a terminator, so the length is bounded by
    // LF_FACESIZE.
    const QString face = QString::fromUtf8(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    if (!face.isEmpty()) f.setFamily(face);
    // The sign is dropped: -12 and 12 both become a pixel size of 12. Zero is left alone because
    // it asks for the default height.
    if (lf.lfHeight != 0) f.setPixelSize(std::max(1, static_cast<int>(std::abs(lf.lfHeight))));
    if (lf.lfWeight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.lfWeight), 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

LOGFONT LogFontFromQFont(const QFont& f)
{
    LOGFONT lf;
    int px = f.pixelSize();
    // Qt reports a pixel size of -1 for a font that was set in points, so the size is then derived
    // from the points. With 96 logical pixels per inch, 9 points become 9 * 96 / 72 = 12.
    if (px <= 0) px = static_cast<int>(std::lround(f.pointSizeF() * kLogPixels / 72.0));
    // By GDI convention a negative height means character height rather than cell height, which
    // corresponds to Qt's pixel size.
    lf.lfHeight = -px;
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic() ? 1 : 0;
    lf.lfUnderline = f.underline() ? 1 : 0;
    lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
    const QByteArray face = f.family().toUtf8();
    std::strncpy(lf.lfFaceName, face.constData(), LF_FACESIZE - 1);
    return lf;
}

QIcon IconOf(HICON hIcon) { return hIcon ? hIcon->icon : QIcon(); }

HICON MakeIcon(const QIcon& icon)
{
    auto* h = new FwIcon;
    h->icon = icon;
    return h;
}

// ======================================================================================================
// GDI objects
// ======================================================================================================

CGdiObject::~CGdiObject() { DeleteObject(); }

// Forgets the handle whether or not the object was really freed. A stock object survives the
// global call, yet the wrapper is emptied and TRUE is returned; FALSE means there was nothing to
// release.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // A null handle is rejected before the current object is released, so a failed creation leaves
    // the wrapper holding what it had.
    if (!hObject) return FALSE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

// Gives up the handle without freeing it; from here on the caller is responsible for deleting it.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

CBrush* CBrush::FromHandle(HBRUSH hBrush)
{
    if (!hBrush) return nullptr;
    // wrappers that never delete their handle
    static auto* wrappers = new std::map<HBRUSH, CBrush*>;   // never destroyed
    // The same handle gives the same wrapper each time, so callers may keep the pointer but must
    // not delete it.
    auto& w = (*wrappers)[hBrush];
    if (!w) w = new CBrush;
    // Written on every call, since a caller may have emptied the wrapper through DeleteObject or
    // Detach in the meantime.
    w->m_hObject = hBrush;
    return w;
}

// PS_NULL is the one style told apart; any other style is drawn as a solid line. Widths below 1
// become 1, so a width of 0 still gives a visible line.
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    auto* p = new FwPen;
    p->color = ToQColor(crColor);
    p->width = std::max(1, nWidth);
    p->null = nPenStyle == PS_NULL;
    return Attach(static_cast<FwGdiObject*>(p));
}

// The size is in tenths of a point. It travels in lfHeight until CreatePointFontIndirect turns it
// into pixels.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf;
    lf.lfHeight = nPointSize;
    if (lpszFaceName) std::strncpy(lf.lfFaceName, lpszFaceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    if (!lpLogFont) return FALSE;
    // Works on a copy so that the caller's structure keeps its height in tenths of a point.
    LOGFONT lf = *lpLogFont;
    // There are 72 points to an inch, hence 720 tenths. With 96 logical pixels per inch, a height
    // of 100 (10 points) gives 9600 / 720, rounded to 13 and stored as -13.
    lf.lfHeight = -std::abs(MulDivRound(kLogPixels, lf.lfHeight, 720));
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont) return FALSE;
    auto* f = new FwFont;
    // The LOGFONT is kept beside the QFont so that GetLogFont and GetObject return what was
    // requested, not what Qt made of it.
    f->lf = *lpLogFont;
    // Guarantees a terminated face name for later readers, even if the caller filled the array to
    // its last byte.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    f->font = QFontFromLogFont(f->lf);
    return Attach(static_cast<FwGdiObject*>(f));
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!pLogFont || !m_hObject) return 0;
    *pLogFont = static_cast<FwFont*>(m_hObject)->lf;
    return sizeof(LOGFONT);
}

CFont* CFont::FromHandle(HFONT hFont)
{
    if (!hFont) return nullptr;
    static auto* wrappers = new std::map<HFONT, CFont*>;   // never destroyed
    auto& w = (*wrappers)[hFont];
    if (!w) w = new CFont;
    w->m_hObject = hFont;
    return w;
}

// An empty wrapper yields the application font, so callers need no check of their own.
QFont CFont::GetQFont() const
{
    return m_hObject ? static_cast<FwFont*>(m_hObject)->font : QApplication::font();
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    QImage image = AfxLoadBitmapImage(nIDResource);
    if (image.isNull()) return FALSE;
    auto* b = new FwBitmap;
    // Storing 32-bit RGB lets SelectBitmap open a painter on the image without converting it
    // first. It also means GetObject reports a depth of 32, whatever depth the resource had.
    b->image = image.convertToFormat(QImage::Format_RGB32);
    return Attach(static_cast<FwGdiObject*>(b));
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    if (!lpszResourceName) return FALSE;
    // A resource name can be a small integer packed into the pointer. It must be recognised before
    // the pointer is read as a string.
    if (IS_INTRESOURCE(lpszResourceName)) return LoadBitmap(static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszResourceName)));
    QImage image = AfxLoadBitmapImage(lpszResourceName);
    if (image.isNull()) return FALSE;
    auto* b = new FwBitmap;
    b->image = image.convertToFormat(QImage::Format_RGB32);
    return Attach(static_cast<FwGdiObject*>(b));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // Empty sizes and sides above 32768 are refused, the same upper limit that DibToImage applies.
    // The wrapper then keeps its previous bitmap.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 32768 || nHeight > 32768) return FALSE;
    auto* b = new FwBitmap;
    b->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is cleared to give a predictable starting picture.
    b->image.fill(Qt::black);
    return Attach(static_cast<FwGdiObject*>(b));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(m_hObject, sizeof(BITMAP), pBitMap); }

CSize CBitmap::GetBitmapDimension() const
{
    const QImage* img = GetImage();
    return img ? CSize(img->width(), img->height()) : CSize(0, 0);
}

// The pointer leads into the bitmap object itself and becomes invalid once this wrapper deletes or
// replaces its handle.
const QImage* CBitmap::GetImage() const { return m_hObject ? &static_cast<FwBitmap*>(m_hObject)->image : nullptr; }

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

int CPalette::GetEntryCount() const
{
    return m_hObject ? static_cast<int>(static_cast<FwPalette*>(m_hObject)->entries.size()) : 0;
}

HGDIOBJ GetStockObject(int nIndex)
{
    // The brush index is passed on unshifted, so WHITE_BRUSH through NULL_BRUSH have to match
    // positions 0 to 5 of the array in StockBrush. The pens are shifted by WHITE_PEN instead.
    if (nIndex >= WHITE_BRUSH && nIndex <= NULL_BRUSH) return static_cast<FwGdiObject*>(StockBrush(nIndex));
    if (nIndex >= WHITE_PEN && nIndex <= NULL_PEN) return static_cast<FwGdiObject*>(StockPen(nIndex - WHITE_PEN));
    if (nIndex == DEFAULT_GUI_FONT) return static_cast<FwGdiObject*>(StockFont());
    return nullptr;
}

// Frees heap objects and returns FALSE for null and for stock objects, which callers may therefore
// pass without harm.
BOOL DeleteObject(HGDIOBJ hObject)
{
    auto* o = static_cast<FwGdiObject*>(hObject);
    if (!o || o->stock) return FALSE;
    delete o;
    return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF crColor)
{
    auto* b = new FwBrush;
    b->color = ToQColor(crColor);
    return b;
}

// Returns the number of bytes written, or 0. A buffer smaller than the whole structure gets
// nothing rather than a part of it, and brushes, pens and palettes also give 0.
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject)
{
    auto* o = static_cast<FwGdiObject*>(hObject);
    if (!o || !lpObject) return 0;
    // An untyped handle does not tell what it refers to, so the dynamic type of the object decides
    // which structure is filled.
    if (auto* b = dynamic_cast<FwBitmap*>(o); b && nCount >= static_cast<int>(sizeof(BITMAP))) {
        BITMAP bm;
        bm.bmWidth = b->image.width();
        bm.bmHeight = b->image.height();
        bm.bmWidthBytes = static_cast<LONG>(b->image.bytesPerLine());
        bm.bmBitsPixel = static_cast<WORD>(b->image.depth());
        std::memcpy(lpObject, &bm, sizeof bm);
        return sizeof bm;
    }
    if (auto* f = dynamic_cast<FwFont*>(o); f && nCount >= static_cast<int>(sizeof(LOGFONT))) {
        std::memcpy(lpObject, &f->lf, sizeof(LOGFONT));
        return sizeof(LOGFONT);
    }
    return 0;
}

COLORREF GetSysColor(int nIndex)
{
    // Colours come from the current application palette on each call, so they follow a theme
    // change. An index without a case gets light grey.
    const QPalette pal = QApplication::palette();
    switch (nIndex) {
    case COLOR_WINDOW: return FromQColor(pal.color(QPalette::Base));
    case COLOR_WINDOWTEXT: return FromQColor(pal.color(QPalette::Text));
    case COLOR_BTNFACE: return FromQColor(pal.color(QPalette::Button));
    case COLOR_BTNSHADOW: return FromQColor(pal.color(QPalette::Dark));
    case COLOR_GRAYTEXT: return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromQColor(pal.color(QPalette::ButtonText));
    case COLOR_HIGHLIGHT: return FromQColor(pal.color(QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromQColor(pal.color(QPalette::HighlightedText));
    default: return RGB(192, 192, 192);
    }
}

// The DC is ignored: the answers describe the screen, for memory DCs as well.
int GetDeviceCaps(HDC hDC, int nIndex)
{
    const CScreenMetrics m = Platform().GetScreenMetrics();
    switch (nIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY: return kLogPixels;
    case BITSPIXEL: return m.colorBits;
    case PLANES: return 1;
    case HORZRES: return m.width;
    case VERTRES: return m.height;
    // Above 8 bits the colour count is reported as -1, by GDI convention. Otherwise it is a power
    // of two, so 4 bits give 16 and 8 bits give 256.
    case NUMCOLORS: return m.colorBits > 8 ? -1 : (1 << m.colorBits);
    default: return 0;
    }
}

// Palette selection has no effect because images are held as direct RGB; the fixed results of
// these three calls let palette-minded callers carry on.
HPALETTE SelectPalette(HDC, HPALETTE, BOOL) { return nullptr; }
UINT RealizePalette(HDC) { return 0; }
int SetStretchBltMode(HDC, int) { return COLORONCOLOR; }

HPALETTE CreatePalette(const LOGPALETTE* plpal)
{
    auto* p = new FwPalette;
    // A null description still produces a valid palette, with no entries.
    if (plpal)
        for (int i = 0; i < plpal->palNumEntries; ++i) p->entries.push_back(plpal->palPalEntry[i]);
    return p;
}

// ======================================================================================================
// DIBs
// ======================================================================================================

QImage DibToImage(const BITMAPINFO* lpbmi, const void* lpBits)
{
    if (!lpbmi || !lpBits) return QImage();
    DWORD headerSize = 0;
    // Both header kinds begin with their own size, which tells them apart. Headers are copied out
    // with memcpy because the source may be raw bytes without suitable alignment.
    std::memcpy(&headerSize, lpbmi, sizeof headerSize);
    long width = 0, height = 0;
    int bits = 0;
    DWORD colorsUsed = 0, compression = BI_RGB;
    const auto* raw = reinterpret_cast<const BYTE*>(lpbmi);
    int entrySize = 4;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER h;
        std::memcpy(&h, raw, sizeof h);
        width = h.bcWidth, height = h.bcHeight, bits = h.bcBitCount;
        // The old core header is followed by three-byte colour entries, the newer headers by
        // four-byte ones.
        entrySize = 3;
    } else if (headerSize >= sizeof(BITMAPINFOHEADER)) {
        // Later, longer headers start with the same fields, so any size from this one upwards can
        // be read this way.
        BITMAPINFOHEADER h;
        std::memcpy(&h, raw, sizeof h);
        width = h.biWidth, height = h.biHeight, bits = h.biBitCount;
        colorsUsed = h.biClrUsed, compression = h.biCompression;
    } else {
        return QImage();
    }
    // A negative height marks rows stored from top to bottom. The sign has to be noted before labs
    // removes it.
    const bool topDown = height < 0;
    height = std::labs(height);
    // Compressed formats are turned away here, so the row arithmetic below can rely on plain rows
    // of fixed length.
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || compression != BI_RGB) return QImage();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return QImage();
    int colors = 0;
    // Zero, or a count larger than the depth can address, means a full table. At 8 bits, a count
    // of 16 gives 16 colours, while 0 or 300 gives 256.
    if (bits <= 8) colors = colorsUsed && colorsUsed <= (1u << bits) ? static_cast<int>(colorsUsed) : (1 << bits);
    // The table begins after the header's stated size, not after the part copied above, which
    // matters for the longer headers.
    const BYTE* table = raw + headerSize;
    // Clearing all entries means that a 1-bit or 4-bit index beyond a short table reads as black.
    QRgb palette[256] = {};
    for (int i = 0; i < colors; ++i) {
        const BYTE* e = table + static_cast<size_t>(i) * static_cast<size_t>(entrySize);
        // The file order is blue, green, red, so the bytes are taken in reverse.
        palette[i] = qRgb(e[2], e[1], e[0]);
    }
    const auto* pixels = static_cast<const BYTE*>(lpBits);
    // Rows are padded to a multiple of four bytes. A width of 10 at 24 bits is 240 bits; (240 +
    // 31) / 32 = 8 words, or 32 bytes, of which 30 hold pixels.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    for (long y = 0; y < height; ++y) {
        // Output rows run from top to bottom, so a bottom-up source is read from its end: with 4
        // rows, output row 0 takes stored row 3.
        const BYTE* row = pixels + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (long x = 0; x < width; ++x) {
            switch (bits) {
            // The leftmost pixel sits in the highest bit: x = 0 shifts by 7 and x = 7 by 0.
            case 1: out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
            // Two pixels share a byte, the even one in the high four bits.
            case 4: out[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF]; break;
            case 8: out[x] = palette[row[x] < colors ? row[x] : 0]; break;
            case 16: {
                const int v = row[2 * x] | (row[2 * x + 1] << 8);
                // Each channel has five bits and is stretched to the 0 to 255 range: 31 becomes
                // 255 and 16 becomes 131.
                out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            // At 32 bits the fourth byte is skipped, so the image comes out opaque.
            default: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
            }
        }
    }
    return image;
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT)
{
    auto* b = new FwBitmap;
    // With CBM_INIT and both pointers present the pixels are decoded. Otherwise an image of the
    // header's size is allocated, taking the absolute height since its sign only tells the row
    // order.
    if ((fdwInit & CBM_INIT) && lpbmi && lpbInit) b->image = DibToImage(lpbmi, lpbInit);
    else if (lpbmih && lpbmih->biWidth > 0 && lpbmih->biWidth <= 32768 && std::labs(lpbmih->biHeight) <= 32768)
        b->image = QImage(lpbmih->biWidth, static_cast<int>(std::labs(lpbmih->biHeight)), QImage::Format_RGB32);
    // Covers a failed decode as well as unusable dimensions, so a handle that is returned has an
    // image behind it.
    if (b->image.isNull()) {
        delete b;
        return nullptr;
    }
    return b;
}

namespace {

// Shared by the two DIB drawing calls. Returns the number of source rows asked for, or 0 if there
// is no painter or the bitmap cannot be decoded.
int DrawDib(HDC hDC, const QRect& dest, int xSrc, int ySrcFromBottom, int wSrc, int hSrc, const void* bits,
            const BITMAPINFO* bmi)
{
    if (!hDC || !hDC->painter) return 0;
    const QImage image = DibToImage(bmi, bits);
    if (image.isNull()) return 0;
    DWORD headerSize = 0;
    // The decoded image is upright in either case and no longer shows how the rows were stored, so
    // the orientation is read from the header again.
    std::memcpy(&headerSize, bmi, sizeof headerSize);
    bool topDown = false;
    if (headerSize >= sizeof(BITMAPINFOHEADER)) topDown = bmi->bmiHeader.biHeight < 0;
    // For a bottom-up bitmap the source y counts from the lower edge. In an image 100 high, y = 10
    // with 20 rows gives 100 - 10 - 20 = 70, so rows 70 to 89 are drawn.
    const int top = topDown ? ySrcFromBottom : image.height() - ySrcFromBottom - hSrc;
    hDC->painter->drawImage(dest, image, QRect(xSrc, top, wSrc, hSrc));
    return hSrc;
}

}  // namespace

int StretchDIBits(HDC hDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc, int ySrc,
                  int nSrcWidth, int nSrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT, DWORD)
{
    return DrawDib(hDC, QRect(xDest, yDest, nDestWidth, nDestHeight), xSrc, ySrc, nSrcWidth, nSrcHeight, lpBits,
                   lpbmi);
}

int SetDIBitsToDevice(HDC hDC, int xDest, int yDest, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc, UINT,
                      UINT, const void* lpvBits, const BITMAPINFO* lpbmi, UINT)
{
    // Limiting the unsigned sizes first keeps a huge value from turning negative as an int. The
    // same width and height serve source and destination, so nothing is scaled.
    const int w = static_cast<int>(std::min<DWORD>(dwWidth, 32768)), h = static_cast<int>(std::min<DWORD>(dwHeight, 32768));
    return DrawDib(hDC, QRect(xDest, yDest, w, h), xSrc, ySrc, w, h, lpvBits, lpbmi);
}

// ======================================================================================================
// FwDC and CDC
// ======================================================================================================

FwDC::FwDC() = default;

FwDC::FwDC(QPainter* p, QWidget* w) : painter(p), widget(w) {}

FwDC::~FwDC()
{
    // The painter of a memory DC was created by SelectBitmap and belongs to the DC whatever
    // ownsPainter says. Setting it to null keeps the next delete from freeing it twice.
    if (memory && painter) {
        painter->end();
        delete painter;
        painter = nullptr;
    }
    if (ownsPainter) delete painter;
    // The wrapper is destroyed together with this object; without a handle, its destructor cannot
    // come back to the DC being torn down.
    if (wrapper) wrapper->m_hDC = nullptr;
}

QFont FwDC::CurrentFont() const
{
    // The selected font wins, then the widget's font, then the application's. Checking the handle
    // lets a selected wrapper whose font was deleted fall through to the defaults.
    if (font && font->m_hObject) return font->GetQFont();
    if (widget) return widget->font();
    return QApplication::font();
}

void FwDC::SelectBitmap(CBitmap* pBitmap)
{
    // The old painter has to leave its image before the selection changes. Passing null stops
    // here, leaving the DC without a bitmap or painter.
    if (painter) {
        painter->end();
        delete painter;
        painter = nullptr;
    }
    bitmap = pBitmap;
    if (bitmap && bitmap->m_hObject) {
        QImage& img = static_cast<FwBitmap*>(bitmap->m_hObject)->image;
        if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32_Premultiplied)
            img = img.convertToFormat(QImage::Format_RGB32);
        // The painter refers to the image inside the bitmap object, so that object must stay alive
        // until another bitmap, or null, is selected.
        painter = new QPainter(&img);
    }
}

CDC::~CDC()
{
    if (m_bOwnsDC) DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC) return nullptr;
    // The wrapper is stored in the DC, so there is one for each DC and it dies with it. Callers
    // must not delete it.
    if (!hDC->wrapper) {
        hDC->wrapper = std::make_unique<CDC>();
        hDC->wrapper->m_hDC = hDC;
    }
    return hDC->wrapper.get();
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC || m_hDC) return FALSE;
    m_hDC = hDC;
    // An attached DC is borrowed: the destructor leaves it alone. A CDC that already has a DC
    // refuses another, so an owned one cannot be lost.
    m_bOwnsDC = FALSE;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_bOwnsDC = FALSE;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC*)
{
    if (m_hDC) return FALSE;
    m_hDC = new FwDC;
    // The memory flag permits bitmap selection. There is no painter until a bitmap is selected, so
    // drawing before that leaves no trace.
    m_hDC->memory = true;
    m_bOwnsDC = TRUE;
    return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR, LPCTSTR, LPCTSTR, const void*)
{
    if (m_hDC) return FALSE;
    // Neither a painter nor the memory flag is set, so this DC serves for measuring text and
    // holding state.
    m_hDC = new FwDC;
    m_bOwnsDC = TRUE;
    return TRUE;
}

// A borrowed DC is merely forgotten, an owned one is freed; both return TRUE. The member is
// cleared before the delete so that it does not point at a dying object.
BOOL CDC::DeleteDC()
{
    if (!m_hDC) return FALSE;
    HDC h = m_hDC;
    m_hDC = nullptr;
    if (m_bOwnsDC) delete h;
    m_bOwnsDC = FALSE;
    return TRUE;
}

CFont* CDC::GetCurrentFont() const
{
    if (!m_hDC) return nullptr;
    if (m_hDC->font) return m_hDC->font;
    // A DC with nothing selected still needs a real font object to hand out, so one is built once
    // from the font in effect. It is a snapshot and does not follow later changes of the widget's
    // font.
    if (!m_hDC->initialFont) {
        m_hDC->initialFont = std::make_unique<CFont>();
        LOGFONT lf = LogFontFromQFont(m_hDC->CurrentFont());
        m_hDC->initialFont->CreateFontIndirect(&lf);
    }
    return m_hDC->initialFont.get();
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!m_hDC || !pFont) return nullptr;
    // The old font must be fetched before the new one is stored, because the default is derived
    // from what the DC uses at that moment.
    CFont* old = GetCurrentFont();
    m_hDC->font = pFont;
    return old;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!m_hDC || !pBrush) return nullptr;
    CBrush* old = m_hDC->brush ? m_hDC->brush : CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The DC keeps the pointer, not a copy, so the brush has to outlive its selection. The first
    // selection returns the white stock brush, giving callers something to restore.
    m_hDC->brush = pBrush;
    return old;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!m_hDC || !pPen) return nullptr;
    static CPen blackPen;
    // The shared wrapper stands in for the default pen and is filled again if a caller has emptied
    // it.
    if (!blackPen.m_hObject) blackPen.m_hObject = GetStockObject(BLACK_PEN);
    CPen* old = m_hDC->pen ? m_hDC->pen : &blackPen;
    m_hDC->pen = pPen;
    return old;
}

// Here null is accepted and deselects the bitmap. The first selection returns null because there
// is no default bitmap, so handing that result back later restores the initial state.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!m_hDC || !m_hDC->memory) return nullptr;
    CBitmap* old = m_hDC->bitmap;
    m_hDC->SelectBitmap(pBitmap);
    return old;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ h = GetStockObject(nIndex);
    if (!h) return nullptr;
    // A non-null handle has already ruled out unknown indexes, so anything up to NULL_BRUSH is a
    // brush, and what remains after the font test is a pen.
    if (nIndex <= NULL_BRUSH) return SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(h)));
    if (nIndex == DEFAULT_GUI_FONT) return SelectObject(CFont::FromHandle(static_cast<HFONT>(h)));
    static CPen pens[3];
    // One static wrapper for each stock pen is enough, since every DC can share it; the DC needs
    // an object that outlives this call.
    CPen& pen = pens[nIndex - WHITE_PEN];
    pen.m_hObject = h;
    return SelectObject(&pen);
}

// Returns its own argument as the previous palette, so a caller that passed a palette gets a
// non-null result.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL) { return pPalette; }
UINT CDC::RealizePalette() { return 0; }

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    // Without a DC the result is 0, which is also the value of black, so the two cases cannot be
    // told apart.
    if (!m_hDC) return 0;
    const COLORREF old = m_hDC->text;
    m_hDC->text = crColor;
    m_hDC->textSet = true;
    return old;
}

COLORREF CDC::GetTextColor() const { return m_hDC ? m_hDC->text : 0; }

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    if (!m_hDC) return 0;
    const COLORREF old = m_hDC->bk;
    m_hDC->bk = crColor;
    m_hDC->bkSet = true;
    return old;
}

COLORREF CDC::GetBkColor() const { return m_hDC ? m_hDC->bk : 0; }

int CDC::SetBkMode(int nBkMode)
{
    if (!m_hDC) return 0;
    const int old = m_hDC->bkMode;
    // TextOut and DrawText fill the area behind the text when this is OPAQUE.
    m_hDC->bkMode = nBkMode;
    return old;
}

int CDC::GetBkMode() const { return m_hDC ? m_hDC->bkMode : 0; }
int CDC::SetStretchBltMode(int) { return COLORONCOLOR; }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!lpRect) return;
    FillSolidRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    if (!m_hDC) return;
    // The fill colour stays behind as the background colour, even if the rectangle is empty or
    // there is no painter. Callers who need the old one must save it, as Draw3dRect does.
    SetBkColor(clr);
    if (m_hDC->painter && cx > 0 && cy > 0) m_hDC->painter->fillRect(QRect(x, y, cx, cy), ToQColor(clr));
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!m_hDC || !m_hDC->painter || !lpRect || !pBrush || !pBrush->m_hObject) return;
    auto* b = static_cast<FwBrush*>(pBrush->m_hObject);
    if (b->hollow) return;
    // Right and bottom are exclusive, so 10 to 30 covers 20 pixels.
    m_hDC->painter->fillRect(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top),
                             b->color);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!m_hDC || !m_hDC->painter || !lpRect || !pBrush || !pBrush->m_hObject) return;
    const CRect r(lpRect);
    if (r.IsRectEmpty()) return;
    const QColor c = static_cast<FwBrush*>(pBrush->m_hObject)->color;
    QPainter* p = m_hDC->painter;
    // The frame is four strips one pixel thick, all inside the rectangle. Because right and bottom
    // are exclusive, the far strips start one pixel before them.
    p->fillRect(QRect(r.left, r.top, r.Width(), 1), c);
    p->fillRect(QRect(r.left, r.bottom - 1, r.Width(), 1), c);
    p->fillRect(QRect(r.left, r.top, 1, r.Height()), c);
    p->fillRect(QRect(r.right - 1, r.top, 1, r.Height()), c);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!m_hDC || !m_hDC->painter) return FALSE;
    // An empty rectangle counts as success with nothing to draw.
    if (x2 <= x1 || y2 <= y1) return TRUE;
    QPainter* p = m_hDC->painter;
    // With nothing selected the defaults are a white brush and a black pen. A selected wrapper
    // without a handle gives null, and that part of the drawing is skipped.
    auto* b = m_hDC->brush ? static_cast<FwBrush*>(m_hDC->brush->m_hObject) : StockBrush(WHITE_BRUSH);
    auto* pen = m_hDC->pen ? static_cast<FwPen*>(m_hDC->pen->m_hObject) : StockPen(1);
    if (b && !b->hollow) p->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), b->color);
    if (pen && !pen->null) {
        p->save();
        p->setPen(QPen(pen->color, pen->width));
        p->setBrush(Qt::NoBrush);
        // Qt's one-pixel outline reaches one pixel beyond the given width and height, hence the
        // subtraction: from 0 to 10 the width passed is 9, which covers pixels 0 to 9.
        p->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
        p->restore();
    }
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    if (!m_hDC) return CPoint();
    const CPoint old(m_hDC->pos.x(), m_hDC->pos.y());
    m_hDC->pos = QPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_hDC) return FALSE;
    if (m_hDC->painter) {
        auto* pen = m_hDC->pen ? static_cast<FwPen*>(m_hDC->pen->m_hObject) : StockPen(1);
        if (pen && !pen->null) {
            m_hDC->painter->save();
            m_hDC->painter->setPen(QPen(pen->color, pen->width));
            m_hDC->painter->drawLine(m_hDC->pos, QPoint(x, y));
            m_hDC->painter->restore();
        }
    }
    // The position moves even if the pen is null or there is no painter, so a chain of LineTo
    // calls stays consistent.
    m_hDC->pos = QPoint(x, y);
    return TRUE;
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (!lpRect) return;
    const CRect r(lpRect);
    const COLORREF keep = GetBkColor();
    // The top and left strips stop one pixel short, leaving the top-right and bottom-left corners
    // to the second colour.
    FillSolidRect(r.left, r.top, r.Width() - 1, 1, clrTopLeft);
    FillSolidRect(r.left, r.top, 1, r.Height() - 1, clrTopLeft);
    FillSolidRect(r.right - 1, r.top, 1, r.Height(), clrBottomRight);
    FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, clrBottomRight);
    // Undoes the background change that each FillSolidRect call makes.
    SetBkColor(keep);
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    if (!m_hDC || !lpszString) return FALSE;
    // Reported as success, so code that draws outside a paint event does not take it for a
    // failure.
    if (!m_hDC->painter) return TRUE;
    // The count is in UTF-8 bytes, not characters.
    const QString text = QString::fromUtf8(lpszString, nCount);
    const QFont font = m_hDC->CurrentFont();
    const QFontMetrics fm(font);
    // The point is the top-left corner of the text, not its baseline; the box is as wide as the
    // text's advance and one line high.
    const QRect box(x, y, fm.horizontalAdvance(text), fm.height());
    QPainter* p = m_hDC->painter;
    if (m_hDC->bkMode == OPAQUE) p->fillRect(box, ToQColor(m_hDC->bk));
    p->save();
    p->setFont(font);
    p->setPen(ToQColor(m_hDC->text));
    p->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    p->restore();
    return TRUE;
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (!m_hDC || !lpszString || !lpRect) return 0;
    // A negative count means that the string is null-terminated.
    QString text = nCount < 0 ? QString::fromUtf8(lpszString) : QString::fromUtf8(lpszString, nCount);
    const QFont font = m_hDC->CurrentFont();
    const QFontMetrics fm(font);
    const bool single = nFormat & DT_SINGLELINE;
    int flags = (nFormat & DT_CENTER) ? Qt::AlignHCenter : (nFormat & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (single) {
        flags |= Qt::TextSingleLine;
        // Vertical centring and bottom alignment apply to single-line text; multi-line text starts
        // at the top.
        flags |= (nFormat & DT_VCENTER) ? Qt::AlignVCenter : (nFormat & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (nFormat & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    }
    // An ampersand underlines the following character unless DT_NOPREFIX is given.
    if (!(nFormat & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    if (nFormat & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
    CRect r(lpRect);
    // Text is not shortened while measuring, since the rectangle is then a result and not yet a
    // limit.
    if ((nFormat & DT_END_ELLIPSIS) && !(nFormat & DT_CALCRECT))
        text = fm.elidedText(text, Qt::ElideRight, std::max(0, r.Width()), flags & Qt::TextShowMnemonic);

    if (nFormat & DT_CALCRECT) {
        // When wrapping, the caller's width is a limit; otherwise a very large width keeps the
        // text from being confined.
        const int width = (nFormat & DT_WORDBREAK) && !single ? std::max(1, r.Width()) : 1 << 20;
        const QRect b = fm.boundingRect(QRect(0, 0, width, 1 << 20), flags & ~(Qt::AlignVCenter | Qt::AlignBottom), text);
        lpRect->right = lpRect->left + b.width();
        // Empty text is given the height of one line. The left and top edges stay as the caller
        // set them.
        lpRect->bottom = lpRect->top + (text.isEmpty() ? fm.height() : b.height());
        return lpRect->bottom - lpRect->top;
    }
    if (!m_hDC->painter) return fm.height();
    QPainter* p = m_hDC->painter;
    const QRect box(r.left, r.top, r.Width(), r.Height());
    const QRect bound = fm.boundingRect(box, flags, text);
    // The background is filled behind the text itself and cut to the rectangle, not over the whole
    // rectangle.
    if (m_hDC->bkMode == OPAQUE) p->fillRect(bound.intersected(box), ToQColor(m_hDC->bk));
    p->save();
    p->setFont(font);
    p->setPen(ToQColor(m_hDC->text));
    // The clip is narrowed inside save and restore, so an existing clip stays in force and later
    // drawing is unaffected.
    if (!(nFormat & DT_NOCLIP)) p->setClipRect(box, Qt::IntersectClip);
    p->drawText(box, flags, text);
    p->restore();
    return bound.height();
}

int CTabStops::Next(int x) const
{
    // Stops are tried in list order, so they must be ascending for the nearest one to be found.
    for (int stop : stops)
        if (stop > x) return stop;
    const int last = stops.empty() ? 0 : stops.back();
    const int step = interval > 0 ? interval : 1;
    // Past the last stop the interval repeats from there. With stops 40 and 100 and interval 32, x
    // = 50 gives 100, x = 100 gives 132 and x = 140 gives 164. The result lies beyond x, so a tab
    // moves the text forward. A negative x without stops goes to 0.
    return x < last ? last : last + ((x - last) / step + 1) * step;
}

std::vector<std::pair<int, CString>> LayoutTabbedText(const CString& text, const CTabStops& tabs,
                                                      const std::function<int(const CString&)>& width)
{
    std::vector<std::pair<int, CString>> pieces;
    int x = 0;
    int start = 0;
    for (;;) {
        // Each tab ends a piece, and the next starts at the stop after that piece's right edge.
        // With interval 32 and a piece "a" 10 wide, "a", tab, "b" gives offsets 0 and 32. Empty
        // text still gives one empty piece, and a trailing tab gives an empty last piece at its
        // stop.
        const int tab = text.Find('\t', start);
        const CString piece = tab < 0 ? text.Mid(start) : text.Mid(start, tab - start);
        pieces.emplace_back(x, piece);
        if (tab < 0) break;
        x = tabs.Next(x + width(piece));
        start = tab + 1;
    }
    return pieces;
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, int nTabPositions, const int* lpnTabStopPositions,
                         int nTabOrigin)
{
    CTabStops tabs;
    const QFontMetrics fm(m_hDC ? m_hDC->CurrentFont() : QFont());
    tabs.interval = 8 * std::max(1, fm.averageCharWidth());
    if (nTabPositions == 1 && lpnTabStopPositions) {
        // A single position is a repeating distance, not one stop.
        tabs.interval = std::max(1, lpnTabStopPositions[0]);
    } else if (nTabPositions > 1 && lpnTabStopPositions) {
        // Stops arrive relative to the tab origin but the layout counts from the start of the
        // text. A stop at 100 with origin 20 and x = 30 becomes 90.
        for (int i = 0; i < nTabPositions; ++i) tabs.stops.push_back(lpnTabStopPositions[i] + nTabOrigin - x);
    }
    return TabbedTextOut(x, y, str, tabs);
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, const CTabStops& tabs)
{
    if (!m_hDC) return CSize(0, 0);
    const QFontMetrics fm(m_hDC->CurrentFont());
    auto width = [&](const CString& piece) {
        return fm.horizontalAdvance(QString::fromUtf8(piece.GetString(), piece.GetLength()));
    };
    int right = 0;
    for (const auto& [at, piece] : LayoutTabbedText(str, tabs, width)) {
        if (!piece.IsEmpty()) TextOut(x + at, y, piece);
        // Updated for empty pieces too, so a trailing tab counts towards the returned width.
        right = at + width(piece);
    }
    return CSize(right, fm.height());
}

CSize CDC::GetTextExtent(const CString& str) const
{
    if (!m_hDC) return CSize(0, 0);
    const QFontMetrics fm(m_hDC->CurrentFont());
    return CSize(fm.horizontalAdvance(QString::fromUtf8(str.GetString(), str.GetLength())), fm.height());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const
{
    if (!m_hDC || !lpMetrics) return FALSE;
    const QFont font = m_hDC->CurrentFont();
    const QFontMetrics fm(font);
    lpMetrics->tmHeight = fm.height();
    lpMetrics->tmAscent = fm.ascent();
    lpMetrics->tmDescent = fm.descent();
    lpMetrics->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    lpMetrics->tmExternalLeading = fm.leading();
    lpMetrics->tmAveCharWidth = fm.averageCharWidth();
    lpMetrics->tmMaxCharWidth = fm.maxWidth();
    lpMetrics->tmWeight = font.weight();
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // Equal source and destination sizes make the stretch a plain copy.
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD)
{
    if (!m_hDC || !pSrcDC || !pSrcDC->m_hDC) return FALSE;
    // The source must be a DC with a bitmap selected, because pixels are taken from that bitmap.
    // The raster operation is not consulted.
    CBitmap* src = pSrcDC->m_hDC->bitmap;
    if (!src || !src->m_hObject) return FALSE;
    if (!m_hDC->painter) return TRUE;
    // The source painter is closed while its image is read and reopened on it below. Fonts,
    // colours and position survive, as they are kept in the FwDC and not in the painter.
    if (pSrcDC->m_hDC->painter) pSrcDC->m_hDC->painter->end();
    const QImage& img = static_cast<FwBitmap*>(src->m_hObject)->image;
    m_hDC->painter->drawImage(QRect(x, y, nWidth, nHeight), img, QRect(xSrc, ySrc, nSrcWidth, nSrcHeight));
    if (pSrcDC->m_hDC->painter) pSrcDC->m_hDC->painter->begin(&static_cast<FwBitmap*>(src->m_hObject)->image);
    return TRUE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!m_hDC || !hIcon) return FALSE;
    if (m_hDC->painter) m_hDC->painter->drawPixmap(x, y, hIcon->icon.pixmap(32, 32));
    return TRUE;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

QPainter* CDC::GetPainter() const { return m_hDC ? m_hDC->painter : nullptr; }

// ======================================================================================================
// CPaintDC and CClientDC
// ======================================================================================================

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    m_hDC = new FwDC;
    m_bOwnsDC = TRUE;
    QWidget* client = pWnd ? pWnd->GetClientWidget() : nullptr;
    m_hDC->widget = client;
    QPaintEvent* pe = FwDC::s_pPaintEvent;
    if (client && pe) {
        // Qt allows painting on a widget during its paint event, hence the test for one. Outside
        // it the DC keeps just the widget, whose font is used for measuring.
        m_hDC->painter = new QPainter(client);
        m_hDC->ownsPainter = true;
        const QPoint o = pWnd->ClientOrigin();
        // Moves the painter so that (0, 0) is the corner of the client area; the repaint rectangle
        // is shifted the opposite way to match.
        m_hDC->painter->translate(o);
        const QRect r = pe->rect().translated(-o);
        // QRect's right() is the last pixel inside, while CRect needs the edge after it, so left
        // plus width is used: left 3 and width 10 give right 13.
        m_ps.rcPaint = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        m_ps.fErase = TRUE;
    }
}

// The base destructor frees the owned FwDC and with it the painter, so this object must go out of
// scope before the paint event ends.
CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* pWnd)
{
    m_hDC = new FwDC;
    m_bOwnsDC = TRUE;
    // No painter is created, so drawing has no visible effect. The widget is kept so that text is
    // measured in its font.
    m_hDC->widget = pWnd ? pWnd->GetClientWidget() : nullptr;
}
