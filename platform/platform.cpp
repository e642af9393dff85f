/*
 * Builds the services over one host and adds the operations that need more than one of them. Those
 * that let host time pass show the current frame first, hand the time to the host, then tell the
 * keyboard, so that its next step asks for keys. The pauses pass through Wait, which takes no step
 * itself: a key pressed during it is acted on at a later step.
 */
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
  // Members are constructed in declaration order, so screen must stay before keyboard, and both
  // before mouse, which keep references to them.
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

// Defined here, where Services is a complete type, as unique_ptr needs to delete it.
Platform::~Platform() = default;

bool Platform::PlayTone(double frequencyHz, double ticks) {
  // A trap handler may throw out of this step, and then no tone sounds.
  keyboard.step();
  host.present(screen.frame());
  host.tone(frequencyHz, ticks);
  keyboard.hostHadTime();
  return true;
}

bool Platform::ListFiles(std::string_view pattern, int lastRow) {
  std::vector<std::string> names;
  if (!files.List(pattern, names)) return false;
  const int top = screen.cursorRow();
  const int rows = std::max(1, lastRow - top + 1);
  const int width = screen.textColumns();
  constexpr int kGap = 2;
  // The cells are as wide as the longest name, at most the row.
  size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, name.size());
  int cell = std::min(static_cast<int>(longest), width);
  auto roomFor = [&] {
    // The last column needs no gap after it, so one gap is added to the width: 80 columns and
    // cells of 12 give 82 / 14 = 5.
    const int columns = std::max(1, (width + kGap) / (cell + kGap));
    return static_cast<size_t>(columns) * static_cast<size_t>(rows);
  };
  // With more names than cells, the last cell counts the names left out
  // (and is as wide as the count needs).
  const bool cut = names.size() > roomFor();
  if (cut) {
    // The total has at least as many digits as the count finally shown, so the cell is wide enough
    // before that count is known.
    const int more = static_cast<int>(("+" + std::to_string(names.size()) + " more").size());
    cell = std::min(std::max(cell, more), width);
  }
  // Asked again because a widened cell may leave fewer columns; room is at least 1, so shown
  // cannot go below zero.
  const size_t room = roomFor();
  const size_t shown = cut ? room - 1 : names.size();
  std::vector<std::string> cells(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(shown));
  if (cut) cells.push_back("+" + std::to_string(names.size() - shown) + " more");
  const int used = static_cast<int>(std::min(cells.size(), static_cast<size_t>(rows)));
  for (size_t i = 0; i < cells.size(); ++i) {
    const int row = top + static_cast<int>(i % static_cast<size_t>(rows));
    // With 3 rows and cells of 12, name 4 goes to row top + 1, column 15.
    const int column = 1 + static_cast<int>(i / static_cast<size_t>(rows)) * (cell + kGap);
    // Nothing is written in the last cell of the screen, which would scroll it.
    const int fits = row == Screen::kTextRows ? std::min(cell, width - column) : cell;
    screen.MoveTextCursor(row, column);
    screen.PrintText(std::string_view(cells[i]).substr(0, static_cast<size_t>(fits)), false);
  }
  screen.MoveTextCursor(std::min(top + used, Screen::kTextRows), 1);
  return true;
}

uint8_t Platform::PeekByte(uint16_t segment, uint16_t offset) {
  keyboard.step();
  return memory.PeekByte(segment, offset);
}

void Platform::EndProgram() {
  // A handler that throws here leaves before ProgramEnd is thrown.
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
  // A count of zero or less draws nothing, tells the watch nothing and does not wait.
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
