// The program's rounding, checked against the plain rule: floor, then the
// remainder decides, halves to the even neighbour.
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace velmora {
namespace {

// Tests RoundHalfEven and RoundToInt16 on picked values, and the former also against this slow
// reference built from floor and remainder. The reference gives 0 for NaN and stops at plus or
// minus 9e18, the same limits the picked cases expect, so both can be run on the same values and
// must agree exactly.
int64_t PlainRoundHalfEven(long double v) {
  if (std::isnan(v)) return 0;
  constexpr long double kLimit = 9.0e18L;
  if (v > kLimit) return static_cast<int64_t>(kLimit);
  if (v < -kLimit) return -static_cast<int64_t>(kLimit);
  const long double f = std::floor(v);
  // floor goes down for negatives too, so diff is never negative: -2.5 gives f = -3 and diff =
  // 0.5, and the odd n = -3 moves up to -2.
  const long double diff = v - f;
  const int64_t n = static_cast<int64_t>(f);
  if (diff > 0.5L) return n + 1;
  if (diff < 0.5L) return n;
  return (n % 2 == 0) ? n : n + 1;
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    long double v;
    int64_t rounded;
  };
  const Case cases[] = {
      {0.5L, 0},         {1.5L, 2},
      {2.5L, 2},         {4.5L, 4},
      {5.5L, 6},         {-0.5L, 0},
      {-1.5L, -2},       {-2.5L, -2},
      {0.49L, 0},        {0.51L, 1},
      {-0.51L, -1},      {319.5L, 320},
      {32767.5L, 32768}, {1e18L + 0.5L, 1000000000000000000},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.rounded) << static_cast<double>(c.v);
}

TEST(RoundHalfEven, NaNAndFarValues) {
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<long double>::infinity()), 9000000000000000000);
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<long double>::infinity()), -9000000000000000000);
  EXPECT_EQ(RoundHalfEven(1e300L), 9000000000000000000);
  EXPECT_EQ(RoundToInt16(40000.0L), 32767);
  // -32768.5 lies between -32769 and the even -32768, so the half rule alone brings it into range,
  // while 40000 has to be clamped.
  EXPECT_EQ(RoundToInt16(-32768.5L), -32768);
}

// Every value next to a half and a spread of random values at every scale
// round as the plain rule does.
TEST(RoundHalfEven, AgreesWithThePlainRule) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> exponent(-8, 62);
  std::uniform_real_distribution<long double> unit(-1, 1);
  for (int i = 0; i < 200000; ++i) {
    const long double v = std::ldexp(unit(rng), exponent(rng));
    ASSERT_EQ(RoundHalfEven(v), PlainRoundHalfEven(v)) << static_cast<double>(v);
  }
  // The odd step of 7 makes n alternate between even and odd, so halves that round down and halves
  // that round up are both met.
  for (int n = -70000; n <= 70000; n += 7) {
    const long double half = n + 0.5L;
    for (const long double v : {half, std::nextafter(half, 1e30L), std::nextafter(half, -1e30L),
                                static_cast<long double>(static_cast<double>(half) + 1e-9)})
      ASSERT_EQ(RoundHalfEven(v), PlainRoundHalfEven(v)) << static_cast<double>(v);
  }
}

}  // namespace
}  // namespace velmora
