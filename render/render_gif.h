#pragma once
// The replay of a render as an animated GIF: the screen as it stands during
// each pause and tone of the redraw, timed by the host timing table, frames
// at most 50 a second, the finished picture held 3 seconds.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "host_support/gif_file.h"
#include "render/render.h"

namespace velmora {

inline constexpr int kGifMinDelayCs = 2;     // 50 frames a second at most
inline constexpr int kGifLastFrameCs = 300;  // the finished picture's stand
// A GIF is handed on in pieces of at least this while it is made (a file
// of 4:3 frames comes to megabytes): its writing and syncing go on while
// later frames are coded, and shorter files are written whole.
inline constexpr size_t kGifPieceBytes = 256 * 1024;

class ReplayAnimation final : public RenderWatcher {
 public:
  // At the screen's size (outWidth 0) or at outWidth x outHeight, sharp;
  // coded on `threads` threads (0: one a core, 1: the render's own).
  ReplayAnimation(int outWidth, int outHeight, int threads = 0);

  void Waited(const Frame& screen, std::chrono::microseconds at,
              std::chrono::microseconds length) override;

  // The file's bytes given to `sink` in pieces of kGifPieceBytes or more
  // as they are made, until it returns false (it is then given no more).
  void streamTo(std::function<bool(std::string_view)> sink) { sink_ = std::move(sink); }

  // The finished picture at `end` (the redraw's length), then the file,
  // or with a sink the rest of it.
  bool Finish(const Frame& last, std::chrono::microseconds end, std::string& out,
              std::string& error);
  int frames() const { return animation_.frames(); }

 private:
  GifAnimation animation_;
  std::function<bool(std::string_view)> sink_;
  std::string piece_;
};

}  // namespace velmora
