#pragma once
// The paint tool (a strip to choose the fill colour, then flood fills up to
// the current colour) and the screen colour key F9.

namespace velmora {

class Program;

// F6.
[[noreturn]] void PaintKey(Program& p);
// "PAINT   F6": puts back the screen under the menu first.
[[noreturn]] void PaintMenu(Program& p);
// F9: one step of the screen colours, then one pointer poll.
void ScreenColourKey(Program& p);

}  // namespace velmora
