#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/timing.h"

namespace velmora {

Platform::Platform(Host& h) : host(h), keyboard(h, screen), mouse(h, screen, keyboard) {
  screen.setStepHook(&keyboard);
  if (host.mousePresent()) memory.InstallMouseDriver();
}

bool Platform::PlayTone(double frequencyHz, double ticks) {
  keyboard.step();
  host.present(screen.frame());
  host.tone(frequencyHz, ticks);
  return true;
}

namespace {

bool MatchFrom(std::string_view pattern, std::string_view name) {
  // Iterative glob with one backtrack point: '*' any run, '?' one character.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || std::toupper(static_cast<unsigned char>(pattern[p])) ==
                                         std::toupper(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  return MatchFrom(pattern, name);
}

bool Platform::ListFiles(std::string_view pattern) {
  keyboard.step();
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    if (MatchesPattern(pattern, name)) names.push_back(name);
  }
  if (error || names.empty()) return false;
  std::sort(names.begin(), names.end());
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
}

void Platform::Hold() {
  host.present(screen.frame());
  host.hold();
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
