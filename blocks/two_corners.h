#pragma once
// The loop the mirror and doubling tools share: a left press sets the
// first corner, a right press the second, and the region between them is
// transformed and recorded as one record. What differs is the label, the
// two tones and the record (whose kind's row does the transform).
#include <string_view>

#include "design/operation_log.h"

namespace velmora {

class Program;

struct TwoCornerTool {
  std::string_view label;  // written once at row 1, column 33
  struct Tone {
    double frequencyHz;
    double ticks;
  } firstCornerTone, secondCornerTone;
  // The record of the first corner (x1, y1) and the second (x2, y2).
  OpRecord (*record)(int x1, int y1, int x2, int y2);
};

// The menu entry: the screen under the menu put back, the label, then the
// loop, which runs until the pointer poll or a function key leaves it.
[[noreturn]] void RunTwoCornerTool(Program& p, const TwoCornerTool& tool);

}  // namespace velmora
