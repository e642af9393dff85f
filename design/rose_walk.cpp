#include "design/rose_walk.h"

#include <cmath>

#include "platform/rounding.h"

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

// v rounded to the nearest integer, halves to even, and whether v lies far
// enough from every half for that to be certain despite an error of up to
// the tolerance in v (|v| below 2^50).
constexpr double kTolerance = 1e-6;
// Beyond the fast limits (any 16-bit radius and petal count) the walk's
// error reaches 1e-6 (see RoseWalk), and the tolerance is wider.
constexpr double kWideTolerance = 1e-5;
bool CertainRound(double v, double tolerance, int64_t& rounded) {
  constexpr double kShift = 6755399441055744.0;  // 2^52 + 2^51
  const double nearest = (v + kShift) - kShift;  // to nearest, halves to even
  rounded = static_cast<int64_t>(nearest);
  return std::fabs(v - nearest) < 0.5 - tolerance;
}

}  // namespace

int64_t RoseLastStep(int radius) {
  return RoundHalfEven(static_cast<long double>(radius) * static_cast<long double>(kTwoPi));
}

void PlainRosePoint(int cx, int cy, int radius, int petals, int64_t i, int64_t& x, int64_t& y) {
  const long double r = radius;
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

void RoseWalk::Angle::anchor(int64_t i) {
  // The numerator times the step is an exact integer in a double.
  const double a = numerator_ * static_cast<double>(i) / divisor_;
  c = std::cos(a);
  s = std::sin(a);
}

void RoseWalk::Angle::turn(int64_t k) {
  const auto index = static_cast<size_t>(k);
  const uint64_t bit = uint64_t{1} << (k - 1);
  if ((worked_ & bit) == 0) {
    const double a = numerator_ * static_cast<double>(k) / divisor_;
    turnCos_[index] = std::cos(a);
    turnSin_[index] = std::sin(a);
    worked_ |= bit;
  }
  const double tc = turnCos_[index], ts = turnSin_[index];
  const double turned = c * tc - s * ts;
  s = s * tc + c * ts;
  c = turned;
}

RoseWalk::RoseWalk(int cx, int cy, int radius, int petals)
    : cx_(cx),
      cy_(cy),
      radius_(radius),
      petals_(petals),
      tolerance_(radius <= kRoseFastRadius && petals >= -kRoseFastPetals &&
                         petals <= kRoseFastPetals
                     ? kTolerance
                     : kWideTolerance),
      theta_(1, radius),
      angle_(petals, radius) {
  seek(0);
}

void RoseWalk::anchor(int64_t i) {
  theta_.anchor(i);
  angle_.anchor(i);
  turns_ = 0;
}

void RoseWalk::seek(int64_t i) {
  step_ = i;
  anchor(i);
  place();
}

void RoseWalk::advance(int64_t k) {
  step_ += k;
  if (k > kLongestMove || ++turns_ == kAnchorEvery) {
    anchor(step_);
  } else {
    theta_.turn(k);
    angle_.turn(k);
  }
  place();
}

void RoseWalk::place() {
  constexpr double kSquashWide = static_cast<double>(kSquash);
  const double r = radius_;
  int64_t amplitude;
  if (CertainRound(r * angle_.c, tolerance_, amplitude)) {
    const double a = static_cast<double>(amplitude);
    if (CertainRound(cx_ + a * theta_.c, tolerance_, x_) &&
        CertainRound(cy_ + a * theta_.s * kSquashWide, tolerance_, y_))
      return;
  }
  PlainRosePoint(cx_, cy_, radius_, petals_, step_, x_, y_);
}

}  // namespace velmora
