#include "tools/paint.h"

#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

// Not built yet: the line tool, after the screen under the menu is put back.
void PaintKey(Program& p) {
  p.enter(Entry::LineKey);
}

void PaintMenu(Program& p) {
  RestoreUnderMenu(p);
  p.enter(Entry::LineKey);
}

void ScreenColourKey(Program& p) {
  PollPointer(p);
}

}  // namespace velmora
