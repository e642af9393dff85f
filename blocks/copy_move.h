#pragma once
// The copy and move tools: a block taken between two corners, dragged with
// the right button and dropped.

namespace velmora {

class Program;

// "COPYING".
[[noreturn]] void Copying(Program& p);
// "MOVING".
[[noreturn]] void Moving(Program& p);

}  // namespace velmora
