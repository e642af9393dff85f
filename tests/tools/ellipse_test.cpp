#include "tools/ellipse.h"

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/tools/tool_scripts.h"

namespace velmora {
namespace {

using support::ChooseMenuItem;
using support::InLineTool;
using support::RunScript;
using support::Settle;
using support::TextAt;
using tool_tests::Click;
using tool_tests::ExpectReplayGivesTheSamePixels;

std::string Ellipse(int anchorX, int anchorY, int pointerX, int pointerY) {
  return Click("left", anchorX, anchorY) + Click("right", pointerX, pointerY);
}

TEST(EllipseTool, RadiusAndDistancesOfTheRecord) {
  struct Case {
    const char* name;
    int ax, ay, px, py;  // raw
    int16_t radius, dy, dx;
  };
  const Case cases[] = {
      {"at the anchor", 200, 100, 200, 100, 0, 0, 1},  // r before dx is raised
      {"straight right", 200, 100, 300, 100, 50, 0, 50},
      {"straight below", 200, 50, 200, 150, 100, 100, 1},
      {"100 by 50", 100, 60, 300, 110, 112, 50, 100},
      {"300 by 150", 20, 20, 620, 170, 335, 150, 300},  // squares pass 16 bits
  };
  for (const Case& c : cases) {
    auto run = RunScript(InLineTool("key F8\nwait 20\n" + Ellipse(c.ax, c.ay, c.px, c.py)));
    Program& p = run.p();
    ASSERT_EQ(p.log.recordCount(), 1) << c.name;
    const int16_t cx = static_cast<int16_t>(c.ax / 2);
    const int16_t cy = static_cast<int16_t>(c.ay);
    EXPECT_EQ(p.log.record(1), (OpRecord{2, cx, cy, c.radius, 1, c.dy, c.dx, "A"})) << c.name;
    EXPECT_EQ(p.EllipseRadius, c.radius) << c.name;
    EXPECT_EQ(p.EllipseDy, c.dy) << c.name;
    EXPECT_EQ(p.EllipseDx, c.dx) << c.name;
  }
}

TEST(EllipseTool, EntriesAndTheValuesOutliveTheTool) {
  for (const std::string& enter : {std::string("key F8\nwait 20\n"), ChooseMenuItem(2)}) {
    // The line tool's dot leaves the anchor at (50, 60); the right press
    // before any left one centres the ellipse there.
    auto run = RunScript(InLineTool(Click("left", 100, 60) + enter + Click("right", 300, 110) +
                                    "key F4\nwait 20\n" + Settle()));
    Program& p = run.p();
    ASSERT_EQ(p.log.recordCount(), 2);
    EXPECT_EQ(p.log.record(2), (OpRecord{2, 50, 60, 112, 1, 50, 100, "A"}));
    EXPECT_EQ(p.EllipseDx, 100);
    EXPECT_EQ(p.EllipseDy, 50);
    EXPECT_EQ(p.EllipseRadius, 112);
  }
  auto run = RunScript(InLineTool("key F8\nwait 20\n"));
  EXPECT_EQ(TextAt(run.screen(), 1, 33, 7), "ellipse");
}

// The horizontal reach is the radius in every display; the vertical one is
// checked in the 320-wide displays only (in the 640-wide one it follows
// the circle service's own vertical scale).
TEST(EllipseTool, AspectSetsTheShape) {
  for (int display : {1, 2, 3}) {
    // Centre (150, 100), pointer 100 right and 50 down: r 112, aspect 0.5.
    auto run = RunScript(
        InLineTool("key F8\nwait 20\n" + Ellipse(300, 100, 500, 150) + Settle(), display));
    Screen& s = run.screen();
    const int y = static_cast<int>(s.toPixelY(100));
    // A logical x is two pixels wide in the 640-wide display, and the
    // window's rounding may put the outline on either.
    auto lit = [&](int x, int py) {
      const int px = static_cast<int>(s.toPixelX(x));
      return s.pixel(px, py) != 0 || (display == 2 && s.pixel(px - 1, py) != 0);
    };
    EXPECT_TRUE(lit(150 + 112, y)) << display;
    EXPECT_TRUE(lit(150 - 112, y)) << display;
    EXPECT_FALSE(lit(150 + 114, y)) << display;
    if (display == 2) continue;
    EXPECT_TRUE(lit(150, 100 + 56)) << display;
    EXPECT_TRUE(lit(150, 100 - 56)) << display;
    EXPECT_FALSE(lit(150, 100 + 58)) << display;
  }
  // Straight below: aspect 100, a figure 100 high each way and one wide.
  auto run = RunScript(InLineTool("key F8\nwait 20\n" + Ellipse(300, 90, 300, 190) + Settle()));
  Screen& s = run.screen();
  EXPECT_NE(s.pixel(150, 190), 0);
  EXPECT_NE(s.pixel(150, 10) + s.pixel(149, 10) + s.pixel(151, 10), 0);
  EXPECT_EQ(s.pixel(147, 90), 0);
  EXPECT_EQ(s.pixel(153, 90), 0);
}

TEST(EllipseTool, ReplayGivesTheSamePixels) {
  const std::string ellipses = "key F8\nwait 20\n" + Ellipse(300, 100, 500, 150) +
                               Click("right", 320, 160) + Ellipse(100, 60, 100, 190) +
                               Ellipse(500, 30, 620, 30) + Ellipse(400, 150, 400, 150);
  for (int display : {1, 2, 3})
    ExpectReplayGivesTheSamePixels(ellipses, display, {{150, 100}, {50, 60}, {250, 30}});
}

}  // namespace
}  // namespace velmora
