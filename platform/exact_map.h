#pragma once
// The exact integer mapping of one axis of the logical window, for whole
// coordinates when the window's corners are whole numbers: a whole logical
// coordinate then maps to its pixel in integers, exactly as the real
// mapping rounds it (see Screen::updateExactMaps).
#include <cstdint>

namespace velmora {

// Logical coordinates the exact maps take: whole numbers up to 2^20.
inline constexpr int64_t kWholeLimit = int64_t{1} << 20;

// A logical coordinate as a whole number the exact maps take; false for
// anything else, NaN included.
inline bool WholeCoordinate(double v, int64_t& whole) {
  if (!(v >= -static_cast<double>(kWholeLimit) && v <= static_cast<double>(kWholeLimit)))
    return false;
  whole = static_cast<int64_t>(v);
  return static_cast<double>(whole) == v;
}

struct ExactMap {
  bool exact = false;  // false: the map does not apply, the real mapping does
  int64_t viewLow = 0, winLow = 0;
  int64_t span = 1, range = 1;  // pixel = viewLow + round((v - winLow) * span / range)
  // floor(2^53 / range) + 1, or 0: the quotient of a numerator n in
  // [0, 2^31) by the range is then (n x reciprocal) >> 53 exactly, since
  // n (reciprocal x range - 2^53) < 2^31 x 2^21 stays below 2^53. One
  // multiply in place of a division (the 640-wide display's x axis).
  uint64_t reciprocal = 0;

  int64_t map(int64_t v) const {
    const int64_t offset = v - winLow;
    if (span == range) return viewLow + offset;  // the identity
    const int64_t n = offset * span;
    // Floor division, then the remainder decides; a half goes to the
    // even pixel (the pixel, viewLow + q + 1/2, is what is rounded).
    int64_t q, r;
#if defined(__SIZEOF_INT128__)
    if (n >= 0 && reciprocal != 0) {
      __extension__ using Wide = unsigned __int128;
      q = static_cast<int64_t>((Wide{reciprocal} * static_cast<uint64_t>(n)) >> 53);
      r = n - q * range;
    } else
#endif
    {
      q = n / range;
      r = n % range;
      if (r < 0) {
        --q;
        r += range;
      }
    }
    const int64_t pixel = viewLow + q;
    if (2 * r > range || (2 * r == range && (pixel & 1) != 0)) return pixel + 1;
    return pixel;
  }
};

}  // namespace velmora
