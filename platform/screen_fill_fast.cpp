// The fast scanline fill: the same area as the plain fill in
// screen_fill.cpp, found on rows of bits instead of bytes.
//
// A row's bits say which of its pixels are still open: inside the viewport,
// not of the border colour and not yet filled. They are made from the
// pixels the first time the fill reaches the row, 16 or 32 pixels a
// compare, and from then on only the fill changes them, clearing the bits
// of each run it paints; the pixels a run paints (in whatever colour) are
// never read again. Runs, their ends and the open pixels beside a run are
// then found 64 pixels at a time. Rows beyond a run whose own run is the
// same are filled at once, without a span of their own (a large open
// area), and a row not yet reached that has no border pixel at all needs
// no bits.
#include <bit>
#include <cstring>

#include "platform/screen.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora {

namespace {

constexpr int kWordsPerRow = FillScratch::kWordsPerRow;

// Bit k of word w set where pixel 64 w + k of the row is not of the border
// colour, for words first..last of the row.
void OpenBits(const uint8_t* line, uint8_t border, uint64_t* out, int first, int last) {
#if defined(__SSE2__)
  const __m128i b = _mm_set1_epi8(static_cast<char>(border));
  for (int w = first; w <= last; ++w) {
    const uint8_t* p = line + 64 * w;
    const auto part = [&](int k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b))));
    };
    out[w] = ~(part(0) | (part(1) << 16) | (part(2) << 32) | (part(3) << 48));
  }
#else
  for (int w = first; w <= last; ++w) {
    uint64_t bits = 0;
    for (int k = 0; k < 64; ++k) bits |= static_cast<uint64_t>(line[64 * w + k] != border) << k;
    out[w] = bits;
  }
#endif
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same with the 32-byte compares of AVX2, where the processor has them.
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

using OpenBitsFunction = void (*)(const uint8_t*, uint8_t, uint64_t*, int, int);

OpenBitsFunction BestOpenBits() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return OpenBitsWide;
#endif
  return OpenBits;
}

// Bits from..to (0..63) of a word.
uint64_t BitRange(int from, int to) {
  const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{2} << to) - 1;
  return upTo & (~uint64_t{0} << from);
}

}  // namespace

void Screen::FillInk::paint(uint8_t* row, int y, int left, int right) {
  const size_t length = static_cast<size_t>(right - left + 1);
  if (pattern == nullptr) {
    std::memset(row + left, colour, length);
    return;
  }
  const int r = y % patternRows;
  uint8_t* wide = wideRows + static_cast<size_t>(r) * kMaxWidth;
  if ((rowsSpread & (uint64_t{1} << r)) == 0) {
    rowsSpread |= uint64_t{1} << r;
    for (int x = 0; x < kMaxWidth; x += 8) std::memcpy(wide + x, pattern + 8 * r, 8);
  }
  std::memcpy(row + left, wide + left, length);
}

void Screen::fillAreaFast(int seedX, int seedY, uint8_t border, FillInk& ink) {
  FillScratch& scratch = fillScratch_.get();
  uint64_t* const open = scratch.bits.data();
  FillScratch::Span* const spans = scratch.spans.data();
  uint16_t* const ready = scratch.rowsReady.data();
  std::memset(ready, 0, sizeof(uint16_t) * FillScratch::kHeight);
  uint8_t* const pixels = pixels_.data();
  const size_t stride = static_cast<size_t>(width_);
  const int viewLeft = viewLeft_, viewRight = viewRight_;
  const int firstWord = viewLeft / 64, lastWord = viewRight / 64;
  const uint64_t firstMask = ~uint64_t{0} << (viewLeft % 64);
  const uint64_t lastMask = BitRange(0, viewRight % 64);
  const OpenBitsFunction openBits = BestOpenBits();

  // Word w of row y's open bits; the row is made from its pixels, all the
  // words in the viewport at once, the first time the fill reaches it.
  const auto word = [&](int y, int w) -> uint64_t& {
    uint64_t* bits = open + static_cast<size_t>(y) * kWordsPerRow;
    if (ready[y] == 0) {
      ready[y] = 1;
      openBits(pixels + static_cast<size_t>(y) * stride, border, bits, firstWord, lastWord);
      bits[firstWord] &= firstMask;
      bits[lastWord] &= lastMask;
    }
    return bits[w];
  };

  int top = 0;
  // Fills the run of open pixels through (x, y), an open pixel, and
  // returns its right end. Words before the viewport's first and after its
  // last are never looked at: the bits beyond its edges are closed.
  const auto fillRun = [&](int x, int y) {
    int w = x / 64;
    uint64_t closed = ~word(y, w) & ((uint64_t{1} << (x % 64)) - 1);
    while (closed == 0 && w > firstWord) closed = ~word(y, --w);
    const int left = closed == 0 ? viewLeft : w * 64 + 64 - std::countl_zero(closed);
    w = x / 64;
    closed = ~word(y, w) & (~uint64_t{0} << (x % 64));
    while (closed == 0 && w < lastWord) closed = ~word(y, ++w);
    const int right = closed == 0 ? viewRight : w * 64 + std::countr_zero(closed) - 1;
    // Every word of the run has been made on the way: close its bits.
    uint64_t* bits = open + static_cast<size_t>(y) * kWordsPerRow;
    const int wl = left / 64, wr = right / 64;
    if (wl == wr) {
      bits[wl] &= ~BitRange(left % 64, right % 64);
    } else {
      bits[wl] &= ~BitRange(left % 64, 63);
      for (int k = wl + 1; k < wr; ++k) bits[k] = 0;
      bits[wr] &= ~BitRange(0, right % 64);
    }
    ink.paint(pixels + static_cast<size_t>(y) * stride, y, left, right);
    spans[top++] = FillScratch::Span{static_cast<int16_t>(left), static_cast<int16_t>(right),
                                     static_cast<int16_t>(y), 0};
    return right;
  };

  // The open pixels of row y within [left, right], each run filled.
  const auto scan = [&](int y, int left, int right) {
    const int wl = left / 64, wr = right / 64;
    for (int w = wl; w <= wr; ++w) {
      uint64_t within = ~uint64_t{0};
      if (w == wl) within &= ~uint64_t{0} << (left % 64);
      if (w == wr) within &= BitRange(0, right % 64);
      // Each run filled clears at least the bit it starts from.
      for (uint64_t candidates; (candidates = word(y, w) & within) != 0;)
        fillRun(w * 64 + std::countr_zero(candidates), y);
    }
  };

  // Whether the run of row y through `left` is exactly left..right: all
  // open, closed just beyond both ends (or at the viewport's edge).
  const auto sameRun = [&](int y, int left, int right) {
    const int wl = left / 64, wr = right / 64;
    for (int w = wl; w <= wr; ++w) {
      uint64_t within = ~uint64_t{0};
      if (w == wl) within &= ~uint64_t{0} << (left % 64);
      if (w == wr) within &= BitRange(0, right % 64);
      if ((word(y, w) & within) != within) return false;
    }
    const auto closedAt = [&](int x) { return ((word(y, x / 64) >> (x % 64)) & 1) == 0; };
    return (left == viewLeft || closedAt(left - 1)) && (right == viewRight || closedAt(right + 1));
  };
  // Closes and paints a run known to be open.
  const auto paintRun = [&](int y, int left, int right) {
    uint64_t* bits = open + static_cast<size_t>(y) * kWordsPerRow;
    const int wl = left / 64, wr = right / 64;
    if (wl == wr) {
      bits[wl] &= ~BitRange(left % 64, right % 64);
    } else {
      bits[wl] &= ~BitRange(left % 64, 63);
      for (int k = wl + 1; k < wr; ++k) bits[k] = 0;
      bits[wr] &= ~BitRange(0, right % 64);
    }
    ink.paint(pixels + static_cast<size_t>(y) * stride, y, left, right);
  };

  fillRun(seedX, seedY);
  while (top > 0) {
    const FillScratch::Span span = spans[--top];
    for (const int dir : {-1, 1}) {
      // Rows beyond whose run is the same as this one are filled straight
      // away: nothing beside them but the row before (filled) and the row
      // after (looked at next). The common case of a large open area.
      int y = span.y + dir;
      const bool fullWidth = span.left == viewLeft && span.right == viewRight;
      while (y >= viewTop_ && y <= viewBottom_) {
        if (fullWidth && ready[y] == 0) {
          // A row not reached before is the same full-width run when it
          // has no border pixel: one quick search, and no bits to make.
          const uint8_t* line = pixels + static_cast<size_t>(y) * stride;
          if (std::memchr(line + viewLeft, border, static_cast<size_t>(viewRight - viewLeft + 1)) !=
              nullptr)
            break;
          ready[y] = 1;
          std::fill_n(open + static_cast<size_t>(y) * kWordsPerRow, kWordsPerRow, 0);
          ink.paint(pixels + static_cast<size_t>(y) * stride, y, viewLeft, viewRight);
        } else if (sameRun(y, span.left, span.right)) {
          paintRun(y, span.left, span.right);
        } else {
          break;
        }
        y += dir;
      }
      if (y >= viewTop_ && y <= viewBottom_) scan(y, span.left, span.right);
    }
  }
}

}  // namespace velmora
