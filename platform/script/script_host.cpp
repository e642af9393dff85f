#include "platform/script/script_host.h"

#include <utility>

#include "platform/script/png_writer.h"
#include "platform/timing.h"

namespace velmora {

ScriptHost::ScriptHost(Script script, bool mousePresent)
    : script_(std::move(script)), mousePresent_(mousePresent) {}

void ScriptHost::start() {
  if (started_) return;
  started_ = true;
  runUntilWait();
}

void ScriptHost::present(const Frame& frame) {
  frame_ = frame;
  framePresented_ = true;
}

MouseState ScriptHost::mouse() {
  start();
  return mouse_;
}

std::optional<KeyEvent> ScriptHost::key() {
  start();
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptHost::tone(double frequencyHz, double ticks) {
  start();
  tones_.push_back({frequencyHz, ticks, clock()});
  advance(timing::ToneLength(ticks).count());
}

void ScriptHost::wait(std::chrono::microseconds duration) {
  start();
  advance(duration.count() > 0 ? duration.count() : 0);
}

void ScriptHost::hold() {
  start();
  advance(1000);
}

void ScriptHost::advance(int64_t durationUs) {
  if (scriptEnded()) throw HostShutdown{};
  const int64_t endUs = clockUs_ + durationUs;
  while (targetUs_ <= endUs) {
    clockUs_ = targetUs_;
    if (!runUntilWait()) throw HostShutdown{};
  }
  clockUs_ = endUs;
}

bool ScriptHost::runUntilWait() {
  while (next_ < script_.commands.size()) {
    const ScriptCommand& command = script_.commands[next_++];
    lastLine_ = command.line;
    if (command.kind == ScriptCommand::Kind::Wait) {
      targetUs_ = clockUs_ + command.waitMs * 1000;
      return true;
    }
    run(command);
  }
  ended_ = true;
  return false;
}

void ScriptHost::run(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  switch (command.kind) {
    case Kind::Key:
    case Kind::Type:
      keys_.insert(keys_.end(), command.keys.begin(), command.keys.end());
      break;
    case Kind::Move:
      mouse_.x = command.x;
      mouse_.y = command.y;
      break;
    case Kind::Press:
      mouse_.buttons = command.buttons;
      break;
    case Kind::Release:
      mouse_.buttons = 0;
      break;
    case Kind::Shot:
      shot(command);
      break;
    case Kind::Log:
      if (!logWriter_ || !logWriter_(command.file)) fail(command, "cannot write " + command.file);
      break;
    case Kind::Wait:
      break;
  }
}

void ScriptHost::shot(const ScriptCommand& command) {
  Frame frame = frame_;
  if (!framePresented_) {
    // Nothing shown yet: the screen is black.
    blank_.assign(640 * 200, 0);
    frame = Frame{};
    frame.pixels = blank_.data();
    frame.width = 640;
    frame.height = 200;
    frame.paletteSize = 2;
  }
  if (!WriteIndexedPng(frame, command.file)) fail(command, "cannot write " + command.file);
}

void ScriptHost::fail(const ScriptCommand& command, const std::string& what) {
  failures_.push_back(script_.name + ":" + std::to_string(command.line) + ": " + what);
}

}  // namespace velmora
