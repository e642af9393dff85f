#include "tools/colour_choice.h"

#include <limits>

#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"
#include "tools/strip_choice.h"

namespace velmora {

namespace {

// Swatches 0 to topColour, the first (the background) outlined in the top
// colour; x stops at the last swatch's left edge. In the sixteen-colour
// display that swatch (16, drawn as 15) lies past the right edge, so x runs
// to 320 and 310..320 choose 16, which later records hold as 16.
void ChooseColour(Program& p) {
  Screen& s = p.screen;
  DrawSwatchStrip(p, p.CurrentColour, p.profile.topColour);
  s.DrawBox(0, 0, layout::kSwatchWidth, layout::kStripRow.bottom, p.CurrentColour);
  const int16_t limit = static_cast<int16_t>(layout::kSwatchPitch * p.profile.topColour);
  const int16_t x = ChooseAlongStrip(p, {std::numeric_limits<int16_t>::min(), limit, 0});
  // Taken on the press; the button may still be down when the poll below
  // hands back to the tool, which then sees a press in the new colour.
  p.CurrentColour = SwatchAt(x);
  s.FillBox(0, 0, layout::kStripClearRight, layout::kStripRow.bottom, 0);
  PollPointer(p);
}

}  // namespace

void ColourChoiceKey(Program& p) {
  ChooseColour(p);
}

void ColourChoiceMenu(Program& p) {
  RestoreUnderMenu(p);
  ChooseColour(p);
}

}  // namespace velmora
