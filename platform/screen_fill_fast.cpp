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
// no bits. Once the fill has made more than a few runs, the rows part
// (screen_fill_rows.cpp) finds the rest a row at a time.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/fill_bits.h"
#include "platform/screen.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora {

// The rows of bits both parts of the fast fill work on.
using namespace fill_bits;

namespace {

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

#if defined(__GNUC__) && defined(__x86_64__)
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

namespace fill_bits {

PaintIfOpenFunction BestPaintIfOpen() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return PaintIfOpenWide;
#endif
  return PaintIfOpen;
}

OpenBitsFunction BestOpenBits() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return OpenBitsWide;
#endif
  return OpenBits;
}

}  // namespace fill_bits

const uint8_t* Screen::FillInk::wideRow(int y) {
  const int r = y % patternRows;
  uint8_t* wide = wideRows + static_cast<size_t>(r) * kMaxWidth;
  if ((rowsSpread & (uint64_t{1} << r)) == 0) {
    rowsSpread |= uint64_t{1} << r;
    for (int x = 0; x < kMaxWidth; x += 8) std::memcpy(wide + x, pattern + 8 * r, 8);
  }
  return wide;
}

void Screen::FillInk::paint(uint8_t* row, int y, int left, int right) {
  const size_t length = static_cast<size_t>(right - left + 1);
  if (pattern == nullptr) {
    std::memset(row + left, colour, length);
    return;
  }
  std::memcpy(row + left, wideRow(y) + left, length);
}

void Screen::fillAreaFast(int seedX, int seedY, uint8_t border, FillInk& ink) {
  FillScratch& scratch = fillScratch_.get();
  uint64_t* const open = scratch.open.data();
  uint64_t* const wasOpen = scratch.filled.data();
  FillScratch::Span* const spans = scratch.spans.data();
  uint16_t* const ready = scratch.rowsReady.data();
  std::memset(ready, 0, sizeof(uint16_t) * FillScratch::kHeight);
  uint8_t* const pixels = pixels_.data();
  const size_t stride = static_cast<size_t>(width_);
  const int viewLeft = viewLeft_, viewRight = viewRight_;
  const int viewTop = viewTop_, viewBottom = viewBottom_;
  const ViewWords words(viewLeft, viewRight, width_);
  const int firstWord = words.first, lastWord = words.last;
  const PaintIfOpenFunction paintIfOpen = BestPaintIfOpen();

  // Row y's open bits, made from its pixels (all the words in the viewport
  // at once) the first time the fill reaches it, and kept as they were then
  // for fillByRows.
  int rowsFrom = seedY, rowsTo = seedY;  // every row made lies in these
  const auto makeRow = [&](int y) __attribute__((noinline)) {
    ready[y] = kRowMade;
    rowsFrom = std::min(rowsFrom, y);
    rowsTo = std::max(rowsTo, y);
    uint64_t* bits = RowOf(open, y);
    words.open(pixels + static_cast<size_t>(y) * stride, border, bits);
    uint64_t* before = RowOf(wasOpen, y);
    for (int w = 0; w < words.padded; ++w) before[w] = bits[w];
  };
  const auto word = [&](int y, int w) __attribute__((always_inline))->uint64_t& {
    if (ready[y] == 0) makeRow(y);
    return RowOf(open, y)[w];
  };
  // Closes the bits of a run known to be open and paints it.
  const auto paintRun = [&](int y, int left, int right) {
    uint64_t* bits = RowOf(open, y);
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

  int top = 0;
  int runsFilled = 0;
  // More than a few runs: an area the rows part fills for less.
  const auto manyRuns = [&] { return runsFilled > kRunsBeforeRows; };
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
    paintRun(y, left, right);
    ++runsFilled;
    spans[top++] = FillScratch::Span{static_cast<int16_t>(left), static_cast<int16_t>(right),
                                     static_cast<int16_t>(y)};
    return right;
  };

  // The open pixels of row y within [left, right], each run filled; it
  // stops early once the fill has made too many runs (the rows part takes
  // over from any state the span part leaves).
  const auto scan = [&](int y, int left, int right) {
    const int wl = left / 64, wr = right / 64;
    for (int w = wl; w <= wr; ++w) {
      const uint64_t within = BitRange(w == wl ? left % 64 : 0, w == wr ? right % 64 : 63);
      // Each run filled clears at least the bit it starts from.
      for (uint64_t candidates; (candidates = word(y, w) & within) != 0;) {
        fillRun(w * 64 + std::countr_zero(candidates), y);
        if (manyRuns()) return;
      }
    }
  };

  // Whether the run of row y through `left` is exactly left..right: all
  // open, closed just beyond both ends (or at the viewport's edge).
  const auto sameRun = [&](int y, int left, int right) {
    const int wl = left / 64, wr = right / 64;
    for (int w = wl; w <= wr; ++w) {
      const uint64_t within = BitRange(w == wl ? left % 64 : 0, w == wr ? right % 64 : 63);
      if ((word(y, w) & within) != within) return false;
    }
    const auto closedAt = [&](int x) { return ((word(y, x / 64) >> (x % 64)) & 1) == 0; };
    return (left == viewLeft || closedAt(left - 1)) && (right == viewRight || closedAt(right + 1));
  };

  fillRun(seedX, seedY);
  while (top > 0) {
    if (manyRuns()) {
      // An area of many short runs (a leak through a pattern): the rest is
      // found a whole row at a time.
      fillByRows(ink, border, rowsFrom, rowsTo);
      return;
    }
    const FillScratch::Span span = spans[--top];
    for (const int dir : {-1, 1}) {
      // Rows beyond whose run is the same as this one are filled straight
      // away: nothing beside them but the row before (filled) and the row
      // after (looked at next). The common case of a large open area.
      int y = span.y + dir;
      const bool fullWidth = span.left == viewLeft && span.right == viewRight;
      while (y >= viewTop && y <= viewBottom) {
        if (fullWidth && ready[y] == 0) {
          // A row not reached before is the same full-width run when it
          // has no border pixel: one quick search, and no bits to make.
          uint8_t* const line = pixels + static_cast<size_t>(y) * stride;
          if (ink.pattern == nullptr) {
            // One colour: the library's search and fill, called straight.
            const auto length = static_cast<size_t>(viewRight - viewLeft + 1);
            if (std::memchr(line + viewLeft, border, length) != nullptr) break;
            std::memset(line + viewLeft, ink.colour, length);
          } else if (!paintIfOpen(line, viewLeft, viewRight, border, ink.wideRow(y), ink.colour)) {
            break;
          }
          ready[y] = kRowWhole;
          std::fill_n(RowOf(open, y), kWordsPerRow, 0);
        } else if (sameRun(y, span.left, span.right)) {
          paintRun(y, span.left, span.right);
        } else {
          break;
        }
        y += dir;
      }
      // The rows filled whole above are ready too (the others made
      // themselves): the farthest of them bounds them all.
      rowsFrom = std::min(rowsFrom, y - dir);
      rowsTo = std::max(rowsTo, y - dir);
      if (y >= viewTop && y <= viewBottom) scan(y, span.left, span.right);
    }
  }
}

}  // namespace velmora
