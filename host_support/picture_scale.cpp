/*
 * Turns frames of palette indices into 0x00RRGGBB pixels, or RGB bytes, at any output size.
 * AspectScaler works in two stages: configure builds a table for each axis that says which source
 * pixels an output column or row reads, plus the reverse table from source to output, and scale
 * then uses both to redraw just the part a changed rectangle reaches. configure has to run before
 * scale, since a frame whose size differs from the configured one is refused. The free functions
 * at the end run the same path once over a whole frame with a scaler of their own.
 */
#include "host_support/picture_scale.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace velmora {
namespace {

// Rounds towards minus infinity for a positive d, where plain division rounds towards zero: -3
// over 8 gives -((3 + 7) / 8) = -1, not 0. Taps needs this to the left of the first pixel's
// centre, so that its remainder stays non-negative.
int64_t FloorDiv(int64_t n, int64_t d) {
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// 256 - w parts of a and w parts of b, each of the three channels rounded.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  // Red and blue share one multiplication. A channel's sum is at most 255 * 256 + 128 = 65408,
  // below 65536, so blue cannot carry into red, and red still fits in the 32 bits.
  const uint32_t redBlue = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
  const uint32_t green = ((a & 0x00FF00u) * v + (b & 0x00FF00u) * w + 0x008000u) >> 8;
  return (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

std::array<uint32_t, 16> Colours(const Frame& frame) {
  std::array<uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb& c = frame.palette[i];
    colours[i] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
  }
  return colours;
}

void ScaleToRgb(const Frame& frame, int outWidth, int outHeight, ScaleMode mode,
                std::vector<uint8_t>& rgb) {
  rgb.clear();
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || outWidth <= 0 ||
      outHeight <= 0) {
    return;
  }
  AspectScaler scaler;
  scaler.configure(frame.width, frame.height, outWidth, outHeight, mode);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(outWidth) * outHeight);
  scaler.scale(frame, {0, 0, frame.width, frame.height}, pixels.data(), outWidth);
  rgb.resize(pixels.size() * 3);
  uint8_t* out = rgb.data();
  for (const uint32_t p : pixels) {
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
  }
}

}  // namespace

uint32_t BlendRgb(uint32_t a, uint32_t b, uint32_t w) {
  return Blend(a, b, w);
}

StageSize SharpStage(int sourceWidth, int sourceHeight, int outWidth, int outHeight) {
  sourceWidth = std::max(sourceWidth, 1);
  sourceHeight = std::max(sourceHeight, 1);
  // A source 320 wide shown at 1000 gives a stage of 3 * 320 = 960. When the output is smaller
  // than the source the factor stays 1, so the stage is then larger than the output.
  return {sourceWidth * std::max(1, outWidth / sourceWidth),
          sourceHeight * std::max(1, outHeight / sourceHeight)};
}

std::vector<AspectScaler::Tap> AspectScaler::Taps(int source, int out, ScaleMode mode) {
  std::vector<Tap> taps(static_cast<std::size_t>(out));
  const int repeat = mode == ScaleMode::Sharp ? std::max(1, out / source) : 1;
  const int64_t stage = int64_t{source} * repeat;
  for (int i = 0; i < out; ++i) {
    Tap& tap = taps[static_cast<std::size_t>(i)];
    if (mode == ScaleMode::Nearest) {
      // The source pixel under the output pixel's centre.
      tap.a = tap.b = static_cast<int>((int64_t{2} * i + 1) * source / (int64_t{2} * out));
      continue;
    }
    // The output pixel's centre on the stage, in stage pixels from the
    // first stage pixel's centre: ((2i + 1) * stage / out - 1) / 2.
    const int64_t num = (int64_t{2} * i + 1) * stage - out;
    const int64_t den = int64_t{2} * out;
    const int64_t left = FloorDiv(num, den);
    const int64_t rest = num - left * den;  // 0 <= rest < den
    int w = static_cast<int>((rest * 256 + den / 2) / den);
    // At the edges a neighbour can lie outside the stage, such as left = -1 for the first output
    // pixel when enlarging; clamping repeats the edge pixel instead.
    const int64_t s0 = std::clamp<int64_t>(left, 0, stage - 1);
    const int64_t s1 = std::clamp<int64_t>(left + 1, 0, stage - 1);
    tap.a = static_cast<int>(s0 / repeat);
    tap.b = static_cast<int>(s1 / repeat);
    // Rounding can lift the weight to a full 256, which means b alone. Storing that as a = b with
    // w 0 keeps w within 0 to 255 and stops Reach from recording a source pixel that adds nothing.
    if (w == 256) {
      tap.a = tap.b;
      w = 0;
    }
    // Both stage pixels are copies of one source pixel, so blending would change nothing; w 0 lets
    // scale skip it.
    if (tap.a == tap.b) w = 0;
    tap.w = w;
  }
  return taps;
}

void AspectScaler::Reach(const std::vector<Tap>& taps, int source, std::vector<int>& first,
                         std::vector<int>& last) {
  // -1 marks a source index that no output reads, which happens when shrinking: Nearest from 4 to
  // 2 reads only pixels 1 and 3.
  first.assign(static_cast<std::size_t>(source), -1);
  last.assign(static_cast<std::size_t>(source), -1);
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const Tap& tap = taps[static_cast<std::size_t>(i)];
    for (const int s : {tap.a, tap.b}) {
      int& f = first[static_cast<std::size_t>(s)];
      if (f < 0) f = i;
      last[static_cast<std::size_t>(s)] = i;
    }
  }
}

void AspectScaler::configure(int sourceWidth, int sourceHeight, int outWidth, int outHeight,
                             ScaleMode mode) {
  sourceWidth = std::max(sourceWidth, 1);
  sourceHeight = std::max(sourceHeight, 1);
  outWidth = std::max(outWidth, 1);
  outHeight = std::max(outHeight, 1);
  // The stored sizes start at 0 and the arguments are at least 1 by now, so the first call cannot
  // return here with empty tables.
  if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && outWidth == outWidth_ &&
      outHeight == outHeight_ && mode == mode_) {
    return;
  }
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  outWidth_ = outWidth;
  outHeight_ = outHeight;
  mode_ = mode;
  columns_ = Taps(sourceWidth, outWidth, mode);
  rows_ = Taps(sourceHeight, outHeight, mode);
  Reach(columns_, sourceWidth, firstColumn_, lastColumn_);
  Reach(rows_, sourceHeight, firstRow_, lastRow_);
  rowA_.resize(static_cast<std::size_t>(outWidth));
  rowB_.resize(static_cast<std::size_t>(outWidth));
}

PixelRect AspectScaler::affected(const PixelRect& changed) const {
  const int x0 = std::max(changed.x, 0);
  const int y0 = std::max(changed.y, 0);
  const int x1 = std::min(changed.x + std::max(changed.width, 0), sourceWidth_);
  const int y1 = std::min(changed.y + std::max(changed.height, 0), sourceHeight_);
  // The bounds start inside out, so if no output pixel is reached right stays below left, or
  // bottom below top, and the result is empty.
  int left = outWidth_, right = -1, top = outHeight_, bottom = -1;
  for (int x = x0; x < x1; ++x) {
    if (firstColumn_[static_cast<std::size_t>(x)] < 0) continue;
    left = std::min(left, firstColumn_[static_cast<std::size_t>(x)]);
    right = std::max(right, lastColumn_[static_cast<std::size_t>(x)]);
  }
  for (int y = y0; y < y1; ++y) {
    if (firstRow_[static_cast<std::size_t>(y)] < 0) continue;
    top = std::min(top, firstRow_[static_cast<std::size_t>(y)]);
    bottom = std::max(bottom, lastRow_[static_cast<std::size_t>(y)]);
  }
  if (right < left || bottom < top) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

PixelRect AspectScaler::scale(const Frame& frame, const PixelRect& changed, uint32_t* out,
                              int pitch) {
  // The tables hold indices for the configured size; with a smaller frame they would read past its
  // pixels.
  if (frame.pixels == nullptr || frame.width != sourceWidth_ || frame.height != sourceHeight_) {
    return {};
  }
  const PixelRect area = affected(changed);
  if (area.empty()) return area;
  const std::array<uint32_t, 16> colours = Colours(frame);
  const Tap* columns = columns_.data() + area.x;

  // One source row scaled across the area's columns.
  auto scaleRow = [&](int sourceRow, uint32_t* row) {
    const uint8_t* src = frame.pixels + static_cast<std::ptrdiff_t>(sourceRow) * sourceWidth_;
    for (int i = 0; i < area.width; ++i) {
      const Tap& tap = columns[i];
      // The mask keeps the index within the 16 colours whatever the pixel byte holds.
      const uint32_t a = colours[src[tap.a] & 15];
      row[i] = tap.w == 0 ? a : Blend(a, colours[src[tap.b] & 15], static_cast<uint32_t>(tap.w));
    }
  };
  // The two source rows last scaled, reused while the output rows read them.
  int rowInA = -1, rowInB = -1;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    if (rowInA != tap.a) {
      // Going down the picture, the lower row of one blend often becomes the upper row of a later
      // one, so swapping the buffers saves scaling it again.
      if (rowInB == tap.a) {
        std::swap(rowA_, rowB_);
        std::swap(rowInA, rowInB);
      } else {
        scaleRow(tap.a, rowA_.data());
        rowInA = tap.a;
      }
    }
    uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * pitch + area.x;
    if (tap.w == 0) {
      std::memcpy(target, rowA_.data(), static_cast<std::size_t>(area.width) * 4);
      continue;
    }
    if (rowInB != tap.b) {
      scaleRow(tap.b, rowB_.data());
      rowInB = tap.b;
    }
    const auto w = static_cast<uint32_t>(tap.w);
    for (int i = 0; i < area.width; ++i) {
      target[i] = Blend(rowA_[static_cast<std::size_t>(i)], rowB_[static_cast<std::size_t>(i)], w);
    }
  }
  return area;
}

void ScaleSharp(const Frame& frame, int outWidth, int outHeight, std::vector<uint8_t>& rgb) {
  ScaleToRgb(frame, outWidth, outHeight, ScaleMode::Sharp, rgb);
}

void ScaleNearest(const Frame& frame, int outWidth, int outHeight, std::vector<uint8_t>& rgb) {
  ScaleToRgb(frame, outWidth, outHeight, ScaleMode::Nearest, rgb);
}

}  // namespace velmora
