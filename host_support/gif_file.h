#pragma once
// Animated GIF pictures of the screen, built in memory frame by frame (the
// LZW coder is gif_lzw.h) and written through the atomic writer.
//
// Each frame stores only the rectangle that changed since the frame before
// it and is kept on the picture (nothing is disposed); a frame equal to the
// one before only lengthens it, and one that comes sooner than the shortest
// delay after the one before takes that one's place. The animation loops.
// At the screen's own size the pixels are the screen's palette indices
// with its colours; at a 4:3 size they go through the sharp scaler, each
// frame with its own colour table (gif_scaled_images.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host_support/gif_lzw.h"
#include "host_support/gif_scaled_images.h"
#include "platform/frame.h"

namespace velmora {

class GifAnimation {
 public:
  // Frames at their own size (outWidth 0) or scaled sharply to outWidth x
  // outHeight; frames at least minDelayCs apart.
  GifAnimation(int outWidth, int outHeight, int minDelayCs);

  // The frame is shown from `atCs` (hundredths of a second from the start,
  // not before the last frame's time) on. All frames have one size.
  void Show(const Frame& frame, int64_t atCs);
  // The last frame lasts until `endCs`. False when no frame was shown, or
  // frames of another size or too large a picture were; `error` then says
  // why.
  bool Finish(int64_t endCs, std::string& out, std::string& error);

  // Frames stored so far (the one still pending included).
  int frames() const { return frames_; }

 private:
  // A frame's pixels and colours as the screen gave them.
  struct Picture {
    std::vector<uint8_t> pixels;
    std::array<Rgb, 16> palette{};
    int paletteSize = 0;
    bool same(const Frame& frame) const;
    void take(const Frame& frame);
    Frame frame(int width, int height) const;
  };
  void open(const Frame& first);
  // The pending frame as the image to write (image_), `changed` being
  // where it differs from the base.
  void encode(const Frame& frame, PixelRect changed);
  // Writes the pending frame lasting `delayCs` (in pieces of at most the
  // longest delay one frame can hold); it becomes the base.
  void flush(int64_t delayCs);
  // The image's control block, place and table: the bits of its pixels.
  int writeHead(const PixelRect& rect, int delayCs);
  // image_ lasting `delayCs`, whole or only its first pixel (in `rect`); at
  // the screen's size its pixels are read from `frame`.
  void writeImage(const Frame& frame, const PixelRect& rect, bool whole, int delayCs);

  bool scaled_ = false;
  int outWidth_ = 0, outHeight_ = 0;
  int minDelayCs_ = 0;
  int width_ = 0, height_ = 0;  // the frames' own size
  GifScaledImages aspect_;
  GifImage image_;  // the image being written
  std::vector<Rgb> globalColours_;
  bool hasBase_ = false;  // a frame has been written
  Picture base_;          // the picture as written so far
  bool hasPending_ = false;
  Picture pending_;  // the frame waiting for its delay
  int64_t pendingAtCs_ = 0;
  GifLzwEncoder lzw_;
  std::string bytes_;
  std::string error_;
  int frames_ = 0;
};

}  // namespace velmora
