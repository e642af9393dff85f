#pragma once
// Replay: the picture rebuilt from the operation log, record 1 first, with
// a pause of ReplaySpeed + 1 pixel resets before most records. Redraw is
// the one way the picture is rebuilt at normal scale.
#include "design/kinds.h"
#include "design/operation_log.h"

namespace velmora {

class Program;

// "DISPLAY   ": asks "How slow (1 to 100) ?", then redraws at that speed.
[[noreturn]] void Display(Program& p);

// Clears the screen, restores the viewport and the logical window (0, 0)-
// (319, 199), replays records 1 to the count taken at the start, then
// enters the line tool.
[[noreturn]] void Redraw(Program& p);
// Redraw without its end: the picture rebuilt, the flow still here (for a
// host that shows a loaded design before the line tool starts).
void RedrawRecords(Program& p);

// One record as replay draws it: the remaining count (recordCount - slot)
// at row 1, column 25, the working variables copied, then the record's row
// drawn with the replay's pauses and tones.
void ReplayRecord(Program& p, int slot);
// The same, reading the slot into `record`; a replay passes one record for
// all its slots, so that no record's text is copied into a new string.
void ReplayRecord(Program& p, int slot, OpRecord& record);

// A drawing that can stand in for a record's row once its general pause is
// taken, giving the same pixels by other means (velmora-render's, where no
// key can see the steps in between).
class StandInDrawing {
 public:
  // True when it has drawn the record; false leaves it to the row.
  virtual bool Draw(const DrawTarget& target, const OpRecord& record) = 0;

 protected:
  ~StandInDrawing() = default;
};
// ReplayRecord with a stand-in (null: none).
void ReplayRecord(Program& p, int slot, OpRecord& record, StandInDrawing* standIn);

}  // namespace velmora
