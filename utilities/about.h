#pragma once
// The about screen and the button speed question.
#include <cstdint>

namespace velmora {

class Program;

// "VELMORA" of the second menu: the about box over the picture, the button
// speed asked, the picture put back, then the redraw from the log.
[[noreturn]] void About(Program& p);

// The pause setting for an answer: 10 x answer in 16 bits (3277 gives
// -32766); 0 and negative answers are kept as they are.
int16_t ButtonDelayFor(int16_t answer);

}  // namespace velmora
