#include "host_support/gif_coder_threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace velmora {
namespace {

// A frame at the screen's size that comes when every worker is idle is
// coded on the caller's thread when the last frame came to fewer bytes
// than this: waking a worker costs more than coding a small frame (a GIF
// of a hundred small frames took 3 ms longer on workers than on one
// thread).
constexpr size_t kSmallFrameBytes = 1024;

}  // namespace

int GifCoderThreads::Cores() {
#ifdef __linux__
  // The cores the process is bound to (taskset), not all the machine's.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

GifCoderThreads::GifCoderThreads(const GifFrameShape& shape, int threads, std::string& out)
    : shape_(shape), out_(out) {
  const int workers = threads > 0 ? threads : std::min(Cores(), kMaxGifThreads);
  if (workers > 1) {
    maxWorkers_ = static_cast<size_t>(workers);
    capacity_ = 2 * maxWorkers_ + 2;
  }
}

bool GifCoderThreads::startWorker() {
  // A worker starts with every signal blocked, so that a signal is taken
  // by the thread that was there before them.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  bool started = true;
  try {
    threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    started = false;  // as many workers as the system gives
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

GifCoderThreads::~GifCoderThreads() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  told_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void GifCoderThreads::code(GifFrameJob job) {
  // The first worker starts with the first frame given to one: a GIF of
  // one frame at the screen's size (a still picture) starts none.
  const bool here = maxWorkers_ == 0 || smallWhileIdle();
  if (!here && threads_.empty() && !startWorker()) maxWorkers_ = 0;  // no thread to be had
  if (here || maxWorkers_ == 0) {
    codeHere(job);
    return;
  }
  bool more = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return inFlight_ < capacity_ || failure_ != nullptr; });
    if (failure_ != nullptr) std::rethrow_exception(failure_);
    slots_.push_back(std::make_unique<Slot>());
    slots_.back()->job = std::move(job);
    ++inFlight_;
    // Another worker only when those there are all busy: a GIF of small
    // frames is coded by one or two.
    more = idle_ == 0 && threads_.size() < maxWorkers_;
  }
  work_.notify_one();
  if (more) startWorker();
}

bool GifCoderThreads::smallWhileIdle() {
  // A 4:3 frame of few bytes can still be a large image to build.
  if (shape_.scaled) return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  const bool idle = inFlight_ == 0 && !assembling_ && assembled_ == slots_.size() &&
                    handedOn_ == slots_.size() && failure_ == nullptr;
  return idle && lastBytes_ < kSmallFrameBytes;
}

void GifCoderThreads::codeHere(const GifFrameJob& job) {
  // With no worker holding a frame, and none taking one until the next is
  // given, out_ and the near-colour part are this thread's.
  if (here_ == nullptr) {
    here_ = std::make_unique<GifFrameCoder>();
    here_->configure(shape_);
  }
  here_->start(job);
  const PixelRect before = inexact_.rect();
  inexact_.after(here_->step());
  const size_t at = out_.size();
  here_->finish(job, before, out_);
  lastBytes_ = out_.size() - at;
}

void GifCoderThreads::finish(size_t room) {
  if (maxWorkers_ == 0) return;  // every frame is in out_ already
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return inFlight_ == 0; });
    if (failure_ != nullptr) std::rethrow_exception(failure_);
    stop_ = true;  // the workers end while the file is written
  }
  work_.notify_all();
  // Every frame is in out_ by now but for a last one being put there.
  size_t size = out_.size() + room;
  for (size_t i = assembled_; i < slots_.size(); ++i) size += slots_[i]->bytes.size();
  out_.reserve(size);
  for (size_t i = assembled_; i < slots_.size(); ++i) out_ += slots_[i]->bytes;
  slots_.clear();
}

void GifCoderThreads::take(std::string& into, size_t atLeast) {
  // Between frames out_ is the caller's but while a worker puts frames
  // there, which it starts under the lock.
  const std::lock_guard<std::mutex> lock(mutex_);
  if (assembling_ || out_.size() < atLeast) return;
  into.swap(out_);  // out_ goes on in into's old memory
  out_.clear();
}

void GifCoderThreads::work() {
  std::unique_ptr<GifFrameCoder> coder;
  for (;;) {
    Slot* slot = nullptr;
    size_t index = 0;
    bool skip = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      work_.wait(lock, [&] { return stop_ || queued_ < slots_.size(); });
      --idle_;
      if (stop_) return;
      index = queued_++;
      slot = slots_[index].get();
      skip = failure_ != nullptr;  // the file will not be written
    }
    try {
      if (!skip) {
        if (coder == nullptr) {
          coder = std::make_unique<GifFrameCoder>();
          coder->configure(shape_);
        }
        codeSlot(*coder, *slot, index);
      }
    } catch (const Stopped&) {
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (failure_ == nullptr) failure_ = std::current_exception();
      told_.notify_all();
      done_.notify_all();
    }
    slot->job = {};  // its pictures are no longer needed
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slot->coded = true;
    }
    assemble();
    {
      // In flight until it is put in out_, or left to the worker doing so.
      const std::lock_guard<std::mutex> lock(mutex_);
      --inFlight_;
    }
    done_.notify_all();
  }
}

void GifCoderThreads::assemble() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (assembling_ || failure_ != nullptr) return;
  // One worker at a time puts the frames coded in order at the end of
  // out_, looking again for the next whenever it has put one there.
  assembling_ = true;
  try {
    while (assembled_ < slots_.size() && slots_[assembled_]->coded) {
      Slot& slot = *slots_[assembled_];
      lastBytes_ = slot.bytes.size();
      lock.unlock();
      out_ += slot.bytes;
      std::string().swap(slot.bytes);
      lock.lock();
      ++assembled_;
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    if (failure_ == nullptr) failure_ = std::current_exception();
  }
  assembling_ = false;
}

void GifCoderThreads::codeSlot(GifFrameCoder& coder, Slot& slot, size_t index) {
  coder.start(slot.job);
  said(index, coder.step());
  if (!coder.needsInexact() || slot.job.exactBefore) {
    coder.finish(slot.job, {}, slot.bytes);
    return;
  }
  // The part the frames before left in near colours is known once they
  // have all said what they do to it, and stays empty while they are
  // exact: the pixels are made as if it does, and made again in the rare
  // case it did not.
  const std::optional<PixelRect> known = knownBefore(index);
  coder.finish(slot.job, known.value_or(PixelRect{}), slot.bytes);
  if (known.has_value()) return;
  const PixelRect before = inexactBefore(index);
  if (before.empty()) return;
  slot.bytes.clear();
  coder.finish(slot.job, before, slot.bytes);
}

void GifCoderThreads::said(size_t index, const GifImageStep& step) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    slots_[index]->step = step;
    slots_[index]->said = true;
    while (handedOn_ < slots_.size() && slots_[handedOn_]->said) {
      Slot& next = *slots_[handedOn_];
      next.inexactBefore = inexact_.rect();
      inexact_.after(next.step);
      ++handedOn_;
    }
  }
  told_.notify_all();
}

std::optional<PixelRect> GifCoderThreads::knownBefore(size_t index) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (handedOn_ > index) return slots_[index]->inexactBefore;
    if (inexact_.rect().empty()) return std::nullopt;
  }
  return inexactBefore(index);
}

PixelRect GifCoderThreads::inexactBefore(size_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  told_.wait(lock, [&] { return handedOn_ > index || failure_ != nullptr || stop_; });
  if (handedOn_ <= index) throw Stopped{};
  return slots_[index]->inexactBefore;
}

}  // namespace velmora
