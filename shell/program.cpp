/*
 * Runs the program as a chain of flows. run() calls an entry, and a flow hands over by throwing a
 * Transfer, which unwinds the stack to the loop before the next flow starts. Both forms of Record
 * draw and log a shape within one step.
 */
#include "shell/program.h"

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/one_step.h"
#include "shell/startup.h"

namespace velmora {

// Any choice other than 2 or 3 gets display 1.
DisplayProfile ProfileFor(int choice) {
  switch (choice) {
    case 2:
      return {2, 2, 639, 1, 1, 18, 4};
    case 3:
      return {3, 7, 319, 16, 16, 0, 8};
    default:
      return {1, 1, 319, 3, 3, 0, 8};
  }
}

Program::Program(Host& host, EntryTable entries) : Platform(host), entries_(entries) {}

void Program::enter(Entry entry) {
  throw Transfer{entry};
}

void Program::Record(const OpRecord& record) {
  const OneStep step(*this);
  // Drawn before it is logged, so a drawing that throws adds no record.
  DrawRecord(drawTarget(), record);
  log.Append(record);
}

void Program::Record(const std::function<OpRecord()>& draw) {
  const OneStep step(*this);
  log.Append(draw());
}

void Program::copyWorkingVariables(const OpRecord& record) {
  AnchorX = record.p1;
  AnchorY = record.p2;
  PointerX = record.p3;
  regs.y = record.p4;
  if (CurrentTile != record.text) CurrentTile = record.text;
}

void Program::SetNormalView() {
  const layout::Rect& w = layout::kNormalWindow;
  // With maxX 639 the viewport is 640 pixels wide over a window of 320 units, two pixels to a
  // unit.
  screen.SetViewport(0, 0, profile.maxX, 199);
  screen.SetLogicalWindow(w.left, w.top, w.right, w.bottom);
}

Program::RunResult Program::run() {
  try {
    Entry next = StartUp(*this);
    if (OpenedMovie) next = Entry::OpenMovie;
    for (;;) {
      try {
        call(next);
        // A flow that ended (only an action that returns can) leaves the
        // program in the line tool.
        next = Entry::LineKey;
      } catch (const Transfer& transfer) {
        next = transfer.entry;
      }
    }
  } catch (const ProgramEnd&) {
    return RunResult::Ended;
  } catch (const HostShutdown&) {
    return RunResult::Stopped;
  }
}

}  // namespace velmora
