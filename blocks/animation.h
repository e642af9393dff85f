#pragma once
// The animation tool: two frames cut out, then stamped with the left and
// right buttons.

namespace velmora {

class Program;

// "ANIMATION".
[[noreturn]] void Animation(Program& p);

}  // namespace velmora
