#pragma once
// What a window shows of the program's screen, free of any window system:
// its own copy of the frame last drawn, and the boxes in which a new frame
// differs from it, so that only they are drawn again.
#include <cstdint>
#include <vector>

#include "host_support/picture_scale.h"
#include "platform/frame.h"

namespace velmora {

class ShownFrame {
 public:
  // Text cells: changes are found in blocks of eight pixels by a band of
  // eight rows.
  static constexpr int kBand = 8;
  static constexpr int kMaxPixels = 640 * 200;

  ShownFrame();

  // Whether a frame can be shown: it has pixels, and no more than the
  // largest screen's.
  static bool Fits(const Frame& frame);

  // The boxes in which `frame` (one that fits) differs from the frame
  // shown: one for each run of changed blocks in a band of eight rows, a
  // box right under one of the band above with the same columns (a column
  // of text cells) making that one taller; none when nothing changed. The
  // whole frame when `whole`, when nothing is shown yet, or when the
  // frame's size or palette differ, or its width is not whole blocks.
  const std::vector<PixelRect>& findChanges(const Frame& frame, bool whole);
  // The changes are the whole of `frame`, whatever they were.
  void changeAll(const Frame& frame);
  // The frame was drawn: the changed boxes are kept as shown.
  void keep(const Frame& frame);

  const std::vector<PixelRect>& changes() const { return changes_; }
  bool hasShown() const { return hasShown_; }
  // The frame shown (its pixels are this object's copy).
  Frame shown() const;

 private:
  void findBandChanges(const Frame& frame, int band);

  std::vector<PixelRect> changes_;
  bool hasShown_ = false;
  std::vector<uint8_t> pixels_;
  Frame frame_;  // size and palette of the frame shown
};

}  // namespace velmora
