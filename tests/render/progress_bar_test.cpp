#include "render/progress_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::render {
namespace {

using std::chrono::milliseconds;
using Clock = ProgressBar::Clock;

// The bar's clock, moved by the test.
struct FakeClock {
  Clock::time_point now{};
  std::function<Clock::time_point()> source() {
    return [this] { return now; };
  }
};

std::string Bar(const char* what, int filled, int percent) {
  return "\r" + std::string(what) + std::string(10 - std::string(what).size(), ' ') + " [" +
         std::string(static_cast<size_t>(filled), '#') + std::string(30 - filled, ' ') + "] " +
         (percent < 10    ? "  "
          : percent < 100 ? " "
                          : "") +
         std::to_string(percent) + "%";
}

const std::string kWipe = "\r" + std::string(60, ' ') + "\r";

// Records replayed at given times (ms from the start) of a render of
// `total`, and what the terminal shows over the render and after it.
TEST(ProgressBar, ShowsLateRendersAtMostEvery50MsAndWipesItself) {
  struct Step {
    int atMs;
    int index;
  };
  struct Case {
    const char* name;
    int total;
    std::vector<Step> steps;
    std::string shown;
  };
  const Case cases[] = {
      {"a quick render shows nothing", 10, {{0, 1}, {100, 5}, {299, 10}}, ""},
      {"after 300 ms", 10, {{100, 1}, {300, 4}}, Bar("render", 12, 40) + kWipe},
      {"redrawn after 50 ms only",
       200,
       {{300, 1}, {320, 2}, {349, 3}, {350, 4}, {360, 5}},
       Bar("render", 0, 0) + Bar("render", 0, 2) + kWipe},
      {"the last record always",
       3,
       {{400, 1}, {401, 2}, {402, 3}},
       Bar("render", 10, 33) + Bar("render", 30, 100) + kWipe},
      {"no records", 0, {{500, 0}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    std::ostringstream terminal;
    {
      ProgressBar bar("render", c.total, &terminal, clock.source());
      for (const Step& s : c.steps) {
        clock.now = Clock::time_point{} + milliseconds(s.atMs);
        bar.Replayed(Frame{}, s.index, OpRecord{});
      }
    }
    EXPECT_EQ(terminal.str(), c.shown);
  }
}

// Off a terminal (--progress), lines: once the moment has passed, at most
// one a second and one at the last record, and nothing to wipe.
TEST(ProgressBar, WritesLinesOffATerminalAtMostEverySecond) {
  struct Case {
    const char* name;
    int total;
    std::vector<std::pair<int, int>> steps;  // ms from the start, record
    std::string shown;
  };
  const Case cases[] = {
      {"a quick render shows nothing", 10, {{0, 1}, {999, 10}}, ""},
      {"after a second",
       2000,
       {{500, 1}, {1000, 7}, {1500, 9}, {1999, 10}, {2000, 11}},
       "render: 7 of 2000 records (0%)\nrender: 11 of 2000 records (0%)\n"},
      {"the last record always",
       4,
       {{1200, 3}, {1201, 4}},
       "render: 3 of 4 records (75%)\nrender: 4 of 4 records (100%)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    std::ostringstream out;
    {
      ProgressBar bar("render", c.total, &out, {milliseconds(1000), true}, clock.source());
      for (const auto& [atMs, index] : c.steps) {
        clock.now = Clock::time_point{} + milliseconds(atMs);
        bar.Replayed(Frame{}, index, OpRecord{});
      }
    }
    EXPECT_EQ(out.str(), c.shown);
  }
}

TEST(ProgressBar, NamesItselfInTenCharactersAndNeedsATerminal) {
  FakeClock clock;
  std::ostringstream terminal;
  {
    ProgressBar bar("a name longer than ten", 1, &terminal, clock.source());
    ProgressBar none("render", 1, nullptr, clock.source());
    clock.now += milliseconds(1000);
    bar.Replayed(Frame{}, 1, OpRecord{});
    none.Replayed(Frame{}, 1, OpRecord{});
  }
  EXPECT_EQ(terminal.str(), Bar("a name lon", 30, 100) + kWipe);
}

// Another line written on the terminal (an error of --out-dir) takes the
// bar off first, and the bar comes back at once; lines have nothing to
// take off and count what their style says.
TEST(ProgressBar, MakesRoomForAnotherLineAndComesBack) {
  FakeClock clock;
  std::ostringstream terminal, lines;
  {
    ProgressBar bar("files", 10, &terminal, clock.source());
    ProgressBar line("files", 10, &lines, {milliseconds(0), true, "files"}, clock.source());
    clock.now += milliseconds(1000);
    for (ProgressBar* b : {&bar, &line}) {
      b->show(1);
      b->wipe();
      clock.now += milliseconds(1);
      b->show(2);
    }
  }
  EXPECT_EQ(terminal.str(), Bar("files", 3, 10) + kWipe + Bar("files", 6, 20) + kWipe);
  EXPECT_EQ(lines.str(), "files: 1 of 10 files (10%)\n");
}

}  // namespace
}  // namespace velmora::render
