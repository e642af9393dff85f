#include "shell/menu.h"

#include <algorithm>

#include "platform/mouse.h"
#include "platform/screen.h"
#include "shell/program.h"

namespace velmora {

void ToggleHighlight(Program& p, int item) {
  p.screen.PutBlock(layout::kMenuRect.left, layout::HighlightY(item), p.MenuBar, PutAction::Xor);
}

void DrawMenu(Program& p, MenuRows rows, const MenuStyle& style) {
  Screen& s = p.screen;
  const layout::Rect& m = layout::kMenuRect;
  if (style.savesUnder) {
    const layout::Rect& saved = layout::kSavedUnderMenu;
    s.GetBlock(saved.left, saved.top, saved.right, saved.bottom, p.MainBlock);
    s.PutBlock(saved.left, saved.top, p.MainBlock, PutAction::Xor);
  } else {
    s.FillBox(m.left, m.top, m.right, m.bottom, 0);
  }
  s.DrawBox(m.left + 1, m.top + 1, m.right - 1, style.outerFrameBottom, 2);
  s.DrawBox(m.left + 3, m.top + 3, m.right - 3, style.innerFrameBottom, 2);
  // The panel is tinted whole, a menu of fewer rows as well.
  for (int i = 0; i < layout::kMenuItems; ++i) {
    if (static_cast<size_t>(i) < rows.size()) {
      s.MoveTextCursor(layout::kFirstLabelRow + i,
                       layout::kLabelColumn + p.profile.menuColumnOffset);
      s.PrintText(rows[static_cast<size_t>(i)].label, true);
    }
    s.PutBlock(m.left, layout::TintY(i), p.MenuBar, PutAction::Xor);
  }
  // The fourteenth tint row.
  s.PutBlock(m.left, layout::TintY(layout::kPanelTintRows - 1), p.MenuBar, PutAction::Xor);
  p.MenuIndex = 0;
  ToggleHighlight(p, 0);
}

namespace {

// The second put cancels the first, so the screen ends unchanged.
void FlashCross(Program& p, double x, double y) {
  p.screen.PutBlock(x, y, p.PointerCross, PutAction::Xor);
  p.screen.PutBlock(x, y, p.PointerCross, PutAction::Xor);
}

void MoveHighlight(Program& p, int by) {
  // Must come before the index changes, or the old bar would stay lit.
  ToggleHighlight(p, p.MenuIndex);
  p.MenuIndex = static_cast<int16_t>(p.MenuIndex + by);
  ToggleHighlight(p, p.MenuIndex);
}

}  // namespace

void OpenMenu(Program& p, MenuRows rows, const MenuStyle& style) {
  MouseRegs& r = p.regs;
  DrawMenu(p, rows, style);
  const auto kLastItem = static_cast<int16_t>(rows.size() - 1);

  for (;;) {
    const int16_t previousY = r.y;
    r.fn = 3;
    p.mouse.CallMouse(r);
    // The raw x halved may be a half: the window maps it to the nearest pixel.
    FlashCross(p, r.x / 2.0, r.y + style.crossOffsetY);
    if (r.buttons == 1) break;  // the left button chooses at once
    p.MenuIndex = std::clamp<int16_t>(p.MenuIndex, 0, kLastItem);
    if (previousY < r.y && p.MenuIndex < kLastItem) MoveHighlight(p, +1);
    if (previousY > r.y && p.MenuIndex > 0) MoveHighlight(p, -1);
    p.EmptyCount(style.passWaitSteps, style.passWaitStep);
    if (r.buttons != 0) break;  // the right or both: at the end of the pass
  }

  // A left press waits here for the release; PointerX takes the raw x.
  while (r.buttons == 1) {
    p.mouse.CallMouse(r.fn, r.buttons, p.PointerX, r.y);
    if (style.flashWhileReleasing) FlashCross(p, p.PointerX, r.y);
  }
  p.PlayTone(style.firstTone.frequencyHz, style.firstTone.ticks);
  p.PlayTone(style.secondTone.frequencyHz, style.secondTone.ticks);
  if (style.settleWaitSteps > 0) p.EmptyCount(style.settleWaitSteps);

  const Entry chosen = rows[static_cast<size_t>(p.MenuIndex)].entry;
  if (!p.returns(chosen)) p.enter(chosen);
  p.call(chosen);
}

}  // namespace velmora
