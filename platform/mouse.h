#pragma once
// The mouse driver as the program calls it: four 16-bit registers in, four
// out. Functions 0 (reset), 3 (buttons and position) and 15 (mickey ratio).
// Function 3 latches short clicks for every host: a press that starts and
// ends between two reads is reported as pressed for one read.
#include <cstdint>

#include "platform/host.h"
#include "platform/mouse_regs.h"
#include "platform/step_hook.h"

namespace velmora {

class Screen;

class MouseDriver {
 public:
  MouseDriver(Host& host, Screen& screen, StepHook& step)
      : host_(host), screen_(screen), step_(step) {}

  void CallMouse(MouseRegs& regs) { CallMouse(regs.fn, regs.buttons, regs.x, regs.y); }
  // The same with any four variables in the register places (the program
  // passes its own x variable to get the raw x written into it).
  void CallMouse(int16_t& fn, int16_t& buttons, int16_t& x, int16_t& y);

  int16_t ratioX() const { return ratioX_; }
  int16_t ratioY() const { return ratioY_; }

 private:
  Host& host_;
  Screen& screen_;
  StepHook& step_;
  // Mickeys per 8 pixels, as the host is told them: a host that counts
  // relative motion moves the pointer by them.
  int16_t ratioX_ = 8;
  int16_t ratioY_ = 16;
};

}  // namespace velmora
