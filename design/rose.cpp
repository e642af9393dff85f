#include "design/rose.h"

#include "platform/screen.h"

namespace velmora {

namespace {

template <typename Point>
void ForEachRosePoint(int cx, int cy, int radius, int petals, Point&& point) {
  if (radius == 0) return;
  const int64_t last = RoseLastStep(radius);
  if (last < 0) return;  // a negative radius has no steps
  // The fast walk, step by step (see RoseWalk): every point is the plain
  // point.
  RoseWalk walk(cx, cy, radius, petals);
  point(walk.x(), walk.y());
  for (int64_t i = 1; i <= last; ++i) {
    walk.advance(1);
    point(walk.x(), walk.y());
  }
}

}  // namespace

void PlainRosePoints(int cx, int cy, int radius, int petals,
                     const std::function<void(int64_t x, int64_t y)>& point) {
  if (radius == 0) return;
  const int64_t last = RoseLastStep(radius);
  for (int64_t i = 0; i <= last; ++i) {
    int64_t x, y;
    PlainRosePoint(cx, cy, radius, petals, i, x, y);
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
