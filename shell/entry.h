#pragma once
// Every place a flow of the program can start.

namespace velmora {

enum class Entry {
  LineKey,
  LineMenu,
  LineLoop,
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
  Display,
  NewDesign,
  SecondMenu,
  Redraw,
  RedrawAfterUndo,
  UndoOne,
  UndoMany,
};

// Thrown by Program::enter; the trampoline starts `entry`.
struct Transfer {
  Entry entry;
};

}  // namespace velmora
