#include "render/render_gif.h"

namespace velmora {

namespace {

// Microseconds to the nearest hundredth of a second.
int64_t Centiseconds(std::chrono::microseconds us) {
  return (us.count() + 5000) / 10000;
}

}  // namespace

ReplayAnimation::ReplayAnimation(int outWidth, int outHeight, int threads)
    : animation_(outWidth, outHeight, kGifMinDelayCs, threads) {}

void ReplayAnimation::Waited(const Frame& screen, std::chrono::microseconds at,
                             std::chrono::microseconds length) {
  // The screen changes only between waits, and the clock only by them: the
  // next wait, or the end, comes when this one is over.
  animation_.Show(screen, Centiseconds(at), Centiseconds(at + length));
  if (!sink_) return;
  animation_.Drain(piece_, kGifPieceBytes);
  if (piece_.empty()) return;
  if (!sink_(piece_)) sink_ = nullptr;
  piece_.clear();
}

bool ReplayAnimation::Finish(const Frame& last, std::chrono::microseconds end, std::string& out,
                             std::string& error) {
  const int64_t endCs = Centiseconds(end);
  animation_.Show(last, endCs);
  return animation_.Finish(endCs + kGifLastFrameCs, out, error);
}

}  // namespace velmora
