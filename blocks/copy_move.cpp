#include "blocks/copy_move.h"

#include <string_view>

#include "design/records.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/rounding.h"
#include "platform/screen.h"
#include "shell/one_step.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

namespace {

// What differs between the two tools.
struct BlockTool {
  bool moves;  // the move erases the source, records every drag step and
               // waits ButtonDelay / 5 pixel calls a step; the copy counts 200
  std::string_view dragLabel;
};

constexpr BlockTool kCopy = {false, "COPY TO"};
constexpr BlockTool kMove = {true, "MOVE TO"};

constexpr int kCopyDragCount = 200;

// The wait of one drag step. Both count in AnchorY, which is why a drag
// leaves it at 201 (copy) or n + 1 (move, 1 when n is below 1).
void DragWait(Program& p, const BlockTool& tool) {
  if (!tool.moves) {
    p.EmptyCount(kCopyDragCount);
    p.AnchorY = kCopyDragCount + 1;
    return;
  }
  const int64_t n = RoundHalfEven(p.ButtonDelay / 5.0L);
  p.PixelPause(1, 6, n, false);
  p.AnchorY = static_cast<int16_t>(n < 1 ? 1 : n + 1);
}

// The block follows the pointer while the right button is held, then is
// dropped by exclusive-or where it is released. The pointer is read from
// the driver: no poll, no clamping, no menu corner, and both buttons just
// end the drag.
//
// A move records each step. Near the end of the log the steps stop being
// recorded once only the drop's slot is left within the 2000 records the
// log keeps; and when even the drop does not fit, the whole operation
// (take, steps, drop) is taken back off the log, as the poll drops any
// operation made at a full log. The log so never keeps a lift without its
// drop, and never stores beyond its slots.
void Drag(Program& p, const BlockTool& tool, int16_t countBefore) {
  MouseRegs& r = p.regs;
  do {
    // Shown, waited on and hidden as one step: a key then takes effect
    // with the block off the screen.
    const OneStep step(p);
    r.fn = 3;
    p.mouse.CallMouse(r);
    p.PointerX = static_cast<int16_t>(RawToLogicalX(r.x));
    p.screen.PutBlock(p.PointerX, r.y, p.MainBlock, PutAction::Xor);
    WriteToolName(p, tool.dragLabel);
    DragWait(p, tool);
    p.PlayTone(600, 0.5);
    p.screen.PutBlock(p.PointerX, r.y, p.MainBlock, PutAction::Xor);
    if (tool.moves && p.log.recordCount() < OperationLog::kCapacity - 1)
      p.log.Append(records::BlockStep(p.PointerX, r.y));
  } while (r.buttons == 2);
  p.Record(records::BlockStamp(p.PointerX, r.y));
  if (p.log.recordCount() > OperationLog::kCapacity)
    p.log.DropLast(p.log.recordCount() - countBefore);
  // A failing put or take is skipped and the tool goes on: the program's
  // one error rule, in force here as everywhere.
}

[[noreturn]] void RunBlockTool(Program& p, const BlockTool& tool) {
  MouseRegs& r = p.regs;
  RestoreUnderMenu(p);
  WriteToolName(p, "D.& R. ");  // the lower-right corner first
  for (;;) {
    PollPointer(p);
    if (r.buttons == 0) continue;
    if (r.buttons == 1) {
      // Held, the button keeps moving the first corner with the pointer.
      p.AnchorX = p.PointerX;
      p.AnchorY = r.y;
      WriteToolName(p, "U.& L. ");  // then the upper-left one
      p.SelectState = BlockSelection::FirstCorner;
      continue;
    }
    const int16_t countBefore = p.log.recordCount();
    if (p.SelectState == BlockSelection::FirstCorner) {
      // The take (and the move's erase at the second corner) is the
      // record's own drawing. A block too large for MainBlock is not
      // taken: the buffer keeps what it held, and that is what is erased
      // and dragged.
      const OpRecord take = tool.moves
                                ? records::BlockLift(p.AnchorX, p.AnchorY, p.PointerX, r.y)
                                : records::BlockCapture(p.AnchorX, p.AnchorY, p.PointerX, r.y);
      p.Record(take);
      p.SelectState = BlockSelection::Taken;
    }
    // Without a new take the block already held is dragged again: repeated
    // stamping, or the screen under the menu right after the tool starts.
    Drag(p, tool, countBefore);
  }
}

}  // namespace

void Copying(Program& p) {
  RunBlockTool(p, kCopy);
}

void Moving(Program& p) {
  RunBlockTool(p, kMove);
}

}  // namespace velmora
