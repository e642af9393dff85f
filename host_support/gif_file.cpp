#include "host_support/gif_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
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

Rgb Unpack(uint32_t c) {
  return Rgb{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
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
    scaler_.configure(first.width, first.height, outWidth_, outHeight_, ScaleMode::Sharp);
    out_.assign(static_cast<size_t>(outWidth_) * outHeight_, 0);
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

GifAnimation::Encoded GifAnimation::encode(const Frame& frame, PixelRect changed) {
  Encoded e;
  if (changed.empty()) changed = {0, 0, 1, 1};  // nothing new: one pixel again
  if (!scaled_) {
    e.rect = changed;
    e.index.resize(static_cast<size_t>(changed.width) * changed.height);
    for (int y = 0; y < changed.height; ++y) {
      std::memcpy(e.index.data() + static_cast<size_t>(y) * changed.width,
                  frame.pixels + static_cast<size_t>(changed.y + y) * frame.width + changed.x,
                  static_cast<size_t>(changed.width));
    }
    const bool globalPalette =
        static_cast<int>(globalColours_.size()) == std::clamp(frame.paletteSize, 1, 16) &&
        std::equal(globalColours_.begin(), globalColours_.end(), frame.palette.begin());
    if (!globalPalette) {
      e.colours.assign(frame.palette.begin(),
                       frame.palette.begin() + std::clamp(frame.paletteSize, 1, 16));
    }
    return e;
  }

  const PixelRect rect = scaler_.scale(frame, changed, out_.data(), outWidth_);
  e.rect = rect;
  // The colours of the rectangle, most frequent first; at most 256 kept.
  // Counted a run of one colour at a time: most of a picture is runs.
  std::unordered_map<uint32_t, int> counts;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint32_t* row = out_.data() + static_cast<size_t>(y) * outWidth_;
    for (int x = rect.x; x < rect.x + rect.width;) {
      const uint32_t colour = row[x];
      int run = 1;
      while (x + run < rect.x + rect.width && row[x + run] == colour) ++run;
      counts[colour] += run;
      x += run;
    }
  }
  std::vector<std::pair<uint32_t, int>> byCount(counts.begin(), counts.end());
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  if (byCount.size() > 256) byCount.resize(256);
  std::unordered_map<uint32_t, uint8_t> slot;
  for (const auto& entry : byCount) {
    slot[entry.first] = static_cast<uint8_t>(e.colours.size());
    e.colours.push_back(Unpack(entry.first));
  }
  auto nearest = [&](uint32_t colour) {
    const Rgb c = Unpack(colour);
    size_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (size_t i = 0; i < e.colours.size(); ++i) {
      const Rgb& t = e.colours[i];
      const int64_t dr = c.r - t.r, dg = c.g - t.g, db = c.b - t.b;
      const int64_t d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    return static_cast<uint8_t>(best);
  };
  e.index.resize(static_cast<size_t>(rect.width) * rect.height);
  uint8_t* dst = e.index.data();
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uint32_t* row = out_.data() + static_cast<size_t>(y) * outWidth_;
    uint32_t lastColour = row[rect.x] + 1;
    uint8_t lastIndex = 0;
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if (row[x] != lastColour) {
        lastColour = row[x];
        auto found = slot.find(lastColour);
        if (found == slot.end()) found = slot.emplace(lastColour, nearest(lastColour)).first;
        lastIndex = found->second;
      }
      *dst++ = lastIndex;
    }
  }
  return e;
}

void GifAnimation::Show(const Frame& frame, int64_t atCs) {
  if (frames_ == 0) {
    open(frame);
  } else if (frame.width != width_ || frame.height != height_) {
    if (error_.empty()) error_ = "frames of different sizes";
    return;
  }
  if (hasPending_) {
    if (pending_.same(frame)) return;
    if (atCs - pendingAtCs_ < minDelayCs_) {
      pending_.take(frame);  // too soon: takes the waiting frame's place
      return;
    }
    flush(atCs - pendingAtCs_);
  } else if (hasBase_ && base_.same(frame)) {
    return;
  }
  pending_.take(frame);
  pendingAtCs_ = atCs;
  hasPending_ = true;
  ++frames_;
}

void GifAnimation::writeImage(const PixelRect& rect, const uint8_t* index,
                              const std::vector<Rgb>& colours, int delayCs) {
  if (!error_.empty()) return;
  // Kept on the picture, no transparent colour.
  bytes_.append("\x21\xF9\x04\x04", 4);
  PutWord(bytes_, delayCs);
  bytes_.append("\xFF\x00", 2);
  bytes_.push_back(',');
  PutWord(bytes_, rect.x);
  PutWord(bytes_, rect.y);
  PutWord(bytes_, rect.width);
  PutWord(bytes_, rect.height);
  int bits = TableBits(globalColours_.size());
  if (colours.empty()) {
    bytes_.push_back(0);
  } else {
    bits = TableBits(colours.size());
    bytes_.push_back(static_cast<char>(0x80 | (bits - 1)));
    PutTable(bytes_, colours, bits);
  }
  lzw_.encode(index, static_cast<size_t>(rect.width) * rect.height, bits, bytes_);
}

void GifAnimation::flush(int64_t delayCs) {
  if (!hasPending_) return;
  const Frame frame = pending_.frame(width_, height_);
  PixelRect changed{0, 0, width_, height_};
  if (hasBase_ && base_.paletteSize == pending_.paletteSize && base_.palette == pending_.palette) {
    changed = Changed(pending_.pixels.data(), base_.pixels.data(), width_, height_);
  }
  const Encoded e = encode(frame, changed);
  int64_t left = std::max<int64_t>(delayCs, 0);
  int64_t piece = std::min(left, kMaxDelayCs);
  writeImage(e.rect, e.index.data(), e.colours, static_cast<int>(piece));
  left -= piece;
  // A longer stand: the top-left pixel of the frame again, as often as it
  // takes.
  while (left > 0) {
    piece = std::min(left, kMaxDelayCs);
    writeImage({e.rect.x, e.rect.y, 1, 1}, e.index.data(), e.colours, static_cast<int>(piece));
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
