#pragma once
// A span of pixels of one colour, as memset sets them, for the shapes'
// short spans (box sides, filled boxes).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/raster/simd_level.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::raster {

// count (at least 1) pixels of one colour from `at`. A shape's spans are
// mostly short, and a call of memset for each costs more than the stores:
// below 256 bytes they are written here, sixteen at a time from the SSE2
// level up (eight otherwise), the last store overlapping the ones before.
inline void FillSpan(uint8_t* at, size_t count, uint8_t colour, SimdLevel level) {
  if (count >= 256) {
    std::memset(at, colour, count);
    return;
  }
#if defined(__SSE2__)
  if (count >= 16 && level >= SimdLevel::Sse2) {
    const __m128i sixteen = _mm_set1_epi8(static_cast<char>(colour));
    for (size_t i = 0; i + 16 < count; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), sixteen);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + count - 16), sixteen);
    return;
  }
#else
  (void)level;
#endif
  if (count >= 8) {
    const uint64_t eight = 0x0101010101010101ULL * colour;
    for (size_t i = 0; i + 8 < count; i += 8) std::memcpy(at + i, &eight, 8);
    std::memcpy(at + count - 8, &eight, 8);
    return;
  }
  if (count >= 4) {
    const uint32_t four = 0x01010101U * colour;
    std::memcpy(at, &four, 4);
    std::memcpy(at + count - 4, &four, 4);
    return;
  }
  at[0] = colour;  // one to three pixels
  at[count / 2] = colour;
  at[count - 1] = colour;
}

}  // namespace velmora::raster
