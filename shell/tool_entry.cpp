/*
 * Two drawing helpers: one counts on MainBlock still holding what the menu covered, the other
 * prints on the top text row.
 */
#include "shell/tool_entry.h"

#include "platform/screen.h"
#include "shell/program.h"

namespace velmora {

void RestoreUnderMenu(Program& p) {
  p.screen.PutBlock(p.MenuRect.left, p.MenuRect.top, p.MainBlock, PutAction::Overwrite);
}

void WriteToolName(Program& p, std::string_view name) {
  p.screen.MoveTextCursor(1, layout::kToolNameColumn);
  p.screen.PrintText(name, true);
}

}  // namespace velmora
