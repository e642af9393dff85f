#include "shell/program.h"

#include "record/replay.h"
#include "record/undo.h"
#include "shell/startup.h"
#include "tools/line_circle.h"
#include "tools/rose.h"

namespace velmora {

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

Program::Program(Host& host) : Platform(host) {}

void Program::enter(Entry entry) {
  throw Transfer{entry};
}

TrapDeferral Program::OneStep() {
  keyboard.step();
  return TrapDeferral(keyboard);
}

namespace {

// Starts the flow of an entry. Flows never return; one that did would
// leave the program in the line tool.
void Start(Program& p, Entry entry) {
  switch (entry) {
    case Entry::LineKey:
      LineKey(p);
    case Entry::LineMenu:
      LineMenu(p);
    case Entry::LineLoop:
      LineLoop(p);
    case Entry::CircleKey:
      CircleKey(p);
    case Entry::CircleMenu:
      CircleMenu(p);
    case Entry::RoseMenu:
      RoseMenu(p);
    case Entry::Display:
      p.screen.ClearScreen();
      Display(p);
    case Entry::NewDesign:
      p.screen.ClearScreen();
      NewDesign(p);
    case Entry::Redraw:
      Redraw(p);
    case Entry::RedrawAfterUndo:
      RedrawAfterUndo(p);
    case Entry::UndoOne:
      UndoOne(p);
    case Entry::UndoMany:
      UndoMany(p);
    // Tools still to come: their key entries start the line tool, their
    // menu entries put back the screen under the menu first.
    case Entry::EllipseKey:
    case Entry::FillBoxKey:
    case Entry::BoxKey:
    case Entry::PaintKey:
      LineKey(p);
    case Entry::EllipseMenu:
    case Entry::FillBoxMenu:
    case Entry::BoxMenu:
    case Entry::PaintMenu:
    case Entry::TilingMenu:
    case Entry::LetterMenu:
    case Entry::SecondMenu:
      LineMenu(p);
  }
  LineKey(p);
}

}  // namespace

Program::RunResult Program::run() {
  try {
    Entry next = StartUp(*this);
    for (;;) {
      try {
        Start(*this, next);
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
