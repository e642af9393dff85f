#pragma once
// How a fill paints a run: one colour, or a pattern of 8-pixel rows
// repeating down the screen. A pattern's rows are spread across the whole
// width in `wideRows` the first time a run needs them, so that a run is
// one copy.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/screen_limits.h"

namespace velmora::raster {

struct FillInk {
  uint8_t colour = 0;
  const uint8_t* pattern = nullptr;  // 8 pixels a row, or null: the colour
  int patternRows = 0;
  uint8_t* wideRows = nullptr;  // patternRows x kScreenMaxWidth
  uint64_t rowsSpread = 0;      // bit r: row r of wideRows is made

  // The pattern row of screen row y, spread across the width.
  const uint8_t* wideRow(int y) {
    const int r = y % patternRows;
    uint8_t* wide = wideRows + static_cast<size_t>(r) * kScreenMaxWidth;
    if ((rowsSpread & (uint64_t{1} << r)) == 0) {
      rowsSpread |= uint64_t{1} << r;
      for (int x = 0; x < kScreenMaxWidth; x += 8) std::memcpy(wide + x, pattern + 8 * r, 8);
    }
    return wide;
  }

  // Pixels left..right of `row`, screen row y.
  void paint(uint8_t* row, int y, int left, int right) {
    const size_t length = static_cast<size_t>(right - left + 1);
    if (pattern == nullptr) {
      std::memset(row + left, colour, length);
      return;
    }
    std::memcpy(row + left, wideRow(y) + left, length);
  }
};

}  // namespace velmora::raster
