/*
 * Finds which parts of a new frame differ from the last one drawn, and keeps a copy of what was
 * drawn to compare with next time. A caller first runs findChanges or changeAll, which fill the
 * shared list of boxes, then draws them, then passes the same frame to keep, which copies just
 * those boxes. Pixels are one byte each, rows following one another without gaps.
 */
#include "host_support/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace velmora {

ShownFrame::ShownFrame() : pixels_(kMaxPixels) {}

bool ShownFrame::Fits(const Frame& f) {
  // Multiplied in 64 bits, so large sides cannot overflow before the comparison with 128000.
  return f.pixels != nullptr && f.width > 0 && f.height > 0 &&
         int64_t{f.width} * f.height <= kMaxPixels;
}

Frame ShownFrame::shown() const {
  Frame f = frame_;
  f.pixels = hasShown_ ? pixels_.data() : nullptr;
  return f;
}

void ShownFrame::changeAll(const Frame& f) {
  changes_.assign(1, {0, 0, f.width, f.height});
}

const std::vector<PixelRect>& ShownFrame::findChanges(const Frame& f, bool whole) {
  changes_.clear();
  // Equal sizes give both buffers the same row stride, and whole blocks let the band scan read
  // eight bytes at a time without leaving the row.
  if (whole || !hasShown_ || f.width != frame_.width || f.height != frame_.height ||
      f.paletteSize != frame_.paletteSize || f.palette != frame_.palette || f.width % kBand != 0) {
    changeAll(f);
    return changes_;
  }
  for (int band = 0; band < f.height; band += kBand) findBandChanges(f, band);
  return changes_;
}

// Blocks of eight pixels by the band, compared eight bytes at a time; runs
// of changed blocks become one box.
void ShownFrame::findBandChanges(const Frame& f, int band) {
  const auto w = static_cast<std::size_t>(f.width);
  const int blocks = f.width / kBand;
  const int end = std::min(band + kBand, f.height);
  uint64_t changed[640 / kBand / 64 + 1] = {};
  int top = -1, bottom = -1;
  for (int y = band; y < end; ++y) {
    const uint8_t* now = f.pixels + y * w;
    const uint8_t* was = pixels_.data() + y * w;
    if (std::memcmp(now, was, w) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    for (int block = 0; block < blocks; ++block) {
      uint64_t a = 0, b = 0;
      std::memcpy(&a, now + block * kBand, sizeof a);
      std::memcpy(&b, was + block * kBand, sizeof b);
      // Bits add up over the band's rows, so one differing row marks the block. Block 70 is bit 6
      // of word 1.
      if (a != b) changed[block / 64] |= uint64_t{1} << (block % 64);
    }
  }
  if (top < 0) return;
  auto isChanged = [&changed](int block) { return (changed[block / 64] >> (block % 64) & 1) != 0; };
  for (int block = 0; block < blocks;) {
    if (!isChanged(block)) {
      ++block;
      continue;
    }
    const int first = block;
    while (block < blocks && isChanged(block)) ++block;
    // All runs in a band share its top and bottom: blocks 2 and 3, with changes in rows 9 to 12,
    // give {16, 9, 16, 4}.
    const PixelRect box{first * kBand, top, (block - first) * kBand, bottom - top + 1};
    auto above = std::find_if(changes_.begin(), changes_.end(), [&box, band](const PixelRect& r) {
      return r.x == box.x && r.width == box.width && r.y + r.height == band && box.y == band;
    });
    if (above != changes_.end()) {
      above->height += box.height;
    } else {
      changes_.push_back(box);
    }
  }
}

void ShownFrame::keep(const Frame& f) {
  for (const PixelRect& r : changes_) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * f.width + r.x;
      std::memcpy(pixels_.data() + at, f.pixels + at, static_cast<std::size_t>(r.width));
    }
  }
  // The caller's pixel pointer is dropped; shown() supplies this object's own buffer instead.
  frame_ = f;
  frame_.pixels = nullptr;
  hasShown_ = true;
}

}  // namespace velmora
