#include "history/undo.h"

#include <string>

#include "history/replay.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

void UndoMany(Program& p) {
  RestoreUnderMenu(p);
  p.screen.MoveTextCursor(1, 1);
  p.screen.PrintText(std::string(17, ' '), true);
  p.screen.MoveTextCursor(1, 1);
  const int16_t n = p.keyboard.InputNumber("How many  ");
  // The log keeps its count within 0..2000: more than there is removes
  // everything, a negative number brings back at most up to 2000.
  p.log.DropLast(n);
  RedrawAfterUndo(p);
}

void UndoOne(Program& p) {
  p.log.DropLast(1);
  RedrawAfterUndo(p);
}

void RedrawAfterUndo(Program& p) {
  p.screen.ClearScreen();
  const layout::Rect& w = layout::kNormalWindow;
  p.screen.SetLogicalWindow(w.left, w.top, w.right, w.bottom);
  p.screen.SetViewport(0, 0, p.profile.maxX, 199);
  p.ReplaySpeed = 1;
  Redraw(p);
}

void NewDesign(Program& p) {
  p.log.ClearLog();
  p.enter(Entry::LineKey);
}

}  // namespace velmora
