#pragma once
// Glyph rows as byte masks: for each 8-pixel row of a glyph (highest bit the
// leftmost pixel), the eight screen bytes with 0xFF where the pixel is ink,
// in memory order. A row of a cell is then one 8-byte store:
// (mask & ink) | (~mask & paper), each colour repeated in all eight bytes.
#include <array>
#include <bit>
#include <cstdint>

namespace velmora {

constexpr std::array<uint64_t, 256> MakeGlyphRowMasks() {
  static_assert(std::endian::native == std::endian::little ||
                std::endian::native == std::endian::big);
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    uint64_t mask = 0;
    for (int x = 0; x < 8; ++x) {
      if (((bits >> (7 - x)) & 1) == 0) continue;
      // Pixel x is the x-th byte in memory.
      const int shift = std::endian::native == std::endian::little ? 8 * x : 8 * (7 - x);
      mask |= uint64_t{0xFF} << shift;
    }
    masks[static_cast<size_t>(bits)] = mask;
  }
  return masks;
}

inline constexpr std::array<uint64_t, 256> kGlyphRowMasks = MakeGlyphRowMasks();

// A colour in each of eight bytes.
constexpr uint64_t EightTimes(uint8_t colour) {
  return uint64_t{colour} * 0x0101010101010101u;
}

}  // namespace velmora
