#pragma once
// The fills' working memory, held apart from the Screen so that a Screen,
// or a Program that holds one, stays small to copy and to keep on the
// stack. Each part is made on the first fill that needs it: the fast
// fill's scratch (about half a megabyte, platform/raster/fill_scratch.h)
// and the plain fill's own. A copy of the holder starts without either,
// since nothing in them outlives a fill.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/screen_limits.h"

namespace velmora {

namespace raster {
struct FillScratch;
}

// The plain fill's memory: a bit for each pixel it has seen, row after row,
// and its stack of runs, one entry a run (every run it paints is maximal,
// so a row holds at most half its width of them).
struct PlainFillMemory {
  static constexpr int kWords = kScreenMaxWidth / 64 * kScreenHeight;
  struct Span {
    int16_t left, right, y;
  };
  std::array<uint64_t, kWords> seen;
  std::array<Span, kScreenMaxWidth * kScreenHeight / 2> spans;
};

class FillMemory {
 public:
  FillMemory();
  ~FillMemory();
  FillMemory(const FillMemory&);
  FillMemory& operator=(const FillMemory&);
  FillMemory(FillMemory&&) noexcept;
  FillMemory& operator=(FillMemory&&) noexcept;

  // Left uninitialised: each fill sets up what it reads.
  raster::FillScratch& fast();
  PlainFillMemory& plain();

 private:
  std::unique_ptr<raster::FillScratch> fast_;
  std::unique_ptr<PlainFillMemory> plain_;
};

}  // namespace velmora
