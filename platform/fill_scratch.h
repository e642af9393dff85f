#pragma once
// The working memory of the fills (about half a megabyte), held apart from
// the Screen so that a Screen, or a Program that holds one, stays small to
// copy and to keep on the stack. It is made on the first fill; a copy of
// its holder starts without one, since nothing in it outlives a fill.
#include <array>
#include <cstdint>
#include <memory>

namespace velmora {

struct FillScratch {
  static constexpr int kMaxWidth = 640;
  static constexpr int kHeight = 200;
  // One bit per pixel, row after row, 64 pixels a word.
  static constexpr int kWordsPerRow = kMaxWidth / 64;
  static constexpr int kWords = kWordsPerRow * kHeight;
  // The fast fill's rows of bits take whole vectors of four words each
  // (the words past a row's width stay zero), so that it can work a row
  // four words at a time.
  static constexpr int kRowStride = (kWordsPerRow + 3) / 4 * 4;
  static constexpr int kRowWords = kRowStride * kHeight;

  // A run of a row waiting for its neighbour rows to be looked at.
  struct Span {
    int16_t left, right, y;
  };
  // Every run a fill paints is maximal, so a row holds at most half its
  // width of them, and each is pushed once.
  static constexpr int kMaxSpans = kMaxWidth * kHeight / 2;

  // The fast fill's open bits of each row. The plain fill, which never
  // runs within a fast one, keeps its pixels seen in the same words, kWords
  // of them, row after row with no padding (see plainSeen).
  alignas(64) std::array<uint64_t, kRowWords> open;
  static_assert(kRowWords >= kWords);
  uint64_t* plainSeen() { return open.data(); }
  // Its other bits, the same layout: the open bits of each row as they
  // were made, then, when it fills a row at a time, the filled ones.
  alignas(64) std::array<uint64_t, kRowWords> filled;
  std::array<Span, kMaxSpans> spans;
  // Which rows of `open` the fast fill has set up in this fill.
  std::array<uint16_t, kHeight> rowsReady;
  // A tile's pattern rows, each repeated across the whole width.
  static constexpr int kMaxTileRows = 64;
  alignas(64) std::array<uint8_t, kMaxTileRows * kMaxWidth> tileRows;
};

class FillScratchHolder {
 public:
  FillScratchHolder() = default;
  FillScratchHolder(const FillScratchHolder&) {}
  FillScratchHolder& operator=(const FillScratchHolder&) { return *this; }
  FillScratchHolder(FillScratchHolder&&) noexcept = default;
  FillScratchHolder& operator=(FillScratchHolder&&) noexcept = default;

  FillScratch& get() {
    // Left uninitialised: each fill sets up what it reads.
    if (!scratch_) scratch_.reset(new FillScratch);
    return *scratch_;
  }

 private:
  std::unique_ptr<FillScratch> scratch_;
};

}  // namespace velmora
