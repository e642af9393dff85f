#include "design/rose.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "design/kinds.h"
#include "design/records.h"
#include "platform/block.h"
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

// The walk seeks any step and moves on by any number of steps, turning
// its angles for moves up to its longest and working them afresh beyond:
// every point it gives is the plain point, at the fields' ends too.
TEST(RoseWalk, EveryMoveGivesThePlainPoint) {
  struct Case {
    int cx, cy, r, n;
  };
  const Case cases[] = {{160, 100, 32767, 32767}, {-32768, 32767, 32767, -32768},
                        {160, 100, 32767, 3},     {5, 5, 1, 32767},
                        {300, 190, 5215, 32767},  {0, 0, kRoseFastRadius, kRoseFastPetals},
                        {17, -40, 999, -63},      {32767, -32768, 12345, -999}};
  const int64_t moves[] = {
      1,   2, 37, RoseWalk::kLongestMove - 1, RoseWalk::kLongestMove, RoseWalk::kLongestMove + 1,
      1000};
  std::mt19937 rng(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "R " << c.r << ", N " << c.n);
    const int64_t last = RoseLastStep(c.r);
    RoseWalk walk(c.cx, c.cy, c.r, c.n);
    for (int k = 0; k < 3000; ++k) {
      if (k % 200 == 0) {
        walk.seek(std::uniform_int_distribution<int64_t>(0, last)(rng));
      } else {
        const int64_t move = moves[std::uniform_int_distribution<size_t>(0, 6)(rng)];
        if (walk.step() + move > last)
          walk.seek(0);
        else
          walk.advance(move);
      }
      int64_t x, y;
      PlainRosePoint(c.cx, c.cy, c.r, c.n, walk.step(), x, y);
      ASSERT_EQ(std::make_pair(walk.x(), walk.y()), std::make_pair(x, y)) << "step " << walk.step();
    }
  }
}

// What a screen shows before a rose: blank but for text and a number
// waiting on the top row; stripes and boxes in every colour; or nothing
// but the rose's own colour, bar a few pixels.
enum class Scene { Text, Stripes, AllButAFew };

void DrawScene(Screen& s, Scene scene, int colour) {
  if (scene == Scene::Stripes) {
    for (int x = 0, i = 0; x <= 319; x += 3 + i % 4, ++i) s.DrawWholeLine(x, 0, x, 199, i % 16);
    for (int k = 0; k < 12; ++k) {
      const int x = (k * 53) % 290, y = (k * 37) % 180;
      s.FillBox(x, y, x + 9 + k, y + 6 + k % 5, 1 + k % 3);
    }
  }
  if (scene == Scene::AllButAFew) {
    s.FillBox(0, 0, 319, 199, colour);
    for (const auto& [x, y] : {std::pair{0, 0},
                               {319, 199},
                               {3, 150},
                               {200, 7},
                               {161, 100},
                               {0, 101},
                               {319, 100},
                               {160, 0},
                               {160, 199}})
      s.SetPixel(x, y, colour == 0 ? 1 : 0);
    return;
  }
  s.MoveTextCursor(1, 1);
  s.PrintText("rose", false);
  s.MoveTextCursor(1, 25);
  s.PrintNumber(1234, true);  // waits to be drawn
}

// Told that nobody sees its steps, a rose leaves out every line that can
// change no pixel, and the lines through its centre come first: it leaves
// the same screen, in every display, on every scene, through the normal
// window, views whose units are many pixels or a fraction of one, and a
// viewport short of the screen. The roses are those the fields' ends give:
// radius 32767 and petal counts that repeat every few steps or never,
// centres on the screen, near it and far off, colours 0 and above the top;
// small circles off the screen that just reach each of its edges; and
// circles whose tops run into the screen from either side a unit a step,
// the fastest a point of theirs moves.
TEST(UnseenRoseRenderer, LeavesThePlainPixels) {
  struct Case {
    int cx, cy, r, colour, n;
  };
  const Case cases[] = {{160, 100, 32767, 3, 32767},
                        {160, 100, 32767, 3, -32768},
                        {133, -26, 32699, 0, 644},
                        {210, 40, 32594, 7, 3707},
                        {160, 100, 32767, 1, 3},
                        {160, 100, 32767, 2, 0},
                        {-20000, 100, 32767, 1, 32767},
                        {-1000, 100, 32767, 2, 12345},
                        {-32768, 32767, 20000, 2, 7},
                        {32767, -32768, 32767, 1, -1},
                        {300, 190, 5215, 2, 32767},
                        {160, 100, 10430, 3, 32767},
                        {80, 60, 32767, 15, 25736},
                        {5, 5, 1, 3, 32767},
                        {100, 100, 50, 1, 0},
                        {0, 0, 0, 3, 5},
                        {50, 50, -5, 3, 3},
                        {-50, 100, 50, 1, 0},
                        {369, 100, 50, 1, 0},
                        {160, -40, 50, 1, 0},
                        {160, 239, 50, 1, 0},
                        {330, -26114, 32767, 1, 0},
                        {-11, -26114, 32767, 1, 0}};
  struct View {
    double left, top, right, bottom;
    bool shortViewport;
  };
  const View views[] = {{0, 0, 319, 199, false},
                        {100, 60, 139, 84, false},
                        {-2000, -1500, 2000, 1500, false},
                        {0, 0, 319, 199, true}};
  for (const int mode : {1, 2, 7}) {
    for (const View& v : views) {
      for (const Scene scene : {Scene::Text, Scene::Stripes, Scene::AllButAFew}) {
        if (v.left != 0 && scene != Scene::Stripes) continue;
        for (const Case& c : cases) {
          SCOPED_TRACE(testing::Message()
                       << "mode " << mode << ", view " << v.left
                       << (v.shortViewport ? " short" : "") << ", scene " << static_cast<int>(scene)
                       << ", rose " << c.cx << "," << c.cy << " R " << c.r << " colour " << c.colour
                       << " N " << c.n);
          const OpRecord rose = records::Rose(c.cx, c.cy, c.r, c.colour, c.n, 0);
          std::vector<int> left[2];
          for (const bool unseen : {false, true}) {
            auto screen = support::ProgramScreen(mode);
            DrawScene(*screen, scene, c.colour);
            if (v.shortViewport) screen->SetViewport(40, 20, screen->width() - 41, 179);
            screen->SetLogicalWindow(v.left, v.top, v.right, v.bottom);
            Block mainBlock(0), secondBlock(0);
            DrawRecord(DrawTarget{*screen, mainBlock, secondBlock, 8, nullptr, unseen}, rose);
            // The top row's cells are drawn again where the rose drew on them.
            screen->MoveTextCursor(1, 1);
            screen->PrintText("rose", false);
            left[unseen] = support::Pixels(*screen);
          }
          ASSERT_TRUE(left[0] == left[1]);
        }
      }
    }
  }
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
