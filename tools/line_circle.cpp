#include "tools/line_circle.h"

#include <cmath>

#include "design/records.h"
#include "platform/rounding.h"
#include "shell/program.h"
#include "tools/two_button.h"

namespace velmora {

int16_t RoundedDistance(int dx, int dy) {
  const int64_t squares = int64_t{dx} * dx + int64_t{dy} * dy;
  return RoundToInt16(std::sqrt(static_cast<long double>(squares)));
}

namespace {

// A segment from the anchor to the pointer; the pointer becomes the anchor,
// so a held right button draws a connected line.
void DrawLineToPointer(Program& p) {
  p.Record(records::Line(p.AnchorX, p.AnchorY, p.PointerX, p.regs.y, p.CurrentColour));
  p.AnchorX = p.PointerX;
  p.AnchorY = p.regs.y;
}

// A circle around the anchor through the pointer; the centre stays, so a
// held right button draws concentric circles.
void DrawCircleToPointer(Program& p) {
  const int16_t radius = RoundedDistance(p.PointerX - p.AnchorX, p.regs.y - p.AnchorY);
  p.Record(records::Circle(p.AnchorX, p.AnchorY, radius, p.CurrentColour));
}

using Tool = TwoButtonTool;
using Pause = Tool::Pause;

// The line's pause is ButtonDelay / 2 dots at (0, 0), 15 at start-up.
constexpr Tool kLine = {"line   ",
                        Tool::LeftPress::TrackThenDraw,
                        DrawLineToPointer,
                        {Pause::Length::HalfDelay, 0, 0, true}};
constexpr Tool kCircle = {"circle ",
                          Tool::LeftPress::DotInDefaultColour,
                          DrawCircleToPointer,
                          {Pause::Length::DelayPlusOne, 0, 1, false}};

}  // namespace

void LineKey(Program& p) {
  RunToolKey(p, kLine);
}

void LineMenu(Program& p) {
  RunToolMenu(p, kLine);
}

void LineLoop(Program& p) {
  RunToolLoop(p, kLine);
}

void CircleKey(Program& p) {
  RunToolKey(p, kCircle);
}

void CircleMenu(Program& p) {
  RunToolMenu(p, kCircle);
}

}  // namespace velmora
