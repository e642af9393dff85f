#pragma once
// The fast outline of the Screen's circles and ellipses: the same pixels as
// its plain walk (platform/screen_draw.cpp's drawEllipse) for radii up to
// 2^40 and centres within 2^52, which covers every circle a design draws.
#include <cstdint>

#include "platform/raster/canvas.h"
#include "platform/raster/simd_level.h"

namespace velmora::raster {

// The plain walk's bounds, which the fast one keeps to: a circle centre
// further out than this is drawn as nothing, and below this radius a
// circle is worked in doubles (to a ten-thousandth of a pixel).
inline constexpr long double kCentreLimit = 0x1p52L;
inline constexpr long double kDoubleRadius = 0x1p40L;

// An outline the fast walk takes: its centre pixel, radii, the last column
// and row offsets the plain walk visits, and how far it reaches.
struct EllipseOutline {
  int64_t x0, y0;
  double a, b;  // horizontal and vertical radius, in pixels
  int64_t lastColumn, lastRow;
  int64_t reachX, reachY;  // no pixel lies further from the centre

  // No pixel of the outline lies above this row.
  int64_t topRow() const { return y0 - reachY; }
};

// The outline of centre (cx, cy) and radii a, b in pixels, or false when
// the plain walk must take it (a centre far out or NaN, radii NaN, negative
// or wide, the single point).
bool PlanEllipse(double cx, double cy, double a, double b, EllipseOutline& outline);
// Its pixels in the viewport.
void DrawEllipse(const Canvas& canvas, const EllipseOutline& outline, uint8_t colour,
                 SimdLevel level);

}  // namespace velmora::raster
