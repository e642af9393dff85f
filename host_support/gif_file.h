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
// frame with its own colour table (gif_scaled_images.h). Each frame is
// coded as a whole (gif_frame_coder.h), on worker threads when asked
// (gif_coder_threads.h): the bytes are the same.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host_support/gif_coder_threads.h"
#include "host_support/gif_frame_coder.h"
#include "platform/frame.h"

namespace velmora {

class GifAnimation {
 public:
  // Frames at their own size (outWidth 0) or scaled sharply to outWidth x
  // outHeight; frames at least minDelayCs apart, coded on `threads`
  // threads (0: one a core; see GifCoderThreads).
  GifAnimation(int outWidth, int outHeight, int minDelayCs, int threads = 1);

  // The frame is shown from `atCs` (hundredths of a second from the start,
  // not before the last frame's time) on. All frames have one size. With
  // `untilCs`, the time the next frame comes (a last frame is shown
  // before Finish): a frame that the next one will take the place of is
  // not kept.
  void Show(const Frame& frame, int64_t atCs, std::optional<int64_t> untilCs = std::nullopt);
  // The file's bytes made so far moved to the empty `into`, once they come
  // to `atLeast`, so that a long file can be written as it is made. None
  // once the file is known to fail.
  void Drain(std::string& into, size_t atLeast);
  // The last frame lasts until `endCs`: the rest of the file (the whole
  // of it when nothing was drained). False when no frame was shown, or
  // frames of another size, too large a picture or a frame later than
  // the one before said were; `error` then says why.
  bool Finish(int64_t endCs, std::string& out, std::string& error);

  // Frames stored so far (the one still pending included).
  int frames() const { return frames_; }

 private:
  // Pictures that no frame holds any more, given back by the threads that
  // last held them, to be filled again.
  struct Spare {
    std::mutex mutex;
    std::vector<std::unique_ptr<GifPicture>> pictures;
  };
  std::shared_ptr<GifPicture> newPicture();
  void open(const Frame& first);
  // The frame as the pending one, from `atCs`, unless what comes at
  // `untilCs` takes its place.
  void take(const Frame& frame, std::optional<int64_t> untilCs);
  // Hands the pending frame lasting `delayCs` to the coder; it becomes the
  // base.
  void flush(int64_t delayCs);

  std::shared_ptr<Spare> spare_ = std::make_shared<Spare>();
  GifFrameShape shape_;
  int minDelayCs_ = 0;
  int threads_ = 1;
  std::unique_ptr<GifCoderThreads> coder_;  // once the first frame is shown
  std::shared_ptr<const GifPicture> base_;  // the picture as written so far
  bool hasPending_ = false;
  std::shared_ptr<GifPicture> pending_;  // the frame waiting for its delay
  bool stale_ = false;                   // pending_ was not taken: the next frame takes its place
  int64_t pendingAtCs_ = 0;
  uint32_t version_ = 0;    // the last row version given
  GifScaledImages scaled_;  // to tell which colours give exact images
  bool exact_ = false;      // exactPalette_ is colours known to give them
  std::array<Rgb, 16> exactPalette_{};
  bool exactSoFar_ = true;  // no frame written could have more than 256 colours
  std::string bytes_;
  std::string error_;
  int frames_ = 0;
};

}  // namespace velmora
