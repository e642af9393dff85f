// The pace of a click, on the script host's clock, in every tool that
// draws from the anchor: a right click held up to 150 ms makes one shape
// at the start-up button speed, a button held a second repeats it at
// least three times, and a quick click made while a tool pauses after a
// shape still reaches the tool.
#include <gtest/gtest.h>

#include <string>

#include "design/records.h"
#include "tests/support/run_program.h"
#include "tests/tools/tool_scripts.h"

namespace velmora {
namespace {

using support::ChooseMenuItem;
using support::ChooseSecondMenuItem;
using support::InLineTool;
using support::RunScript;
using tool_tests::Click;
using tool_tests::MoveTo;

struct ToolCase {
  const char* name;
  std::string ready;       // from the line tool to the tool, its anchor set
  std::string afterPress;  // what the tool asks while the button is down
};

// The rose asks for its petals after the right press.
const std::string kPetals = "wait 100\ntype 3\nkey Enter\nwait 250\n";

std::vector<ToolCase> Tools() {
  const std::string anchor = Click("left", 300, 100);
  return {
      {"line", anchor, ""},
      {"circle", "key F2\nwait 20\n" + anchor, ""},
      {"rose", ChooseMenuItem(3) + anchor, kPetals},
      {"box", "key F4\nwait 20\n" + anchor, ""},
      {"filled box", "key F3\nwait 20\n" + anchor, ""},
      {"ellipse", "key F8\nwait 20\n" + anchor, ""},
      // The colour by a quick press at x 20, then the two tones.
      {"paint", "key F6\nwait 20\n" + MoveTo(40, 150) + "press left\nwait 5\nrelease\nwait 300\n",
       ""},
      // Tile 1 by a quick press at x 30, then the tones and the wait.
      {"tiling",
       ChooseMenuItem(8) + MoveTo(60, 150) + "press left\nwait 5\nrelease\nwait 600\n" + anchor,
       ""},
      // Both frames cut out; the right button stamps frame two.
      {"animation",
       ChooseSecondMenuItem(6) + Click("left", 100, 92) + Click("right", 80, 80) +
           Click("left", 240, 104) + Click("right", 200, 80),
       ""},
  };
}

// The records a right press of `holdMs` at raw (400, 140) adds in the tool.
int RecordsOfAPress(const ToolCase& tool, int holdMs) {
  const auto scene = [](Program& p) {
    p.log.AppendAll(records::FilledBox(40, 80, 50, 92, 2));
    p.log.AppendAll(records::FilledBox(100, 80, 120, 104, 3));
  };
  const std::string redraw = "press both\nwait 10\nrelease\nwait 300\n";
  auto ready = RunScript(InLineTool(redraw + tool.ready), scene);
  std::string press = MoveTo(400, 140) + "press right\n";
  if (tool.afterPress.empty()) {
    press += "wait " + std::to_string(holdMs) + "\nrelease\n";
  } else {
    // Answered while the button is held, as often as a held button asks.
    int held = 0;
    for (; held + 350 <= holdMs; held += 350) press += tool.afterPress;
    press += "wait " + std::to_string(holdMs - held) + "\nrelease\n" + tool.afterPress;
  }
  auto pressed = RunScript(InLineTool(redraw + tool.ready + press + "wait 1500\n"), scene);
  return pressed.p().log.recordCount() - ready.p().log.recordCount();
}

TEST(ClickPace, AClickOfUpTo150MsMakesOneShapeInEveryTool) {
  for (const ToolCase& tool : Tools()) {
    for (int holdMs : {20, 100, 150}) {
      EXPECT_EQ(RecordsOfAPress(tool, holdMs), 1) << tool.name << ", held " << holdMs << " ms";
    }
  }
}

TEST(ClickPace, AButtonHeldASecondRepeatsTheShapeThreeTimesOrMore) {
  for (const ToolCase& tool : Tools()) {
    const int shapes = RecordsOfAPress(tool, 1000);
    EXPECT_GE(shapes, 3) << tool.name;
    EXPECT_LE(shapes, 12) << tool.name;  // a pause still follows each shape
  }
}

// A left click made while the box tool pauses after a box (the first 372
// ms) is latched by the mouse driver: it moves the anchor, and the next
// right click draws from there.
TEST(ClickPace, AQuickClickDuringThePauseStillSetsTheAnchor) {
  auto run = RunScript(InLineTool("key F4\nwait 20\n" + Click("left", 100, 50) + MoveTo(200, 90) +
                                  "press right\nwait 5\nrelease\nwait 50\nmove 300 120\n"
                                  "press left\nwait 20\nrelease\nwait 600\n" +
                                  Click("right", 400, 150)));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 2);
  EXPECT_EQ(p.log.record(1), records::Box(50, 50, 100, 90, 1));
  EXPECT_EQ(p.log.record(2), records::Box(150, 120, 200, 150, 1));
}

}  // namespace
}  // namespace velmora
