#pragma once
// The program's entry: the title screen with its banner, the display
// choice and the set-up of the chosen display.
#include <array>
#include <string_view>
#include <utility>

#include "shell/entry.h"

namespace velmora {

class Program;

struct BannerCell {
  int row;
  int column;
};
inline constexpr int kBannerCells = 163;
// The cells of the banner, in the order they are written: the program's
// name in large block letters within rows 3 to 15 and columns 10 to 68.
const std::array<BannerCell, kBannerCells>& Banner();

// Labels of the three choices and the two credit lines of the title box,
// 37 characters each.
inline constexpr auto kChoiceLabels = std::to_array<std::string_view>({
    "   [ 1 ] -   C G A  4  COLOR         ",
    "   [ 2 ] -   Black  &  White         ",
    "   [ 3 ] -   E G A  OR  V G A        ",
});
inline constexpr auto kCreditLines = std::to_array<std::string_view>({
    "   Paint, replay and share designs   ",
    "      made by the Velmora team       ",
});

// Title screen, banner and choice, then the set-up of the chosen display
// (only the set-up when the display was chosen beforehand). Returns the entry that starts drawing
// (the line tool), or ends the program when there is no mouse driver.
Entry StartUp(Program& p);

// The parts of StartUp, for tests.
void TitleScreen(Program& p);
int ChooseDisplay(Program& p);  // runs the banner until "1", "2" or "3"
Entry SetUpDisplay(Program& p, int choice);

}  // namespace velmora
