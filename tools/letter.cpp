#include "tools/letter.h"

#include <string>

#include "design/kinds.h"
#include "design/records.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

namespace {

// A click of either button places the text cursor at the cell of the
// point (the record's own rule, so replay writes the text in the same
// cell); the line typed there and its record are one step, so a function
// key pressed while typing takes effect after the record is appended. A
// row or column of 0 cannot be placed: the text goes where the cursor
// stands, row 2, column 1 after the status line.
[[noreturn]] void LetterLoop(Program& p) {
  for (;;) {
    PollPointer(p);
    if (p.regs.buttons == 0) continue;
    const int16_t x = p.PointerX;
    const int16_t y = p.regs.y;
    p.Record([&p, x, y] {
      p.screen.MoveTextCursor(LetterRow(y), LetterColumn(x, p.profile.textCellWidth));
      const std::string text = p.keyboard.InputLine("");
      return records::Letter(p.AnchorX, p.AnchorY, x, y, p.EllipseDy, p.EllipseDx, text);
    });
  }
}

}  // namespace

// The name has six letters: the last of a longer name stays at column 39.
void LetterMenu(Program& p) {
  RestoreUnderMenu(p);
  WriteToolName(p, "LETTER");
  LetterLoop(p);
}

}  // namespace velmora
