#pragma once
// The program's whole state, alive for the whole run, and its top: the
// trampoline that starts each flow the running flow hands over to.
//
// Names on Program, and on the Platform it is, follow one scheme:
// - PascalCase: types; the services, calls that reach the machine (the
//   screen's DrawLine and PutBlock, PlayTone, ListFiles, EndProgram, Wait,
//   Hold, the pauses PixelPause and EmptyCount, and Program's own Record
//   and SetNormalView, which are made of them), so that a PascalCase call
//   is one a function key may interrupt; and the program-wide state, under
//   the names the program has always given it (CurrentColour, AnchorX,
//   PointerX, MainBlock, SelectState ...), which keep those names.
// - lowerCamelCase: the program's own machinery, which reaches no machine:
//   the trampoline (run, enter, call, returns), the parts and values it
//   holds (screen, keyboard, log, profile, regs), record fields and profile
//   fields, and helpers such as drawTarget and copyWorkingVariables.
// - A trailing underscore: private members (entries_).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "design/kinds.h"
#include "design/operation_log.h"
#include "platform/block.h"
#include "platform/mouse_regs.h"
#include "platform/platform.h"
#include "shell/entry.h"
#include "shell/layout.h"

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

// Where the copy and move tools stand in choosing a block (SelectState):
// shared by both and kept from one use of either to the next. The states
// keep their numbers 0, 2 and 3; there is no state 1.
enum class BlockSelection : int16_t {
  None = 0,         // at the start: no corner chosen yet
  FirstCorner = 2,  // a right press takes the block from the first corner
  Taken = 3,        // a right press drags the block taken last
};

class Program : public Platform {
 public:
  enum class RunResult { Ended, Stopped };

  // `entries` is the table of the flows each entry starts, handed down by
  // the program's top.
  Program(Host& host, EntryTable entries);

  // From the title screen until the program ends (EndProgram: Ended) or the
  // host stops it (Stopped).
  RunResult run();

  // Hands the flow over to an entry: nothing of the running flow is finished.
  [[noreturn]] void enter(Entry entry);
  // Runs an action that returns (the colour choice, the dot grid, the
  // screen colour step) here and now.
  void call(Entry entry) { entries_[static_cast<std::size_t>(entry)].flow(*this); }
  // Whether an entry is an action that returns (call) or a flow that
  // replaces the running one (enter).
  bool returns(Entry entry) const { return entries_[static_cast<std::size_t>(entry)].returns; }

  // A tool's shape and its record as one step: the record is drawn by its
  // kind's row (as replay draws it, without pauses) and appended, with no
  // key taking effect in between.
  void Record(const OpRecord& record);
  // As Record, for a tool whose own steps draw the shape (the letter tool
  // typing its text): `draw` runs and gives the record, which is appended.
  void Record(const std::function<OpRecord()>& draw);

  // The screen and block buffers records are drawn on, with this pacing.
  DrawTarget drawTarget(Pacing* pacing = nullptr) {
    return DrawTarget{screen, MainBlock, SecondBlock, profile.textCellWidth, pacing};
  }
  // Replay's working variables: the anchor from p1, p2, the pointer from
  // p3, p4, the tile from the text.
  void copyWorkingVariables(const OpRecord& record);
  // The normal view: the viewport of the whole screen, the window (0, 0)-
  // (319, 199).
  void SetNormalView();

  // --- state, global for the whole run -----------------------------------
  OperationLog log;
  DisplayProfile profile;
  MouseRegs regs;
  int16_t PointerX = 0;

  int16_t CurrentColour = 0;
  int16_t PaintColour = 0;
  int16_t ButtonDelay = 0;
  layout::Rect MenuRect{};
  int16_t AnchorX = 0;
  int16_t AnchorY = 0;
  int16_t MenuIndex = 0;
  int16_t ReplaySpeed = 0;
  int16_t EllipseDx = 0;
  int16_t EllipseDy = 0;
  int16_t EllipseRadius = 0;
  int16_t ColourKeyCount = 0;
  int16_t ColourKeyValue = 0;
  BlockSelection SelectState = BlockSelection::None;
  int16_t SpeedAnswer = 0;
  std::string CurrentTile;

  // What the user asked for from outside the program. StartDisplay, set
  // before run() (the command line's -d), is the display choice made
  // beforehand: 1, 2 or 3 skips the title screen, 0 shows it. OpenedMovie
  // is a movie file to load as LOAD MOVIE loads one: set before run() it
  // is loaded once the display is set up; a file dropped on the window
  // sets it at the step boundary where its trap fires.
  int16_t StartDisplay = 0;
  std::optional<std::string> OpenedMovie;

  Block MenuBar{Block::kMaxWords};
  Block PointerCross{Block::kMaxWords};
  Block SelectionBar{Block::kMaxWords};
  Block MainBlock{layout::kMainBlockWords};
  Block SecondBlock{layout::kSecondBlockWords};

 private:
  EntryTable entries_;
};

}  // namespace velmora
