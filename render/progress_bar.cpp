/*
 * Shows how far a replay has come, as a bar redrawn over itself or as separate lines. Replayed()
 * passes the record's index to show(), which decides from the clock whether anything is due and
 * then prints. drawn_ and last_ carry the state from one call to the next; wipe(), which the
 * destructor also calls, clears a bar and leaves lines alone.
 */
#include "render/progress_bar.h"

#include <cstdint>
#include <cstdio>
#include <utility>

namespace velmora::render {

namespace {

// Wide enough to wipe the longest bar.
constexpr int kWipeWidth = 60;

}  // namespace

ProgressBar::ProgressBar(std::string what, int total, std::ostream* terminal,
                         std::function<Clock::time_point()> now)
    : ProgressBar(std::move(what), total, terminal, Style{}, std::move(now)) {}

// now_ has to stay declared before start_: members are initialised in that order, and start_ calls
// it.
ProgressBar::ProgressBar(std::string what, int total, std::ostream* out, Style style,
                         std::function<Clock::time_point()> now)
    : what_(std::move(what)),
      total_(total),
      terminal_(out),
      style_(style),
      now_(std::move(now)),
      start_(now_()) {}

ProgressBar::~ProgressBar() {
  wipe();
}

void ProgressBar::wipe() {
  if (drawn_ && !style_.lines) {
    *terminal_ << '\r' << std::string(kWipeWidth, ' ') << '\r' << std::flush;
    drawn_ = false;
  }
}

void ProgressBar::Replayed(const Frame& /*screen*/, int index, const OpRecord& /*record*/) {
  show(index);
}

void ProgressBar::show(int index) {
  if (terminal_ == nullptr || total_ <= 0) return;
  const Clock::time_point now = now_();
  const auto every = style_.lines ? std::chrono::milliseconds(kLineEvery) : kRedrawEvery;
  // The last record skips the interval but not the first delay, so a short render shows nothing.
  if (now - start_ < style_.shownAfter || (drawn_ && now - last_ < every && index != total_)) {
    return;
  }
  last_ = now;
  drawn_ = true;
  if (style_.lines) {
    *terminal_ << what_ << ": " << index << " of " << total_ << " " << style_.unit << " ("
               << int64_t{index} * 100 / total_ << "%)\n"
               << std::flush;
    return;
  }
  // 10 of 40 records fill 10 * 30 / 40 = 7 cells; the 64-bit product cannot overflow on a large
  // index.
  const int filled = static_cast<int>(int64_t{index} * kWidth / total_);
  char line[96];
  std::snprintf(line, sizeof line, "\r%-10.10s [%.*s%*s] %3d%%", what_.c_str(), filled,
                "##############################", kWidth - filled, "",
                static_cast<int>(int64_t{index} * 100 / total_));
  *terminal_ << line << std::flush;
}

}  // namespace velmora::render
