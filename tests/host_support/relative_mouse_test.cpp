// The captured pointer's arithmetic: relative motion at the driver's mickey
// ratio, the edges, and the buttons as the program reads them.
#include "host_support/relative_mouse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

struct Motion {
  int dx, dy;
};

TEST(RelativeMouse, MovesMickeysTimesEightByTheRatioAndKeepsTheRest) {
  struct Case {
    const char* name;
    int ratioX, ratioY;  // 0: the driver's default, 8 and 16
    std::vector<Motion> motions;
    int x, y;
  };
  const Case cases[] = {
      {"default: a pixel across, two down", 0, 0, {{1, 1}, {0, 1}}, 321, 101},
      {"default: half a position down waits", 0, 0, {{0, 1}}, 320, 100},
      {"ratio 1: eight positions a mickey", 1, 1, {{2, -3}}, 336, 76},
      {"ratio 0 counts as 1", 0, -5, {{0, 1}}, 320, 108},
      {"ratio 3: the rest carries over", 3, 3, {{1, 1}, {1, 1}, {1, 1}}, 328, 108},
      {"back and forth leaves no drift", 5, 5, {{1, 0}, {-1, 0}, {1, 0}, {-1, 0}}, 320, 100},
      {"left: the rest is kept toward zero", 16, 16, {{-1, 0}, {-1, 0}, {-1, 0}}, 319, 100},
      {"right edge: motion beyond it lost", 8, 8, {{400, 0}, {-1, 0}}, 638, 100},
      {"top edge: motion beyond it lost", 8, 16, {{0, -250}, {0, 2}}, 320, 1},
      {"bottom right corner", 1, 1, {{1000, 1000}}, 639, 199},
      {"an edge drops the rest", 16, 16, {{641, 0}, {-1, 0}, {-1, 0}}, 638, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelativeMouse mouse;
    if (c.ratioX != 0 || c.ratioY != 0) mouse.setMickeyRatio(c.ratioX, c.ratioY);
    for (const Motion& m : c.motions) mouse.move(m.dx, m.dy);
    EXPECT_EQ(mouse.x(), c.x);
    EXPECT_EQ(mouse.y(), c.y);
  }
}

// Away from the edges the pointer moves exactly the mickeys times eight
// over the ratio, to within what the last motion left over, however the
// motion came in pieces.
TEST(RelativeMouse, PiecesAddUpToTheWholeMotion) {
  std::mt19937 random(7);
  for (const int ratio : {1, 3, 8, 16, 40}) {
    SCOPED_TRACE(ratio);
    RelativeMouse mouse;
    mouse.setMickeyRatio(ratio, ratio);
    int64_t total = 0;
    for (int i = 0; i < 200; ++i) {
      const int d = static_cast<int>(random() % 3) - 1;
      total += d;
      mouse.move(d, 0);
      ASSERT_GT(mouse.x(), 0);
      ASSERT_LT(mouse.x(), 639);
      const int64_t moved = mouse.x() - 320;
      EXPECT_LT(std::llabs(moved * ratio - total * 8), ratio) << i;
    }
  }
}

TEST(RelativeMouse, NewRatioOrCaptureDropsTheRest) {
  RelativeMouse a;
  a.move(0, 1);  // half a position down at 16
  a.setMickeyRatio(8, 16);
  a.move(0, 1);
  EXPECT_EQ(a.y(), 100);
  RelativeMouse b;
  b.move(0, 1);
  b.dropLeftover();
  b.move(0, 1);
  EXPECT_EQ(b.y(), 100);
  RelativeMouse c;
  c.move(0, 1);
  c.move(0, 1);
  EXPECT_EQ(c.y(), 101);
}

// Events in order, each read of the buttons as (held | pressed since the
// last read).
TEST(RelativeMouse, ButtonsAsTheProgramReadsThem) {
  struct Case {
    const char* name;
    std::string events;  // S swallow left, L/R press, l/r release, A release all, ? read
    std::vector<int> reads;
  };
  const Case cases[] = {
      {"held until released", "L??l?", {1, 1, 0}},
      {"a click between reads shows once", "Ll??", {1, 0}},
      {"both", "LR?r?l?", {3, 1, 0}},
      {"the capturing press is not seen", "SL?l?L?", {0, 0, 1}},
      {"only the swallowed button", "SR?", {2}},
      {"let go: every button up", "LR?A?", {3, 0}},
      {"let go: nothing swallowed after", "SA L?", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelativeMouse mouse;
    std::vector<int> reads;
    for (const char e : c.events) {
      switch (e) {
        case 'S':
          mouse.swallow(1);
          break;
        case 'L':
          mouse.press(1);
          break;
        case 'R':
          mouse.press(2);
          break;
        case 'l':
          mouse.release(1);
          break;
        case 'r':
          mouse.release(2);
          break;
        case 'A':
          mouse.releaseAll();
          break;
        case '?':
          reads.push_back(mouse.held() | mouse.takePressed());
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(reads, c.reads);
  }
}

}  // namespace
}  // namespace velmora
