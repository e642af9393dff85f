#include <gtest/gtest.h>

#include <functional>

#include "design/records.h"
#include "shell/first_menu.h"
#include "tests/support/run_program.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::ChooseDisplay;
using support::ChooseMenuItem;
using support::InLineTool;
using support::RunScript;
using support::Settle;
using support::TextAt;

bool MenuIsOpen(Screen& s, int offset = 0) {
  return TextAt(s, 7, 16 + offset, 10) == "LINE    F1";
}

TEST(PollPointer, MenuCornerThresholds) {
  struct Case {
    int rawX, y;
    bool opens;
  };
  // Raw 9 halves to 4.5, which rounds to 4; raw 11 gives 5.5, which rounds to 6.
  for (const Case& c : {Case{9, 5, true}, Case{10, 5, true}, Case{11, 5, false}, Case{12, 5, false},
                        Case{0, 6, false}, Case{0, 0, true}}) {
    auto run = RunScript(
        InLineTool("move " + std::to_string(c.rawX) + " " + std::to_string(c.y) + "\nwait 30\n"));
    EXPECT_EQ(MenuIsOpen(run.screen()), c.opens) << c.rawX << "," << c.y;
  }
}

TEST(PollPointer, ClampsAtTheFarCorner) {
  auto run = RunScript(InLineTool("move 639 199\nwait 30\n"));
  EXPECT_EQ(run.p().PointerX, 315);
  EXPECT_EQ(run.p().regs.y, 196);
  EXPECT_EQ(TextAt(run.screen(), 1, 1, 23), "Menu x=315y=196Memo   0");
  // In the 640-wide display the bound is maxX - 4, which x never reaches.
  auto wide = RunScript(InLineTool("move 639 199\nwait 30\n", 2));
  EXPECT_EQ(wide.p().PointerX, 320);
  EXPECT_EQ(TextAt(wide.screen(), 1, 1, 23), "Menu x=320y=196Memo   0");
}

TEST(PollPointer, CrossShownDuringTheHoldOnlyAwayFromTheTop) {
  for (int y : {0, 1, 2, 3, 100}) {
    // x 200: no text of the status line lies there.
    auto run = RunScript(InLineTool("move 400 " + std::to_string(y) + "\nwait 30\n"));
    auto& host = *run.host;
    ASSERT_FALSE(host.heldPixels.empty());
    const int cy = std::max(y, 0);
    // The cross's centre pixel is on while held, and the screen is clean after.
    const bool shown = host.heldPixels[static_cast<size_t>(cy) * 320 + 200] != 0;
    EXPECT_EQ(shown, y >= 3) << y;
    EXPECT_EQ(TextAt(run.screen(), 1, 1, 4), "Menu");
  }
}

TEST(PollPointer, AppendAtFullLogIsDrawnButNotKept) {
  auto run =
      RunScript(InLineTool("move 300 50\npress right\nwait 5\nrelease\nwait 400\n" + Settle()),
                [](Program& p) {
                  for (int i = 0; i < 2000; ++i) p.log.Append(records::Line(0, 0, 0, 0, 1));
                });
  Program& p = run.p();
  EXPECT_EQ(p.log.recordCount(), 2000);
  EXPECT_EQ(p.log.record(2001).p3, 150);  // drawn from (0, 0) to (150, 50) and dropped
  EXPECT_NE(p.screen.pixel(150, 50), 0);
  EXPECT_EQ(TextAt(p.screen, 1, 16, 8), "Memo2000");
}

TEST(PollPointer, BothButtonsRedrawFromTheLog) {
  auto run = RunScript(InLineTool("press both\nwait 10\nrelease\nwait 100\n"),
                       [](Program& p) { p.log.Append(records::Box(20, 20, 60, 60, 3)); });
  Program& p = run.p();
  EXPECT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.ReplaySpeed, 1);
  EXPECT_EQ(p.screen.pixel(20, 40), 3);
  EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "line   ");
}

TEST(FirstMenu, OpensOnItemZeroAndMovesOneItemPerTurn) {
  std::string down;
  for (int i = 1; i <= 20; ++i) down += "move 4 " + std::to_string(2 + 9 * i) + "\nwait 100\n";
  auto run = RunScript(InLineTool("move 4 2\nwait 40\n" + down));
  EXPECT_TRUE(MenuIsOpen(run.screen()));
  EXPECT_EQ(run.p().MenuIndex, 12);  // stops at the last item
  std::string up;
  for (int i = 1; i <= 20; ++i) up += "move 4 " + std::to_string(190 - 9 * i) + "\nwait 100\n";
  auto back = RunScript(InLineTool("move 4 2\nwait 40\n" + down + up));
  EXPECT_EQ(back.p().MenuIndex, 0);
  // A big jump in one turn moves one item only.
  auto jump = RunScript(InLineTool("move 4 2\nwait 40\nmove 4 190\nwait 100\n"));
  EXPECT_EQ(jump.p().MenuIndex, 1);
}

TEST(FirstMenu, PictureTintsAllButTheHighlightedRow) {
  auto run = RunScript(InLineTool("move 4 2\nwait 40\n"));
  Screen& s = run.screen();
  EXPECT_EQ(TextAt(s, 7, 16, 10), "LINE    F1");  // plain colours on the highlight
  // The other rows are tinted: their background is colour 1.
  EXPECT_EQ(s.pixel(113, 60), 1);
  EXPECT_EQ(s.pixel(113, 50), 0);
  EXPECT_EQ(s.pixel(207, 100), 2);  // outer frame, not tinted (x 206 on)
}

TEST(FirstMenu, LeftPressChoosesAndTheSoundFollowsTheRelease) {
  auto run =
      RunScript(InLineTool("move 4 2\nwait 40\nmove 4 12\nwait 100\npress left\nwait "
                           "100\nrelease\nwait 600\n"));
  Program& p = run.p();
  ASSERT_GE(run.host->tones().size(), 2u);
  EXPECT_EQ(run.host->tones()[0].frequencyHz, 800);
  EXPECT_EQ(run.host->tones()[0].ticks, 4);
  EXPECT_EQ(run.host->tones()[1].frequencyHz, 600);
  EXPECT_EQ(run.host->tones()[1].ticks, 3);
  // The tones came after the release, 100 ms after the press.
  EXPECT_GT(run.host->tones()[0].startedAt.count(), 140000);
  EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "circle ");
  EXPECT_EQ(p.screen.pixel(150, 100), 0);  // the screen under the menu is back
}

TEST(FirstMenu, ChoosingLineRestoresTheScreenExactly) {
  // Two lines through the menu's area, then the menu opened and LINE chosen:
  // the screen is the one the two lines leave without the menu.
  const std::string lines =
      "move 200 100\nwait 10\npress right\nwait 3\nrelease\nwait 300\n"
      "move 400 150\nwait 10\npress right\nwait 3\nrelease\nwait 300\n";
  auto before = RunScript(InLineTool(lines + Settle()));
  auto run = RunScript(InLineTool(
      lines + "move 4 2\nwait 40\npress left\nwait 20\nmove 300 100\nrelease\nwait 600\n" +
      Settle()));
  Screen& s = run.screen();
  const layout::Rect& area = layout::kSavedUnderMenu;
  int litUnderMenu = 0;
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(s.pixel(x, y), before.screen().pixel(x, y)) << x << "," << y;
      if (x >= area.left && x <= area.right && y >= area.top && y <= area.bottom)
        litUnderMenu += s.pixel(x, y) != 0;
    }
  EXPECT_GT(litUnderMenu, 50);  // the lines cross the area: it was not merely cleared
  EXPECT_EQ(TextAt(s, 1, 33, 7), "line   ");
}

TEST(FirstMenu, OpensAgainOnItemZero) {
  // CIRCLE chosen, the menu opened again and the button pressed at once.
  auto run = RunScript(InLineTool(ChooseMenuItem(1) +
                                  "move 4 2\nwait 40\npress left\nwait 15\nmove 320 100\n"
                                  "release\nwait 500\n" +
                                  Settle()));
  EXPECT_EQ(TextAt(run.screen(), 1, 33, 7), "line   ");
  EXPECT_EQ(run.p().MenuIndex, 0);
}

TEST(FirstMenu, WideDisplayPutsLabelsAtColumn34) {
  auto run = RunScript(InLineTool("move 4 2\nwait 40\n", 2));
  Screen& s = run.screen();
  EXPECT_EQ(TextAt(s, 7, 34, 10), "LINE    F1");
  EXPECT_EQ(TextAt(s, 19, 34, 10), "NEXT MENU ");
  EXPECT_EQ(s.pixel(221, 60), 0);  // left of the menu rectangle
  EXPECT_EQ(s.pixel(222, 60), 1);  // its first tinted pixel
}

// In the 640-wide display the area saved under the menu is pixels 222 to
// 417 and rows 44 to 157: opened over a screen of colour 1, the menu clears
// exactly that area before it draws, and LINE puts every pixel back.
TEST(FirstMenu, WideDisplaySavesAndPutsBackPixels222To417) {
  const auto solid = [](Program& p) { p.log.AppendAll(records::FilledBox(0, 20, 319, 199, 1)); };
  const std::string redraw = "press both\nwait 10\nrelease\nwait 500\n";
  auto open = RunScript(InLineTool(redraw + "move 4 2\nwait 200\n", 2), solid);
  const Screen& s = open.screen();
  for (int y = 44; y <= 157; ++y) {
    ASSERT_EQ(s.pixel(221, y), 1) << y;
    ASSERT_EQ(s.pixel(416, y), 0) << y;  // unit 208: saved and cleared, not tinted
    ASSERT_EQ(s.pixel(417, y), 0) << y;
    ASSERT_EQ(s.pixel(418, y), 1) << y;
  }
  for (int px = 222; px <= 417; ++px) ASSERT_EQ(s.pixel(px, 157), 0) << px;
  EXPECT_EQ(s.pixel(300, 158), 1);

  auto before = RunScript(InLineTool(redraw + Settle(), 2), solid);
  auto chosen =
      RunScript(InLineTool(redraw +
                               "move 4 2\nwait 200\npress left\nwait 20\nmove 300 100\nrelease\n"
                               "wait 600\n" +
                               Settle(),
                           2),
                solid);
  for (int y = 8; y < 200; ++y)
    for (int px = 0; px < 640; ++px)
      ASSERT_EQ(chosen.screen().pixel(px, y), before.screen().pixel(px, y)) << px << "," << y;
}

// The cross is 14 pixels wide in the 640-wide display, put with its left
// end at pixel 2 (PointerX - 3): at PointerX 316 it ends on the last pixel
// column, at 317 and beyond it does not fit and is not shown.
TEST(PollPointer, WideDisplayCrossFitsUpToPointerX316) {
  struct Case {
    int rawX;
    bool shown;
  };
  for (const Case& c : {Case{632, true}, Case{633, true}, Case{634, false}, Case{639, false}}) {
    auto run = RunScript(InLineTool("move " + std::to_string(c.rawX) + " 100\nwait 30\n", 2));
    const auto& held = run.host->heldPixels;
    ASSERT_EQ(held.size(), 640u * 200u);
    const auto at = [&](int px, int y) { return held[static_cast<size_t>(y) * 640 + px]; };
    for (int px = 620; px < 640; ++px) {
      // The horizontal arm on the pointer's row, 13 pixels from 626; the
      // vertical one at pixel 632, rows 97 to 102.
      const bool arm = c.shown && px >= 626 && px <= 638;
      ASSERT_EQ(at(px, 100), arm ? 1 : 0) << c.rawX << " pixel " << px;
      ASSERT_EQ(at(px, 97), c.shown && px == 632 ? 1 : 0) << c.rawX << " pixel " << px;
    }
  }
}

TEST(FirstMenu, ReturningKeyRunsAndTheMenuGoesOn) {
  auto run = RunScript(InLineTool(
      "move 4 2\nwait 40\nmove 4 30\nwait 100\nkey F7\nwait 100\nmove 4 40\nwait 100\n"));
  Program& p = run.p();
  EXPECT_EQ(p.screen.pixel(10, 190), 3);  // a dot of the grid, default colour
  EXPECT_EQ(p.MenuIndex, 2);              // still tracking
}

TEST(FirstMenu, ToolKeyAbandonsTheMenu) {
  auto run = RunScript(InLineTool("move 4 2\nwait 40\nkey F2\nwait 40\nmove 300 100\nwait 20\n"));
  Screen& s = run.screen();
  EXPECT_EQ(TextAt(s, 1, 33, 7), "circle ");
  EXPECT_EQ(TextAt(s, 8, 16, 10).substr(0, 4), "CIRC");  // the picture stays behind
}

TEST(FunctionKeys, DotGridDrawsTwentyRowsOfThirtyTwoDots) {
  for (int display : {1, 2, 3}) {
    auto run =
        RunScript(InLineTool("move 320 150\nwait 10\nkey F7\nwait 30\n" + Settle(), display));
    Screen& s = run.screen();
    int dots = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < s.width(); ++x)
        if (y > 7 && s.pixel(x, y) != 0) ++dots;
    // Rows 10 to 190 are clear of the status line: 19 rows of 32.
    EXPECT_EQ(dots, 19 * 32) << display;
    EXPECT_NE(s.pixel(static_cast<int>(s.toPixelX(310)), 190), 0);
  }
}

TEST(FunctionKeys, ColourFromTheMenuReturnsToTheTool) {
  auto run = RunScript(InLineTool(
      ChooseMenuItem(6) + "move 300 100\nwait 20\npress right\nwait 5\nrelease\nwait 50\n"));
  Program& p = run.p();
  EXPECT_EQ(p.MenuIndex, 6);
  ASSERT_EQ(p.log.recordCount(), 1);
  EXPECT_EQ(p.log.kind(1), 1);  // the line tool drew
}

// A second press of a key while the key's own flow runs (from its press to
// the next poll, which arms it again) is held; the poll delivers it, and it
// runs once. For a replacing key (F1, F10) and a returning one (F7).
TEST(FunctionKeys, PressDuringItsOwnFlowRunsOnceAfterTheNextPoll) {
  auto boxes = [](Program& p) {
    for (int i = 0; i < 20; ++i) p.log.Append(records::Box(10 + 10 * i, 20, 15 + 10 * i, 25, 3));
  };
  auto drewOneLine = [](support::ProgramRun& run) {
    ASSERT_EQ(run.p().log.recordCount(), 1);
    EXPECT_EQ(run.p().log.kind(1), 1);
  };
  // The menu's choice put back the area under it as saved: none of the grid's
  // dots stays there, while the dots outside it do.
  auto menuAreaAsSaved = [](support::ProgramRun& run) {
    Screen& s = run.screen();
    const layout::Rect& area = layout::kSavedUnderMenu;
    for (int y = area.top; y <= area.bottom; ++y)
      for (int x = area.left; x <= area.right; ++x) ASSERT_EQ(s.pixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(s.pixel(100, 100), 3);
    EXPECT_EQ(s.pixel(210, 160), 3);
    EXPECT_EQ(TextAt(s, 1, 33, 7), "circle ");
  };
  const std::string rightClick = "move 300 130\nwait 10\npress right\nwait 3\nrelease\nwait 400\n";
  const std::string inMenu = "move 4 2\nwait 40\nmove 4 12\nwait 100\n";
  const std::string chooseCircle = "press left\nwait 15\nrelease\nwait 500\n";
  struct Case {
    const char* what;
    int key;
    bool pressAgainInFlow;  // the second press made while the key is disarmed
    std::string script;
    std::function<void(Program&)> before;
    std::function<void(support::ProgramRun&)> check;
  };
  const Case cases[] = {
      {"F1 in the circle tool",
       1,
       true,
       "key F2\nwait 30\nkey F1\nwait 30\n" + rightClick,
       {},
       drewOneLine},
      {"F7 in the line tool",
       7,
       true,
       "move 320 150\nwait 10\nkey F7\nwait 30\n" + rightClick,
       {},
       drewOneLine},
      {"F10 during its redraw", 10, true, "move 320 150\nwait 10\nkey F10\nwait 300\n", boxes,
       [](support::ProgramRun& run) {
         Program& p = run.p();
         EXPECT_EQ(p.log.recordCount(), 18);  // two fewer, not the whole design
         EXPECT_EQ(TextAt(p.screen, 1, 16, 8), "Memo  18");
         EXPECT_EQ(p.screen.pixel(180, 20), 3);  // box 18
         EXPECT_EQ(p.screen.pixel(190, 20), 0);  // box 19 gone
       }},
      {"F7 twice in the menu, the second during the first's grid",
       7,
       true,
       inMenu + "key F7\nwait 40\n" + chooseCircle,
       {},
       menuAreaAsSaved},
      {"F7 twice in the menu, the second after the first's grid",
       7,
       false,
       inMenu + "key F7\nwait 40\nkey F7\nwait 40\n" + chooseCircle,
       {},
       menuAreaAsSaved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool seenArmed = false;
    bool pressedAgain = false;
    auto before = [&](support::ProbeHost& host, Program& p) {
      if (c.before) c.before(p);
      if (!c.pressAgainInFlow) return;
      // Armed by the first poll, the key is disarmed from its press until a
      // poll arms it again: the second press goes in there.
      host.onKeyRead = [&] {
        const bool armed = p.keyboard.armed(c.key);
        seenArmed = seenArmed || armed;
        if (seenArmed && !armed && !pressedAgain) {
          pressedAgain = true;
          host.pressFunctionKey(c.key);
        }
      };
    };
    auto run = support::RunScriptProbed(InLineTool(c.script + Settle()), before);
    if (c.pressAgainInFlow) {
      EXPECT_TRUE(pressedAgain) << "the key stayed armed while its flow ran";
    }
    EXPECT_TRUE(run.p().keyboard.armed(c.key));
    c.check(run);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(PollPointer, KeyTakingTheFlowNeverLeavesTheCrossBehind) {
  // Keys land at every instant of the poll's beat, during the hold too.
  for (int offset = 0; offset < 6; ++offset) {
    std::string script =
        "move 400 100\n" + support::ChooseDisplay(1) + "wait " + std::to_string(offset) + "\n";
    for (int i = 0; i < 8; ++i) script += "key F2\nwait 7\nkey F1\nwait 9\n";
    auto run = support::RunScript(script + support::Settle());
    for (int y = 8; y < 200; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(run.screen().pixel(x, y), 0) << offset;
  }
}

}  // namespace
}  // namespace velmora
