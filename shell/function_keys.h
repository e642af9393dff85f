#pragma once
// The ten function keys: their bindings, and the actions that return to
// the flow they interrupted (F5, F7, F9).

namespace velmora {

class Program;

// F1 line, F2 circle, F3 filled box, F4 box, F5 colour choice, F6 paint,
// F7 dot grid, F8 ellipse, F9 screen colour step, F10 undo of the last
// operation. Bound, not armed: the first pointer poll arms them.
void BindFunctionKeys(Program& p);

// F7: a dot every 10 units across and down in the default colour (not
// recorded), then one pointer poll; the interrupted flow goes on.
void DotGrid(Program& p);

// "COLOR   F5" and F5. Until the colour choice is built, one pointer poll.
void ColourChoiceKey(Program& p);
void ColourChoiceMenu(Program& p);
// F9. Until the screen colour step is built, one pointer poll.
void ScreenColourKey(Program& p);

}  // namespace velmora
