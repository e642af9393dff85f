#include "platform/frame.h"

#include <cstddef>

namespace velmora {

void ConvertFrame(const Frame& frame, uint32_t* out) {
  std::array<uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = frame.palette[static_cast<std::size_t>(i)];
    colours[static_cast<std::size_t>(i)] =
        (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
  }
  // Local copies: the byte pixels may alias anything, so the compiler would
  // otherwise reload the frame's fields on every store.
  const uint8_t* pixels = frame.pixels;
  const int count = frame.width * frame.height;
  for (int i = 0; i < count; ++i) out[i] = colours[pixels[i] & 15];
}

}  // namespace velmora
