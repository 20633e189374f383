/*
 * Draws small pictures on a canvas of palette indexes and encodes them as BMP or GIF bytes in a
 * string. The shapes reach the pixels through Canvas::Pixel, which clips them, and the encoders
 * only read the finished canvas. The picture functions paint from back to front, so the order of
 * their calls decides what covers what. They take their variation from the seed alone: the same
 * style and seed give the same picture.
 */
#include "Images.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace demo {

namespace {

// Low byte first, which both BMP and GIF require whatever the byte order of the machine.
void Put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The pixels start after 14 bytes of file header, 40 bytes of picture header and 4 bytes per
// colour: 1078 for 256 colours, 54 without a table. The pixel size passed in must include the row
// padding.
std::string BmpHeader(int w, int h, int bits, int colors, uint32_t pixelBytes)
{
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(colors);
    std::string s = "BM";
    Put32(s, offset + pixelBytes);
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(w));
    // A positive height means that the rows are stored from the bottom up, which is why the BMP
    // encoders start at the last row.
    Put32(s, static_cast<uint32_t>(h));
    Put16(s, 1);
    Put16(s, static_cast<unsigned>(bits));
    Put32(s, 0);  // no compression
    Put32(s, pixelBytes);
    Put32(s, 2835);  // 72 dpi
    Put32(s, 2835);
    Put32(s, static_cast<uint32_t>(colors));
    Put32(s, 0);
    return s;
}

// The colour table of a palette picture: `colors` entries (blue, green, red, 0), black past the palette.
void PutBmpPalette(std::string& s, const std::vector<Rgb>& palette, int colors)
{
    // Writes exactly as many entries as asked, because the pixel offset in the header already
    // counts them.
    for (int i = 0; i < colors; ++i) {
        const Rgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : Rgb{};
        s += static_cast<char>(c.b);
        s += static_cast<char>(c.g);
        s += static_cast<char>(c.r);
        s += '\0';
    }
}

}  // namespace

// The canvas starts filled with palette entry 0. A pixel is one byte, hence the limit of 256
// colours.
Canvas::Canvas(int width, int height, std::vector<Rgb> palette)
    : m_w(width), m_h(height), m_palette(std::move(palette)),
      m_pixels(static_cast<std::size_t>(width * height), 0)
{
    if (m_palette.empty() || m_palette.size() > 256)
        throw std::invalid_argument("palette of 1 to 256 colours");
}

// Points outside the canvas are dropped, so shapes may reach over an edge.
void Canvas::Pixel(int x, int y, int color)
{
    if (x >= 0 && y >= 0 && x < m_w && y < m_h)
        m_pixels[static_cast<std::size_t>(y * m_w + x)] = static_cast<uint8_t>(color);
}

void Canvas::Fill(int x, int y, int w, int h, int color)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            Pixel(i, j, color);
}

void Canvas::Frame(int x, int y, int w, int h, int color)
{
    Fill(x, y, w, 1, color);
    Fill(x, y + h - 1, w, 1, color);
    Fill(x, y, 1, h, color);
    Fill(x + w - 1, y, 1, h, color);
}

// Bresenham's algorithm with whole numbers, both ends included. From (0,0) to (4,2) it sets (0,0),
// (1,1), (2,1), (3,2) and (4,2).
void Canvas::Line(int x0, int y0, int x1, int y1, int color)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Pixel(x0, y0, color);
        if (x0 == x1 && y0 == y1)
            return;
        // Both tests use the error from before either step, so one pass can move in x and y
        // together.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Tests each point of the bounding box against the three edges. A point is inside when no two
// sides differ in sign, so the corners may come in either direction, and points on an edge count
// as inside. For (0,0), (4,0), (0,4) the point (1,1) gives 4, 8 and 4.
void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, int color)
{
    const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
    const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    auto side = [](int ax, int ay, int bx, int by, int px, int py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            const int a = side(x0, y0, x1, y1, x, y), b = side(x1, y1, x2, y2, x, y), c = side(x2, y2, x0, y0, x, y);
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                Pixel(x, y, color);
        }
}

std::string Canvas::Bmp8() const
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 10 takes 12.
    const int stride = (m_w + 3) & ~3;
    std::string s = BmpHeader(m_w, m_h, 8, 256, static_cast<uint32_t>(stride * m_h));
    PutBmpPalette(s, m_palette, 256);
    for (int y = m_h - 1; y >= 0; --y) {
        for (int x = 0; x < m_w; ++x)
            s += static_cast<char>(m_pixels[static_cast<std::size_t>(y * m_w + x)]);
        s.append(static_cast<std::size_t>(stride - m_w), '\0');
    }
    return s;
}

std::string Canvas::Bmp4() const
{
    if (m_palette.size() > 16)
        throw std::invalid_argument("a 4-bit picture has at most 16 colours");
    // Two pixels share a byte and an odd last one takes a byte of its own: a width of 5 needs 3
    // bytes, padded to 4.
    const int stride = ((m_w + 1) / 2 + 3) & ~3;
    std::string s = BmpHeader(m_w, m_h, 4, 16, static_cast<uint32_t>(stride * m_h));
    PutBmpPalette(s, m_palette, 16);
    for (int y = m_h - 1; y >= 0; --y) {
        std::string row(static_cast<std::size_t>(stride), '\0');
        for (int x = 0; x < m_w; ++x) {
            const uint8_t p = m_pixels[static_cast<std::size_t>(y * m_w + x)] & 0x0F;
            // The left pixel of a pair goes into the high half of the byte. The row starts as
            // zeros, so the halves can be combined with OR.
            row[static_cast<std::size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? p << 4 : p);
        }
        s += row;
    }
    return s;
}

std::string Canvas::Bmp24() const
{
    const int stride = (m_w * 3 + 3) & ~3;
    std::string s = BmpHeader(m_w, m_h, 24, 0, static_cast<uint32_t>(stride * m_h));
    for (int y = m_h - 1; y >= 0; --y) {
        for (int x = 0; x < m_w; ++x) {
            // The remainder keeps an index beyond the palette from reading past its end.
            const Rgb c = m_palette[m_pixels[static_cast<std::size_t>(y * m_w + x)] % m_palette.size()];
            s += static_cast<char>(c.b);
            s += static_cast<char>(c.g);
            s += static_cast<char>(c.r);
        }
        s.append(static_cast<std::size_t>(stride - m_w * 3), '\0');
    }
    return s;
}

std::string Canvas::Gif() const
{
    // A GIF colour table has a power of two entries, so 5 colours need a depth of 3 and a table of
    // 8, filled up with black.
    int depth = 1;
    while ((1u << depth) < m_palette.size())
        ++depth;
    const int colors = 1 << depth;
    std::string s = "GIF89a";
    Put16(s, static_cast<unsigned>(m_w));
    Put16(s, static_cast<unsigned>(m_h));
    s += static_cast<char>(0x80 | ((depth - 1) << 4) | (depth - 1));  // global colour table
    s += '\0';
    s += '\0';
    for (int i = 0; i < colors; ++i) {
        const Rgb c = i < static_cast<int>(m_palette.size()) ? m_palette[static_cast<std::size_t>(i)] : Rgb{};
        s += static_cast<char>(c.r);
        s += static_cast<char>(c.g);
        s += static_cast<char>(c.b);
    }
    s += ',';
    Put16(s, 0);
    Put16(s, 0);
    Put16(s, static_cast<unsigned>(m_w));
    Put16(s, static_cast<unsigned>(m_h));
    s += '\0';
    // GIF asks for a code size of at least 2, even for a picture of two colours.
    const int minCode = std::max(2, depth);
    s += static_cast<char>(minCode);

    // LZW: codes grow from minCode + 1 bits up to 12; a full table is cleared.
    const int clear = 1 << minCode, end = clear + 1;
    std::string data;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    int codeSize = minCode + 1;
    // Packs codes from the lowest bit up. At most 7 bits wait between calls, so with a 12-bit code
    // the buffer never holds more than 19.
    auto emit = [&](int code) {
        bitBuffer |= static_cast<uint32_t>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            data += static_cast<char>(bitBuffer & 0xFF);
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    // Maps a known string and the next pixel to the code of the longer string. Single pixels are
    // their own codes and need no entry.
    std::map<std::pair<int, int>, int> table;
    int next = end + 1;
    emit(clear);
    int prefix = -1;
    for (uint8_t px : m_pixels) {
        const int k = px;
        if (prefix < 0) {
            prefix = k;
            continue;
        }
        const auto it = table.find({prefix, k});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        emit(prefix);
        if (next < 4096) {
            table[{prefix, k}] = next++;
            // The decoder is one entry behind, so codes widen only after code 1 << codeSize has
            // been given out: with 5 bits, after code 32.
            if (next > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        } else {
            // The clear code must still go out at the old width, before the size is reset. The
            // current pixel then starts the first string of the new table.
            emit(clear);
            table.clear();
            next = end + 1;
            codeSize = minCode + 1;
        }
        prefix = k;
    }
    if (prefix >= 0)
        emit(prefix);
    emit(end);
    if (bitCount > 0)
        data += static_cast<char>(bitBuffer & 0xFF);
    // The data is cut into blocks of at most 255 bytes, each after its length: 600 bytes become
    // 255, 255 and 90. The zero byte after the loop ends the list.
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        s += static_cast<char>(n);
        s.append(data, i, n);
    }
    s += '\0';
    s += ';';
    return s;
}

std::vector<Rgb> Palette16()
{
    return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
            {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}

namespace {

// The values are indexes into Palette16, so both lists must keep the same order: kAqua is 14 and
// entry 14 is {0, 255, 255}.
enum Color16 { kBlack, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kSilver, kGrey, kRed, kLime, kYellow, kBlue,
               kFuchsia, kAqua, kWhite };

// Each window is half its cell and at least 2 pixels, set in by a quarter. A field of 82 by 26
// with 2 rows and 5 columns has cells of 16 by 13 and windows of 8 by 6. Rows and columns must not
// be zero.
void WindowGrid(Canvas& c, int x, int y, int w, int h, int rows, int cols, int color)
{
    const int cw = w / cols, rh = h / rows;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k)
            c.Fill(x + k * cw + cw / 4, y + r * rh + rh / 4, std::max(2, cw / 2), std::max(2, rh / 2), color);
}

}  // namespace

Canvas ModelPicture(const std::string& style, uint64_t seed)
{
    Canvas c(160, 100, Palette16());
    c.Fill(0, 0, 160, 70, kAqua);
    c.Fill(0, 70, 160, 30, kGreen);
    c.Fill(0, 88, 160, 12, kGrey);  // the street
    // Moves the building by 0 to 11 pixels to the right, and the tree by the same amount to the
    // left.
    const int shift = static_cast<int>(seed % 12);
    if (style == "house") {
        c.Fill(30 + shift, 40, 90, 35, kMaroon);
        c.Triangle(24 + shift, 40, 126 + shift, 40, 75 + shift, 14, kRed);
        WindowGrid(c, 34 + shift, 44, 82, 26, 2, 5, kYellow);
        // The door comes after the windows so that it covers those behind it.
        c.Fill(70 + shift, 60, 10, 15, kOlive);
    } else if (style == "tower") {
        c.Fill(50 + shift, 8, 56, 67, kSilver);
        c.Frame(50 + shift, 8, 56, 67, kGrey);
        WindowGrid(c, 52 + shift, 10, 52, 60, 8, 4, kBlue);
    } else if (style == "shed") {
        c.Fill(14, 44, 132, 31, kSilver);
        c.Fill(14, 40, 132, 5, kGrey);
        for (int i = 0; i < 3; ++i)
            c.Fill(26 + i * 40 + shift, 54, 22, 21, kGrey);
        c.Line(14, 44, 146, 44, kBlack);
    } else if (style == "store") {
        c.Fill(22, 36, 116, 39, kOlive);
        c.Fill(22, 30, 116, 8, kNavy);
        c.Fill(32, 46, 96, 22, kAqua);
        c.Frame(32, 46, 96, 22, kBlack);
        c.Fill(74, 52, 12, 16, kNavy);
    } else {  // block
        c.Fill(28 + shift, 26, 100, 49, kSilver);
        c.Fill(28 + shift, 22, 100, 5, kGrey);
        WindowGrid(c, 30 + shift, 28, 96, 44, 3, 8, kNavy);
    }
    // A tree.
    c.Fill(144 - shift, 60, 3, 15, kOlive);
    c.Triangle(136 - shift, 64, 154 - shift, 64, 145 - shift, 40, kGreen);
    return c;
}

Canvas CoverPicture(const std::string& style, uint64_t seed)
{
    const int band[] = {kNavy, kTeal, kMaroon, kPurple, kGreen};
    // The seed picks the colour of the bands only; the building depends on the style, and any
    // style but house and tower gets the block.
    const int color = band[seed % 5];
    Canvas c(96, 128, Palette16());
    c.Fill(0, 0, 96, 128, kWhite);
    c.Fill(0, 0, 96, 28, color);
    c.Fill(0, 116, 96, 12, color);
    c.Fill(8, 8, 40, 4, kWhite);
    c.Fill(8, 16, 64, 3, kSilver);
    c.Frame(10, 36, 76, 72, kGrey);
    if (style == "house") {
        c.Fill(24, 74, 48, 30, kMaroon);
        c.Triangle(18, 74, 78, 74, 48, 50, kRed);
    } else if (style == "tower") {
        c.Fill(34, 42, 28, 62, kSilver);
        WindowGrid(c, 36, 44, 24, 58, 8, 3, kBlue);
    } else {
        c.Fill(18, 62, 60, 42, kSilver);
        WindowGrid(c, 20, 64, 56, 38, 3, 6, kNavy);
    }
    return c;
}

Canvas Banner(uint64_t seed)
{
    Canvas c(200, 48, Palette16());
    c.Fill(0, 0, 200, 48, kTeal);
    for (int i = 0; i < 6; ++i) {
        // Each bar takes its height from the seed shifted by 4 more bits. Heights run from 12 to
        // 35, so with their foot at 44 the bars stay inside the 48 rows.
        const int h = 12 + static_cast<int>((seed >> (i * 4)) % 24);
        c.Fill(8 + i * 14, 44 - h, 10, h, i % 2 ? kWhite : kSilver);
    }
    c.Fill(100, 14, 90, 6, kWhite);
    c.Fill(100, 26, 60, 4, kSilver);
    return c;
}

}  // namespace demo
