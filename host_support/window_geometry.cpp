/*
 * Places the 4:3 picture in the window and carries pointer positions over to it. Pointer positions
 * start in window points, are scaled to drawable pixels, and are then measured from the corner
 * FitPicture gives, so drawing and pointer handling agree as long as both use that rectangle. Zero
 * or negative window and drawable sizes are raised to 1 before they divide.
 */
#include "host_support/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace velmora {
namespace {

// floor(a * b / c) for c > 0, a and b of either sign.
int64_t ScaleFloor(int64_t a, int64_t b, int64_t c) {
  const int64_t n = a * b;
  // Integer division drops towards zero, so a negative is rounded up in size first: -5 over 2
  // gives -((5 + 1) / 2) = -3, not -2.
  return n >= 0 ? n / c : -((-n + c - 1) / c);
}

}  // namespace

PictureRect FitPicture(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  PictureRect picture;
  // Cross-multiplied to compare without fractions: 1920x1080 gives 5760 >= 4320, so the picture is
  // 1440x1080 with x = 240.
  if (int64_t{width} * 3 >= int64_t{height} * 4) {
    picture.height = height;  // wider than 4:3: bars left and right
    picture.width = std::max(static_cast<int>(int64_t{height} * 4 / 3), 1);
  } else {
    picture.width = width;  // taller than 4:3: bars above and below
    picture.height = std::max(static_cast<int>(int64_t{width} * 3 / 4), 1);
  }
  picture.x = (width - picture.width) / 2;
  picture.y = (height - picture.height) / 2;
  return picture;
}

MouseState MapPointer(const WindowSize& window, int pointX, int pointY, int buttons) {
  const int width = std::max(window.width, 1);
  const int height = std::max(window.height, 1);
  const PictureRect picture = FitPicture(window.drawableWidth, window.drawableHeight);
  // The drawable pixel at the pointer's point, then its place on the picture.
  const int64_t pixelX = ScaleFloor(pointX, std::max(window.drawableWidth, 1), width);
  const int64_t pixelY = ScaleFloor(pointY, std::max(window.drawableHeight, 1), height);
  // With a 960x540 window on a 1920x1080 drawable, point 480 is pixel 960, and (960 - 240) * 640 /
  // 1440 = 320.
  const int64_t driverX = ScaleFloor(pixelX - picture.x, kDriverWidth, picture.width);
  const int64_t driverY = ScaleFloor(pixelY - picture.y, kDriverHeight, picture.height);
  MouseState state;
  state.x = static_cast<int>(std::clamp<int64_t>(driverX, 0, kDriverWidth - 1));
  state.y = static_cast<int>(std::clamp<int64_t>(driverY, 0, kDriverHeight - 1));
  state.buttons = buttons;
  return state;
}

bool PointerOverPicture(const WindowSize& window, int pointX, int pointY) {
  const PictureRect p = FitPicture(window.drawableWidth, window.drawableHeight);
  const int64_t px = int64_t{pointX} * window.drawableWidth / std::max(window.width, 1);
  const int64_t py = int64_t{pointY} * window.drawableHeight / std::max(window.height, 1);
  // The right and bottom edges are outside: a picture at x 240, 1440 wide, ends with pixel 1679.
  return px >= p.x && px < p.x + p.width && py >= p.y && py < p.y + p.height;
}

WindowSize DefaultWindowSize(int usableWidth, int usableHeight) {
  // A usable 1920x1080 gives min(6, 4) = 4, so 1280x960.
  const int scale = std::max(1, std::min(usableWidth / 320, usableHeight / 240));
  WindowSize size;
  size.width = size.drawableWidth = 320 * scale;
  size.height = size.drawableHeight = 240 * scale;
  return size;
}

}  // namespace velmora
