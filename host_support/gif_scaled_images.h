#pragma once
// The images of an animated GIF at a 4:3 size: the screen scaled sharply,
// each image with its own colour table of the colours its rectangle holds,
// most frequent first (the nearest of its 256 most frequent for those
// beyond), and its pixels as runs of indices into that table.
//
// When the output is a whole multiple of the screen's width, each output
// column shows one screen column and each output row one screen row or two
// blended, so the colours are counted and the runs made a screen pixel at
// a time, once for each kind of row (most rows are the row above again).
// There a pixel that will show what is shown there already is written as
// the image's transparent index, when its table has room for one (the
// colours rarely fill a power of two) and it holds every colour it shows
// exactly: the coder then sees long runs of it. Other sizes are scaled
// pixel by pixel and every pixel of the rectangle is written.
#include <cstdint>
#include <vector>

#include "host_support/gif_lzw.h"
#include "host_support/picture_scale.h"
#include "platform/frame.h"

namespace velmora {

// One image of a GIF as it is written.
struct GifImage {
  PixelRect rect;
  std::vector<Rgb> colours;  // its own table; empty: the file's
  int transparent = -1;      // the index that leaves the pixel as it is, or -1
  std::vector<GifRun> runs;  // rect's pixels, row by row
};

class GifScaledImages {
 public:
  // Frames of width x height to images of outWidth x outHeight.
  void configure(int width, int height, int outWidth, int outHeight);

  // The image that turns the picture shown so far, which showed `shown`
  // (null: nothing yet), into one that shows `frame`: `changed` is where
  // the two differ on the screen (the whole screen when their colours
  // differ). The images must be written in the order they are made.
  void image(const Frame& frame, const Frame* shown, PixelRect changed, GifImage& out);

 private:
  // A screen row, or two blended, as runs of output pixels of one key.
  struct KeyRun {
    uint32_t width = 0;
    uint16_t key = 0;
  };
  // Output rows alike one after the other (each shows screen row a, or a
  // and b blended by w), and their keys as last made: over output columns
  // [x0, x1), from the screen rows at those versions.
  struct RowKind {
    AspectScaler::Tap tap;  // b is a when w is 0
    int firstRow = 0, rows = 0;
    std::vector<KeyRun> keys;
    uint32_t versionA = 0, versionB = 0;
    int x0 = -1, x1 = -1;
  };
  void everyPixel(const Frame& frame, PixelRect changed, GifImage& out);
  void byScreenPixel(const Frame& frame, const Frame* shown, PixelRect changed, GifImage& out);

  int width_ = 0, height_ = 0, outWidth_ = 0, outHeight_ = 0;
  AspectScaler scaler_;
  int repeat_ = 0;  // output columns a screen column; 0 when they are not whole
  // An output pixel's key: (its row's weight's place in weights_) << 8 |
  // its two screen pixels << 4 | ...
  std::vector<int> weightKey_;                               // by weight
  std::vector<int> weights_;                                 // weights_[0] is 0
  std::vector<uint32_t> counts_;                             // by key: the output pixels
  std::vector<std::pair<uint32_t, uint32_t>> keyColours_;    // (colour, key) of keys counted
  std::vector<std::pair<uint32_t, uint32_t>> colourCounts_;  // (colour, pixels)
  std::vector<std::pair<uint32_t, uint32_t>> slots_;         // (colour, index) of the table
  std::vector<uint8_t> keyIndex_;                            // by key: its index
  std::vector<RowKind> kinds_;
  std::vector<size_t> kindOfRow_;     // by output row
  std::vector<uint32_t> rowVersion_;  // by screen row: changed when it differs from the last
  std::vector<bool> rowChanged_;      // by screen row: differs from the picture shown
  uint32_t version_ = 0;
  std::vector<GifRun> rowRuns_;
  // Where the picture shows colours that only come near those of the
  // screen (an image that had more than 256), so none is left as it is.
  PixelRect inexact_;
  std::vector<uint32_t> picture_;  // every pixel at other sizes
};

}  // namespace velmora
