#pragma once
// A contact sheet: pictures of the screen side by side, each at 4:3 through
// the sharp scaler, each with a label above it in the program's font at
// twice its size, on a dark grey ground.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame.h"

namespace velmora {

struct SheetPanel {
  Frame frame;
  std::string label;
};

struct SheetLayout {
  int panelWidth = 640;
  int panelHeight = 480;
  int margin = 16;     // around and between the panels
  int labelScale = 2;  // font pixels per 8x8 cell pixel
  int labelGap = 8;    // between a label and its panel
  int labelHeight() const { return 8 * labelScale; }
  // Where panel i's picture starts.
  int panelX(int i) const { return margin + i * (panelWidth + margin); }
  int panelY() const { return margin + labelHeight() + labelGap; }
};

inline constexpr Rgb kSheetGround{48, 48, 48};
inline constexpr Rgb kSheetInk{224, 224, 224};

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes a pixel, row by row
};

RgbPicture ComposeSheet(const std::vector<SheetPanel>& panels, const SheetLayout& layout = {});

}  // namespace velmora
