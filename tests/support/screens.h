#pragma once
// Screens for tests. A Screen holds 128 KB of pixels: keep it off the
// stack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/screen.h"

namespace velmora::support {

inline std::unique_ptr<Screen> ScreenInMode(int mode) {
  auto screen = std::make_unique<Screen>();
  EXPECT_TRUE(screen->SetScreenMode(mode));
  return screen;
}

// As the program sets it up: the whole screen, logical (0, 0)-(319, 199).
inline std::unique_ptr<Screen> ProgramScreen(int mode) {
  auto screen = ScreenInMode(mode);
  EXPECT_TRUE(screen->SetViewport(0, 0, screen->width() - 1, 199));
  EXPECT_TRUE(screen->SetLogicalWindow(0, 0, 319, 199));
  return screen;
}

// Step hooks that count the steps, or stop the service at its step.
struct CountingHook : StepHook {
  int steps = 0;
  void step() override { ++steps; }
};

struct ThrowingHook : StepHook {
  struct Stop {};
  void step() override { throw Stop{}; }
};

inline std::vector<int> Pixels(const Screen& s) {
  std::vector<int> out;
  out.reserve(static_cast<size_t>(s.width()) * s.height());
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) out.push_back(s.pixel(x, y));
  return out;
}

}  // namespace velmora::support
