#include "tools/letter.h"

#include <gtest/gtest.h>

#include <string>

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
using tool_tests::TypeLine;

constexpr int kLetterItem = 9;

// The letter tool entered from the menu, a click at raw (x, y), the line.
std::string Letter(int x, int y, std::string_view text) {
  return ChooseMenuItem(kLetterItem) + Click("left", x, y) + TypeLine(text);
}

TEST(LetterTool, TextCellOfTheClick) {
  struct Case {
    const char* name;
    int display;
    int rawX, rawY;
    int16_t pointerX, pointerY;
    int row, column;
  };
  const Case cases[] = {
      {"x 160, 640 wide", 2, 320, 100, 160, 100, 12, 40},
      {"x 160, 320 wide", 1, 320, 100, 160, 100, 12, 20},
      {"x 4, 640 wide", 2, 8, 100, 4, 100, 12, 1},
      {"y 196 is row 24", 3, 320, 199, 160, 196, 24, 20},
      // Column 0 or row 0: the move is skipped and the text lands where the
      // cursor stands after the status line.
      {"x 4, 320 wide", 1, 8, 100, 4, 100, 2, 1},
      {"y 4", 3, 200, 4, 100, 4, 2, 1},
  };
  for (const Case& c : cases) {
    auto run = RunScript(InLineTool(Letter(c.rawX, c.rawY, "Hi!") + Settle(), c.display));
    Program& p = run.p();
    ASSERT_EQ(p.log.recordCount(), 1) << c.name;
    EXPECT_EQ(p.log.record(1), (OpRecord{6, 0, 0, c.pointerX, c.pointerY, 0, 0, "Hi!"})) << c.name;
    EXPECT_EQ(TextAt(p.screen, c.row, c.column, 3), "Hi!") << c.name;
  }
}

TEST(LetterTool, TypedCharactersClearTheirCells) {
  auto run = RunScript(InLineTool("key F3\nwait 20\n" + Click("left", 0 + 8, 80) +
                                  Click("right", 630, 120) + Letter(320, 100, "ab c") + Settle()));
  Screen& s = run.screen();
  EXPECT_EQ(TextAt(s, 12, 20, 4, 3), "ab c");  // ink 3 on colour 0, the blank too
  EXPECT_EQ(s.pixel(19 * 8 + 4, 93), 0);       // the blank's cell
  EXPECT_EQ(s.pixel(18 * 8 + 4, 93), 1);       // the box beside it stays
  EXPECT_EQ(s.pixel(23 * 8 + 4, 93), 1);
}

TEST(LetterTool, RecordsTheLastEllipseDistancesAndAnEmptyLine) {
  const std::string ellipse =
      "key F8\nwait 20\n" + Click("left", 100, 60) + Click("right", 300, 110);
  auto run = RunScript(InLineTool(ellipse + Letter(320, 150, "") + Settle()));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 2);
  EXPECT_EQ(p.log.record(2), (OpRecord{6, 50, 60, 160, 150, 50, 100, ""}));
  // "LETTER" over "ellipse" leaves the last letter at column 39.
  EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "LETTERe");
}

TEST(LetterTool, EveryPrintableCharacterCanBeTyped) {
  std::string printable;
  for (char c = ' '; c <= '~'; ++c) printable += c;
  auto run = RunScript(InLineTool(Letter(8, 100, printable) + Settle(), 2));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.record(1).text, printable);
  EXPECT_EQ(TextAt(p.screen, 12, 1, 80) + TextAt(p.screen, 13, 1, 15), printable);
}

// A long line typed in one go loses nothing: the keys reach the keyboard's
// buffer of fifteen as the program reads them.
TEST(LetterTool, LongLineTypedAtOnceArrivesWhole) {
  const std::string text = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
  auto run = RunScript(InLineTool(ChooseMenuItem(kLetterItem) + Click("left", 8, 100) + "type " +
                                  text + "\nwait 300\nkey Enter\nwait 20\n" + Settle()));
  ASSERT_EQ(run.p().log.recordCount(), 1);
  EXPECT_EQ(run.p().log.record(1).text, text);
}

// The line and its record are one step: a function key pressed while
// typing is held until the record is appended, and then it takes effect.
TEST(LetterTool, FunctionKeyWhileTypingTakesEffectAfterTheRecord) {
  const std::string typing = ChooseMenuItem(kLetterItem) + Click("left", 320, 100) +
                             "type ab\nwait 20\nkey F2\nwait 20\ntype cd\nwait 20\n";
  {
    auto run = RunScript(InLineTool(typing));
    EXPECT_EQ(run.p().log.recordCount(), 0);
    EXPECT_EQ(TextAt(run.screen(), 1, 33, 6), "LETTER");
    EXPECT_EQ(TextAt(run.screen(), 12, 20, 4), "abcd");
  }
  auto run = RunScript(InLineTool(typing + "key Enter\nwait 40\n" + Settle()));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.record(1).text, "abcd");
  EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "circle ");
}

TEST(LetterTool, ReplayGivesTheSamePixels) {
  const std::string letters = "key F3\nwait 20\n" + Click("left", 100, 80) +
                              Click("right", 400, 120) + Letter(320, 100, "Velmora 1.0") +
                              Click("right", 600, 196) + TypeLine("corner") + Click("left", 8, 60) +
                              TypeLine("skipped");
  for (int display : {1, 2, 3}) ExpectReplayGivesTheSamePixels(letters, display);
}

}  // namespace
}  // namespace velmora
