/*
 * Builds one RGB picture from a row of labelled panels. ComposeSheet sizes the picture from the
 * layout, fills it with the ground colour, then for each panel draws the label through Label and
 * Put and copies in the scaled frame.
 */
#include "host_support/contact_sheet.h"

#include <algorithm>

#include "host_support/picture_scale.h"
#include "platform/font.h"

namespace velmora {

namespace {

void Put(RgbPicture& pic, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return;
  uint8_t* p = pic.rgb.data() + (static_cast<size_t>(y) * pic.width + x) * 3;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

void Label(RgbPicture& pic, int x0, int y0, const std::string& text, int scale, int maxWidth) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int cellX = x0 + static_cast<int>(i) * 8 * scale;
    // Only whole cells are drawn: at scale 2 and width 640 a cell takes 16 pixels, so 40
    // characters fit and the rest are dropped.
    if (cellX + 8 * scale > x0 + maxWidth) break;
    const Glyph& g = GlyphFor(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        // The high bit of a glyph row is its leftmost pixel.
        if (((g[static_cast<size_t>(row)] >> (7 - col)) & 1) == 0) continue;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            Put(pic, cellX + col * scale + dx, y0 + row * scale + dy, kSheetInk);
      }
  }
}

}  // namespace

RgbPicture ComposeSheet(const std::vector<SheetPanel>& panels, const SheetLayout& layout) {
  RgbPicture pic;
  const int n = static_cast<int>(panels.size());
  // One margin more than there are panels: two at the defaults give 16 + 2 * 656 = 1328.
  pic.width = layout.margin + n * (layout.panelWidth + layout.margin);
  pic.height = layout.panelY() + layout.panelHeight + layout.margin;
  pic.rgb.resize(static_cast<size_t>(pic.width) * pic.height * 3);
  for (size_t i = 0; i < pic.rgb.size(); i += 3) {
    pic.rgb[i] = kSheetGround.r;
    pic.rgb[i + 1] = kSheetGround.g;
    pic.rgb[i + 2] = kSheetGround.b;
  }
  std::vector<uint8_t> scaled;
  for (int i = 0; i < n; ++i) {
    const SheetPanel& panel = panels[static_cast<size_t>(i)];
    Label(pic, layout.panelX(i), layout.margin, panel.label, layout.labelScale, layout.panelWidth);
    // A panel without pixels keeps its label and its place, showing bare ground.
    if (panel.frame.pixels == nullptr) continue;
    ScaleSharp(panel.frame, layout.panelWidth, layout.panelHeight, scaled);
    const size_t rowBytes = static_cast<size_t>(layout.panelWidth) * 3;
    for (int y = 0; y < layout.panelHeight; ++y) {
      // Unlike Put, this copy is not clipped; it stays inside because the picture was sized from
      // the same layout.
      std::copy_n(
          scaled.data() + static_cast<size_t>(y) * rowBytes, rowBytes,
          pic.rgb.data() +
              (static_cast<size_t>(layout.panelY() + y) * pic.width + layout.panelX(i)) * 3);
    }
  }
  return pic;
}

}  // namespace velmora
