#pragma once
// What the two parts of the fast fill share (fill_spans.cpp, fill_rows.cpp):
// the rows of bits in the fill's scratch, how far each is made, the making
// of a row's open bits from its pixels, and the hand-over from the span
// part to the rows part.
#include <cstdint>

#include "platform/raster/canvas.h"
#include "platform/raster/fill_ink.h"
#include "platform/raster/fill_scratch.h"
#include "platform/raster/simd_level.h"

namespace velmora::raster::fill_bits {

constexpr int kWordsPerRow = FillScratch::kWordsPerRow;
constexpr int kRowStride = FillScratch::kRowStride;
// How far a row of the fill's bits is made: not yet, from its pixels, or
// filled all across without bits.
constexpr uint16_t kRowMade = 1;
constexpr uint16_t kRowWhole = 2;

// Bits from..to (0..63) of a word.
inline uint64_t BitRange(int from, int to) {
  const uint64_t upTo = to == 63 ? ~uint64_t{0} : (uint64_t{2} << to) - 1;
  return upTo & (~uint64_t{0} << from);
}

// Row y of one of the fill's arrays of bits.
inline uint64_t* RowOf(uint64_t* bits, int y) {
  return bits + static_cast<size_t>(y) * kRowStride;
}

// The forms of a level are chosen by a branch at each call, not through a
// function pointer: the fill then makes no indirect call, which the
// browser build's ASYNCIFY would have to take for one that can reach a
// sleep, and instrument the whole fill for.

// Sets bit k of word w where pixel 64 w + k of the row is not of the
// border colour, for words first..last of the row; in the form of the
// level (one pixel, 16 or 32 pixels a compare).
void OpenBitsAt(SimdLevel level, const uint8_t* line, uint8_t border, uint64_t* out, int first,
                int last);

// Paints pixels left..right of a row with the ink (the bytes of an ink row
// lying as the row does, or one colour where it is null) if none of them
// is of the border colour; false, and nothing painted, if one is.
bool PaintIfOpenAt(SimdLevel level, uint8_t* line, int left, int right, uint8_t border,
                   const uint8_t* inkRow, uint8_t colour);

// The words of a row that the viewport covers, first to last, and the
// bits of the first and the last that lie in it.
struct ViewWords {
  ViewWords(const Canvas& canvas, SimdLevel level)
      : first(canvas.viewLeft / 64),
        last(canvas.viewRight / 64),
        all(canvas.width / 64),
        padded((all + 3) / 4 * 4),
        firstMask(~uint64_t{0} << (canvas.viewLeft % 64)),
        lastMask(BitRange(0, canvas.viewRight % 64)),
        level(level) {}
  // A row's open bits from its pixels: inside the viewport and not of the
  // border colour. The words of the row outside the viewport are closed,
  // and so are those past its width, up to a whole vector.
  void open(const uint8_t* line, uint8_t border, uint64_t* bits) const {
    OpenBitsAt(level, line, border, bits, first, last);
    bits[first] &= firstMask;
    bits[last] &= lastMask;
    for (int w = 0; w < first; ++w) bits[w] = 0;
    for (int w = last + 1; w < padded; ++w) bits[w] = 0;
  }

  // The viewport's bits of a row, into words that are zero.
  void markView(uint64_t* bits) const {
    for (int w = first; w <= last; ++w) bits[w] = ~uint64_t{0};
    bits[first] &= firstMask;
    bits[last] &= lastMask;
  }

  int first, last;
  int all;     // words across the screen's width
  int padded;  // the same rounded up to whole vectors of four
  uint64_t firstMask, lastMask;
  SimdLevel level;
};

// After this many runs the span part hands the rest of its area to the
// rows part, which costs what the area's rows cost: less than a span a
// run for all but the smallest areas and a screen of empty rows.
constexpr int kRunsBeforeRows = 4;

// The rows part: the rest of the area a row at a time, from the state the
// span part leaves in the scratch. Rows rowsFrom..rowsTo hold every row the
// span part made.
void FillByRows(const Canvas& canvas, FillInk& ink, uint8_t border, int rowsFrom, int rowsTo,
                FillScratch& scratch, SimdLevel level);

}  // namespace velmora::raster::fill_bits
