// The fast outline of a circle or ellipse: the plain walk's pixels
// (platform/screen_draw.cpp's drawEllipse), its half-chords worked several
// at a time without its long double rounding, clipped by cheap bounds.
#include "platform/raster/ellipse.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/rounding.h"
#include "platform/screen_limits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora::raster {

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

// One by one.
void HalfChords(double along, double across, int64_t first, int64_t count, int64_t* out) {
  for (int64_t i = 0; i < count; ++i) {
    const double dd = static_cast<double>(first + i);
    const double v = across * std::sqrt(std::max(0.0, (along - dd) * (along + dd))) / along;
    out[i] = static_cast<int64_t>((v + kShift) - kShift);
  }
}

#if defined(__SSE2__)
// Two at a time with SSE2.
void HalfChordsSse2(double along, double across, int64_t first, int64_t count, int64_t* out) {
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
}
#endif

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

HalfChordsFunction HalfChordsAt(SimdLevel level) {
#if defined(__GNUC__) && defined(__x86_64__)
  if (level >= SimdLevel::Avx2) return HalfChordsWide;
#endif
#if defined(__SSE2__)
  if (level >= SimdLevel::Sse2) return HalfChordsSse2;
#endif
  (void)level;
  return HalfChords;
}

}  // namespace

bool PlanEllipse(double cx, double cy, double a, double b, EllipseOutline& outline) {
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
  outline = EllipseOutline{x0, y0, a, b, lastColumn, lastRow, reachX, reachY};
  return true;
}

void DrawEllipse(const Canvas& canvas, const EllipseOutline& outline, uint8_t colour,
                 SimdLevel level) {
  const int64_t x0 = outline.x0, y0 = outline.y0;
  const double a = outline.a, b = outline.b;
  const int64_t lastColumn = outline.lastColumn, lastRow = outline.lastRow;
  const int64_t reachX = outline.reachX, reachY = outline.reachY;
  const int viewLeft = canvas.viewLeft, viewRight = canvas.viewRight;
  const int viewTop = canvas.viewTop, viewBottom = canvas.viewBottom;
  const bool inside = x0 - reachX >= viewLeft && x0 + reachX <= viewRight &&
                      y0 - reachY >= viewTop && y0 + reachY <= viewBottom;
  // Only the plain walk's columns and rows: at most a viewport's width or
  // height of them, whatever the radius.
  const auto [firstColumn, endColumn] = VisibleOffsets(x0, viewLeft, viewRight, lastColumn);
  const auto [firstRow, endRow] = VisibleOffsets(y0, viewTop, viewBottom, lastRow);
  const int64_t columns = std::max<int64_t>(0, endColumn - firstColumn + 1);
  const int64_t rows = std::max<int64_t>(0, endRow - firstRow + 1);
  int64_t chords[kScreenMaxWidth + kScreenHeight + 2 * kChordSlack];
  int64_t* columnChords = chords;
  int64_t* rowChords = chords + columns + kChordSlack;
  // A zero radius has the one half-chord, the other radius rounded, at
  // offset 0 (its last offset is 0).
  const HalfChordsFunction halfChords = HalfChordsAt(level);
  const auto fill = [halfChords](double along, double across, int64_t first, int64_t count,
                                 int64_t* out) {
    if (count == 0) return;
    if (along == 0)
      out[0] = RoundSmall(across);
    else
      halfChords(along, across, first, count, out);
  };
  fill(a, b, firstColumn, columns, columnChords);
  fill(b, a, firstRow, rows, rowChords);
  const size_t stride = static_cast<size_t>(canvas.width);
  if (inside) {
    // Wholly inside the viewport: no pixel needs a clip test.
    uint8_t* centre = canvas.pixels + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0);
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
    return;
  }
  // Cut by the viewport: each of the four pixels a half-chord gives is
  // tested against the viewport as plot tests it, by one unsigned
  // comparison a coordinate. Every pixel has the one colour, so the order
  // they are drawn in does not matter.
  uint8_t* pixels = canvas.pixels;
  const uint64_t spanX = static_cast<uint64_t>(viewRight - viewLeft);
  const uint64_t spanY = static_cast<uint64_t>(viewBottom - viewTop);
  const auto inX = [&](int64_t x) { return static_cast<uint64_t>(x - canvas.viewLeft) <= spanX; };
  const auto inY = [&](int64_t y) { return static_cast<uint64_t>(y - canvas.viewTop) <= spanY; };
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
}

}  // namespace velmora::raster
