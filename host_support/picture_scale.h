#pragma once
// The screen at 4:3 at any size. The screen's pixels are not square (5:6
// at 320x200, 5:12 at 640x200), so every picture of it is scaled: sharp
// (each pixel repeated the largest whole number of times that fits, then
// the rest of the way smoothly, so edges stay crisp and every pixel of a
// row is as wide as the next) or nearest-neighbour. Used by the window and
// by the 4:3 screenshots, so both look alike.
#include <cstdint>
#include <vector>

#include "platform/frame.h"

namespace velmora {

enum class ScaleMode { Sharp, Nearest };

// A rectangle of pixels: columns [x, x + width), rows [y, y + height).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The whole-multiple stage of the sharp scale: the source repeated
// floor(out / source) times on each axis (at least once).
struct StageSize {
  int width = 0, height = 0;
  friend bool operator==(const StageSize&, const StageSize&) = default;
};
StageSize SharpStage(int sourceWidth, int sourceHeight, int outWidth, int outHeight);

// Scales frames of one size to one output size, the whole picture or only
// the part that a changed rectangle of the frame touches.
class AspectScaler {
 public:
  // Sets the sizes (all at least 1) and the mode; keeps its tables until
  // one of them changes.
  void configure(int sourceWidth, int sourceHeight, int outWidth, int outHeight, ScaleMode mode);

  // The output pixels that depend on the source pixels of `changed`.
  PixelRect affected(const PixelRect& changed) const;

  // Writes the output pixels of affected(changed) as 0x00RRGGBB into out,
  // a picture of outWidth x outHeight with `pitch` pixels a row, and
  // returns that rectangle. The frame must be of the configured size.
  PixelRect scale(const Frame& frame, const PixelRect& changed, uint32_t* out, int pitch);

  int outWidth() const { return outWidth_; }
  int outHeight() const { return outHeight_; }

  // Each output column (or row) blends two source columns (rows): a with
  // weight 256 - w and b with weight w (w 0: a alone).
  struct Tap {
    int a = 0, b = 0, w = 0;
  };
  const std::vector<Tap>& columnTaps() const { return columns_; }
  const std::vector<Tap>& rowTaps() const { return rows_; }

 private:
  static std::vector<Tap> Taps(int source, int out, ScaleMode mode);
  // The first and last output index reading each source index.
  static void Reach(const std::vector<Tap>& taps, int source, std::vector<int>& first,
                    std::vector<int>& last);

  int sourceWidth_ = 0, sourceHeight_ = 0, outWidth_ = 0, outHeight_ = 0;
  ScaleMode mode_ = ScaleMode::Sharp;
  std::vector<Tap> columns_, rows_;
  std::vector<int> firstColumn_, lastColumn_, firstRow_, lastRow_;
  std::vector<uint32_t> rowA_, rowB_;  // one source row scaled across
};

// 256 - w parts of the colour a and w parts of b (0x00RRGGBB, 0 <= w <= 256),
// each channel rounded: an output pixel that blends two screen pixels.
uint32_t BlendRgb(uint32_t a, uint32_t b, uint32_t w);

// The whole frame at outWidth x outHeight as RGB, three bytes a pixel,
// row by row.
void ScaleSharp(const Frame& frame, int outWidth, int outHeight, std::vector<uint8_t>& rgb);
void ScaleNearest(const Frame& frame, int outWidth, int outHeight, std::vector<uint8_t>& rgb);

}  // namespace velmora
