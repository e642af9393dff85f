/*
 * Turns a host's answers into text lines, and such text back into answers. The recorder asks the
 * wrapped host first, then either counts the call in skip_ or queues a line in pending_ that
 * carries the count so far; the queue reaches the file through flush(). The replay parses the
 * whole text up front, and next() spends an event's count before handing out the event. Both sides
 * must count the same calls, or later answers reach the wrong ones. FormatSessionEvent and
 * ParseEvent are two halves of one format and have to change together.
 */
#include "host_support/session_recording.h"

#include <charconv>
#include <utility>

namespace velmora {
namespace {

constexpr std::string_view kHead = "velmora-session 1";

// A path as one word: blanks, control bytes, bytes above 126 and '%' as
// %HH.
std::string EscapePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and index
    // outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 32 || byte >= 127 || byte == '%') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Reverses EscapePath: a%20b becomes a blank between a and b. An empty result is refused, and
// after a refusal path may hold the part already read.
bool UnescapePath(std::string_view word, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      path += word[i];
      continue;
    }
    unsigned value = 0;
    // Both digits must lie inside the word, or from_chars would read past its end: for the word
    // %4, 0 + 2 reaches the size 2.
    if (i + 2 >= word.size()) return false;
    const auto [end, ec] = std::from_chars(word.data() + i + 1, word.data() + i + 3, value, 16);
    // from_chars stops at the first character that is no digit, so %4G converts just the 4 and the
    // end check refuses it.
    if (ec != std::errc{} || end != word.data() + i + 3) return false;
    path += static_cast<char>(value);
    i += 2;
  }
  return !path.empty();
}

std::string KeyName(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::Character:
      // As a number, a typed blank is 32 and cannot split the line, and a typed f is 102 and
      // cannot pass for a function key.
      return std::to_string(static_cast<unsigned char>(key.character));
    case KeyEvent::Kind::Enter:
      return "enter";
    case KeyEvent::Kind::Backspace:
      return "backspace";
    case KeyEvent::Kind::Escape:
      return "escape";
    case KeyEvent::Kind::Function:
      return "f" + std::to_string(key.function);
    case KeyEvent::Kind::Open:
      // This gives two words, so ParseEvent reads it apart from the one-word keys.
      return "open " + EscapePath(key.path);
  }
  return "?";
}

// The whole word must be a number that fits: 12x and values beyond int64_t are refused. A minus
// sign passes, so callers check the range.
bool ParseInt(std::string_view s, int64_t& value) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc{} && end == s.data() + s.size();
}

// The words are views into the line and last only as long as its text. A run of blanks separates
// like one.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
  }
  return words;
}

bool ParseKey(std::string_view name, KeyEvent& key) {
  key = KeyEvent{};
  int64_t n = 0;
  if (name == "enter") {
    key.kind = KeyEvent::Kind::Enter;
  } else if (name == "backspace") {
    key.kind = KeyEvent::Kind::Backspace;
  } else if (name == "escape") {
    key.kind = KeyEvent::Kind::Escape;
  } else if (name.size() >= 2 && name[0] == 'f' && ParseInt(name.substr(1), n) && n >= 1 &&
             n <= 10) {
    key.kind = KeyEvent::Kind::Function;
    key.function = static_cast<int>(n);
  } else if (ParseInt(name, n) && n >= 32 && n <= 126) {
    key.character = static_cast<char>(n);
  } else {
    return false;
  }
  return true;
}

// On false the event may be half filled and must be dropped.
bool ParseEvent(std::string_view line, SessionEvent& event) {
  const std::vector<std::string_view> w = Words(line);
  if (w.size() < 2 || !ParseInt(w[0], event.skip) || event.skip < 0 || event.skip > kMaxSkip)
    return false;
  if (w[1] == "m" && (w.size() == 5 || w.size() == 6)) {
    int64_t x = 0, y = 0, buttons = 0, pressed = 0;
    if (!ParseInt(w[2], x) || !ParseInt(w[3], y) || !ParseInt(w[4], buttons)) return false;
    // A sixth word of 0 is refused, since FormatSessionEvent leaves the word out in that case.
    if (w.size() == 6 && (!ParseInt(w[5], pressed) || pressed < 1 || pressed > 3)) return false;
    if (x < 0 || x > 639 || y < 0 || y > 199 || buttons < 0 || buttons > 3) return false;
    event.kind = SessionEvent::Kind::Mouse;
    event.mouse = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(buttons),
                   static_cast<int>(pressed)};
    return true;
  }
  if (w[1] == "k" && w.size() == 3) {
    event.kind = SessionEvent::Kind::Key;
    return ParseKey(w[2], event.key);
  }
  if (w[1] == "k" && w.size() == 4 && w[2] == "open") {
    event.kind = SessionEvent::Kind::Key;
    event.key = KeyEvent{};
    event.key.kind = KeyEvent::Kind::Open;
    return UnescapePath(w[3], event.key.path);
  }
  if (w.size() != 2) return false;
  if (w[1] == "idle") {
    event.kind = SessionEvent::Kind::Idle;
    return true;
  }
  if (w[1] == "end") {
    event.kind = SessionEvent::Kind::End;
    return true;
  }
  return false;
}

}  // namespace

std::string FormatSessionEvent(const SessionEvent& event) {
  std::string line = std::to_string(event.skip);
  switch (event.kind) {
    case SessionEvent::Kind::Mouse:
      line += " m " + std::to_string(event.mouse.x) + " " + std::to_string(event.mouse.y) + " " +
              std::to_string(event.mouse.buttons);
      if (event.mouse.pressedSinceRead != 0)
        line += " " + std::to_string(event.mouse.pressedSinceRead);
      break;
    case SessionEvent::Kind::Key:
      line += " k " + KeyName(event.key);
      break;
    case SessionEvent::Kind::Idle:
      line += " idle";
      break;
    case SessionEvent::Kind::End:
      line += " end";
      break;
  }
  return line;
}

// ---------------------------------------------------------------- recorder

SessionRecorder::SessionRecorder(Host& host, const std::string& path, Now now)
    : host_(host), now_(std::move(now)) {
  keysComeWithTime_ = host_.keysComeWithTime();
  file_ = std::fopen(path.c_str(), "w");
  lastFlush_ = now_();
  pending_ = std::string(kHead) + "\nmouse-driver " + (host_.mousePresent() ? "yes" : "no") + "\n";
  // The head goes out at once because parse() refuses a text without it, however early the session
  // stops.
  flush();
}

SessionRecorder::~SessionRecorder() {
  finish();
}

// Without an open file this returns false and does nothing else, so the destructor can follow an
// explicit call.
bool SessionRecorder::finish() {
  if (file_ == nullptr) return false;
  // Calls counted since the last line need a line too, or the replay would run out that many calls
  // early.
  if (skip_ > 0) add({SessionEvent::Kind::Idle, skip_, {}, {}});
  flush();
  // fclose stands first so that it runs even when failed_ is already set; the other way round ||
  // would skip it.
  failed_ = std::fclose(file_) != 0 || failed_;
  file_ = nullptr;
  return !failed_;
}

void SessionRecorder::add(SessionEvent event) {
  // The caller's skip is ignored: each line takes the running count, which then starts again at 0.
  event.skip = skip_;
  skip_ = 0;
  pending_ += FormatSessionEvent(event);
  pending_ += '\n';
}

void SessionRecorder::tick() {
  // ParseEvent refuses counts above kMaxSkip, so the count goes out on reaching it, whether or not
  // a flush is due.
  if (skip_ >= kMaxSkip) add({SessionEvent::Kind::Idle, skip_, {}, {}});
  const Clock::time_point now = now_();
  if (now - lastFlush_ < kFlushInterval) return;
  // Calls that gave nothing new still count: a crash now keeps them too.
  if (skip_ > 0) add({SessionEvent::Kind::Idle, skip_, {}, {}});
  flush();
}

void SessionRecorder::flush() {
  lastFlush_ = now_();
  if (file_ == nullptr || pending_.empty()) return;
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size() ||
      std::fflush(file_) != 0) {
    // A failure sticks until finish() reports it; the lines are dropped, not tried again.
    failed_ = true;
  }
  pending_.clear();
}

MouseState SessionRecorder::mouse() {
  MouseState state;
  try {
    state = host_.mouse();
  } catch (const HostShutdown&) {
    // The shutdown is recorded as the answer to this call and flushed before the exception leaves,
    // then passed on so that the program still sees it.
    add({SessionEvent::Kind::End, 0, {}, {}});
    flush();
    throw;
  }
  // Presses are compared too: after a read with a click, the same position without one gets its
  // own line, or the replay would repeat the click.
  if (state.x == lastMouse_.x && state.y == lastMouse_.y && state.buttons == lastMouse_.buttons &&
      state.pressedSinceRead == lastMouse_.pressedSinceRead) {
    ++skip_;
  } else {
    lastMouse_ = state;
    add({SessionEvent::Kind::Mouse, 0, state, {}});
  }
  tick();
  return state;
}

// Does not call tick(), so it checks kMaxSkip itself, and a key's line waits in pending_ until
// something else flushes.
std::optional<KeyEvent> SessionRecorder::key() {
  std::optional<KeyEvent> key;
  try {
    key = host_.key();
  } catch (const HostShutdown&) {
    add({SessionEvent::Kind::End, 0, {}, {}});
    flush();
    throw;
  }
  if (key) {
    add({SessionEvent::Kind::Key, 0, {}, *key});
  } else {
    ++skip_;
    if (skip_ >= kMaxSkip) add({SessionEvent::Kind::Idle, skip_, {}, {}});
  }
  return key;
}

// A call that returns only adds 1 to the count; its pitch or length is not recorded.
template <typename Call>
void SessionRecorder::timed(Call call) {
  try {
    call();
  } catch (const HostShutdown&) {
    add({SessionEvent::Kind::End, 0, {}, {}});
    flush();
    throw;
  }
  ++skip_;
  tick();
}

void SessionRecorder::tone(double frequencyHz, double ticks) {
  timed([&] { host_.tone(frequencyHz, ticks); });
}

void SessionRecorder::wait(std::chrono::microseconds duration) {
  timed([&] { host_.wait(duration); });
}

void SessionRecorder::hold() {
  timed([&] { host_.hold(); });
}

// ---------------------------------------------------------------- replay

bool SessionReplay::parse(std::string_view text, std::string& error) {
  *this = SessionReplay{};
  int lineNumber = 0;
  bool sawHead = false, sawDriver = false;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    // False only for a last line with no line end. Only an event may be cut off there; a cut head
    // or driver line is still an error.
    const bool complete = end != std::string_view::npos;
    std::string_view line = text.substr(0, end);
    text = complete ? text.substr(end + 1) : std::string_view{};
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!sawHead) {
      if (line != kHead) {
        error = std::to_string(lineNumber) + ": not a recorded session";
        return false;
      }
      sawHead = true;
      continue;
    }
    if (!sawDriver) {
      if (line != "mouse-driver yes" && line != "mouse-driver no") {
        error = std::to_string(lineNumber) + ": expected mouse-driver yes or no";
        return false;
      }
      mousePresent_ = line == "mouse-driver yes";
      sawDriver = true;
      continue;
    }
    SessionEvent event;
    if (!ParseEvent(line, event)) {
      // A session cut off in the middle of writing its last line keeps
      // everything before it.
      if (!complete) break;
      error = std::to_string(lineNumber) + ": not an event";
      return false;
    }
    events_.push_back(event);
    lines_.push_back(lineNumber);
  }
  if (!sawHead) {
    error = "1: not a recorded session";
    return false;
  }
  // skipLeft_ belongs to events_[next_], so whatever moves next_ must load it again.
  skipLeft_ = events_.empty() ? 0 : events_.front().skip;
  return true;
}

int SessionReplay::line() const {
  return next_ < lines_.size() ? lines_[next_] : 0;
}

// With "2 k 65" due, the first two calls get Nothing whatever they ask for; the third must be a
// key read and gets A.
SessionReplay::Answer SessionReplay::next(Call call) {
  Answer answer;
  for (;;) {
    if (next_ >= events_.size()) {
      answer.kind = Answer::Kind::Exhausted;
      return answer;
    }
    if (skipLeft_ > 0) {
      --skipLeft_;
      ++calls_;
      return answer;  // nothing new
    }
    const SessionEvent& event = events_[next_];
    if (event.kind == SessionEvent::Kind::Idle) {
      // Its count is already spent and it holds no answer, so the same call goes on to the next
      // event.
      ++next_;
      skipLeft_ = next_ < events_.size() ? events_[next_].skip : 0;
      continue;
    }
    // End fits any call, as the recorder can meet the shutdown in a mouse read, a key read or a
    // time call. A time call fits nothing else.
    const bool fits = event.kind == SessionEvent::Kind::End ||
                      (event.kind == SessionEvent::Kind::Mouse && call == Call::Mouse) ||
                      (event.kind == SessionEvent::Kind::Key && call == Call::Key);
    ++calls_;
    if (!fits) {
      // next_ stays where it is, so line() names the line that did not fit.
      answer.kind = Answer::Kind::Mismatch;
      return answer;
    }
    switch (event.kind) {
      case SessionEvent::Kind::Mouse:
        answer.kind = Answer::Kind::Mouse;
        answer.mouse = event.mouse;
        break;
      case SessionEvent::Kind::Key:
        answer.kind = Answer::Kind::Key;
        answer.key = event.key;
        break;
      default:
        answer.kind = Answer::Kind::End;
        break;
    }
    ++next_;
    skipLeft_ = next_ < events_.size() ? events_[next_].skip : 0;
    return answer;
  }
}

}  // namespace velmora
