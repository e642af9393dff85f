#pragma once
// The box and filled box tools: one routine, the left button sets a corner,
// the right button draws the rectangle from it to the pointer.

namespace velmora {

class Program;

[[noreturn]] void FillBoxKey(Program& p);   // F3: writes "fillbox", then the loop
[[noreturn]] void FillBoxMenu(Program& p);  // puts back the screen under the menu first
[[noreturn]] void BoxKey(Program& p);       // F4: writes "box    "
[[noreturn]] void BoxMenu(Program& p);

}  // namespace velmora
