#pragma once
// A session of the program as the host's answers to it, recorded as it
// goes and replayed later. The program does the same things given the same
// answers in the same order, so a replay gives the same design and screen.
//
// The recording is text, one line a result that carries something:
//
//   velmora-session 1
//   mouse-driver yes|no
//   SKIP m X Y BUTTONS [PRESSED]   a mouse read that differs from the one
//                          before; PRESSED, when not 0, the buttons pressed
//                          since the read before it
//   SKIP k CODE|enter|backspace|escape|fN   a key read that found a key
//   SKIP k open PATH       a key read that found a file to open (dropped on
//                          the window); PATH with blanks, control bytes,
//                          bytes above 126 and '%' written as %HH
//   SKIP idle              nothing, only SKIP calls that went by
//   SKIP end               the session stopped here (window closed, signal)
//
// SKIP counts the host calls before it that gave nothing new: a key read
// that found no key, a mouse read equal to the one before (the first is
// compared with the pointer at rest in the middle, 320 100 0), a wait, a
// hold or a tone. CODE is a printable character's byte in decimal. A file
// to open is recorded by its path only: a replay reads it again, as it
// needs the movie files a session saved or loaded.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace velmora {

// The most calls one line may skip. The recorder writes an idle line at
// least every quarter second and whenever this many calls went by, so a
// real recording never holds more; a replay of a file of N lines makes at
// most about N times this many calls, and a made-up count cannot hang it.
inline constexpr int64_t kMaxSkip = int64_t{1} << 24;

// The pointer before the first mouse read: at rest in the middle.
inline constexpr MouseState kRestingPointer{320, 100, 0};

struct SessionEvent {
  enum class Kind { Mouse, Key, Idle, End };
  Kind kind = Kind::Idle;
  int64_t skip = 0;  // calls with nothing new before this one
  MouseState mouse;  // Kind::Mouse
  KeyEvent key;      // Kind::Key
};

// The line of one event, without its line end.
std::string FormatSessionEvent(const SessionEvent& event);

// Passes every call on to the host it wraps and writes what the program
// was given into a file, flushing it at least every quarter second (and at
// the end), so that a crash keeps all but the last moment.
class SessionRecorder : public Host {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::chrono::milliseconds kFlushInterval{250};

  // Opens (truncates) the file and writes its head; check ok().
  SessionRecorder(Host& host, const std::string& path, Now now = Clock::now);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  bool ok() const { return file_ != nullptr && !failed_; }
  // Writes what is pending and closes the file; false when anything could
  // not be written. Called by the destructor if not before.
  bool finish();

  void present(const Frame& frame) override { host_.present(frame); }
  MouseState mouse() override;
  bool mousePresent() const override { return host_.mousePresent(); }
  void setMickeyRatio(int x, int y) override { host_.setMickeyRatio(x, y); }
  std::optional<KeyEvent> key() override;
  void tone(double frequencyHz, double ticks) override;
  void wait(std::chrono::microseconds duration) override;
  void hold() override;

 private:
  void add(SessionEvent event);
  // After each call: writes out, at most every kFlushInterval.
  void tick();
  void flush();
  // Runs one time call of the host, recording its end if it stops the session.
  template <typename Call>
  void timed(Call call);

  Host& host_;
  Now now_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string pending_;  // lines not yet written
  int64_t skip_ = 0;
  MouseState lastMouse_ = kRestingPointer;
  Clock::time_point lastFlush_;
};

// A recording read back, answering the program's calls in order.
class SessionReplay {
 public:
  enum class Call { Key, Mouse, Time };
  struct Answer {
    enum class Kind {
      Nothing,    // nothing new: no key, the same mouse state, time goes by
      Mouse,      // this mouse state
      Key,        // this key
      End,        // the session stopped at this call
      Exhausted,  // the recording has no more
      Mismatch,   // the recording has a different call here
    };
    Kind kind = Kind::Nothing;
    MouseState mouse;
    KeyEvent key;
  };

  // False with "LINE: message" in error on a line that is not an event.
  bool parse(std::string_view text, std::string& error);

  Answer next(Call call);

  bool mousePresent() const { return mousePresent_; }
  // Calls answered so far (the one that mismatched included).
  int64_t calls() const { return calls_; }
  // The recording's line of the event that is due next (for messages).
  int line() const;
  const std::vector<SessionEvent>& events() const { return events_; }

 private:
  std::vector<SessionEvent> events_;
  std::vector<int> lines_;
  bool mousePresent_ = true;
  std::size_t next_ = 0;
  int64_t skipLeft_ = 0;
  int64_t calls_ = 0;
};

}  // namespace velmora
