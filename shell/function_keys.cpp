/*
 * Ties the function keys and the open-file trap to entries, and draws the dot grid. A table
 * checked at compile time gives each key its entry, and BindFunctionKeys turns each row into a
 * handler that calls or enters it.
 */
#include "shell/function_keys.h"

#include <array>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"

namespace velmora {

namespace {

constexpr auto kRows = std::to_array<FunctionKeyRow>({
    {1, Entry::LineKey},
    {2, Entry::CircleKey},
    {3, Entry::FillBoxKey},
    {4, Entry::BoxKey},
    {5, Entry::ColourChoiceKey},
    {6, Entry::PaintKey},
    {7, Entry::DotGrid},
    {8, Entry::EllipseKey},
    {9, Entry::ScreenColourKey},
    {10, Entry::UndoOne},
});

constexpr bool RowsInKeyOrder() {
  for (size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].key != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(kRows.size() == Keyboard::kFunctionKeys, "one row for every function key");
static_assert(RowsInKeyOrder(), "row i is key i + 1");

}  // namespace

constinit const std::span<const FunctionKeyRow> kFunctionKeyRows = kRows;

void BindFunctionKeys(Program& p) {
  for (const FunctionKeyRow& row : kFunctionKeyRows) {
    // The handlers run after this loop has ended, so they hold the entry by value; `p` is held by
    // reference and must outlive them.
    const Entry entry = row.entry;
    if (p.returns(entry))
      p.keyboard.TrapFunctionKey(row.key, [&p, entry] { p.call(entry); });
    else
      p.keyboard.TrapFunctionKey(row.key, [&p, entry] { p.enter(entry); });
  }
  p.keyboard.TrapOpenFile([&p](const KeyEvent& file) {
    // Stored first, because enter throws and nothing after it would run.
    p.OpenedMovie = file.movie;
    p.enter(Entry::OpenMovie);
  });
}

void DotGrid(Program& p) {
  // Dots beyond logical x 319 (the 640-wide display) are clipped.
  for (int y = 0; y <= 190; y += 10)
    for (int x = 0; x <= p.profile.maxX; x += 10) p.screen.SetPixel(x, y);
  PollPointer(p);
}

}  // namespace velmora
