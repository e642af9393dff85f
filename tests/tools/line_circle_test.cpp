#include "tools/line_circle.h"

#include <gtest/gtest.h>

#include "design/records.h"
#include "tests/support/run_program.h"

namespace velmora {
namespace {

using support::ChooseDisplay;
using support::InLineTool;
using support::RunScript;
using support::Settle;
using support::TextAt;

// A click of `button` at raw (x, y): short enough for one poll, then time
// for the tool's pause.
std::string Click(const std::string& button, int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 10\npress " + button +
         "\nwait 3\nrelease\nwait 400\n";
}

TEST(RoundedDistance, WithoutOverflow) {
  // The root of 96721 + 36864 is about 365.49, so it rounds down; the squares alone already exceed
  // 16 bits.
  EXPECT_EQ(RoundedDistance(311, 192), 365);  // (4, 4) to (315, 196)
  EXPECT_EQ(RoundedDistance(200, 0), 200);
  EXPECT_EQ(RoundedDistance(0, 0), 0);
  EXPECT_EQ(RoundedDistance(300, 150), 335);
  EXPECT_EQ(RoundedDistance(-32768, -32768), 32767);  // saturates, no wrap
}

TEST(LineTool, FirstRightClickDrawsFromTheOrigin) {
  auto run = RunScript(InLineTool(Click("right", 200, 100)));
  Program& p = run.p();
  ASSERT_GE(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.record(1), records::Line(0, 0, 100, 100, 1));
  EXPECT_EQ(p.screen.pixel(50, 50), 1);
  // The end of the segment becomes the anchor, so the next right click continues from there.
  EXPECT_EQ(p.AnchorX, 100);
}

TEST(LineTool, LeftClickThenRightClickGiveADotAndASegment) {
  auto run = RunScript(InLineTool(Click("left", 100, 60) + Click("right", 300, 90)));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 2);
  // The left click is recorded too, as a line whose two ends coincide.
  EXPECT_EQ(p.log.record(1), records::Line(50, 60, 50, 60, 1));
  EXPECT_EQ(p.log.record(2), records::Line(50, 60, 150, 90, 1));
  EXPECT_EQ(TextAt(p.screen, 1, 16, 8), "Memo   2");
}

TEST(LineTool, LeftPressIsFollowedUnclampedToTheRelease) {
  auto run =
      RunScript(InLineTool("move 100 100\nwait 10\npress left\nwait 10\nmove 639 199\n"
                           "wait 10\nrelease\nwait 40\n"));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 1);
  // Only the release position counts, not the press at raw 100. Raw 639 halves to 319.5 and rounds
  // to 320, one past the last column of a 320-wide screen.
  EXPECT_EQ(p.log.record(1), records::Line(320, 199, 320, 199, 1));
}

TEST(LineTool, HeldRightButtonDrawsAChainAndPauses) {
  auto run =
      RunScript(InLineTool("move 100 100\nwait 10\npress right\nwait 10\nmove 200 120\n"
                           "wait 400\nmove 300 100\nwait 400\nrelease\nwait 300\n"));
  Program& p = run.p();
  const int n = p.log.recordCount();
  ASSERT_GE(n, 3);
  for (int i = 2; i <= n; ++i) {
    EXPECT_EQ(p.log.record(i).p1, p.log.record(i - 1).p3);
    EXPECT_EQ(p.log.record(i).p2, p.log.record(i - 1).p4);
  }
  // Each segment is followed by 15 pixel steps of 12 ms and a poll of 2 ms,
  // so 810 ms of holding give fewer than ten segments.
  EXPECT_LT(n, 10);
}

TEST(CircleTool, LeftSetsTheCentreRightDrawsThroughThePointer) {
  auto run = RunScript(InLineTool("key F2\nwait 20\n" + Click("left", 200, 100) +
                                  Click("right", 300, 100) + Settle()));
  Program& p = run.p();
  // Setting the centre adds no record, unlike the line tool's left click.
  ASSERT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.record(1), records::Circle(100, 100, 50, 1));
  EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "circle ");
  EXPECT_EQ(p.screen.pixel(100, 100), 3);  // the unrecorded centre dot, default colour
  EXPECT_EQ(p.screen.pixel(150, 100), 1);  // the rightmost point
  // The vertical radius is 5/6 of 50: the lowest point is 42 below.
  EXPECT_EQ(p.screen.pixel(100, 142), 1);
  EXPECT_EQ(p.screen.pixel(100, 145), 0);
}

TEST(CircleTool, PointerOnTheCentreGivesRadiusZero) {
  auto run = RunScript(
      InLineTool("key F2\nwait 20\n" + Click("left", 300, 120) + Click("right", 300, 120)));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 1);
  // The degenerate circle is still recorded, with p3 holding the radius.
  EXPECT_EQ(p.log.record(1).p3, 0);
}

TEST(ToolNames, OverwriteEachOther) {
  auto run = RunScript(InLineTool("key F2\nwait 20\nkey F1\nwait 20\n"));
  // The blanks after the shorter name matter: without them the end of "circle" would remain, as
  // "linele".
  EXPECT_EQ(TextAt(run.screen(), 1, 33, 8), "line    ");
}

}  // namespace
}  // namespace velmora
