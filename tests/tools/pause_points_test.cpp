// Every counted pause after a recorded operation, seen as it is made: its
// point, its number of pixel calls, SetPixel or ResetPixel, and its step;
// and the pass waits of both menus. One table over the tools.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/timing.h"
#include "tests/support/run_program.h"
#include "tests/tools/tool_scripts.h"

namespace velmora {
namespace {

using std::chrono::microseconds;
using support::ChooseMenuItem;
using support::ChooseSecondMenuItem;
using support::InLineTool;
using tool_tests::Click;
using tool_tests::MoveTo;

struct PixelPause {
  int afterRecord;  // the record count when the pause was made
  double x, y;
  int64_t calls;
  bool set;
  microseconds step;
};

struct CountedWait {
  int64_t steps;
  microseconds step;
};

class PauseLog final : public Platform::PauseWatch {
 public:
  explicit PauseLog(const Program& p) : p_(p) {}
  void pixelPause(double x, double y, int64_t calls, bool set, microseconds step) override {
    pixels.push_back({p_.log.recordCount(), x, y, calls, set, step});
  }
  void emptyCount(int64_t steps, microseconds step) override { waits.push_back({steps, step}); }
  std::vector<PixelPause> pixels;
  std::vector<CountedWait> waits;

 private:
  const Program& p_;
};

struct Expected {
  int kind;  // of the record the pause follows
  double x, y;
  int64_t calls;
  bool set;
  microseconds step = timing::kToolPauseStep;
  bool beforeItsRecord = false;  // the move drag pauses, then records its step
};

struct Case {
  const char* name;
  std::string script;  // from the line tool
  std::vector<Expected> pauses;
};

constexpr bool kSet = true, kReset = false;

std::vector<Case> Cases() {
  const std::string anchor = Click("left", 300, 100);
  const std::string shape = Click("right", 400, 150);
  const std::string speed5 = ChooseSecondMenuItem(9) + "type 5\nkey Enter\nwait 1000\n";
  return {
      {"line", shape, {{1, 0, 0, 15, kSet}}},
      {"line at ButtonDelay 50", speed5 + shape, {{1, 0, 0, 25, kSet}}},
      {"circle", "key F2\nwait 20\n" + anchor + shape, {{3, 0, 1, 31, kReset}}},
      {"circle at ButtonDelay 50",
       speed5 + "key F2\nwait 20\n" + anchor + shape,
       {{3, 0, 1, 51, kReset}}},
      {"box", "key F4\nwait 20\n" + anchor + shape, {{4, 2, 1, 31, kReset}}},
      {"filled box", "key F3\nwait 20\n" + anchor + shape, {{5, 1, 0, 31, kReset}}},
      {"ellipse", "key F8\nwait 20\n" + anchor + shape, {{2, 2, 1, 31, kReset}}},
      {"paint",
       "key F6\nwait 20\n" + MoveTo(40, 150) + "press left\nwait 5\nrelease\nwait 300\n" + shape,
       {{7, 2, 1, 31, kReset}}},
      {"tiling",
       ChooseMenuItem(8) + MoveTo(60, 150) + "press left\nwait 5\nrelease\nwait 600\n" + shape,
       {{8, 1, 1, 31, kReset}}},
      {"animation",
       ChooseSecondMenuItem(6) + Click("left", 100, 92) + Click("right", 80, 80) +
           Click("left", 240, 104) + Click("right", 200, 80) + anchor + shape,
       {{15, 5, 6, 31, kSet},
        {16, 6, 5, 31, kReset},
        {17, 4, 5, 31, kReset},
        {18, 5, 4, 31, kReset}}},
      // Every step of the move drag: ButtonDelay / 5 calls at the short step.
      {"move drag",
       ChooseSecondMenuItem(5) + Click("left", 100, 92) + MoveTo(80, 80) +
           "press right\nwait 40\nmove 200 100\nwait 40\nrelease\nwait 200\n",
       {{11, 1, 6, 6, kReset, timing::kPixelPauseStep, true}}},
  };
}

TEST(PausePoints, EachRecordedOperationPausesAtItsPointForItsCount) {
  for (const Case& c : Cases()) {
    PauseLog* watch = nullptr;
    std::unique_ptr<PauseLog> owned;
    auto run = support::RunScript(InLineTool(c.script + "wait 500\n"), [&](Program& p) {
      owned = std::make_unique<PauseLog>(p);
      watch = owned.get();
      p.pauseWatch = watch;
    });
    Program& p = run.p();
    int checked = 0;
    for (int slot = 1; slot <= p.log.recordCount(); ++slot) {
      const int kind = p.log.kind(slot);
      for (const Expected& e : c.pauses) {
        if (e.kind != kind) continue;
        ++checked;
        std::vector<PixelPause> after;
        for (const PixelPause& pause : watch->pixels)
          if (pause.afterRecord == (e.beforeItsRecord ? slot - 1 : slot)) after.push_back(pause);
        ASSERT_EQ(after.size(), 1u) << c.name << ", record " << slot << " of kind " << kind;
        const PixelPause& got = after.front();
        EXPECT_EQ(got.x, e.x) << c.name << ", kind " << kind;
        EXPECT_EQ(got.y, e.y) << c.name << ", kind " << kind;
        EXPECT_EQ(got.calls, e.calls) << c.name << ", kind " << kind;
        EXPECT_EQ(got.set, e.set) << c.name << ", kind " << kind;
        EXPECT_EQ(got.step, e.step) << c.name << ", kind " << kind;
      }
    }
    EXPECT_GE(checked, static_cast<int>(c.pauses.size())) << c.name;
    p.pauseWatch = nullptr;
  }
}

// Each pass of a menu's tracking loop ends in its count of steps: 501 in the
// first menu, 801 in the second, each at the menu's own step.
TEST(PausePoints, MenuPassesWaitTheirCountOfSteps) {
  std::unique_ptr<PauseLog> watch;
  auto run = support::RunScript(InLineTool(ChooseMenuItem(12) + "wait 500\n"), [&](Program& p) {
    watch = std::make_unique<PauseLog>(p);
    p.pauseWatch = watch.get();
  });
  int first = 0, second = 0;
  for (const CountedWait& w : watch->waits) {
    if (w.step == timing::kFirstMenuPassStep) {
      EXPECT_EQ(w.steps, 501);
      ++first;
    }
    if (w.step == timing::kSecondMenuPassStep) {
      EXPECT_EQ(w.steps, 801);
      ++second;
    }
  }
  EXPECT_GE(first, 12);  // one a pass, twelve items down
  EXPECT_GE(second, 3);
  run.p().pauseWatch = nullptr;
}

}  // namespace
}  // namespace velmora
