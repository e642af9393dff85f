// Lines. A line is clipped at the viewport before it is walked: only the
// columns or rows that can show are visited, so a line millions of pixels
// long costs what its visible part costs. A NaN coordinate draws nothing
// and is no error.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/raster/line_walk.h"
#include "platform/rounding.h"
#include "platform/screen.h"
#include "platform/screen_canvas.h"

namespace velmora {

namespace {

// Pixel coordinates up to this size are walked exactly with 64-bit
// Bresenham; products of two differences stay below 2^62.
constexpr int64_t kExactLimit = int64_t{1} << 27;
// Real coordinates are held to this size before clipping, so that an
// infinity still gives a line with a direction.
constexpr long double kRealLimit = 1e300L;

}  // namespace

void Screen::drawPixelLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour,
                           const uint16_t* style, int& bit) {
  const auto [xMajor, m1, m2, n1, dm, dn, sn, majorLow, majorHigh, minorLow, minorHigh] =
      raster::AxesOf(x1, y1, x2, y2, viewLeft_, viewTop_, viewRight_, viewBottom_);

  const int64_t start = std::max(m1, majorLow);
  const int64_t end = std::min(m2, majorHigh);
  if (start > end) {
    if (style != nullptr) bit = StepBit(bit, dm + 1);
    return;
  }
  // The minor coordinate at major offset k is n1 + sn * floor((2k dn + dm)
  // / 2dm): the nearest pixel to the true line, halves away from the start.
  // Start exactly at the first visible column or row.
  const int64_t k = start - m1;
  int64_t n = n1;
  int64_t error = 0;  // (2k dn + dm) mod 2dm
  if (dm > 0) {
    const int64_t numerator = 2 * k * dn + dm;
    n += sn * (numerator / (2 * dm));
    error = numerator % (2 * dm);
  }
  if (style != nullptr) bit = StepBit(bit, k);
  for (int64_t m = start; m <= end; ++m) {
    if (sn > 0 ? n > minorHigh : n < minorLow) break;  // the rest lies past the viewport
    const int64_t px = xMajor ? m : n, py = xMajor ? n : m;
    if (style != nullptr)
      plotStyled(px, py, colour, *style, bit);
    else
      plot(px, py, colour);
    error += 2 * dn;
    if (error >= 2 * dm) {
      error -= 2 * dm;
      n += sn;
    }
  }
}

void Screen::drawRealLine(long double x1, long double y1, long double x2, long double y2,
                          uint8_t colour, const uint16_t* style, int& bit) {
  x1 = std::clamp(x1, -kRealLimit, kRealLimit);
  y1 = std::clamp(y1, -kRealLimit, kRealLimit);
  x2 = std::clamp(x2, -kRealLimit, kRealLimit);
  y2 = std::clamp(y2, -kRealLimit, kRealLimit);
  const auto small = [](long double v) { return std::fabs(v) < kExactLimit; };
  if (!(small(x1) && small(y1) && small(x2) && small(y2))) {
    // Clip the real line (Liang-Barsky) to the viewport and a margin of two
    // pixels, so the rounded ends still fall where the line leaves it. The
    // line is written from its midpoint, m + s h for s in [-1, 1], and a
    // clipped end takes the edge it was clipped at exactly: a line from
    // -1e300 to 1e300 still finds its height in the middle of the screen.
    const long double edges[4] = {viewLeft_ - 2.0L, viewRight_ + 2.0L, viewTop_ - 2.0L,
                                  viewBottom_ + 2.0L};
    const long double mx = x1 / 2 + x2 / 2, my = y1 / 2 + y2 / 2;
    const long double hx = x2 / 2 - x1 / 2, hy = y2 / 2 - y1 / 2;
    const long double p[4] = {-hx, hx, -hy, hy};
    const long double q[4] = {mx - edges[0], edges[1] - mx, my - edges[2], edges[3] - my};
    long double s0 = -1, s1 = 1;
    int edge0 = -1, edge1 = -1;
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return;  // parallel to this edge and outside it
        continue;
      }
      const long double s = q[i] / p[i];
      if (p[i] < 0 && s > s0) {
        s0 = s;
        edge0 = i;
      } else if (p[i] > 0 && s < s1) {
        s1 = s;
        edge1 = i;
      }
      if (s0 > s1) return;
    }
    const auto clipped = [&](long double s, int edge, long double& x, long double& y) {
      if (edge < 0) {
        // This end is not clipped: it lies inside the margin.
      } else if (edge < 2) {
        x = edges[edge];
        y = my + s * hy;
      } else {
        x = mx + s * hx;
        y = edges[edge];
      }
      // Rounding in the clip of a vast line can leave an end a hair
      // outside the margin; hold it inside.
      x = std::clamp(x, edges[0], edges[1]);
      y = std::clamp(y, edges[2], edges[3]);
    };
    clipped(s0, edge0, x1, y1);
    clipped(s1, edge1, x2, y2);
  }
  drawPixelLine(RoundHalfEven(x1), RoundHalfEven(y1), RoundHalfEven(x2), RoundHalfEven(y2), colour,
                style, bit);
}

bool Screen::lineThroughExactMaps(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int colour) {
  // Whole coordinates through a window with whole corners map exactly to
  // pixels; ends that near ones go straight to the pixel line, as the real
  // line would after rounding them.
  if (!exactX_.exact || !exactY_.exact) return false;
  const auto whole = [](int64_t v) { return v >= -kWholeLimit && v <= kWholeLimit; };
  if (!whole(x1) || !whole(y1) || !whole(x2) || !whole(y2)) return false;
  const int64_t ix1 = exactX_.map(x1), iy1 = exactY_.map(y1);
  const int64_t ix2 = exactX_.map(x2), iy2 = exactY_.map(y2);
  const auto near = [](int64_t v) { return v > -kExactLimit + 1 && v < kExactLimit - 1; };
  if (!near(ix1) || !near(iy1) || !near(ix2) || !near(iy2)) return false;
  touchedFromRow(std::min(iy1, iy2), std::min(ix1, ix2), std::max(ix1, ix2));
  const uint8_t ink = clampColour(colour);
  const raster::Canvas pixels = canvas();
  if (!raster::DrawLineInView(pixels, ix1, iy1, ix2, iy2, ink))
    raster::DrawPixelLine(pixels, ix1, iy1, ix2, iy2, ink);
  return true;
}

void Screen::drawMappedLine(double x1, double y1, double x2, double y2, int colour) {
  touchedTopRow();
  const long double px1 = mapX(x1), py1 = mapY(y1), px2 = mapX(x2), py2 = mapY(y2);
  if (std::isnan(px1) || std::isnan(py1) || std::isnan(px2) || std::isnan(py2)) return;
  int bit = 0;
  drawRealLine(px1, py1, px2, py2, clampColour(colour), nullptr, bit);
}

bool Screen::DrawLine(double x1, double y1, double x2, double y2, int colour) {
  step();
  if (!graphics()) return false;
  int64_t wx1, wy1, wx2, wy2;
  if (WholeCoordinate(x1, wx1) && WholeCoordinate(y1, wy1) && WholeCoordinate(x2, wx2) &&
      WholeCoordinate(y2, wy2) && lineThroughExactMaps(wx1, wy1, wx2, wy2, colour))
    return true;
  drawMappedLine(x1, y1, x2, y2, colour);
  return true;
}

bool Screen::DrawWholeLine(int x1, int y1, int x2, int y2, int colour) {
  step();
  if (!graphics()) return false;
  if (!lineThroughExactMaps(x1, y1, x2, y2, colour)) drawMappedLine(x1, y1, x2, y2, colour);
  return true;
}

}  // namespace velmora
