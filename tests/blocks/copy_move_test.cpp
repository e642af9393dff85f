#include <gtest/gtest.h>

#include "design/records.h"
#include "tests/blocks/block_scenes.h"

namespace velmora::blocktest {
using support::TextAt;
}

namespace velmora {
namespace {

using namespace blocktest;

constexpr int kCopying = 4, kMoving = 5;

// A block of colour 2 with a stripe of colour 1, and a box of colour 3
// elsewhere to drop onto.
const std::vector<OpRecord> kScene = {
    records::FilledBox(40, 30, 70, 50, 2),
    records::FilledBox(40, 40, 70, 42, 1),
    records::FilledBox(200, 120, 260, 170, 3),
};
constexpr int kFirstToolRecord = 4;

TEST(CopyMove, TakeDragAndDrop) {
  struct Case {
    int item;
    int dropX, dropY;
    int sourceColour;  // what the source shows afterwards
    int dropColour;    // the block's colour 2 as dropped
    const char* kinds;
  };
  const Case cases[] = {
      {kCopying, 120, 60, 2, 2, "9 12"},           // onto colour 0: the block as taken
      {kCopying, 210, 130, 2, 0x2 ^ 0x3, "9 12"},  // onto colour 3: the exclusive-or
      {kMoving, 120, 60, 0, 2, "10 11 11 11 11 11 12"},
  };
  for (const Case& c : cases) {
    auto run =
        RunScript(StartIn(1, c.item) + Click("left", 70, 50) +
                      DragRight({{40, 30}, {80, 40}, {100, 50}, {c.dropX, c.dropY}}) + Settle(),
                  WithRecords(kScene));
    const Screen& s = run.screen();
    EXPECT_EQ(s.pixel(45, 35), c.sourceColour) << c.item;
    EXPECT_EQ(s.pixel(c.dropX + 5, c.dropY + 5), c.dropColour) << c.item;
    EXPECT_EQ(s.pixel(c.dropX + 5, c.dropY + 11), 1 ^ (c.dropColour ^ 2)) << c.item;  // the stripe
    EXPECT_EQ(s.pixel(c.dropX + 31, c.dropY + 5), c.dropColour == 2 ? 0 : 3) << c.item;
    EXPECT_EQ(TextAt(s, 1, 33, 7), c.item == kMoving ? "MOVE TO" : "COPY TO") << c.item;
    const std::string kinds = KindsFrom(run.p(), kFirstToolRecord);
    // The number of drag steps depends on the pace; their shape does not.
    if (c.item == kMoving)
      EXPECT_TRUE(kinds.starts_with("10 11 11") && kinds.ends_with(" 11 12")) << kinds;
    else
      EXPECT_EQ(kinds, c.kinds);
    const OpRecord take = run.p().log.record(kFirstToolRecord);
    EXPECT_EQ((std::vector<int>{take.p1, take.p2, take.p3, take.p4, take.p5}),
              (std::vector<int>{70, 50, 40, 30, 0}));
    const OpRecord drop = run.p().log.record(run.p().log.recordCount());
    EXPECT_EQ(drop.p3, c.dropX);
    EXPECT_EQ(drop.p4, c.dropY);
    EXPECT_EQ(static_cast<int>(run.p().SelectState), 3);
  }
}

TEST(CopyMove, RepeatedStampingDragsTheSameBlockWithoutANewTake) {
  auto run = RunScript(StartIn(1, kCopying) + Click("left", 70, 50) + Click("right", 40, 30) +
                           DragRight({{100, 100}}) + DragRight({{150, 20}}) + Settle(),
                       WithRecords(kScene));
  // The first drop, at the take itself, cleared the source.
  EXPECT_EQ(run.screen().pixel(45, 35), 0);
  EXPECT_EQ(run.screen().pixel(105, 105), 2);
  EXPECT_EQ(run.screen().pixel(155, 25), 2);
  EXPECT_EQ(KindsFrom(run.p(), kFirstToolRecord), "9 12 12 12");
}

TEST(CopyMove, RightPressBeforeAnyTakeDragsTheScreenUnderTheMenu) {
  // The block held is the first menu's saved area, 98 by 114 from (111, 44).
  const std::vector<OpRecord> underMenu = {records::FilledBox(120, 50, 130, 60, 3)};
  auto run =
      RunScript(StartIn(1, kCopying) + DragRight({{10, 60}}) + Settle(), WithRecords(underMenu));
  const Screen& s = run.screen();
  EXPECT_EQ(s.pixel(10 + 9, 60 + 6), 3);
  EXPECT_EQ(s.pixel(10 + 19, 60 + 16), 3);
  EXPECT_EQ(s.pixel(10 + 20, 60 + 17), 0);
  EXPECT_EQ(run.p().MainBlock.widthPixels(), 98);
  EXPECT_EQ(run.p().MainBlock.heightPixels(), 114);
  EXPECT_EQ(KindsFrom(run.p(), 2), "12");
  EXPECT_EQ(static_cast<int>(run.p().SelectState), 0);
}

// A right press short enough for the drag's first read to find it released.
std::string TapRight(int x, int y) {
  return MoveTo(x, y) + "press right\nwait 2\nrelease\nwait 400\n";
}

TEST(CopyMove, MoveReleasedAtOnceStillRecordsOneStepAndTheDrop) {
  auto run = RunScript(StartIn(1, kMoving) + Click("left", 70, 50) + TapRight(40, 30) + Settle(),
                       WithRecords(kScene));
  EXPECT_EQ(KindsFrom(run.p(), kFirstToolRecord), "10 11 12");
  const OpRecord step = run.p().log.record(kFirstToolRecord + 1);
  EXPECT_EQ((std::vector<int>{step.p1, step.p2, step.p3, step.p4}),
            (std::vector<int>{0, 0, 40, 30}));
  // Erased at the second corner, dropped there again: the block is back.
  EXPECT_EQ(run.screen().pixel(45, 35), 2);
}

TEST(CopyMove, DragLeavesTheAnchorWhereItsWaitCounted) {
  struct Case {
    int item;
    int speedAnswer;  // -1000: ButtonDelay left at its start value 30
    int anchorY;
  };
  // The move waits ButtonDelay / 5 (rounded) pixel calls counted in
  // AnchorY: 30 gives 6 and leaves 7; 0 and negative delays leave 1.
  const Case cases[] = {{kCopying, -1000, 201}, {kMoving, -1000, 7}, {kMoving, 0, 1},
                        {kMoving, 2, 5},        {kMoving, 3, 7},     {kMoving, -1, 1},
                        {kCopying, 9, 201}};
  for (const Case& c : cases) {
    const std::string speed = c.speedAnswer == -1000 ? "" : AnswerSpeed(c.speedAnswer);
    auto run = RunScript(InLineTool(speed + ChooseSecondMenuItem(c.item)) + Click("left", 70, 50) +
                         Click("right", 40, 30) + Settle());
    EXPECT_EQ(run.p().AnchorY, c.anchorY) << c.item << " " << c.speedAnswer;
    EXPECT_EQ(run.p().AnchorX, 70);
  }
}

TEST(CopyMove, BlockTooLargeForTheBufferDragsWhatItHeld) {
  // 312 by 189 units does not fit the 4,501 words of MainBlock in any display.
  for (int display : {1, 2, 3}) {
    auto run =
        RunScript(StartIn(display, kMoving) + Click("left", 315, 196) + TapRight(4, 8) + Settle(),
                  WithRecords(kScene));
    Program& p = run.p();
    EXPECT_EQ(static_cast<int>(p.SelectState), 3) << display;
    EXPECT_EQ(KindsFrom(p, kFirstToolRecord), "10 11 12") << display;
    // Still the area that was under the menu.
    EXPECT_EQ(p.MainBlock.heightPixels(), 114) << display;
    EXPECT_EQ(At(run.screen(), 45, 35), display == 2 ? 1 : 2) << display;
  }
}

TEST(CopyMove, MoveAtTheEndOfTheLogKeepsItsDropOrNothing) {
  struct Case {
    int countBefore;
    int countAfter;         // after the next poll
    const char* keptKinds;  // the kinds of the move kept at the log's end
  };
  // Steps are recorded while they leave room for the drop within the 2000
  // records kept; a move whose drop does not fit is not kept at all.
  const Case cases[] = {
      {1990, 2000, "10 11 11 11 11 11 11 11 11 12"},
      {1997, 2000, "10 11 12"},
      {1998, 2000, "10 12"},
      {1999, 1999, ""},
      {2000, 2000, ""},
  };
  for (const Case& c : cases) {
    auto fill = [&c](Program& p) {
      for (int i = 0; i < c.countBefore; ++i) p.log.Append(records::Line(0, 0, 0, 0, 0));
    };
    // A long drag: more steps than the log has room for.
    auto run =
        RunScript(InLineTool(ChooseSecondMenuItem(kMoving)) + Click("left", 70, 50) +
                      DragRight({{40, 30}, {50, 30}, {60, 30}, {70, 30}, {80, 30}}) + Settle(),
                  fill);
    const Program& p = run.p();
    EXPECT_EQ(p.log.recordCount(), c.countAfter) << c.countBefore;
    const std::string kept = KindsFrom(p, c.countBefore + 1);
    if (c.countBefore == 1990)
      EXPECT_TRUE(kept.starts_with("10 11") && kept.ends_with(" 12")) << kept;
    else
      EXPECT_EQ(kept, c.keptKinds) << c.countBefore;
    EXPECT_EQ(p.log.kind(c.countBefore), 1) << c.countBefore;  // nothing before it touched
  }
}

// The drag goes on only while the right button alone is held: pressing the
// left one too ends it, and the block is dropped where both were first
// seen, not where the buttons are let go.
TEST(CopyMove, BothButtonsEndTheDrag) {
  for (int item : {kCopying, kMoving}) {
    auto run = RunScript(StartIn(1, item) + Click("left", 70, 50) + MoveTo(40, 30) +
                             "press right\nwait 40\n" + MoveTo(100, 100) +
                             "press both\nwait 40\nmove 300 150\nwait 40\nrelease\nwait 500\n",
                         WithRecords(kScene));
    const Program& p = run.p();
    int drop = 0;
    for (int i = kFirstToolRecord; i <= p.log.recordCount(); ++i)
      if (p.log.kind(i) == 12) drop = i;
    ASSERT_NE(drop, 0) << item;
    EXPECT_EQ(p.log.record(drop).p3, 100) << item;
    EXPECT_EQ(p.log.record(drop).p4, 100) << item;
    EXPECT_EQ(drop, p.log.recordCount()) << item;  // nothing after it
  }
}

}  // namespace
}  // namespace velmora
