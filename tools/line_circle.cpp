#include "tools/line_circle.h"

#include <cmath>

#include "platform/rounding.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"
#include "tools/anchor.h"

namespace velmora {

int16_t RoundedDistance(int dx, int dy) {
  const int64_t squares = int64_t{dx} * dx + int64_t{dy} * dy;
  return RoundToInt16(std::sqrt(static_cast<long double>(squares)));
}

void LineKey(Program& p) {
  WriteToolName(p, "line   ");
  LineLoop(p);
}

void LineMenu(Program& p) {
  RestoreUnderMenu(p);
  LineKey(p);
}

void LineLoop(Program& p) {
  MouseRegs& r = p.regs;
  for (;;) {
    PollPointer(p);
    if (r.buttons == 0) continue;
    if (r.buttons == 1) {
      // Follow the press without poll or clamping: the anchor and the
      // pointer end at the release point.
      do {
        r.fn = 3;
        p.mouse.CallMouse(r);
        p.PointerX = static_cast<int16_t>(RawToLogicalX(r.x));
        p.AnchorX = p.PointerX;
        p.AnchorY = r.y;
      } while (r.buttons == 1);
    }
    {
      TrapDeferral oneStep = p.OneStep();
      p.screen.DrawLine(p.AnchorX, p.AnchorY, p.PointerX, r.y, p.CurrentColour);
      p.log.Append({static_cast<int16_t>(OpKind::Line), p.AnchorX, p.AnchorY, p.PointerX, r.y,
                    p.CurrentColour, 0, ""});
    }
    p.AnchorX = p.PointerX;
    p.AnchorY = r.y;
    p.PixelPause(0, 0, RoundHalfEven(p.ButtonDelay / 2.0L), true);
  }
}

void CircleKey(Program& p) {
  WriteToolName(p, "circle ");
  MouseRegs& r = p.regs;
  for (;;) {
    // The centre's dot is in the default colour.
    if (!PollForRightPress(p, p.screen.defaultColour())) continue;
    const int16_t radius = RoundedDistance(p.PointerX - p.AnchorX, r.y - p.AnchorY);
    {
      TrapDeferral oneStep = p.OneStep();
      p.screen.DrawCircle(p.AnchorX, p.AnchorY, radius, p.CurrentColour);
      p.log.Append({static_cast<int16_t>(OpKind::Circle), p.AnchorX, p.AnchorY, radius,
                    p.CurrentColour, 1, 0, ""});
    }
    p.PixelPause(0, 1, int64_t{p.ButtonDelay} + 1, false);
  }
}

void CircleMenu(Program& p) {
  RestoreUnderMenu(p);
  CircleKey(p);
}

}  // namespace velmora
