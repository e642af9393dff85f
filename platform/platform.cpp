#include "platform/platform.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/low_memory.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/timing.h"

namespace velmora {

struct Platform::Services {
  explicit Services(Host& host) : keyboard(host, screen), mouse(host, screen, keyboard) {}
  Screen screen;
  Keyboard keyboard;
  MouseDriver mouse;
  LowMemory memory;
  Files files;
};

Platform::Platform(Host& h)
    : services_(std::make_unique<Services>(h)),
      host(h),
      screen(services_->screen),
      keyboard(services_->keyboard),
      mouse(services_->mouse),
      memory(services_->memory),
      files(services_->files) {
  screen.setStepHook(&keyboard);
  files.setStepHook(&keyboard);
  if (host.mousePresent()) memory.InstallMouseDriver();
}

Platform::~Platform() = default;

bool Platform::PlayTone(double frequencyHz, double ticks) {
  keyboard.step();
  host.present(screen.frame());
  host.tone(frequencyHz, ticks);
  keyboard.hostHadTime();
  return true;
}

bool Platform::ListFiles(std::string_view pattern) {
  std::vector<std::string> names;
  if (!files.List(pattern, names)) return false;
  // Names in columns of 13 characters (an 8.3 name and a gap), as many as
  // fit the row.
  constexpr int kColumnWidth = 13;
  const int perRow = std::max(1, screen.textColumns() / kColumnWidth);
  int inRow = 0;
  for (const std::string& name : names) {
    std::string cell = name.substr(0, static_cast<size_t>(kColumnWidth - 1));
    cell.resize(kColumnWidth, ' ');
    if (++inRow == perRow) {
      cell.resize(static_cast<size_t>(kColumnWidth - 1));
      screen.PrintText(cell, true);
      inRow = 0;
    } else {
      screen.PrintText(cell, false);
    }
  }
  if (inRow != 0) screen.PrintText("", true);
  return true;
}

uint8_t Platform::PeekByte(uint16_t segment, uint16_t offset) {
  keyboard.step();
  return memory.PeekByte(segment, offset);
}

void Platform::EndProgram() {
  keyboard.step();
  throw ProgramEnd{};
}

void Platform::Wait(std::chrono::microseconds duration) {
  host.present(screen.frame());
  host.wait(duration);
  keyboard.hostHadTime();
}

void Platform::Hold() {
  host.present(screen.frame());
  host.hold();
  keyboard.hostHadTime();
}

void Platform::PixelPause(double x, double y, int64_t steps, bool set) {
  if (steps <= 0) return;
  for (int64_t i = 0; i < steps; ++i) {
    if (set)
      screen.SetPixel(x, y);
    else
      screen.ResetPixel(x, y);
  }
  Wait(timing::PixelPause(steps));
}

void Platform::EmptyCount(int64_t steps) {
  if (steps <= 0) return;
  Wait(timing::EmptyCount(steps));
}

}  // namespace velmora
