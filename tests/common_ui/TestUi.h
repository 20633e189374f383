// Shared fixture of the UI-kit tests: an offscreen QApplication, a fresh application profile per test, a
// recording platform (no person is asked anything), and helpers for pictures and memory DCs.
#pragma once

#include "framework/Afx.h"
#include "framework/core/RecordingPlatform.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace uitest {

// The temporary folder of this test process (ends with '/'); test resources live in its "res/" folder,
// which is a resource folder of the registry.
const std::string& Root();
std::string ResFolder();
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFile(const std::string& path, const std::string& text);

// A .bmp file with the given header fields: form 40 (Windows) or 12 (core), any width, height, bit count,
// colours-used and compression; pixel rows filled by pixel(x, y) -> palette index or 0xRRGGBB. truncate cuts
// the file to that many bytes (0: whole).
struct Bmp {
    int headerSize = 40;
    int width = 4;
    int height = 4;
    int bits = 24;
    uint32_t colorsUsed = 0;
    uint32_t compression = 0;
    std::vector<uint32_t> palette;     // 0xRRGGBB entries written to the colour table
    int tableEntries = -1;             // -1: colorsUsed, else 2^bits for up to 8 bits
    std::function<uint32_t(int, int)> pixel = [](int, int) { return 0u; };
    size_t truncate = 0;
    std::vector<uint8_t> Bytes() const;
};

COLORREF At(const QImage& img, int x, int y);
inline COLORREF RgbOf(uint32_t rrggbb) { return RGB((rrggbb >> 16) & 255, (rrggbb >> 8) & 255, rrggbb & 255); }

// A memory DC drawing into a w x h bitmap filled with `fill`.
class Canvas {
public:
    Canvas(int w, int h, COLORREF fill = RGB(255, 0, 255));
    ~Canvas();
    CDC dc;
    QImage Image();   // the bitmap so far

private:
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

}  // namespace uitest

class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    CRecordingPlatform platform;
    std::string profile;   // the application profile of this test

    // The value of an integer key of the profile, or `def`.
    int ProfileInt(const char* section, const char* key, int def = -12345) const;

private:
    CScopedPlatform m_scoped{platform};
};

// A modal dialog that runs `whileOpen` from its modal loop once it is up (nothing when OnInitDialog ended
// it), so a test can act like the user and end it.
template <class Dlg>
class Scripted : public Dlg {
public:
    using Dlg::Dlg;
    std::function<void(Scripted&)> whileOpen;
    bool shown = false;

    BOOL OnInitDialog() override
    {
        const BOOL result = Dlg::OnInitDialog();
        if (this->m_bEnded) return result;
        if (QWidget* w = this->GetSafeHwnd())
            QTimer::singleShot(0, w, [this] {
                shown = this->GetSafeHwnd() && this->GetSafeHwnd()->isVisible();
                if (whileOpen) whileOpen(*this);
            });
        return result;
    }
};

namespace uitest {
// Clicks a control of a window as the user does.
void Click(CWnd& parent, int id);
}  // namespace uitest
