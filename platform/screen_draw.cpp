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

#include "platform/rounding.h"
#include "platform/screen.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora {

namespace {

// Wide reals are held to this size when they are narrowed to doubles.
constexpr long double kRealLimit = 1e300L;
// Box sides beyond this are far off the screen; holding them here keeps the
// arithmetic of the style counter in range.
constexpr int64_t kBoxLimit = int64_t{1} << 40;
// A circle centre further out than this is drawn as nothing.
constexpr long double kCentreLimit = 0x1p52L;
// Radii are held to this: with the centre within kCentreLimit, a larger
// radius shows exactly the same pixels.
constexpr long double kRadiusLimit = 0x1p60L;
// Below this a circle is worked in doubles (to a ten-thousandth of a pixel).
constexpr long double kDoubleRadius = 0x1p40L;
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

// count (at least 1) pixels of one colour from `at`, as memset sets them.
// A shape's spans are mostly short, and a call of memset for each costs
// more than the stores: below 256 bytes they are written here, sixteen at
// a time where SSE2 is there (eight otherwise), the last store overlapping
// the ones before.
inline void FillSpan(uint8_t* at, size_t count, uint8_t colour) {
  if (count >= 256) {
    std::memset(at, colour, count);
    return;
  }
#if defined(__SSE2__)
  if (count >= 16) {
    const __m128i sixteen = _mm_set1_epi8(static_cast<char>(colour));
    for (size_t i = 0; i + 16 < count; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), sixteen);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + count - 16), sixteen);
    return;
  }
#endif
  if (count >= 8) {
    const uint64_t eight = 0x0101010101010101ULL * colour;
    for (size_t i = 0; i + 8 < count; i += 8) std::memcpy(at + i, &eight, 8);
    std::memcpy(at + count - 8, &eight, 8);
    return;
  }
  if (count >= 4) {
    const uint32_t four = 0x01010101U * colour;
    std::memcpy(at, &four, 4);
    std::memcpy(at + count - 4, &four, 4);
    return;
  }
  at[0] = colour;  // one to three pixels
  at[count / 2] = colour;
  at[count - 1] = colour;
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
        FillSpan(pixels_.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x1),
                 static_cast<size_t>(x2 - x1 + 1), c);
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
    FillSpan(pixels_.data() + py * width_ + left, count, c);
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

namespace {

// The offsets d in [0, last] for which centre + d or centre - d lies in
// [low, high], as [first, second]; empty when first > second. These are the
// columns (or rows) the plain walk visits.
std::pair<int64_t, int64_t> VisibleOffsets(int64_t centre, int64_t low, int64_t high,
                                           int64_t last) {
  int64_t from, to;
  if (centre >= low && centre <= high) {
    from = 0;
    to = std::max(high - centre, centre - low);
  } else if (centre < low) {
    from = low - centre;
    to = high - centre;
  } else {
    from = centre - high;
    to = centre - low;
  }
  return {std::max<int64_t>(0, from), std::min(last, to)};
}

// A double below 2^52 in size to the nearest integer, halves to even, as
// RoundHalfEven gives it: adding 2^52 to the size leaves no fraction bits,
// so the sum itself is rounded that way (the default rounding, which the
// program never changes), and taking 2^52 away again is exact.
constexpr double kShift = 4503599627370496.0;  // 2^52

inline int64_t RoundSmall(double v) {
  return v >= 0 ? static_cast<int64_t>((v + kShift) - kShift)
                : -static_cast<int64_t>((kShift - v) - kShift);
}

// The ceiling of a long double below 2^62 in size, from the one integer
// store in the default rounding (std::ceil on long double switches the
// rounding mode twice, which costs more than the whole outline).
inline int64_t CeilWide(long double v) {
  const int64_t n = NearestInteger(v);
  return static_cast<long double>(n) < v ? n + 1 : n;
}

// The half-chords at offsets first .. first + count - 1 of a radius `along`
// (not 0) across to `across`, both up to 2^40, as the plain walk works them
// in doubles: the same expression in the same order, then rounded as
// there (the value is not negative and far below 2^52). The offsets are
// whole and below 2^41, so exact as doubles.
//
// The packed forms round each lane as the single operations do, and their
// max gives 0 for a product at or below 0, as std::max(0.0, product) does.
// They work whole vectors, so they may write up to three values past
// `count` (offsets past the last, harmless). The rounded value plus 2^52
// lies in [2^52, 2^53), where a double's bits are those of 2^52 plus the
// integer: taking away the bits of 2^52 gives it without a conversion.
[[maybe_unused]] constexpr int64_t kShiftBits = 0x4330000000000000;  // the bits of 2^52
constexpr int64_t kChordSlack = 3;

// Two at a time with SSE2 (always there on x86-64), else one by one.
void HalfChords(double along, double across, int64_t first, int64_t count, int64_t* out) {
#if defined(__SSE2__)
  const __m128d p = _mm_set1_pd(along), q = _mm_set1_pd(across);
  const __m128d shift = _mm_set1_pd(kShift), zero = _mm_setzero_pd(), two = _mm_set1_pd(2);
  const __m128i shiftBits = _mm_set1_epi64x(kShiftBits);
  const double d0 = static_cast<double>(first);
  __m128d dd = _mm_set_pd(d0 + 1, d0);
  for (int64_t i = 0; i < count; i += 2) {
    const __m128d product = _mm_mul_pd(_mm_sub_pd(p, dd), _mm_add_pd(p, dd));
    const __m128d v = _mm_div_pd(_mm_mul_pd(q, _mm_sqrt_pd(_mm_max_pd(product, zero))), p);
    const __m128i bits = _mm_castpd_si128(_mm_add_pd(v, shift));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi64(bits, shiftBits));
    dd = _mm_add_pd(dd, two);
  }
#else
  for (int64_t i = 0; i < count; ++i) {
    const double dd = static_cast<double>(first + i);
    const double v = across * std::sqrt(std::max(0.0, (along - dd) * (along + dd))) / along;
    out[i] = static_cast<int64_t>((v + kShift) - kShift);
  }
#endif
}

#if defined(__GNUC__) && defined(__x86_64__)
// Four at a time, where the processor has AVX2 (no fused multiply-add is
// allowed here, so every operation rounds as above).
__attribute__((target("avx2"))) void HalfChordsWide(double along, double across, int64_t first,
                                                    int64_t count, int64_t* out) {
  const __m256d p = _mm256_set1_pd(along), q = _mm256_set1_pd(across);
  const __m256d shift = _mm256_set1_pd(kShift), zero = _mm256_setzero_pd();
  const __m256d four = _mm256_set1_pd(4);
  const __m256i shiftBits = _mm256_set1_epi64x(kShiftBits);
  const double d0 = static_cast<double>(first);
  __m256d dd = _mm256_set_pd(d0 + 3, d0 + 2, d0 + 1, d0);
  for (int64_t i = 0; i < count; i += 4) {
    const __m256d product = _mm256_mul_pd(_mm256_sub_pd(p, dd), _mm256_add_pd(p, dd));
    const __m256d v =
        _mm256_div_pd(_mm256_mul_pd(q, _mm256_sqrt_pd(_mm256_max_pd(product, zero))), p);
    const __m256i bits = _mm256_castpd_si256(_mm256_add_pd(v, shift));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_sub_epi64(bits, shiftBits));
    dd = _mm256_add_pd(dd, four);
  }
}
#endif

using HalfChordsFunction = void (*)(double, double, int64_t, int64_t, int64_t*);

HalfChordsFunction BestHalfChords() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return HalfChordsWide;
#endif
  return HalfChords;
}

}  // namespace

bool Screen::drawEllipseFast(double cx, double cy, double a, double b, uint8_t colour) {
  // The plain walk takes the rest: centres far out or NaN, radii NaN,
  // negative or wide, and the single point.
  if (!(std::fabs(cx) < kCentreLimit && std::fabs(cy) < kCentreLimit)) return false;
  if (!(a >= 0 && b >= 0 && a <= kDoubleRadius && b <= kDoubleRadius) || (a == 0 && b == 0))
    return false;
  const int64_t x0 = RoundSmall(cx), y0 = RoundSmall(cy);
  // The columns and rows of the outline as the plain walk counts them: the
  // same long double expressions, and for the floors of a and b (not
  // negative, below 2^40) their truncations.
  const long double wideA = a, wideB = b;
  const long double diagonal = std::sqrt(wideA * wideA + wideB * wideB);
  const int64_t lastColumn =
      std::min(static_cast<int64_t>(a), CeilWide(wideA * wideA / diagonal) + 1);
  const int64_t lastRow = std::min(static_cast<int64_t>(b), CeilWide(wideB * wideB / diagonal) + 1);
  // No half-chord exceeds its radius rounded, so a and b plus one bound the
  // outline: nothing is drawn above that row.
  const int64_t reachX = static_cast<int64_t>(a) + 1, reachY = static_cast<int64_t>(b) + 1;
  touchedFromRow(y0 - reachY);
  const bool inside = x0 - reachX >= viewLeft_ && x0 + reachX <= viewRight_ &&
                      y0 - reachY >= viewTop_ && y0 + reachY <= viewBottom_;
  // Only the plain walk's columns and rows: at most a viewport's width or
  // height of them, whatever the radius.
  const auto [firstColumn, endColumn] = VisibleOffsets(x0, viewLeft_, viewRight_, lastColumn);
  const auto [firstRow, endRow] = VisibleOffsets(y0, viewTop_, viewBottom_, lastRow);
  const int64_t columns = std::max<int64_t>(0, endColumn - firstColumn + 1);
  const int64_t rows = std::max<int64_t>(0, endRow - firstRow + 1);
  int64_t chords[kMaxWidth + kHeight + 2 * kChordSlack];
  int64_t* columnChords = chords;
  int64_t* rowChords = chords + columns + kChordSlack;
  // A zero radius has the one half-chord, the other radius rounded, at
  // offset 0 (its last offset is 0).
  static const HalfChordsFunction halfChords = BestHalfChords();
  const auto fill = [](double along, double across, int64_t first, int64_t count, int64_t* out) {
    if (count == 0) return;
    if (along == 0)
      out[0] = RoundSmall(across);
    else
      halfChords(along, across, first, count, out);
  };
  fill(a, b, firstColumn, columns, columnChords);
  fill(b, a, firstRow, rows, rowChords);
  const size_t stride = static_cast<size_t>(width_);
  if (inside) {
    // Wholly inside the viewport: no pixel needs a clip test.
    uint8_t* centre = pixels_.data() + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0);
    const auto put = [&](int64_t dx, int64_t dy) {
      centre[dy * static_cast<int64_t>(stride) + dx] = colour;
    };
    const auto four = [&](int64_t dx, int64_t dy) __attribute__((always_inline)) {
      put(dx, dy);
      put(dx, -dy);
      put(-dx, dy);
      put(-dx, -dy);
    };
    for (int64_t d = 0; d < columns; ++d) four(d, columnChords[d]);
    for (int64_t d = 0; d < rows; ++d) four(rowChords[d], d);
    return true;
  }
  // Cut by the viewport: each of the four pixels a half-chord gives is
  // tested against the viewport as plot tests it, by one unsigned
  // comparison a coordinate. Every pixel has the one colour, so the order
  // they are drawn in does not matter.
  uint8_t* pixels = pixels_.data();
  const uint64_t spanX = static_cast<uint64_t>(viewRight_ - viewLeft_);
  const uint64_t spanY = static_cast<uint64_t>(viewBottom_ - viewTop_);
  const auto inX = [&](int64_t x) { return static_cast<uint64_t>(x - viewLeft_) <= spanX; };
  const auto inY = [&](int64_t y) { return static_cast<uint64_t>(y - viewTop_) <= spanY; };
  const auto put = [&](int64_t x, int64_t y) {
    pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = colour;
  };
  // The four pixels (x0 +- dx, y0 +- dy) that lie in the viewport.
  const auto four = [&](int64_t dx, int64_t dy) __attribute__((always_inline)) {
    const int64_t x1 = x0 + dx, x2 = x0 - dx, y1 = y0 + dy, y2 = y0 - dy;
    const bool y1In = inY(y1), y2In = inY(y2);
    if (inX(x1)) {
      if (y1In) put(x1, y1);
      if (y2In) put(x1, y2);
    }
    if (inX(x2)) {
      if (y1In) put(x2, y1);
      if (y2In) put(x2, y2);
    }
  };
  for (int64_t i = 0; i < columns; ++i) four(firstColumn + i, columnChords[i]);
  for (int64_t i = 0; i < rows; ++i) four(rowChords[i], firstRow + i);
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

// The same numbers, kept: they depend on nothing else.
const Screen::CircleScale& Screen::circleScale() {
  const CircleScale& kept = circleScale_;
  if (kept.width != width_ || kept.windowSet != windowSet_ || kept.viewLeft != viewLeft_ ||
      kept.viewRight != viewRight_ || kept.winLeft != winLeft_ || kept.winRight != winRight_)
    circleScale_ = circleScaleNow();
  return circleScale_;
}

bool Screen::DrawCircle(double x, double y, double r, int colour) {
  step();
  if (!graphics()) return false;
  if (!(r >= 0)) return false;  // negative or NaN
  if (std::isinf(r) || std::isnan(x) || std::isnan(y)) return true;
  const CircleScale scale = plainPaths_ ? circleScaleNow() : circleScale();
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
  const long double across = plainPaths_ ? mapX(1.0) - mapX(0.0) : circleScale().across;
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
