#pragma once
// The screen's pixels as the raster routines see them: one byte a pixel,
// rows of `width` bytes one after another in a store of `bytes` bytes, and
// the viewport, the rectangle drawing is limited to (inclusive, on the
// screen). The Screen makes one for each call; the routines draw only
// inside the viewport.
#include <cstddef>
#include <cstdint>

namespace velmora::raster {

struct Canvas {
  uint8_t* pixels;
  size_t bytes;  // the whole store: a row's last bytes may be read past
  int width;     // 320 or 640
  int viewLeft, viewTop, viewRight, viewBottom;

  uint8_t* row(int64_t y) const { return pixels + static_cast<size_t>(y) * width; }
};

}  // namespace velmora::raster
