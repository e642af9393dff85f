// The fast fill's compares of a row's pixels with the border colour, in
// the form of each vector level.
#include "platform/raster/fill_bits.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_RASTER_AVX2 1
#endif

namespace velmora::raster::fill_bits {

namespace {

// Bit k of word w set where pixel 64 w + k of the row is not of the border
// colour, for words first..last of the row: a pixel at a time.
void OpenBits(const uint8_t* line, uint8_t border, uint64_t* out, int first, int last) {
  for (int w = first; w <= last; ++w) {
    uint64_t bits = 0;
    for (int k = 0; k < 64; ++k) bits |= static_cast<uint64_t>(line[64 * w + k] != border) << k;
    out[w] = bits;
  }
}

#if defined(__SSE2__)
// The same, 16 pixels a compare.
void OpenBitsSse2(const uint8_t* line, uint8_t border, uint64_t* out, int first, int last) {
  const __m128i b = _mm_set1_epi8(static_cast<char>(border));
  for (int w = first; w <= last; ++w) {
    const uint8_t* p = line + 64 * w;
    const auto part = [&](int k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b))));
    };
    out[w] = ~(part(0) | (part(1) << 16) | (part(2) << 32) | (part(3) << 48));
  }
}
#endif

#if defined(VELMORA_RASTER_AVX2)
// The same with the 32-byte compares of AVX2.
__attribute__((target("avx2"))) void OpenBitsWide(const uint8_t* line, uint8_t border,
                                                  uint64_t* out, int first, int last) {
  const __m256i b = _mm256_set1_epi8(static_cast<char>(border));
  for (int w = first; w <= last; ++w) {
    const uint8_t* p = line + 64 * w;
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, b)));
    const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, b)));
    out[w] = ~(uint64_t{low} | (uint64_t{high} << 32));
  }
}
#endif

// Pixels left..right of `line` painted with the ink (the bytes of
// `inkRow` there, or `colour` where it is null) if none of them is of the
// border colour; false, and nothing painted, if one is.
bool PaintIfOpen(uint8_t* line, int left, int right, uint8_t border, const uint8_t* inkRow,
                 uint8_t colour) {
  const auto length = static_cast<size_t>(right - left + 1);
  if (std::memchr(line + left, border, length) != nullptr) return false;
  if (inkRow == nullptr) {
    std::memset(line + left, colour, length);
  } else {
    std::memcpy(line + left, inkRow + left, length);
  }
  return true;
}

#if defined(VELMORA_RASTER_AVX2)
__attribute__((target("avx2"))) inline __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline void Store32(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The same 32 pixels a compare: all of them compared first, then all
// painted. A last part shorter than 32 is taken as the 32 pixels ending at
// `right`, which overlap the part before: compared twice and painted twice
// with the same ink, since the ink of a pixel depends only on where it is.
__attribute__((target("avx2"))) bool PaintIfOpenWide(uint8_t* line, int left, int right,
                                                     uint8_t border, const uint8_t* inkRow,
                                                     uint8_t colour) {
  const int length = right - left + 1;
  if (length < 32) return PaintIfOpen(line, left, right, border, inkRow, colour);
  // The parts: the first 32 pixels, then 32 at each 32-byte boundary of
  // memory after them, then the last 32 (a part that crossed a cache line
  // would cost two).
  uint8_t* const begin = line + left;
  uint8_t* const end = line + right + 1;
  uint8_t* const firstAligned =
      reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(begin) + 32) & ~uintptr_t{31});
  const __m256i b = _mm256_set1_epi8(static_cast<char>(border));
  __m256i found =
      _mm256_or_si256(_mm256_cmpeq_epi8(Load32(begin), b), _mm256_cmpeq_epi8(Load32(end - 32), b));
  for (const uint8_t* p = firstAligned; p + 32 <= end; p += 32)
    found = _mm256_or_si256(found, _mm256_cmpeq_epi8(Load32(p), b));
  if (!_mm256_testz_si256(found, found)) return false;
  if (inkRow == nullptr) {
    std::memset(begin, colour, static_cast<size_t>(length));
  } else {
    // The ink row lies as the line does: pixel x of each at x.
    const ptrdiff_t offset = inkRow - line;
    Store32(begin, Load32(begin + offset));
    for (uint8_t* p = firstAligned; p + 32 <= end; p += 32) Store32(p, Load32(p + offset));
    Store32(end - 32, Load32(end - 32 + offset));
  }
  return true;
}
#endif

}  // namespace

void OpenBitsAt(SimdLevel level, const uint8_t* line, uint8_t border, uint64_t* out, int first,
                int last) {
#if defined(VELMORA_RASTER_AVX2)
  if (level >= SimdLevel::Avx2) {
    OpenBitsWide(line, border, out, first, last);
    return;
  }
#endif
#if defined(__SSE2__)
  if (level >= SimdLevel::Sse2) {
    OpenBitsSse2(line, border, out, first, last);
    return;
  }
#endif
  (void)level;
  OpenBits(line, border, out, first, last);
}

bool PaintIfOpenAt(SimdLevel level, uint8_t* line, int left, int right, uint8_t border,
                   const uint8_t* inkRow, uint8_t colour) {
#if defined(VELMORA_RASTER_AVX2)
  if (level >= SimdLevel::Avx2) return PaintIfOpenWide(line, left, right, border, inkRow, colour);
#endif
  (void)level;
  return PaintIfOpen(line, left, right, border, inkRow, colour);
}

}  // namespace velmora::raster::fill_bits
