// Pictures of our own drawing: a small palette canvas written as BMP (8-bit, 4-bit or 24-bit)
// or GIF files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
public:
    Canvas(int width, int height, std::vector<Rgb> palette);

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    void Pixel(int x, int y, int color);
    void Fill(int x, int y, int w, int h, int color);
    void Frame(int x, int y, int w, int h, int color);
    void Line(int x0, int y0, int x1, int y1, int color);
    // A filled triangle (for roofs).
    void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, int color);

    // Windows BMP files: bottom-up rows padded to 4 bytes, BITMAPINFOHEADER (40 bytes).
    std::string Bmp8() const;
    std::string Bmp4() const;  // the palette must have at most 16 colours
    std::string Bmp24() const;
    // GIF89a with LZW-compressed pixels.
    std::string Gif() const;

private:
    int m_w, m_h;
    std::vector<Rgb> m_palette;
    std::vector<uint8_t> m_pixels;  // palette index per pixel, top row first
};

// The standard 16 colours (black, maroon, green, olive, navy, purple, teal, silver, grey, red,
// lime, yellow, blue, fuchsia, aqua, white).
std::vector<Rgb> Palette16();

// A model's picture (160 x 100): style house, block, tower, shed or store.
Canvas ModelPicture(const std::string& style, uint64_t seed);
// A title's cover picture (96 x 128) in a colour of the title, with a drawing of the style.
Canvas CoverPicture(const std::string& style, uint64_t seed);
// A banner (200 x 48) with a few drawn blocks of colour.
Canvas Banner(uint64_t seed);

}  // namespace demo
