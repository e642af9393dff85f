#include "blocks/animation.h"

#include "design/records.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

namespace {

// The pause after each cut and stamp: ButtonDelay + 1 pixel calls at a
// point of the top text row, which the next poll writes over.
struct PausePoint {
  int x, y;
  bool set;  // SetPixel in the default colour, or ResetPixel
};
constexpr PausePoint kAfterFrameOneCut = {5, 6, true};
constexpr PausePoint kAfterFrameTwoCut = {6, 5, false};
constexpr PausePoint kAfterFrameOneStamp = {4, 5, false};
constexpr PausePoint kAfterFrameTwoStamp = {5, 4, false};

void Pause(Program& p, const PausePoint& at) {
  p.ToolPause(at.x, at.y, int64_t{p.ButtonDelay} + 1, at.set);
}

void PollUntil(Program& p, int16_t buttons) {
  do PollPointer(p);
  while (p.regs.buttons != buttons);
}

// A frame between two corners (left press, then right press) taken into
// its buffer and put on itself at the second corner, which cuts it out of
// the picture. A frame too large for its buffer is not taken; the buffer's
// earlier content is put instead.
void CutFrame(Program& p, int frame, const PausePoint& pause) {
  PollUntil(p, 1);
  p.AnchorX = p.PointerX;
  p.AnchorY = p.regs.y;
  PollUntil(p, 2);
  p.Record(records::FrameCapture(frame, p.AnchorX, p.AnchorY, p.PointerX, p.regs.y));
  Pause(p, pause);
}

}  // namespace

void Animation(Program& p) {
  RestoreUnderMenu(p);
  WriteToolName(p, "ANIMA.");
  CutFrame(p, 1, kAfterFrameOneCut);
  CutFrame(p, 2, kAfterFrameTwoCut);
  // Each poll with a button held stamps once more, so a drag leaves a
  // recorded trail. Stamps overwrite; one past the edge is not shown but
  // is recorded all the same. The records carry frame two's first corner,
  // which replay does not read.
  for (;;) {
    PollPointer(p);
    const int16_t buttons = p.regs.buttons;
    if (buttons != 1 && buttons != 2) continue;
    const int frame = buttons;
    p.Record(records::FrameShow(frame, p.AnchorX, p.AnchorY, p.PointerX, p.regs.y));
    Pause(p, frame == 1 ? kAfterFrameOneStamp : kAfterFrameTwoStamp);
  }
}

}  // namespace velmora
