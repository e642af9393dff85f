#pragma once
// What the colour choice, the paint tool and the tiling tool share: the
// strip of colour swatches across the top of the screen and the choice
// along it. The choice reads the mouse directly, without the pointer poll:
// no cross, no status line, no menu corner, and both buttons do not redraw.
#include <cstdint>

namespace velmora {

class Program;

// Clears the top strip, then counts `colour` from -1 up to `top`, filling
// swatch k in colour k as it goes, so that it ends at `top`.
void DrawSwatchStrip(Program& p, int16_t& colour, int top);

// The range the pointer's x is held in while choosing, and where the bar
// stands from it.
struct StripChoice {
  int16_t left;
  int16_t right;
  int16_t barOffset;
};

// One pass per mouse read: x (raw x / 2, halves to even, held in the
// range) goes to PointerX, the selection bar is shown at x + barOffset
// for an empty count of 100 and taken away again. Ends on the pass that
// finds a button down, which stays in the registers; returns x.
int16_t ChooseAlongStrip(Program& p, const StripChoice& choice);

// The swatch under x: x / 20, halves to even (10 gives 0, 30 gives 2).
int16_t SwatchAt(int x);

}  // namespace velmora
