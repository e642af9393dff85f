#pragma once
// The pop-up menus: a table of rows (label and the entry it starts) and a
// small style value for what differs between the first and the second menu.
// Both draw over the rectangle (111, 44)-(208, 156), highlight the item the
// vertical pointer motion moves to, one item a pass, and start the chosen
// row's entry.
#include <chrono>
#include <span>
#include <string_view>

#include "shell/entry.h"
#include "shell/layout.h"

namespace velmora {

class Program;

struct MenuRow {
  std::string_view label;  // ten characters or fewer, written at column 16
  Entry entry;             // started by its menu entry; an action that
                           // returns runs and the menu's caller goes on
};
// A menu's rows, item 0 first. Each menu's table is counted by the
// compiler (std::to_array) and checked by RowsFitThePanel where it is
// compiled, so a row left out makes the menu shorter, never an empty label.
using MenuRows = std::span<const MenuRow>;

// Whether a menu's rows fit the panel's label rows and each has a label.
constexpr bool RowsFitThePanel(MenuRows rows) {
  if (rows.empty() || rows.size() > layout::kMenuItems) return false;
  for (const MenuRow& row : rows)
    if (row.label.empty()) return false;
  return true;
}

struct MenuStyle {
  // The picture: the first menu saves the area under it into MainBlock and
  // clears it by putting the block on itself; the second clears it with a
  // filled box. Then two frames in colour 2, whose bottom rows differ.
  bool savesUnder;
  int outerFrameBottom;
  int innerFrameBottom;
  // The cross flashed on every pass: at (raw x / 2, y + crossOffsetY).
  int crossOffsetY;
  // Whether the cross is flashed while the left button is held after the
  // choice (at PointerX, which holds the raw x then, and y).
  bool flashWhileReleasing;
  int passWaitSteps;                       // empty counting steps at the end of every pass,
  std::chrono::microseconds passWaitStep;  // each this long (timing.h)
  struct Tone {
    double frequencyHz;
    double ticks;
  } firstTone, secondTone;
  int settleWaitSteps;  // empty counting steps between the tones and the item
};

// The menu's picture and item 0 highlighted.
void DrawMenu(Program& p, MenuRows rows, const MenuStyle& style);
// The highlight of item i: MenuBar put by exclusive-or over its text row.
void ToggleHighlight(Program& p, int item);
// Draws the menu, follows the pointer until a choice, then starts the
// chosen row's entry. Returns only after a row whose action returns.
void OpenMenu(Program& p, MenuRows rows, const MenuStyle& style);

}  // namespace velmora
