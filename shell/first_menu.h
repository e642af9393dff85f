#pragma once
// The first pop-up menu: its picture over the rectangle (111, 44)-(208,
// 157), the highlight that follows vertical pointer motion, the choice with
// its tones and the dispatch to each item's menu entry.
#include <array>
#include <string_view>

namespace velmora {

class Program;

inline constexpr int kMenuItems = 13;
inline constexpr std::array<std::string_view, kMenuItems> kFirstMenuLabels = {
    "LINE    F1", "CIRCLE  F2", "ELLIPE  F8", "ROSE      ", "FILLBOX F3",
    "BOX     F4", "COLOR   F5", "PAINT   F6", "TILING    ", "LETTER    ",
    "DISPLAY   ", "NEW DESIGN", "NEXT MENU ",
};

// Opened by the pointer poll in the corner. Ends by entering the chosen
// item; returns only after "COLOR   F5", whose colour choice returns.
void OpenFirstMenu(Program& p);

// The menu's picture: the area saved into MainBlock and cleared, the two
// frames, the tinted labels, item 0 highlighted.
void DrawFirstMenu(Program& p);

// Shared with the second menu: the panel tinted by MenuBar puts, the
// highlight of item i (an exclusive-or over text row 7 + i).
void DrawMenuPanel(Program& p, const std::array<std::string_view, kMenuItems>& labels);
void ToggleHighlight(Program& p, int item);

}  // namespace velmora
