/*
 * Checks start-up from the title screen to the line tool by running the whole program on scripts
 * and reading back its screen and fields. The first test looks at the banner and text tables
 * alone; the others run a script and inspect what it left. TextAt recovers screen text by matching
 * pixels against glyphs, and the rows and columns given to it count from 1. Each run builds its
 * own Program, so no state passes between tests.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/run_program.h"

namespace velmora {
namespace {

using support::ChooseDisplay;
using support::RunScript;
using support::TextAt;

TEST(Banner, HasItsCellsWithinItsArea) {
  std::set<std::pair<int, int>> seen;
  for (const BannerCell& cell : Banner()) {
    EXPECT_GE(cell.row, 3);
    EXPECT_LE(cell.row, 15);
    EXPECT_GE(cell.column, 10);
    EXPECT_LE(cell.column, 68);
    // insert reports false for a pair already present, so together with the size check below this
    // proves 163 different cells.
    EXPECT_TRUE(seen.insert({cell.row, cell.column}).second) << "cell written twice";
  }
  EXPECT_EQ(seen.size(), 163u);
  for (auto text : kChoiceLabels) EXPECT_EQ(text.size(), 37u);
  for (auto text : kCreditLines) EXPECT_EQ(text.size(), 37u);
}

TEST(TitleScreen, ShowsTheBoxAndShimmersUntilAChoice) {
  // One pass of the banner: 163 cells, each a key read and a cell's pause.
  auto run = RunScript("wait 200\n");
  Screen& s = run.screen();
  EXPECT_EQ(s.mode(), 0);
  EXPECT_EQ(TextAt(s, 18, 22, 37), kChoiceLabels[0]);
  EXPECT_EQ(TextAt(s, 20, 22, 37), kChoiceLabels[2]);
  EXPECT_EQ(TextAt(s, 22, 22, 37), kCreditLines[1]);
  EXPECT_EQ(static_cast<unsigned char>(TextAt(s, 16, 21, 1, 4)[0]), 201);
  EXPECT_EQ(static_cast<unsigned char>(TextAt(s, 23, 59, 1, 4)[0]), 188);
  EXPECT_EQ(static_cast<unsigned char>(TextAt(s, 2, 3, 1, 4)[0]), 177);
  EXPECT_EQ(static_cast<unsigned char>(TextAt(s, 21, 79, 1, 4)[0]), 178);
  const BannerCell first = Banner()[0];
  const BannerCell last = Banner()[kBannerCells - 1];
  // Without ink 4, TextAt would report 221 for either half block: it tries codes upwards, and the
  // two differ only in which colour is the ink.
  EXPECT_EQ(static_cast<unsigned char>(TextAt(s, first.row, first.column, 1, 4)[0]), 221);
  // The wait stops short of a full pass, so the last cell has not been turned to 221 yet.
  EXPECT_NE(static_cast<unsigned char>(TextAt(s, last.row, last.column, 1, 4)[0]), 221);

  // Half way through the second pass the first cells show the other half block.
  auto later = RunScript("wait 700\n");
  EXPECT_EQ(static_cast<unsigned char>(TextAt(later.screen(), first.row, first.column, 1, 4)[0]),
            222);
  EXPECT_EQ(static_cast<unsigned char>(TextAt(later.screen(), last.row, last.column, 1, 4)[0]),
            221);
}

TEST(TitleScreen, OnlyOneTwoOrThreeChoose) {
  auto run = RunScript("key x\nkey F1\nkey 4\nkey Enter\nwait 100\n");
  EXPECT_EQ(run.screen().mode(), 0);
  EXPECT_EQ(run.p().profile.display, 0);
}

TEST(StartUp, EachChoiceSetsItsDisplay) {
  struct Case {
    int choice, mode, width, maxX, offset, cellWidth;
  };
  for (const Case& c :
       {Case{1, 1, 320, 319, 0, 8}, Case{2, 2, 640, 639, 18, 4}, Case{3, 7, 320, 319, 0, 8}}) {
    auto run = RunScript("move 320 100\n" + ChooseDisplay(c.choice));
    Program& p = run.p();
    EXPECT_EQ(p.screen.mode(), c.mode);
    EXPECT_EQ(p.screen.width(), c.width);
    EXPECT_EQ(p.profile.maxX, c.maxX);
    EXPECT_EQ(p.profile.menuColumnOffset, c.offset);
    EXPECT_EQ(p.profile.textCellWidth, c.cellWidth);
    EXPECT_EQ(p.CurrentColour, 1);
    EXPECT_EQ(p.PaintColour, 1);
    EXPECT_EQ(p.ButtonDelay, 30);
    EXPECT_EQ(p.mouse.ratioX(), 20);
    EXPECT_EQ(p.mouse.ratioY(), 32);
    // The logical window spans the whole screen in every display.
    EXPECT_EQ(p.screen.toPixelX(319), c.maxX);
    EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "line   ");
    // The pointer's raw x 320 is shown halved as 160, while raw y 100 is shown unchanged.
    EXPECT_EQ(TextAt(p.screen, 1, 1, 23), "Menu x=160y=100Memo   0");
    // The blocks taken during set-up are wiped again.
    EXPECT_EQ(p.screen.pixel(static_cast<int>(p.screen.toPixelX(200)), 4), 0);
    EXPECT_EQ(p.PointerCross.heightPixels(), 6);
    EXPECT_EQ(p.MenuBar.heightPixels(), 8);
    EXPECT_EQ(p.SelectionBar.heightPixels(), 3);
  }
}

TEST(StartUp, MissingMouseDriverEndsOnTheNextKey) {
  auto run = RunScript("key 3\nwait 100\nkey z\nwait 100\n", {}, /*mouse=*/false);
  EXPECT_EQ(run.result, Program::RunResult::Ended);
  EXPECT_EQ(TextAt(run.screen(), 1, 1, 31), "Need mouse drive to run Velmora");
  EXPECT_EQ(TextAt(run.screen(), 2, 1, 10), "          ");
  EXPECT_EQ(TextAt(run.screen(), 3, 1, 33), "Press any key to return to system");
}

TEST(StartUp, DummyHandlerCountsAsNoDriver) {
  auto run = RunScript("key 1\nwait 100\nkey z\nwait 100\n", [](Program& p) {
    // Set before run() starts and with the host's mouse still present, so the handler alone makes
    // start-up treat the driver as absent.
    p.memory.SetMouseVector(0xF000, 0xFF53, 0xCF);  // points at an IRET
  });
  EXPECT_EQ(run.result, Program::RunResult::Ended);
  EXPECT_EQ(TextAt(run.screen(), 1, 1, 31), "Need mouse drive to run Velmora");
}

}  // namespace
}  // namespace velmora
