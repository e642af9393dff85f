#pragma once
// What a host is given to show: the screen's palette indices and the
// colours they stand for at this moment.
#include <array>
#include <cstdint>

namespace velmora {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Frame {
  const uint8_t* pixels = nullptr;  // width * height indices, row by row
  int width = 0;                    // 320 or 640
  int height = 0;                   // 200
  std::array<Rgb, 16> palette{};    // colour of each index in use
  int paletteSize = 0;              // 2, 4 or 16
};

// Writes width * height pixels as 0x00RRGGBB into out (row by row).
void ConvertFrame(const Frame& frame, uint32_t* out);

}  // namespace velmora
