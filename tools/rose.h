#pragma once
// The rose tool: the left button sets the centre, the right button asks the
// number of petals and draws a rose through the pointer.

namespace velmora {

class Program;

// Entered from the first menu ("ROSE      ").
[[noreturn]] void RoseMenu(Program& p);

}  // namespace velmora
