#pragma once
// The mouse of a window that has captured the pointer, free of any window
// system: the driver's position moved by relative motion at the driver's
// mickey ratio, and the buttons as the program reads them.
#include <cstdint>

namespace velmora {

class RelativeMouse {
 public:
  // The driver's ratio (mickeys per 8 positions on each axis; below 1 is
  // taken as 1). What was left over of earlier motion is dropped.
  void setMickeyRatio(int mickeysPer8X, int mickeysPer8Y);
  // Relative motion of (dx, dy) pixels, one mickey a pixel: mickeys * 8 /
  // ratio positions, the rest kept for the next motion. At an edge the
  // motion beyond it is lost, as with the driver.
  void move(int dx, int dy);
  // Drops what is left over of earlier motion (the pointer was captured
  // or let go).
  void dropLeftover() { leftoverX_ = leftoverY_ = 0; }
  int x() const { return x_; }
  int y() const { return y_; }

  // Buttons are bits: 1 left, 2 right.
  // The press that captured the pointer: the program does not see that
  // button until it is released.
  void swallow(int bit) { swallowed_ |= bit; }
  void press(int bit);
  void release(int bit);
  // The pointer was let go: the program sees every button up.
  void releaseAll() { down_ = swallowed_ = 0; }
  // The buttons held now.
  int held() const { return down_; }
  // The buttons pressed since the last read, then none: the mouse driver
  // shows a click quicker than the program's reads once.
  int takePressed();

 private:
  int x_ = 320, y_ = 100;
  int64_t leftoverX_ = 0, leftoverY_ = 0;  // mickeys times 8, not yet moved
  int ratioX_ = 8, ratioY_ = 16;
  int down_ = 0;
  int swallowed_ = 0;
  int pressed_ = 0;
};

}  // namespace velmora
