#pragma once
// Undo shortens the log and redraws from what is left; NEW DESIGN empties it.

namespace velmora {

class Program;

// "UNDO  F10" of the second menu: asks "How many  " and removes that many.
[[noreturn]] void UndoMany(Program& p);
// F10: removes the last record.
[[noreturn]] void UndoOne(Program& p);
// The redraw tail (also both buttons): speed 1, then Redraw.
[[noreturn]] void RedrawAfterUndo(Program& p);
// "NEW DESIGN": kind 0 in the used slots, count 0, then the line tool.
[[noreturn]] void NewDesign(Program& p);

}  // namespace velmora
