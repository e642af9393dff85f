#pragma once
// The wide path of the hosts' frame conversion (platform/frame.cpp).
#include <array>
#include <cstdint>

#include "platform/raster/simd_level.h"

namespace velmora::raster {

// Converts the first pixels of `pixels` (palette indices, the low four
// bits taken) to their colours in `out`, as many as whole passes of the
// level's vectors hold, and returns how many; 0 at a level without a wide
// path. The caller converts the rest.
int ConvertPixelsWide(const uint8_t* pixels, int count, const std::array<uint32_t, 16>& colours,
                      uint32_t* out, SimdLevel level);

}  // namespace velmora::raster
