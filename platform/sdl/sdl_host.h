#pragma once
// The desktop host: the screen in a resizable SDL2 window at 4:3 with
// black bars, the mouse mapped onto the driver's 640x200 space, the
// keyboard, and the speaker as a square wave. This header names SDL's types
// only by declaration, so its users do not include SDL.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace velmora {

class SdlHost : public Host {
 public:
  // Opens the window (and the audio device, when there is one). Throws
  // std::runtime_error when there is no video.
  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Only remembers the frame; it is drawn in hold() and wait().
  void present(const Frame& frame) override;
  MouseState mouse() override;
  bool mousePresent() const override { return true; }
  std::optional<KeyEvent> key() override;
  void tone(double frequencyHz, double ticks) override;
  void wait(std::chrono::microseconds duration) override;
  void hold() override;

 private:
  using Clock = std::chrono::steady_clock;

  // Takes every waiting event; true when one of them was user input.
  bool pollEvents();
  // Handles one event; true when it was user input.
  bool handle(const SDL_Event& event);
  void throwIfClosed() const;
  // Waits for events until `deadline`, drawing a changed frame when one is
  // due and feeding the audio device while a tone plays.
  void waitUntil(Clock::time_point deadline);
  // Draws the presented frame if it differs from the one on the window (or
  // the window needs it anyway).
  void drawIfChanged();
  void draw();
  void updateCursor(int windowX, int windowY);
  void feedTone();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  uint32_t audio_ = 0;  // SDL_AudioDeviceID; 0: silent

  bool closed_ = false;
  bool redrawNeeded_ = true;  // resized or exposed: draw even if unchanged
  bool cursorShown_ = true;
  int pressedSinceRead_ = 0;  // buttons pressed since the last mouse() (1 left, 2 right)
  std::deque<KeyEvent> keys_;

  // The frame as presented (its pixels are the live screen) and a copy of
  // the one last drawn, to leave the window alone while nothing changes.
  Frame presented_;
  bool hasPresented_ = false;
  bool presentedChecked_ = false;  // presented_ already compared or drawn
  std::vector<uint8_t> drawnPixels_;
  Frame drawn_;  // size and palette of the drawn frame (pixels unused)
  std::vector<uint32_t> converted_;
  // Waits draw a changed frame no sooner than 16 ms after the last draw
  // and 40 ms after the last hold, so the cross shown in hold() is not
  // replaced at once by the frame without it.
  Clock::time_point lastDraw_{};
  Clock::time_point lastHold_{};
  Clock::time_point lastPump_{};  // when events were last taken

  // The tone being played: samples still to queue.
  int64_t toneSamplesLeft_ = 0;
  double tonePhase_ = 0;
  double toneStep_ = 0;  // cycles per sample; 0: silence
  std::vector<int16_t> samples_;
};

}  // namespace velmora
