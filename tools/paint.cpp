#include "tools/paint.h"

#include <limits>

#include "design/records.h"
#include "platform/mouse.h"
#include "platform/rounding.h"
#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"
#include "tools/strip_choice.h"

namespace velmora {

namespace {

// The fill colour: swatches 0 to topPaintColour, the first outlined in the
// current (border) colour. The bar stops at the last swatch, but while the
// button that chose stays down the colour follows the pointer past it: in
// the four-colour display x 100 gives 5, which draws as 3 and is recorded
// as 5. Both buttons together keep topPaintColour.
void ChoosePaintColour(Program& p) {
  MouseRegs& r = p.regs;
  DrawSwatchStrip(p, p.PaintColour, p.profile.topPaintColour);
  p.screen.DrawBox(0, 0, layout::kSwatchWidth, layout::kStripRow.bottom, p.CurrentColour);
  const int16_t limit = static_cast<int16_t>(layout::kSwatchPitch * p.profile.topPaintColour);
  ChooseAlongStrip(p, {std::numeric_limits<int16_t>::min(), limit, 0});
  while (r.buttons == 1 || r.buttons == 2) {
    p.PaintColour = SwatchAt(p.PointerX);
    r.fn = 3;
    p.mouse.CallMouse(r);
    p.PointerX = static_cast<int16_t>(RawToLogicalX(r.x));
  }
  p.screen.FillBox(0, 0, layout::kStripClearRight, layout::kStripRow.bottom, 0);
  p.PlayTone(500, 3);
  p.PlayTone(800, 2);
}

// Left fills with PaintColour, right with the background, both up to the
// current colour; every fill is recorded, also one that changed nothing.
[[noreturn]] void FillLoop(Program& p) {
  MouseRegs& r = p.regs;
  for (;;) {
    WriteToolName(p, "PAINT");
    do {
      PollPointer(p);
    } while (r.buttons == 0);
    p.AnchorX = p.PointerX;
    p.AnchorY = r.y;
    const int16_t fill = r.buttons == 1 ? p.PaintColour : int16_t{0};
    p.Record(records::Paint(p.AnchorX, p.AnchorY, p.CurrentColour, fill, p.CurrentColour));
    p.ToolPause(2, 1, int64_t{p.ButtonDelay} + 1, false);
  }
}

// The background number of a count of F9 presses: count / 2.2 in single
// precision, halves to even, so the counts 0..32 spread over 0..15.
int16_t BackgroundFor(int16_t count) {
  return RoundToInt16(static_cast<float>(count) / 2.2F);
}

}  // namespace

void PaintKey(Program& p) {
  ChoosePaintColour(p);
  FillLoop(p);
}

void PaintMenu(Program& p) {
  RestoreUnderMenu(p);
  PaintKey(p);
}

// The poll first: in the menu corner or with both buttons down it opens the
// menu or redraws, and nothing is stepped. Nothing of this is recorded.
void ScreenColourKey(Program& p) {
  PollPointer(p);
  p.ColourKeyCount = static_cast<int16_t>(p.ColourKeyCount + 1);
  if (p.ColourKeyCount > 32) p.ColourKeyCount = 0;
  const int16_t background = BackgroundFor(p.ColourKeyCount);
  switch (p.profile.display) {
    case 1:  // the palette alternates 1, 0, 1, ... from the first press
      if (p.ColourKeyValue > 0) p.ColourKeyValue = -1;
      ++p.ColourKeyValue;
      p.screen.SetTextColour(background, p.ColourKeyValue);
      break;
    case 3:  // the foreground runs 1, 2, ..., 15, 0, 1, ...
      if (p.ColourKeyValue >= 15) p.ColourKeyValue = -1;
      ++p.ColourKeyValue;
      p.screen.SetTextColour(p.ColourKeyValue, background);
      break;
    default:  // black and white: only the count moves
      break;
  }
  PollPointer(p);
}

}  // namespace velmora
