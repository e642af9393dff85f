#pragma once
// The program's whole state, alive for the whole run, and its top: the
// trampoline that starts each flow the running flow hands over to.
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "record/operation_log.h"
#include "shell/entry.h"

namespace velmora {

// The display chosen at start-up; written once, then only read.
struct DisplayProfile {
  int16_t display = 0;  // 1, 2 or 3: the choice itself
  int16_t screenMode = 0;
  int16_t maxX = 0;  // largest physical pixel column
  int16_t topColour = 0;
  int16_t topPaintColour = 0;
  int16_t menuColumnOffset = 0;
  int16_t textCellWidth = 0;  // logical x units per text column
};

// Profile of display choice 1, 2 or 3.
DisplayProfile ProfileFor(int choice);

class Program : public Platform {
 public:
  enum class RunResult { Ended, Stopped };

  explicit Program(Host& host);

  // From the title screen until the program ends (EndProgram: Ended) or the
  // host stops it (Stopped).
  RunResult run();

  // Hands the flow over to an entry: nothing of the running flow is finished.
  [[noreturn]] void enter(Entry entry);

  // Runs a function key that is waiting, then holds the keys back: what is
  // drawn and recorded while the result lives is one step.
  [[nodiscard]] TrapDeferral OneStep();

  // --- state, global for the whole run -----------------------------------
  OperationLog log;
  DisplayProfile profile;
  MouseRegs regs;
  int16_t PointerX = 0;

  int16_t CurrentColour = 0;
  int16_t PaintColour = 0;
  int16_t ButtonDelay = 0;
  struct Rect {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
  } MenuRect;
  int16_t AnchorX = 0;
  int16_t AnchorY = 0;
  int16_t MenuIndex = 0;
  int16_t ReplaySpeed = 0;
  int16_t EllipseDx = 0;
  int16_t EllipseDy = 0;
  int16_t EllipseRadius = 0;
  std::string CurrentTile;

  Block MenuBar{Block::kMaxWords};
  Block PointerCross{Block::kMaxWords};
  Block SelectionBar{Block::kMaxWords};
  Block MainBlock{4501};
  Block SecondBlock{3801};
};

}  // namespace velmora
