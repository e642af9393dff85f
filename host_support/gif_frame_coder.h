#pragma once
// One frame of an animated GIF as the file holds it: its control block,
// place, colour table and LZW data, once, and for a stand longer than one
// frame can hold, again for its first pixel as often as it takes. A
// frame's bytes depend on the frames before it only through the picture
// they left and the part of it shown in near colours, so frames can be
// coded on several threads and put one after the other
// (gif_coder_threads.h).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host_support/gif_lzw.h"
#include "host_support/gif_scaled_images.h"
#include "platform/frame.h"

namespace velmora {

// A screen as a GIF keeps it: its pixels and colours as the screen gave
// them and, for the 4:3 images, a number by row that changes whenever the
// row does (GifScreen).
struct GifPicture {
  std::vector<uint8_t> pixels;
  std::array<Rgb, 16> palette{};
  int paletteSize = 0;
  std::vector<uint32_t> rowVersions;

  bool same(const Frame& frame) const;
  bool sameColours(const GifPicture& other) const {
    return paletteSize == other.paletteSize && palette == other.palette;
  }
  void take(const Frame& frame);
  Frame frame(int width, int height) const;
};

// What the frames of one file share.
struct GifFrameShape {
  int width = 0, height = 0;  // the screens'
  bool scaled = false;        // sharp at outWidth x outHeight, else at the screen's size
  int outWidth = 0, outHeight = 0;
  std::vector<Rgb> globalColours;  // the file's own table (at the screen's size)
};

// One frame to write: its picture, the one written before it (null for
// the first) and how long it stands; whether no frame before it can have
// had more than 256 colours (so none left near colours).
struct GifFrameJob {
  std::shared_ptr<const GifPicture> picture;
  std::shared_ptr<const GifPicture> shown;
  int64_t delayCs = 0;
  bool exactBefore = false;
};

// Little-endian 16 bits, as every number of the file.
void PutGifWord(std::string& out, int value);
// A colour table of 2^bits entries, black after the colours.
void PutGifTable(std::string& out, const std::vector<Rgb>& colours, int bits);

class GifFrameCoder {
 public:
  void configure(const GifFrameShape& shape);

  // A frame in two steps. First the image's place and colours, and what
  // it does to the part of the picture shown in near colours ...
  void start(const GifFrameJob& job);
  const GifImageStep& step() const { return step_; }
  // (whether the pixels depend on that part) ...
  bool needsInexact() const;
  // ... then its bytes appended to `out`, `inexact` being that part as the
  // frames before this one left it.
  void finish(const GifFrameJob& job, const PixelRect& inexact, std::string& out);

 private:
  // The image's control block, place and table: the bits of its pixels.
  int writeHead(const PixelRect& rect, int delayCs, std::string& out) const;

  GifFrameShape shape_;
  GifScaledImages aspect_;
  GifImage image_;
  GifImageStep step_;
  GifLzwEncoder lzw_;
};

}  // namespace velmora
