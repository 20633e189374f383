// The look and behaviour of one cell: type, number format, limits, font, colours, border and the
// numbered per-cell options. Styles are interned by the sheet; cells hold a style index.
//
// Numbered options (the one place where their meaning is written down; options not listed here are
// stored, saved and read back but change nothing):
//   per cell
//     64  lock: the user cannot edit the cell (the program still writes it)
//     158 multi-line text: the cell shows its text wrapped and edits it with line breaks
//     168 horizontal alignment: 0 general (texts left, numbers right), 1 right, 2 centre;
//         any other value is general
//     185 word wrap: the text wraps at the column width (GetNeededRowHeight measures it)
//     207 bold text
//     155, 156, 159, 165, 166, 173, 181, 193: stored only
//   sheet (GridControl): 27, 44, 45, 76, 104, 107, 108, 109, 110, 111, 202 and the option items of the
//     selector pair 29/28: stored only
//   print (GridControl): 79, 80, 81, 83, 92, 93, 94, 95 stored only; margins 86 top, 87 left, 88 right,
//     89 bottom (twips)
// Border sides (action 16): bit 1 left, 2 right, 4 top, 8 bottom, 16 a rule under the cell's content
// (a line across the cell, 2 pixels above its bottom edge). Border style 0 removes the borders of the
// given sides, 1 solid, 2 dashed, 3 dotted, any other value solid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace grid {

// Cell types.
enum CellType : std::int16_t {
    kTypeEditText = 1,      // editable text
    kTypeNumber = 2,        // number with decimals, minimum and maximum
    kTypeInteger = 3,       // whole number
    kTypeStaticText = 5,    // text the user cannot edit (the default)
    kTypeHeaderButton = 11  // header cell painted by the program (GridControl::SetHeaderPainter)
};

// OLE colours: 0x00BBGGRR, or 0x80000000 | a system colour index.
using Color = std::uint32_t;
constexpr Color Rgb(int r, int g, int b)
{
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

enum BorderSide : std::uint8_t { kBorderLeft = 1, kBorderRight = 2, kBorderTop = 4, kBorderBottom = 8, kBorderRule = 16 };

struct CellStyle {
    std::int16_t type = kTypeStaticText;
    std::int16_t decimals = 2;
    std::int32_t maxTextLength = 255;
    double minValue = -999999999999.0;
    double maxValue = 999999999999.0;
    Color foreColor = Rgb(0, 0, 0);
    Color backColor = Rgb(255, 255, 255);
    std::string fontName = "Arial";
    float fontSize = 10.0f;
    std::uint8_t borderSides = 0;
    std::uint8_t borderStyle = 0;
    Color borderColor = Rgb(0, 0, 0);
    // numbered options
    bool lock = false;              // 64
    std::int16_t option155 = 0;
    std::int16_t option156 = 0;
    bool multiLine = false;         // 158
    bool option159 = false;
    bool option165 = false;
    bool option166 = false;
    std::int16_t align = 0;         // 168
    std::int32_t option173 = 0;
    std::int16_t option181 = 0;
    bool wrap = false;              // 185
    std::int16_t option193 = 0;
    bool bold = false;              // 207

    bool operator==(const CellStyle&) const = default;

    bool IsNumeric() const { return type == kTypeNumber || type == kTypeInteger; }
    bool IsEditable() const { return (type == kTypeEditText || IsNumeric()) && !lock; }
    bool Wraps() const { return wrap || multiLine; }
};

struct CellStyleHash {
    std::size_t operator()(const CellStyle& s) const noexcept;
};

// Maximum values accepted for the style fields (file loading and setters clamp or refuse beyond them).
constexpr std::int32_t kMaxTextLengthLimit = 65535;
constexpr std::size_t kMaxFontNameLength = 255;
constexpr std::int16_t kMaxDecimals = 15;
constexpr float kMinFontSize = 1.0f;
constexpr float kMaxFontSize = 500.0f;

}  // namespace grid
