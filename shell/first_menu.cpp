#include "shell/first_menu.h"

#include <algorithm>

#include "shell/function_keys.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"

namespace velmora {

void ToggleHighlight(Program& p, int item) {
  p.screen.PutBlock(111, 48 + 8 * item, p.MenuBar, PutAction::Xor);
}

void DrawMenuPanel(Program& p, const std::array<std::string_view, kMenuItems>& labels) {
  Screen& s = p.screen;
  for (int i = 0; i < kMenuItems; ++i) {
    s.MoveTextCursor(7 + i, 16 + p.profile.menuColumnOffset);
    s.PrintText(labels[static_cast<size_t>(i)], true);
    s.PutBlock(111, 44 + 8 * i, p.MenuBar, PutAction::Xor);
  }
  s.PutBlock(111, 148, p.MenuBar, PutAction::Xor);  // the fourteenth tint row
  p.MenuIndex = 0;
  ToggleHighlight(p, 0);
}

namespace {

// The menu entry of each item, in item order.
void EnterItem(Program& p, int item) {
  switch (item) {
    case 0:
      p.enter(Entry::LineMenu);
    case 1:
      p.enter(Entry::CircleMenu);
    case 2:
      p.enter(Entry::EllipseMenu);
    case 3:
      p.enter(Entry::RoseMenu);
    case 4:
      p.enter(Entry::FillBoxMenu);
    case 5:
      p.enter(Entry::BoxMenu);
    case 6:
      ColourChoiceMenu(p);  // returns to the tool in force
      return;
    case 7:
      p.enter(Entry::PaintMenu);
    case 8:
      p.enter(Entry::TilingMenu);
    case 9:
      p.enter(Entry::LetterMenu);
    case 10:
      p.enter(Entry::Display);
    case 11:
      p.enter(Entry::NewDesign);
    default:
      p.enter(Entry::SecondMenu);
  }
}

void FlashCross(Program& p, double x, double y) {
  p.screen.PutBlock(x, y, p.PointerCross, PutAction::Xor);
  p.screen.PutBlock(x, y, p.PointerCross, PutAction::Xor);
}

}  // namespace

void DrawFirstMenu(Program& p) {
  Screen& s = p.screen;
  s.GetBlock(111, 44, 208, 157, p.MainBlock);
  s.PutBlock(111, 44, p.MainBlock, PutAction::Xor);
  s.DrawBox(112, 45, 207, 156, 2);
  s.DrawBox(114, 47, 205, 154, 2);
  DrawMenuPanel(p, kFirstMenuLabels);
}

void OpenFirstMenu(Program& p) {
  MouseRegs& r = p.regs;
  DrawFirstMenu(p);

  for (;;) {
    const int16_t previousY = r.y;
    r.fn = 3;
    p.mouse.CallMouse(r);
    // The raw x halved may be a half: the window maps it to the nearest pixel.
    FlashCross(p, r.x / 2.0, r.y - 3);
    if (r.buttons == 1) break;
    p.MenuIndex = std::clamp<int16_t>(p.MenuIndex, 0, kMenuItems - 1);
    if (previousY < r.y && p.MenuIndex < kMenuItems - 1) {
      ToggleHighlight(p, p.MenuIndex);
      ++p.MenuIndex;
      ToggleHighlight(p, p.MenuIndex);
    }
    if (previousY > r.y && p.MenuIndex > 0) {
      ToggleHighlight(p, p.MenuIndex);
      --p.MenuIndex;
      ToggleHighlight(p, p.MenuIndex);
    }
    p.EmptyCount(501);
    if (r.buttons != 0) break;
  }

  // A left press waits here for the release; PointerX takes the raw x.
  while (r.buttons == 1) {
    p.mouse.CallMouse(r.fn, r.buttons, p.PointerX, r.y);
    FlashCross(p, p.PointerX, r.y);
  }
  p.PlayTone(800, 4);
  p.PlayTone(600, 3);
  EnterItem(p, p.MenuIndex);
}

}  // namespace velmora
