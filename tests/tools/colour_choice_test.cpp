#include "tools/colour_choice.h"

#include <gtest/gtest.h>

#include <algorithm>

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
using tool_tests::MoveTo;

constexpr int kColourItem = 6;

// In the box tool (where a press the choice leaves down only moves the
// anchor), F5, then a press at raw x `x`.
std::string ChooseWithF5(int x, int y = 150) {
  return "key F4\nwait 20\nkey F5\nwait 20\n" + MoveTo(x, y) +
         "press left\nwait 5\nrelease\nwait 30\n";
}

int DrawnAs(int display, int colour) {
  if (display == 2) return colour == 0 ? 0 : 1;
  return std::min(colour, display == 1 ? 3 : 15);
}

TEST(ColourChoice, TakesTheSwatchUnderTheBarAtThePress) {
  struct Case {
    int display;
    int rawX;
    int16_t colour;
  };
  const Case cases[] = {
      {1, 20, 0},                  // x 10: halves go to the even neighbour
      {1, 60, 2},                  // x 30
      {1, 639, 3},                 // held at 60
      {2, 22, 1},                  // x 11
      {2, 639, 1},                 // held at 20
      {3, 618, 15}, {3, 620, 16},  // x 310 to 320 choose 16, past the right edge
      {3, 639, 16},
  };
  for (const Case& c : cases) {
    auto run = RunScript(InLineTool(
        ChooseWithF5(c.rawX) + Click("left", 200, 100) + Click("right", 400, 160) + Settle(),
        c.display));
    Program& p = run.p();
    EXPECT_EQ(p.CurrentColour, c.colour) << c.display << " " << c.rawX;
    // The box tool goes on and draws in the new colour, stored as chosen.
    ASSERT_EQ(p.log.recordCount(), 1) << c.display << " " << c.rawX;
    EXPECT_EQ(p.log.record(1).p5, c.colour) << c.display << " " << c.rawX;
    const Screen& s = run.screen();
    EXPECT_EQ(s.pixel(static_cast<int>(s.toPixelX(200)), 160), DrawnAs(c.display, c.colour))
        << c.display << " " << c.rawX;
  }
}

// The strip while the choice runs: swatches 0 to topColour, the first
// outlined in the top colour, and x held at the last swatch's left edge.
TEST(ColourChoice, StripAndLimitInEachDisplay) {
  struct Case {
    int display;
    int top;
    int16_t limit;
  };
  for (const Case& c : {Case{1, 3, 60}, Case{2, 1, 20}, Case{3, 16, 320}}) {
    auto run = RunScript(InLineTool("key F5\nwait 20\nmove 639 199\nwait 30\n", c.display));
    Program& p = run.p();
    const Screen& s = run.screen();
    EXPECT_EQ(p.PointerX, c.limit) << c.display;
    EXPECT_EQ(p.CurrentColour, c.top) << c.display;
    auto at = [&](int x, int y) { return s.pixel(static_cast<int>(s.toPixelX(x)), y); };
    EXPECT_EQ(at(9, 0), DrawnAs(c.display, c.top)) << c.display;  // the outline
    EXPECT_EQ(at(9, 4), 0) << c.display;
    for (int k = 1; k <= c.top && 20 * k + 9 < 320; ++k)
      EXPECT_EQ(at(20 * k + 9, 4), DrawnAs(c.display, k)) << c.display << " swatch " << k;
    if (c.display != 3) {
      EXPECT_EQ(at(20 * c.top + 19, 4), 0) << c.display;  // the gap after the last swatch
      EXPECT_EQ(at(20 * c.top + 30, 4), 0) << c.display;
    }
  }
}

TEST(ColourChoice, BarShownAndRemovedOncePerPass) {
  // The pointer at x 50, below the limit: the bar stands at 50.
  auto host = tool_tests::WatchBar(InLineTool("key F5\nwait 20\nmove 100 150\nwait 100\n"), 50);
  EXPECT_GE(host->shownPauses, 25);  // a pass is a read (1 ms) and the pause (2 ms)
  EXPECT_EQ(host->otherPauses, 0);
  EXPECT_EQ(host->shownReads, 0);
}

TEST(ColourChoice, ReturnsIntoTheToolThatWasRunning) {
  // From the box tool's poll: through the menu entry and through F5. The
  // strip took the tool's label away and it is not written again.
  const std::string viaMenu = "key F4\nwait 20\n" + ChooseMenuItem(kColourItem) + MoveTo(60, 150) +
                              "press left\nwait 5\nrelease\nwait 30\n";
  for (const std::string& choose : {viaMenu, ChooseWithF5(60)}) {
    auto run = RunScript(
        InLineTool(choose + Click("left", 200, 100) + Click("right", 400, 160) + Settle()));
    Program& p = run.p();
    ASSERT_EQ(p.log.recordCount(), 1);
    EXPECT_EQ(p.log.record(1), (OpRecord{4, 100, 100, 200, 160, 2, 0, ""}));
    EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "       ");
    EXPECT_EQ(p.screen.pixel(112, 60), 0);  // the menu's area put back
  }
  // A button held after the choice is a press for the tool: a new anchor,
  // marked in the new colour.
  auto run = RunScript(InLineTool("key F4\nwait 20\nkey F5\nwait 20\n" + MoveTo(60, 150) +
                                  "press left\nwait 30\nrelease\nwait 20\n" + Settle()));
  EXPECT_EQ(run.p().AnchorX, 30);
  EXPECT_EQ(run.p().AnchorY, 150);
  EXPECT_EQ(run.screen().pixel(30, 150), 2);
}

// Chosen through the menu with the press beyond the strip's limit (x 150,
// held at 60 for the choice): the choice ends with a poll, so the box tool
// the menu returns to sees the pointer where it is. A press still held
// anchors there; a press already let go leaves the anchor alone. Neither
// leaves an anchor's dot at the limit the strip held x to.
TEST(ColourChoice, PressThroughTheMenuAnchorsAtThePointerNotAtTheLimit) {
  struct Case {
    int pressMs;
    int anchorX, anchorY;
  };
  for (const Case& c : {Case{30, 150, 150}, Case{3, 0, 0}}) {
    auto run = RunScript(InLineTool(
        "key F4\nwait 20\n" + ChooseMenuItem(kColourItem) + MoveTo(300, 150) + "press left\nwait " +
        std::to_string(c.pressMs) + "\nrelease\nwait 400\n" + Settle()));
    Program& p = run.p();
    EXPECT_EQ(p.CurrentColour, 3) << c.pressMs;
    EXPECT_EQ(p.AnchorX, c.anchorX) << c.pressMs;
    EXPECT_EQ(p.AnchorY, c.anchorY) << c.pressMs;
    EXPECT_EQ(p.screen.pixel(60, 150), 0) << c.pressMs;
    EXPECT_EQ(p.screen.pixel(150, 150), c.anchorX == 150 ? 3 : 0) << c.pressMs;
    EXPECT_EQ(p.log.recordCount(), 0) << c.pressMs;
  }
}

// The strip is cleared only to x 310: the sixteen-colour display keeps the
// end of the swatch of colour 15.
TEST(ColourChoice, ClearsTheStripToX310) {
  for (int display : {1, 3}) {
    auto run = RunScript(InLineTool(ChooseWithF5(60) + Settle(), display));
    const Screen& s = run.screen();
    EXPECT_EQ(s.pixel(305, 4), 0) << display;
    EXPECT_EQ(s.pixel(315, 4), display == 3 ? 15 : 0) << display;
    EXPECT_EQ(s.pixel(9, 0), 0) << display;
  }
}

}  // namespace
}  // namespace velmora
