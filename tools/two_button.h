#pragma once
// The two-button protocol the drawing tools share: the left button sets the
// anchor, the right button draws from it to the pointer, records and
// pauses. One loop, given what differs: the tool's label, what a left press
// does, what the right button draws and records, and the pause after it.
#include <string_view>

namespace velmora {

class Program;

struct TwoButtonTool {
  std::string_view label;  // written at row 1, column 33 by the key entry
  enum class LeftPress {
    // Anchor at the pointer, marked by a dot (not recorded) in the current
    // colour, or in the default drawing colour (the circle tool).
    DotInCurrentColour,
    DotInDefaultColour,
    // The line tool: follows the press without poll or clamping until it
    // is released, the anchor and the pointer at the release point, then
    // draws as the right button does.
    TrackThenDraw,
  } leftPress;
  // Draws and records from the anchor to the pointer (through
  // Program::Record, so that the shape and its record are one step).
  void (*draw)(Program& p);
  // The pause after each shape: `steps` pixel calls at (x, y).
  struct Pause {
    enum class Length { None, DelayPlusOne, HalfDelay } length;
    int x, y;
    bool set;  // SetPixel in the default colour, or ResetPixel
  } pause;
};

// The key entry: the label, then the loop.
[[noreturn]] void RunToolKey(Program& p, const TwoButtonTool& tool);
// The menu entry: the screen under the menu put back, then the key entry.
[[noreturn]] void RunToolMenu(Program& p, const TwoButtonTool& tool);
// The loop alone.
[[noreturn]] void RunToolLoop(Program& p, const TwoButtonTool& tool);

}  // namespace velmora
