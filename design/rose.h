#pragma once
// The renderer of rose curves r = R cos(N theta) that the rose tool, the
// replay and the zoom share.
#include <cstdint>
#include <functional>

#include "design/rose_walk.h"

namespace velmora {

class Screen;

// The points of the rose around (cx, cy), in order: for i = 0 to M (M = R x
// 6.28318 rounded), A = R cos(N i / R) rounded, then the point (cx + A cos
// (i / R), cy + A sin(i / R) x 0.8), each rounded, halves to even. Nothing
// for R = 0. The reals are extended precision, the constants 6.28318 and
// 0.8 single precision.
void RosePoints(int cx, int cy, int radius, int petals,
                const std::function<void(int64_t x, int64_t y)>& point);
// The same points worked one by one as the rule is written: the slow
// reference RosePoints is checked against.
void PlainRosePoints(int cx, int cy, int radius, int petals,
                     const std::function<void(int64_t x, int64_t y)>& point);

// Draws the rose around (cx, cy): M = R x 6.28318 rounded, M + 1 points
// joined by lines, the first point (cx + R, cy) first set in colour 2.
// R = 0 draws the single start point in the colour.
void RoseRenderer(Screen& screen, int cx, int cy, int radius, int colour, int petals);

// The same pixels as RoseRenderer, for a drawing whose steps nobody sees
// (rose_unseen.cpp). Every line of a rose is drawn in its one colour, so
// the lines may come in any order, and those that cannot reach the
// viewport, or come after it shows nothing but that colour, are left out:
// their points are not even worked out.
void UnseenRoseRenderer(Screen& screen, int cx, int cy, int radius, int colour, int petals);

}  // namespace velmora
