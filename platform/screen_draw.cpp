// Boxes, points and circles (lines are in screen_line.cpp). Every shape is
// clipped at the viewport before it is walked: only columns or rows that can
// show are visited, so a circle millions of pixels across costs what its
// visible part costs. A NaN coordinate draws nothing and is no error (the
// point is nowhere on the screen, like any other point outside the window).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/raster/ellipse.h"
#include "platform/raster/fill_span.h"
#include "platform/rounding.h"
#include "platform/screen.h"
#include "platform/screen_canvas.h"

namespace velmora {

namespace {

// Wide reals are held to this size when they are narrowed to doubles.
constexpr long double kRealLimit = 1e300L;
// Box sides beyond this are far off the screen; holding them here keeps the
// arithmetic of the style counter in range.
constexpr int64_t kBoxLimit = int64_t{1} << 40;
// A circle centre further out than this is drawn as nothing, and below
// kDoubleRadius a circle is worked in doubles: the fast outline keeps to
// the same bounds.
using raster::kCentreLimit;
using raster::kDoubleRadius;
// Radii are held to this: with the centre within kCentreLimit, a larger
// radius shows exactly the same pixels.
constexpr long double kRadiusLimit = 0x1p60L;
// Pixel rows of a circle's vertical radius per unit of r at the normal
// window, 5/6, written as the 320-wide display's pixel shape: (4/3) x
// (200/320).
constexpr long double kCircleRows = (4.0L / 3.0L) * (200.0L / 320.0L);
// The right edge of the normal window, (0, 0)-(319, 199).
constexpr long double kNormalRight = 319.0L;

// A wide real as a double, held to +-1e300 so the conversion stays
// defined; NaN stays NaN.
double Narrow(long double v) {
  return std::isnan(v) ? static_cast<double>(v)
                       : static_cast<double>(std::clamp(v, -kRealLimit, kRealLimit));
}

}  // namespace

void Screen::plotStyled(int64_t px, int64_t py, uint8_t colour, uint16_t style, int& bit) {
  if ((style >> (15 - bit)) & 1) plot(px, py, colour);
  bit = (bit + 1) & 15;
}

void Screen::drawBoxOutline(double x1, double y1, double x2, double y2, int colour,
                            const uint16_t* style) {
  int64_t left, top, right, bottom;
  if (!pixelRect(x1, y1, x2, y2, left, top, right, bottom)) return;
  touchedFromRow(top);
  left = std::clamp(left, -kBoxLimit, kBoxLimit);
  right = std::clamp(right, -kBoxLimit, kBoxLimit);
  top = std::clamp(top, -kBoxLimit, kBoxLimit);
  bottom = std::clamp(bottom, -kBoxLimit, kBoxLimit);
  const uint8_t c = clampColour(colour);
  if (style == nullptr && !plainPaths_) {
    // A solid outline is the union of its four sides, each clipped and
    // drawn as a span.
    const size_t stride = static_cast<size_t>(width_);
    const auto across = [&](int64_t y, int64_t x1, int64_t x2) {
      if (y < viewTop_ || y > viewBottom_) return;
      x1 = std::max<int64_t>(x1, viewLeft_);
      x2 = std::min<int64_t>(x2, viewRight_);
      if (x1 <= x2)
        raster::FillSpan(pixels_.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x1),
                         static_cast<size_t>(x2 - x1 + 1), c, simd_);
    };
    const auto down = [&](int64_t x, int64_t y1, int64_t y2) {
      if (x < viewLeft_ || x > viewRight_) return;
      y1 = std::max<int64_t>(y1, viewTop_);
      y2 = std::min<int64_t>(y2, viewBottom_);
      uint8_t* at = pixels_.data() + static_cast<size_t>(x);
      for (int64_t y = y1; y <= y2; ++y) at[static_cast<size_t>(y) * stride] = c;
    };
    across(top, left, right);
    across(bottom, left, right);
    down(left, top + 1, bottom - 1);
    down(right, top + 1, bottom - 1);
    return;
  }
  int bit = 0;
  // One straight run of the outline from `from` to `to` (either direction)
  // at the fixed coordinate; only its visible part is walked, the style
  // counter steps over the rest.
  const auto run = [&](bool horizontal, int64_t fixed, int64_t from, int64_t to) {
    const int64_t low = horizontal ? viewLeft_ : viewTop_;
    const int64_t high = horizontal ? viewRight_ : viewBottom_;
    const int64_t fixedLow = horizontal ? viewTop_ : viewLeft_;
    const int64_t fixedHigh = horizontal ? viewBottom_ : viewRight_;
    const int64_t length = std::abs(to - from) + 1;
    const int64_t dir = to >= from ? 1 : -1;
    const int64_t a = std::max(std::min(from, to), low);
    const int64_t b = std::min(std::max(from, to), high);
    if (fixed < fixedLow || fixed > fixedHigh || a > b) {
      bit = StepBit(bit, length);
      return;
    }
    const int64_t first = dir > 0 ? a : b;
    const int64_t last = dir > 0 ? b : a;
    const int64_t skippedBefore = (first - from) * dir;
    const int64_t skippedAfter = (to - last) * dir;
    if (style != nullptr) bit = StepBit(bit, skippedBefore);
    for (int64_t v = first;; v += dir) {
      const int64_t px = horizontal ? v : fixed, py = horizontal ? fixed : v;
      if (style != nullptr)
        plotStyled(px, py, c, *style, bit);
      else
        plot(px, py, c);
      if (v == last) break;
    }
    if (style != nullptr) bit = StepBit(bit, skippedAfter);
  };
  // Clockwise from the top-left corner, each pixel once.
  run(true, top, left, right);
  if (bottom > top) run(false, right, top + 1, bottom);
  if (bottom > top && right > left) run(true, bottom, right - 1, left);
  if (bottom > top + 1 && right > left) run(false, left, bottom - 1, top + 1);
}

bool Screen::DrawBox(double x1, double y1, double x2, double y2, int colour) {
  step();
  if (!graphics()) return false;
  drawBoxOutline(x1, y1, x2, y2, colour, nullptr);
  return true;
}

bool Screen::DrawBox(double x1, double y1, double x2, double y2, int colour, uint16_t style) {
  step();
  if (!graphics()) return false;
  drawBoxOutline(x1, y1, x2, y2, colour, &style);
  return true;
}

bool Screen::FillBox(double x1, double y1, double x2, double y2, int colour) {
  step();
  if (!graphics()) return false;
  int64_t left, top, right, bottom;
  if (!pixelRect(x1, y1, x2, y2, left, top, right, bottom)) return true;
  touchedFromRow(top);
  left = std::max<int64_t>(left, viewLeft_);
  right = std::min<int64_t>(right, viewRight_);
  top = std::max<int64_t>(top, viewTop_);
  bottom = std::min<int64_t>(bottom, viewBottom_);
  if (left > right || top > bottom) return true;
  const uint8_t c = clampColour(colour);
  if (plainPaths_) {
    for (int64_t py = top; py <= bottom; ++py) {
      uint8_t* row = pixels_.data() + py * width_;
      std::fill(row + left, row + right + 1, c);
    }
    return true;
  }
  const auto count = static_cast<size_t>(right - left + 1);
  for (int64_t py = top; py <= bottom; ++py)
    raster::FillSpan(pixels_.data() + py * width_ + left, count, c, simd_);
  return true;
}

bool Screen::SetPixel(double x, double y) {
  step();
  if (!graphics()) return false;
  int64_t px, py;
  if (mapPoint(x, y, px, py)) {
    touchedFromRow(py);
    plot(px, py, clampColour(defaultColour_));
  }
  return true;
}

bool Screen::SetPixel(double x, double y, int colour) {
  step();
  if (!graphics()) return false;
  int64_t px, py;
  if (mapPoint(x, y, px, py)) {
    touchedFromRow(py);
    plot(px, py, clampColour(colour));
  }
  return true;
}

bool Screen::ResetPixel(double x, double y) {
  step();
  if (!graphics()) return false;
  int64_t px, py;
  if (mapPoint(x, y, px, py)) {
    touchedFromRow(py);
    plot(px, py, 0);
  }
  return true;
}

void Screen::WritePixelRuns(std::span<const PixelRun> runs) {
  if (!graphics()) return;
  for (const PixelRun& run : runs) {
    const int64_t left = std::max<int64_t>(run.x, viewLeft_);
    const int64_t right = std::min<int64_t>(int64_t{run.x} + run.length - 1, viewRight_);
    if (run.y < viewTop_ || run.y > viewBottom_ || left > right) continue;
    touchedFromRow(run.y, left, right);
    raster::FillSpan(pixels_.data() + static_cast<size_t>(run.y) * static_cast<size_t>(width_) +
                         static_cast<size_t>(left),
                     static_cast<size_t>(right - left + 1), clampColour(run.colour), simd_);
  }
}

bool Screen::drawEllipseFast(double cx, double cy, double a, double b, uint8_t colour) {
  raster::EllipseOutline outline;
  if (!raster::PlanEllipse(cx, cy, a, b, outline)) return false;
  touchedFromRow(outline.topRow());
  raster::DrawEllipse(canvas(), outline, colour, simd_);
  return true;
}

void Screen::drawEllipse(double cx, double cy, double hr, double vr, uint8_t colour) {
  if (!plainPaths_ && drawEllipseFast(cx, cy, hr, vr, colour)) return;
  if (!(std::fabs(cx) < kCentreLimit && std::fabs(cy) < kCentreLimit)) return;
  if (!(hr >= 0 && vr >= 0)) return;  // also refuses NaN
  const int64_t x0 = RoundHalfEven(cx), y0 = RoundHalfEven(cy);
  const long double a = std::min<long double>(hr, kRadiusLimit);
  const long double b = std::min<long double>(vr, kRadiusLimit);
  if (a == 0 && b == 0) {
    touchedFromRow(y0);
    plot(x0, y0, colour);
    return;
  }
  // Each quarter of the outline is drawn one pixel per column where it is
  // flatter than 45 degrees and one pixel per row where it is steeper; both
  // parts run a little past the 45-degree point, so they overlap and the
  // outline has no gaps. Only columns and rows inside the viewport are
  // visited.
  const long double diagonal = std::sqrt(a * a + b * b);
  const auto limit = [](long double v) {
    return static_cast<int64_t>(std::min<long double>(v, kRadiusLimit));
  };
  const int64_t lastColumn = std::min(limit(std::floor(a)), limit(std::ceil(a * a / diagonal)) + 1);
  const int64_t lastRow = std::min(limit(std::floor(b)), limit(std::ceil(b * b / diagonal)) + 1);
  // Half-height of the outline at column offset d, half-width at row offset
  // d. Radii that fit comfortably in a double are worked in doubles.
  const bool wide = a > kDoubleRadius || b > kDoubleRadius;
  const auto halfChord = [wide](long double along, long double across, int64_t d) -> int64_t {
    if (along == 0) return RoundHalfEven(across);
    if (!wide) {
      const double p = static_cast<double>(along), q = static_cast<double>(across);
      const double dd = static_cast<double>(d);
      return RoundHalfEven(q * std::sqrt(std::max(0.0, (p - dd) * (p + dd))) / p);
    }
    const long double dd = static_cast<long double>(d);
    return RoundHalfEven(across * std::sqrt(std::max(0.0L, (along - dd) * (along + dd))) / along);
  };
  touchedTopRow();  // the plain walk: the outline may reach any row
  // Offsets d in [0, last] for which centre + d or centre - d lies in
  // [low, high]; both sides are drawn for each (plot clips the other).
  const auto visit = [](int64_t centre, int64_t low, int64_t high, int64_t last, auto&& body) {
    const auto range = [&](int64_t from, int64_t to, auto&& each) {
      for (int64_t d = std::max<int64_t>(0, from); d <= std::min(last, to); ++d) each(d);
    };
    if (centre >= low && centre <= high) {
      range(0, std::max(high - centre, centre - low), body);
    } else if (centre < low) {
      range(low - centre, high - centre, body);
    } else {
      range(centre - high, centre - low, body);
    }
  };
  visit(x0, viewLeft_, viewRight_, lastColumn, [&](int64_t d) {
    const int64_t h = halfChord(a, b, d);
    plot(x0 + d, y0 + h, colour);
    plot(x0 + d, y0 - h, colour);
    plot(x0 - d, y0 + h, colour);
    plot(x0 - d, y0 - h, colour);
  });
  visit(y0, viewTop_, viewBottom_, lastRow, [&](int64_t d) {
    const int64_t w = halfChord(b, a, d);
    plot(x0 + w, y0 + d, colour);
    plot(x0 - w, y0 + d, colour);
    plot(x0 + w, y0 - d, colour);
    plot(x0 - w, y0 - d, colour);
  });
}

// A circle as a 4:3 monitor shows it: the vertical radius is 5/6 of r
// pixel rows at the normal window in every display (a 320-wide display's
// pixels are 5/6 as wide as high), and through another window it scales
// with that window's horizontal factor relative to the normal one. In the
// 640-wide display the normal factor is 639/319 pixels a unit, not 2, so
// the rows are not taken from the horizontal pixel radius there.
Screen::CircleScale Screen::circleScaleNow() const {
  CircleScale scale;
  scale.windowSet = windowSet_;
  scale.winLeft = winLeft_;
  scale.winRight = winRight_;
  scale.viewLeft = viewLeft_;
  scale.viewRight = viewRight_;
  scale.width = width_;
  const long double factor = mapX(1.0) - mapX(0.0);
  const long double normalFactor = static_cast<long double>(width_ - 1) / kNormalRight;
  scale.across = factor;
  scale.down = factor / normalFactor;
  return scale;
}

// The same numbers, kept: they depend on nothing else (the plain paths
// work them out every time).
const Screen::CircleScale& Screen::circleScale() {
  const CircleScale& kept = circleScale_;
  if (plainPaths_ || kept.width != width_ || kept.windowSet != windowSet_ ||
      kept.viewLeft != viewLeft_ || kept.viewRight != viewRight_ || kept.winLeft != winLeft_ ||
      kept.winRight != winRight_)
    circleScale_ = circleScaleNow();
  return circleScale_;
}

bool Screen::DrawCircle(double x, double y, double r, int colour) {
  step();
  if (!graphics()) return false;
  if (!(r >= 0)) return false;  // negative or NaN
  if (std::isinf(r) || std::isnan(x) || std::isnan(y)) return true;
  const CircleScale scale = circleScale();
  const long double horizontal = static_cast<long double>(r) * scale.across;
  const long double vertical = static_cast<long double>(r) * scale.down * kCircleRows;
  drawEllipse(Narrow(mapX(x)), Narrow(mapY(y)), Narrow(horizontal), Narrow(vertical),
              clampColour(colour));
  return true;
}

bool Screen::DrawCircle(double x, double y, double r, int colour, double aspect) {
  step();
  if (!graphics()) return false;
  if (!(r >= 0)) return false;  // negative or NaN
  if (std::isnan(aspect)) return false;
  if (std::isinf(r) || std::isnan(x) || std::isnan(y)) return true;
  const long double across = circleScale().across;
  const long double horizontal = static_cast<long double>(r) * across;
  const long double a = std::fabs(static_cast<long double>(aspect));
  // Below 1 the figure keeps its width, above 1 its height; an infinite
  // aspect is the limit, a vertical line.
  const long double hr = a > 1 ? horizontal / a : horizontal;
  const long double vr = a < 1 ? horizontal * a : horizontal;
  drawEllipse(Narrow(mapX(x)), Narrow(mapY(y)), Narrow(hr), Narrow(vr), clampColour(colour));
  return true;
}

}  // namespace velmora
