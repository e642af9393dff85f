#include "tools/paint.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/run_program.h"
#include "tests/support/screens.h"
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

constexpr int kPaintItem = 7;
// The two tones after the choice take 275 ms.
const std::string kAfterTones = "wait 300\n";

// F6 and a quick left press at raw x `x`.
std::string PaintChoice(int x) {
  return "key F6\nwait 20\n" + MoveTo(x, 150) + "press left\nwait 5\nrelease\n" + kAfterTones;
}

// A box outline in the current colour from raw (x1, y1) to raw (x2, y2).
std::string Outline(int x1, int y1, int x2, int y2) {
  return "key F4\nwait 20\n" + Click("left", x1, y1) + Click("right", x2, y2);
}

// The choice with the button held: the colour follows the pointer past the
// strip's limit (x 100 is colour 5), and fills draw it as the display can.
TEST(PaintTool, HeldButtonColourFollowsThePointer) {
  struct Case {
    int display;
    int drawnAs;
  };
  for (const Case& c : {Case{1, 3}, Case{2, 1}, Case{3, 5}}) {
    auto run =
        RunScript(InLineTool(Outline(80, 40, 200, 100) + "key F6\nwait 20\n" + MoveTo(40, 150) +
                                 "press left\nwait 10\n" + MoveTo(200, 120) + "release\n" +
                                 kAfterTones + Click("left", 140, 70) + Settle(),
                             c.display));
    Program& p = run.p();
    EXPECT_EQ(p.PaintColour, 5) << c.display;
    ASSERT_EQ(p.log.recordCount(), 2) << c.display;
    EXPECT_EQ(p.log.record(2), (OpRecord{7, 70, 70, 1, 5, 1, 0, "1"})) << c.display;
    const Screen& s = run.screen();
    EXPECT_EQ(s.pixel(static_cast<int>(s.toPixelX(70)), 70), c.drawnAs) << c.display;
    EXPECT_EQ(s.pixel(static_cast<int>(s.toPixelX(30)), 70), 0) << c.display;  // outside
  }
}

// The colour follows the pointer while either button is held, the right as
// the left.
TEST(PaintTool, ColourFollowsThePointerWhileTheRightButtonIsHeld) {
  auto run = RunScript(InLineTool("key F6\nwait 20\n" + MoveTo(40, 150) + "press right\nwait 10\n" +
                                  MoveTo(200, 120) + "release\n" + kAfterTones));
  EXPECT_EQ(run.p().PaintColour, 5);
  EXPECT_EQ(TextAt(run.screen(), 1, 33, 5), "PAINT");
}

TEST(PaintTool, BothButtonsLeaveTheTopPaintColour) {
  struct Case {
    int display;
    int16_t top;
  };
  for (const Case& c : {Case{1, 3}, Case{2, 1}, Case{3, 16}}) {
    auto run = RunScript(InLineTool(
        "key F6\nwait 20\n" + MoveTo(40, 150) + "press both\nwait 10\nrelease\n" + kAfterTones,
        c.display));
    EXPECT_EQ(run.p().PaintColour, c.top) << c.display;
    EXPECT_EQ(TextAt(run.screen(), 1, 33, 5), "PAINT") << c.display;
    EXPECT_EQ(run.p().log.recordCount(), 0) << c.display;  // no redraw, no fill
  }
}

TEST(PaintTool, FillsUpToTheCurrentColour) {
  const std::string box = Outline(80, 40, 200, 100);  // (40, 40)-(100, 100)
  // A box in colour 2, which does not stop a fill bounded by colour 1.
  const std::string foreignBox =
      "key F5\nwait 20\n" + MoveTo(60, 150) + "press left\nwait 5\nrelease\nwait 30\n" + box +
      "key F5\nwait 20\n" + MoveTo(40, 150) + "press left\nwait 5\nrelease\nwait 30\n";
  struct Case {
    const char* name;
    std::string script;
    OpRecord record;
    int insideColour, outsideColour;
  };
  const Case cases[] = {
      {"left fills with the paint colour",
       box + PaintChoice(60) + Click("left", 140, 70),
       {7, 70, 70, 1, 2, 1, 0, "1"},
       2,
       0},
      {"right fills with the background",
       box + PaintChoice(60) + Click("left", 140, 70) + Click("right", 140, 70),
       {7, 70, 70, 1, 0, 1, 0, "1"},
       0,
       0},
      {"on the border nothing changes",
       box + PaintChoice(60) + Click("left", 80, 70),
       {7, 40, 70, 1, 2, 1, 0, "1"},
       0,
       0},
      {"an open region floods to the edges",
       foreignBox + PaintChoice(60) + Click("left", 140, 70),
       {7, 70, 70, 1, 2, 1, 0, "1"},
       2,
       2},
  };
  for (const Case& c : cases) {
    auto run = RunScript(InLineTool(c.script + Settle()));
    Program& p = run.p();
    const Screen& s = run.screen();
    const int n = p.log.recordCount();
    ASSERT_GE(n, 1) << c.name;
    EXPECT_EQ(p.log.record(n), c.record) << c.name;
    EXPECT_EQ(s.pixel(70, 70), c.insideColour) << c.name;
    EXPECT_EQ(s.pixel(0, 199), c.outsideColour) << c.name;
    EXPECT_EQ(s.pixel(319, 8), c.outsideColour) << c.name;
  }
  // The colour-2 outline is painted over by the leak, the one in colour 1
  // stops it.
  auto run = RunScript(InLineTool(cases[3].script + Settle()));
  EXPECT_EQ(run.screen().pixel(40, 70), 2);
  EXPECT_EQ(run.p().log.record(1).p5, 2);  // the outline's colour
  auto closed = RunScript(InLineTool(cases[0].script + Settle()));
  EXPECT_EQ(closed.screen().pixel(40, 70), 1);
}

TEST(PaintTool, TonesLabelAfterEveryFillAndThePause) {
  // The colour choice clears the label; the next fill writes it again.
  auto run = RunScript(
      InLineTool(ChooseMenuItem(kPaintItem) + MoveTo(40, 150) + "press left\nwait 5\nrelease\n" +
                 kAfterTones + "key F5\nwait 20\n" + MoveTo(40, 150) +
                 "press left\nwait 5\nrelease\nwait 30\n" + Click("left", 300, 100) + Settle()));
  Program& p = run.p();
  EXPECT_EQ(p.PaintColour, 1);
  EXPECT_EQ(TextAt(p.screen, 1, 33, 5), "PAINT");
  const auto& tones = run.host->tones();
  ASSERT_EQ(tones.size(), 4u);  // the menu's two, then the paint tool's
  EXPECT_EQ(tones[2].frequencyHz, 500);
  EXPECT_EQ(tones[2].ticks, 3);
  EXPECT_EQ(tones[3].frequencyHz, 800);
  EXPECT_EQ(tones[3].ticks, 2);
  // A held button fills on every pass, each followed by 31 steps of 12 ms.
  auto held = RunScript(
      InLineTool(PaintChoice(40) + MoveTo(300, 100) + "press left\nwait 3500\nrelease\nwait 10\n"));
  EXPECT_GE(held.p().log.recordCount(), 8);
  EXPECT_LE(held.p().log.recordCount(), 12);
}

TEST(PaintTool, BarStopsAtTheLastSwatch) {
  // The pointer far right: the bar is held at L = 60.
  auto host = tool_tests::WatchBar(InLineTool("key F6\nwait 20\nmove 600 150\nwait 100\n"), 60);
  EXPECT_GE(host->shownPauses, 25);
  EXPECT_EQ(host->otherPauses, 0);
  EXPECT_EQ(host->shownReads, 0);
}

TEST(PaintTool, ReplayGivesTheSamePixels) {
  const std::string picture = Outline(80, 40, 200, 100) + Outline(300, 60, 500, 180) +
                              PaintChoice(60) + Click("left", 140, 70) + Click("left", 400, 120) +
                              Click("right", 140, 70) + Click("left", 600, 20);
  for (int display : {1, 2, 3})
    ExpectReplayGivesTheSamePixels(picture, display, {{40, 40}, {150, 60}});
}

// --- the screen colour key, F9 ------------------------------------------

std::string PressF9(int times) {
  std::string lines = "move 400 100\nwait 10\n";
  for (int i = 0; i < times; ++i) lines += "key F9\nwait 20\n";
  return lines;
}

// The background number of each count, 0 to 32.
constexpr std::array<int, 33> kBackgroundOfCount = {0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,
                                                    5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10,
                                                    10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15};

TEST(ScreenColourKey, SixteenColourForegroundAndBackground) {
  struct Case {
    int presses;
    int16_t count;
    int16_t foreground;
  };
  for (const Case& c :
       {Case{1, 1, 1}, Case{16, 16, 0}, Case{17, 17, 1}, Case{32, 32, 0}, Case{33, 0, 1}}) {
    auto run = RunScript(InLineTool(PressF9(c.presses), 3));
    Program& p = run.p();
    EXPECT_EQ(p.ColourKeyCount, c.count) << c.presses;
    EXPECT_EQ(p.ColourKeyValue, c.foreground) << c.presses;
    EXPECT_EQ(p.screen.defaultColour(), c.foreground) << c.presses;
    auto expected = support::ScreenInMode(7);
    expected->SetTextColour(c.foreground, kBackgroundOfCount[static_cast<size_t>(c.count)]);
    EXPECT_EQ(p.screen.frame().palette, expected->frame().palette) << c.presses;
  }
}

TEST(ScreenColourKey, BackgroundSpreadsTheCountsOverSixteenColours) {
  for (int presses = 1; presses <= 33; ++presses) {
    auto run = RunScript(InLineTool(PressF9(presses), 1));
    Program& p = run.p();
    const int count = presses % 33;
    // The four-colour palette alternates 1, 0, 1, ... from the first press.
    const int palette = presses % 2;
    EXPECT_EQ(p.ColourKeyValue, palette) << presses;
    auto expected = support::ScreenInMode(1);
    expected->SetTextColour(kBackgroundOfCount[static_cast<size_t>(count)], palette);
    EXPECT_EQ(p.screen.frame().palette, expected->frame().palette) << presses;
  }
}

TEST(ScreenColourKey, BlackAndWhiteOnlyCounts) {
  auto run = RunScript(InLineTool(PressF9(3), 2));
  EXPECT_EQ(run.p().ColourKeyCount, 3);
  EXPECT_EQ(run.p().ColourKeyValue, 0);
  EXPECT_EQ(run.p().screen.frame().palette, support::ScreenInMode(2)->frame().palette);
}

// The key's first step is a poll: with both buttons down it redraws, in
// the menu corner it opens the menu, and nothing is stepped.
TEST(ScreenColourKey, FirstPollCanRedrawOrOpenTheMenuInstead) {
  for (const std::string& where : {std::string("press both\n"), std::string("move 4 2\n")}) {
    auto run = RunScript(InLineTool("move 400 100\nwait 10\n" + where + "key F9\nwait 40\n", 3));
    EXPECT_EQ(run.p().ColourKeyCount, 0) << where;
    EXPECT_EQ(run.p().screen.defaultColour(), 15) << where;
  }
}

}  // namespace
}  // namespace velmora
