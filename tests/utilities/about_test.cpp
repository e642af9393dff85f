#include "utilities/about.h"

#include <gtest/gtest.h>

#include <memory>

#include "design/records.h"
#include "tests/blocks/block_scenes.h"
#include "tests/support/step_watch.h"

namespace velmora {
namespace {

using namespace blocktest;
using support::TextAt;

constexpr int kAbout = 9;
const char kQuestion[] = "Adjust mouse button speed (1 to 9)  ";

// A box of colour 2 across the about box's place.
const std::vector<OpRecord> kScene = {records::FilledBox(30, 60, 280, 140, 2)};

TEST(About, ButtonDelayIsTenTimesTheAnswerIn16Bits) {
  struct Case {
    std::vector<std::string> lines;  // typed, each ended by Enter
    int16_t answer, delay;
  };
  const Case cases[] = {
      {{"1"}, 1, 10},
      {{"9"}, 9, 90},
      {{"3"}, 3, 30},
      {{"0"}, 0, 0},
      {{"-1"}, -1, -10},
      {{"3276"}, 3276, 32760},
      {{"3277"}, 3277, -32766},
      {{"abc", "4"}, 4, 40},
      {{"-3277"}, -3277, 32766},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& line : c.lines) typed += "type " + line + "\nkey Enter\nwait 20\n";
    auto run = RunScript(InLineTool(ChooseSecondMenuItem(kAbout) + typed + "wait 200\n"));
    EXPECT_EQ(run.p().SpeedAnswer, c.answer) << c.lines.front();
    EXPECT_EQ(run.p().ButtonDelay, c.delay) << c.lines.front();
    EXPECT_EQ(ButtonDelayFor(c.answer), c.delay);
    // The redraw came after the answer: the line tool is in force.
    EXPECT_EQ(TextAt(run.screen(), 1, 33, 7), "line   ") << c.lines.front();
  }
}

TEST(About, LineThatIsNotANumberIsAskedAgain) {
  auto run = RunScript(InLineTool(ChooseSecondMenuItem(kAbout) + "type 4x\nkey Enter\nwait 20\n"));
  EXPECT_EQ(TextAt(run.screen(), 2, 1, 15), "Redo from start");
  EXPECT_EQ(TextAt(run.screen(), 3, 1, 36), kQuestion);
  EXPECT_EQ(run.p().ButtonDelay, 30);
}

TEST(About, BoxOverThePictureWhileTheQuestionIsAsked) {
  for (int display : {1, 2, 3}) {
    auto run = RunScript(StartIn(display, kAbout) + "wait 50\n", WithRecords(kScene));
    const Screen& s = run.screen();
    const int offset = run.p().profile.menuColumnOffset;
    EXPECT_EQ(TextAt(s, 12, 9 + offset, 14), " V E L M O R A") << display;
    EXPECT_NE(TextAt(s, 13, 10 + offset, 10), "          ") << display;
    EXPECT_NE(TextAt(s, 14, 10 + offset, 10), "          ") << display;
    // The status line is gone: the question stands alone on the top row.
    EXPECT_EQ(TextAt(s, 1, 1, 36), kQuestion) << display;
    EXPECT_EQ(At(s, 232, 4), 0) << display;
    // The double frame in the current colour, cleared inside, the picture around.
    const int colour1 = 1;
    EXPECT_EQ(At(s, 50, 100), colour1) << display;
    EXPECT_EQ(At(s, 52, 100), colour1) << display;
    EXPECT_EQ(At(s, 51, 100), 0) << display;
    EXPECT_EQ(At(s, 56, 90), 0) << display;
    EXPECT_EQ(At(s, 49, 100), display == 2 ? 1 : 2) << display;
    EXPECT_EQ(At(s, 150, 127), display == 2 ? 1 : 2) << display;
  }
}

TEST(About, RedrawAfterTheAnswerRemovesWhatTheLogDoesNotHold) {
  // The box tool's anchor dot is not recorded; the filled box is.
  const std::string dot =
      InLineTool(RedrawByBothButtons() + "key F4\nwait 20\n") + Click("left", 300, 180);
  auto before = RunScript(dot + Settle(), WithRecords(kScene));
  EXPECT_EQ(before.screen().pixel(300, 180), 1);
  auto run =
      RunScript(dot + ChooseSecondMenuItem(kAbout) + "type 2\nkey Enter\nwait 300\n" + Settle(),
                WithRecords(kScene));
  const Screen& s = run.screen();
  EXPECT_EQ(s.pixel(300, 180), 0);
  EXPECT_EQ(s.pixel(150, 100), 2);
  EXPECT_EQ(s.pixel(55, 100), 2);  // under the box, back from the log
  EXPECT_EQ(run.p().ButtonDelay, 20);
  EXPECT_EQ(run.p().log.recordCount(), 1);
}

// After the answer the top row is cleared, before the area under the box
// is put back and the redraw clears everything: there is a step, once
// ButtonDelay holds the answer, at which the picture is still there and the
// top row is blank.
TEST(About, TopRowIsClearedAfterTheAnswer) {
  std::unique_ptr<support::StepWatch> watch;
  bool blankTopOverThePicture = false;
  auto run =
      RunScript(StartIn(1, kAbout) + "type 5\nkey Enter\nwait 500\n" + Settle(), [&](Program& p) {
        WithRecords(kScene)(p);
        watch = std::make_unique<support::StepWatch>(
            p, [&p, &blankTopOverThePicture](support::StepWatch::Service) {
              if (p.ButtonDelay != 50 || p.screen.pixel(40, 100) != 2) return;
              for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 320; ++x)
                  if (p.screen.pixel(x, y) != 0) return;
              blankTopOverThePicture = true;
            });
      });
  EXPECT_EQ(run.p().ButtonDelay, 50);
  EXPECT_TRUE(blankTopOverThePicture);
  watch.reset();
}

}  // namespace
}  // namespace velmora
