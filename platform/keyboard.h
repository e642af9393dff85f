#pragma once
// The keyboard services: ReadKey, line and number input, and the
// function-key traps. The keyboard is also the program's step boundary:
// every platform service calls step(), which takes the host's key events
// and runs the handler of an armed function key that was pressed.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/step_hook.h"

namespace velmora {

class Screen;
class TrapDeferral;

class Keyboard : public StepHook {
 public:
  using Handler = std::function<void()>;
  static constexpr int kFunctionKeys = 10;
  static constexpr int kBufferSize = 15;  // keys typed ahead and not yet read

  Keyboard(Host& host, Screen& screen) : host_(host), screen_(screen) {}

  // The step boundary: takes the host's key events, then, unless a
  // TrapDeferral is held, disarms each pressed armed key and runs its
  // handler here. A handler that transfers the flow throws out of step().
  // With no key waiting it is one question to the host, or none when the
  // host's keys come only with time and it has had none since it was asked.
  void step() override {
    if (askHost_) takeHostEvents();
    if (pendingTraps_ > 0 && deferrals_ == 0) dispatch();
    updateStepWanted();
  }

  // The next waiting keystroke, or "" (never waits). Extended keys are two
  // characters: "\0" and the scan code (F1 is "\0;", F10 "\0D").
  std::string ReadKey();
  // Writes the prompt at the text cursor, echoes the typed line (Backspace
  // edits, Escape clears), ends on Enter and moves to the next row (on the
  // last row, to its start: Enter does not scroll the screen). Function
  // keys pressed meanwhile take effect after Enter.
  std::string InputLine(std::string_view prompt);
  // InputLine until the line is a 16-bit integer ("Redo from start"
  // otherwise). Blanks around the number, a sign and a decimal fraction
  // (rounded, halves to even) are accepted; an empty line is 0.
  int16_t InputNumber(std::string_view prompt);

  // Binds Fn (1..10) to a handler; the key is not armed.
  bool TrapFunctionKey(int n, Handler handler);
  // Arms Fn. A press held back while it was disarmed fires at the next step.
  bool EnableFunctionKey(int n);

  // A file the user asks to open (a KeyEvent of Kind::Open) is trapped as
  // a function key is: bound here, armed by EnableOpenFile, its handler run
  // at a step boundary, then disarmed. A file that comes while the trap is
  // not armed (the title screen, or after one has just been opened) is held
  // until it is; a later file replaces a held or waiting one.
  using OpenHandler = std::function<void(const KeyEvent& file)>;
  bool TrapOpenFile(OpenHandler handler);
  bool EnableOpenFile();

  // While one is alive, step() takes key events but runs no handler: what
  // is drawn and recorded inside it is one step.
  using Deferral = TrapDeferral;

  // The next step asks the host for keys.
  void hostHadTime() override {
    askHost_ = true;
    updateStepWanted();
  }

  // For tests and the hosts' summary.
  bool armed(int n) const;

 private:
  friend class TrapDeferral;
  enum class TrapState { Off, Armed, Disarmed };
  struct Trap {
    Handler handler;
    TrapState state = TrapState::Off;
    bool pending = false;  // pressed while armed, handler not yet run
    bool held = false;     // pressed while disarmed
  };

  void takeHostEvents();
  void dispatch();
  // Says whether step() has anything to do; called after every change of
  // what it looks at.
  void updateStepWanted() { setStepWanted(askHost_ || (pendingTraps_ > 0 && deferrals_ == 0)); }
  bool popKey(KeyEvent& key);
  void idleRead();

  // The open-file trap is slot 0 of the table, beside F1..F10.
  static constexpr int kOpenTrap = 0;
  void takeOpenFile(KeyEvent&& file);
  // Arms slot n; a press held meanwhile waits for the next step.
  void arm(int n);

  Host& host_;
  Screen& screen_;
  std::array<Trap, kFunctionKeys + 1> traps_{};  // 0 the open-file trap, 1..10 the keys
  OpenHandler openHandler_;
  KeyEvent openFile_;  // the file held or waiting for the open-file trap
  std::array<KeyEvent, kBufferSize> buffer_{};
  int bufferStart_ = 0;
  int bufferCount_ = 0;
  int deferrals_ = 0;
  bool askHost_ = true;   // the host may have keys the keyboard has not asked for
  int pendingTraps_ = 0;  // traps pressed while armed whose handler has not run
  uint64_t pressOrder_ = 0;
  std::array<uint64_t, kFunctionKeys + 1> pressedAt_{};
};

// A drawn shape and its record are one step: no function key takes
// effect between them (see Keyboard::step).
class TrapDeferral {
 public:
  explicit TrapDeferral(Keyboard& keyboard) : keyboard_(keyboard) {
    ++keyboard_.deferrals_;
    keyboard_.updateStepWanted();
  }
  ~TrapDeferral() {
    --keyboard_.deferrals_;
    keyboard_.updateStepWanted();
  }
  TrapDeferral(const TrapDeferral&) = delete;
  TrapDeferral& operator=(const TrapDeferral&) = delete;

 private:
  Keyboard& keyboard_;
};

// Parses a typed number as InputNumber does; false when it is not a 16-bit
// integer.
bool ParseInputNumber(std::string_view line, int16_t& value);

}  // namespace velmora
