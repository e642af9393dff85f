#include "shell/pointer_poll.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/rounding.h"
#include "platform/screen.h"
#include "shell/first_menu.h"
#include "shell/one_step.h"
#include "shell/program.h"

namespace velmora {

int RawToLogicalX(int rawX) {
  return static_cast<int>(RoundHalfEven(rawX / 2.0L));
}

void PollPointer(Program& p) {
  Screen& s = p.screen;
  MouseRegs& r = p.regs;
  r.fn = 3;
  p.mouse.CallMouse(r);
  const layout::Rect& current = layout::kCurrentColourSwatch;
  const layout::Rect& paint = layout::kPaintColourSwatch;
  s.DrawBox(current.left, current.top, current.right, current.bottom, p.CurrentColour);
  s.FillBox(paint.left, paint.top, paint.right, paint.bottom, p.PaintColour);
  for (int n = 1; n <= Keyboard::kFunctionKeys; ++n) p.keyboard.EnableFunctionKey(n);
  p.keyboard.EnableOpenFile();
  p.PointerX = static_cast<int16_t>(RawToLogicalX(r.x));
  if (r.buttons == 3) p.enter(Entry::RedrawAfterUndo);
  if (p.PointerX < layout::kMenuCorner && r.y < layout::kMenuCorner) {
    // The menu's own actions transfer; only the colour choice comes back,
    // and then the poll is over.
    OpenFirstMenu(p);
    return;
  }
  if (r.y > 196) r.y = 196;
  p.log.ClampToCapacity();
  if (p.PointerX > p.profile.maxX - 4) p.PointerX = static_cast<int16_t>(p.profile.maxX - 4);
  if (p.PointerX < 4) p.PointerX = 4;

  // The cross is on the screen only from here to the second put; no key
  // may take the flow away in between, or the cross would stay behind.
  const OneStep crossShown(p);
  s.PutBlock(p.PointerX - 3, r.y - 3, p.PointerCross, PutAction::Xor);
  s.MoveTextCursor(1, 1);
  s.PrintFormatted(layout::kStatusFormat, {p.PointerX, r.y, p.log.recordCount()}, true);
  p.Hold();
  s.PutBlock(p.PointerX - 3, r.y - 3, p.PointerCross, PutAction::Xor);
}

}  // namespace velmora
