#include "tools/anchor.h"

#include "shell/pointer_poll.h"
#include "shell/program.h"

namespace velmora {

bool PollForRightPress(Program& p, int dotColour) {
  PollPointer(p);
  if (p.regs.buttons == 0) return false;
  if (p.regs.buttons == 1) {
    p.AnchorX = p.PointerX;
    p.AnchorY = p.regs.y;
    p.screen.SetPixel(p.AnchorX, p.AnchorY, dotColour);
    return false;
  }
  return true;  // the poll never returns with both buttons down
}

}  // namespace velmora
