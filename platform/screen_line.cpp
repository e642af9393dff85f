// Lines. A line is clipped at the viewport before it is walked: only the
// columns or rows that can show are visited, so a line millions of pixels
// long costs what its visible part costs. A NaN coordinate draws nothing
// and is no error.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/rounding.h"
#include "platform/screen.h"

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
  // Always walk from the smaller major coordinate, so a line covers the
  // same pixels whichever end comes first.
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (xMajor ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Major axis m from m1 to m2 (m1 <= m2), minor axis n starting at n1.
  const int64_t m1 = xMajor ? x1 : y1, m2 = xMajor ? x2 : y2;
  const int64_t n1 = xMajor ? y1 : x1, n2 = xMajor ? y2 : x2;
  const int64_t majorLow = xMajor ? viewLeft_ : viewTop_;
  const int64_t majorHigh = xMajor ? viewRight_ : viewBottom_;
  const int64_t minorLow = xMajor ? viewTop_ : viewLeft_;
  const int64_t minorHigh = xMajor ? viewBottom_ : viewRight_;
  const int64_t dm = m2 - m1;
  const int64_t dn = std::abs(n2 - n1);
  const int64_t sn = n2 < n1 ? -1 : 1;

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

void Screen::drawPixelLineFast(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  // As drawPixelLine: walk from the smaller major coordinate; the minor
  // coordinate at offset k is n1 + sn floor((2k dn + dm) / 2dm).
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (xMajor ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t m1 = xMajor ? x1 : y1, m2 = xMajor ? x2 : y2;
  const int64_t n1 = xMajor ? y1 : x1, n2 = xMajor ? y2 : x2;
  const int64_t majorLow = xMajor ? viewLeft_ : viewTop_;
  const int64_t majorHigh = xMajor ? viewRight_ : viewBottom_;
  const int64_t minorLow = xMajor ? viewTop_ : viewLeft_;
  const int64_t minorHigh = xMajor ? viewBottom_ : viewRight_;
  const int64_t dm = m2 - m1;
  const int64_t dn = std::abs(n2 - n1);
  const int64_t sn = n2 < n1 ? -1 : 1;

  const auto inside = [&](int64_t m, int64_t n) {
    return m >= majorLow && m <= majorHigh && n >= minorLow && n <= minorHigh;
  };
  const int64_t width = width_;
  const int64_t majorStep = xMajor ? 1 : width;
  const int64_t twoDn = 2 * dn, twoDm = 2 * dm;
  if (dm < 16 && inside(m1, n1) && inside(m2, n2)) {
    // A short line wholly in view (a rose is made of them): walk it all,
    // from error dm at offset 0, with no set-up.
    const int64_t minorStep = xMajor ? sn * width : sn;
    uint8_t* at = pixels_.data() + (xMajor ? n1 * width + m1 : m1 * width + n1);
    int64_t error = dm;
    for (int64_t count = dm + 1; count > 0; --count) {
      *at = colour;
      error += twoDn;
      const bool minor = error >= twoDm;
      error -= minor ? twoDm : 0;
      at += majorStep + (minor ? minorStep : 0);
    }
    return;
  }

  // Offsets k along the major axis that lie in the viewport...
  int64_t kFirst = std::max(m1, majorLow) - m1;
  int64_t kLast = std::min(m2, majorHigh) - m1;
  // ... and whose minor step count f(k) = floor((2k dn + dm) / 2dm) keeps
  // the minor coordinate in it: lowSteps <= f(k) <= highSteps.
  const int64_t lowSteps = sn > 0 ? minorLow - n1 : n1 - minorHigh;
  const int64_t highSteps = sn > 0 ? minorHigh - n1 : n1 - minorLow;
  if (highSteps < 0) return;
  if (dn == 0) {
    if (lowSteps > 0) return;
  } else {
    // f(k) >= t from k = ceil(dm (2t - 1) / 2dn); f(k) <= u below
    // k = ceil(dm (2u + 1) / 2dn).
    const auto ceilDiv = [](int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -(-a / b); };
    if (lowSteps > 0) kFirst = std::max(kFirst, ceilDiv(dm * (2 * lowSteps - 1), 2 * dn));
    // With the far end in view (highSteps >= dn) the bound is past dm.
    if (highSteps < dn) kLast = std::min(kLast, ceilDiv(dm * (2 * highSteps + 1), 2 * dn) - 1);
  }
  if (kFirst > kLast) return;

  int64_t n = n1;
  int64_t error = dm;  // at offset 0: (2k dn + dm) mod 2dm, with no division
  if (dm > 0 && kFirst > 0) {
    const int64_t numerator = 2 * kFirst * dn + dm;
    n += sn * (numerator / (2 * dm));
    error = numerator % (2 * dm);
  }
  const int64_t m = m1 + kFirst;
  uint8_t* at = pixels_.data() + (xMajor ? n * width + m : m * width + n);
  int64_t count = kLast - kFirst + 1;
  if (dn == 0 && xMajor) {
    std::memset(at, colour, static_cast<size_t>(count));
    return;
  }
  const int64_t minorStep = xMajor ? sn * width : sn;
#if defined(__SIZEOF_INT128__)
  // From here the minor steps taken after j more pixels are floor((error +
  // 2j dn) / 2dm). With the numerator below 2^32 that is one multiply by
  // c = floor(2^64 / 2dm) + 1 and the high half (exact for 32-bit
  // numerators and divisors), so no pixel waits for the one before it.
  const uint64_t top = static_cast<uint64_t>(error) + static_cast<uint64_t>(count) * twoDn;
  if (top < (uint64_t{1} << 32)) {
    __extension__ using Wide = unsigned __int128;
    const uint64_t c = ~uint64_t{0} / static_cast<uint64_t>(twoDm) + 1;
    uint64_t numerator = static_cast<uint64_t>(error);
    for (int64_t j = 0; j < count; ++j, numerator += static_cast<uint64_t>(twoDn)) {
      const auto steps = static_cast<int64_t>((Wide{c} * numerator) >> 64);
      at[j * majorStep + steps * minorStep] = colour;
    }
    return;
  }
#endif
  for (; count > 0; --count) {
    *at = colour;
    error += twoDn;
    const bool minor = error >= twoDm;
    error -= minor ? twoDm : 0;
    at += majorStep + (minor ? minorStep : 0);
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
  if (plainPaths_ || !exactX_.exact || !exactY_.exact) return false;
  const auto whole = [](int64_t v) { return v >= -kWholeLimit && v <= kWholeLimit; };
  if (!whole(x1) || !whole(y1) || !whole(x2) || !whole(y2)) return false;
  const int64_t ix1 = exactX_.map(x1), iy1 = exactY_.map(y1);
  const int64_t ix2 = exactX_.map(x2), iy2 = exactY_.map(y2);
  const auto near = [](int64_t v) { return v > -kExactLimit + 1 && v < kExactLimit - 1; };
  if (!near(ix1) || !near(iy1) || !near(ix2) || !near(iy2)) return false;
  touchedFromRow(std::min(iy1, iy2));
  drawPixelLineFast(ix1, iy1, ix2, iy2, clampColour(colour));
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
