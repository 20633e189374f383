// Units of the grid. Layout files, the project's saved column widths and the program all rely on these
// staying fixed.
//   width unit:  7 logical pixels (the average character width of the default 10-point font at 96 dpi)
//   row height:  points (1/72 inch)
//   rectangles:  twips (1/1440 inch); 15 twips per logical pixel at 96 dpi
#pragma once

#include <cmath>

namespace grid {

constexpr double kPixelsPerWidthUnit = 7.0;
constexpr double kLogicalDpi = 96.0;
constexpr long kTwipsPerPixel = 15;

inline int WidthToPixels(double units) { return units <= 0 ? 0 : static_cast<int>(std::lround(units * kPixelsPerWidthUnit)); }
inline double PixelsToWidth(double px) { return px / kPixelsPerWidthUnit; }
inline int PointsToPixels(double pt) { return pt <= 0 ? 0 : static_cast<int>(std::lround(pt * kLogicalDpi / 72.0)); }
inline double PixelsToPoints(double px) { return px * 72.0 / kLogicalDpi; }

}  // namespace grid
