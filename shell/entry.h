#pragma once
// Every place a flow of the program can start, and every action a menu row
// or a function key names. The entries table, at the program's top
// (app/entries.cpp), maps each to its flow and is handed to Program.
#include <cstddef>
#include <span>

namespace velmora {

class Program;

enum class Entry {
  // The first menu's tools. A key entry writes the tool's name and starts
  // its loop; a menu entry first puts back the screen under the menu.
  LineKey,
  LineMenu,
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
  UndoOne,  // F10

  // Actions that return to the flow they interrupted.
  ColourChoiceKey,   // F5
  ColourChoiceMenu,  // "COLOR   F5"
  DotGrid,           // F7
  ScreenColourKey,   // F9

  // The second menu's items.
  MirrorHorizontal,
  MirrorVertical,
  DoubleHorizontal,
  DoubleVertical,
  Copying,
  Moving,
  Animation,
  SaveMovie,
  LoadMovie,
  OpenMovie,  // a movie file opened from outside (the command line, a drop): LOAD MOVIE's load
  About,
  Zoom,
  UndoMany,  // "UNDO  F10"
  Quit,
};

// Thrown by Program::enter; the trampoline starts `entry`. Not an error:
// it does not derive from std::exception.
struct Transfer {
  Entry entry;
};

inline constexpr std::size_t kEntryCount = static_cast<std::size_t>(Entry::Quit) + 1;

// One row of the entries table: the flow an entry starts. A flow that
// replaces the running one never returns; an action that returns does.
struct EntryRow {
  Entry entry;
  void (*flow)(Program& p);
  bool returns;  // an action that returns to the flow it interrupted
};

// The entries table, row i for the entry numbered i.
using EntryTable = std::span<const EntryRow, kEntryCount>;

}  // namespace velmora
