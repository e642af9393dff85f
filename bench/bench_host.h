#pragma once
// A host that takes no time and shows nothing, for measuring the program's
// own work.
#include "platform/host.h"

namespace velmora::bench {

class QuietHost : public Host {
 public:
  QuietHost() { keysComeWithTime_ = true; }
  void present(const Frame&) override {}
  MouseState mouse() override { return state; }
  bool mousePresent() const override { return true; }
  std::optional<KeyEvent> key() override { return std::nullopt; }
  void tone(double, double) override {}
  void wait(std::chrono::microseconds) override {}
  void hold() override {}
  MouseState state{400, 100, 0};
};

}  // namespace velmora::bench
