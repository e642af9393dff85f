#pragma once
// The line tool (the tool in force when drawing begins) and the circle
// tool. The left button places the anchor, the right button draws from it.

#include <cstdint>

namespace velmora {

class Program;

[[noreturn]] void LineKey(Program& p);   // F1: writes "line   ", then the loop
[[noreturn]] void LineMenu(Program& p);  // puts back the screen under the menu first
[[noreturn]] void LineLoop(Program& p);
[[noreturn]] void CircleKey(Program& p);
[[noreturn]] void CircleMenu(Program& p);

// The rounded distance between two points, without 16-bit overflow.
int16_t RoundedDistance(int dx, int dy);

}  // namespace velmora
