/*
 * Supplies two table rows, a drawing function and a pause each, that turn the shared two-button
 * loop into a filled box tool and an outlined one. The entries just pick a row, and control does
 * not come back from them.
 */
#include "tools/boxes.h"

#include "design/records.h"
#include "shell/program.h"
#include "tools/two_button.h"

namespace velmora {

namespace {

// The far corner's y is still in the mouse registers from the loop's last poll, so no other mouse
// call may come before this read.
void DrawFilledBoxToPointer(Program& p) {
  p.Record(records::FilledBox(p.AnchorX, p.AnchorY, p.PointerX, p.regs.y, p.CurrentColour));
}

void DrawBoxToPointer(Program& p) {
  p.Record(records::Box(p.AnchorX, p.AnchorY, p.PointerX, p.regs.y, p.CurrentColour));
}

// The two tools differ in label, drawing (and so kind) and pause point.
using Tool = TwoButtonTool;
using Pause = Tool::Pause;
constexpr Tool kFillBox = {"fillbox",
                           Tool::LeftPress::DotInCurrentColour,
                           DrawFilledBoxToPointer,
                           {Pause::Length::DelayPlusOne, 1, 0, false}};
constexpr Tool kBox = {"box    ",
                       Tool::LeftPress::DotInCurrentColour,
                       DrawBoxToPointer,
                       {Pause::Length::DelayPlusOne, 2, 1, false}};

}  // namespace

void FillBoxKey(Program& p) {
  RunToolKey(p, kFillBox);
}

void FillBoxMenu(Program& p) {
  RunToolMenu(p, kFillBox);
}

void BoxKey(Program& p) {
  RunToolKey(p, kBox);
}

void BoxMenu(Program& p) {
  RunToolMenu(p, kBox);
}

}  // namespace velmora
