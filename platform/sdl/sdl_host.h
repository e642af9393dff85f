#pragma once
// The desktop host: the screen in a resizable SDL2 window at 4:3 with
// black bars (sharp or nearest-neighbour scaling, full screen on Alt+Enter
// or F11), the mouse captured and moved by its relative motion at the
// driver's mickey ratio (or, seamless, mapped absolutely onto the driver's
// 640x200), the keyboard (grabbed in full screen so that F1 to F10 reach
// the program), the speaker as a square wave, and Print Screen for
// screenshots. This header names SDL's types only by declaration, so its
// users do not include SDL.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host_support/host_pacing.h"
#include "host_support/key_queue.h"
#include "host_support/picture_scale.h"
#include "host_support/relative_mouse.h"
#include "host_support/window_config.h"
#include "host_support/window_geometry.h"
#include "platform/host.h"

struct SDL_Window;
union SDL_Event;
struct SDL_KeyboardEvent;

namespace velmora {

class SdlView;
class SdlSpeaker;

struct SdlOptions {
  // Map the desktop pointer absolutely onto the driver's space instead of
  // capturing the mouse.
  bool seamless = false;
  bool fullscreen = false;
  ScaleMode scale = ScaleMode::Sharp;
  // Set (by a signal handler) when the session must stop: the next host
  // call stops the program as a closed window does.
  const volatile std::sig_atomic_t* stop = nullptr;
  // The design as a movie file, for the screenshots.
  std::function<std::string()> movie;
  // Prints one line for the user (a screenshot taken, no sound device).
  std::function<void(const std::string&)> say;
  std::string screenshotDirectory = ".";
  // The window's first size, as the last run left it (0: the largest whole
  // multiple of 320x240 that fits); `fullscreen` is then its full-screen
  // state too, unless the command line asks for full screen.
  int width = 0;
  int height = 0;
  // Reads a file dropped on the window: its movie, or false with a
  // one-line reason (said, and the drop refused).
  std::function<bool(const std::string& path, std::string& movie, std::string& error)> openFile;
};

// Why the window could not be opened ("cannot open a window: ...").
struct SdlError {
  std::string message;
};

class SdlHost : public Host {
 public:
  // Opens the window and the sound device (tones are silent without one).
  // Throws SdlError when there is no display to open a window on.
  explicit SdlHost(SdlOptions options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Only remembers the frame; it is drawn in hold(), and in waits when a
  // changed one is due.
  void present(const Frame& frame) override;
  MouseState mouse() override;
  bool mousePresent() const override { return true; }
  void setMickeyRatio(int mickeysPer8X, int mickeysPer8Y) override;
  std::optional<KeyEvent> key() override;
  void tone(double frequencyHz, double ticks) override;
  void wait(std::chrono::microseconds duration) override;
  void hold() override;

  // The design as a movie file for the screenshots (the program that
  // holds it is made after the window).
  void setMovieSource(std::function<std::string()> movie) { options_.movie = std::move(movie); }

  // For measuring: the speaker, or null without a sound device.
  const SdlSpeaker* speaker() const;

  // Shows a message in the window's title for a few seconds (what the
  // user would otherwise see only on a terminal).
  void showMessage(const std::string& text);
  // Keeps the window up for `length` (the title's message seen), or until
  // the user presses a key or a button or closes it.
  void linger(std::chrono::milliseconds length);
  // What the next run starts with: the size out of full screen and whether
  // the window is in full screen now.
  WindowConfig remembered() const;

 private:
  using TimePoint = HostPacing::TimePoint;

  void throwIfStopped() const;
  // Takes every waiting event; true when one of them was user input.
  bool pollEvents();
  // Handles one event; true when it was user input.
  bool handle(const SDL_Event& event);
  void handleKey(const SDL_KeyboardEvent& key);
  // Sleeps until `until`, taking events as they come and drawing a changed
  // frame when one is due; returns at the first input after `inputFrom`.
  void sleepUntil(TimePoint until, TimePoint inputFrom);
  // Draws the presented frame if it changed and a draw is due by `by`.
  void drawIfDue(TimePoint now, TimePoint by);

  void setCaptured(bool captured);
  void toggleFullscreen();
  void updateKeyboardGrab();
  void updateTitle();
  void updateCursor();
  void takeScreenshot();
  void say(const std::string& line) const;
  void handleDrop(const SDL_Event& event);
  // Clears the title's message once its time is over.
  void expireMessage();

  SdlOptions options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlView> view_;
  std::unique_ptr<SdlSpeaker> speaker_;

  bool closed_ = false;
  bool fullscreen_ = false;
  bool windowManager_ = true;
  PictureRect windowed_;  // where the window was before full screen, without a window manager
  bool focused_ = false;
  std::string title_;
  std::string message_;  // shown in the title until messageUntil_
  HostPacing::TimePoint messageUntil_{};
  WindowSize windowedSize_;  // the last size out of full screen, in points
  int display_ = 0;          // 0 none yet (the title screen), 1..3 the display shown

  // The pointer: captured, moved by relative motion; the buttons as the
  // program reads them.
  bool captured_ = false;
  RelativeMouse mouse_;
  bool cursorShown_ = true;

  KeyQueue keys_;

  // The frame as presented (its pixels are the live screen).
  Frame presented_;

  // Time: the program's pauses, the frames' and the holds' pace.
  HostPacing pacing_;
};

}  // namespace velmora
