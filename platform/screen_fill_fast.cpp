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
#include <array>
#include <bit>
#include <cstring>

#include "platform/glyph_masks.h"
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
// How far a row of the fill's bits is made: not yet, from its pixels, or
// filled all across without bits.
constexpr uint16_t kRowMade = 1;
constexpr uint16_t kRowWhole = 2;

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

using PaintIfOpenFunction = bool (*)(uint8_t*, int, int, uint8_t, const uint8_t*, uint8_t);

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

// Bits from..to (0..63) of a word.
uint64_t BitRange(int from, int to) {
  const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{2} << to) - 1;
  return upTo & (~uint64_t{0} << from);
}

// Row y of one of the fill's arrays of bits.
uint64_t* RowOf(uint64_t* bits, int y) {
  return bits + static_cast<size_t>(y) * kWordsPerRow;
}

// The words of a row that the viewport covers, first to last, and the
// bits of the first and the last that lie in it.
struct ViewWords {
  ViewWords(int viewLeft, int viewRight)
      : first(viewLeft / 64),
        last(viewRight / 64),
        firstMask(~uint64_t{0} << (viewLeft % 64)),
        lastMask(BitRange(0, viewRight % 64)),
        openBits(BestOpenBits()) {}
  // A row's open bits from its pixels: inside the viewport and not of the
  // border colour.
  void open(const uint8_t* line, uint8_t border, uint64_t* bits) const {
    openBits(line, border, bits, first, last);
    bits[first] &= firstMask;
    bits[last] &= lastMask;
  }

  int first, last;
  uint64_t firstMask, lastMask;
  OpenBitsFunction openBits;
};

}  // namespace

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
  uint64_t* const open = scratch.bits.data();
  uint64_t* const wasOpen = scratch.filled.data();
  FillScratch::Span* const spans = scratch.spans.data();
  uint16_t* const ready = scratch.rowsReady.data();
  std::memset(ready, 0, sizeof(uint16_t) * FillScratch::kHeight);
  uint8_t* const pixels = pixels_.data();
  const size_t stride = static_cast<size_t>(width_);
  const int viewLeft = viewLeft_, viewRight = viewRight_;
  const int viewTop = viewTop_, viewBottom = viewBottom_;
  const ViewWords words(viewLeft, viewRight);
  const int firstWord = words.first, lastWord = words.last;
  const PaintIfOpenFunction paintIfOpen = BestPaintIfOpen();

  // Row y's open bits, made from its pixels (all the words in the viewport
  // at once) the first time the fill reaches it, and kept as they were then
  // for fillByRows.
  const auto makeRow = [&](int y) {
    ready[y] = kRowMade;
    uint64_t* bits = RowOf(open, y);
    words.open(pixels + static_cast<size_t>(y) * stride, border, bits);
    uint64_t* before = RowOf(wasOpen, y);
    for (int w = firstWord; w <= lastWord; ++w) before[w] = bits[w];
  };
  const auto word = [&](int y, int w) -> uint64_t& {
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
    spans[top++] = FillScratch::Span{static_cast<int16_t>(left), static_cast<int16_t>(right),
                                     static_cast<int16_t>(y)};
    return right;
  };

  // The open pixels of row y within [left, right], each run filled.
  const auto scan = [&](int y, int left, int right) {
    const int wl = left / 64, wr = right / 64;
    for (int w = wl; w <= wr; ++w) {
      const uint64_t within = BitRange(w == wl ? left % 64 : 0, w == wr ? right % 64 : 63);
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
      const uint64_t within = BitRange(w == wl ? left % 64 : 0, w == wr ? right % 64 : 63);
      if ((word(y, w) & within) != within) return false;
    }
    const auto closedAt = [&](int x) { return ((word(y, x / 64) >> (x % 64)) & 1) == 0; };
    return (left == viewLeft || closedAt(left - 1)) && (right == viewRight || closedAt(right + 1));
  };

  fillRun(seedX, seedY);
  int spansLooked = 0;
  while (top > 0) {
    if (++spansLooked > kSpansBeforeRows) {
      // An area of many short runs (a leak through a pattern): the rest is
      // found a whole row at a time.
      fillByRows(ink, border);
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
      if (y >= viewTop && y <= viewBottom) scan(y, span.left, span.right);
    }
  }
}

namespace {

// Bit k of a byte as byte k of eight, 0xFF where set, in memory order.
constexpr std::array<uint64_t, 256> MakeBitBytes() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int k = 0; k < 8; ++k)
      if ((bits >> k) & 1) {
        const int shift = std::endian::native == std::endian::little ? 8 * k : 8 * (7 - k);
        masks[static_cast<size_t>(bits)] |= uint64_t{0xFF} << shift;
      }
  return masks;
}
constexpr std::array<uint64_t, 256> kBitBytes = MakeBitBytes();

// The runs of `open` (words first..last) that hold a bit of `seeds` (a
// subset of open), whole: upwards from each seed by one carrying addition,
// downwards by doubling shifts within each word, from the last word down.
void RunsWithSeeds(const uint64_t* open, const uint64_t* seeds, uint64_t* runs, int first,
                   int last) {
  // One wide addition across the words, without a branch on the carry.
  uint64_t carry = 0;
  for (int w = first; w <= last; ++w) {
    const uint64_t o = open[w];
    uint64_t partial, sum;
    const bool over = __builtin_add_overflow(seeds[w], o, &partial);
    carry = static_cast<uint64_t>(over | __builtin_add_overflow(partial, carry, &sum));
    runs[w] = (sum ^ o) & o;
  }
  uint64_t fromAbove = 0;  // the run reaches down into this word's top bit
  for (int w = last; w >= first; --w) {
    uint64_t o = open[w];
    uint64_t g = (seeds[w] | (fromAbove << 63)) & o;
    g |= o & (g >> 1);
    o &= o >> 1;
    g |= o & (g >> 2);
    o &= o >> 2;
    g |= o & (g >> 4);
    o &= o >> 4;
    g |= o & (g >> 8);
    o &= o >> 8;
    g |= o & (g >> 16);
    o &= o >> 16;
    g |= o & (g >> 32);
    runs[w] |= g;
    fromAbove = g & 1;
  }
}

// Writes the ink (the bytes of `inkRow`, or `colour` where it is null) to
// the pixels of `line` whose bits are set in words first..last of `bits`,
// leaving the others as they are.
void PaintBits(uint8_t* line, const uint8_t* inkRow, uint8_t colour, const uint64_t* bits,
               int first, int last) {
  const uint64_t inkBytes = EightTimes(colour);
  for (int w = first; w <= last; ++w) {
    const uint64_t set = bits[w];
    if (set == 0) continue;
    uint8_t* out = line + 64 * w;
    if (set == ~uint64_t{0}) {
      if (inkRow == nullptr) {
        std::memset(out, colour, 64);
      } else {
        std::memcpy(out, inkRow + 64 * w, 64);
      }
      continue;
    }
    for (int k = 0; k < 8; ++k) {
      const uint64_t mask = kBitBytes[(set >> (8 * k)) & 0xFF];
      if (mask == 0) continue;
      uint64_t inkHere = inkBytes;
      if (inkRow != nullptr) std::memcpy(&inkHere, inkRow + 64 * w + 8 * k, 8);
      uint64_t old;
      std::memcpy(&old, out + 8 * k, 8);
      const uint64_t now = (old & ~mask) | (inkHere & mask);
      std::memcpy(out + 8 * k, &now, 8);
    }
  }
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same 32 pixels at a time: each 32 bits spread to 32 byte masks
// (byte j of the half word to bytes 8j..8j+7, then one bit a byte).
__attribute__((target("avx2"))) void PaintBitsWide(uint8_t* line, const uint8_t* inkRow,
                                                   uint8_t colour, const uint64_t* bits, int first,
                                                   int last) {
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                          2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bit = _mm256_set1_epi64x(static_cast<int64_t>(0x8040201008040201));
  const __m256i solid = _mm256_set1_epi8(static_cast<char>(colour));
  for (int w = first; w <= last; ++w) {
    const uint64_t set = bits[w];
    if (set == 0) continue;
    // Both halves blended, whatever their bits: in a row of many short
    // runs a branch on them would mostly guess wrong.
    for (int h = 0; h < 2; ++h) {
      const auto half = static_cast<uint32_t>(set >> (32 * h));
      const int x = 64 * w + 32 * h;
      auto* out = reinterpret_cast<__m256i*>(line + x);
      const __m256i ink = inkRow == nullptr
                              ? solid
                              : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inkRow + x));
      const __m256i spreadBits =
          _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(half)), spread);
      const __m256i mask = _mm256_cmpeq_epi8(_mm256_and_si256(spreadBits, bit), bit);
      _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), ink, mask));
    }
  }
}
#endif

using PaintBitsFunction = void (*)(uint8_t*, const uint8_t*, uint8_t, const uint64_t*, int, int);

PaintBitsFunction BestPaintBits() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return PaintBitsWide;
#endif
  return PaintBits;
}

// A set of rows of the screen, one bit a row.
class RowSet {
 public:
  void add(int y) { words_[static_cast<size_t>(y >> 6)] |= uint64_t{1} << (y & 63); }
  void remove(int y) { words_[static_cast<size_t>(y >> 6)] &= ~(uint64_t{1} << (y & 63)); }
  bool empty() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }
  // The first row of the set at or after y, else -1.
  int firstFrom(int y) const {
    for (int w = y >> 6; w < 4; ++w) {
      const uint64_t bits =
          words_[static_cast<size_t>(w)] & (~uint64_t{0} << (w == y >> 6 ? y & 63 : 0));
      if (bits != 0) return 64 * w + std::countr_zero(bits);
    }
    return -1;
  }
  // The last row of the set at or before y, else -1.
  int lastFrom(int y) const {
    for (int w = y >> 6; w >= 0; --w) {
      const uint64_t bits =
          words_[static_cast<size_t>(w)] & (w == y >> 6 ? BitRange(0, y & 63) : ~uint64_t{0});
      if (bits != 0) return 64 * w + 63 - std::countl_zero(bits);
    }
    return -1;
  }

 private:
  static_assert(FillScratch::kHeight <= 256);
  std::array<uint64_t, 4> words_{};
};

}  // namespace

// The rest of the area a row at a time. Each row's filled pixels are
// whole runs of its open pixels (the span fill and this both fill run by
// run), so the open pixels a row takes next are the runs of its still open
// bits that touch a filled pixel above or below. A row is looked at again
// whenever a row beside it took pixels, in sweeps down and up the rows
// until none did: then every open pixel next to a filled one is filled,
// which is the area the plain fill finds. The ink of a pixel depends only
// on where it is, so the order of the rows does not change the pixels.
void Screen::fillByRows(FillInk& ink, uint8_t border) {
  FillScratch& scratch = fillScratch_.get();
  uint64_t* const open = scratch.bits.data();
  uint64_t* const filled = scratch.filled.data();
  uint16_t* const ready = scratch.rowsReady.data();
  uint8_t* const pixels = pixels_.data();
  const size_t stride = static_cast<size_t>(width_);
  const int viewTop = viewTop_, viewBottom = viewBottom_;
  const ViewWords words(viewLeft_, viewRight_);
  const int firstWord = words.first, lastWord = words.last;
  const PaintBitsFunction paintBits = BestPaintBits();

  // Rows the span fill made get their filled bits: what was open when the
  // row was made and is not now, or all of it for a row filled all
  // across. Rows beside them are the ones to look at.
  RowSet waiting;
  for (int y = viewTop; y <= viewBottom; ++y) {
    if (ready[y] == 0) continue;
    uint64_t* done = RowOf(filled, y);
    if (ready[y] == kRowWhole) {
      for (int w = firstWord; w <= lastWord; ++w) done[w] = ~uint64_t{0};
      done[firstWord] &= words.firstMask;
      done[lastWord] &= words.lastMask;
      ready[y] = kRowMade;
    } else {
      const uint64_t* bits = RowOf(open, y);
      for (int w = firstWord; w <= lastWord; ++w) done[w] &= ~bits[w];
    }
    if (y > viewTop) waiting.add(y - 1);
    if (y < viewBottom) waiting.add(y + 1);
  }

  const auto look = [&](int y) {
    waiting.remove(y);
    const uint64_t* above = y > viewTop && ready[y - 1] != 0 ? RowOf(filled, y - 1) : nullptr;
    const uint64_t* below = y < viewBottom && ready[y + 1] != 0 ? RowOf(filled, y + 1) : nullptr;
    if (above == nullptr && below == nullptr) return;
    std::array<uint64_t, kWordsPerRow> seeds, runs;
    uint64_t* bits = RowOf(open, y);
    uint64_t* done = RowOf(filled, y);
    if (ready[y] == 0) {
      // First reached now: its open bits from its pixels, none filled.
      ready[y] = kRowMade;
      words.open(pixels + static_cast<size_t>(y) * stride, border, bits);
      for (int w = firstWord; w <= lastWord; ++w) done[w] = 0;
    }
    uint64_t any = 0;
    for (int w = firstWord; w <= lastWord; ++w) {
      const uint64_t next = (above != nullptr ? above[w] : 0) | (below != nullptr ? below[w] : 0);
      seeds[static_cast<size_t>(w)] = next & bits[w];
      any |= seeds[static_cast<size_t>(w)];
    }
    if (any == 0) return;
    RunsWithSeeds(bits, seeds.data(), runs.data(), firstWord, lastWord);
    for (int w = firstWord; w <= lastWord; ++w) {
      bits[w] &= ~runs[static_cast<size_t>(w)];
      done[w] |= runs[static_cast<size_t>(w)];
    }
    paintBits(pixels + static_cast<size_t>(y) * stride,
              ink.pattern != nullptr ? ink.wideRow(y) : nullptr, ink.colour, runs.data(), firstWord,
              lastWord);
    // A row beside is looked at again only if the new pixels touch one
    // of its open pixels (a row not made yet may have any).
    for (const int ny : {y - 1, y + 1}) {
      if (ny < viewTop || ny > viewBottom) continue;
      bool touches = ready[ny] == 0;
      const uint64_t* nextBits = RowOf(open, ny);
      for (int w = firstWord; w <= lastWord && !touches; ++w)
        touches = (runs[static_cast<size_t>(w)] & nextBits[w]) != 0;
      if (touches) waiting.add(ny);
    }
  };

  // A sweep down takes each row's pixels to the rows below in one pass,
  // a sweep up to the rows above.
  for (bool down = true; !waiting.empty(); down = !down) {
    if (down) {
      for (int y = waiting.firstFrom(viewTop); y >= 0; y = waiting.firstFrom(y + 1)) look(y);
    } else {
      for (int y = waiting.lastFrom(viewBottom); y >= 0; y = y > 0 ? waiting.lastFrom(y - 1) : -1)
        look(y);
    }
  }
}

}  // namespace velmora
