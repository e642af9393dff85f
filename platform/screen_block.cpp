// GetBlock and PutBlock: rectangles of pixels packed as the display keeps
// them. Layout of Block::bytes_: width and height in pixels as two 16-bit
// little-endian numbers, then for each pixel row and each bit plane the
// row's pixels, leftmost pixel in the highest bits, padded to a whole byte.
// Mode 1: 2 bits a pixel, one plane. Mode 2: 1 bit, one plane. Mode 7:
// 1 bit, four planes (plane 0 first).
//
// A block is made of whole logical units: its corners name units, and it
// covers every pixel of each unit from the first corner's to the second's.
// In the 640-wide display a unit is two pixels wide, so the units x1 to x2
// are pixels 2 x1 to 2 x2 + 1 and a put at unit x starts at pixel 2 x; a
// strip one unit wide moves both of its pixels. Where a unit is one pixel
// (the 320-wide displays at normal scale) this is the point's pixel.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rounding.h"
#include "platform/screen.h"

namespace velmora {

namespace {

constexpr int kHeaderBytes = 4;

// One packed byte of 8 / Bits pixels of `src` (the bits from `shift` up),
// leftmost pixel in the highest bits.
template <int Bits>
uint8_t PackByte(const uint8_t* src, int shift) {
  if constexpr (Bits == 2) {
    return static_cast<uint8_t>(((src[0] & 3) << 6) | ((src[1] & 3) << 4) | ((src[2] & 3) << 2) |
                                (src[3] & 3));
  } else {
    const auto bit = [src, shift](int k) { return ((src[k] >> shift) & 1) << (7 - k); };
    return static_cast<uint8_t>(bit(0) | bit(1) | bit(2) | bit(3) | bit(4) | bit(5) | bit(6) |
                                bit(7));
  }
}

// Packs `count` pixels of `src` at Bits bits each, the last byte padded
// with 0.
template <int Bits>
void PackRow(const uint8_t* src, int count, int shift, uint8_t* out) {
  constexpr int kPerByte = 8 / Bits;
  int i = 0;
  for (; i + kPerByte <= count; i += kPerByte) *out++ = PackByte<Bits>(src + i, shift);
  if (i < count) {
    std::array<uint8_t, kPerByte> last{};
    std::copy(src + i, src + count, last.begin());
    *out = PackByte<Bits>(last.data(), shift);
  }
}

// The pixels of each packed byte, leftmost first: 2-bit and 1-bit pixels.
struct ByteSpread {
  std::array<std::array<uint8_t, 4>, 256> twoBit{};
  std::array<std::array<uint8_t, 8>, 256> oneBit{};
};

constexpr ByteSpread MakeByteSpread() {
  ByteSpread spread;
  for (int v = 0; v < 256; ++v) {
    for (int k = 0; k < 4; ++k)
      spread.twoBit[static_cast<size_t>(v)][static_cast<size_t>(k)] =
          static_cast<uint8_t>((v >> (6 - 2 * k)) & 3);
    for (int k = 0; k < 8; ++k)
      spread.oneBit[static_cast<size_t>(v)][static_cast<size_t>(k)] =
          static_cast<uint8_t>((v >> (7 - k)) & 1);
  }
  return spread;
}

constexpr ByteSpread kSpread = MakeByteSpread();

// The pixel values of one packed row (all its planes) into `dst`, which
// has room for the row rounded up to 8 pixels.
void UnpackRow(int mode, const uint8_t* in, int count, int rowBytes, uint8_t* dst) {
  if (mode == 1) {
    for (int i = 0; i < count; i += 4) std::memcpy(dst + i, kSpread.twoBit[in[i / 4]].data(), 4);
  } else if (mode == 2) {
    for (int i = 0; i < count; i += 8) std::memcpy(dst + i, kSpread.oneBit[in[i / 8]].data(), 8);
  } else {
    // Eight pixels at once: each plane's 0/1 bytes shifted to its bit.
    for (int i = 0; i < count; i += 8) {
      uint64_t value = 0;
      for (int plane = 0; plane < 4; ++plane) {
        uint64_t bits;
        std::memcpy(&bits, kSpread.oneBit[in[plane * rowBytes + i / 8]].data(), 8);
        value |= bits << plane;
      }
      std::memcpy(dst + i, &value, 8);
    }
  }
}

// The pixels of one logical unit on one axis: those whose nearest logical
// coordinate is the unit, that is the pixels from map(u - 1/2) up to
// map(u + 1/2), a pixel on an edge going to the unit its half rounds to
// (the even one). `map` takes a logical coordinate to a real pixel
// position. A unit that reaches into the viewport [low, high] is cut at its
// edge (unit 0 of the 640-wide display starts half a pixel left of the
// screen). A unit narrower than a pixel has none of its own: it is then the
// pixel its middle falls on.
struct UnitPixels {
  int64_t first = 0, last = 0;
};

int64_t SaturatedWhole(long double v) {
  constexpr long double kLimit = 9.0e18L;
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

template <class Map>
bool PixelsOfUnit(const Map& map, double coordinate, int64_t low, int64_t high, UnitPixels& out) {
  if (std::isnan(coordinate)) return false;
  const int64_t unit = RoundHalfEven(coordinate);
  const bool even = (unit & 1) == 0;
  const long double lowEdge = map(static_cast<long double>(unit) - 0.5L);
  const long double highEdge = map(static_cast<long double>(unit) + 0.5L);
  const long double lowWhole = std::ceil(lowEdge), highWhole = std::floor(highEdge);
  out.first = SaturatedWhole(lowWhole) + (lowWhole == lowEdge && !even ? 1 : 0);
  out.last = SaturatedWhole(highWhole) - (highWhole == highEdge && !even ? 1 : 0);
  if (out.first > out.last) {
    out.first = out.last = RoundHalfEven(map(static_cast<long double>(unit)));
    return true;
  }
  if (out.first < low && out.last >= low) out.first = low;
  if (out.last > high && out.first <= high) out.last = high;
  return true;
}

}  // namespace

bool Screen::unitPixelsX(double x, int64_t& first, int64_t& last) const {
  UnitPixels unit;
  if (!PixelsOfUnit([this](long double v) { return mapX(static_cast<double>(v)); }, x, viewLeft_,
                    viewRight_, unit))
    return false;
  first = unit.first;
  last = unit.last;
  return true;
}

bool Screen::unitPixelsY(double y, int64_t& first, int64_t& last) const {
  UnitPixels unit;
  if (!PixelsOfUnit([this](long double v) { return mapY(static_cast<double>(v)); }, y, viewTop_,
                    viewBottom_, unit))
    return false;
  first = unit.first;
  last = unit.last;
  return true;
}

bool Screen::GetBlock(double x1, double y1, double x2, double y2, Block& block) {
  step();
  if (!graphics()) return false;
  drawLater();  // the block may hold the top row
  // From the first pixel of the leftmost (topmost) unit to the last of the
  // rightmost (lowest).
  int64_t left, top, right, bottom, unused;
  if (!unitPixelsX(std::min(x1, x2), left, unused) ||
      !unitPixelsX(std::max(x1, x2), unused, right) ||
      !unitPixelsY(std::min(y1, y2), top, unused) || !unitPixelsY(std::max(y1, y2), unused, bottom))
    return false;
  if (left < viewLeft_ || right > viewRight_ || top < viewTop_ || bottom > viewBottom_)
    return false;
  const int w = static_cast<int>(right - left + 1);
  const int h = static_cast<int>(bottom - top + 1);
  const int bytes = PackedBlockBytes(*modeInfo_, w, h);
  if (bytes > block.capacityWords() * 2) return false;  // the buffer keeps what it had

  const ScreenMode& packing = *modeInfo_;
  const int rowBytes = (w * packing.bitsPerPixel + 7) / 8;
  uint8_t* out = block.bytes_.data();
  out[0] = static_cast<uint8_t>(w & 0xFF);
  out[1] = static_cast<uint8_t>(w >> 8);
  out[2] = static_cast<uint8_t>(h & 0xFF);
  out[3] = static_cast<uint8_t>(h >> 8);
  out += kHeaderBytes;
  for (int64_t py = top; py <= bottom; ++py) {
    const uint8_t* src = pixels_.data() + py * width_ + left;
    for (int plane = 0; plane < packing.planes; ++plane) {
      if (packing.bitsPerPixel == 2) {
        PackRow<2>(src, w, plane, out);
      } else {
        PackRow<1>(src, w, plane, out);
      }
      out += rowBytes;
    }
  }
  block.width_ = w;
  block.height_ = h;
  block.mode_ = mode_;
  return true;
}

bool Screen::PutBlock(double x, double y, const Block& block, PutAction action) {
  step();
  if (!graphics()) return false;
  // A block keeps the layout of the display it was taken in; the program
  // never changes display after taking its blocks.
  if (block.empty() || block.mode_ != mode_) return false;
  // The block's top-left pixel is the first pixel of the unit at (x, y).
  int64_t left, top, unused;
  if (!unitPixelsX(x, left, unused) || !unitPixelsY(y, top, unused))
    return false;  // a NaN corner is inside nothing
  const int w = block.width_, h = block.height_;
  if (left < viewLeft_ || top < viewTop_ || left + w - 1 > viewRight_ || top + h - 1 > viewBottom_)
    return false;
  touchedFromRow(top);

  const ScreenMode& packing = *modeInfo_;
  const int rowBytes = (w * packing.bitsPerPixel + 7) / 8;
  const uint8_t* in = block.bytes_.data() + kHeaderBytes;
  std::array<uint8_t, kMaxWidth + 8> row{};  // whole bytes of pixels
  for (int r = 0; r < h; ++r) {
    UnpackRow(mode_, in, w, rowBytes, row.data());
    in += rowBytes * packing.planes;
    uint8_t* dst = pixels_.data() + (top + r) * width_ + left;
    if (action == PutAction::Xor) {
      for (int i = 0; i < w; ++i)
        dst[i] = static_cast<uint8_t>(dst[i] ^ row[static_cast<size_t>(i)]);
    } else {
      std::copy(row.begin(), row.begin() + w, dst);
    }
  }
  return true;
}

}  // namespace velmora
