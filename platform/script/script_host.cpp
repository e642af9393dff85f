#include "platform/script/script_host.h"

#include <utility>

#include "host_support/png_file.h"
#include "platform/timing.h"

namespace velmora {

ScriptHost::ScriptHost(Script script, bool mousePresent)
    : script_(std::move(script)), mousePresent_(mousePresent) {
  // The script's commands run only when the clock moves.
  keysComeWithTime_ = true;
}

void ScriptHost::setReplay(SessionReplay replay, std::string name) {
  replay_ = std::move(replay);
  replayName_ = std::move(name);
  mousePresent_ = replay_.mousePresent();
  replaying_ = true;
}

void ScriptHost::start() {
  if (started_ || replaying_) return;
  started_ = true;
  runUntilWait();
}

bool ScriptHost::replayed(SessionReplay::Call call, SessionReplay::Answer& answer) {
  if (!replaying_) return false;
  answer = replay_.next(call);
  using Kind = SessionReplay::Answer::Kind;
  switch (answer.kind) {
    case Kind::Nothing:
    case Kind::Mouse:
    case Kind::Key:
      return true;
    case Kind::Mismatch:
      failures_.push_back(
          Printable(replayName_, 200) + ": the program left the recorded session at call " +
          std::to_string(replay_.calls()) + " (line " + std::to_string(replay_.line()) + ")");
      replaying_ = false;
      ended_ = true;
      throw HostShutdown{};
    case Kind::End:
      endReplay();
      // The session stopped in this call; without a script so does the replay.
      if (ended_) throw HostShutdown{};
      return false;
    case Kind::Exhausted:
      endReplay();
      return false;
  }
  return false;
}

void ScriptHost::endReplay() {
  replaying_ = false;
  start();
}

void ScriptHost::present(const Frame& frame) {
  frame_ = frame;
  framePresented_ = true;
}

MouseState ScriptHost::mouse() {
  SessionReplay::Answer answer;
  if (replayed(SessionReplay::Call::Mouse, answer)) {
    if (answer.kind == SessionReplay::Answer::Kind::Mouse) mouse_ = answer.mouse;
    return mouse_;
  }
  start();
  MouseState state = mouse_;
  state.pressedSinceRead = pressedSinceRead_;
  pressedSinceRead_ = 0;
  return state;
}

std::optional<KeyEvent> ScriptHost::key() {
  SessionReplay::Answer answer;
  if (replayed(SessionReplay::Call::Key, answer)) {
    if (answer.kind != SessionReplay::Answer::Kind::Key) return std::nullopt;
    std::string error;
    if (answer.key.kind == KeyEvent::Kind::Open && !open(answer.key, error)) {
      // The session opened a file that is not there as it was.
      failures_.push_back(Printable(replayName_, 200) + ": line " + std::to_string(replay_.line()) +
                          ": " + Printable(error, 200));
      replaying_ = false;
      ended_ = true;
      throw HostShutdown{};
    }
    return answer.key;
  }
  start();
  if (keys_.empty()) return std::nullopt;
  // Keys for the keyboard's buffer come one per millisecond of the
  // program's time at most, as a typist's do: the buffer holds fifteen keys
  // the program has not read, and a long `type` given all at once would lose
  // the rest. A program reading them (a line input) waits a millisecond
  // whenever it finds none, so it takes them all. A function key and a
  // dropped file are never held back.
  const bool typed =
      keys_.front().kind != KeyEvent::Kind::Function && keys_.front().kind != KeyEvent::Kind::Open;
  if (typed) {
    if (typedKeyUs_ == clockUs_) return std::nullopt;
    typedKeyUs_ = clockUs_;
  }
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
  SessionReplay::Answer answer;
  if (replayed(SessionReplay::Call::Time, answer)) {
    clockUs_ += durationUs;  // the script waits for the end of the replay
    return;
  }
  if (scriptEnded()) throw HostShutdown{};
  const int64_t endUs = clockUs_ + durationUs;
  while (targetUs_ <= endUs) {
    clockUs_ = targetUs_;
    if (!runUntilWait()) throw HostShutdown{};
  }
  clockUs_ = endUs;
}

bool ScriptHost::runUntilWait() {
  while (next_ < script_.commands.size() && failures_.empty()) {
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
      pressedSinceRead_ |= command.buttons & ~mouse_.buttons;
      mouse_.buttons = command.buttons;
      break;
    case Kind::Release:
      mouse_.buttons = 0;
      break;
    case Kind::Shot:
      shot(command);
      break;
    case Kind::Drop:
      drop(command);
      break;
    case Kind::Log:
      if (!logWriter_ || !logWriter_(command.file))
        fail(command, "cannot write " + Printable(command.file, 200));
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
  if (!WritePngFile(command.file, frame, movieSource_ ? movieSource_() : std::string(),
                    movieSource_ ? MovieChunk::Always : MovieChunk::IfAny))
    fail(command, "cannot write " + Printable(command.file, 200));
}

bool ScriptHost::open(KeyEvent& file, std::string& error) {
  if (!fileOpener_) {
    error = "cannot open " + file.path;
    return false;
  }
  return fileOpener_(file.path, file.movie, error);
}

void ScriptHost::drop(const ScriptCommand& command) {
  KeyEvent file;
  file.kind = KeyEvent::Kind::Open;
  file.path = command.file;
  std::string error;
  if (open(file, error)) {
    keys_.push_back(std::move(file));
  } else if (say_) {
    say_(Printable(error, 200));  // refused, as the window refuses it
  }
}

void ScriptHost::fail(const ScriptCommand& command, const std::string& what) {
  failures_.push_back(Printable(script_.name, 200) + ":" + std::to_string(command.line) + ": " +
                      what);
}

}  // namespace velmora
