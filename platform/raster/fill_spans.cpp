// The fast scanline fill's span part: the same area as the plain fill in
// platform/screen_fill.cpp, found on rows of bits instead of bytes.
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
// (fill_rows.cpp) finds the rest a row at a time.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/raster/fill.h"
#include "platform/raster/fill_bits.h"

namespace velmora::raster {

// The rows of bits both parts of the fast fill work on.
using namespace fill_bits;

void FillArea(const Canvas& canvas, int seedX, int seedY, uint8_t border, FillInk& ink,
              FillScratch& scratch, SimdLevel level) {
  uint64_t* const open = scratch.open.data();
  uint64_t* const wasOpen = scratch.filled.data();
  FillScratch::Span* const spans = scratch.spans.data();
  uint16_t* const ready = scratch.rowsReady.data();
  std::memset(ready, 0, sizeof(uint16_t) * kScreenHeight);
  uint8_t* const pixels = canvas.pixels;
  const size_t stride = static_cast<size_t>(canvas.width);
  const int viewLeft = canvas.viewLeft, viewRight = canvas.viewRight;
  const int viewTop = canvas.viewTop, viewBottom = canvas.viewBottom;
  const ViewWords words(canvas, level);
  const int firstWord = words.first, lastWord = words.last;

  // Row y's open bits, made from its pixels (all the words in the viewport
  // at once) the first time the fill reaches it, and kept as they were then
  // for the rows part.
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
      FillByRows(canvas, ink, border, rowsFrom, rowsTo, scratch, level);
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
          } else if (!PaintIfOpenAt(level, line, viewLeft, viewRight, border, ink.wideRow(y),
                                    ink.colour)) {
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

}  // namespace velmora::raster
