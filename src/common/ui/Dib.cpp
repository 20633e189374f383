/*
 * Reads .bmp pictures into memory blocks, answers questions about them, draws them, and turns
 * bitmap resources into device bitmaps with a palette. Describe is the one place where a header is
 * parsed and checked; files, memory data and resources all pass through it before their pixels are
 * used. MakeBlock builds a block only from data that passes, and the accessors later parse the
 * block's header again through LayoutOf instead of storing the layout. A caller locks a block to
 * get the header address those accessors take, and frees the block when done with it.
 */
#include "common/ui/Dib.h"

#include "framework/Resources.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kWindowsHeaderSize = 40;
constexpr size_t kCoreHeaderSize = 12;
constexpr long kMaxSide = 32768;
constexpr ULONGLONG kMaxFileSize = 512ull << 20;   // larger files are not pictures of this program

DWORD Read32(const BYTE* p)
{
    DWORD v;
    // Copied bytewise because the address need not be aligned for a DWORD.
    std::memcpy(&v, p, sizeof v);
    return v;
}
WORD Read16(const BYTE* p)
{
    WORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Where the parts of a DIB lie, from its header.
struct DibLayout {
    bool windows = false;   // header size 40 (else the core form)
    long width = 0;
    long height = 0;        // rows
    bool topDown = false;
    int bits = 0;
    // Entries in the colour table, which also fixes where the pixels start; 0 means no table.
    int colours = 0;
    size_t headerSize = 0;
    size_t entrySize = 0;
    size_t stride = 0;
};

// fullTable: bitmap resources, whose colour tables always hold 2 to the power of the bit count entries.
bool Describe(const BYTE* header, size_t available, bool fullTable, DibLayout& d)
{
    // The first four bytes hold the header size, which selects the form. After a false result d
    // may be partly filled.
    if (!header || available < 4) return false;
    const DWORD size = Read32(header);
    if (size == kWindowsHeaderSize) {
        if (available < kWindowsHeaderSize) return false;
        d.windows = true;
        d.headerSize = kWindowsHeaderSize;
        d.entrySize = 4;
        const auto width = static_cast<LONG>(Read32(header + 4));
        const auto height = static_cast<LONG>(Read32(header + 8));
        d.bits = Read16(header + 14);
        const DWORD compression = Read32(header + 16);
        const DWORD used = Read32(header + 32);
        // Both signs of the height are bounded here, so the negation below cannot overflow.
        if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return false;
        if (compression != BI_RGB) return false;
        if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32) return false;
        d.width = width;
        // A negative height marks rows stored from the top: -200 becomes 200 rows with topDown
        // set.
        d.topDown = height < 0;
        d.height = d.topDown ? -static_cast<long>(height) : height;
        const DWORD depthLimit = d.bits <= 8 ? (1u << d.bits) : 256u;
        // The header's used count is ignored for resources because CreateResourcePalette reads 2
        // to the power of the bit count entries; the length check below must cover them all.
        if (fullTable) d.colours = d.bits <= 8 ? 1 << d.bits : 0;
        else if (used != 0) {
            // At 4 bits the limit is 16, so a count of 17 is refused. Above 8 bits a table is
            // optional, but a present one still shifts the pixels.
            if (used > depthLimit) return false;
            d.colours = static_cast<int>(used);
        } else {
            d.colours = d.bits <= 8 ? 1 << d.bits : 0;
        }
    } else if (size == kCoreHeaderSize && !fullTable) {
        if (available < kCoreHeaderSize) return false;
        d.headerSize = kCoreHeaderSize;
        d.entrySize = 3;
        // The core form has unsigned 16-bit sizes, so it has no top-down variant, and its table
        // entries lack the fourth byte.
        d.width = Read16(header + 4);
        d.height = Read16(header + 6);
        d.bits = Read16(header + 10);
        if (d.width <= 0 || d.height <= 0 || d.width > kMaxSide || d.height > kMaxSide) return false;
        if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 24) return false;
        d.colours = d.bits <= 8 ? 1 << d.bits : 0;
    } else {
        return false;
    }
    // Rows are padded to whole 4-byte units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    d.stride = ((static_cast<size_t>(d.width) * static_cast<size_t>(d.bits) + 31) / 32) * 4;
    // Summed in 64 bits because the largest accepted picture, 32768 by 32768 at 32 bits, has 2 to
    // the power of 32 pixel bytes, one more than a 32-bit value can hold.
    const unsigned long long needed = d.headerSize + static_cast<unsigned long long>(d.colours) * d.entrySize +
                                      static_cast<unsigned long long>(d.stride) * static_cast<unsigned long long>(d.height);
    return needed <= available;
}

// Describes a block made by this reader (checked when it was read).
DibLayout LayoutOf(LPCSTR lpDib)
{
    DibLayout d;
    // The block's length is not known from the pointer, so a huge one is passed and only the
    // header fields are tested again; the real length was checked in MakeBlock. A null pointer
    // gives an all-zero layout.
    if (lpDib) Describe(reinterpret_cast<const BYTE*>(lpDib), ~size_t(0) >> 1, false, d);
    return d;
}

// A block of `length` zero bytes whose first length - 14 bytes come from read(); null on any failure.
template <class ReadFn>
HDIB MakeBlock(ULONGLONG length, ReadFn read)
{
    // The lower bound also keeps the subtraction of the file header size below from wrapping
    // around.
    if (length < kFileHeaderSize || length > kMaxFileSize) return nullptr;
    auto* dib = new (std::nothrow) DibMemory;
    if (!dib) return nullptr;
    try {
        dib->bytes.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        delete dib;
        return nullptr;
    }
    const size_t want = static_cast<size_t>(length) - kFileHeaderSize;
    // The check uses want, not the block length, since the last 14 bytes are only padding. An
    // 8-bit picture of 2 by 2 needs 40 + 1024 + 8 = 1072 bytes, which is exactly want for a file
    // of 1086.
    if (read(dib->bytes.data(), want) != want || !DibHeaderIsSound(dib->bytes.data(), want)) {
        delete dib;
        return nullptr;
    }
    return dib;
}

// A BITMAPINFO-shaped header for the framework's DIB drawing (which reads the header from the block).
const BITMAPINFO* InfoOf(LPCSTR lpDib) { return reinterpret_cast<const BITMAPINFO*>(lpDib); }

}  // namespace

// ---- files ---------------------------------------------------------------------------------------------------

bool DibHeaderIsSound(const BYTE* header, size_t available)
{
    DibLayout d;
    return Describe(header, available, false, d);
}

HDIB ReadBmpFile(CFile& file)
{
    if (!file.IsOpen()) return nullptr;
    // This is the length of the whole file, so the file must stand at its start; from a later
    // position the read comes up short and the result is null.
    const ULONGLONG length = file.GetLength();
    BYTE fileHeader[kFileHeaderSize];
    if (file.Read(fileHeader, sizeof fileHeader) < sizeof fileHeader) return nullptr;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return nullptr;
    return MakeBlock(length, [&file](BYTE* out, size_t n) {
        size_t done = 0;
        while (done < n) {
            // Read takes a UINT count, so large files are read in pieces of at most 1 GiB.
            const UINT chunk = static_cast<UINT>(std::min<size_t>(n - done, 1u << 30));
            const UINT got = file.Read(out + done, chunk);
            // At the end of the file the short count is returned, which makes MakeBlock discard
            // the block.
            if (got == 0) break;
            done += got;
        }
        return done;
    });
}

// The bytes are copied, so the caller may release its data afterwards.
HDIB ReadBmpData(const void* data, size_t size)
{
    const auto* p = static_cast<const BYTE*>(data);
    if (!p || size < kFileHeaderSize || p[0] != 'B' || p[1] != 'M') return nullptr;
    return MakeBlock(size, [p](BYTE* out, size_t n) {
        std::memcpy(out, p + kFileHeaderSize, n);
        return n;
    });
}

HDIB LoadBmpFile(LPCTSTR path)
{
    if (!path || !*path) return nullptr;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return nullptr;
    HDIB dib = ReadBmpFile(file);
    file.Close();
    return dib;
}

// The lock count is not consulted: every pointer obtained from LockDib dies with the block. Null
// is allowed.
void FreeDibMemory(HDIB hDib) { delete hDib; }

LPSTR LockDib(HDIB hDib)
{
    if (!hDib || hDib->bytes.empty()) return nullptr;
    ++hDib->lockCount;
    // Points straight into the vector, so it stays valid only while the block exists and its bytes
    // are not resized.
    return reinterpret_cast<LPSTR>(hDib->bytes.data());
}

void UnlockDib(HDIB hDib)
{
    if (hDib && hDib->lockCount > 0) --hDib->lockCount;
}

// Each of these accessors parses the header anew and yields 0 for a null pointer; in a loop, keep
// the result.
int GetDibWidth(LPCSTR lpDib) { return static_cast<int>(LayoutOf(lpDib).width); }
int GetDibHeight(LPCSTR lpDib) { return static_cast<int>(LayoutOf(lpDib).height); }
BOOL IsDibTopDown(LPCSTR lpDib) { return LayoutOf(lpDib).topDown; }
int GetDibBitCount(LPCSTR lpDib) { return LayoutOf(lpDib).bits; }
int GetDibColorCount(LPCSTR lpDib) { return LayoutOf(lpDib).colours; }

int GetDibColorTableSize(LPCSTR lpDib)
{
    const DibLayout d = LayoutOf(lpDib);
    return d.colours * static_cast<int>(d.entrySize);
}

LPCSTR GetDibPixels(LPCSTR lpDib)
{
    if (!lpDib) return nullptr;
    const DibLayout d = LayoutOf(lpDib);
    // The pixels are taken to follow the colour table directly, as the file header is not kept. A
    // 4-bit Windows picture with a full table has them at 40 + 16 * 4 = 104.
    return lpDib + d.headerSize + static_cast<size_t>(d.colours) * d.entrySize;
}

LPSTR GetDibPixels(LPSTR lpDib) { return const_cast<LPSTR>(GetDibPixels(static_cast<LPCSTR>(lpDib))); }

BOOL BuildDibPalette(HDIB hDib, CPalette* pPalette)
{
    if (!hDib || !pPalette) return FALSE;
    LPCSTR lpDib = LockDib(hDib);
    const DibLayout d = LayoutOf(lpDib);
    BOOL result = FALSE;
    if (d.colours > 0) {
        // LOGPALETTE already contains one entry, so the buffer has one to spare.
        std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(d.colours));
        auto* pal = reinterpret_cast<LOGPALETTE*>(storage.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = static_cast<WORD>(d.colours);
        const auto* table = reinterpret_cast<const BYTE*>(lpDib) + d.headerSize;
        for (int i = 0; i < d.colours; ++i) {
            // Entries are stored blue, green, red, hence the reversed indexes; entrySize steps
            // over the fourth byte where there is one.
            const BYTE* e = table + static_cast<size_t>(i) * d.entrySize;
            pal->palPalEntry[i].peRed = e[2];
            pal->palPalEntry[i].peGreen = e[1];
            pal->palPalEntry[i].peBlue = e[0];
            pal->palPalEntry[i].peFlags = 0;
        }
        // The palette object must be empty before it takes a new palette. The old one is therefore
        // gone even if creation fails, but it is kept when the picture has no colour table.
        pPalette->DeleteObject();
        result = pPalette->CreatePalette(pal);
    }
    UnlockDib(hDib);
    return result;
}

int DrawDibImage(HDC hDC, LPCRECT lpDest, HDIB hDib, LPCRECT lpSrc, CPalette* pPalette)
{
    if (!hDib || !lpDest || !lpSrc) return 0;
    LPSTR lpDib = LockDib(hDib);
    const DibLayout d = LayoutOf(lpDib);
    LPCSTR bits = GetDibPixels(static_cast<LPCSTR>(lpDib));
    HPALETTE hOldPal = nullptr;
    if (pPalette && pPalette->GetSafeHandle()) {
        // TRUE selects it as a background palette. The previous one is put back at the end, so the
        // context does not hold on to the caller's palette.
        hOldPal = ::SelectPalette(hDC, static_cast<HPALETTE>(pPalette->GetSafeHandle()), TRUE);
        ::RealizePalette(hDC);
    }
    ::SetStretchBltMode(hDC, COLORONCOLOR);
    const CRect dst(lpDest), src(lpSrc);
    int result;
    if (dst.Width() == src.Width() && dst.Height() == src.Height()) {
        // rows count from the bottom of a bottom-up picture, from the top of a top-down one
        const int ySrc = d.topDown ? src.top : static_cast<int>(d.height) - src.bottom;
        result = ::SetDIBitsToDevice(hDC, dst.left, dst.top, static_cast<DWORD>(std::max(0, dst.Width())),
                                     static_cast<DWORD>(std::max(0, dst.Height())), src.left, ySrc, 0,
                                     static_cast<UINT>(d.height), bits, InfoOf(lpDib), DIB_RGB_COLORS);
    } else {
        // In a bottom-up picture of 100 rows, source rows 10 to 30 start at 100 - 30 = 70.
        const int ySrc = d.topDown ? src.top : static_cast<int>(d.height) - src.bottom;
        result = ::StretchDIBits(hDC, dst.left, dst.top, dst.Width(), dst.Height(), src.left, ySrc, src.Width(),
                                 src.Height(), bits, InfoOf(lpDib), DIB_RGB_COLORS, SRCCOPY);
    }
    UnlockDib(hDib);
    if (hOldPal) ::SelectPalette(hDC, hOldPal, TRUE);
    return result;
}

// ---- resources -----------------------------------------------------------------------------------------------

HPALETTE CreateResourcePalette(const BITMAPINFOHEADER* lpHeader, int& colours)
{
    // Set first so that the caller reads 0 when the bit count has no palette.
    colours = 0;
    if (!lpHeader || lpHeader->biBitCount > 8 || lpHeader->biBitCount == 0) return nullptr;
    colours = 1 << lpHeader->biBitCount;
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(colours));
    auto* pal = reinterpret_cast<LOGPALETTE*>(storage.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(colours);
    // Trusts the table to be complete with 4-byte entries; LoadDibResource makes sure of that
    // through Describe before calling.
    const auto* table = reinterpret_cast<const BYTE*>(lpHeader) + lpHeader->biSize;
    for (int i = 0; i < colours; ++i) {
        const BYTE* e = table + 4 * static_cast<size_t>(i);
        pal->palPalEntry[i].peRed = e[2];
        pal->palPalEntry[i].peGreen = e[1];
        pal->palPalEntry[i].peBlue = e[0];
        pal->palPalEntry[i].peFlags = 0;
    }
    return ::CreatePalette(pal);
}

HBITMAP LoadDibResource(HINSTANCE hInstance, UINT nID, HPALETTE& hPalette)
{
    HRSRC hRes = ::FindResource(hInstance, MAKEINTRESOURCE(nID), RT_BITMAP);
    if (!hRes) return nullptr;
    const DWORD size = ::SizeofResource(hInstance, hRes);
    const auto* header = static_cast<const BYTE*>(::LockResource(::LoadResource(hInstance, hRes)));
    DibLayout d;
    // Also catches a resource that could not be locked, since Describe refuses a null header.
    // hPalette has not been touched up to here.
    if (!Describe(header, size, true, d)) return nullptr;

    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(header);
    int colours = 0;
    // Null above 8 bits. Otherwise the caller receives the palette along with the bitmap and has
    // to delete both.
    hPalette = CreateResourcePalette(info, colours);
    if (hPalette) {
        ::SelectPalette(screen.GetSafeHdc(), hPalette, FALSE);
        ::RealizePalette(screen.GetSafeHdc());
    }
    // colours is set even when creating the palette fails, so the pixel offset stays right; above
    // 8 bits it is 0 and the pixels follow the header.
    const BYTE* bits = header + d.headerSize + static_cast<size_t>(colours) * 4;
    // CBM_INIT converts the pixels to the screen's format through the palette selected in this
    // context, so the palette has to be realized before this call.
    HBITMAP hBitmap = ::CreateDIBitmap(screen.GetSafeHdc(), info, CBM_INIT, bits,
                                       reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    // Deleted only after the conversion; this also ends the palette's selection, leaving it free
    // for the caller.
    screen.DeleteDC();
    return hBitmap;
}
