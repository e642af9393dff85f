#pragma once
// The working memory of the fast fill (about half a megabyte), held apart
// from the Screen so that a Screen, or a Program that holds one, stays
// small to copy and to keep on the stack. The Screen makes it on its first
// fast fill (see platform/fill_memory.h); nothing in it outlives a fill.
#include <array>
#include <cstdint>

#include "platform/screen_limits.h"

namespace velmora::raster {

struct FillScratch {
  // One bit per pixel, row after row, 64 pixels a word.
  static constexpr int kWordsPerRow = kScreenMaxWidth / 64;
  // The rows of bits take whole vectors of four words each (the words past
  // a row's width stay zero), so that the rows part can work a row four
  // words at a time.
  static constexpr int kRowStride = (kWordsPerRow + 3) / 4 * 4;
  static constexpr int kRowWords = kRowStride * kScreenHeight;

  // A run of a row waiting for its neighbour rows to be looked at.
  struct Span {
    int16_t left, right, y;
  };
  // Every run a fill paints is maximal, so a row holds at most half its
  // width of them, and each is pushed once.
  static constexpr int kMaxSpans = kScreenMaxWidth * kScreenHeight / 2;

  // The open bits of each row.
  alignas(64) std::array<uint64_t, kRowWords> open;
  // Its other bits, the same layout: the open bits of each row as they
  // were made, then, when it fills a row at a time, the filled ones.
  alignas(64) std::array<uint64_t, kRowWords> filled;
  std::array<Span, kMaxSpans> spans;
  // Which rows of `open` the fill has set up in this fill.
  std::array<uint16_t, kScreenHeight> rowsReady;
  // A tile's pattern rows, each repeated across the whole width.
  alignas(64) std::array<uint8_t, kMaxTileRows * kScreenMaxWidth> tileRows;
};

}  // namespace velmora::raster
