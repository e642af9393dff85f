// The frame conversion's wide path: 0x00RRGGBB pixels from palette
// indices, many a pass.
#include "platform/raster/frame_convert.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_RASTER_AVX2 1
#endif

namespace velmora::raster {

namespace {

#if defined(VELMORA_RASTER_AVX2)
// 32 pixels a pass with the byte shuffles of AVX2: each of the blue, green
// and red bytes looked up in a 16-entry table, then interleaved into
// 0x00RRGGBB. Returns how many pixels it did (a whole number of passes).
__attribute__((target("avx2"))) int ConvertAvx2(const uint8_t* pixels, int count,
                                                const std::array<uint32_t, 16>& colours,
                                                uint32_t* out) {
  alignas(16) uint8_t blue[16], green[16], red[16];
  for (int c = 0; c < 16; ++c) {
    blue[c] = static_cast<uint8_t>(colours[static_cast<size_t>(c)]);
    green[c] = static_cast<uint8_t>(colours[static_cast<size_t>(c)] >> 8);
    red[c] = static_cast<uint8_t>(colours[static_cast<size_t>(c)] >> 16);
  }
  // (No helper lambdas here: they would not take this function's target.)
  const __m256i b =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(blue)));
  const __m256i g =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(green)));
  const __m256i r =
      _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(red)));
  const __m256i low = _mm256_set1_epi8(15), zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i v =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i)), low);
    const __m256i pb = _mm256_shuffle_epi8(b, v), pg = _mm256_shuffle_epi8(g, v);
    const __m256i pr = _mm256_shuffle_epi8(r, v);
    // Within each 128-bit lane: pixels 0..7 and 8..15 of the lane.
    const __m256i bgLow = _mm256_unpacklo_epi8(pb, pg), bgHigh = _mm256_unpackhi_epi8(pb, pg);
    const __m256i rLow = _mm256_unpacklo_epi8(pr, zero), rHigh = _mm256_unpackhi_epi8(pr, zero);
    const __m256i p0 = _mm256_unpacklo_epi16(bgLow, rLow);    // 0..3 | 16..19
    const __m256i p1 = _mm256_unpackhi_epi16(bgLow, rLow);    // 4..7 | 20..23
    const __m256i p2 = _mm256_unpacklo_epi16(bgHigh, rHigh);  // 8..11 | 24..27
    const __m256i p3 = _mm256_unpackhi_epi16(bgHigh, rHigh);  // 12..15 | 28..31
    __m256i* o = reinterpret_cast<__m256i*>(out + i);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(p0, p1, 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(p2, p3, 0x20));
    _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(p0, p1, 0x31));
    _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(p2, p3, 0x31));
  }
  return i;
}
#endif

}  // namespace

int ConvertPixelsWide(const uint8_t* pixels, int count, const std::array<uint32_t, 16>& colours,
                      uint32_t* out, SimdLevel level) {
#if defined(VELMORA_RASTER_AVX2)
  if (level >= SimdLevel::Avx2) return ConvertAvx2(pixels, count, colours, out);
#endif
  (void)pixels, (void)count, (void)colours, (void)out, (void)level;
  return 0;
}

}  // namespace velmora::raster
