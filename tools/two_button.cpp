/*
 * Runs a tool as an endless cycle of poll, anchor or draw, and pause, taking what differs from the
 * tool's row. The menu entry leads into the key entry and that into the loop. Buttons and y pass
 * between the steps in the shared mouse registers, x in PointerX.
 */
#include "tools/two_button.h"

#include "platform/mouse.h"
#include "platform/rounding.h"
#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

namespace {

// The test follows the store, so the read that ends the press also sets the anchor; the line drawn
// next therefore starts and ends on one point.
void TrackPress(Program& p) {
  MouseRegs& r = p.regs;
  do {
    r.fn = 3;
    p.mouse.CallMouse(r);
    p.PointerX = static_cast<int16_t>(RawToLogicalX(r.x));
    p.AnchorX = p.PointerX;
    p.AnchorY = r.y;
  } while (r.buttons == 1);
}

void PauseAfter(Program& p, const TwoButtonTool::Pause& pause) {
  using Length = TwoButtonTool::Pause::Length;
  int64_t steps = 0;
  switch (pause.length) {
    case Length::None:
      return;
    case Length::DelayPlusOne:
      steps = int64_t{p.ButtonDelay} + 1;
      break;
    case Length::HalfDelay:
      steps = RoundHalfEven(p.ButtonDelay / 2.0L);
      break;
  }
  p.ToolPause(pause.x, pause.y, steps, pause.set);
}

}  // namespace

void RunToolLoop(Program& p, const TwoButtonTool& tool) {
  using Left = TwoButtonTool::LeftPress;
  MouseRegs& r = p.regs;
  for (;;) {
    PollPointer(p);
    if (r.buttons == 0) continue;
    if (r.buttons == 1) {
      if (tool.leftPress == Left::TrackThenDraw) {
        TrackPress(p);
      } else {
        p.AnchorX = p.PointerX;
        p.AnchorY = r.y;
        const int colour =
            tool.leftPress == Left::DotInCurrentColour ? p.CurrentColour : p.screen.defaultColour();
        p.screen.SetPixel(p.AnchorX, p.AnchorY, colour);
        // Back to the poll with no draw or pause: a held left button keeps moving the anchor,
        // leaving a dot at each polled position.
        continue;
      }
    }
    // The poll never returns with both buttons down: this is the right one
    // (or the line tool's released left one).
    tool.draw(p);
    PauseAfter(p, tool.pause);
  }
}

void RunToolKey(Program& p, const TwoButtonTool& tool) {
  WriteToolName(p, tool.label);
  RunToolLoop(p, tool);
}

void RunToolMenu(Program& p, const TwoButtonTool& tool) {
  RestoreUnderMenu(p);
  RunToolKey(p, tool);
}

}  // namespace velmora
