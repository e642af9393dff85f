#include "host_support/gif_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

// The longest delay one frame can hold, in hundredths of a second.
constexpr int64_t kMaxDelayCs = 65535;

// The smallest table of 2^n entries (n 1..8) that holds `count` colours,
// as its n.
int TableBits(size_t count) {
  int bits = 1;
  while ((size_t{1} << bits) < count && bits < 8) ++bits;
  return bits;
}

void PutWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// A colour table of 2^bits entries, black after the colours.
void PutTable(std::string& out, const std::vector<Rgb>& colours, int bits) {
  const size_t size = size_t{1} << bits;
  for (size_t i = 0; i < size; ++i) {
    const Rgb c = i < colours.size() ? colours[i] : Rgb{0, 0, 0};
    out.push_back(static_cast<char>(c.r));
    out.push_back(static_cast<char>(c.g));
    out.push_back(static_cast<char>(c.b));
  }
}

// The rectangle where two pictures of one size differ.
PixelRect Changed(const uint8_t* a, const uint8_t* b, int width, int height) {
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* rowA = a + static_cast<size_t>(y) * width;
    const uint8_t* rowB = b + static_cast<size_t>(y) * width;
    if (std::memcmp(rowA, rowB, static_cast<size_t>(width)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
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

bool GifAnimation::Picture::same(const Frame& frame) const {
  return frame.paletteSize == paletteSize && frame.palette == palette &&
         std::memcmp(pixels.data(), frame.pixels, pixels.size()) == 0;
}

void GifAnimation::Picture::take(const Frame& frame) {
  pixels.assign(frame.pixels, frame.pixels + static_cast<size_t>(frame.width) * frame.height);
  palette = frame.palette;
  paletteSize = frame.paletteSize;
}

Frame GifAnimation::Picture::frame(int width, int height) const {
  Frame f;
  f.pixels = pixels.data();
  f.width = width;
  f.height = height;
  f.palette = palette;
  f.paletteSize = paletteSize;
  return f;
}

GifAnimation::GifAnimation(int outWidth, int outHeight, int minDelayCs)
    : scaled_(outWidth > 0 && outHeight > 0),
      outWidth_(outWidth),
      outHeight_(outHeight),
      minDelayCs_(std::max(minDelayCs, 0)) {}

void GifAnimation::open(const Frame& first) {
  width_ = first.width;
  height_ = first.height;
  if (!scaled_) {
    outWidth_ = first.width;
    outHeight_ = first.height;
  } else {
    aspect_.configure(first.width, first.height, outWidth_, outHeight_);
  }
  if (outWidth_ > 0xFFFF || outHeight_ > 0xFFFF) {
    error_ = "picture too large for a GIF";
    return;
  }
  bytes_ = "GIF89a";
  PutWord(bytes_, outWidth_);
  PutWord(bytes_, outHeight_);
  if (!scaled_) {
    // The screen's colours as the table of the whole file; the bits of a
    // colour said to be those of the table.
    globalColours_.assign(first.palette.begin(),
                          first.palette.begin() + std::clamp(first.paletteSize, 1, 16));
    const int bits = TableBits(globalColours_.size());
    bytes_.push_back(static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    bytes_.append({0, 0});  // background, pixel aspect
    PutTable(bytes_, globalColours_, bits);
  } else {
    bytes_.append({0x77, 0, 0});  // no table of the whole file, 8 bits a colour
  }
  // Loop for ever.
  bytes_.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
}

void GifAnimation::encode(const Frame& frame, PixelRect changed) {
  if (changed.empty()) changed = {0, 0, 1, 1};  // nothing new: one pixel again
  if (scaled_) {
    const Frame shown = base_.frame(width_, height_);
    aspect_.image(frame, hasBase_ ? &shown : nullptr, changed, image_);
    return;
  }
  // The screen's own pixels, read from the frame as they are written.
  image_.rect = changed;
  image_.transparent = -1;
  image_.runs.clear();
  const bool globalPalette =
      static_cast<int>(globalColours_.size()) == std::clamp(frame.paletteSize, 1, 16) &&
      std::equal(globalColours_.begin(), globalColours_.end(), frame.palette.begin());
  image_.colours.clear();
  if (!globalPalette) {
    image_.colours.assign(frame.palette.begin(),
                          frame.palette.begin() + std::clamp(frame.paletteSize, 1, 16));
  }
}

void GifAnimation::Show(const Frame& frame, int64_t atCs) {
  if (frames_ == 0) {
    open(frame);
  } else if (frame.width != width_ || frame.height != height_) {
    if (error_.empty()) error_ = "frames of different sizes";
    return;
  }
  if (hasPending_) {
    if (atCs - pendingAtCs_ < minDelayCs_) {
      pending_.take(frame);  // too soon: takes the waiting frame's place (or is it)
      return;
    }
    if (pending_.same(frame)) return;
    flush(atCs - pendingAtCs_);
  } else if (hasBase_ && base_.same(frame)) {
    return;
  }
  pending_.take(frame);
  pendingAtCs_ = atCs;
  hasPending_ = true;
  ++frames_;
}

int GifAnimation::writeHead(const PixelRect& rect, int delayCs) {
  // Kept on the picture; the transparent index, if any, leaves a pixel as
  // it is.
  const bool transparent = image_.transparent >= 0;
  bytes_.append("\x21\xF9\x04", 3);
  bytes_.push_back(transparent ? 0x05 : 0x04);
  PutWord(bytes_, delayCs);
  bytes_.push_back(static_cast<char>(transparent ? image_.transparent : 0xFF));
  bytes_.push_back(0);
  bytes_.push_back(',');
  PutWord(bytes_, rect.x);
  PutWord(bytes_, rect.y);
  PutWord(bytes_, rect.width);
  PutWord(bytes_, rect.height);
  if (image_.colours.empty()) {
    bytes_.push_back(0);
    return TableBits(globalColours_.size());
  }
  const int bits = TableBits(image_.colours.size());
  bytes_.push_back(static_cast<char>(0x80 | (bits - 1)));
  PutTable(bytes_, image_.colours, bits);
  return bits;
}

void GifAnimation::writeImage(const Frame& frame, const PixelRect& rect, bool whole, int delayCs) {
  if (!error_.empty()) return;
  const int bits = writeHead(rect, delayCs);
  if (scaled_) {
    if (whole) {
      lzw_.encode(image_.runs, bits, bytes_);
    } else {
      const std::vector<GifRun> first = {
          {1, image_.runs.empty() ? uint8_t{0} : image_.runs[0].pixel}};
      lzw_.encode(first, bits, bytes_);
    }
    return;
  }
  lzw_.encode(frame.pixels + static_cast<size_t>(rect.y) * frame.width + rect.x,
              static_cast<size_t>(rect.width), static_cast<size_t>(rect.height),
              static_cast<size_t>(frame.width), bits, bytes_);
}

void GifAnimation::flush(int64_t delayCs) {
  if (!hasPending_) return;
  const Frame frame = pending_.frame(width_, height_);
  PixelRect changed{0, 0, width_, height_};
  if (hasBase_ && base_.paletteSize == pending_.paletteSize && base_.palette == pending_.palette) {
    changed = Changed(pending_.pixels.data(), base_.pixels.data(), width_, height_);
  }
  encode(frame, changed);
  int64_t left = std::max<int64_t>(delayCs, 0);
  int64_t piece = std::min(left, kMaxDelayCs);
  writeImage(frame, image_.rect, true, static_cast<int>(piece));
  left -= piece;
  // A longer stand: the top-left pixel of the frame again, as often as it
  // takes.
  while (left > 0) {
    piece = std::min(left, kMaxDelayCs);
    writeImage(frame, {image_.rect.x, image_.rect.y, 1, 1}, false, static_cast<int>(piece));
    left -= piece;
  }
  std::swap(base_, pending_);
  hasBase_ = true;
  hasPending_ = false;
}

bool GifAnimation::Finish(int64_t endCs, std::string& out, std::string& error) {
  if (frames_ == 0 && error_.empty()) error_ = "no frame to write";
  if (hasPending_) flush(endCs - pendingAtCs_);
  bytes_.push_back(';');
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  out = std::move(bytes_);
  bytes_.clear();
  return true;
}

}  // namespace velmora
