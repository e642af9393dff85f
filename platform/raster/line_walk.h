#pragma once
// The fast line walks of the Screen's lines between pixels (its plain walk
// is platform/screen_line.cpp's drawPixelLine, the reference they are
// tested against).
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/raster/canvas.h"

namespace velmora::raster {

// A line between two pixels as both walks take it: from the end with the
// smaller major coordinate (x-major when |dx| >= |dy|), so that a line
// covers the same pixels whichever end comes first; the major axis m from
// m1 to m2 = m1 + dm, the minor axis n from n1 by dn in direction sn, and
// the viewport's bounds on each axis.
struct LineAxes {
  bool xMajor;
  int64_t m1, m2, n1, dm, dn, sn;
  int64_t majorLow, majorHigh, minorLow, minorHigh;
};

[[gnu::always_inline]] inline LineAxes AxesOf(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                              int64_t viewLeft, int64_t viewTop, int64_t viewRight,
                                              int64_t viewBottom) {
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (xMajor ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t m1 = xMajor ? x1 : y1, m2 = xMajor ? x2 : y2;
  const int64_t n1 = xMajor ? y1 : x1, n2 = xMajor ? y2 : x2;
  return LineAxes{xMajor,
                  m1,
                  m2,
                  n1,
                  m2 - m1,
                  std::abs(n2 - n1),
                  n2 < n1 ? -1 : 1,
                  xMajor ? viewLeft : viewTop,
                  xMajor ? viewRight : viewBottom,
                  xMajor ? viewTop : viewLeft,
                  xMajor ? viewBottom : viewRight};
}

// The line between two pixels (|coordinates| below 2^27), the part of it
// in the viewport.
void DrawPixelLine(const Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                   uint8_t colour);
// The same for a line wholly in the viewport, by a short way of its own;
// false (nothing drawn) for any other.
bool DrawLineInView(const Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                    uint8_t colour);

}  // namespace velmora::raster
