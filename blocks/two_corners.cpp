#include "blocks/two_corners.h"

#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

namespace {

void PollUntil(Program& p, int16_t buttons) {
  do PollPointer(p);
  while (p.regs.buttons != buttons);
}

void Sound(Program& p, const TwoCornerTool::Tone& tone) {
  p.PlayTone(tone.frequencyHz, tone.ticks);
}

}  // namespace

void RunTwoCornerTool(Program& p, const TwoCornerTool& tool) {
  RestoreUnderMenu(p);
  WriteToolName(p, tool.label);
  for (;;) {
    // A right press while waiting for the first corner, or a left one while
    // waiting for the second, does nothing.
    PollUntil(p, 1);
    p.AnchorX = p.PointerX;
    p.AnchorY = p.regs.y;
    Sound(p, tool.firstCornerTone);
    PollUntil(p, 2);
    Sound(p, tool.secondCornerTone);
    // The transform is the record's own drawing steps: what the tool leaves
    // is what a replay of the record gives. No poll runs during it, so the
    // menu corner cannot interrupt it, and no key can split it from its record.
    p.Record(tool.record(p.AnchorX, p.AnchorY, p.PointerX, p.regs.y));
  }
}

}  // namespace velmora
