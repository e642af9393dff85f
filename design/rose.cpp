#include "design/rose.h"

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

// Point i of the rose worked as the rule says, in extended precision.
void PlainPoint(int cx, int cy, long double r, int petals, int64_t i, int64_t& x, int64_t& y) {
  const long double theta = static_cast<long double>(i) / r;
  // N x i is an exact integer product; the amplitude is rounded before
  // it is multiplied by the cosine and the sine.
  const long double angle = static_cast<long double>(int64_t{petals} * i) / r;
  const int64_t amplitude = RoundHalfEven(r * Cos(angle));
  long double sinTheta = 0;
  long double cosTheta = 0;
  SinCos(theta, sinTheta, cosTheta);
  x = RoundHalfEven(cx + amplitude * cosTheta);
  const long double lift = amplitude * sinTheta;
  y = RoundHalfEven(cy + lift * static_cast<long double>(kSquash));
}

int64_t LastPoint(long double r) {
  return RoundHalfEven(r * static_cast<long double>(kTwoPi));
}

// cos and sin of (start + j) x step for j = 0, 1, ...: each pass turns the
// pair by the step; every kAnchorEvery passes the pair is worked afresh, so
// that the rounding of the turns cannot pile up.
class Turning {
 public:
  static constexpr int kAnchorEvery = 32;

  Turning(double stepNumerator, double divisor)
      : numerator_(stepNumerator),
        divisor_(divisor),
        stepCos_(std::cos(stepNumerator / divisor)),
        stepSin_(std::sin(stepNumerator / divisor)) {}

  // The pair for index i, which must follow the index of the last call.
  void at(int64_t i, double& c, double& s) {
    if (i % kAnchorEvery == 0) {
      const double angle = numerator_ * static_cast<double>(i) / divisor_;
      c_ = std::cos(angle);
      s_ = std::sin(angle);
    } else {
      const double c = c_ * stepCos_ - s_ * stepSin_;
      s_ = s_ * stepCos_ + c_ * stepSin_;
      c_ = c;
    }
    c = c_;
    s = s_;
  }

 private:
  double numerator_, divisor_, stepCos_, stepSin_;
  double c_ = 1, s_ = 0;
};

// v rounded to the nearest integer, halves to even, and whether v lies far
// enough from every half for that to be certain despite an error of up to
// tolerance / 2 in v (|v| below 2^50).
constexpr double kTolerance = 1e-6;
// Beyond the fast limits (any 16-bit radius and petal count) the angle N i
// / R reaches 2.1e5 radians, which a double holds to 2.3e-11: times R, the
// amplitude is off by up to 7.5e-7, and the tolerance is wider.
constexpr double kWideTolerance = 1e-5;
bool CertainRound(double v, double tolerance, int64_t& rounded) {
  constexpr double kShift = 6755399441055744.0;  // 2^52 + 2^51
  const double nearest = (v + kShift) - kShift;  // to nearest, halves to even
  rounded = static_cast<int64_t>(nearest);
  return std::fabs(v - nearest) < 0.5 - tolerance;
}

}  // namespace

void PlainRosePoints(int cx, int cy, int radius, int petals,
                     const std::function<void(int64_t x, int64_t y)>& point) {
  if (radius == 0) return;
  const long double r = radius;
  const int64_t last = LastPoint(r);
  for (int64_t i = 0; i <= last; ++i) {
    int64_t x, y;
    PlainPoint(cx, cy, r, petals, i, x, y);
    point(x, y);
  }
}

template <typename Point>
void ForEachRosePoint(int cx, int cy, int radius, int petals, Point&& point) {
  if (radius == 0) return;
  const long double r = radius;
  const int64_t last = LastPoint(r);
  // The fast walk: cosines and sines from turning pairs in doubles, each
  // rounding checked to lie clear of a half by far more than the walk's
  // error (below 1e-9 for radii and petal counts within the fast limits,
  // below 1e-6 for any others); a point where one does not is worked the
  // plain way. So every point is the plain point.
  const bool narrow =
      radius <= kRoseFastRadius && petals >= -kRoseFastPetals && petals <= kRoseFastPetals;
  const double tolerance = narrow ? kTolerance : kWideTolerance;
  if (radius < 1) {
    for (int64_t i = 0; i <= last; ++i) {
      int64_t x, y;
      PlainPoint(cx, cy, r, petals, i, x, y);
      point(x, y);
    }
    return;
  }
  const double rd = radius;
  Turning theta(1, rd), angle(petals, rd);
  constexpr double kSquashWide = static_cast<double>(kSquash);
  for (int64_t i = 0; i <= last; ++i) {
    double cosTheta, sinTheta, cosAngle, sinAngle;
    theta.at(i, cosTheta, sinTheta);
    angle.at(i, cosAngle, sinAngle);
    int64_t amplitude, x, y;
    if (CertainRound(rd * cosAngle, tolerance, amplitude)) {
      const double a = static_cast<double>(amplitude);
      if (CertainRound(cx + a * cosTheta, tolerance, x) &&
          CertainRound(cy + a * sinTheta * kSquashWide, tolerance, y)) {
        point(x, y);
        continue;
      }
    }
    PlainPoint(cx, cy, r, petals, i, x, y);
    point(x, y);
  }
}

void RosePoints(int cx, int cy, int radius, int petals,
                const std::function<void(int64_t x, int64_t y)>& point) {
  ForEachRosePoint(cx, cy, radius, petals, point);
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
  ForEachRosePoint(cx, cy, radius, petals, [&](int64_t x, int64_t y) {
    screen.DrawLine(static_cast<double>(previousX), static_cast<double>(previousY),
                    static_cast<double>(x), static_cast<double>(y), colour);
    previousX = x;
    previousY = y;
  });
}

}  // namespace velmora
