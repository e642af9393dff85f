#include "shell/function_keys.h"

#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

void BindFunctionKeys(Program& p) {
  Keyboard& k = p.keyboard;
  k.TrapFunctionKey(1, [&p] { p.enter(Entry::LineKey); });
  k.TrapFunctionKey(2, [&p] { p.enter(Entry::CircleKey); });
  k.TrapFunctionKey(3, [&p] { p.enter(Entry::FillBoxKey); });
  k.TrapFunctionKey(4, [&p] { p.enter(Entry::BoxKey); });
  k.TrapFunctionKey(5, [&p] { ColourChoiceKey(p); });
  k.TrapFunctionKey(6, [&p] { p.enter(Entry::PaintKey); });
  k.TrapFunctionKey(7, [&p] { DotGrid(p); });
  k.TrapFunctionKey(8, [&p] { p.enter(Entry::EllipseKey); });
  k.TrapFunctionKey(9, [&p] { ScreenColourKey(p); });
  k.TrapFunctionKey(10, [&p] { p.enter(Entry::UndoOne); });
}

void DotGrid(Program& p) {
  // Dots beyond logical x 319 (the 640-wide display) are clipped.
  for (int y = 0; y <= 190; y += 10)
    for (int x = 0; x <= p.profile.maxX; x += 10) p.screen.SetPixel(x, y);
  PollPointer(p);
}

void ColourChoiceKey(Program& p) {
  PollPointer(p);
}

void ColourChoiceMenu(Program& p) {
  RestoreUnderMenu(p);
  ColourChoiceKey(p);
}

void ScreenColourKey(Program& p) {
  PollPointer(p);
}

}  // namespace velmora
