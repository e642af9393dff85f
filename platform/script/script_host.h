#pragma once
// The headless host: input from a script, time from a virtual clock.
//
// Nothing runs on its own. The program calls the host; whenever it lets
// time pass (wait, hold, tone) the clock moves forward, and the script's
// commands run at the instants their waits end. The commands between two
// waits take no time. When the last command has run, the host stops the
// program by throwing HostShutdown from the time step it is in.
//
// With a recorded session to replay, the program is first given the
// recorded answers, call by call; the script starts where the recording
// ends (or the program is stopped there when the script is empty).
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host_support/session_recording.h"
#include "platform/host.h"
#include "platform/script/script.h"

namespace velmora {

class ScriptHost : public Host {
 public:
  // Writes the design record to a file; false when it could not.
  using LogWriter = std::function<bool(const std::string& path)>;

  struct Tone {
    double frequencyHz = 0;
    double ticks = 0;
    std::chrono::microseconds startedAt{0};  // the clock when it began
  };

  explicit ScriptHost(Script script, bool mousePresent = true);

  void setLogWriter(LogWriter writer) { logWriter_ = std::move(writer); }
  // The design as a movie file, carried by every shot; without one shots
  // carry none.
  using MovieSource = std::function<std::string()>;
  void setMovieSource(MovieSource source) { movieSource_ = std::move(source); }

  // Reads a file to open (the script's "drop", a replayed session's
  // dropped file): its movie, or false with a one-line reason.
  using FileOpener =
      std::function<bool(const std::string& path, std::string& movie, std::string& error)>;
  void setFileOpener(FileOpener opener) { fileOpener_ = std::move(opener); }
  // Says one line to the user: a "drop" refused, as the window says it.
  using Say = std::function<void(const std::string& line)>;
  void setSay(Say say) { say_ = std::move(say); }

  // Replays the session before the script; `name` is for messages. Its
  // mouse driver replaces the one given to the constructor.
  void setReplay(SessionReplay replay, std::string name);
  // Whether the recorded session is still being replayed.
  bool replaying() const { return replaying_; }

  // Runs the commands before the first wait, at time 0, so that keys and
  // the pointer they set are there when the program starts. Called by the
  // first key(), mouse(), wait(), hold() or tone() if not called before.
  void start();

  // --- Host -----------------------------------------------------------
  // Keeps the frame (its pixels are the live screen) for "shot".
  void present(const Frame& frame) override;
  MouseState mouse() override;
  bool mousePresent() const override { return mousePresent_; }
  std::optional<KeyEvent> key() override;
  // Records the tone and lets its length pass.
  void tone(double frequencyHz, double ticks) override;
  void wait(std::chrono::microseconds duration) override;
  // One millisecond.
  void hold() override;

  // --- for the runner and tests ---------------------------------------
  std::chrono::microseconds clock() const { return std::chrono::microseconds{clockUs_}; }
  const std::vector<Tone>& tones() const { return tones_; }
  // Line of the last command run, 0 before any.
  int lastLine() const { return lastLine_; }
  // Whether the script has run to its end: every command has run, and the
  // time of a last "wait" has come.
  bool scriptEnded() const { return ended_; }
  // The last frame presented; its pixels belong to the program's screen
  // and are only good while that screen is.
  const Frame& lastFrame() const { return frame_; }
  bool framePresented() const { return framePresented_; }
  // "SCRIPT:LINE: ..." for a shot or log that could not be written (the
  // script stops there), or the place where the program left the recorded
  // session it replayed.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  // Runs commands from next_ up to and including the next wait, at the
  // current clock. Returns false when the script has no more commands.
  bool runUntilWait();
  void run(const ScriptCommand& command);
  void shot(const ScriptCommand& command);
  void drop(const ScriptCommand& command);
  // Fills in the movie of a file to open; false with the reason.
  bool open(KeyEvent& file, std::string& error);
  // Moves the clock forward, running the commands whose time comes inside
  // the span; throws HostShutdown when the script is used up.
  void advance(int64_t durationUs);
  void fail(const ScriptCommand& command, const std::string& what);
  // The replay's answer to a call; false when the replay is over (the
  // script takes over) and the call must be answered by the script.
  bool replayed(SessionReplay::Call call, SessionReplay::Answer& answer);
  void endReplay();

  Script script_;
  bool mousePresent_;
  SessionReplay replay_;
  std::string replayName_;
  bool replaying_ = false;
  LogWriter logWriter_;
  MovieSource movieSource_;
  FileOpener fileOpener_;
  Say say_;

  bool started_ = false;
  bool ended_ = false;
  std::size_t next_ = 0;  // next command to run
  int64_t clockUs_ = 0;
  int64_t targetUs_ = 0;  // when the pending "wait" of the script ends
  int lastLine_ = 0;

  // Where a mouse driver puts the pointer when it is reset: the middle.
  MouseState mouse_ = kRestingPointer;
  int pressedSinceRead_ = 0;  // buttons pressed since the program's last read
  std::deque<KeyEvent> keys_;
  // When the last key for the keyboard's buffer was given (see key()).
  int64_t typedKeyUs_ = -1;
  std::vector<Tone> tones_;

  Frame frame_;
  bool framePresented_ = false;
  std::vector<uint8_t> blank_;  // a black screen for a shot before any present
  std::vector<std::string> failures_;
};

}  // namespace velmora
