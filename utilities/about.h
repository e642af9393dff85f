#pragma once
// The about screen and the button speed question.

namespace velmora {

class Program;

// "VELMORA" of the second menu.
[[noreturn]] void About(Program& p);

}  // namespace velmora
