#include "tools/ellipse.h"

#include <cstdlib>

#include "design/records.h"
#include "shell/program.h"
#include "tools/line_circle.h"
#include "tools/two_button.h"

namespace velmora {

namespace {

// The distances outlive the tool (the letter and rose tools record them).
// The radius is the true distance, taken before a zero dx is raised to 1,
// so the aspect dy / dx is always defined.
void DrawEllipseToPointer(Program& p) {
  int16_t dx = static_cast<int16_t>(std::abs(p.PointerX - p.AnchorX));
  const int16_t dy = static_cast<int16_t>(std::abs(p.regs.y - p.AnchorY));
  p.EllipseRadius = RoundedDistance(dx, dy);
  if (dx < 1) dx = 1;
  p.EllipseDx = dx;
  p.EllipseDy = dy;
  p.Record(records::Ellipse(p.AnchorX, p.AnchorY, p.EllipseRadius, p.CurrentColour, dy, dx));
}

constexpr TwoButtonTool kEllipse = {"ellipse",
                                    TwoButtonTool::LeftPress::DotInCurrentColour,
                                    DrawEllipseToPointer,
                                    {TwoButtonTool::Pause::Length::DelayPlusOne, 2, 1, false}};

}  // namespace

void EllipseKey(Program& p) {
  RunToolKey(p, kEllipse);
}

void EllipseMenu(Program& p) {
  RunToolMenu(p, kEllipse);
}

}  // namespace velmora
