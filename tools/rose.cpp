#include "tools/rose.h"

#include <string>

#include "design/records.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/program.h"
#include "tools/line_circle.h"
#include "tools/two_button.h"

namespace velmora {

namespace {

// The radius to the pointer, then the petals asked for over a cleared
// status line; the curve is drawn by the record's row, the rose renderer.
void DrawRoseToPointer(Program& p) {
  const int16_t radius = RoundedDistance(p.PointerX - p.AnchorX, p.regs.y - p.AnchorY);
  p.screen.MoveTextCursor(1, 1);
  p.screen.PrintText(std::string(19, ' '), true);
  p.screen.MoveTextCursor(1, 1);
  const int16_t petals = p.keyboard.InputNumber("How many ");
  p.Record(records::Rose(p.AnchorX, p.AnchorY, radius, p.CurrentColour, petals, p.EllipseDx));
}

constexpr TwoButtonTool kRose = {"rose   ",
                                 TwoButtonTool::LeftPress::DotInCurrentColour,
                                 DrawRoseToPointer,
                                 {TwoButtonTool::Pause::Length::None, 0, 0, false}};

}  // namespace

void RoseMenu(Program& p) {
  RunToolMenu(p, kRose);
}

}  // namespace velmora
