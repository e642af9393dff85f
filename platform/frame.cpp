#include "platform/frame.h"

#include <cstddef>
#include <cstring>

#include "platform/raster/frame_convert.h"

namespace velmora {

void ConvertFrame(const Frame& frame, uint32_t* out) {
  std::array<uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = frame.palette[static_cast<std::size_t>(i)];
    colours[static_cast<std::size_t>(i)] =
        (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
  }
  // Two pixels at a time: a table of every pair of colours gives both
  // 32-bit pixels in one 8-byte store (the first pixel at the lower
  // address).
  std::array<uint64_t, 256> pairs;
  for (std::size_t second = 0; second < 16; ++second)
    for (std::size_t first = 0; first < 16; ++first) {
      const uint32_t both[2] = {colours[first], colours[second]};
      std::memcpy(&pairs[second * 16 + first], both, sizeof both);
    }
  // Local copies: the byte pixels may alias anything, so the compiler would
  // otherwise reload the frame's fields on every store.
  const uint8_t* pixels = frame.pixels;
  const int count = frame.width * frame.height;
  // As many as the vector level converts in whole passes, the rest here.
  int i = raster::ConvertPixelsWide(pixels, count, colours, out, raster::ProcessSimdLevel());
  for (; i + 1 < count; i += 2) {
    const uint64_t both = pairs[(pixels[i] & 15u) | ((pixels[i + 1] & 15u) << 4)];
    std::memcpy(out + i, &both, sizeof both);
  }
  for (; i < count; ++i) out[i] = colours[pixels[i] & 15];
}

}  // namespace velmora
