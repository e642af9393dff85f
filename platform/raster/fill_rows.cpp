// The fast fill's second part: the rest of an area found a row at a time,
// once the span part (fill_spans.cpp) has filled a few runs. Each look at a row takes, at
// once, every run of it that touches a filled pixel above or below, so an
// area costs what its rows cost however many runs it has (a leak through
// a pattern has thousands).
//
// Every row is the screen's whole width of bits, 5 or 10 words, so that
// each step over a row's words is a fixed loop; the words outside the
// viewport are closed and never take a pixel.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/raster/fill_bits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_RASTER_AVX2 1
#endif

namespace velmora::raster {

// The rows of bits both parts of the fast fill work on.
using namespace fill_bits;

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

// The seeds spread down within each word through the open bits.
template <int W>
void SpreadDown(const uint64_t* open, const uint64_t* seeds, uint64_t* down) {
  std::array<uint64_t, W> through;
#pragma GCC unroll 16
  for (int w = 0; w < W; ++w) {
    down[w] = seeds[w];
    through[w] = open[w];
  }
#pragma GCC unroll 8
  for (int shift = 1; shift < 64; shift *= 2) {
#pragma GCC unroll 16
    for (int w = 0; w < W; ++w) {
      down[w] |= through[w] & (down[w] >> shift);
      through[w] &= through[w] >> shift;
    }
  }
}

// The 64 pixels of word `w` all set: the ink written over them at once.
inline void PaintWholeWord(uint8_t* out, const uint8_t* inkRow, uint8_t colour, int w) {
  if (inkRow == nullptr) {
    std::memset(out, colour, 64);
  } else {
    std::memcpy(out, inkRow + 64 * w, 64);
  }
}

// Writes the ink (the bytes of `inkRow`, or `colour` where it is null) to
// the pixels of `line` whose bits are set in the W words of `bits`,
// leaving the others as they are.
void PaintBits(uint8_t* line, const uint8_t* inkRow, uint8_t colour, const uint64_t* bits,
               int words) {
  const uint64_t inkBytes = uint64_t{colour} * 0x0101010101010101u;  // in all eight bytes
  for (int w = 0; w < words; ++w) {
    const uint64_t set = bits[w];
    if (set == 0) continue;
    uint8_t* out = line + 64 * w;
    if (set == ~uint64_t{0}) {
      PaintWholeWord(out, inkRow, colour, w);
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

#if defined(__SSE2__)
// The same 16 pixels a blend: each 16 bits of a word spread to 16 byte
// masks, a byte of bits at a time.
void PaintBitsSse2(uint8_t* line, const uint8_t* inkRow, uint8_t colour, const uint64_t* bits,
                   int words) {
  const __m128i solid = _mm_set1_epi8(static_cast<char>(colour));
  for (int w = 0; w < words; ++w) {
    const uint64_t set = bits[w];
    if (set == 0) continue;
    uint8_t* out = line + 64 * w;
    if (set == ~uint64_t{0}) {
      PaintWholeWord(out, inkRow, colour, w);
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      const auto part = static_cast<unsigned>(set >> (16 * k)) & 0xFFFFu;
      if (part == 0) continue;
      const __m128i mask = _mm_set_epi64x(static_cast<int64_t>(kBitBytes[part >> 8]),
                                          static_cast<int64_t>(kBitBytes[part & 0xFF]));
      auto* at = reinterpret_cast<__m128i*>(out + 16 * k);
      const __m128i ink =
          inkRow == nullptr
              ? solid
              : _mm_loadu_si128(reinterpret_cast<const __m128i*>(inkRow + 64 * w + 16 * k));
      _mm_storeu_si128(
          at, _mm_or_si128(_mm_andnot_si128(mask, _mm_loadu_si128(at)), _mm_and_si128(mask, ink)));
    }
  }
}
#endif

// PaintBits in the form of the level.
void PaintBitsAt(SimdLevel level, uint8_t* line, const uint8_t* inkRow, uint8_t colour,
                 const uint64_t* bits, int words) {
#if defined(__SSE2__)
  if (level >= SimdLevel::Sse2) {
    PaintBitsSse2(line, inkRow, colour, bits, words);
    return;
  }
#endif
  (void)level;
  PaintBits(line, inkRow, colour, bits, words);
}

// The runs of `open` (W words) that hold a bit of `seeds` (a subset of
// open), whole. Upwards from each seed by one carrying addition across the
// words; downwards by doubling shifts within each word, then down
// across the words' edges, from the last word to the first.
template <int W>
void RunsWithSeeds(const uint64_t* open, const uint64_t* seeds, uint64_t* runs) {
#if defined(__GNUC__) && defined(__x86_64__)
  unsigned char carry = 0;
#pragma GCC unroll 16
  for (int w = 0; w < W; ++w) {
    unsigned long long sum;
    carry = _addcarry_u64(carry, seeds[w], open[w], &sum);
    runs[w] = (sum ^ open[w]) & open[w];
  }
#else
  uint64_t carry = 0;
#pragma GCC unroll 16
  for (int w = 0; w < W; ++w) {
    const uint64_t o = open[w];
    uint64_t partial, sum;
    const bool over = __builtin_add_overflow(seeds[w], o, &partial);
    carry = static_cast<uint64_t>(over | __builtin_add_overflow(partial, carry, &sum));
    runs[w] = (sum ^ o) & o;
  }
#endif
  // The upward spread is all of each run when no open pixel it left
  // lies just below one it took (the common case of runs of a pixel or
  // two, and of runs taken from their left end).
  // (The addition leaves out every seed but the lowest of a run.)
#pragma GCC unroll 16
  for (int w = 0; w < W; ++w) runs[w] |= seeds[w];
  uint64_t below = 0;
#pragma GCC unroll 16
  for (int w = 0; w < W; ++w) {
    const uint64_t fromAbove = w + 1 < W ? runs[w + 1] << 63 : 0;
    below |= ((runs[w] >> 1) | fromAbove) & open[w] & ~runs[w];
  }
  if (below == 0) return;
  std::array<uint64_t, W> down;
  SpreadDown<W>(open, seeds, down.data());
  // A run that reaches the lowest bit of a word goes on down through the
  // open top bits of the word below.
#pragma GCC unroll 16
  for (int w = W - 2; w >= 0; --w) {
    const int topOpen = std::countl_one(open[w]);
    const uint64_t top = topOpen == 0 ? 0 : ~uint64_t{0} << (64 - topOpen);
    down[w] |= (uint64_t{0} - (down[w + 1] & 1)) & top;
  }
#pragma GCC unroll 16
  for (int w = 0; w < W; ++w) runs[w] |= down[w];
}

// Rows waiting to be looked at, each at most once: the newest first, so
// that the fill follows a winding leak where it goes.
class WaitingRows {
 public:
  void add(int y) {
    if (waiting_[static_cast<size_t>(y)]) return;
    waiting_[static_cast<size_t>(y)] = true;
    stack_[static_cast<size_t>(count_++)] = static_cast<int16_t>(y);
  }
  bool empty() const { return count_ == 0; }
  int take() {
    const int y = stack_[static_cast<size_t>(--count_)];
    waiting_[static_cast<size_t>(y)] = false;
    return y;
  }

 private:
  std::array<bool, kScreenHeight> waiting_{};
  std::array<int16_t, kScreenHeight> stack_;
  int count_ = 0;
};

// What the rows part works on.
struct RowsWork {
  uint64_t* open;    // the open bits of each row made
  uint64_t* filled;  // the filled bits of each row (none for a row not made)
  uint16_t* ready;   // how far each row is made
  uint8_t* pixels;
  size_t stride;
  int viewLeft, viewRight, viewTop, viewBottom;
  int rowsFrom, rowsTo;  // the rows the span part made
  uint8_t border;
  const ViewWords& words;
  SimdLevel level;
};

// The rows part for rows of W words. `Ink` gives the colour, and the
// pattern row of a screen row when there is a pattern.
template <int W, typename Ink>
void FillRows(const RowsWork& work, Ink& ink) {
  uint64_t* const open = work.open;
  uint64_t* const filled = work.filled;
  uint16_t* const ready = work.ready;
  const int viewTop = work.viewTop, viewBottom = work.viewBottom;
  static constexpr std::array<uint64_t, W> kNone{};

  // The bits of the viewport.
  std::array<uint64_t, W> inView{};
  work.words.markView(inView.data());

  WaitingRows waiting;
  std::array<bool, kScreenHeight> toPaint{};
  // Rows the span part made (all within rowsFrom..rowsTo) get their
  // filled bits: what was open when the row was made and is not now, or
  // all of it for a row filled all across. Rows beside them are the ones
  // to look at. The filled bits of a row not made are never read.
  for (int y = work.rowsFrom; y <= work.rowsTo; ++y) {
    if (ready[y] == 0) continue;
    uint64_t* done = RowOf(filled, y);
    if (ready[y] == kRowWhole) {
#pragma GCC unroll 16
      for (int w = 0; w < W; ++w) done[w] = inView[w];
      ready[y] = kRowMade;
    } else {
      const uint64_t* bits = RowOf(open, y);
#pragma GCC unroll 16
      for (int w = 0; w < W; ++w) done[w] &= ~bits[w];
    }
    if (y > viewTop) waiting.add(y - 1);
    if (y < viewBottom) waiting.add(y + 1);
  }
  int paintFrom = viewBottom + 1, paintTo = viewTop - 1;

  // A row beside y is looked at again only if the pixels y took touch
  // one of its open pixels (a row not made yet may have any).
  const auto touchBeside = [&](int y, const uint64_t* took) {
    const auto touch = [&](int ny) {
      uint64_t touches = ready[ny] == 0 ? 1 : 0;
      const uint64_t* nextBits = RowOf(open, ny);
      if (touches == 0)
#pragma GCC unroll 16
        for (int w = 0; w < W; ++w) touches |= took[w] & nextBits[w];
      if (touches != 0) waiting.add(ny);
    };
    if (y < viewBottom) touch(y + 1);
    if (y > viewTop) touch(y - 1);
  };

  const auto look = [&](int y) {
    const uint64_t* above = y > viewTop && ready[y - 1] != 0 ? RowOf(filled, y - 1) : kNone.data();
    const uint64_t* below =
        y < viewBottom && ready[y + 1] != 0 ? RowOf(filled, y + 1) : kNone.data();
    std::array<uint64_t, W> beside, seeds, runs;
    uint64_t anyBeside = 0, gapsBeside = 0;
#pragma GCC unroll 16
    for (int w = 0; w < W; ++w) {
      beside[w] = above[w] | below[w];
      anyBeside |= beside[w];
      gapsBeside |= beside[w] ^ inView[w];
    }
    if (anyBeside == 0) return;
    uint64_t* bits = RowOf(open, y);
    uint64_t* done = RowOf(filled, y);
    uint8_t* const line = work.pixels + static_cast<size_t>(y) * work.stride;
    if (ready[y] == 0) {
      // First reached now. Beside a row filled all across, a row with no
      // border pixel in view is the same run: painted at once, without
      // its bits. Else its open bits come from its pixels, none filled.
      ready[y] = kRowMade;
      if (gapsBeside == 0 &&
          PaintIfOpenAt(work.level, line, work.viewLeft, work.viewRight, work.border,
                        ink.pattern != nullptr ? ink.wideRow(y) : nullptr, ink.colour)) {
#pragma GCC unroll 16
        for (int w = 0; w < W; ++w) {
          bits[w] = 0;
          done[w] = inView[w];
        }
        touchBeside(y, inView.data());
        return;
      }
      work.words.open(line, work.border, bits);
#pragma GCC unroll 16
      for (int w = 0; w < W; ++w) done[w] = 0;
    }
    uint64_t any = 0;
#pragma GCC unroll 16
    for (int w = 0; w < W; ++w) {
      seeds[w] = beside[w] & bits[w];
      any |= seeds[w];
    }
    if (any == 0) return;
    RunsWithSeeds<W>(bits, seeds.data(), runs.data());
#pragma GCC unroll 16
    for (int w = 0; w < W; ++w) {
      bits[w] &= ~runs[w];
      done[w] |= runs[w];
    }
    toPaint[static_cast<size_t>(y)] = true;
    paintFrom = std::min(paintFrom, y);
    paintTo = std::max(paintTo, y);
    touchBeside(y, runs.data());
  };

  while (!waiting.empty()) look(waiting.take());
  // Each row that took runs is painted once, at the end: the pixels the
  // fill has taken are never read again. The span part's runs in it are
  // painted again with the same ink.
  for (int y = paintFrom; y <= paintTo; ++y) {
    if (!toPaint[static_cast<size_t>(y)]) continue;
    PaintBitsAt(work.level, work.pixels + static_cast<size_t>(y) * work.stride,
                ink.pattern != nullptr ? ink.wideRow(y) : nullptr, ink.colour, RowOf(filled, y), W);
  }
}

#if defined(VELMORA_RASTER_AVX2)
// The rows part again, for processors with AVX2: each row's W words as
// vectors of four, in registers through a whole look. The steps are those
// of FillRows, one for one, so the rows take the same pixels; only the
// order of the work within a step differs. Every helper is inlined into
// the one function that carries the AVX2 target (a lambda could not).
template <int W>
struct WideRow {
  static constexpr int kVectors = (W + 3) / 4;
  __m256i v[kVectors];
};

#define VELMORA_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

template <int W>
VELMORA_WIDE WideRow<W> LoadRow(const uint64_t* p) {
  WideRow<W> r;
#pragma GCC unroll 4
  for (int i = 0; i < WideRow<W>::kVectors; ++i)
    r.v[i] = _mm256_load_si256(reinterpret_cast<const __m256i*>(p + 4 * i));
  return r;
}

template <int W>
VELMORA_WIDE void StoreRow(uint64_t* p, const WideRow<W>& r) {
#pragma GCC unroll 4
  for (int i = 0; i < WideRow<W>::kVectors; ++i)
    _mm256_store_si256(reinterpret_cast<__m256i*>(p + 4 * i), r.v[i]);
}

// Each vector of a with the same of b, by one instruction.
#define VELMORA_EACH(name, instruction)                                                          \
  template <int W>                                                                               \
  VELMORA_WIDE WideRow<W> name(const WideRow<W>& a, const WideRow<W>& b) {                       \
    WideRow<W> r;                                                                                \
    _Pragma("GCC unroll 4") for (int i = 0; i < WideRow<W>::kVectors; ++i) r.v[i] = instruction; \
    return r;                                                                                    \
  }
VELMORA_EACH(Or, _mm256_or_si256(a.v[i], b.v[i]))
VELMORA_EACH(And, _mm256_and_si256(a.v[i], b.v[i]))
// a without the bits of b.
VELMORA_EACH(Minus, _mm256_andnot_si256(b.v[i], a.v[i]))
#undef VELMORA_EACH

// Whether a and b share no bit.
template <int W>
VELMORA_WIDE bool Apart(const WideRow<W>& a, const WideRow<W>& b) {
  __m256i any = _mm256_and_si256(a.v[0], b.v[0]);
#pragma GCC unroll 4
  for (int i = 1; i < WideRow<W>::kVectors; ++i)
    any = _mm256_or_si256(any, _mm256_and_si256(a.v[i], b.v[i]));
  return _mm256_testz_si256(any, any) != 0;
}
template <int W>
VELMORA_WIDE bool Empty(const WideRow<W>& a) {
  return Apart(a, a);
}
template <int W>
VELMORA_WIDE bool Same(const WideRow<W>& a, const WideRow<W>& b) {
  __m256i differ = _mm256_xor_si256(a.v[0], b.v[0]);
#pragma GCC unroll 4
  for (int i = 1; i < WideRow<W>::kVectors; ++i)
    differ = _mm256_or_si256(differ, _mm256_xor_si256(a.v[i], b.v[i]));
  return _mm256_testz_si256(differ, differ) != 0;
}

// The open bits of a row from its pixels (all W words; the caller keeps
// those in the viewport), as OpenBitsWide makes them.
template <int W>
VELMORA_WIDE WideRow<W> OpenRow(const uint8_t* line, uint8_t border) {
  const __m256i b = _mm256_set1_epi8(static_cast<char>(border));
  alignas(32) std::array<uint64_t, 4 * WideRow<W>::kVectors> words{};
#pragma GCC unroll 16
  for (int w = 0; w < W; ++w) {
    const uint8_t* p = line + 64 * w;
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, b)));
    const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, b)));
    words[static_cast<size_t>(w)] = ~(uint64_t{low} | (uint64_t{high} << 32));
  }
  WideRow<W> r;
#pragma GCC unroll 4
  for (int i = 0; i < WideRow<W>::kVectors; ++i) {
    const auto at = static_cast<size_t>(4 * i);
    r.v[i] =
        _mm256_set_epi64x(static_cast<int64_t>(words[at + 3]), static_cast<int64_t>(words[at + 2]),
                          static_cast<int64_t>(words[at + 1]), static_cast<int64_t>(words[at]));
  }
  return r;
}

// Word k of four set all across where bit k of the index is: the carries
// into the words of a vector.
constexpr std::array<std::array<uint64_t, 4>, 16> MakeWordMasks() {
  std::array<std::array<uint64_t, 4>, 16> masks{};
  for (size_t bits = 0; bits < 16; ++bits)
    for (size_t k = 0; k < 4; ++k)
      if ((bits >> k) & 1) masks[bits][k] = ~uint64_t{0};
  return masks;
}
alignas(32) constexpr std::array<std::array<uint64_t, 4>, 16> kWordMasks = MakeWordMasks();

// RunsWithSeeds on vectors. The carrying addition: each word's sum, and
// a carry into each word from the word below that overflowed. Rarely a
// carry meets a word that its sum left all ones (the carry passes on);
// then the carries come from a carry-lookahead on a mask of one bit a
// word, from which words overflow (generate) and which pass a carry on.
template <int W>
VELMORA_WIDE WideRow<W> RunsWide(const WideRow<W>& open, const WideRow<W>& seeds) {
  constexpr int kVectors = WideRow<W>::kVectors;
  const __m256i sign = _mm256_set1_epi64x(std::numeric_limits<int64_t>::min());
  const __m256i ones = _mm256_set1_epi64x(-1);
  WideRow<W> sum, over, carry;
  __m256i passed = _mm256_setzero_si256();
#pragma GCC unroll 4
  for (int i = 0; i < kVectors; ++i) {
    sum.v[i] = _mm256_add_epi64(open.v[i], seeds.v[i]);
    // Unsigned sum < seeds: the word overflowed.
    over.v[i] =
        _mm256_cmpgt_epi64(_mm256_xor_si256(seeds.v[i], sign), _mm256_xor_si256(sum.v[i], sign));
    // Words 0, 0, 1, 2 of this vector, word 0 then from word 3 of the one before.
    const __m256i before =
        i > 0 ? _mm256_permute4x64_epi64(over.v[i - 1], 0xFF) : _mm256_setzero_si256();
    carry.v[i] = _mm256_blend_epi32(_mm256_permute4x64_epi64(over.v[i], 0x90), before, 0x03);
    passed =
        _mm256_or_si256(passed, _mm256_and_si256(carry.v[i], _mm256_cmpeq_epi64(sum.v[i], ones)));
  }
  if (!_mm256_testz_si256(passed, passed)) {
    unsigned generate = 0, pass = 0;
#pragma GCC unroll 4
    for (int i = 0; i < kVectors; ++i) {
      generate |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(over.v[i])))
                  << (4 * i);
      pass |= static_cast<unsigned>(
                  _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(sum.v[i], ones))))
              << (4 * i);
    }
    // The addition of the generated carries, one word up, runs through
    // the passing words.
    const unsigned carries = ((generate << 1) + pass) ^ pass;
#pragma GCC unroll 4
    for (int i = 0; i < kVectors; ++i)
      carry.v[i] = _mm256_load_si256(
          reinterpret_cast<const __m256i*>(kWordMasks[(carries >> (4 * i)) & 15].data()));
  }
  WideRow<W> runs;
  __m256i below = _mm256_setzero_si256();
#pragma GCC unroll 4
  for (int i = 0; i < kVectors; ++i) {
    const __m256i s = _mm256_sub_epi64(sum.v[i], carry.v[i]);
    // (The addition leaves out every seed but the lowest of a run.)
    runs.v[i] =
        _mm256_or_si256(_mm256_and_si256(_mm256_xor_si256(s, open.v[i]), open.v[i]), seeds.v[i]);
  }
  // The upward spread is all of each run when no open pixel it left lies
  // just below one it took: each word shifted down a bit, with the lowest
  // bit of the word above as its top one.
#pragma GCC unroll 4
  for (int i = 0; i < kVectors; ++i) {
    const __m256i next = i + 1 < kVectors ? runs.v[i + 1] : _mm256_setzero_si256();
    const __m256i above =
        _mm256_blend_epi32(_mm256_permute4x64_epi64(runs.v[i], 0xF9),  // words 1, 2, 3, 3
                           _mm256_permute4x64_epi64(next, 0x00), 0xC0);
    const __m256i shifted =
        _mm256_or_si256(_mm256_srli_epi64(runs.v[i], 1), _mm256_slli_epi64(above, 63));
    below = _mm256_or_si256(below,
                            _mm256_andnot_si256(runs.v[i], _mm256_and_si256(shifted, open.v[i])));
  }
  if (_mm256_testz_si256(below, below)) return runs;
  // The downward spread. A seeded run that reaches the lowest bit of a
  // word goes on down through the open top bits of the word below: seeded
  // there at the top bit first. A word's seeds reach its lowest bit when
  // one lies among its lowest open bits (all of them in a word all open,
  // which then passes a top seed on down). With those, the spread within
  // each word by doubling shifts, as SpreadDown, takes every pixel the
  // scalar fix-up across the words' edges takes.
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i topBit = _mm256_set1_epi64x(std::numeric_limits<int64_t>::min());
  unsigned reach = 0, full = 0;
#pragma GCC unroll 4
  for (int i = 0; i < kVectors; ++i) {
    const __m256i o = open.v[i];
    const __m256i lowest = _mm256_and_si256(o, _mm256_xor_si256(o, _mm256_add_epi64(o, one)));
    const __m256i none =
        _mm256_cmpeq_epi64(_mm256_and_si256(lowest, seeds.v[i]), _mm256_setzero_si256());
    reach |= (~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(none))) & 15u)
             << (4 * i);
    full |=
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(o, ones))))
        << (4 * i);
  }
  unsigned fromAbove = reach >> 1;
  for (unsigned more; (more = ((fromAbove & full) >> 1) & ~fromAbove) != 0;) fromAbove |= more;
#pragma GCC unroll 4
  for (int i = 0; i < kVectors; ++i) {
    const __m256i from = _mm256_load_si256(
        reinterpret_cast<const __m256i*>(kWordMasks[(fromAbove >> (4 * i)) & 15].data()));
    __m256i d =
        _mm256_or_si256(seeds.v[i], _mm256_and_si256(_mm256_and_si256(from, topBit), open.v[i]));
    __m256i t = open.v[i];
    d = _mm256_or_si256(d, _mm256_and_si256(t, _mm256_srli_epi64(d, 1)));
    t = _mm256_and_si256(t, _mm256_srli_epi64(t, 1));
    d = _mm256_or_si256(d, _mm256_and_si256(t, _mm256_srli_epi64(d, 2)));
    t = _mm256_and_si256(t, _mm256_srli_epi64(t, 2));
    d = _mm256_or_si256(d, _mm256_and_si256(t, _mm256_srli_epi64(d, 4)));
    t = _mm256_and_si256(t, _mm256_srli_epi64(t, 4));
    d = _mm256_or_si256(d, _mm256_and_si256(t, _mm256_srli_epi64(d, 8)));
    t = _mm256_and_si256(t, _mm256_srli_epi64(t, 8));
    d = _mm256_or_si256(d, _mm256_and_si256(t, _mm256_srli_epi64(d, 16)));
    t = _mm256_and_si256(t, _mm256_srli_epi64(t, 16));
    d = _mm256_or_si256(d, _mm256_and_si256(t, _mm256_srli_epi64(d, 32)));
    runs.v[i] = _mm256_or_si256(runs.v[i], d);
  }
  return runs;
}

// PaintBits for a row of W words, 32 pixels at a time (each 32 bits
// spread to 32 byte masks), every half word blended whatever its bits: a
// branch on them would often guess wrong.
template <int W>
VELMORA_WIDE void PaintRow(uint8_t* line, const uint8_t* inkRow, uint8_t colour,
                           const uint64_t* bits) {
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                          2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bit = _mm256_set1_epi64x(static_cast<int64_t>(0x8040201008040201));
  const __m256i solid = _mm256_set1_epi8(static_cast<char>(colour));
#pragma GCC unroll 32
  for (int half = 0; half < 2 * W; ++half) {
    const int x = 32 * half;
    auto* out = reinterpret_cast<__m256i*>(line + x);
    const __m256i ink = inkRow == nullptr
                            ? solid
                            : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inkRow + x));
    const auto set = static_cast<uint32_t>(bits[half / 2] >> (32 * (half % 2)));
    const __m256i spreadBits =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(set)), spread);
    const __m256i mask = _mm256_cmpeq_epi8(_mm256_and_si256(spreadBits, bit), bit);
    _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), ink, mask));
  }
}

template <int W, typename Ink>
[[gnu::target("avx2")]] void FillRowsWide(const RowsWork& work, Ink& ink) {
  using Row = WideRow<W>;
  uint64_t* const open = work.open;
  uint64_t* const filled = work.filled;
  uint16_t* const ready = work.ready;
  const int viewTop = work.viewTop, viewBottom = work.viewBottom;
  alignas(32) static constexpr std::array<uint64_t, kRowStride> kNone{};

  // The bits of the viewport.
  alignas(32) std::array<uint64_t, kRowStride> inViewWords{};
  work.words.markView(inViewWords.data());
  const Row inView = LoadRow<W>(inViewWords.data());
  const Row none = LoadRow<W>(kNone.data());

  WaitingRows waiting;
  std::array<bool, kScreenHeight> toPaint{};
  for (int y = work.rowsFrom; y <= work.rowsTo; ++y) {
    if (ready[y] == 0) continue;
    uint64_t* done = RowOf(filled, y);
    if (ready[y] == kRowWhole) {
      // The span part closes a whole row's words across the screen's
      // width; its words past that are closed here.
      StoreRow<W>(RowOf(open, y), none);
      StoreRow<W>(done, inView);
      ready[y] = kRowMade;
    } else {
      StoreRow<W>(done, Minus(LoadRow<W>(done), LoadRow<W>(RowOf(open, y))));
    }
  }
  // The rows to look at first: those beside them that their filled
  // pixels touch, by the test each look makes after it. A row they do not
  // touch has nothing to take until a row beside it takes more, and that
  // row then puts it on the stack.
  for (int y = work.rowsFrom; y <= work.rowsTo; ++y) {
    if (ready[y] == 0) continue;
    const Row done = LoadRow<W>(RowOf(filled, y));
    if (y > viewTop && (ready[y - 1] == 0 || !Apart(done, LoadRow<W>(RowOf(open, y - 1)))))
      waiting.add(y - 1);
    if (y < viewBottom && (ready[y + 1] == 0 || !Apart(done, LoadRow<W>(RowOf(open, y + 1)))))
      waiting.add(y + 1);
  }
  int paintFrom = viewBottom + 1, paintTo = viewTop - 1;

  while (!waiting.empty()) {
    const int y = waiting.take();
    const uint64_t* above = y > viewTop && ready[y - 1] != 0 ? RowOf(filled, y - 1) : kNone.data();
    const uint64_t* below =
        y < viewBottom && ready[y + 1] != 0 ? RowOf(filled, y + 1) : kNone.data();
    const Row beside = Or(LoadRow<W>(above), LoadRow<W>(below));
    if (Empty(beside)) continue;
    uint64_t* bitsAt = RowOf(open, y);
    uint64_t* doneAt = RowOf(filled, y);
    const bool fresh = ready[y] == 0;
    ready[y] = kRowMade;
    Row took;
    if (fresh && Same(beside, inView) &&
        PaintIfOpenAt(work.level, work.pixels + static_cast<size_t>(y) * work.stride, work.viewLeft,
                      work.viewRight, work.border,
                      ink.pattern != nullptr ? ink.wideRow(y) : nullptr, ink.colour)) {
      // First reached now, beside a row filled all across, and without a
      // border pixel in view: painted at once, without its bits.
      StoreRow<W>(bitsAt, none);
      StoreRow<W>(doneAt, inView);
      took = inView;
    } else {
      Row bits, done;
      if (fresh) {
        bits = And(OpenRow<W>(work.pixels + static_cast<size_t>(y) * work.stride, work.border),
                   inView);
        done = none;
        StoreRow<W>(bitsAt, bits);
        StoreRow<W>(doneAt, done);
      } else {
        bits = LoadRow<W>(bitsAt);
        done = LoadRow<W>(doneAt);
      }
      const Row seeds = And(beside, bits);
      if (Empty(seeds)) continue;
      took = RunsWide<W>(bits, seeds);
      StoreRow<W>(bitsAt, Minus(bits, took));
      StoreRow<W>(doneAt, Or(done, took));
      toPaint[static_cast<size_t>(y)] = true;
      paintFrom = std::min(paintFrom, y);
      paintTo = std::max(paintTo, y);
    }
    // A row beside is looked at again only if the pixels this one took
    // touch one of its open pixels (a row not made yet may have any).
    if (y < viewBottom && (ready[y + 1] == 0 || !Apart(took, LoadRow<W>(RowOf(open, y + 1)))))
      waiting.add(y + 1);
    if (y > viewTop && (ready[y - 1] == 0 || !Apart(took, LoadRow<W>(RowOf(open, y - 1)))))
      waiting.add(y - 1);
  }
  // Each row that took runs painted once, at the end, as FillRows does.
  for (int y = paintFrom; y <= paintTo; ++y) {
    if (!toPaint[static_cast<size_t>(y)]) continue;
    PaintRow<W>(work.pixels + static_cast<size_t>(y) * work.stride,
                ink.pattern != nullptr ? ink.wideRow(y) : nullptr, ink.colour, RowOf(filled, y));
  }
}

#undef VELMORA_WIDE
#endif

}  // namespace

// The rest of the area a row at a time. Each row's filled pixels are
// whole runs of its open pixels (the span fill and this both fill run by
// run), so the open pixels a row takes next are the runs of its still open
// bits that touch a filled pixel above or below. A row is looked at again
// whenever a row beside it took pixels that touch its open ones, until no
// row waits: then every open pixel next to a filled one is filled,
// which is the area the plain fill finds. The ink of a pixel depends only
// on where it is, so the order of the rows does not change the pixels.
void fill_bits::FillByRows(const Canvas& canvas, FillInk& ink, uint8_t border, int rowsFrom,
                           int rowsTo, FillScratch& scratch, SimdLevel level) {
  const ViewWords words(canvas, level);
  const RowsWork work{scratch.open.data(),
                      scratch.filled.data(),
                      scratch.rowsReady.data(),
                      canvas.pixels,
                      static_cast<size_t>(canvas.width),
                      canvas.viewLeft,
                      canvas.viewRight,
                      canvas.viewTop,
                      canvas.viewBottom,
                      rowsFrom,
                      rowsTo,
                      border,
                      words,
                      level};
  // The modes are 320 and 640 pixels wide.
  static_assert(kWordsPerRow == 10);
#if defined(VELMORA_RASTER_AVX2)
  if (level >= SimdLevel::Avx2) {
    if (words.all == kWordsPerRow) {
      FillRowsWide<kWordsPerRow>(work, ink);
    } else {
      FillRowsWide<kWordsPerRow / 2>(work, ink);
    }
    return;
  }
#endif
  if (words.all == kWordsPerRow) {
    FillRows<kWordsPerRow>(work, ink);
  } else {
    FillRows<kWordsPerRow / 2>(work, ink);
  }
}

}  // namespace velmora::raster
