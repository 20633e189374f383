// Feeds arbitrary bytes to the .bmp reader. A file is either refused, or gives a block whose picture,
// colour table and pixel rows lie inside it; such a block builds its palette and draws without reading
// outside it.
#include "common/ui/Dib.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HDIB dib = ReadBmpData(data, size);
    if (!dib) return 0;
    Check(dib->bytes.size() == size);
    LPSTR lp = LockDib(dib);
    const int width = GetDibWidth(lp), height = GetDibHeight(lp), bits = GetDibBitCount(lp);
    Check(width > 0 && height > 0 && width <= 32768 && height <= 32768);
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    const size_t end = static_cast<size_t>(GetDibPixels(lp) - lp) + stride * static_cast<size_t>(height);
    Check(end <= size - 14);
    Check(GetDibColorTableSize(lp) >= 0);
    UnlockDib(dib);

    CPalette palette;
    BuildDibPalette(dib, &palette);
    // draw small pictures (large ones only cost time): unscaled into a bitmap and stretched
    if (static_cast<long long>(width) * height <= 1 << 16) {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, 64, 64);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* old = dc.SelectObject(&bitmap);
        const CRect src(0, 0, width, height), dst(0, 0, 64, 64);
        DrawDibImage(dc.GetSafeHdc(), &src, dib, &src, &palette);
        DrawDibImage(dc.GetSafeHdc(), &dst, dib, &src, &palette);
        dc.SelectObject(old);
    }
    FreeDibMemory(dib);
    return 0;
}
