#include "history/zoom.h"

#include "design/kinds.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

void DrawZoomed(Program& p) {
  const DrawTarget target = p.drawTarget();
  const int total = p.log.recordCount();
  for (int i = 1; i <= total; ++i) {
    const OpRecord record = p.log.record(i);
    p.copyWorkingVariables(record);
    if (RowFor(record.kind).drawnByZoom) DrawRecord(target, record);
  }
}

void Zoom(Program& p) {
  RestoreUnderMenu(p);
  p.EmptyCount(kZoomPauseSteps);

  // The first corner comes from the poll, so it is clamped like any
  // pointer position (and the menu corner still opens the menu).
  MouseRegs& r = p.regs;
  do {
    PollPointer(p);
    p.AnchorX = p.PointerX;
    p.AnchorY = r.y;
  } while (r.buttons == 0);

  // The drag reads the driver itself: no status line, no cross, and the
  // second corner is not clamped. The outline is drawn and taken away in
  // each pass.
  for (;;) {
    r.fn = 3;
    p.mouse.CallMouse(r);
    p.PointerX = static_cast<int16_t>(RawToLogicalX(r.x));
    if (r.buttons != 1) break;
    p.screen.DrawBox(p.AnchorX, p.AnchorY, p.PointerX, r.y, 1, kZoomOutlineStyle);
    p.screen.DrawBox(p.AnchorX, p.AnchorY, p.PointerX, r.y, 0, kZoomOutlineStyle);
  }

  // A rectangle of no width or height cannot be a window: the one in force
  // stays.
  p.screen.ClearScreen();
  p.screen.SetViewport(0, 0, p.profile.maxX, 199);
  p.screen.SetLogicalWindow(p.AnchorX, p.AnchorY, p.PointerX, r.y);

  DrawZoomed(p);
  p.enter(Entry::LineLoop);
}

}  // namespace velmora
