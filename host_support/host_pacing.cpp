/*
 * Answers each pacing question by comparing stored time points, which callers must keep current;
 * sleeping and drawing are left to them.
 */
#include "host_support/host_pacing.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace velmora {

// now_ is declared before due_, so the clock is in place when due_ reads it.
HostPacing::HostPacing(std::function<TimePoint()> now) : now_(std::move(now)), due_(now_()) {}

void HostPacing::owe(std::chrono::microseconds duration) {
  // With due_ 100 ms behind, a 2 ms pause puts it 18 ms before now.
  due_ = std::max(due_, now() - kMostBehind) + std::max(duration, std::chrono::microseconds{0});
}

bool HostPacing::farAhead(TimePoint now) const {
  return due_ - now >= (active(now) ? kSleepAheadActive : kSleepAheadWatched);
}

HostPacing::TimePoint HostPacing::drawFrom(TimePoint now) const {
  const Milliseconds interval = active(now) ? kDrawInterval : kWatchedInterval;
  return std::max(lastDraw_ + interval, lastHold_ + kHoldShowsFor);
}

bool HostPacing::takeFrame(TimePoint now, TimePoint by) {
  // A refused frame stays waiting for a later call.
  if (!frameWaiting_ || by < drawFrom(now)) return false;
  frameWaiting_ = false;
  return true;
}

HostPacing::TimePoint HostPacing::holdEnd(bool idle) const {
  return std::max(due_, lastHold_ + (idle ? kIdleHoldLength : kHoldLength));
}

int HostPacing::eventTimeoutMs(TimePoint now, TimePoint until) const {
  TimePoint next = until;
  if (frameWaiting_) next = std::min(next, drawFrom(now));
  // 2.3 ms left gives 3; a moment already past gives 1.
  return static_cast<int>(
      std::max<int64_t>(std::chrono::ceil<Milliseconds>(next - now).count(), 1));
}

}  // namespace velmora
