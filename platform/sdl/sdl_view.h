#pragma once
// The picture in the window: the frame scaled to 4:3 (sharp or nearest),
// black bars around it, and only the part that changed redrawn. Two ways
// to the screen: the window's own surface, updated by rectangles (cheap
// when little changes, which is what an idle program shows), or, where the
// window has more pixels than points (high-DPI) or a renderer is asked
// for, an SDL renderer at the drawable's real size.
#include <string>
#include <vector>

#include "host_support/picture_scale.h"
#include "host_support/shown_frame.h"
#include "host_support/window_geometry.h"
#include "platform/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace velmora {

class SdlView {
 public:
  // Throws std::runtime_error when nothing can be drawn into the window.
  SdlView(SDL_Window* window, ScaleMode mode, bool useRenderer);
  ~SdlView();
  SdlView(const SdlView&) = delete;
  SdlView& operator=(const SdlView&) = delete;

  // The window changed size, was uncovered or lost its drawing device:
  // the next draw() redraws everything.
  void invalidate() { whole_ = true; }
  void resetDevice();

  // Shows the frame, redrawing only what changed; false when nothing had
  // to be drawn. Empty frames leave the window black.
  bool draw(const Frame& frame);

  // The frame on the window now (its own copy of the pixels).
  Frame shown() const { return shown_.shown(); }
  bool hasShown() const { return shown_.hasShown(); }
  // The window's size in points and pixels, for the pointer's mapping.
  WindowSize size() const;
  bool usesRenderer() const { return renderer_ != nullptr; }

 private:
  void drawToSurface(const Frame& frame);
  void drawToRenderer(const Frame& frame);

  SDL_Window* window_;
  ScaleMode mode_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  AspectScaler scaler_;
  std::vector<uint32_t> scaled_;  // the picture, when it cannot go straight to the window
  bool whole_ = true;
  ShownFrame shown_;  // what is drawn, and what a new frame changes of it
  std::vector<SDL_Rect> updates_;
};

}  // namespace velmora
