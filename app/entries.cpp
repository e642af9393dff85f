/*
 * Binds each entry to the function that starts its flow and to a flag telling whether that flow is
 * an action that returns, all in one compile-time array. EntryRows hands the array out as the
 * table a Program is made with, while EntryReturns reads the flag straight from the same array.
 * Both rest on an entry's number being its row index, so the build stops if a row is absent or out
 * of place.
 */
#include "app/entries.h"

#include <array>

#include "blocks/animation.h"
#include "blocks/copy_move.h"
#include "blocks/doubling.h"
#include "blocks/mirror.h"
#include "blocks/second_menu.h"
#include "history/movie_commands.h"
#include "history/replay.h"
#include "history/undo.h"
#include "history/zoom.h"
#include "platform/screen.h"
#include "shell/function_keys.h"
#include "shell/program.h"
#include "tools/boxes.h"
#include "tools/colour_choice.h"
#include "tools/ellipse.h"
#include "tools/letter.h"
#include "tools/line_circle.h"
#include "tools/paint.h"
#include "tools/rose.h"
#include "tools/tiling.h"
#include "utilities/about.h"

namespace velmora {

namespace {

// "DISPLAY   " and "NEW DESIGN" clear the screen instead of putting back
// the area under the menu.
void DisplayItem(Program& p) {
  // The clear has to come first, or it would wipe anything Display puts on the screen. The row is
  // marked false for returning, so don't count on code placed after the call.
  p.screen.ClearScreen();
  Display(p);
}

void NewDesignItem(Program& p) {
  p.screen.ClearScreen();
  NewDesign(p);
}

// Wraps the member call in a function taking the Program, the form a row needs.
void Quit(Program& p) {
  p.EndProgram();
}

// clang-format off
constexpr auto kRows = std::to_array<EntryRow>({
  {Entry::LineKey,          LineKey,          false},
  {Entry::LineMenu,         LineMenu,         false},
  {Entry::LineLoop,         LineLoop,         false},
  {Entry::CircleKey,        CircleKey,        false},
  {Entry::CircleMenu,       CircleMenu,       false},
  {Entry::EllipseKey,       EllipseKey,       false},
  {Entry::EllipseMenu,      EllipseMenu,      false},
  {Entry::RoseMenu,         RoseMenu,         false},
  {Entry::FillBoxKey,       FillBoxKey,       false},
  {Entry::FillBoxMenu,      FillBoxMenu,      false},
  {Entry::BoxKey,           BoxKey,           false},
  {Entry::BoxMenu,          BoxMenu,          false},
  {Entry::PaintKey,         PaintKey,         false},
  {Entry::PaintMenu,        PaintMenu,        false},
  {Entry::TilingMenu,       TilingMenu,       false},
  {Entry::LetterMenu,       LetterMenu,       false},
  {Entry::Display,          DisplayItem,      false},
  {Entry::NewDesign,        NewDesignItem,    false},
  {Entry::SecondMenu,       OpenSecondMenu,   false},
  {Entry::Redraw,           Redraw,           false},
  {Entry::RedrawAfterUndo,  RedrawAfterUndo,  false},
  {Entry::UndoOne,          UndoOne,          false},
  {Entry::ColourChoiceKey,  ColourChoiceKey,  true},
  {Entry::ColourChoiceMenu, ColourChoiceMenu, true},
  {Entry::DotGrid,          DotGrid,          true},
  {Entry::ScreenColourKey,  ScreenColourKey,  true},
  {Entry::MirrorHorizontal, MirrorHorizontal, false},
  {Entry::MirrorVertical,   MirrorVertical,   false},
  {Entry::DoubleHorizontal, DoubleHorizontal, false},
  {Entry::DoubleVertical,   DoubleVertical,   false},
  {Entry::Copying,          Copying,          false},
  {Entry::Moving,           Moving,           false},
  {Entry::Animation,        Animation,        false},
  {Entry::SaveMovie,        SaveMovie,        false},
  {Entry::LoadMovie,        LoadMovie,        false},
  {Entry::OpenMovie,        OpenMovie,        false},
  {Entry::About,            About,            false},
  {Entry::Zoom,             Zoom,             false},
  {Entry::UndoMany,         UndoMany,         false},
  {Entry::Quit,             Quit,             false},
});
// clang-format on

// Row i is the entry numbered i, so a flow is found by its entry alone.
constexpr bool RowsInEntryOrder() {
  // Compares each row's own entry number with its index. Swapping the rows of LineKey (0) and
  // LineMenu (1), for example, fails at i = 0.
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (static_cast<std::size_t>(kRows[i].entry) != i) return false;
  return true;
}
// The order check alone can't notice rows lacking at the end, because the shorter array would
// still be in order; the length check covers that.
static_assert(kRows.size() == kEntryCount, "one row for every entry");
static_assert(RowsInEntryOrder(), "rows in the order of the entries");

}  // namespace

EntryTable EntryRows() {
  return EntryTable(kRows);
}

bool EntryReturns(Entry entry) {
  // The index is not checked at run time, so the entry must be a real one, numbered below
  // kEntryCount. ColourChoiceKey, for instance, is row 22 and gives true.
  return kRows[static_cast<std::size_t>(entry)].returns;
}

}  // namespace velmora
