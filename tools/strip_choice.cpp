#include "tools/strip_choice.h"

#include <algorithm>

#include "platform/mouse.h"
#include "platform/rounding.h"
#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"

namespace velmora {

namespace {

// The passes the bar stays on the screen: a flicker the eye can follow.
constexpr int64_t kBarShownPasses = 100;

}  // namespace

void DrawSwatchStrip(Program& p, int16_t& colour, int top) {
  Screen& s = p.screen;
  const layout::Rect& strip = layout::kStripRow;
  s.FillBox(strip.left, strip.top, strip.right, strip.bottom, 0);
  colour = -1;
  const int last = layout::kSwatchPitch * top;
  for (int x = 0; x <= last; x += layout::kSwatchPitch) {
    ++colour;
    s.FillBox(x, strip.top, x + layout::kSwatchWidth, strip.bottom, colour);
  }
}

int16_t ChooseAlongStrip(Program& p, const StripChoice& choice) {
  MouseRegs& r = p.regs;
  for (;;) {
    r.fn = 3;
    p.mouse.CallMouse(r);
    p.PointerX =
        static_cast<int16_t>(std::clamp<int>(RawToLogicalX(r.x), choice.left, choice.right));
    // Near the right edge the bar does not fit and the puts fail: the
    // choice goes on without it.
    const int barX = p.PointerX + choice.barOffset;
    p.screen.PutBlock(barX, layout::kSelectionBarY, p.SelectionBar, PutAction::Xor);
    p.EmptyCount(kBarShownPasses);
    p.screen.PutBlock(barX, layout::kSelectionBarY, p.SelectionBar, PutAction::Xor);
    if (r.buttons != 0) return p.PointerX;
  }
}

int16_t SwatchAt(int x) {
  return RoundToInt16(static_cast<long double>(x) / layout::kSwatchPitch);
}

}  // namespace velmora
