/*
 * Brings the program from its start to a display ready for drawing. StartUp goes straight to
 * SetUpDisplay when StartDisplay is 1 to 3; otherwise the title screen is painted and the banner
 * runs over it until a key gives the choice. SetUpDisplay fills in the Program's profile, colours
 * and block images, then makes the mouse calls. Its order matters: the screen mode comes from the
 * profile, and the images are drawn in that mode and read back before the screen is cleared.
 */
#include "shell/startup.h"

#include <string>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/timing.h"
#include "shell/function_keys.h"
#include "shell/program.h"

namespace velmora {

namespace {

// Shade and box-drawing characters of code page 437, above 127 and so kept unsigned until a string
// is built.
constexpr unsigned char kDarkShade = 178;
constexpr unsigned char kMediumShade = 177;
constexpr unsigned char kDoubleVertical = 186;
constexpr unsigned char kDoubleTopRight = 187;
constexpr unsigned char kDoubleBottomRight = 188;
constexpr unsigned char kDoubleBottomLeft = 200;
constexpr unsigned char kDoubleTopLeft = 201;
constexpr unsigned char kDoubleHorizontal = 205;
constexpr unsigned char kLeftHalf = 221;
constexpr unsigned char kRightHalf = 222;

std::string Repeat(unsigned char ch, int count) {
  return std::string(static_cast<size_t>(count), static_cast<char>(ch));
}

// With 37 characters inside, the row is 39 wide and lines up with the rules, which are 37
// characters between two corners.
std::string BoxRow(std::string_view inside) {
  return static_cast<char>(kDoubleVertical) + std::string(inside) +
         static_cast<char>(kDoubleVertical);
}

// The mouse driver counts as present unless its vector is all zeros or its
// handler starts with IRET (a dummy).
bool MouseDriverPresent(Program& p) {
  // The vector of interrupt 0x33 lies at 0x33 * 4 = 0xCC, low byte first: the offset, then the
  // segment.
  const int low = p.PeekByte(0, 0xCC);
  const int high = p.PeekByte(0, 0xCD);
  const int segLow = p.PeekByte(0, 0xCE);
  const int segHigh = p.PeekByte(0, 0xCF);
  const int segment = segHigh * 256 + segLow;
  const int entryOffset = high * 256 + low + 2;
  const int vectorOffset = entryOffset - 2;
  if (segment == 0 && vectorOffset == 0) return false;
  constexpr int kIret = 0xCF;
  return p.PeekByte(static_cast<uint16_t>(segment), static_cast<uint16_t>(vectorOffset)) != kIret;
}

}  // namespace

const std::array<BannerCell, kBannerCells>& Banner() {
  // "VELMORA", seven letters of 7 by 9 cells, one column apart.
  static constexpr auto kCells = std::to_array<BannerCell>({
      {4, 11},  {4, 17},  {5, 11},  {5, 17},  {6, 11},  {6, 17},  {7, 11},  {7, 17},  {8, 12},
      {8, 16},  {9, 12},  {9, 16},  {10, 13}, {10, 15}, {11, 13}, {11, 15}, {12, 14}, {4, 19},
      {4, 20},  {4, 21},  {4, 22},  {4, 23},  {4, 24},  {4, 25},  {5, 19},  {5, 20},  {6, 19},
      {6, 20},  {7, 19},  {7, 20},  {8, 19},  {8, 20},  {8, 21},  {8, 22},  {8, 23},  {9, 19},
      {9, 20},  {10, 19}, {10, 20}, {11, 19}, {11, 20}, {12, 19}, {12, 20}, {12, 21}, {12, 22},
      {12, 23}, {12, 24}, {12, 25}, {4, 27},  {4, 28},  {5, 27},  {5, 28},  {6, 27},  {6, 28},
      {7, 27},  {7, 28},  {8, 27},  {8, 28},  {9, 27},  {9, 28},  {10, 27}, {10, 28}, {11, 27},
      {11, 28}, {12, 27}, {12, 28}, {12, 29}, {12, 30}, {12, 31}, {12, 32}, {12, 33}, {4, 35},
      {4, 41},  {5, 35},  {5, 36},  {5, 40},  {5, 41},  {6, 35},  {6, 37},  {6, 39},  {6, 41},
      {7, 35},  {7, 38},  {7, 41},  {8, 35},  {8, 38},  {8, 41},  {9, 35},  {9, 41},  {10, 35},
      {10, 41}, {11, 35}, {11, 41}, {12, 35}, {12, 41}, {4, 45},  {4, 46},  {4, 47},  {5, 44},
      {5, 48},  {6, 43},  {6, 49},  {7, 43},  {7, 49},  {8, 43},  {8, 49},  {9, 43},  {9, 49},
      {10, 43}, {10, 49}, {11, 44}, {11, 48}, {12, 45}, {12, 46}, {12, 47}, {4, 51},  {4, 52},
      {4, 53},  {4, 54},  {4, 55},  {4, 56},  {5, 51},  {5, 57},  {6, 51},  {6, 57},  {7, 51},
      {7, 57},  {8, 51},  {8, 52},  {8, 53},  {8, 54},  {8, 55},  {8, 56},  {9, 51},  {9, 55},
      {10, 51}, {10, 56}, {11, 51}, {11, 57}, {12, 51}, {12, 57}, {4, 62},  {5, 61},  {5, 63},
      {6, 60},  {6, 64},  {7, 59},  {7, 65},  {8, 59},  {8, 65},  {9, 59},  {9, 60},  {9, 61},
      {9, 62},  {9, 63},  {9, 64},  {9, 65},  {10, 59}, {10, 65}, {11, 59}, {11, 65}, {12, 59},
      {12, 65},
  });
  static_assert(kCells.size() == kBannerCells, "every cell of the banner");
  return kCells;
}

void TitleScreen(Program& p) {
  Screen& s = p.screen;
  s.ClearScreen();
  s.HideSoftKeys();
  s.SetScreenMode(2);
  s.SetScreenMode(0);
  s.SetTextColour(4, 1);
  s.PrintText(Repeat(kDarkShade, 79), true);
  const std::string middle =
      Repeat(kDarkShade, 2) + Repeat(kMediumShade, 75) + Repeat(kDarkShade, 2);
  // Each row is 2 + 75 + 2 = 79 characters, and no cursor move separates them: the rows follow one
  // another because PrintText ends the line.
  for (int row = 2; row <= 20; ++row) s.PrintText(middle, true);
  s.PrintText(Repeat(kDarkShade, 79), true);

  const std::string rule = Repeat(kDoubleHorizontal, 37);
  s.MoveTextCursor(16, 21);
  s.PrintText(static_cast<char>(kDoubleTopLeft) + rule + static_cast<char>(kDoubleTopRight), true);
  s.MoveTextCursor(17, 21);
  s.PrintText(BoxRow(std::string(37, ' ')), true);
  // The box has rows 18 to 22 for the labels and the credits.
  static_assert(kChoiceLabels.size() + kCreditLines.size() == 5);
  // The count runs on through both loops: labels on 18 to 20, credits on 21 and 22, which leaves
  // 23 for the bottom rule.
  int row = 18;
  for (std::string_view label : kChoiceLabels) {
    s.MoveTextCursor(row++, 21);
    s.PrintText(BoxRow(label), true);
  }
  for (std::string_view line : kCreditLines) {
    s.MoveTextCursor(row++, 21);
    s.PrintText(BoxRow(line), true);
  }
  s.MoveTextCursor(23, 21);
  s.PrintText(static_cast<char>(kDoubleBottomLeft) + rule + static_cast<char>(kDoubleBottomRight),
              true);
}

// A key is polled before each cell, so a choice is taken after about one cell's wait rather than
// at the end of a 163-cell pass. Other keys are read and dropped.
int ChooseDisplay(Program& p) {
  unsigned char banner = kLeftHalf;
  for (;;) {
    for (const BannerCell& cell : Banner()) {
      const std::string key = p.keyboard.ReadKey();
      if (key == "1" || key == "2" || key == "3") return key[0] - '0';
      p.screen.MoveTextCursor(cell.row, cell.column);
      p.screen.PrintText(std::string(1, static_cast<char>(banner)), true);
      p.Wait(timing::kBannerCell);
    }
    // The next pass writes the other half block into the same cells, so the letters shift by half
    // a column.
    banner = banner == kLeftHalf ? kRightHalf : kLeftHalf;
  }
}

Entry SetUpDisplay(Program& p, int choice) {
  Screen& s = p.screen;
  p.profile = ProfileFor(choice);
  s.SetScreenMode(p.profile.screenMode);
  s.ClearScreen();
  BindFunctionKeys(p);
  s.HideSoftKeys();
  p.SetNormalView();
  p.CurrentColour = 1;
  p.PaintColour = 1;
  p.MenuRect = layout::kMenuRect;
  p.ButtonDelay = 30;

  if (!MouseDriverPresent(p)) {
    s.PrintText("Need mouse drive to run Velmora", true);
    s.PrintText("", true);
    s.PrintText("Press any key to return to system", true);
    while (p.keyboard.ReadKey().empty()) {
    }
    // The set-up below would run on without a driver if this call came back.
    p.EndProgram();
  }

  // The screen serves as a scratch area: each image is drawn, then copied to its block. The cross,
  // in the CurrentColour set above, ends at x 106, clear of the bar from 121; the selection bar
  // may overlap that bar, since both are colour 1.
  s.FillBox(121, 0, 215, 7, 1);
  s.GetBlock(121, 0, 215, 7, p.MenuBar);
  s.DrawLine(100, 4, 106, 4, p.CurrentColour);
  s.DrawLine(103, 1, 103, 6, p.CurrentColour);
  s.GetBlock(100, 1, 106, 6, p.PointerCross);
  s.FillBox(120, 3, 140, 5, 1);
  s.GetBlock(120, 3, 140, 5, p.SelectionBar);
  s.ClearScreen();

  // Function 0 resets the driver and its settings, so it must precede function 15, which sets the
  // mickeys per 8 pixels: 20 across and 32 down. Larger numbers make the pointer slower.
  p.regs.fn = 0;
  p.mouse.CallMouse(p.regs);
  p.regs.fn = 15;
  p.regs.x = 20;
  p.regs.y = 32;
  p.mouse.CallMouse(p.regs);
  return Entry::LineKey;
}

Entry StartUp(Program& p) {
  if (p.StartDisplay >= 1 && p.StartDisplay <= 3) return SetUpDisplay(p, p.StartDisplay);
  TitleScreen(p);
  return SetUpDisplay(p, ChooseDisplay(p));
}

}  // namespace velmora
