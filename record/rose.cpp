#include "record/rose.h"

#include <cmath>

#include "platform/rounding.h"
#include "platform/screen.h"

namespace velmora {

namespace {

// The constants as the program keeps them: single-precision values, used
// in extended precision from there on (6.2831802..., 0.8000000119...).
constexpr float kTwoPi = 6.28318f;
constexpr float kSquash = 0.8f;

// Cosine and sine in extended precision. On x86 the FPU's own instructions
// give them in a few dozen cycles, where the library's long double versions
// take hundreds; both agree far below the rounding the curve makes.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
long double Cos(long double x) {
  long double result;
  __asm__("fcos" : "=t"(result) : "0"(x));
  return result;
}
void SinCos(long double x, long double& sine, long double& cosine) {
  __asm__("fsincos" : "=t"(cosine), "=u"(sine) : "0"(x));
}
#else
long double Cos(long double x) {
  return std::cos(x);
}
void SinCos(long double x, long double& sine, long double& cosine) {
  sine = std::sin(x);
  cosine = std::cos(x);
}
#endif

}  // namespace

void RosePoints(int cx, int cy, int radius, int petals,
                const std::function<void(int64_t x, int64_t y)>& point) {
  if (radius == 0) return;
  const long double r = radius;
  const int64_t last = RoundHalfEven(r * static_cast<long double>(kTwoPi));
  for (int64_t i = 0; i <= last; ++i) {
    const long double theta = static_cast<long double>(i) / r;
    // N x i is an exact integer product; the amplitude is rounded before
    // it is multiplied by the cosine and the sine.
    const long double angle = static_cast<long double>(int64_t{petals} * i) / r;
    const int64_t amplitude = RoundHalfEven(r * Cos(angle));
    long double sinTheta = 0;
    long double cosTheta = 0;
    SinCos(theta, sinTheta, cosTheta);
    const int64_t x = RoundHalfEven(cx + amplitude * cosTheta);
    const long double lift = amplitude * sinTheta;
    point(x, RoundHalfEven(cy + lift * static_cast<long double>(kSquash)));
  }
}

void RoseRenderer(Screen& screen, int cx, int cy, int radius, int colour, int petals) {
  screen.SetPixel(cx + radius, cy, 2);
  if (radius == 0) {
    // The step i / R is undefined: the curve is its start point alone.
    screen.DrawLine(cx, cy, cx, cy, colour);
    return;
  }
  int64_t previousX = int64_t{cx} + radius;
  int64_t previousY = cy;
  RosePoints(cx, cy, radius, petals, [&](int64_t x, int64_t y) {
    screen.DrawLine(static_cast<double>(previousX), static_cast<double>(previousY),
                    static_cast<double>(x), static_cast<double>(y), colour);
    previousX = x;
    previousY = y;
  });
}

}  // namespace velmora
