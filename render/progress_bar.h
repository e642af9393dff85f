#pragma once
// How far a render has come, on standard error: on a terminal a bar, drawn
// only once the render has taken longer than a moment, redrawn at most
// every 50 ms (and at the last record), wiped when the render is over;
// elsewhere (a log, a pipe) a line at most every second and at the last
// record, once the render has taken longer than the moment.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "render/render.h"

namespace velmora::render {

// A run of velmora-render shows how far it has come once it has taken this
// long: a bar on a terminal, lines elsewhere with --progress.
inline constexpr std::chrono::milliseconds kProgressAfter{1000};

class ProgressBar final : public RenderWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kShownAfter{300};
  static constexpr std::chrono::milliseconds kRedrawEvery{50};
  static constexpr int kWidth = 30;  // characters of the bar itself

  static constexpr std::chrono::milliseconds kLineEvery{1000};

  // How it is shown: after how long, as a bar or as lines, and what the
  // lines count.
  struct Style {
    std::chrono::milliseconds shownAfter = kShownAfter;
    bool lines = false;
    const char* unit = "records";
  };

  // A bar named `what` (its first ten characters) for `total` records on
  // `terminal`; none is drawn without one (standard error is not a
  // terminal). `now` is the clock it goes by.
  ProgressBar(std::string what, int total, std::ostream* terminal,
              std::function<Clock::time_point()> now = Clock::now);
  // The same in a style of its own: lines go to `out`.
  ProgressBar(std::string what, int total, std::ostream* out, Style style,
              std::function<Clock::time_point()> now = Clock::now);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Replayed(const Frame& screen, int index, const OpRecord& record) override;

  // `done` of the total are done: the bar (or a line) is drawn when it is
  // due.
  void show(int done);
  // Takes the bar off the terminal line so that another line can be
  // written there; the next show() draws it again at once. Lines stay.
  void wipe();

 private:
  std::string what_;
  int total_;
  std::ostream* terminal_;
  Style style_;
  std::function<Clock::time_point()> now_;
  bool drawn_ = false;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace velmora::render
