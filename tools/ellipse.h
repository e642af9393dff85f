#pragma once
// The ellipse tool: the left button sets the centre, the right button draws
// the ellipse whose radius is the distance to the pointer and whose aspect
// is the vertical over the horizontal distance.

namespace velmora {

class Program;

[[noreturn]] void EllipseKey(Program& p);   // F8: writes "ellipse", then the loop
[[noreturn]] void EllipseMenu(Program& p);  // puts back the screen under the menu first

}  // namespace velmora
