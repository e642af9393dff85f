#pragma once
// Every place a flow of the program can start.

namespace velmora {

enum class Entry {
  LineKey,   // writes "line   " and starts the line loop
  LineMenu,  // puts back the screen under the menu first
  LineLoop,  // the line loop alone (the end of a zoom)
  CircleKey,
  CircleMenu,
  EllipseKey,
  EllipseMenu,
  RoseMenu,
  FillBoxKey,
  FillBoxMenu,
  BoxKey,
  BoxMenu,
  PaintKey,
  PaintMenu,
  TilingMenu,
  LetterMenu,
  Display,     // the menu item: clears the screen, asks the speed, redraws
  NewDesign,   // the menu item: clears the screen, empties the log
  SecondMenu,  // "NEXT MENU "
  Redraw,
  RedrawAfterUndo,
  UndoOne,   // F10
  UndoMany,  // "UNDO  F10" of the second menu
};

// Thrown by Program::enter; the trampoline starts `entry`. Not an error:
// it does not derive from std::exception.
struct Transfer {
  Entry entry;
};

}  // namespace velmora
