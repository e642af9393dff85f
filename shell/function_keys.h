#pragma once
// The ten function keys as a table of rows, and the dot grid of F7.
#include <span>

#include "shell/entry.h"

namespace velmora {

class Program;

struct FunctionKeyRow {
  int key;  // F1..F10
  Entry entry;
};
// F1 line, F2 circle, F3 filled box, F4 box, F5 colour choice, F6 paint,
// F7 dot grid, F8 ellipse, F9 screen colour step, F10 undo of the last
// operation. Row i is key i + 1.
extern const std::span<const FunctionKeyRow> kFunctionKeyRows;

// Binds each key to its entry, in key order. Bound, not armed: the first
// pointer poll arms them. A key whose action returns runs it at the step
// boundary where it fires; any other hands the flow over. Then binds the
// open-file trap the same way: a file dropped on the window hands the
// flow over to OpenMovie with the file's movie.
void BindFunctionKeys(Program& p);

// F7: a dot every 10 units across and down in the default colour (not
// recorded), then one pointer poll; the interrupted flow goes on.
void DotGrid(Program& p);

}  // namespace velmora
