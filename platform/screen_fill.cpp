// Flood fill and tile fill: one scanline fill over the area around a seed,
// with an ink that writes each run of pixels.
//
// This is the plain fill, the reference the raster engine's fast fill
// (raster/fill.h) is checked against; the services take the fast one.
//
// The fill remembers where it has been in its own bits, one per pixel, and
// never looks at the colour it paints: an area that already holds pixels
// of the paint colour (or a tile whose pattern holds the border colour) is
// still filled exactly once. Every run it paints is maximal (it ends at a
// border pixel or the viewport edge), so there are at most 320 runs in a
// row and the span stack, one entry per run, can never hold more than
// 320 x 200 entries.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/raster/fill.h"
#include "platform/screen.h"
#include "platform/screen_canvas.h"

namespace velmora {

namespace {

constexpr size_t kMaxTileBytes = 255;
constexpr int kRowPixels = 8;  // pattern pixels kept a row

}  // namespace

bool Screen::fillSeed(double x, double y, uint8_t border, int& seedX, int& seedY) const {
  int64_t px, py;
  if (!mapPoint(x, y, px, py)) return false;
  if (px < viewLeft_ || px > viewRight_ || py < viewTop_ || py > viewBottom_) return false;
  seedX = static_cast<int>(px);
  seedY = static_cast<int>(py);
  return pixels_[static_cast<size_t>(seedY) * static_cast<size_t>(width_) +
                 static_cast<size_t>(seedX)] != border;
}

template <typename Paint>
bool Screen::fillArea(double x, double y, int border, Paint paint) {
  int64_t seedX, seedY;
  if (!mapPoint(x, y, seedX, seedY)) return true;
  if (seedX < viewLeft_ || seedX > viewRight_ || seedY < viewTop_ || seedY > viewBottom_)
    return true;  // no area to fill: not an error
  const uint8_t borderColour = clampColour(border);
  const size_t stride = static_cast<size_t>(width_);
  const auto index = [stride](int px, int py) {
    return static_cast<size_t>(py) * stride + static_cast<size_t>(px);
  };
  if (pixels_[index(static_cast<int>(seedX), static_cast<int>(seedY))] == borderColour) return true;

  PlainFillMemory& memory = fillMemory_.plain();
  const std::span<uint64_t, PlainFillMemory::kWords> fillSeen(memory.seen);
  auto& fillStack = memory.spans;
  using Span = PlainFillMemory::Span;
  std::fill(fillSeen.begin(), fillSeen.end(), 0);
  const uint8_t* pixels = pixels_.data();
  const auto seen = [&fillSeen](size_t i) { return ((fillSeen[i >> 6] >> (i & 63)) & 1) != 0; };
  // The first index in [i, end) whose seen bit is `wanted`, else end; a
  // word of 64 pixels at a time.
  const auto nextWithSeen = [&fillSeen](size_t i, size_t end, bool wanted) {
    while (i < end) {
      const size_t word = i >> 6;
      const uint64_t bits = (wanted ? fillSeen[word] : ~fillSeen[word]) >> (i & 63);
      if (bits != 0) return std::min(end, i + static_cast<size_t>(std::countr_zero(bits)));
      i = (word + 1) << 6;
    }
    return end;
  };
  const auto markSeen = [&fillSeen](size_t i, size_t end) {
    while (i < end) {
      const size_t word = i >> 6;
      const size_t bitFrom = i & 63;
      const size_t count = std::min<size_t>(64 - bitFrom, end - i);
      const uint64_t mask = count == 64 ? ~uint64_t{0} : ((uint64_t{1} << count) - 1) << bitFrom;
      fillSeen[word] |= mask;
      i += count;
    }
  };
  size_t top = 0;
  // Fills the whole run through the open pixel (px, py) and returns its
  // right end.
  const auto fillRun = [&](int px, int py) {
    const size_t rowStart = index(0, py);
    size_t first = rowStart + static_cast<size_t>(px);
    const size_t leftmost = rowStart + static_cast<size_t>(viewLeft_);
    while (first > leftmost && !seen(first - 1) && pixels[first - 1] != borderColour) --first;
    // To the right: up to the first seen pixel, then the first border pixel.
    const size_t limit =
        nextWithSeen(first + 1, rowStart + static_cast<size_t>(viewRight_) + 1, true);
    const void* borderAt = std::memchr(pixels + first + 1, borderColour, limit - first - 1);
    const size_t end = borderAt != nullptr
                           ? static_cast<size_t>(static_cast<const uint8_t*>(borderAt) - pixels)
                           : limit;
    markSeen(first, end);
    const int left = static_cast<int>(first - rowStart);
    const int right = static_cast<int>(end - rowStart) - 1;
    paint(pixels_.data() + rowStart, py, left, right);
    if (top < fillStack.size()) {
      fillStack[top++] =
          Span{static_cast<int16_t>(left), static_cast<int16_t>(right), static_cast<int16_t>(py)};
    }
    return right;
  };

  fillRun(static_cast<int>(seedX), static_cast<int>(seedY));
  while (top > 0) {
    const Span span = fillStack[--top];
    for (const int ny : {span.y - 1, span.y + 1}) {
      if (ny < viewTop_ || ny > viewBottom_) continue;
      const size_t rowStart = index(0, ny);
      const size_t end = rowStart + static_cast<size_t>(span.right) + 1;
      size_t i = rowStart + static_cast<size_t>(span.left);
      while ((i = nextWithSeen(i, end, false)) < end) {
        if (pixels[i] == borderColour) {
          ++i;
        } else {
          i = rowStart + static_cast<size_t>(fillRun(static_cast<int>(i - rowStart), ny)) + 1;
        }
      }
    }
  }
  return true;
}

bool Screen::FloodFill(double x, double y, int paint, int border) {
  step();
  if (!graphics()) return false;
  touchedTopRow();  // an area may reach any row
  const uint8_t colour = clampColour(paint);
  if (!plainPaths_) {
    int seedX, seedY;
    const uint8_t borderColour = clampColour(border);
    if (fillSeed(x, y, borderColour, seedX, seedY)) {
      raster::FillInk ink{colour, nullptr, 0, nullptr, 0};
      raster::FillArea(canvas(), seedX, seedY, borderColour, ink, fillMemory_.fast(), simd_);
    }
    return true;
  }
  return fillArea(x, y, border, [colour](uint8_t* row, int, int left, int right) {
    std::fill(row + left, row + right + 1, colour);
  });
}

bool Screen::TileFill(double x, double y, std::string_view tile, int border) {
  step();
  if (!graphics()) return false;
  if (tile.empty() || tile.size() > kMaxTileBytes) return false;
  touchedTopRow();
  const int bytesPerRow = modeInfo_->tileBytesPerRow;
  const int rows = static_cast<int>((tile.size() + bytesPerRow - 1) / bytesPerRow);
  if (rows > kMaxTileRows) return false;
  const auto byteAt = [&tile](size_t i) {
    return i < tile.size() ? static_cast<uint8_t>(tile[i]) : uint8_t{0};
  };
  // The pattern as pixel values, 8 a row. A four-colour row holds 4 pixels
  // and is written twice, so that a run can be painted 8 aligned pixels at
  // a time in every mode.
  std::array<uint8_t, kMaxTileRows * kRowPixels> pattern{};
  // Each of the row's planes holds pixels of bitsPerPixel bits, leftmost
  // in the highest bits (four 2-bit pixels a byte in mode 1, eight 1-bit
  // pixels in modes 2 and 7); plane p gives bit p of the colour in mode 7.
  const ScreenMode& m = *modeInfo_;
  const int perByte = 8 / m.bitsPerPixel;
  const int valueMask = (1 << m.bitsPerPixel) - 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kRowPixels; ++c) {
      const int shift = 8 - m.bitsPerPixel * (c % perByte + 1);
      int value = 0;
      for (int plane = 0; plane < m.planes; ++plane)
        value |= ((byteAt(static_cast<size_t>(r * bytesPerRow + plane)) >> shift) & valueMask)
                 << plane;
      pattern[static_cast<size_t>(r * kRowPixels + c)] = static_cast<uint8_t>(value);
    }
  }
  if (!plainPaths_) {
    int seedX, seedY;
    const uint8_t borderColour = clampColour(border);
    if (fillSeed(x, y, borderColour, seedX, seedY)) {
      raster::FillScratch& scratch = fillMemory_.fast();
      raster::FillInk ink{0, pattern.data(), rows, scratch.tileRows.data(), 0};
      raster::FillArea(canvas(), seedX, seedY, borderColour, ink, scratch, simd_);
    }
    return true;
  }
  return fillArea(x, y, border, [&pattern, rows](uint8_t* row, int py, int left, int right) {
    const uint8_t* patternRow = pattern.data() + static_cast<size_t>(py % rows) * kRowPixels;
    int px = left;
    for (; px <= right && px % kRowPixels != 0; ++px) row[px] = patternRow[px % kRowPixels];
    for (; px + kRowPixels - 1 <= right; px += kRowPixels)
      std::memcpy(row + px, patternRow, kRowPixels);
    for (; px <= right; ++px) row[px] = patternRow[px % kRowPixels];
  });
}

}  // namespace velmora
