/*
 * Turns a frame into window pixels, through either the window surface or an SDL renderer, as
 * chosen once at construction. draw() asks shown_ which rectangles differ from the last kept
 * frame, passes the frame to the path in use, then keeps it as the base for the next comparison.
 * whole_ links the calls: while set, everything counts as changed, and a path clears it only once
 * it has reached the end of its drawing.
 */
#include "platform/sdl/sdl_view.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

// Moves a rectangle from picture coordinates to the target's by adding the picture's offset: x 8
// with dx 100 becomes 108.
SDL_Rect ToSdl(const PixelRect& r, int dx, int dy) {
  return {r.x + dx, r.y + dy, r.width, r.height};
}

}  // namespace

SdlView::SdlView(SDL_Window* window, ScaleMode mode, bool useRenderer)
    : window_(window), mode_(mode) {
  if (useRenderer) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // Both throws come while renderer_ is null, so nothing leaks although the destructor does not
    // run after a throwing constructor.
    if (renderer_ == nullptr) throw std::runtime_error(SDL_GetError());
  } else if (SDL_GetWindowSurface(window_) == nullptr) {
    throw std::runtime_error(SDL_GetError());
  }
}

SdlView::~SdlView() {
  // The texture goes first, because destroying a renderer also frees its textures.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

void SdlView::resetDevice() {
  // The textures went with the device.
  texture_ = nullptr;
  // Zero sizes and the null texture make drawToRenderer() create a new one.
  textureWidth_ = textureHeight_ = 0;
  whole_ = true;
}

WindowSize SdlView::size() const {
  WindowSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &size.drawableWidth, &size.drawableHeight);
  } else {
    size.drawableWidth = size.width;
    size.drawableHeight = size.height;
  }
  return size;
}

bool SdlView::draw(const Frame& frame) {
  if (!ShownFrame::Fits(frame)) {
    // The black window is drawn once; further empty frames return false until whole_ is set again.
    if (!whole_) return false;
    // Nothing to show yet: a black window.
    if (renderer_ != nullptr) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderPresent(renderer_);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      SDL_UpdateWindowSurface(window_);
    }
    whole_ = false;
    return true;
  }
  // This call also fills the list that changes() gives to the drawing paths, so it must come
  // before them.
  if (shown_.findChanges(frame, whole_).empty()) return false;
  if (renderer_ != nullptr) {
    drawToRenderer(frame);
  } else {
    drawToSurface(frame);
  }
  shown_.keep(frame);
  return true;
}

void SdlView::drawToSurface(const Frame& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (surface == nullptr) return;
  const PictureRect p = FitPicture(surface->w, surface->h);
  scaler_.configure(frame.width, frame.height, p.width, p.height, mode_);
  const bool whole = whole_;
  // The scaler writes 32-bit pixels, so only a surface in this format can take them directly;
  // others go through scaled_ and a conversion.
  const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888;
  if (!direct) scaled_.resize(static_cast<std::size_t>(p.width) * p.height);

  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  updates_.clear();
  for (const PixelRect& changed : shown_.changes()) {
    PixelRect area;
    if (direct) {
      // Straight into the window's pixels.
      const int pitch = surface->pitch / 4;
      // Here pitch counts pixels, not bytes, and origin is the picture's top left corner, past the
      // black bars.
      uint32_t* origin = static_cast<uint32_t*>(surface->pixels) + p.y * pitch + p.x;
      area = scaler_.scale(frame, changed, origin, pitch);
    } else {
      area = scaler_.scale(frame, changed, scaled_.data(), p.width);
      if (!area.empty()) {
        const uint32_t* from = scaled_.data() + area.y * p.width + area.x;
        // The target offset is in bytes, since this surface's pixels may not be four bytes wide.
        auto* to = static_cast<uint8_t*>(surface->pixels) + (p.y + area.y) * surface->pitch +
                   (p.x + area.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(area.width, area.height, SDL_PIXELFORMAT_RGB888, from, p.width * 4,
                          surface->format->format, to, surface->pitch);
      }
    }
    if (!area.empty()) updates_.push_back(ToSdl(area, p.x, p.y));
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    // The bars were repainted too, and updates_ covers only the picture.
    SDL_UpdateWindowSurface(window_);
  } else if (!updates_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
  }
  whole_ = false;
}

void SdlView::drawToRenderer(const Frame& frame) {
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  const PictureRect p = FitPicture(outWidth, outHeight);
  if (texture_ == nullptr || textureWidth_ != p.width || textureHeight_ != p.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 p.width, p.height);
    textureWidth_ = texture_ != nullptr ? p.width : 0;
    textureHeight_ = texture_ != nullptr ? p.height : 0;
    // A new texture holds nothing yet, so every part must be uploaded, even if the frame changed
    // in one spot. This must precede the loop over changes().
    shown_.changeAll(frame);
  }
  if (texture_ == nullptr) return;
  // The texture is shown pixel for pixel: the scaler has done the scaling.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  scaler_.configure(frame.width, frame.height, p.width, p.height, mode_);
  scaled_.resize(static_cast<std::size_t>(p.width) * p.height);
  for (const PixelRect& changed : shown_.changes()) {
    const PixelRect area = scaler_.scale(frame, changed, scaled_.data(), p.width);
    if (area.empty()) continue;
    const SDL_Rect rect = ToSdl(area, 0, 0);
    // The pitch is that of the whole picture, because the area's rows lie p.width pixels apart in
    // scaled_.
    SDL_UpdateTexture(texture_, &rect, scaled_.data() + area.y * p.width + area.x, p.width * 4);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // After a present the back buffer's content is undefined, so bars and picture are both drawn
  // anew; the texture still holds the unchanged parts.
  SDL_RenderClear(renderer_);
  const SDL_Rect target{p.x, p.y, p.width, p.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  whole_ = false;
}

}  // namespace velmora
