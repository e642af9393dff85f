#include "host_support/relative_mouse.h"

#include <algorithm>

#include "host_support/window_geometry.h"

namespace velmora {
namespace {

// Moves `position` on an axis of `size` positions by the mickeys (times 8)
// in `leftover` at `ratio`, keeping the rest there.
void MoveAxis(int& position, int64_t& leftover, int ratio, int size) {
  const int64_t d = leftover / ratio;
  leftover -= d * ratio;
  const int64_t to = int64_t{position} + d;
  if (to < 0 || to >= size) leftover = 0;
  position = static_cast<int>(std::clamp<int64_t>(to, 0, size - 1));
}

}  // namespace

void RelativeMouse::setMickeyRatio(int mickeysPer8X, int mickeysPer8Y) {
  ratioX_ = std::max(mickeysPer8X, 1);
  ratioY_ = std::max(mickeysPer8Y, 1);
  dropLeftover();
}

void RelativeMouse::move(int dx, int dy) {
  leftoverX_ += int64_t{dx} * 8;
  leftoverY_ += int64_t{dy} * 8;
  MoveAxis(x_, leftoverX_, ratioX_, kDriverWidth);
  MoveAxis(y_, leftoverY_, ratioY_, kDriverHeight);
}

void RelativeMouse::press(int bit) {
  if ((swallowed_ & bit) != 0) return;
  down_ |= bit;
  pressed_ |= bit;
}

void RelativeMouse::release(int bit) {
  swallowed_ &= ~bit;
  down_ &= ~bit;
}

int RelativeMouse::takePressed() {
  const int pressed = pressed_;
  pressed_ = 0;
  return pressed;
}

}  // namespace velmora
