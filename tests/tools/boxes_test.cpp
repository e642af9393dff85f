#include "tools/boxes.h"

#include <gtest/gtest.h>

#include "design/records.h"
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
using tool_tests::MoveTo;

// Slot 1 last held an ellipse whose p6 was 77: a box written there keeps it.
void SlotOneHeldAnEllipse(Program& p) {
  p.log.Append(records::Ellipse(1, 1, 1, 1, 1, 77));
  p.log.DropLast(1);
}

// A point of the menu's outer frame: lit while the menu's picture is on the
// screen.
constexpr int kMenuFrameX = 112;
constexpr int kMenuFrameY = 100;

TEST(BoxTools, EntriesLabelsAndTheRecordWrittenFieldByField) {
  struct Case {
    const char* name;
    std::string enter;
    int16_t kind;
    const char* label;
    bool menuRestored;
  };
  // The key entries are pressed with the menu open (the pointer moved out of
  // the corner along the top row, which leaves the highlight alone): they
  // start at once and leave its picture on the screen.
  const std::string menuOpen = "move 4 2\nwait 40\nmove 300 2\nwait 20\n";
  const Case cases[] = {
      {"F3", menuOpen + "key F3\nwait 30\n", 5, "fillbox", false},
      {"F4", menuOpen + "key F4\nwait 30\n", 4, "box    ", false},
      {"FILLBOX menu", ChooseMenuItem(4), 5, "fillbox", true},
      {"BOX menu", ChooseMenuItem(5), 4, "box    ", true},
  };
  for (const Case& c : cases) {
    auto run = RunScript(
        InLineTool(c.enter + Click("left", 40, 160) + Click("right", 180, 190) + Settle()),
        SlotOneHeldAnEllipse);
    Program& p = run.p();
    Screen& s = run.screen();
    ASSERT_EQ(p.log.recordCount(), 1) << c.name;
    EXPECT_EQ(p.log.record(1), (OpRecord{c.kind, 20, 160, 90, 190, 1, 77, ""})) << c.name;
    EXPECT_EQ(TextAt(s, 1, 33, 7), c.label) << c.name;
    EXPECT_EQ(s.pixel(20, 160), 1) << c.name;
    EXPECT_EQ(s.pixel(90, 190), 1) << c.name;
    EXPECT_EQ(s.pixel(50, 175), c.kind == 5 ? 1 : 0) << c.name;  // inside
    EXPECT_EQ(s.pixel(kMenuFrameX, kMenuFrameY) == 0, c.menuRestored) << c.name;
  }
}

TEST(BoxTools, RectangleFromTheAnchorToThePointer) {
  struct Case {
    const char* name;
    std::string script;
    OpRecord record;
  };
  const Case cases[] = {
      {"one point at the anchor",
       "key F4\nwait 20\n" + Click("left", 200, 100) + Click("right", 200, 100),
       {4, 100, 100, 100, 100, 1, 0, ""}},
      {"corners in the other order",
       "key F3\nwait 20\n" + Click("left", 400, 150) + Click("right", 200, 50),
       {5, 200, 150, 100, 50, 1, 0, ""}},
      // The line tool's dot left the anchor at (50, 60).
      {"from the anchor the line tool left",
       Click("left", 100, 60) + "key F4\nwait 20\n" + Click("right", 300, 90),
       {4, 50, 60, 150, 90, 1, 0, ""}},
  };
  for (const Case& c : cases) {
    auto run = RunScript(InLineTool(c.script + Settle()));
    Program& p = run.p();
    const int n = p.log.recordCount();
    ASSERT_GE(n, 1) << c.name;
    EXPECT_EQ(p.log.record(n), c.record) << c.name;
    EXPECT_EQ(p.screen.pixel(c.record.p3, c.record.p4), 1) << c.name;
  }
  // The one-point rectangle is that point alone.
  auto run = RunScript(InLineTool(cases[0].script + Settle()));
  int set = 0;
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) set += run.screen().pixel(x, y) != 0;
  EXPECT_EQ(set, 1);
}

TEST(BoxTools, LeftDragLeavesATrailOfUnrecordedAnchorPoints) {
  const std::string drag = "key F4\nwait 20\n" + MoveTo(40, 150) + "press left\nwait 10\n" +
                           MoveTo(60, 150) + MoveTo(80, 150) + MoveTo(100, 150) +
                           "release\nwait 20\n" + Click("right", 200, 190);
  auto run = RunScript(InLineTool(drag + Settle()));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.record(1), (OpRecord{4, 50, 150, 100, 190, 1, 0, ""}));
  for (int x : {20, 30, 40}) EXPECT_EQ(p.screen.pixel(x, 150), 1) << x;
  EXPECT_EQ(p.screen.pixel(25, 150), 0);
  for (int display : {1, 2, 3})
    ExpectReplayGivesTheSamePixels(drag, display, {{20, 150}, {30, 150}, {40, 150}});
}

TEST(BoxTools, HeldRightButtonDrawsEveryPassSpacedByThePause) {
  const std::string hold = "key F3\nwait 20\n" + Click("left", 100, 100) + MoveTo(300, 150) +
                           "press right\nwait 3500\nrelease\nwait 10\n";
  auto run = RunScript(InLineTool(hold));
  const int fast = run.p().log.recordCount();
  EXPECT_GE(fast, 8);  // a pass is a poll (2 ms) and 31 steps of 12 ms
  EXPECT_LE(fast, 12);
}

TEST(BoxTools, ReplayGivesTheSamePixels) {
  const std::string boxes = "key F3\nwait 20\n" + Click("left", 60, 40) + Click("right", 200, 90) +
                            Click("right", 20, 190) + "key F4\nwait 20\n" +
                            Click("right", 400, 150) + Click("left", 500, 20) +
                            Click("right", 630, 196) + Click("right", 500, 20);
  for (int display : {1, 2, 3}) ExpectReplayGivesTheSamePixels(boxes, display);
}

}  // namespace
}  // namespace velmora
