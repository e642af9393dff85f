/*
 * Turns one picture into the GIF bytes of one or more image blocks, redrawing just the rectangle
 * that differs from the picture before. The start step settles the rectangle and colour table and
 * keeps them in the coder; the finish step reads them back, so both must be given the same job, in
 * that order, after configure. Pixels at the screen's own size go straight from the picture to the
 * LZW encoder, while scaled ones pass through the scaler first. Output is appended to the caller's
 * string.
 */
#include "host_support/gif_frame_coder.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// The longest delay one frame can hold, in hundredths of a second.
constexpr int64_t kMaxDelayCs = 65535;

// The rectangle where two pictures of one size differ; rows of the same
// version (when both have them) are not compared.
PixelRect Changed(const GifPicture& a, const GifPicture& b, int width, int height) {
  // Versions count only when both pictures have one for each row; otherwise every row is compared
  // by its bytes.
  const bool versions = a.rowVersions.size() == static_cast<size_t>(height) &&
                        b.rowVersions.size() == static_cast<size_t>(height);
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    if (versions && a.rowVersions[static_cast<size_t>(y)] == b.rowVersions[static_cast<size_t>(y)])
      continue;
    const uint8_t* rowA = a.pixels.data() + static_cast<size_t>(y) * width;
    const uint8_t* rowB = b.pixels.data() + static_cast<size_t>(y) * width;
    if (std::memcmp(rowA, rowB, static_cast<size_t>(width)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Neither scan needs a bound: memcmp has just found a differing byte, so both stop inside the
    // row.
    int x0 = 0;
    while (rowA[x0] == rowB[x0]) ++x0;
    int x1 = width - 1;
    while (rowA[x1] == rowB[x1]) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

bool GifPicture::same(const Frame& frame) const {
  // Compares as many bytes as this picture holds, so the frame must have at least that many
  // pixels.
  return frame.paletteSize == paletteSize && frame.palette == palette &&
         std::memcmp(pixels.data(), frame.pixels, pixels.size()) == 0;
}

void GifPicture::take(const Frame& frame) {
  // The rows must lie end to end in the frame. The row versions are left as they were, so whoever
  // fills a picture sets them separately.
  pixels.assign(frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height);
  palette = frame.palette;
  paletteSize = frame.paletteSize;
}

Frame GifPicture::frame(int width, int height) const {
  // The frame borrows the pixels: it is good only while this picture lives and its pixel vector is
  // not refilled.
  return {pixels.data(), width, height, palette, paletteSize};
}

void PutGifWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutGifTable(std::string& out, const std::vector<Rgb>& colours, int bits) {
  const size_t size = size_t{1} << bits;
  for (size_t i = 0; i < size; ++i) {
    const Rgb c = i < colours.size() ? colours[i] : Rgb{0, 0, 0};
    out.push_back(static_cast<char>(c.r));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.b));
  }
}

void GifFrameCoder::configure(const GifFrameShape& shape) {
  shape_ = shape;
  if (shape.scaled) aspect_.configure(shape.width, shape.height, shape.outWidth, shape.outHeight);
}

void GifFrameCoder::start(const GifFrameJob& job) {
  const GifPicture& picture = *job.picture;
  PixelRect changed{0, 0, shape_.width, shape_.height};
  // With other colours the same index can look different, so equal pixels prove nothing and the
  // whole picture is written again.
  if (job.shown != nullptr && job.shown->sameColours(picture)) {
    changed = Changed(picture, *job.shown, shape_.width, shape_.height);
  }
  if (changed.empty()) changed = {0, 0, 1, 1};  // nothing new: one pixel again
  step_ = {};
  if (shape_.scaled) {
    const GifScreen screen{picture.frame(shape_.width, shape_.height), picture.rowVersions.data()};
    if (job.shown == nullptr) {
      aspect_.colours(screen, nullptr, changed, image_);
    } else {
      const GifScreen shown{job.shown->frame(shape_.width, shape_.height),
                            job.shown->rowVersions.data()};
      aspect_.colours(screen, &shown, changed, image_);
    }
    step_ = aspect_.step();
    return;
  }
  // The screen's own pixels, read from the picture as they are written.
  image_.rect = changed;
  image_.transparent = -1;
  const int colours = std::clamp(picture.paletteSize, 1, 16);
  // The counts are compared first, which keeps std::equal within the palette's 16 entries. A match
  // leaves the image's colours empty, which writeHead takes as the sign to use the file's table.
  const bool globalPalette =
      static_cast<int>(shape_.globalColours.size()) == colours &&
      std::equal(shape_.globalColours.begin(), shape_.globalColours.end(), picture.palette.begin());
  image_.colours.clear();
  if (!globalPalette) {
    image_.colours.assign(picture.palette.begin(), picture.palette.begin() + colours);
  }
}

bool GifFrameCoder::needsInexact() const {
  // At the screen's own size this is false, and finish then never reads its inexact rectangle.
  return shape_.scaled && aspect_.leaves();
}

void GifFrameCoder::finish(const GifFrameJob& job, const PixelRect& inexact, std::string& out) {
  const Frame frame = job.picture->frame(shape_.width, shape_.height);
  const PixelRect& rect = image_.rect;
  int64_t left = std::max<int64_t>(job.delayCs, 0);
  // A delay field has 16 bits, so a stand of 150000 is written as 65535, 65535 and 18930.
  int64_t piece = std::min(left, kMaxDelayCs);
  int bits = writeHead(rect, static_cast<int>(piece), out);
  if (shape_.scaled) {
    lzw_.begin(bits);
    const GifScreen screen{frame, job.picture->rowVersions.data()};
    if (job.shown == nullptr) {
      aspect_.pixels(screen, nullptr, inexact, image_.colours, lzw_);
    } else {
      const GifScreen shown{job.shown->frame(shape_.width, shape_.height),
                            job.shown->rowVersions.data()};
      aspect_.pixels(screen, &shown, inexact, image_.colours, lzw_);
    }
    lzw_.finish(out);
  } else {
    // Points at the rectangle's top-left pixel and steps by the full screen width: at width 320, a
    // rectangle at (8, 2) starts at 2 * 320 + 8 = 648.
    lzw_.encode(frame.pixels + static_cast<size_t>(rect.y) * frame.width + rect.x,
                static_cast<size_t>(rect.width), static_cast<size_t>(rect.height),
                static_cast<size_t>(frame.width), bits, out);
  }
  left -= piece;
  // A longer stand: the top-left pixel of the frame again, as often as it
  // takes.
  while (left > 0) {
    piece = std::min(left, kMaxDelayCs);
    // Each repeat carries the image's own table again, if it has one, because the pixel's index
    // refers to it.
    bits = writeHead({rect.x, rect.y, 1, 1}, static_cast<int>(piece), out);
    lzw_.begin(bits);
    lzw_.add(shape_.scaled ? aspect_.firstPixel()
                           : frame.pixels[static_cast<size_t>(rect.y) * frame.width + rect.x],
             1);
    lzw_.finish(out);
    left -= piece;
  }
}

int GifFrameCoder::writeHead(const PixelRect& rect, int delayCs, std::string& out) const {
  // Kept on the picture; the transparent index, if any, leaves a pixel as
  // it is.
  const bool transparent = image_.transparent >= 0;
  out.append("\x21\xF9\x04", 3);
  // Disposal method 1 sits in bits 2 to 4, giving 4; the lowest bit says that the transparent
  // index counts. Without it the 0xFF below is ignored.
  out.push_back(transparent ? 0x05 : 0x04);
  PutGifWord(out, delayCs);
  out.push_back(static_cast<char>(transparent ? image_.transparent : 0xFF));
  out.push_back(0);
  out.push_back(',');
  PutGifWord(out, rect.x);
  PutGifWord(out, rect.y);
  PutGifWord(out, rect.width);
  PutGifWord(out, rect.height);
  if (image_.colours.empty()) {
    out.push_back(0);
    return GifTableBits(shape_.globalColours.size());
  }
  const int bits = GifTableBits(image_.colours.size());
  // The top bit announces a local table and the low three bits hold its size less one: 4 bits give
  // 0x83 and 16 entries.
  out.push_back(static_cast<char>(0x80 | (bits - 1)));
  PutGifTable(out, image_.colours, bits);
  return bits;
}

}  // namespace velmora
