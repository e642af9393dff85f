#include "tools/tiling.h"

#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

// Not built yet: the line tool, after the screen under the menu is put back.
void TilingMenu(Program& p) {
  RestoreUnderMenu(p);
  p.enter(Entry::LineKey);
}

}  // namespace velmora
