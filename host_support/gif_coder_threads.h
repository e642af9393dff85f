#pragma once
// The frames of an animated GIF coded on worker threads while the caller
// goes on making them: each frame's bytes kept until all are put together
// in the order the frames came, so the file is the one a single thread
// writes. A few frames wait at most (the caller waits while they do), and
// the one thing a frame needs from those before it, the part of the
// picture they left in near colours, is handed on in order. With one
// thread, or one core, each frame is coded on the caller's thread as it
// comes. Workers start as the frames need them, and take no signals: the
// process's own thread does.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host_support/gif_frame_coder.h"

namespace velmora {

// The most worker threads a GIF is coded on.
inline constexpr int kMaxGifThreads = 12;

class GifCoderThreads {
 public:
  // Frames of `shape` on `threads` workers (0: one a core the process may
  // run on, at most kMaxGifThreads; 1, or a single core: none), their
  // bytes for the end of `out`.
  GifCoderThreads(const GifFrameShape& shape, int threads, std::string& out);
  // Ends the workers, whatever they were doing.
  ~GifCoderThreads();
  GifCoderThreads(const GifCoderThreads&) = delete;
  GifCoderThreads& operator=(const GifCoderThreads&) = delete;

  // The next frame. A failure of a worker's (no memory) is thrown here or
  // by finish(), as it would be by the caller's own coding.
  void code(GifFrameJob job);
  // Every frame's bytes at the end of `out`, in order, with room for
  // `room` more; then no more frames.
  void finish(size_t room);
  // The bytes put in `out` so far moved to the empty `into`, once they
  // come to `atLeast` (else, or while a worker is adding to them, none).
  void take(std::string& into, size_t atLeast);

  int workers() const { return static_cast<int>(threads_.size()); }
  // The cores the process may run on.
  static int Cores();

 private:
  struct Slot {
    GifFrameJob job;
    std::string bytes;
    GifImageStep step;
    bool said = false;        // step holds the frame's
    bool coded = false;       // bytes are the frame's
    PixelRect inexactBefore;  // once the frames before it have said theirs
  };
  // Thrown to a worker that waits for frames that will not say (a failure
  // elsewhere, or the end).
  struct Stopped {};

  // Whether the next frame is best coded on the caller's thread: no
  // worker holds one, and the last came to few bytes.
  bool smallWhileIdle();
  // The frame coded on the caller's thread, at the end of out_.
  void codeHere(const GifFrameJob& job);
  // False when the system gives no more threads.
  bool startWorker();
  void work();
  void codeSlot(GifFrameCoder& coder, Slot& slot, size_t index);
  // The frame's step known: the inexact part handed on as far as it can.
  void said(size_t index, const GifImageStep& step);
  // The inexact part the frames before `index` left: where it is known,
  // or could be other than empty (then once they have all said); nothing
  // while it is empty as far as they have said.
  std::optional<PixelRect> knownBefore(size_t index);
  // It, once they have all said.
  PixelRect inexactBefore(size_t index);
  // The frames coded in order put at the end of out_.
  void assemble();

  // The caller's own coder: every frame with no workers, else small
  // frames while the workers are idle.
  std::unique_ptr<GifFrameCoder> here_;
  GifFrameShape shape_;
  std::string& out_;
  size_t maxWorkers_ = 0;  // none: every frame coded on the caller's thread
  size_t capacity_ = 0;    // frames in flight at most

  std::mutex mutex_;
  std::condition_variable work_;              // a frame to code, or the end
  std::condition_variable done_;              // a frame coded, or a failure
  std::condition_variable told_;              // the inexact part handed on further
  std::vector<std::unique_ptr<Slot>> slots_;  // every frame so far
  size_t idle_ = 0;                           // workers waiting for a frame
  size_t queued_ = 0;                         // the first frame no worker has taken
  size_t inFlight_ = 0;                       // frames given and not yet coded
  size_t handedOn_ = 0;                       // the frames before it have said their steps
  GifInexactPart inexact_;                    // as the frames before handedOn_ left it
  size_t assembled_ = 0;                      // the frames before it are in out_
  size_t lastBytes_ = 0;                      // the last frame put in out_ came to
  bool assembling_ = false;                   // a worker is putting frames there
  bool stop_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace velmora
