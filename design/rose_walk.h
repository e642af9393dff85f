#pragma once
// The points of a rose r = R cos(N theta), visited in any order: step by
// step, by jumps of any length, or from any step afresh. Every point is
// the point the rule gives, in extended precision, rounded halves to even.
#include <array>
#include <cstdint>

namespace velmora {

// M, the rose's last step: R x 6.28318 rounded, halves to even (below 0
// for a negative radius: no steps at all).
int64_t RoseLastStep(int radius);

// Point i of the rose around (cx, cy) worked one by one as the rule is
// written: the slow reference of every faster way (radius not 0).
void PlainRosePoint(int cx, int cy, int radius, int petals, int64_t i, int64_t& x, int64_t& y);

// Roses up to this radius and petal count are walked with the narrowest
// check of each rounding; the others with a wider one.
inline constexpr int kRoseFastRadius = 1000;
inline constexpr int kRoseFastPetals = 64;

// A walk over the points of a rose of radius 1 or more. The cosines and
// sines of the two angles, i / R and N i / R, are doubles worked afresh at
// a step the walk seeks and then turned by the angle of each move, at most
// kAnchorEvery - 1 times before they are worked afresh again; each rounding
// is checked to lie clear of a half by far more than the error that can
// have built up, and a point where one does not is worked the plain way.
// So every point is the plain point.
//
// The error: an angle worked afresh is N i / R in a double, off by at most
// 2^-53 of up to 32768 x 6.29 radians, 2.3e-11, which times R (32767) is
// 7.5e-7 in the amplitude. A turn by k steps (k up to kLongestMove) is off
// by 2^-53 of k N / R radians, k N 2^-53 or 2.3e-10 times R, and its
// products by a few units of 2^-53 times R, 1e-11: 31 of them add 7.5e-9.
// The amplitude is then below 1e-6 from the plain one for any 16-bit
// radius and petal count, and below 1e-9 within the fast limits above
// (R x 402 radians x 2^-53, and 31 turns of 64 x 64 x 2^-53 or 1e-13 x R):
// each is ten times inside the check the walk makes. The point's own
// products add below 1e-9 (a 16-bit amplitude times cosines off by 31
// turns of a few units of 2^-53).
class RoseWalk {
 public:
  static constexpr int kAnchorEvery = 32;
  // Moves up to this many steps turn the angles; longer ones seek.
  static constexpr int64_t kLongestMove = 64;

  RoseWalk(int cx, int cy, int radius, int petals);

  // To step i (0 or more), worked afresh.
  void seek(int64_t i);
  // k steps on (k at least 1).
  void advance(int64_t k);

  int64_t step() const { return step_; }
  int64_t x() const { return x_; }
  int64_t y() const { return y_; }

 private:
  // cos and sin of step x numerator / divisor, and the turns by 1 to
  // kLongestMove steps, each worked on its first use.
  class Angle {
   public:
    Angle(double numerator, double divisor) : numerator_(numerator), divisor_(divisor) {}
    void anchor(int64_t i);
    void turn(int64_t k);
    double c = 1, s = 0;

   private:
    double numerator_, divisor_;
    uint64_t worked_ = 0;  // bit k - 1: the turn by k steps is worked
    std::array<double, kLongestMove + 1> turnCos_{}, turnSin_{};
  };
  void anchor(int64_t i);
  void place();

  int cx_, cy_, radius_, petals_;
  double tolerance_;
  Angle theta_, angle_;
  int turns_ = 0;  // since the angles were last worked afresh
  int64_t step_ = 0, x_ = 0, y_ = 0;
};

}  // namespace velmora
