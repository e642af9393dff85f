#include <gtest/gtest.h>

#include "design/records.h"
#include "tests/blocks/block_scenes.h"

namespace velmora::blocktest {
using support::TextAt;
}

namespace velmora {
namespace {

using namespace blocktest;

constexpr int kAnimation = 6;

// Frame one: 11 by 7 units of colour 1 with a dot of colour 3; frame two:
// 21 by 13 units of colour 2. A box of colour 3 to stamp over.
const std::vector<OpRecord> kScene = {
    records::FilledBox(40, 40, 50, 46, 1),
    records::FilledBox(43, 42, 43, 42, 3),
    records::FilledBox(100, 40, 120, 52, 2),
    records::FilledBox(200, 100, 300, 190, 3),
};
constexpr int kFirstToolRecord = 5;

// Both frames cut out, each with its lower-right corner first; `pauseMs`
// more after each cut, for a pause longer than a click's wait.
std::string CutFrames(int pauseMs = 0) {
  const std::string pause = pauseMs > 0 ? "wait " + std::to_string(pauseMs) + "\n" : "";
  return Click("left", 50, 46) + Click("right", 40, 40) + pause + Click("left", 120, 52) +
         Click("right", 100, 40) + pause;
}

TEST(Animation, FramesOfDifferentSizesAreCutOutAndStampedWithOverwrite) {
  for (int display : {1, 2, 3}) {
    auto run = RunScript(StartIn(display, kAnimation) + CutFrames() + Click("left", 210, 110) +
                             Click("right", 250, 150) + Click("left", 150, 20) + Settle(),
                         WithRecords(kScene));
    const Screen& s = run.screen();
    const int top = display == 2 ? 1 : 3;
    const auto colour = [top](int c) { return c > top ? top : (top == 1 && c ? 1 : c); };
    // Cut out: the frames' places are colour 0.
    EXPECT_EQ(At(s, 45, 44), 0) << display;
    EXPECT_EQ(At(s, 110, 50), 0) << display;
    // Frame one over the box, its own pixels replacing the box's.
    EXPECT_EQ(At(s, 210, 110), colour(1)) << display;
    EXPECT_EQ(At(s, 213, 112), colour(3)) << display;
    EXPECT_EQ(At(s, 220, 116), colour(1)) << display;
    EXPECT_EQ(At(s, 221, 117), colour(3)) << display;  // the box beside it
    // Frame two, larger, likewise; and frame one again on colour 0.
    EXPECT_EQ(At(s, 270, 162), colour(2)) << display;
    EXPECT_EQ(At(s, 271, 163), colour(3)) << display;
    EXPECT_EQ(At(s, 150, 20), colour(1)) << display;
    EXPECT_EQ(KindsFrom(run.p(), kFirstToolRecord), "15 16 17 18 17") << display;
    // The stamps carry frame two's first corner along.
    const OpRecord stamp = run.p().log.record(kFirstToolRecord + 3);
    EXPECT_EQ((std::vector<int>{stamp.p1, stamp.p2, stamp.p3, stamp.p4, stamp.p5, stamp.p6}),
              (std::vector<int>{120, 52, 250, 150, 0, 0}));
    EXPECT_EQ(TextAt(s, 1, 33, 6), "ANIMA.");
  }
}

TEST(Animation, HeldButtonLeavesATrailOneStampAPause) {
  struct Case {
    int speedAnswer;  // -1000: the start value of ButtonDelay, 30
    int minStamps, maxStamps;
    int holdMs;
  };
  // Each stamp is followed by ButtonDelay + 1 pixel calls of 12 ms, so the
  // trail thins out as the delay grows: 2 ms a pass without a pause, 14 ms
  // with one call, 374 ms with 31, 3.6 s with 301.
  const Case cases[] = {
      {-1000, 10, 20, 6000}, {0, 60, 160, 1400}, {30, 1, 3, 6000}, {-5, 60, 160, 200}};
  for (const Case& c : cases) {
    const std::string speed = c.speedAnswer == -1000 ? "" : AnswerSpeed(c.speedAnswer);
    auto run =
        RunScript(InLineTool(RedrawByBothButtons() + speed + ChooseSecondMenuItem(kAnimation)) +
                      CutFrames(4000) + MoveTo(150, 20) + "press left\nmove 400 20\nwait " +
                      std::to_string(c.holdMs) + "\n" + "release\nwait 100\n" + Settle(),
                  WithRecords(kScene));
    // Frame two's right press may still be down at the first poll after a
    // short pause: it stamps too. The trail is frame one's.
    const std::string kinds = KindsFrom(run.p(), kFirstToolRecord);
    ASSERT_TRUE(kinds.starts_with("15 16 ")) << kinds;
    int stamps = 0;
    for (size_t at = kinds.find("17"); at != std::string::npos; at = kinds.find("17", at + 2))
      ++stamps;
    EXPECT_GE(stamps, c.minStamps) << c.speedAnswer;
    EXPECT_LE(stamps, c.maxStamps) << c.speedAnswer;
    EXPECT_EQ(At(run.screen(), 200, 20), 1) << c.speedAnswer;  // frame one, stamped on the way
  }
}

TEST(Animation, StampPastTheEdgeIsRecordedButNotShown) {
  auto run = RunScript(StartIn(1, kAnimation) + CutFrames() + Click("right", 310, 190) +
                           Click("left", 312, 20) + Settle(),
                       WithRecords(kScene));
  const Screen& s = run.screen();
  EXPECT_EQ(KindsFrom(run.p(), kFirstToolRecord), "15 16 18 17");
  EXPECT_EQ(s.pixel(312, 192), 0);  // frame two would reach x 330
  EXPECT_EQ(s.pixel(315, 22), 0);   // frame one x 322
}

TEST(Animation, FrameTooLargeForItsBufferIsNotTaken) {
  // Frame two of 312 by 100 units does not fit the 3,801 words of
  // SecondBlock; it keeps what it held (nothing yet), so nothing is cut
  // out and its stamps show nothing, and both records are appended.
  auto run = RunScript(StartIn(1, kAnimation) + Click("left", 50, 46) + Click("right", 40, 40) +
                           Click("left", 315, 160) + Click("right", 4, 60) +
                           Click("right", 150, 20) + Settle(),
                       WithRecords(kScene));
  EXPECT_TRUE(run.p().SecondBlock.empty());
  EXPECT_EQ(run.p().MainBlock.widthPixels(), 11);
  EXPECT_EQ(run.screen().pixel(110, 50), 2);  // frame two's area is not cut out
  EXPECT_EQ(run.screen().pixel(150, 20), 0);
  EXPECT_EQ(KindsFrom(run.p(), kFirstToolRecord), "15 16 18");
}

}  // namespace
}  // namespace velmora
