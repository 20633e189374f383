// artgen: draws the program's bitmaps, icons and sound.
//
//     artgen OUTDIR NAME...
//
// writes each NAME ("bitmap/158.bmp", "icon/7023.png", "wave/7029.wav", ...) under OUTDIR. Every picture is
// made from integer geometry and fixed colours, so the output is the same on every machine. Button and
// tile bitmaps are 48 by 48 pixels with 16 colours; their corners and edges lie in the outer 16 pixels and
// their middle band repeats cleanly, so they tile into rectangles of any size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Rgb = uint32_t;   // 0xRRGGBB

// Each channel keeps its low 8 bits, so a value out of range wraps instead of being clamped: 256
// becomes 0.
constexpr Rgb MakeRgb(int r, int g, int b)
{
    return (static_cast<Rgb>(r & 255) << 16) | (static_cast<Rgb>(g & 255) << 8) | static_cast<Rgb>(b & 255);
}
constexpr int R(Rgb c) { return static_cast<int>((c >> 16) & 255); }
constexpr int G(Rgb c) { return static_cast<int>((c >> 8) & 255); }
constexpr int B(Rgb c) { return static_cast<int>(c & 255); }

// Returns the colour num/den of the way from a to b; 0 gives exactly a and num equal to den
// exactly b. den must not be 0. Multiplying before dividing keeps the precision, and the division
// cuts toward zero: from 244 to 218 at 1/5 is 244 - 5 = 239.
Rgb Mix(Rgb a, Rgb b, int num, int den)
{
    auto m = [&](int x, int y) { return x + (y - x) * num / den; };
    return MakeRgb(m(R(a), R(b)), m(G(a), G(b)), m(B(a), B(b)));
}

// Pixels lie row by row from the top, so (x, y) is at y * w + x. The drawing methods all end in
// Set, which is where clipping happens.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Image(int width, int height, Rgb fill) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
    void Set(int x, int y, Rgb c)
    {
        // Points outside the picture are dropped, so shapes and text may run over the edge.
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = c;
    }
    // No range check here, unlike Set: the caller must stay inside the picture, as the encoders'
    // loops do.
    Rgb Get(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
    void Fill(int x0, int y0, int x1, int y1, Rgb c)   // [x0, x1) x [y0, y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    void HLine(int x0, int x1, int y, Rgb c) { Fill(x0, y, x1, y + 1, c); }
    void VLine(int x, int y0, int y1, Rgb c) { Fill(x, y0, x + 1, y1, c); }
    // x1 and y1 are exclusive, as in Fill, so the far lines lie at x1 - 1 and y1 - 1: a frame of
    // 0, 0, 48, 48 paints rows and columns 0 and 47.
    void Frame(int x0, int y0, int x1, int y1, Rgb c)
    {
        HLine(x0, x1, y0, c);
        HLine(x0, x1, y1 - 1, c);
        VLine(x0, y0, y1, c);
        VLine(x1 - 1, y0, y1, c);
    }
    // Compares squared distances, so no floating point is involved. The centre pixel counts, which
    // makes the disc 2r + 1 pixels wide: radius 13 around x = 24 covers 11 to 37.
    void Disc(int cx, int cy, int r, Rgb c)
    {
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
    }
};

// ---- a 5 by 7 pixel font for the captions drawn into pictures ---------------------------------------------
const std::map<char, std::array<uint8_t, 7>>& Font()
{
    // Built once, on the first call. It has capitals, digits, space, full stop, hyphen and
    // question mark; captions with other characters, such as small letters, need new entries.
    static const std::map<char, std::array<uint8_t, 7>> f = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
        {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
        {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
        {' ', {0, 0, 0, 0, 0, 0, 0}},                       {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
        {'-', {0, 0, 0, 0x1F, 0, 0, 0}},                    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    };
    return f;
}

// Five glyph columns and one blank column between characters.
constexpr int kGlyphAdvance = 6;

// The blank column after the last character is taken off again: "TARVEX" at scale 6 is 6 * 6 * 6 -
// 6 = 210 pixels wide. An empty text gives a negative width.
int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * kGlyphAdvance * scale - scale; }

void DrawText(Image& img, int x, int y, const std::string& s, Rgb c, int scale = 1)
{
    // Each glyph byte is one row from the top, with bit 0x10 as the leftmost of five columns. A
    // set bit becomes a square of scale by scale pixels.
    for (char ch : s) {
        auto it = Font().find(ch);
        if (it != Font().end())
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (it->second[static_cast<size_t>(row)] & (0x10 >> col))
                        img.Fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c);
        // The position advances for a character without a glyph too, so it leaves a gap and the
        // width still agrees with TextWidth.
        x += kGlyphAdvance * scale;
    }
}

// dy moves the text down from the centre, or up when negative. A text wider than the picture
// starts left of it and is clipped on both sides.
void DrawTextCentred(Image& img, const std::string& s, Rgb c, int scale = 1, int dy = 0)
{
    DrawText(img, (img.w - TextWidth(s, scale)) / 2, (img.h - 7 * scale) / 2 + dy, s, c, scale);
}

// ---- the looks ---------------------------------------------------------------------------------------------
// A bevelled button face of 48 by 48: outline, light and dark bevel lines, and a face that runs through
// `steps` colours over the top and bottom borders and stays flat in the middle band (rows 16 to 31).
struct FaceLook {
    // The button functions fill this struct by position, so the order of the fields matters:
    // outline, light, dark, top, middle, bottom, then steps if it is not 5.
    Rgb outline, light, dark, top, middle, bottom;
    int steps = 5;
};

Image ButtonFace(const FaceLook& k)
{
    Image img(48, 48, k.middle);
    for (int y = 0; y < 48; ++y) {
        Rgb c = k.middle;
        // The top band uses steps 0 to 4 and stops just short of the middle colour; the bottom
        // band uses 1 to 5 and ends on the bottom colour. That makes at most 5 + 1 + 5 face
        // colours, and 14 with outline and bevel. Seven steps could reach 18, more than the 16
        // that the catalogue's 4 bits allow.
        if (y < 16) c = Mix(k.top, k.middle, (y * k.steps / 16), k.steps);
        else if (y >= 32) c = Mix(k.middle, k.bottom, ((y - 32) * k.steps / 16) + 1, k.steps);
        img.HLine(0, 48, y, c);
    }
    img.HLine(1, 47, 1, k.light);
    img.VLine(1, 1, 47, k.light);
    // The dark lines come after the light ones and so own the two corners where they meet, top
    // right and bottom left.
    img.HLine(1, 47, 46, k.dark);
    img.VLine(46, 1, 47, k.dark);
    // The outline covers the ends of the gradient rows, so it has to follow the loop.
    img.Frame(0, 0, 48, 48, k.outline);
    return img;
}

// A flat tile with a highlight line at the top and a shadow line at the bottom.
Image BandTile(int w, int h, Rgb face, Rgb light, Rgb dark)
{
    Image img(w, h, face);
    img.HLine(0, w, 0, light);
    img.HLine(0, w, h - 1, dark);
    return img;
}

constexpr Rgb kTeal = MakeRgb(0, 128, 128);
constexpr Rgb kDeepTeal = MakeRgb(0, 80, 80);
constexpr Rgb kWhite = MakeRgb(255, 255, 255);
constexpr Rgb kBlack = MakeRgb(0, 0, 0);

Image NormalButton()   // 158
{
    return ButtonFace({kDeepTeal, kWhite, MakeRgb(104, 150, 150), MakeRgb(244, 250, 250), MakeRgb(218, 234, 234),
                       MakeRgb(188, 212, 212)});
}

Image PressedButton()   // 159: pressed buttons (blue label) and checked toggles (white label)
{
    // The light line is darker than the dark one here, the reverse of the normal button, which
    // makes the face look sunk in.
    return ButtonFace({MakeRgb(0, 60, 60), MakeRgb(28, 96, 96), MakeRgb(150, 204, 204), MakeRgb(60, 140, 140),
                       MakeRgb(76, 158, 158), MakeRgb(92, 172, 172)});
}

Image DisabledButton()   // 157
{
    // Two steps instead of five give a flatter face.
    return ButtonFace({MakeRgb(136, 136, 136), MakeRgb(246, 246, 246), MakeRgb(184, 184, 184), MakeRgb(236, 236, 236),
                       MakeRgb(224, 224, 224), MakeRgb(212, 212, 212), 2});
}

Image ModeButton()   // 164: the mode buttons that are not selected (black labels)
{
    return ButtonFace({MakeRgb(0, 64, 64), MakeRgb(232, 246, 246), MakeRgb(70, 130, 130), MakeRgb(200, 228, 228),
                       MakeRgb(168, 208, 208), MakeRgb(132, 184, 184)});
}

Image SelectedModeButton()   // 165: the selected mode button (white label)
{
    // Reversed bevel again, as on the pressed button: the selected mode looks pushed in.
    return ButtonFace({MakeRgb(0, 40, 40), MakeRgb(0, 70, 70), MakeRgb(40, 170, 170), MakeRgb(0, 96, 96),
                       MakeRgb(0, 112, 112), MakeRgb(0, 132, 132)});
}

Image CaptionButton()   // 166: location and wage caption buttons
{
    return ButtonFace({MakeRgb(40, 56, 96), kWhite, MakeRgb(120, 132, 170), MakeRgb(246, 248, 255),
                       MakeRgb(226, 232, 248), MakeRgb(196, 206, 234)});
}

Image SpecialButton()   // 7022: the mode bar's button 4211
{
    return ButtonFace({MakeRgb(96, 64, 0), MakeRgb(255, 248, 220), MakeRgb(176, 136, 56), MakeRgb(255, 240, 200),
                       MakeRgb(248, 222, 160), MakeRgb(228, 196, 120)});
}

Image TitleButtonNormal()   // 7020
{
    return ButtonFace({MakeRgb(0, 64, 96), kWhite, MakeRgb(96, 140, 170), MakeRgb(240, 248, 255),
                       MakeRgb(214, 232, 246), MakeRgb(184, 210, 232)});
}

Image TitleButtonPressed()   // 7021
{
    // Same outline as the normal title button, with the bevel and the direction of the gradient
    // reversed.
    return ButtonFace({MakeRgb(0, 64, 96), MakeRgb(96, 140, 170), MakeRgb(232, 242, 252), MakeRgb(168, 200, 226),
                       MakeRgb(184, 212, 234), MakeRgb(200, 222, 240)});
}

Image BarFace()   // 163: dialog bars
{
    Image img = BandTile(48, 48, MakeRgb(236, 244, 244), kWhite, MakeRgb(150, 186, 186));
    // The second line from each edge softens the step to the face. All these lines lie in the
    // outer 16 rows, so the band that repeats stays plain.
    img.HLine(0, 48, 1, MakeRgb(246, 250, 250));
    img.HLine(0, 48, 46, MakeRgb(206, 224, 224));
    return img;
}

Image ModeBarFace()   // 7019: the mode bar
{
    Image img(48, 48, MakeRgb(0, 118, 118));
    // Dividing by 4 gives bands of four rows. The top takes steps 0 to 3 and the bottom 1 to 4, so
    // the whole face has nine colours.
    for (int y = 0; y < 16; ++y) img.HLine(0, 48, y, Mix(MakeRgb(0, 152, 152), MakeRgb(0, 118, 118), y / 4, 4));
    for (int y = 32; y < 48; ++y) img.HLine(0, 48, y, Mix(MakeRgb(0, 118, 118), MakeRgb(0, 86, 86), (y - 32) / 4 + 1, 4));
    // The edge lines replace the first and last gradient rows, so they are drawn after both loops.
    img.HLine(0, 48, 0, MakeRgb(120, 200, 200));
    img.HLine(0, 48, 47, MakeRgb(0, 48, 48));
    return img;
}

Image ViewBackground()   // 167: the content view's face (a faint 16-pixel grid repeats over the middle band)
{
    const Rgb face = MakeRgb(226, 238, 238), line = MakeRgb(212, 228, 228);
    Image img(48, 48, face);
    // Lines at 0, 16 and 32: each 16-pixel section holds exactly one, so the grid continues
    // without a break when the middle section is repeated.
    for (int i = 0; i < 48; i += 16) {
        img.HLine(0, 48, i, line);
        img.VLine(i, 0, 48, line);
    }
    return img;
}

// List items, 48 by 24 (the dialogs give them borders of 15 by 5).
Image ListItem(Rgb face, Rgb light, Rgb dark, Rgb accent)
{
    Image img = BandTile(48, 24, face, light, dark);
    // The accent column is painted over the left ends of BandTile's highlight and shadow lines.
    // The next column leaves out rows 0 and 23 so that those lines stay whole.
    img.VLine(0, 0, 24, accent);
    img.VLine(1, 1, 23, light);
    img.VLine(47, 0, 24, dark);
    return img;
}

Image ListNormal() { return ListItem(kWhite, kWhite, MakeRgb(200, 222, 222), MakeRgb(210, 228, 228)); }                                    // 7004
Image ListSelected() { return ListItem(kTeal, MakeRgb(40, 168, 168), MakeRgb(0, 72, 72), MakeRgb(0, 96, 96)); }                                // 7005
Image ListBackground() { return Image(48, 24, kWhite); }                                                                                       // 7006
Image TitleNormal() { return ListItem(MakeRgb(250, 250, 244), kWhite, MakeRgb(214, 214, 196), MakeRgb(224, 224, 206)); }                         // 7003
Image TitleSelected() { return ListItem(MakeRgb(0, 96, 128), MakeRgb(40, 140, 176), MakeRgb(0, 56, 80), MakeRgb(0, 72, 100)); }                  // 7002
Image TitleDisabled() { return ListItem(MakeRgb(120, 120, 120), MakeRgb(150, 150, 150), MakeRgb(88, 88, 88), MakeRgb(100, 100, 100)); }          // 7009

// ---- pictures with a caption -------------------------------------------------------------------------------
Image CaptionPicture(int w, int h, const std::string& text, Rgb face, Rgb ink, int scale, bool framed)
{
    Image img(w, h, face);
    if (framed) {
        // The frame's shades are derived from the face, one third toward black and half toward
        // white. A face of (0, 96, 96) gets a frame of (0, 64, 64).
        img.Frame(0, 0, w, h, Mix(face, kBlack, 1, 3));
        img.HLine(1, w - 1, 1, Mix(face, kWhite, 1, 2));
        img.VLine(1, 1, h - 1, Mix(face, kWhite, 1, 2));
    }
    DrawTextCentred(img, text, ink, scale);
    return img;
}

Image PictureButton(const std::string& text, bool pressed, bool disabled)
{
    // The width follows the caption with 8 pixels on each side: "COSTCALC" is 47 pixels, so the
    // button is 63 wide. A longer caption therefore changes the size of the bitmap.
    const int w = TextWidth(text, 1) + 16, h = 22;
    // Disabled takes precedence over pressed for the colours; the shift of the label below depends
    // on pressed alone.
    Image img(w, h, disabled ? MakeRgb(224, 224, 224) : pressed ? MakeRgb(188, 214, 214) : MakeRgb(226, 240, 240));
    const Rgb light = disabled ? MakeRgb(246, 246, 246) : pressed ? MakeRgb(104, 150, 150) : kWhite;
    const Rgb dark = disabled ? MakeRgb(184, 184, 184) : pressed ? kWhite : MakeRgb(104, 150, 150);
    img.HLine(1, w - 1, 1, light);
    img.VLine(1, 1, h - 1, light);
    img.HLine(1, w - 1, h - 2, dark);
    img.VLine(w - 2, 1, h - 1, dark);
    img.Frame(0, 0, w, h, disabled ? MakeRgb(136, 136, 136) : kDeepTeal);
    // The pressed label moves one pixel right and down, so that it follows the reversed bevel.
    const int shift = pressed ? 1 : 0;
    DrawText(img, (w - TextWidth(text, 1)) / 2 + shift, (h - 7) / 2 + shift, text,
             disabled ? MakeRgb(150, 150, 150) : MakeRgb(0, 0, 160));
    return img;
}

Image Splash()   // 115
{
    Image img(400, 240, MakeRgb(0, 96, 96));
    // One mix per row gives far more than 16 colours, which is why the catalogue asks for 8 bits
    // for this picture.
    for (int y = 0; y < 240; ++y) img.HLine(0, 400, y, Mix(MakeRgb(0, 120, 120), MakeRgb(0, 56, 72), y, 240));
    for (int x = 0; x < 400; x += 20) img.VLine(x, 0, 240, MakeRgb(20, 132, 140));
    for (int y = 0; y < 240; y += 20) img.HLine(0, 400, y, MakeRgb(20, 132, 140));
    // The panel comes after the grid, so that no grid line runs behind the text.
    img.Fill(60, 70, 340, 150, MakeRgb(0, 64, 72));
    img.Frame(60, 70, 340, 150, kWhite);
    // Scale 6 makes the text 42 pixels high. Moved up by 10 it covers rows 89 to 130, which leaves
    // room for the small line at 134 inside the panel that ends at 150.
    DrawTextCentred(img, "TARVEX", kWhite, 6, -10);
    DrawText(img, (400 - TextWidth("CONSTRUCTION COST DATA", 1)) / 2, 134, "CONSTRUCTION COST DATA",
             MakeRgb(200, 236, 236));
    img.Frame(0, 0, 400, 240, kBlack);
    return img;
}

Image TipBulb()   // 107: the Tip of the Day picture
{
    Image img(48, 48, kWhite);
    img.Disc(24, 18, 13, MakeRgb(255, 230, 80));
    // The smaller, paler disc goes on top of the first and leaves a ring of the stronger yellow.
    img.Disc(24, 18, 9, MakeRgb(255, 246, 170));
    img.Fill(18, 30, 31, 34, MakeRgb(255, 230, 80));
    img.Fill(18, 34, 31, 42, MakeRgb(150, 150, 150));
    for (int y = 35; y < 42; y += 2) img.HLine(18, 31, y, MakeRgb(96, 96, 96));
    img.Fill(21, 42, 28, 45, MakeRgb(96, 96, 96));
    return img;
}

// ---- icons -------------------------------------------------------------------------------------------------
Image ProgramIcon()   // 7023: a blueprint sheet with a "T"
{
    // The fill value 0 is what EncodePng writes as transparent. For the same reason an icon cannot
    // contain opaque pure black.
    Image img(32, 32, 0);
    img.Fill(2, 2, 30, 30, MakeRgb(0, 112, 144));
    img.Frame(2, 2, 30, 30, MakeRgb(0, 48, 72));
    for (int i = 6; i < 30; i += 6) {
        img.HLine(3, 29, i, MakeRgb(40, 150, 180));
        img.VLine(i, 3, 29, MakeRgb(40, 150, 180));
    }
    // Both parts of the letter are centred on x = 16: the bar runs from 8 to 23 and the stem from
    // 14 to 17.
    img.Fill(8, 7, 24, 11, kWhite);
    img.Fill(14, 11, 18, 26, kWhite);
    return img;
}

Image ListIcon()   // 7024: a sheet with lines
{
    Image img(32, 32, 0);
    img.Fill(5, 2, 27, 30, kWhite);
    img.Frame(5, 2, 27, 30, MakeRgb(64, 64, 64));
    // Painted after the sheet's frame, so it covers part of the top edge.
    img.Fill(11, 0, 21, 5, MakeRgb(160, 120, 60));
    for (int y = 9; y < 28; y += 4) {
        img.Fill(8, y, 11, y + 2, kTeal);
        img.HLine(13, 24, y + 1, MakeRgb(96, 96, 96));
    }
    return img;
}

Image BookIcon()   // 7025: a directory book
{
    Image img(32, 32, 0);
    img.Fill(4, 3, 28, 29, MakeRgb(176, 48, 32));
    img.Fill(7, 3, 9, 29, MakeRgb(120, 24, 16));
    img.Fill(24, 5, 28, 27, MakeRgb(244, 240, 224));
    img.Fill(12, 9, 22, 14, MakeRgb(255, 220, 120));
    // The frame comes last because the spine and the page block both touch the border columns or
    // rows that it redraws.
    img.Frame(4, 3, 28, 29, MakeRgb(80, 16, 8));
    return img;
}

Image TitleIcon(bool pressed)   // 7010 / 7011: a book lying open
{
    Image img(32, 32, 0);
    const Rgb page = pressed ? MakeRgb(220, 232, 240) : kWhite;
    const Rgb edge = pressed ? MakeRgb(0, 64, 96) : MakeRgb(0, 96, 128);
    // The pressed picture is drawn one pixel further right and down. Its right edge then ends at
    // column 29, still inside the 32 pixels.
    const int d = pressed ? 1 : 0;
    img.Fill(3 + d, 7 + d, 16 + d, 27 + d, page);
    img.Fill(16 + d, 7 + d, 29 + d, 27 + d, page);
    img.Frame(3 + d, 7 + d, 29 + d, 27 + d, edge);
    // Both pages share one colour; this line alone separates them.
    img.VLine(16 + d, 7 + d, 27 + d, edge);
    for (int y = 11; y < 25; y += 3) {
        img.HLine(6 + d, 14 + d, y + d, MakeRgb(128, 128, 128));
        img.HLine(18 + d, 27 + d, y + d, MakeRgb(128, 128, 128));
    }
    return img;
}

// ---- writers -----------------------------------------------------------------------------------------------
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// High byte first, for the .png chunk fields and the checksum that ends the zlib data.
void Put32BE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// A bottom-up .bmp with a full colour table: 4 bits per pixel up to 16 colours, 8 up to 256, else 24.
std::vector<uint8_t> EncodeBmp(const Image& img, int requireBits)
{
    std::vector<Rgb> palette;
    std::map<Rgb, int> index;
    // Colours are numbered in the order in which they first appear from the top left, so the same
    // picture always gives the same table and the same bytes.
    for (Rgb c : img.px)
        if (!index.count(c)) {
            index[c] = static_cast<int>(palette.size());
            palette.push_back(c);
        }
    int bits = palette.size() <= 16 ? 4 : palette.size() <= 256 ? 8 : 24;
    // requireBits of 0 means the smallest depth that fits. Otherwise it is a limit, and a picture
    // with too many colours ends the program instead of losing some of them.
    if (requireBits && bits > requireBits) {
        std::fprintf(stderr, "artgen: a %dx%d picture has %zu colours, more than %d bits allow\n", img.w, img.h,
                     palette.size(), requireBits);
        std::exit(1);
    }
    // A picture with few colours is raised to the required depth: the plain white list background
    // still comes out with 4 bits if asked for 4.
    if (requireBits) bits = requireBits;
    const int colours = bits <= 8 ? 1 << bits : 0;
    // Each row is padded to a multiple of 4 bytes. A width of 63 at 4 bits is 252 bits: (252 + 31)
    // / 32 = 8 words, or 32 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(img.w) * static_cast<uint32_t>(bits) + 31) / 32) * 4;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(img.h);
    // File header, info header and colour table. With 16 colours the pixels start at 14 + 40 + 64
    // = 118.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(colours);

    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + pixelBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(img.w));
    // A positive height means that the bottom row comes first, which the pixel loop below has to
    // match.
    Put32(out, static_cast<uint32_t>(img.h));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, 0);   // BI_RGB
    Put32(out, pixelBytes);
    Put32(out, 3780);   // 96 dpi
    Put32(out, 3780);
    // Zero for the colours used means the full table for this depth, so the loop below has to
    // write all 16 or 256 entries.
    Put32(out, 0);
    Put32(out, 0);
    for (int i = 0; i < colours; ++i) {
        // Entries beyond the picture's own colours are filled with black.
        const Rgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
        // The table and the 24-bit pixels both store blue first.
        out.push_back(static_cast<uint8_t>(B(c)));
        out.push_back(static_cast<uint8_t>(G(c)));
        out.push_back(static_cast<uint8_t>(R(c)));
        out.push_back(0);
    }
    for (int y = img.h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < img.w; ++x) {
            const Rgb c = img.Get(x, y);
            // Two pixels share a byte, the left one in the high half. The |= works because the row
            // starts as zeros, which also supplies the padding.
            if (bits == 4) row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(index[c] << (x % 2 ? 0 : 4));
            else if (bits == 8) row[static_cast<size_t>(x)] = static_cast<uint8_t>(index[c]);
            else {
                row[static_cast<size_t>(3 * x)] = static_cast<uint8_t>(B(c));
                row[static_cast<size_t>(3 * x + 1)] = static_cast<uint8_t>(G(c));
                row[static_cast<size_t>(3 * x + 2)] = static_cast<uint8_t>(R(c));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0)
{
    // Inverting on entry and on return lets a caller pass an earlier result as crc and continue
    // over more data; the default 0 starts afresh.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // One bit at a time, low bit first. Subtracting the low bit from 0 gives a mask of all
        // ones or all zeros, so the polynomial is applied just when that bit was set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers the type and the data. type must
// have at least four characters. An empty chunk such as IEND still gets its length and checksum.
void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    Put32BE(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32BE(out, Crc32(body.data(), body.size()));
}

// An RGBA .png; pixels of value 0 are transparent. The image data is stored uncompressed (deflate blocks
// of type 0), which keeps the writer small and the output exact.
std::vector<uint8_t> EncodePng(const Image& img)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.h; ++y) {
        raw.push_back(0);   // filter: none
        for (int x = 0; x < img.w; ++x) {
            const Rgb c = img.Get(x, y);
            raw.push_back(static_cast<uint8_t>(R(c)));
            raw.push_back(static_cast<uint8_t>(G(c)));
            raw.push_back(static_cast<uint8_t>(B(c)));
            // Alpha is either 0 or 255; there are no half-transparent pixels.
            raw.push_back(c == 0 ? 0 : 255);
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // The test for pos == 0 lets even empty data produce the one final block the format needs; the
    // break at the end then leaves the loop.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        // A stored block has a 16-bit length, hence 65535 at most. A 32 by 32 icon has 32 * (1 +
        // 128) = 4128 bytes and fits in one block.
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        // A stored block has type bits 0, so the whole byte is just the flag for the last block.
        z.push_back(pos + n == raw.size() ? 1 : 0);
        Put16(z, static_cast<uint32_t>(n));
        // The length is repeated with its bits inverted, which decoders check.
        Put16(z, static_cast<uint32_t>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
        if (n == 0) break;
    }
    // Adler-32 over the raw bytes, not over the stored blocks. Taking the remainder at each step
    // keeps both sums below 65521, so each fits its 16-bit half.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    Put32BE(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32BE(ihdr, static_cast<uint32_t>(img.w));
    Put32BE(ihdr, static_cast<uint32_t>(img.h));
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});   // 8 bits, RGBA
    PngChunk(out, "IHDR", ihdr);
    PngChunk(out, "IDAT", z);
    PngChunk(out, "IEND", {});
    return out;
}

// The transfer sound: two short rising tones, 22050 Hz, 16-bit mono.
std::vector<uint8_t> TransferSound()
{
    constexpr int rate = 22050;
    std::vector<int16_t> samples;
    auto tone = [&](double freq, int ms) {
        // The integer division cuts the fraction: 70 ms give 1543 samples and 110 ms give 2425.
        const int n = rate * ms / 1000;
        for (int i = 0; i < n; ++i) {
            // The volume rises over 4 ms and falls over 20 ms, so that the tones do not click
            // where they start, meet and end. The factor 0.45 keeps the peak near 14745, well
            // inside 16 bits.
            const double attack = std::min(1.0, i / (rate * 0.004));
            const double release = std::min(1.0, (n - i) / (rate * 0.02));
            const double v = std::sin(2 * M_PI * freq * i / rate) * attack * release * 0.45;
            samples.push_back(static_cast<int16_t>(std::lround(v * 32767)));
        }
    };
    tone(880.0, 70);
    tone(1318.5, 110);
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data chunk's header make 36.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);   // PCM
    Put16(out, 1);   // mono
    Put32(out, rate);
    // Bytes per second and, next, bytes per sample frame. Both follow from 16-bit mono and have to
    // change along with the format.
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

// ---- the catalogue -----------------------------------------------------------------------------------------
using Maker = std::function<std::vector<uint8_t>()>;

// Returns a function that draws and encodes when it is called, so building the catalogue draws
// nothing.
Maker Bmp(Image (*draw)(), int bits = 0)
{
    return [draw, bits] { return EncodeBmp(draw(), bits); };
}
// The same for callables that are not plain functions; the catalogue uses it for lambdas that pass
// arguments to a drawing function.
Maker BmpOf(std::function<Image()> draw, int bits = 0)
{
    return [draw, bits] { return EncodeBmp(draw(), bits); };
}
Maker Png(std::function<Image()> draw)
{
    return [draw] { return EncodePng(draw()); };
}

const std::map<std::string, Maker>& Catalogue()
{
    // The key is both the name given on the command line and the path under OUTDIR. The second
    // argument of Bmp is the fixed depth: a picture that outgrows it stops the program when it is
    // drawn.
    static const std::map<std::string, Maker> c = {
        {"bitmap/157.bmp", Bmp(DisabledButton, 4)},
        {"bitmap/158.bmp", Bmp(NormalButton, 4)},
        {"bitmap/159.bmp", Bmp(PressedButton, 4)},
        {"bitmap/163.bmp", Bmp(BarFace, 4)},
        {"bitmap/164.bmp", Bmp(ModeButton, 4)},
        {"bitmap/165.bmp", Bmp(SelectedModeButton, 4)},
        {"bitmap/166.bmp", Bmp(CaptionButton, 4)},
        {"bitmap/167.bmp", Bmp(ViewBackground, 4)},
        {"bitmap/7019.bmp", Bmp(ModeBarFace, 4)},
        {"bitmap/7022.bmp", Bmp(SpecialButton, 4)},
        {"bitmap/7020.bmp", Bmp(TitleButtonNormal, 4)},
        {"bitmap/7021.bmp", Bmp(TitleButtonPressed, 4)},
        {"bitmap/7002.bmp", Bmp(TitleSelected, 4)},
        {"bitmap/7003.bmp", Bmp(TitleNormal, 4)},
        {"bitmap/7004.bmp", Bmp(ListNormal, 4)},
        {"bitmap/7005.bmp", Bmp(ListSelected, 4)},
        {"bitmap/7006.bmp", Bmp(ListBackground, 4)},
        {"bitmap/7009.bmp", Bmp(TitleDisabled, 4)},
        {"bitmap/107.bmp", Bmp(TipBulb)},
        {"bitmap/115.bmp", Bmp(Splash, 8)},
        {"bitmap/7015.bmp", BmpOf([] { return CaptionPicture(168, 16, "CURRENTLY OPENED TITLES", kWhite, kTeal, 1, false); })},
        {"bitmap/7016.bmp", BmpOf([] { return CaptionPicture(108, 16, "PROJECT DETAIL", kWhite, kTeal, 1, false); })},
        {"bitmap/LITTLESPLASHU.bmp", BmpOf([] { return CaptionPicture(96, 32, "TARVEX", MakeRgb(0, 96, 96), kWhite, 2, true); })},
        {"bitmap/COSTCALCU.bmp", BmpOf([] { return PictureButton("COSTCALC", false, false); })},
        {"bitmap/COSTCALCD.bmp", BmpOf([] { return PictureButton("COSTCALC", true, false); })},
        {"bitmap/COSTCALCX.bmp", BmpOf([] { return PictureButton("COSTCALC", false, true); })},
        {"bitmap/VDXBUTTONU.bmp", BmpOf([] { return PictureButton("DIRECTORY", false, false); })},
        {"bitmap/VDXBUTTOND.bmp", BmpOf([] { return PictureButton("DIRECTORY", true, false); })},
        {"bitmap/VDXBUTTONX.bmp", BmpOf([] { return PictureButton("DIRECTORY", false, true); })},
        {"bitmap/VDXBUTTONUORG.bmp", BmpOf([] { return PictureButton("DIRECTORY", false, false); })},
        {"icon/7023.png", Png(ProgramIcon)},
        {"icon/7024.png", Png(ListIcon)},
        {"icon/7025.png", Png(BookIcon)},
        {"icon/7010.png", Png([] { return TitleIcon(false); })},
        {"icon/7011.png", Png([] { return TitleIcon(true); })},
        {"wave/7029.wav", [] { return TransferSound(); }},
    };
    return c;
}

bool MakeFolders(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The error code is tested because create_directories also returns false when the folder
    // already exists, which is fine here.
    return !ec;
}

}  // namespace

int main(int argc, char** argv)
{
    // Without arguments the known names are listed and the result is 2. OUTDIR alone writes
    // nothing and succeeds.
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR NAME...\nnames:\n");
        for (const auto& [name, maker] : Catalogue()) std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    const std::string outDir = argv[1];
    // The names are handled in turn and the first failure ends the run, so files written before it
    // stay in place.
    for (int i = 2; i < argc; ++i) {
        auto it = Catalogue().find(argv[i]);
        if (it == Catalogue().end()) {
            std::fprintf(stderr, "artgen: no picture or sound named %s\n", argv[i]);
            return 1;
        }
        const std::string path = outDir + "/" + it->first;
        // The bytes are made before the folder and the file, so a picture refused by EncodeBmp
        // leaves neither behind.
        const std::vector<uint8_t> bytes = it->second();
        if (!MakeFolders(path)) {
            std::fprintf(stderr, "artgen: cannot make the folder of %s\n", path.c_str());
            return 1;
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // fclose is checked as well, because buffered data may not be written until then and a
        // full disk can show up only there.
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
