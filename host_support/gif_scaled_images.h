#pragma once
// The images of an animated GIF at a 4:3 size: the screen scaled sharply,
// each image with its own colour table of the colours its rectangle holds,
// most frequent first (the nearest of its 256 most frequent for those
// beyond), and its pixels as runs of indices into that table, given to the
// LZW coder as they are made.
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
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host_support/gif_lzw.h"
#include "host_support/picture_scale.h"
#include "platform/frame.h"

namespace velmora {

// The smallest colour table of 2^n entries (n 1..8) that holds `count`
// colours, as its n.
int GifTableBits(size_t count);

// One image of a GIF as it is written.
struct GifImage {
  PixelRect rect;
  std::vector<Rgb> colours;  // its own table; empty: the file's
  int transparent = -1;      // the index that leaves the pixel as it is, or -1
};

// A screen as the images are made from it: its frame and, by row, a
// number that changes whenever the row does, so that what was worked out
// for a row is kept while its number stays.
struct GifScreen {
  Frame frame;
  const uint32_t* rowVersions = nullptr;
};

// What an image does to the part of the picture in near colours: its area
// and whether its colours are exact (`tracked` false: nothing).
struct GifImageStep {
  bool tracked = false;
  PixelRect area;
  bool exact = true;
};

// Where a picture shows colours that only come near those of the screen
// (an image there had more than 256), so that no pixel there is left as
// it is: what is left of it after each image, in the order they are
// written.
class GifInexactPart {
 public:
  void after(const GifImageStep& step);
  const PixelRect& rect() const { return rect_; }

 private:
  PixelRect rect_;
};

class GifScaledImages {
 public:
  // Frames of width x height to images of outWidth x outHeight.
  void configure(int width, int height, int outWidth, int outHeight);
  // Whether every image of a frame in these colours is exact: its pixels'
  // colours cannot be more than 256.
  bool exactIn(const std::array<Rgb, 16>& palette) const;

  // The image that turns the picture shown so far, which showed `shown`
  // (null: nothing yet), into one that shows `frame`, in two steps. First
  // its rectangle and colours (out.rect, out.colours): `changed` is where
  // the two differ on the screen (the whole screen when their colours
  // differ).
  void colours(const GifScreen& frame, const GifScreen* shown, PixelRect changed, GifImage& out);
  // What it does to the inexact part.
  const GifImageStep& step() const { return step_; }
  // Whether the pixels read the inexact part (some may be left as they
  // are).
  bool leaves() const { return leave_; }
  // Then its pixels, from the same screens, given to `lzw` (begun) row by
  // row, `inexact` being the part of the picture shown so far in near
  // colours and `colours` the image's table (again, for another part, if
  // need be).
  void pixels(const GifScreen& frame, const GifScreen* shown, const PixelRect& inexact,
              const std::vector<Rgb>& colours, GifLzwEncoder& lzw);
  // The first pixel given (0 for none).
  uint8_t firstPixel() const { return static_cast<uint8_t>(std::max(first_, 0)); }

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
  void keyColours(const GifScreen& frame, const GifScreen* shown, PixelRect changed, GifImage& out);
  void table(const Frame& frame, GifImage& out);
  const uint8_t* row(const Frame& frame, int y) const {
    return frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  // How many output columns of the area screen columns c .. c + n - 1 are
  // (the area may start or end inside one).
  uint32_t columns(int c, int n) const;
  // How many output rows of the area the kind has.
  uint32_t rowsIn(const RowKind& kind) const;
  // The runs of one kind of row of the area, and those of one of its rows
  // where pixels are left as they are (but those inside `inexact`).
  void kindRuns(const RowKind& kind, const GifScreen& frame, const GifScreen* shown,
                const PixelRect& inexact, uint8_t left, GifLzwEncoder& lzw);
  void put(uint8_t pixel, uint32_t length, GifLzwEncoder& lzw);
  void leaveRuns(const RowKind& kind, const Frame& frame, const Frame& shown,
                 const PixelRect& inexact, uint8_t left);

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
  std::vector<size_t> kindOfRow_;  // by output row
  std::vector<bool> rowChanged_;   // by screen row: differs from the picture shown
  std::vector<GifRun> rowRuns_;
  // The image between its two steps.
  PixelRect area_;
  size_t firstKind_ = 0, endKind_ = 0;
  GifImageStep step_;
  bool leave_ = false;
  std::vector<uint32_t> picture_;                // every pixel at other sizes
  std::unordered_map<uint32_t, uint8_t> index_;  // there, each colour's index
  int first_ = -1;                               // the first pixel given
};

}  // namespace velmora
