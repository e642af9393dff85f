#pragma once
// The colour choice: a strip of swatches across the top, the colour under the
// bar taken at the first press; then one pointer poll, and the flow that
// was running goes on.

namespace velmora {

class Program;

// F5.
void ColourChoiceKey(Program& p);
// "COLOR   F5": puts back the screen under the menu first.
void ColourChoiceMenu(Program& p);

}  // namespace velmora
