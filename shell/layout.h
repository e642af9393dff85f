#pragma once
// Where things stand on the screen: the pop-up menus' rectangle and the
// area saved under it, the highlight rows, the status line's fields and
// swatches, the choosing strips of the colour, paint and tiling tools, the
// normal view, the sizes of the block buffers. Every other
// file takes these numbers from here. Logical coordinates; text rows and
// columns count from 1.
#include <cstdint>

namespace velmora::layout {

struct Rect {
  int16_t left, top, right, bottom;
};

// The menus' rectangle, MenuRect at start-up. The area saved under an open
// menu reaches one row lower (157): the first menu's outer frame ends on
// row 156, and the saved block is taken one row past it, so the put that
// restores it covers the frame entirely.
inline constexpr Rect kMenuRect = {111, 44, 208, 156};
inline constexpr Rect kSavedUnderMenu = {111, 44, 208, 157};

// The panel: MenuBar (95 x 8) is put with exclusive-or at y = 44 + 8i for
// i = 0..13 (the fourteenth row at 148) to tint it; the highlight of item i
// is the same put at 48 + 8i, the pixel rows of text row 7 + i. It has room
// for 13 items; each menu's own table says how many it has.
inline constexpr int kMenuItems = 13;
inline constexpr int kPanelTintTop = 44;
inline constexpr int kPanelTintRows = 14;
inline constexpr int kHighlightTop = 48;
inline constexpr int kMenuRowPitch = 8;
inline constexpr int kFirstLabelRow = 7;
inline constexpr int kLabelColumn = 16;  // plus the display's menuColumnOffset
inline constexpr int HighlightY(int item) {
  return kHighlightTop + kMenuRowPitch * item;
}
inline constexpr int TintY(int row) {
  return kPanelTintTop + kMenuRowPitch * row;
}

// The top text row.
inline constexpr const char* kStatusFormat = "Menu x=###y=###Memo####";
inline constexpr Rect kCurrentColourSwatch = {230, 1, 234, 7};  // outline
inline constexpr Rect kPaintColourSwatch = {236, 1, 250, 7};    // filled
inline constexpr int kToolNameColumn = 33;
inline constexpr int kRemainingCountColumn = 25;  // replay
inline constexpr int kLoadCountColumn = 22;       // loading a movie file
inline constexpr int kMenuCorner = 6;             // x and y below this open the first menu

// The strips across the top of the colour choice, the paint tool and the
// tiling tool. Swatch k is the filled box (20k, 0)-(20k + 18, 7); the
// selection bar (21 x 3) marks the pointer's column below it, at y 10. A
// finished choice clears the strip only to x 310.
inline constexpr int kSwatchPitch = 20;
inline constexpr int kSwatchWidth = 18;  // right minus left
inline constexpr Rect kStripRow = {0, 0, 319, 7};
inline constexpr int kStripClearRight = 310;
inline constexpr int kSelectionBarY = 10;
// The tiling tool's sample box k: outline (25k, 0)-(25k + 20, 7). The
// pointer is held in 5..210 while choosing and the bar stands 4 to its left.
inline constexpr int kTileSamplePitch = 25;
inline constexpr int kTileSampleWidth = 20;  // right minus left
inline constexpr int kTileChoiceLeft = 5;
inline constexpr int kTileChoiceRight = 210;
inline constexpr int kTileBarOffset = -4;

// The normal view: the logical window the program sets at start-up and
// every redraw.
inline constexpr Rect kNormalWindow = {0, 0, 319, 199};

// The block buffers, in 16-bit words of the packed form.
inline constexpr int kMainBlockWords = 4501;
inline constexpr int kSecondBlockWords = 3801;

}  // namespace velmora::layout
