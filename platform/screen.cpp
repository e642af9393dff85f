// Modes, colours, the viewport and the logical window, and what the hosts
// read. Drawing is in screen_draw.cpp, the fills in screen_fill.cpp, the
// blocks in screen_block.cpp, text in screen_text.cpp.
#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/raster/simd_level.h"
#include "platform/rounding.h"

namespace velmora {

namespace {

// The sixteen colours of the sixteen-colour adapter, also the colours of
// the text mode.
constexpr std::array<Rgb, 16> kStandardColours{{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// Colours 1..3 of the four-colour display for palette 0 and palette 1.
// Palette 1 is light cyan, light magenta and white; palette 0 is green,
// red and brown, the ordinary (not light) set, since only that set has a
// brown (its light form would show yellow).
constexpr std::array<std::array<int, 3>, 2> kFourColourSets{{{2, 4, 6}, {11, 13, 15}}};

}  // namespace

// --- modes and colours ------------------------------------------------------

Screen::Screen() : simd_(raster::ProcessSimdLevel()) {
  resetForMode();
}

void Screen::resetForMode() {
  modeInfo_ = FindScreenMode(mode_);
  const ScreenMode& info = *modeInfo_;
  graphics_ = info.planes > 0;
  width_ = info.width;
  textColumns_ = info.textColumns;
  topColour_ = info.topColour;
  defaultColour_ = info.defaultColour;
  paletteSize_ = info.paletteSize;
  switch (mode_) {
    case 0:
      foreground_ = 7;
      break;
    case 7:
      foreground_ = 15;
      break;
    default:
      foreground_ = topColour_;
      break;
  }
  background_ = 0;
  cgaPalette_ = 1;
  viewLeft_ = 0;
  viewTop_ = 0;
  viewRight_ = width_ - 1;
  viewBottom_ = kHeight - 1;
  windowSet_ = false;
  winLeft_ = winTop_ = winRight_ = winBottom_ = 0;
  updateExactMaps();
  cursorRow_ = 1;
  cursorColumn_ = 1;
  waitingNumber_.cells = 0;  // cleared with the rest
  pixels_.fill(0);
  touchedTopRow();
  updatePalette();
}

bool Screen::SetScreenMode(int mode) {
  step();
  if (FindScreenMode(mode) == nullptr) return false;
  mode_ = mode;
  resetForMode();
  return true;
}

bool Screen::ClearScreen() {
  step();
  // Text mode clears to the background; elsewhere index 0 shows it. Only
  // the mode's own pixels: a 320-wide mode uses the first half of the store.
  waitingNumber_.cells = 0;  // cleared with the rest
  std::fill_n(pixels_.begin(), static_cast<size_t>(width_) * kHeight,
              mode_ == 0 ? static_cast<uint8_t>(background_) : uint8_t{0});
  touchedTopRow();
  cursorRow_ = 1;
  cursorColumn_ = 1;
  return true;
}

bool Screen::HideSoftKeys() {
  step();
  softKeysShown_ = false;
  return true;
}

bool Screen::SetTextColour(int a, int b) {
  step();
  switch (mode_) {
    case 0:
      if (a < 0 || a > 31 || b < 0 || b > 15) return false;
      foreground_ = a & 15;  // 16..31 would blink; the blink is not shown
      defaultColour_ = foreground_;
      background_ = b;
      break;
    case 7:
      if (a < 0 || a > 15 || b < 0 || b > 15) return false;
      foreground_ = a;
      defaultColour_ = a;
      background_ = b;
      break;
    case 1:
      background_ = a & 15;
      cgaPalette_ = b & 1;
      break;
    default:
      return false;
  }
  updatePalette();
  return true;
}

void Screen::updatePalette() {
  palette_ = {};
  switch (mode_) {
    case 1: {
      palette_[0] = kStandardColours[static_cast<size_t>(background_ & 15)];
      const auto& set = kFourColourSets[static_cast<size_t>(cgaPalette_ & 1)];
      for (size_t i = 0; i < 3; ++i)
        palette_[i + 1] = kStandardColours[static_cast<size_t>(set[i])];
      paletteSize_ = 4;
      break;
    }
    case 2:
      palette_[0] = kStandardColours[0];
      palette_[1] = kStandardColours[15];
      paletteSize_ = 2;
      break;
    case 7:
      palette_ = kStandardColours;
      palette_[0] = kStandardColours[static_cast<size_t>(background_ & 15)];
      paletteSize_ = 16;
      break;
    default:
      palette_ = kStandardColours;
      paletteSize_ = 16;
      break;
  }
}

// --- viewport and logical window --------------------------------------------

bool Screen::SetViewport(int x1, int y1, int x2, int y2) {
  step();
  if (!graphics()) return false;  // the text mode has nothing to draw in
  const auto onScreenX = [this](int v) { return v >= 0 && v < width_; };
  const auto onScreenY = [](int v) { return v >= 0 && v < kHeight; };
  if (!onScreenX(x1) || !onScreenX(x2) || !onScreenY(y1) || !onScreenY(y2)) return false;
  viewLeft_ = std::min(x1, x2);
  viewRight_ = std::max(x1, x2);
  viewTop_ = std::min(y1, y2);
  viewBottom_ = std::max(y1, y2);
  updateExactMaps();
  return true;
}

bool Screen::SetLogicalWindow(double x1, double y1, double x2, double y2) {
  step();
  if (!graphics()) return false;
  // Any finite rectangle is a window, however large or small; the mapping
  // is worked in long double, and pixels saturate far off the screen.
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
    return false;
  if (x1 == x2 || y1 == y2) return false;
  winLeft_ = std::min(x1, x2);
  winRight_ = std::max(x1, x2);
  winTop_ = std::min(y1, y2);
  winBottom_ = std::max(y1, y2);
  windowSet_ = true;
  updateExactMaps();
  return true;
}

// With whole window corners and a whole coordinate v (all within 2^20),
// (v - winLow) x span / range is a ratio of integers below 2^31 over a
// range of at most 2^21. It is a half exactly, and then the real mapping
// (long double, 64-bit mantissa) holds it exactly too, or it lies at least
// 1 / (2 range) from every half, while the real mapping is off by less
// than 2^-32 / range: both round to the same pixel.
void Screen::updateExactMaps() {
  // The largest range two whole corners within 2^20 can make.
  constexpr int64_t kWholeRange = int64_t{1} << 21;
  const auto axis = [this](bool set, int viewLow, int viewHigh, double winLow, double winHigh) {
    ExactMap a;
    if (plainPaths_) return a;  // the plain paths take the real mapping
    if (!set) {                 // no window: logical is pixel
      a.exact = true;
      return a;
    }
    int64_t low, high;
    if (!WholeCoordinate(winLow, low) || !WholeCoordinate(winHigh, high)) return a;
    a.exact = true;
    a.viewLow = viewLow;
    a.winLow = low;
    a.span = viewHigh - viewLow;
    a.range = high - low;
    if (a.range > 0 && a.range <= kWholeRange)
      a.reciprocal = (uint64_t{1} << 53) / static_cast<uint64_t>(a.range) + 1;
    return a;
  };
  exactX_ = axis(windowSet_, viewLeft_, viewRight_, winLeft_, winRight_);
  exactY_ = axis(windowSet_, viewTop_, viewBottom_, winTop_, winBottom_);
}

long double Screen::mapX(double x) const {
  if (!windowSet_) return x;
  // Multiply before dividing, as the rule is written, so that exact halves
  // stay exact and round to even.
  return viewLeft_ + (static_cast<long double>(x) - winLeft_) * (viewRight_ - viewLeft_) /
                         (static_cast<long double>(winRight_) - winLeft_);
}

long double Screen::mapY(double y) const {
  if (!windowSet_) return y;
  return viewTop_ + (static_cast<long double>(y) - winTop_) * (viewBottom_ - viewTop_) /
                        (static_cast<long double>(winBottom_) - winTop_);
}

int64_t Screen::toPixelX(double x) const {
  int64_t whole;
  if (exactX_.exact && WholeCoordinate(x, whole)) return exactX_.map(whole);
  return RoundHalfEven(mapX(x));
}
int64_t Screen::toPixelY(double y) const {
  int64_t whole;
  if (exactY_.exact && WholeCoordinate(y, whole)) return exactY_.map(whole);
  return RoundHalfEven(mapY(y));
}

bool Screen::mapPoint(double x, double y, int64_t& px, int64_t& py) const {
  if (exactPoint(x, y, px, py)) return true;
  const long double fx = mapX(x), fy = mapY(y);
  if (std::isnan(fx) || std::isnan(fy)) return false;
  px = RoundHalfEven(fx);
  py = RoundHalfEven(fy);
  return true;
}

bool Screen::pixelRect(double x1, double y1, double x2, double y2, int64_t& left, int64_t& top,
                       int64_t& right, int64_t& bottom) const {
  int64_t px1, py1, px2, py2;
  if (!mapPoint(x1, y1, px1, py1) || !mapPoint(x2, y2, px2, py2)) return false;
  left = std::min(px1, px2);
  right = std::max(px1, px2);
  top = std::min(py1, py2);
  bottom = std::max(py1, py2);
  return true;
}

// --- what the hosts and tests read ------------------------------------------

int Screen::pixel(int px, int py) const {
  settled();
  if (px < 0 || px >= width_ || py < 0 || py >= kHeight) return -1;
  return pixels_[static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)];
}

bool Screen::pixelsOtherThan(int colour, PixelBox& box) const {
  return pixelsOtherThan(colour, PixelBox{viewLeft_, viewTop_, viewRight_, viewBottom_}, box);
}

bool Screen::pixelsOtherThan(int colour, const PixelBox& within, PixelBox& box) const {
  settled();
  if (!graphics()) return false;
  const uint64_t ink = clampColour(colour) * 0x0101010101010101ULL;
  const int fromX = std::max(viewLeft_, within.left), toX = std::min(viewRight_, within.right);
  const int fromY = std::max(viewTop_, within.top), toY = std::min(viewBottom_, within.bottom);
  if (fromX > toX || fromY > toY) return false;
  box = PixelBox{toX + 1, toY + 1, fromX - 1, fromY - 1};
  for (int y = fromY; y <= toY; ++y) {
    const uint8_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    // Eight pixels at a time while they all show the colour, then pixel
    // by pixel; the same from the right.
    int x = fromX;
    for (uint64_t word; x + 8 <= toX + 1; x += 8) {
      std::memcpy(&word, row + x, 8);
      if (word != ink) break;
    }
    while (x <= toX && row[x] == (ink & 0xff)) ++x;
    if (x > toX) continue;  // the whole row shows the colour
    int right = toX;
    for (uint64_t word; right - 7 > x; right -= 8) {
      std::memcpy(&word, row + right - 7, 8);
      if (word != ink) break;
    }
    while (row[right] == (ink & 0xff)) --right;
    box.left = std::min(box.left, x);
    box.right = std::max(box.right, right);
    box.top = std::min(box.top, y);
    box.bottom = y;
  }
  return box.left <= box.right;
}

Frame Screen::frame() const {
  settled();
  return {pixels_.data(), width_, kHeight, palette_, paletteSize_};
}

}  // namespace velmora
