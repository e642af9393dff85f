#include "platform/keyboard.h"

#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "platform/rounding.h"
#include "platform/screen.h"
#include "platform/timing.h"

namespace velmora {

namespace {

constexpr size_t kMaxLine = 255;  // the longest line the input keeps

std::string KeyString(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::Character:
      return std::string(1, key.character);
    case KeyEvent::Kind::Enter:
      return "\r";
    case KeyEvent::Kind::Backspace:
      return "\b";
    case KeyEvent::Kind::Escape:
      return "\x1b";
    case KeyEvent::Kind::Function:
      // Extended key: a zero byte, then the scan code (F1 is 59).
      return std::string{'\0', static_cast<char>(58 + key.function)};
    case KeyEvent::Kind::Open:
      break;  // never typed ahead: the open-file trap takes it
  }
  return {};
}

}  // namespace

void Keyboard::takeHostEvents() {
  askHost_ = !host_.keysComeWithTime();
  while (std::optional<KeyEvent> key = host_.key()) {
    if (key->kind == KeyEvent::Kind::Open) {
      takeOpenFile(std::move(*key));
      continue;
    }
    if (key->kind == KeyEvent::Kind::Function && key->function >= 1 &&
        key->function <= kFunctionKeys) {
      Trap& trap = traps_[static_cast<size_t>(key->function)];
      if (trap.state == TrapState::Armed) {
        if (!trap.pending) {
          pressedAt_[static_cast<size_t>(key->function)] = ++pressOrder_;
          ++pendingTraps_;
        }
        trap.pending = true;
        continue;
      }
      if (trap.state == TrapState::Disarmed) {
        trap.held = true;
        continue;
      }
    }
    // An ordinary key (or a function key with no trap armed): typed ahead.
    if (bufferCount_ < kBufferSize) {
      buffer_[static_cast<size_t>((bufferStart_ + bufferCount_) % kBufferSize)] = *key;
      ++bufferCount_;
    }
  }
  updateStepWanted();
}

void Keyboard::takeOpenFile(KeyEvent&& file) {
  Trap& trap = traps_[kOpenTrap];
  openFile_ = std::move(file);
  if (trap.state == TrapState::Armed) {
    if (!trap.pending) {
      pressedAt_[kOpenTrap] = ++pressOrder_;
      ++pendingTraps_;
    }
    trap.pending = true;
  } else {
    trap.held = true;
  }
}

void Keyboard::dispatch() {
  for (;;) {
    // The key pressed first runs first.
    int next = -1;
    for (int n = 0; n <= kFunctionKeys; ++n) {
      const Trap& trap = traps_[static_cast<size_t>(n)];
      if (trap.pending && trap.state == TrapState::Armed &&
          (next < 0 || pressedAt_[static_cast<size_t>(n)] < pressedAt_[static_cast<size_t>(next)]))
        next = n;
    }
    if (next < 0) return;
    Trap& trap = traps_[static_cast<size_t>(next)];
    trap.pending = false;
    --pendingTraps_;
    trap.state = TrapState::Disarmed;
    if (trap.handler) trap.handler();
  }
}

bool Keyboard::popKey(KeyEvent& key) {
  if (bufferCount_ == 0) return false;
  key = buffer_[static_cast<size_t>(bufferStart_)];
  bufferStart_ = (bufferStart_ + 1) % kBufferSize;
  --bufferCount_;
  return true;
}

void Keyboard::idleRead() {
  host_.present(screen_.frame());
  host_.wait(timing::kDeviceRead);
  hostHadTime();
}

std::string Keyboard::ReadKey() {
  step();
  KeyEvent key;
  if (popKey(key)) return KeyString(key);
  idleRead();
  return {};
}

std::string Keyboard::InputLine(std::string_view prompt) {
  step();
  // The whole line is one step: a function key pressed while typing takes
  // effect at the first step after Enter.
  Deferral deferral(*this);
  if (!prompt.empty()) screen_.PrintText(prompt, false);
  std::string line;
  // Where each typed character went, so Backspace can go back over wraps.
  std::array<std::pair<int, int>, kMaxLine> cells{};
  auto eraseLast = [&] {
    const auto [row, column] = cells[line.size() - 1];
    screen_.MoveTextCursor(row, column);
    screen_.PrintText(" ", false);
    screen_.MoveTextCursor(row, column);
    line.pop_back();
  };
  for (;;) {
    takeHostEvents();
    KeyEvent key;
    if (!popKey(key)) {
      screen_.ToggleCursorMark();
      idleRead();
      screen_.ToggleCursorMark();
      continue;
    }
    switch (key.kind) {
      case KeyEvent::Kind::Character:
        if (line.size() < kMaxLine && key.character >= 32 && key.character < 127) {
          // A character written at the end of a row lands on the next one.
          int row = screen_.cursorRow();
          int column = screen_.cursorColumn();
          if (column > screen_.textColumns()) {
            column = 1;
            row = row < Screen::kTextRows ? row + 1 : row;
          }
          screen_.PrintText(std::string_view(&key.character, 1), false);
          // After a scroll the character stands one row higher than planned.
          if (screen_.cursorRow() < row) row = screen_.cursorRow();
          cells[line.size()] = {row, column};
          line.push_back(key.character);
        }
        break;
      case KeyEvent::Kind::Backspace:
        if (!line.empty()) eraseLast();
        break;
      case KeyEvent::Kind::Escape:
        while (!line.empty()) eraseLast();
        break;
      case KeyEvent::Kind::Enter:
        // The next row; on the last one the cursor goes back to its start
        // instead, so that Enter never scrolls away a picture the line was
        // typed on (writing the line again, as replay does, would not).
        if (screen_.cursorRow() < Screen::kTextRows)
          screen_.PrintText("", true);
        else
          screen_.MoveTextCursor(Screen::kTextRows, 1);
        return line;
      case KeyEvent::Kind::Function:
      case KeyEvent::Kind::Open:
        break;  // untrapped function keys are not part of a line
    }
  }
}

bool ParseInputNumber(std::string_view line, int16_t& value) {
  size_t begin = 0;
  size_t end = line.size();
  while (begin < end && line[begin] == ' ') ++begin;
  while (end > begin && line[end - 1] == ' ') --end;
  std::string_view s = line.substr(begin, end - begin);
  if (s.empty()) {
    value = 0;
    return true;
  }
  size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  long double magnitude = 0;
  bool digits = false;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    magnitude = magnitude * 10 + (s[i] - '0');
    digits = true;
    if (magnitude > 1e6L) return false;
  }
  if (i < s.size() && s[i] == '.') {
    long double scale = 0.1L;
    for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
      magnitude += (s[i] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits || i != s.size()) return false;
  const int64_t rounded = RoundHalfEven(negative ? -magnitude : magnitude);
  if (rounded < INT16_MIN || rounded > INT16_MAX) return false;
  value = static_cast<int16_t>(rounded);
  return true;
}

int16_t Keyboard::InputNumber(std::string_view prompt) {
  for (;;) {
    const std::string line = InputLine(prompt);
    int16_t value = 0;
    if (ParseInputNumber(line, value)) return value;
    screen_.PrintText("Redo from start", true);
  }
}

bool Keyboard::TrapFunctionKey(int n, Handler handler) {
  step();
  if (n < 1 || n > kFunctionKeys) return false;
  traps_[static_cast<size_t>(n)].handler = std::move(handler);
  return true;
}

bool Keyboard::TrapOpenFile(OpenHandler handler) {
  step();
  openHandler_ = std::move(handler);
  traps_[kOpenTrap].handler = [this] {
    const KeyEvent file = std::exchange(openFile_, KeyEvent{});
    if (openHandler_) openHandler_(file);
  };
  return true;
}

bool Keyboard::EnableOpenFile() {
  step();
  arm(kOpenTrap);
  return true;
}

bool Keyboard::EnableFunctionKey(int n) {
  step();
  if (n < 1 || n > kFunctionKeys) return false;
  arm(n);
  return true;
}

void Keyboard::arm(int n) {
  Trap& trap = traps_[static_cast<size_t>(n)];
  trap.state = TrapState::Armed;
  if (trap.held) {
    trap.held = false;
    if (!trap.pending) {
      pressedAt_[static_cast<size_t>(n)] = ++pressOrder_;
      ++pendingTraps_;
    }
    trap.pending = true;
    updateStepWanted();
  }
}

bool Keyboard::armed(int n) const {
  return n >= 1 && n <= kFunctionKeys && traps_[static_cast<size_t>(n)].state == TrapState::Armed;
}

}  // namespace velmora
