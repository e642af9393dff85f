#pragma once
// The rose tool, and the renderer of rose curves r = R cos(N theta) that the
// tool, the replay and the zoom share.
#include <cstdint>

namespace velmora {

class Program;
class Screen;

// Entered from the first menu ("ROSE      ").
[[noreturn]] void RoseMenu(Program& p);

// Draws the rose around (cx, cy): M = R x 6.28318 rounded, M + 1 points
// joined by lines, the first point (cx + R, cy) first set in colour 2.
// R = 0 draws the single start point in the colour.
void RoseRenderer(Screen& screen, int cx, int cy, int radius, int colour, int petals);

}  // namespace velmora
