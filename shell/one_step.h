#pragma once
// One step of the program: the keys held back while a shape is drawn and
// recorded (see Keyboard::step).
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace velmora {

// What is drawn and recorded while one lives is one step: a function key
// that was waiting runs where it begins, and none takes effect until it
// ends, so that no key leaves a shape on the screen that the log lacks, or
// the pointer cross behind.
class OneStep {
 public:
  explicit OneStep(Platform& p) : keysHeld_(Stepped(p.keyboard)) {}

 private:
  static Keyboard& Stepped(Keyboard& keyboard) {
    keyboard.step();
    return keyboard;
  }
  TrapDeferral keysHeld_;
};

}  // namespace velmora
