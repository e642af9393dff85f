#pragma once
// The program turns every real value into an integer the same way: to the
// nearest integer, halves to the even neighbour (4.5 gives 4, 5.5 gives 6).
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

// Nearest integer, halves to even, as a wide integer; NaN gives 0 and
// values beyond the range saturate.
inline int64_t RoundHalfEven(long double v) {
  if (std::isnan(v)) return 0;
  constexpr long double kLimit = 9.0e18L;
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  if (v < -kLimit) return -static_cast<int64_t>(kLimit);
  long double f = std::floor(v);
  long double diff = v - f;
  int64_t n = static_cast<int64_t>(f);
  if (diff > 0.5L) return n + 1;
  if (diff < 0.5L) return n;
  return (n % 2 == 0) ? n : n + 1;
}

// Saturating conversion to the program's 16-bit integers.
inline int16_t ToInt16(int64_t v) {
  if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(v);
}

inline int16_t RoundToInt16(long double v) {
  return ToInt16(RoundHalfEven(v));
}

}  // namespace velmora
