#include "utilities/about.h"

#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/program.h"
#include "shell/tool_entry.h"

namespace velmora {

namespace {

// The box, in logical units, and what stands in it; text columns are
// counted from the display's menu column offset.
constexpr layout::Rect kAboutBox = {50, 78, 260, 126};
constexpr layout::Rect kAboutInnerFrame = {52, 80, 258, 124};
constexpr int kNameRow = 12, kNameColumn = 9;
constexpr int kCreditRow = 13, kCreditColumn = 10;
constexpr std::string_view kName = " V E L M O R A";
// At most 23 characters, so that they end inside the inner frame.
constexpr std::string_view kCredits[] = {"Pictures kept as steps", "(c) the Velmora authors"};
constexpr std::string_view kSpeedQuestion = "Adjust mouse button speed (1 to 9)  ";

void ClearTopRow(Program& p) {
  p.screen.FillBox(0, 0, 319, 7, 0);
}

}  // namespace

int16_t ButtonDelayFor(int16_t answer) {
  // A 16-bit product: answers above 3276 wrap around.
  return static_cast<int16_t>(static_cast<uint16_t>(10 * int32_t{answer}));
}

void About(Program& p) {
  Screen& s = p.screen;
  const layout::Rect& box = kAboutBox;
  const layout::Rect& inner = kAboutInnerFrame;
  const int offset = p.profile.menuColumnOffset;
  RestoreUnderMenu(p);
  // The area under the box is kept in MainBlock; put on itself, it clears.
  s.GetBlock(box.left, box.top, box.right, box.bottom, p.MainBlock);
  s.PutBlock(box.left, box.top, p.MainBlock, PutAction::Xor);
  s.DrawBox(box.left, box.top, box.right, box.bottom, p.CurrentColour);
  s.DrawBox(inner.left, inner.top, inner.right, inner.bottom, p.CurrentColour);
  s.MoveTextCursor(kNameRow, kNameColumn + offset);
  s.PrintText(kName, true);
  for (int i = 0; i < 2; ++i) {
    s.MoveTextCursor(kCreditRow + i, kCreditColumn + offset);
    s.PrintText(kCredits[i], true);
  }
  // The question stands alone on the top row; the next poll writes the
  // status line again.
  ClearTopRow(p);
  s.MoveTextCursor(1, 1);
  p.SpeedAnswer = p.keyboard.InputNumber(kSpeedQuestion);
  p.ButtonDelay = ButtonDelayFor(p.SpeedAnswer);
  ClearTopRow(p);
  s.PutBlock(box.left, box.top, p.MainBlock, PutAction::Overwrite);
  // Then the picture is rebuilt from the log: what it does not hold is gone.
  p.enter(Entry::Redraw);
}

}  // namespace velmora
