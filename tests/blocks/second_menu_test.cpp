#include "blocks/second_menu.h"

#include <gtest/gtest.h>

#include "design/records.h"
#include "platform/timing.h"
#include "tests/blocks/block_scenes.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using namespace blocktest;
using support::ChooseMenuItem;
using support::TextAt;

// A filled box under the whole menu area, so that what the menu clears
// and what an item puts back can be seen.
const std::vector<OpRecord> kUnderMenu = {records::FilledBox(100, 30, 220, 170, 3)};

// From the first menu into the second, which then stands at item 0 with
// the pointer at raw x 4, y 122.
std::string OpenSecond(int display = 1) {
  return InLineTool(RedrawByBothButtons() + ChooseMenuItem(12), display);
}

TEST(SecondMenu, PanelIsTintedOnceAndTheHighlightedRowTwice) {
  for (int display : {1, 2, 3}) {
    auto run = RunScript(OpenSecond(display) + "wait 50\n", WithRecords(kUnderMenu));
    const Screen& s = run.screen();
    const int offset = run.p().profile.menuColumnOffset;
    // The picture without the tint: cleared, two frames, the labels.
    auto reference = support::ProgramScreen(run.p().profile.screenMode);
    reference->DrawBox(112, 45, 207, 155, 2);
    reference->DrawBox(114, 47, 205, 153, 2);
    for (int i = 0; i < 13; ++i) {
      reference->MoveTextCursor(7 + i, 16 + offset);
      reference->PrintText(kSecondMenuRows[static_cast<size_t>(i)].label, true);
    }
    const int left = static_cast<int>(s.toPixelX(111));
    const int tintEnd = left + run.p().MenuBar.widthPixels();
    const int right = static_cast<int>(s.toPixelX(208)) + 1;
    for (int y = 44; y <= 157; ++y)
      for (int x = left; x < right; ++x) {
        const bool tinted = x < tintEnd && y <= 155 && (y < 48 || y > 55);
        ASSERT_EQ(s.pixel(x, y), reference->pixel(x, y) ^ (tinted ? 1 : 0))
            << "display " << display << " at " << x << "," << y;
      }
    EXPECT_EQ(TextAt(s, 7, 16 + offset, 10), "MIR.HORIZO");
    EXPECT_EQ(At(s, 100, 100), 3 % (display == 2 ? 2 : 4));  // beside the menu: the scene
  }
}

TEST(SecondMenu, BarMovesOneItemPerPassWithinItsLimits) {
  auto moves = [](int from, int to, int step) {
    std::string lines;
    for (int y = from + step; step > 0 ? y <= to : y >= to; y += step)
      lines += "move 4 " + std::to_string(y) + "\nwait 100\n";
    return lines;
  };
  struct Case {
    std::string name, lines;
    int item;
  };
  const Case cases[] = {
      {"still", "wait 200\n", 0},
      {"up at item 0", moves(122, 80, -3), 0},
      {"three down", moves(122, 131, 3), 3},
      {"one big jump", "move 4 199\nwait 100\n", 1},
      {"down past the end", moves(122, 182, 3), 12},
      {"down and back up", moves(122, 182, 3) + moves(182, 122, -3), 0},
  };
  for (const Case& c : cases) {
    auto run = RunScript(OpenSecond() + c.lines);
    EXPECT_EQ(run.p().MenuIndex, c.item) << c.name;
    EXPECT_EQ(TextAt(run.screen(), 7, 16, 10), "MIR.HORIZO") << c.name;
  }
}

TEST(SecondMenu, LeftChoosesBeforeTheBarStepRightAndBothAfterIt) {
  struct Case {
    std::string button, label;
  };
  // Moving down and pressing in the same pass: the left button takes the
  // item the bar was on, the others the one it then moves to.
  for (const Case& c : {Case{"left", "HORIZ "}, Case{"right", "VERTI "}, Case{"both", "VERTI "}}) {
    auto run = RunScript(OpenSecond() + "move 4 130\npress " + c.button +
                         "\nwait 25\nrelease\nwait 600\n" + Settle());
    EXPECT_EQ(TextAt(run.screen(), 1, 33, 6), c.label) << c.button;
  }
}

TEST(SecondMenu, EachItemStartsItsRoutineWithTheScreenPutBackOrCleared) {
  struct Case {
    int item;
    int row, column;
    std::string text;
    bool putBack;  // the area under the menu put back, or the screen cleared
  };
  const Case cases[] = {
      {0, 1, 33, "HORIZ ", true},
      {1, 1, 33, "VERTI ", true},
      {2, 1, 33, "HORIZ ", true},
      {3, 1, 33, "VERTI ", true},
      {4, 1, 33, "D.& R. ", true},
      {5, 1, 33, "D.& R. ", true},
      {6, 1, 33, "ANIMA.", true},
      {7, 22, 1, "ENTER NAME WILL BE SAVED   :", false},
      {8, 22, 1, "ENTER NAME WILL BE LOADED  :", false},
      {10, 1, 1, "Menu x=", true},  // the zoom polls for its first corner
      {11, 1, 1, "How many  ", true},
  };
  for (const Case& c : cases) {
    auto run = RunScript(InLineTool(RedrawByBothButtons() + ChooseSecondMenuItem(c.item)),
                         WithRecords(kUnderMenu));
    const Screen& s = run.screen();
    EXPECT_EQ(TextAt(s, c.row, c.column, static_cast<int>(c.text.size())), c.text) << c.item;
    const int under = c.putBack ? 3 : 0;
    for (int y = 44; y <= 157; ++y)
      for (int x = 111; x <= 208; ++x)
        ASSERT_EQ(s.pixel(x, y), under) << c.item << " " << x << "," << y;
  }
}

TEST(SecondMenu, ZoomItemMagnifiesTheDraggedRectangle) {
  // The box of colour 3 at (100, 100)-(120, 120), dragged around from
  // (100, 100) to (140, 140): it fills the left half of the screen.
  auto run = RunScript(
      InLineTool(ChooseSecondMenuItem(10) + MoveTo(100, 100) +
                 "press left\nwait 10\nmove 280 140\nwait 10\nrelease\nwait 100\n" + Settle()),
      WithRecords({records::FilledBox(100, 100, 120, 120, 3)}));
  EXPECT_EQ(run.screen().pixel(150, 90), 3);
  EXPECT_EQ(run.screen().pixel(170, 110), 0);
}

TEST(SecondMenu, UndoItemRemovesTheNumberAsked) {
  const std::vector<OpRecord> three = {records::FilledBox(10, 10, 20, 20, 1),
                                       records::FilledBox(30, 10, 40, 20, 2),
                                       records::FilledBox(50, 10, 60, 20, 3)};
  auto run =
      RunScript(InLineTool(ChooseSecondMenuItem(11) + "type 2\nkey Enter\nwait 300\n" + Settle()),
                WithRecords(three));
  EXPECT_EQ(run.p().log.recordCount(), 1);
  EXPECT_EQ(run.screen().pixel(15, 15), 1);
  EXPECT_EQ(run.screen().pixel(35, 15), 0);
}

TEST(SecondMenu, QuitEndsAtOnceAfterTheTonesAndTheWait) {
  std::string toQuit = OpenSecond();
  for (int i = 1; i <= 12; ++i) toQuit += "move 4 " + std::to_string(122 + 5 * i) + "\nwait 100\n";
  // The button is released away from the menu: the release wait writes the
  // raw x into PointerX, and no poll comes after it to halve it.
  auto run = RunScript(toQuit + "press left\nwait 25\nmove 101 190\nwait 5\nrelease\nwait 1000\n");
  EXPECT_EQ(run.result, Program::RunResult::Ended);
  EXPECT_EQ(run.p().MenuIndex, 12);
  EXPECT_EQ(run.p().PointerX, 101);
  const auto& tones = run.host->tones();
  ASSERT_GE(tones.size(), 4u);
  EXPECT_EQ(tones[tones.size() - 2].frequencyHz, 500);
  EXPECT_EQ(tones[tones.size() - 2].ticks, 2);
  EXPECT_EQ(tones.back().frequencyHz, 900);
  EXPECT_EQ(tones.back().ticks, 1);
  // The program ended after the second tone and the settle wait, nothing more.
  EXPECT_EQ(run.host->clock() - tones.back().startedAt,
            timing::ToneLength(1) + timing::EmptyCount(9000));
}

}  // namespace
}  // namespace velmora
