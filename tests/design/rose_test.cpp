#include "design/rose.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::ChooseDisplay;
using support::RunScript;
using support::Settle;
using Points = std::vector<std::pair<int64_t, int64_t>>;

Points Rose(int cx, int cy, int r, int n) {
  Points points;
  RosePoints(cx, cy, r, n, [&](int64_t x, int64_t y) { points.emplace_back(x, y); });
  return points;
}

TEST(RosePoints, WorkedExampleComesOutPointForPoint) {
  const Points points = Rose(160, 100, 20, 3);
  ASSERT_EQ(points.size(), 127u);  // M = 126
  const Points first = {{180, 100}, {180, 101}, {179, 102}, {178, 102},
                        {177, 103}, {175, 103}, {171, 103}, {169, 103}};
  EXPECT_EQ(Points(points.begin(), points.begin() + 8), first);
  const Points last = {{179, 99}, {180, 99}, {180, 100}};
  EXPECT_EQ(Points(points.end() - 3, points.end()), last);
}

TEST(RosePoints, NoPetalsIsASquashedCircle) {
  int64_t across = 0, down = 0;
  for (auto [x, y] : Rose(160, 100, 50, 0)) {
    across = std::max<int64_t>(across, std::llabs(x - 160));
    down = std::max<int64_t>(down, std::llabs(y - 100));
  }
  EXPECT_EQ(across, 50);
  EXPECT_EQ(down, 40);
}

TEST(RosePoints, NegativePetalsDrawTheSameCurve) {
  EXPECT_EQ(Rose(100, 90, 37, -5), Rose(100, 90, 37, 5));
  EXPECT_EQ(Rose(100, 90, 37, -4), Rose(100, 90, 37, 4));
}

TEST(RosePoints, LargeRadiusAndPetalsDoNotOverflow) {
  const Points points = Rose(160, 100, 200, 32767);
  EXPECT_EQ(points.size(), 1258u);  // M = 1257
  for (auto [x, y] : points) {
    EXPECT_LE(std::llabs(x - 160), 200);
    EXPECT_LE(std::llabs(y - 100), 160);
  }
}

Points PlainRose(int cx, int cy, int r, int n) {
  Points points;
  PlainRosePoints(cx, cy, r, n, [&](int64_t x, int64_t y) { points.emplace_back(x, y); });
  return points;
}

// The fast walk gives every point of the plain rule: every radius and
// petal count a design is likely to hold, a spread up to the fast walk's
// limits and beyond them, and negative radii.
TEST(RosePoints, FastWalkGivesThePlainPoints) {
  for (int r = -3; r <= 120; ++r)
    for (int n = -13; n <= 13; ++n)
      ASSERT_EQ(Rose(160, 100, r, n), PlainRose(160, 100, r, n)) << "R " << r << ", N " << n;
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> radius(1, kRoseFastRadius + 50);
  std::uniform_int_distribution<int> petals(-kRoseFastPetals - 5, kRoseFastPetals + 5);
  std::uniform_int_distribution<int> centre(-32768, 32767);
  for (int k = 0; k < 300; ++k) {
    const int r = radius(rng), n = petals(rng), cx = centre(rng), cy = centre(rng);
    ASSERT_EQ(Rose(cx, cy, r, n), PlainRose(cx, cy, r, n)) << "R " << r << ", N " << n;
  }
  EXPECT_EQ(Rose(0, 0, 32767, 32767), PlainRose(0, 0, 32767, 32767));
}

// Far beyond the fast limits, to the 16-bit ends of the radius, the petal
// count and the centre, the walk still gives the plain points.
TEST(RosePoints, FastWalkGivesThePlainPointsAtTheFieldsEnds) {
  struct Case {
    int cx, cy, r, n;
  };
  const Case cases[] = {
      {160, 100, 32767, 32767}, {160, 100, 32767, -32768}, {-32768, 32767, 20000, 7},
      {5, 5, 1, 32767},         {0, 0, 3001, 30000},       {32767, -32768, 12345, -999},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Rose(c.cx, c.cy, c.r, c.n), PlainRose(c.cx, c.cy, c.r, c.n))
        << "R " << c.r << ", N " << c.n;
}

TEST(RoseRenderer, RadiusZeroIsTheStartPointInTheColour) {
  auto screen = support::ProgramScreen(7);
  RoseRenderer(*screen, 50, 60, 0, 9, 3);
  int lit = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) lit += screen->pixel(x, y) != 0;
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(screen->pixel(50, 60), 9);
}

TEST(RoseTool, DrawsAndRecordsAndReplaysTheSamePixels) {
  // Menu item 3, a centre, a right click 20 units away, 3 petals.
  const std::string script =
      "move 320 100\n" + ChooseDisplay(1) +
      "move 4 2\nwait 40\nmove 4 12\nwait 100\nmove 4 22\nwait 100\nmove 4 32\nwait 100\n"
      "press left\nwait 10\nmove 320 100\nrelease\nwait 500\n"
      "press left\nwait 3\nrelease\nwait 20\nmove 360 100\nwait 10\npress right\nwait 3\n"
      "release\nwait 20\ntype 3\nkey Enter\nwait 30\n" +
      Settle();
  auto run = RunScript(script);
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.record(1), (OpRecord{13, 160, 100, 20, 1, 3, 0, "A"}));
  auto reference = support::ProgramScreen(1);
  reference->SetPixel(160, 100, 1);  // the centre click's own dot
  RoseRenderer(*reference, 160, 100, 20, 1, 3);
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(p.screen.pixel(x, y), reference->pixel(x, y)) << x << "," << y;

  // Both buttons: the replay draws the same curve (without the unrecorded dot).
  auto replayed = RunScript(script + "press both\nwait 5\nrelease\nwait 100\n" + Settle());
  reference->SetPixel(160, 100, 0);
  RoseRenderer(*reference, 160, 100, 20, 1, 3);
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(replayed.screen().pixel(x, y), reference->pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace velmora
