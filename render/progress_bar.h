#pragma once
// A bar on a terminal that shows how far a render has come: drawn only once
// the render has taken longer than a moment, redrawn at most every 50 ms
// (and at the last record), wiped when the render is over.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "render/render.h"

namespace velmora::render {

class ProgressBar final : public RenderWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kShownAfter{300};
  static constexpr std::chrono::milliseconds kRedrawEvery{50};
  static constexpr int kWidth = 30;  // characters of the bar itself

  // A bar named `what` (its first ten characters) for `total` records on
  // `terminal`; none is drawn without one (standard error is not a
  // terminal). `now` is the clock it goes by.
  ProgressBar(std::string what, int total, std::ostream* terminal,
              std::function<Clock::time_point()> now = Clock::now);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Replayed(const Frame& screen, int index, const OpRecord& record) override;

 private:
  std::string what_;
  int total_;
  std::ostream* terminal_;
  std::function<Clock::time_point()> now_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace velmora::render
