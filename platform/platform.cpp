#include "platform/platform.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/timing.h"

namespace velmora {

Platform::Platform(Host& h) : host(h), keyboard(h, screen), mouse(h, screen, keyboard) {
  screen.setStepHook(&keyboard);
  files.setStepHook(&keyboard);
  if (host.mousePresent()) memory.InstallMouseDriver();
}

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

void Platform::pixelCalls(double x, double y, int64_t steps, bool set,
                          std::chrono::microseconds step) {
  if (steps <= 0) return;
  int64_t calls = 0;
  for (; calls < steps; ++calls) {
    if (set)
      screen.SetPixel(x, y);
    else
      screen.ResetPixel(x, y);
  }
  if (pauseWatch != nullptr) pauseWatch->pixelPause(x, y, calls, set, step);
  Wait(step * steps);
}

void Platform::PixelPause(double x, double y, int64_t steps, bool set) {
  pixelCalls(x, y, steps, set, timing::kPixelPauseStep);
}

void Platform::ToolPause(double x, double y, int64_t steps, bool set) {
  pixelCalls(x, y, steps, set, timing::kToolPauseStep);
}

void Platform::EmptyCount(int64_t steps, std::chrono::microseconds step) {
  if (steps <= 0) return;
  if (pauseWatch != nullptr) pauseWatch->emptyCount(steps, step);
  Wait(timing::EmptyCount(steps, step));
}

}  // namespace velmora
