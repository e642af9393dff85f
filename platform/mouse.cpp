#include "platform/mouse.h"

#include <algorithm>

#include "platform/screen.h"
#include "platform/timing.h"

namespace velmora {

void MouseDriver::CallMouse(int16_t& fn, int16_t& buttons, int16_t& x, int16_t& y) {
  step_.step();
  switch (fn) {
    case 0:  // reset: installed, two buttons
      fn = -1;
      buttons = 2;
      ratioX_ = 8;
      ratioY_ = 16;
      host_.setMickeyRatio(ratioX_, ratioY_);
      return;
    case 3: {  // buttons and position in the 640 by 200 virtual screen
      const MouseState state = host_.mouse();
      // A press that began and ended since the last read, which the
      // program never saw down, is reported as down for this read; the
      // buttons down now come with the next. The program reads the mouse
      // only between its pauses, and a click must not fall into one.
      // Both buttons so clicked are both, as a quick press of the two is.
      const int missed = state.pressedSinceRead & ~state.buttons & 3;
      buttons = static_cast<int16_t>(missed != 0 ? missed : state.buttons & 3);
      x = static_cast<int16_t>(std::clamp(state.x, 0, 639));
      y = static_cast<int16_t>(std::clamp(state.y, 0, 199));
      host_.present(screen_.frame());
      host_.wait(timing::kDeviceRead);
      step_.hostHadTime();
      return;
    }
    case 15:  // mickeys per 8 pixels
      ratioX_ = x;
      ratioY_ = y;
      host_.setMickeyRatio(ratioX_, ratioY_);
      return;
    default:  // no other function is used; the registers are left alone
      return;
  }
}

}  // namespace velmora
