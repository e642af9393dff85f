// The rose drawn where nobody sees its steps. RoseRenderer sets the start
// point in colour 2 and then draws M + 1 lines, the first of length zero
// on the start point, all in the rose's one colour. Once the start point
// is drawn over, what the rose leaves is the screen under it with every
// pixel of every line in that colour: a union, whatever the order of the
// lines. So here a line is drawn only where it can change a pixel, that
// is, where it can reach a pixel of the viewport that does not show the
// colour yet: the box of those pixels (the reach) only shrinks as lines
// are drawn.
//
// - A line's pixels lie within the box of its ends' pixels, and a whole
//   logical coordinate maps to its pixel monotonically: a line whose two
//   ends lie beyond the same edge of the whole coordinates that map into
//   the reach changes nothing.
// - Steps whose lines all lie beyond an edge are not even worked out: the
//   angle of the steps' lines from the centre (few can reach a box far
//   from the centre), and how far a point can move in a number of steps
//   (from a point far from the box, the next ones cannot reach it).
// - Once the viewport shows nothing but the rose's colour, no line can
//   change it. A rose of many petals draws lines through its centre in
//   every direction, where its amplitude changes sign; drawn first, in a
//   spread order, they cover the viewport with a part of its lines, or
//   leave a small box to cover.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "design/rose.h"
#include "design/rose_walk.h"
#include "platform/screen.h"

namespace velmora {

namespace {

// The squash of the rule's heights, as the walk holds it.
constexpr double kSquash = static_cast<double>(0.8f);
constexpr double kPi = 3.14159265358979323846;
// Every point of a 16-bit rose lies within this of zero.
constexpr int64_t kFar = int64_t{1} << 17;

// Where the lines of a rose can change a pixel: the box of the pixels
// that do not show its colour, as the screen maps it now.
struct Reach {
  // The whole logical coordinates whose pixels lie in the box: x from
  // left to right, y from top to bottom (an empty range has left above
  // right).
  int64_t left, right, top, bottom;
  // The real logical box that every line touching the box comes within 2
  // units of (see ReachOf); `whole`: the mapping gives no such box, and
  // any line may touch it.
  double boxLeft, boxRight, boxTop, boxBottom;
  bool whole;

  // Whether a line between two whole points can touch the box: not when
  // both ends lie beyond one edge.
  bool mayTouch(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
    return std::max(x1, x2) >= left && std::min(x1, x2) <= right && std::max(y1, y2) >= top &&
           std::min(y1, y2) <= bottom;
  }
  // How far a whole point lies beyond the edges (the largest of the four
  // distances; 0 or less within them).
  int64_t beyond(int64_t x, int64_t y) const {
    return std::max(std::max(left - x, x - right), std::max(top - y, y - bottom));
  }
};

// The first whole coordinate in [-kFar, kFar] whose pixel is at least
// `edge` (kFar + 1 for none), the pixels growing with the coordinate;
// `guess` (where the unrounded map reaches the edge) is tried first.
template <typename ToPixel>
int64_t FirstAtLeast(ToPixel toPixel, int64_t edge, long double guess) {
  if (guess > -kFar + 2 && guess < kFar - 2) {
    const auto near = static_cast<int64_t>(std::ceil(guess));
    for (int64_t c = near - 1; c <= near + 1; ++c)
      if (toPixel(c) >= edge && toPixel(c - 1) < edge) return c;
  }
  int64_t low = -kFar, high = kFar + 1;
  while (low < high) {
    const int64_t middle = low + (high - low) / 2;
    if (toPixel(middle) >= edge)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

Reach ReachOf(const Screen& screen, const Screen::PixelBox& box) {
  const auto px = [&](int64_t x) { return screen.toPixelX(static_cast<double>(x)); };
  const auto py = [&](int64_t y) { return screen.toPixelY(static_cast<double>(y)); };
  const long double x0 = screen.toRealPixelX(0), sx = screen.toRealPixelX(1) - x0;
  const long double y0 = screen.toRealPixelY(0), sy = screen.toRealPixelY(1) - y0;
  // Where the unrounded map reaches a pixel edge (a coordinate half a
  // pixel before it rounds to the pixel).
  const auto atX = [&](int64_t edge) { return (edge - 0.5L - x0) / sx; };
  const auto atY = [&](int64_t edge) { return (edge - 0.5L - y0) / sy; };
  Reach r{};
  r.left = FirstAtLeast(px, box.left, atX(box.left));
  r.right = FirstAtLeast(px, int64_t{box.right} + 1, atX(int64_t{box.right} + 1)) - 1;
  r.top = FirstAtLeast(py, box.top, atY(box.top));
  r.bottom = FirstAtLeast(py, int64_t{box.bottom} + 1, atY(int64_t{box.bottom} + 1)) - 1;
  // A line's pixels lie within a pixel of the line between its ends as
  // the window maps them, unrounded: each end's pixel is within half a
  // pixel of that, and each pixel of the walk within half a pixel of the
  // line between the ends' pixels. So a line that touches the box comes
  // within a pixel of it, and its logical line within the logical box that
  // maps to the box and a pixel around it. The margin of 2 holds what the
  // rose's own lines stray from the lines through the centre the angle
  // test works with (see StepsThatMayTouch).
  r.whole = !(sx > 0 && sy > 0 && std::isfinite(sx) && std::isfinite(sy));
  if (!r.whole) {
    r.boxLeft = static_cast<double>((box.left - 1 - x0) / sx) - 2;
    r.boxRight = static_cast<double>((box.right + 1 - x0) / sx) + 2;
    r.boxTop = static_cast<double>((box.top - 1 - y0) / sy) - 2;
    r.boxBottom = static_cast<double>((box.bottom + 1 - y0) / sy) + 2;
    r.whole = !(std::isfinite(r.boxLeft) && std::isfinite(r.boxRight) && std::isfinite(r.boxTop) &&
                std::isfinite(r.boxBottom));
  }
  return r;
}

using Steps = std::vector<std::pair<int64_t, int64_t>>;  // ranges of steps, first to last

// The steps i (1 to last) whose line, from point i - 1 to point i, can
// touch the reach's box, as ranges (not in order).
//
// Point i is the centre plus A (cos t, 0.8 sin t), t = i / R, rounded:
// within half a unit of the line through the centre at the angle t (the
// squashed line; unsquashed, the line at t itself). The line of step i
// goes from there to a point on the line at t + 1 / R, whose distance
// from the first line is at most R sin(1 / R), below 1: every point of the
// step's line lies within 1.71 of the line through the centre at t. So
// where that line misses the reach's real box, which holds a margin of 2,
// the step's line changes nothing. The lines through the centre that meet a box
// not around the centre are those of one range of angles (modulo pi).
Steps StepsThatMayTouch(const Reach& reach, int cx, int cy, int radius, int64_t last) {
  if (last < 1) return {};
  if (reach.whole) return {{1, last}};
  // The box, unsquashed, around the centre.
  const double u0 = reach.boxLeft - cx, u1 = reach.boxRight - cx;
  const double v0 = (reach.boxTop - cy) / kSquash, v1 = (reach.boxBottom - cy) / kSquash;
  const double du = u0 > 0 ? u0 : u1 < 0 ? -u1 : 0;
  const double dv = v0 > 0 ? v0 : v1 < 0 ? -v1 : 0;
  if (du == 0 && dv == 0) return {{1, last}};  // the box is around the centre
  // Unsquashed, every point and line of the rose lies within R of the
  // centre.
  if (std::hypot(du, dv) > radius + 1.0) return {};
  const double middle = std::atan2((v0 + v1) / 2, (u0 + u1) / 2);
  double low = 0, high = 0;
  for (const double u : {u0, u1}) {
    for (const double v : {v0, v1}) {
      const double off = std::remainder(std::atan2(v, u) - middle, 2 * kPi);
      low = std::min(low, off);
      high = std::max(high, off);
    }
  }
  if (high - low > kPi - 1e-6) return {{1, last}};
  constexpr double kAngleMargin = 1e-9;
  low += middle - kAngleMargin;
  high += middle + kAngleMargin;
  // Step i takes the angle t = (i - 1) / R, 0 to below 2 pi: the range of
  // angles and its turns by pi, a step more at either end.
  const double r = radius;
  Steps steps;
  for (int k = -2; k <= 3; ++k) {
    const double from = std::ceil(r * (low + k * kPi)), to = std::floor(r * (high + k * kPi));
    if (!(from <= to + 2)) continue;
    const int64_t first = std::max<int64_t>(1, static_cast<int64_t>(from));
    const int64_t lastStep = std::min<int64_t>(last, static_cast<int64_t>(to) + 2);
    if (first <= lastStep) steps.emplace_back(first, lastStep);
  }
  return steps;
}

// The ranges in order, those that overlap or meet made one.
Steps Merged(Steps steps) {
  std::sort(steps.begin(), steps.end());
  Steps merged;
  for (const auto& s : steps) {
    if (!merged.empty() && s.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, s.second);
    else
      merged.push_back(s);
  }
  return merged;
}

// The petal angle's step N / R modulo 2 pi, reduced to [-pi, pi].
double ReducedPetalStep(int radius, int petals) {
  return std::remainder(static_cast<double>(petals) / radius, 2 * kPi);
}

// The most a point moves, in each coordinate, in one step, not counting
// the roundings: the amplitude R cos(N i / R) changes by at most R times
// the change of its angle, which modulo 2 pi is the reduced step, and the
// angle i / R moves a point of amplitude up to R by at most 1. With the
// roundings (half a unit for the amplitude, half for the point, at each
// end) the points k steps apart differ by at most k times this plus 2 in
// x, and in y, squashed by 0.8, by less. The margins hold the reduction's
// error, below 1e-11 radians.
double StepMove(int radius, double reduced) {
  return radius * (std::fabs(reduced) + 1e-10) + 1 + 1e-6;
}

// Bit-reversed order of 0 to 2^bits - 1 (0, 4, 2, 6, 1, 5, 3, 7 for 3
// bits): its first values at every count lie spread evenly.
int64_t Reversed(int64_t j, int bits) {
  auto v = static_cast<uint64_t>(j);
  v = ((v >> 1) & 0x5555555555555555ULL) | ((v & 0x5555555555555555ULL) << 1);
  v = ((v >> 2) & 0x3333333333333333ULL) | ((v & 0x3333333333333333ULL) << 2);
  v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((v & 0x0F0F0F0F0F0F0F0FULL) << 4);
  v = __builtin_bswap64(v);
  return bits == 0 ? 0 : static_cast<int64_t>(v >> (64 - bits));
}

class UnseenRose {
 public:
  UnseenRose(Screen& screen, int cx, int cy, int radius, int colour, int petals)
      : screen_(screen),
        cx_(cx),
        cy_(cy),
        radius_(radius),
        colour_(colour),
        last_(RoseLastStep(radius)),
        from_(cx, cy, radius, petals) {}

  // Works out the reach and the steps that may touch it; false when no
  // line can change a pixel. The pixels left to cover lie apart at times
  // (where few lines reach), and the box of them all would let most steps
  // touch it: `tiled`, the steps are those that may touch the box of the
  // pixels in any of 8 x 8 tiles of it.
  bool look(bool tiled) {
    constexpr int kTiles = 8;
    Screen::PixelBox whole;
    if (!screen_.pixelsOtherThan(colour_, whole)) return false;
    reach_ = ReachOf(screen_, whole);
    if (!tiled) {
      steps_ = Merged(StepsThatMayTouch(reach_, cx_, cy_, radius_, last_));
      return !steps_.empty();
    }
    const int width = (whole.right - whole.left) / kTiles + 1;
    const int height = (whole.bottom - whole.top) / kTiles + 1;
    Steps steps;
    for (int top = whole.top; top <= whole.bottom; top += height) {
      for (int left = whole.left; left <= whole.right; left += width) {
        Screen::PixelBox box;
        if (!screen_.pixelsOtherThan(colour_, {left, top, left + width - 1, top + height - 1}, box))
          continue;
        const Steps touching = StepsThatMayTouch(ReachOf(screen_, box), cx_, cy_, radius_, last_);
        steps.insert(steps.end(), touching.begin(), touching.end());
      }
    }
    steps_ = Merged(std::move(steps));
    return !steps_.empty();
  }
  int64_t stepCount() const {
    int64_t count = 0;
    for (const auto& [first, last] : steps_) count += last - first + 1;
    return count;
  }

  // Draws the lines through the centre first, in a spread order, and
  // stops if they leave the viewport showing only the colour; true then.
  // The amplitude R cos(N i / R), that is R cos(i d) with d the reduced
  // petal step, changes sign between the steps either side of each i =
  // (pi / 2 + k pi) / |d|, and the line of the step after it runs from one
  // side of the centre to the other, as far out as the two amplitudes
  // reach: these lines, all round the centre, cover most of what the rose
  // covers. The steps go once round the centre, so the lines of the first
  // half of them point the ways of those of the second: they are taken
  // half by half, in each for k in bit-reversed order, so that those drawn
  // so far always point every way, spread evenly.
  bool crossingsFirst(double reduced) {
    const double d = std::fabs(reduced);
    if (!(d > 1e-6)) return false;
    const double first = kPi / 2 / d, apart = kPi / d;
    const auto crossings = static_cast<int64_t>((static_cast<double>(last_) - first) / apart) + 1;
    if (crossings < 1) return false;
    const int64_t half = (crossings + 1) / 2;
    int bits = 0;
    while ((int64_t{1} << bits) < half) ++bits;
    int64_t drawn = 0, lookAt = 64;
    for (int64_t j = 0; j < (int64_t{2} << bits); ++j) {
      const int64_t k = Reversed(j & ((int64_t{1} << bits) - 1), bits) + (j >> bits) * half;
      if (k >= (j >> bits ? crossings : half)) continue;
      const auto step =
          static_cast<int64_t>(std::floor(first + static_cast<double>(k) * apart)) + 1;
      if (step < 1 || step > last_ || !mayTouch(step)) continue;
      from_.seek(step - 1);
      const int64_t x = from_.x(), y = from_.y();
      from_.advance(1);
      line(x, y, from_.x(), from_.y());
      if (++drawn == lookAt) {
        lookAt += std::max<int64_t>(std::min<int64_t>(lookAt, 512), lookAt / 4);
        if (!look(false)) return true;
      }
    }
    return false;
  }

  // Draws the lines of the steps in order, skipping the steps whose points
  // cannot come near the reach, which is worked out again now and then.
  void inOrder(double move) {
    constexpr int64_t kLookEvery = 16384;
    int64_t sinceLook = 0;
    RoseWalk& walk = from_;
    if (!look(true)) return;
    // Every step before `next` is drawn or changes nothing.
    for (int64_t next = 1;;) {
      const auto range = std::find_if(steps_.begin(), steps_.end(),
                                      [next](const auto& r) { return r.second >= next; });
      if (range == steps_.end()) return;
      const int64_t last = range->second;
      walk.seek(std::max(next, range->first) - 1);
      next = last + 1;
      while (walk.step() < last) {
        // The next k points lie within k x move + 2 of this one in each
        // coordinate (see StepMove), and so does every line between them:
        // where that box lies beyond an edge, their lines change nothing.
        const int64_t beyond = reach_.beyond(walk.x(), walk.y());
        if (beyond > 4.5 + move) {
          const auto k = static_cast<int64_t>((static_cast<double>(beyond) - 4.5) / move);
          if (walk.step() + k >= last) break;
          walk.advance(k);
          continue;
        }
        const int64_t x = walk.x(), y = walk.y();
        walk.advance(1);
        line(x, y, walk.x(), walk.y());
        if (++sinceLook == kLookEvery) {
          sinceLook = 0;
          if (!look(true)) return;
          next = walk.step() + 1;  // on in the steps that may touch it now
          break;
        }
      }
    }
  }

 private:
  // Whether the step lies in one of the steps that may touch the reach.
  bool mayTouch(int64_t step) const {
    const auto after = std::upper_bound(
        steps_.begin(), steps_.end(), step,
        [](int64_t s, const std::pair<int64_t, int64_t>& range) { return s < range.first; });
    return after != steps_.begin() && step <= std::prev(after)->second;
  }

  void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (!reach_.mayTouch(x1, y1, x2, y2)) return;
    screen_.DrawLine(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                     static_cast<double>(y2), colour_);
  }

  Screen& screen_;
  int cx_, cy_, radius_, colour_;
  int64_t last_;
  RoseWalk from_;
  Reach reach_{};
  Steps steps_;
};

// The lines through the centre are worth drawing first where the
// amplitude changes much from step to step (a point moves this far in a
// step), and so runs far out on both sides.
constexpr double kCrossingMove = 256;

}  // namespace

void UnseenRoseRenderer(Screen& screen, int cx, int cy, int radius, int colour, int petals) {
  // A radius of 0 or less draws the start point at most; a rose of fields
  // beyond 16 bits may reach past the coordinates the reach is worked for.
  const int64_t extent = int64_t{radius} + 2;
  if (radius < 1 || std::abs(int64_t{cx}) + extent > kFar ||
      std::abs(int64_t{cy}) + extent > kFar) {
    RoseRenderer(screen, cx, cy, radius, colour, petals);
    return;
  }
  screen.SetPixel(cx + radius, cy, 2);
  // Step 0: the line of length zero from the start point to point 0,
  // which is the start point, in the colour over the colour 2. From here
  // on the order of the lines does not matter.
  const RoseWalk start(cx, cy, radius, petals);
  screen.DrawLine(cx + radius, cy, static_cast<double>(start.x()), static_cast<double>(start.y()),
                  colour);
  UnseenRose rose(screen, cx, cy, radius, colour, petals);
  if (!rose.look(false)) return;
  const double reduced = ReducedPetalStep(radius, petals);
  const double move = StepMove(radius, reduced);
  if (move >= kCrossingMove && rose.crossingsFirst(reduced)) return;
  rose.inOrder(move);
}

}  // namespace velmora
