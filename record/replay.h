#pragma once
// Replay: the picture rebuilt from the operation log, record 1 first, with
// a pause of ReplaySpeed + 1 pixel resets before most records. Redraw is
// the one way the picture is rebuilt at normal scale.

namespace velmora {

class Program;

// "DISPLAY   ": asks "How slow (1 to 100) ?", then redraws at that speed.
[[noreturn]] void Display(Program& p);

// Clears the screen, restores the viewport and the logical window (0, 0)-
// (319, 199), replays records 1 to the count taken at the start, then
// enters the line tool.
[[noreturn]] void Redraw(Program& p);

// One record drawn as replay draws it, with its pauses; `slot` is the
// record's slot (the remaining count shown is recordCount - slot).
void ReplayRecord(Program& p, int slot);

// The aspect of an ellipse record: p5 / p6 as a single-precision value. A
// divisor of 0 (only from an edited file) counts as 1, as the ellipse tool
// raises a zero distance to 1.
float EllipseAspect(int p5, int p6);

}  // namespace velmora
