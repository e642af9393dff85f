#pragma once
// The display modes and what each one is: its size, text grid and colours,
// and how its pixels are packed in a block and laid out in a tile. Every
// per-mode fact lives in this table.
#include <array>
#include <cstdint>

namespace velmora {

struct ScreenMode {
  int mode;
  int width;  // pixels across; every mode is 200 rows high
  int textColumns;
  int topColour;      // highest colour number
  int defaultColour;  // drawing colour when none is given
  int paletteSize;
  // Block packing: bits a pixel in one plane, and planes (0: no graphics).
  int bitsPerPixel;
  int planes;
  // Tile strings: bytes that make one pattern row.
  int tileBytesPerRow;
};

// clang-format off
inline constexpr std::array<ScreenMode, 4> kScreenModes{{
    // mode width text top default palette bits planes tile
    {0,    640,  80,  15, 7,      16,     0,   0,     0},
    {1,    320,  40,  3,  3,      4,      2,   1,     1},
    {2,    640,  80,  1,  1,      2,      1,   1,     1},
    {7,    320,  40,  15, 15,     16,     1,   4,     4},
}};
// clang-format on

// The row of a mode number, or null for a mode that does not exist.
constexpr const ScreenMode* FindScreenMode(int mode) {
  for (const ScreenMode& m : kScreenModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

// Bytes a packed block of this size takes in the mode, header (4 bytes)
// included: for each pixel row and plane, the row's bits rounded up to
// whole bytes. 0 for an empty size or a mode without graphics.
constexpr int PackedBlockBytes(const ScreenMode& m, int widthPixels, int heightPixels) {
  if (widthPixels <= 0 || heightPixels <= 0 || m.planes == 0) return 0;
  const int64_t rowBytes = (int64_t{widthPixels} * m.bitsPerPixel + 7) / 8;
  const int64_t total = 4 + int64_t{heightPixels} * m.planes * rowBytes;
  return static_cast<int>(total < INT32_MAX ? total : INT32_MAX);
}

}  // namespace velmora
