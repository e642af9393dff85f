#pragma once
// What every tool's two entries do first: the menu entry puts back the
// screen under the closed menu, the key entry writes the tool's name at
// row 1, column 33.
#include <string_view>

#include "shell/program.h"

namespace velmora {

inline void RestoreUnderMenu(Program& p) {
  p.screen.PutBlock(p.MenuRect.left, p.MenuRect.top, p.MainBlock, PutAction::Overwrite);
}

inline void WriteToolName(Program& p, std::string_view name) {
  p.screen.MoveTextCursor(1, layout::kToolNameColumn);
  p.screen.PrintText(name, true);
}

}  // namespace velmora
