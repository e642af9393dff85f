#pragma once
// Everything the program needs from the machine it runs on. Two hosts
// implement it: the SDL window (platform/sdl/) and the script runner
// (platform/script/). The program calls a host only through the platform
// layer (platform/platform.h), from its one flow of control.
#include <chrono>
#include <optional>
#include <string>

#include "platform/frame.h"

namespace velmora {

// Raw mouse state in the driver's virtual screen.
struct MouseState {
  int x = 0;        // 0..639 in every display
  int y = 0;        // 0..199
  int buttons = 0;  // down now: 1 left, 2 right, 3 both
  // Every button pressed (gone down) since the previous mouse() call,
  // whether or not it is still down: the driver shows a click quicker than
  // the program's reads as pressed for one read. A host that cannot tell
  // leaves it 0.
  int pressedSinceRead = 0;
};

// A keystroke, or a file the user asked the program to open (dropped on
// the window): like a function key, an input that can come at any moment.
struct KeyEvent {
  enum class Kind { Character, Enter, Backspace, Escape, Function, Open };
  Kind kind = Kind::Character;
  char character = 0;  // Kind::Character: a printable character (space included)
  int function = 0;    // Kind::Function: 1..10
  // Kind::Open: the file's path as the user gave it, and the movie file it
  // holds (the host has read it, a movie file or a PNG that carries one).
  std::string path = {};
  std::string movie = {};
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Thrown by a host from wait(), hold(), tone() or mouse() when the program
// must stop now (the window was closed, the script has ended). The program
// lets it pass to its top, which returns.
struct HostShutdown {};

class Host {
 public:
  virtual ~Host() = default;

  // Called before every wait, hold and tone, and whenever the program
  // wants the screen seen. The frame points into the live screen and stays
  // valid until the program draws again; a host that keeps it must copy it.
  // Must not block.
  virtual void present(const Frame& frame) = 0;

  // Raw pointer position and buttons now. Never blocks; the platform adds
  // one device-read wait after each call.
  virtual MouseState mouse() = 0;

  // Whether a mouse driver is there at all (asked once, at start-up).
  virtual bool mousePresent() const = 0;

  // The driver's mickey ratio: mickeys of mouse motion per 8 positions,
  // horizontally and vertically (8 and 16 after a reset). Called by the
  // mouse driver when the program resets it and when it sets the ratio. A
  // host that counts the mouse's relative motion moves the position by
  // mickeys * 8 / ratio; one that maps the pointer absolutely ignores it.
  // Never blocks and takes no time.
  virtual void setMickeyRatio(int mickeysPer8X, int mickeysPer8Y) {
    (void)mickeysPer8X;
    (void)mickeysPer8Y;
  }

  // The next key event, or nothing. Never blocks and takes no time.
  virtual std::optional<KeyEvent> key() = 0;

  // Whether new key events reach key() only while the host has the flow:
  // in wait(), hold(), tone() and mouse(). The keyboard then asks key()
  // again only after one of those, instead of at every step. A host whose
  // keys can come at any moment (a test's) leaves it false.
  bool keysComeWithTime() const { return keysComeWithTime_; }

  // One speaker tone; returns when its length (ticks of 1/18.2 s) is over.
  virtual void tone(double frequencyHz, double ticks) = 0;

  // Lets `duration` pass. Every counted pause of the program becomes one
  // call. Input arriving meanwhile is queued for key() and mouse().
  virtual void wait(std::chrono::microseconds duration) = 0;

  // Called by the pointer poll while the pointer cross is on the screen:
  // shows the screen and gives the user a moment, so that the cross is
  // seen and a waiting program sleeps here. Returns early on input; at
  // most a few tens of milliseconds (the SDL host waits 15 ms, 50 ms once
  // the user has left the mouse and keys alone), no time on the script
  // host's clock but 1 ms.
  virtual void hold() = 0;

 protected:
  bool keysComeWithTime_ = false;
};

}  // namespace velmora
