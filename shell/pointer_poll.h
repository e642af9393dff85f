#pragma once
// The pointer poll: the program's main beat. Reads the mouse, writes the
// status line and the two colour swatches, re-arms the function keys and
// shows the pointer cross. Both buttons redraw the design and the top-left
// corner opens the first menu; then it does not return.

namespace velmora {

class Program;

void PollPointer(Program& p);

// Logical x of a raw driver x: raw / 2, halves to even (639 gives 320).
int RawToLogicalX(int rawX);

}  // namespace velmora
