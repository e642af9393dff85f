#pragma once
// The arithmetic of the desktop window, kept free of any window system so
// that it can be checked over a table of window sizes: where the 4:3
// picture sits in the window, which driver position a pointer over the
// window stands for, and how big the window starts.
#include "platform/host.h"

namespace velmora {

// The driver's virtual screen, the same in every display.
inline constexpr int kDriverWidth = 640;
inline constexpr int kDriverHeight = 200;

// A rectangle in pixels of the window's drawable (its top-left corner and size).
struct PictureRect {
  int x = 0, y = 0, width = 1, height = 1;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// Where the 4:3 picture sits in a drawable of width x height: as large as
// fits, centred, black bars on the two other sides. Never empty.
PictureRect FitPicture(int width, int height);

// The drawable may have more pixels than the window has points (high-DPI
// displays): the window's size in points and the drawable's in pixels.
struct WindowSize {
  int width = 1, height = 1;                  // points, the unit of pointer positions
  int drawableWidth = 1, drawableHeight = 1;  // pixels, the unit of drawing
};

// The driver position (x 0..639, y 0..199) of a pointer at (pointX, pointY)
// in window points, on the picture drawn at FitPicture(drawable size):
// the picture's pixel under the pointer, scaled onto the driver's space.
// Positions over the bars or outside the window are clamped to the edges.
MouseState MapPointer(const WindowSize& window, int pointX, int pointY, int buttons);

// Whether a pointer at (pointX, pointY) in window points is over the
// picture drawn at FitPicture(drawable size), not over the bars or outside.
bool PointerOverPicture(const WindowSize& window, int pointX, int pointY);

// The window's first size: the largest whole multiple of 320x240 that fits
// in a usable area of width x height (at least 320x240).
WindowSize DefaultWindowSize(int usableWidth, int usableHeight);

}  // namespace velmora
