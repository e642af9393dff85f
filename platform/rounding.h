#pragma once
// The program turns every real value into an integer the same way: to the
// nearest integer, halves to the even neighbour (4.5 gives 4, 5.5 gives 6).
#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {

// The nearest integer to v, halves to even, for |v| below 2^63. The FPU
// rounds that way in its default mode, which the program never changes, so
// one store as an integer does it, with no switch of rounding mode (the
// x87 store is used for long double, which the SSE unit cannot hold).
inline int64_t NearestInteger(long double v) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  int64_t n;
  __asm__("fistpll %0" : "=m"(n) : "t"(v) : "st");
  return n;
#else
  return std::llrint(v);
#endif
}

// Nearest integer, halves to even, as a wide integer; NaN gives 0 and
// values beyond the range saturate.
inline int64_t RoundHalfEven(long double v) {
  if (std::isnan(v)) return 0;
  constexpr long double kLimit = 9.0e18L;
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  if (v < -kLimit) return -static_cast<int64_t>(kLimit);
  return NearestInteger(v);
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
