/*
 * Replays logged drawing records on a fake host and checks the pixels, text, pauses and tones that
 * result. Append puts a record in the program's log; RedrawAll then replays the whole log on a
 * cleared screen, while ReplayRecord replays one record, counted from 1, on the screen as it
 * stands. The block, mirror and doubling tests repeat the steps by hand on a copy of the screen,
 * made before the replay, and compare the two. They start at pixel row 8, below the text line that
 * holds the count of remaining records.
 */
#include "record/replay.h"

#include <gtest/gtest.h>

#include <memory>

#include "shell/startup.h"
#include "tests/support/fake_host.h"
#include "tests/support/run_program.h"

namespace velmora {
namespace {

using support::FakeHost;

struct ReplayFixture : ::testing::Test {
  FakeHost host;
  // Declared after the host it is built on, so it is destroyed first.
  std::unique_ptr<Program> program;

  Program& p() { return *program; }
  // Builds a new program, so the log, screen and speed start afresh and a test may call this again
  // for each case. The time and waits spent on the setup are set back to zero, or they would count
  // as pauses; the list of tones is left alone.
  void SetUpDisplay(int display) {
    program = std::make_unique<Program>(host);
    velmora::SetUpDisplay(*program, display);
    host.elapsed = {};
    host.waits = 0;
  }
  void SetUp() override { SetUpDisplay(3); }
  void Append(OpRecord r) { p().log.Append(r); }
  // Replays the whole log as Redraw does; Redraw ends by entering the line tool.
  void RedrawAll() {
    // Redraw leaves by throwing a Transfer that names the next tool, so a plain return is a
    // failure. An exception of another type passes through and fails the test.
    try {
      Redraw(p());
      FAIL() << "Redraw returned";
    } catch (const Transfer& t) {
      EXPECT_EQ(t.entry, Entry::LineKey);
    }
  }
  int pixel(int x, int y) { return p().screen.pixel(x, y); }
};

TEST_F(ReplayFixture, PausesAreSpeedPlusOnePixelResets) {
  struct Case {
    int16_t speed;
    int64_t resetsPerPause;
  };
  // A pause lasts speed + 1 resets of 500 microseconds, and none for a negative speed. Speed 100
  // gives 3 * 101 * 500 = 151500 for the three pauses; 32767 gives 32768 resets, a count that no
  // longer fits in 16 bits.
  for (const Case& c :
       {Case{0, 1}, Case{-1, 0}, Case{-500, 0}, Case{100, 101}, Case{32767, 32768}}) {
    SetUpDisplay(1);
    p().ReplaySpeed = c.speed;
    Append({4, 10, 10, 50, 50, 2, 0, ""});  // one pause
    Append({7, 30, 30, 1, 3, 2, 0, "1"});   // two pauses
    RedrawAll();
    EXPECT_EQ(host.elapsed, std::chrono::microseconds(3 * c.resetsPerPause * 500)) << c.speed;
  }
}

TEST_F(ReplayFixture, LineRecordsHaveNoPause) {
  p().ReplaySpeed = 100;
  // The lines start at different columns of the top row but share the end (0, 199), the pixel
  // checked below.
  for (int i = 0; i < 500; ++i) Append({1, static_cast<int16_t>(i % 320), 0, 0, 199, 15, 0, ""});
  RedrawAll();
  EXPECT_EQ(host.elapsed.count(), 0);
  EXPECT_EQ(pixel(0, 199), 15);
}

TEST_F(ReplayFixture, UnknownKindsDrawNothingButPause) {
  p().ReplaySpeed = 3;
  for (int16_t kind : {0, 14, 23, -1, 32767}) Append({kind, 10, 10, 100, 100, 15, 1, "x"});
  RedrawAll();
  // Five records with one pause each, at 3 + 1 = 4 resets of 500 microseconds: 10000 in all.
  EXPECT_EQ(host.elapsed, std::chrono::microseconds(5 * 4 * 500));
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), 0);
}

TEST_F(ReplayFixture, RemainingCountAndWorkingVariables) {
  // The values checked below are those of the second record: its first point becomes the anchor
  // and its second the pointer.
  Append({5, 10, 20, 30, 40, 4, 0, ""});
  Append({6, 7, 8, 100, 100, 0, 0, "HELLO"});
  RedrawAll();
  EXPECT_EQ(support::TextAt(p().screen, 1, 25, 3), " 0 ");  // 2 - 2 remain
  EXPECT_EQ(p().AnchorX, 7);
  EXPECT_EQ(p().AnchorY, 8);
  EXPECT_EQ(p().PointerX, 100);
  EXPECT_EQ(p().regs.y, 100);
  EXPECT_EQ(p().CurrentTile, "HELLO");
  // 100 / 8 = 12.5 rounds to row 12; the text's first cell is x 88..95.
  EXPECT_EQ(support::TextAt(p().screen, 12, 12, 5), "HELLO");
}

TEST_F(ReplayFixture, LetterOutsideTheGridPrintsAtTheCursor) {
  // 2 / 8 = 0.25 rounds to row 0, while text rows count from 1, so the text goes where the cursor
  // stands, at row 2, column 1.
  Append({6, 0, 0, 100, 2, 0, 0, "TOP"});  // row 0
  RedrawAll();
  EXPECT_EQ(support::TextAt(p().screen, 2, 1, 3), "TOP");
}

TEST_F(ReplayFixture, EllipseDivisorZeroCountsAsOne) {
  Append({2, 160, 100, 40, 15, 0, 0, "A"});  // aspect 0: a flat line
  RedrawAll();
  // The OR accepts the line's end at either 199 or 200, so the test doesn't depend on how the
  // radius of 40 is rounded.
  EXPECT_EQ(pixel(160 + 39, 100) | pixel(160 + 40, 100), 15);
  EXPECT_EQ(pixel(160, 99), 0);
  EXPECT_EQ(EllipseAspect(5, 0), 5.0f);
  EXPECT_EQ(EllipseAspect(5, 6), 5.0f / 6.0f);
}

// A screen with a pattern to move blocks around.
void Paint(Screen& s) {
  for (int x = 20; x <= 60; ++x)
    for (int y = 30; y <= 50; ++y) s.SetPixel(x, y, (x + 2 * y) % 15 + 1);
}

TEST_F(ReplayFixture, BlockStepLeavesTheScreenAsItWas) {
  Screen& s = p().screen;
  Paint(s);
  // The record carries just the position (30, 35); the block it shows comes from MainBlock, which
  // must be filled first.
  s.GetBlock(20, 30, 40, 40, p().MainBlock);
  std::vector<int> before;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) before.push_back(s.pixel(x, y));
  p().ReplaySpeed = 0;
  Append({11, 0, 0, 30, 35, 0, 0, ""});
  ReplayRecord(p(), 1);
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_EQ(host.tones[0].hz, 600);
  EXPECT_EQ(host.tones[0].ticks, 0.5);
  EXPECT_EQ(host.elapsed, std::chrono::microseconds(2 * 500));  // two pauses
  int i = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x, ++i) {
      // The index advances in the loop header, so it stays in step with the pixels of the rows
      // left out here.
      if (y >= 8) {
        ASSERT_EQ(s.pixel(x, y), before[static_cast<size_t>(i)]) << x << "," << y;
      }
    }
}

TEST_F(ReplayFixture, BlockKindsTakeAndPutAsTheToolsDo) {
  Screen& s = p().screen;
  Paint(s);
  auto copy = std::make_unique<Screen>(s);  // the same steps by hand
  Screen& expected = *copy;
  Block main(4501), second(3801);
  expected.GetBlock(60, 50, 20, 30, main);  // move: lift with the lower right corner first
  // XOR of a block onto its own source gives 0, which is how the lift erases it.
  expected.PutBlock(20, 30, main, PutAction::Xor);
  expected.PutBlock(100, 100, main, PutAction::Xor);  // stamp
  expected.GetBlock(100, 100, 120, 110, second);
  expected.PutBlock(120, 110, second, PutAction::Xor);  // frame two cut out
  expected.PutBlock(200, 20, second, PutAction::Overwrite);
  expected.PutBlock(250, 150, main, PutAction::Overwrite);

  Append({10, 60, 50, 20, 30, 0, 0, ""});
  Append({12, 0, 0, 100, 100, 0, 0, ""});
  Append({16, 100, 100, 120, 110, 0, 0, "A"});
  Append({18, 0, 0, 200, 20, 0, 0, "A"});
  Append({17, 0, 0, 250, 150, 0, 0, "A"});
  // The order matters: the stamp and frame one both use the block that the lift took, and frame
  // two is shown from the block captured two records before it.
  for (int i = 1; i <= 5; ++i) ReplayRecord(p(), i);
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
  // The lift erased its source: the corners were in the asked order.
  EXPECT_EQ(s.pixel(40, 40), 0);
}

// Columns 100 .. 100 + d, each painted its own colour; mirrors them with a
// record whose first point is the lower right corner.
std::vector<int> MirrorColumns(ReplayFixture& f, int d) {
  Screen& s = f.p().screen;
  s.ClearScreen();
  for (int x = 100; x <= 100 + d; ++x) s.DrawLine(x, 60, x, 80, x - 99);
  // More than the log holds, so it is emptied and the record appended next is number 1, also on
  // the second and third call.
  f.p().log.DropLast(2000);
  f.Append({19, static_cast<int16_t>(100 + d), 80, 100, 60, 0, 0, "A"});
  ReplayRecord(f.p(), 1);
  std::vector<int> columns;
  for (int x = 100; x <= 100 + d; ++x) columns.push_back(s.pixel(x, 70));
  return columns;
}

// Exchange k swaps columns 100 + k and 100 + d - k, so the two outer columns stay. The number of
// exchanges is d / 2 with halves rounded to even: 3.5 gives 4, 2.5 gives 2 and 1.5 gives 2. With d
// = 3 the second exchange undoes the first.
TEST_F(ReplayFixture, MirrorSwapsColumnPairsInwards) {
  // d = 7: four exchanges; the fourth swaps the middle pair back.
  EXPECT_EQ(MirrorColumns(*this, 7), (std::vector<int>{1, 7, 6, 4, 5, 3, 2, 8}));
  // d = 5: two exchanges.
  EXPECT_EQ(MirrorColumns(*this, 5), (std::vector<int>{1, 5, 4, 3, 2, 6}));
  // d = 3 changes nothing.
  EXPECT_EQ(MirrorColumns(*this, 3), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ReplayFixture, MirrorRowsAndDoublingsFollowTheirSteps) {
  Screen& s = p().screen;
  Paint(s);
  auto copy = std::make_unique<Screen>(s);
  Screen& expected = *copy;
  Block main(4501), second(3801);
  // Vertical mirror of (60, 50)-(20, 30): n = 10.
  for (int k = 1; k <= 10; ++k) {
    // Both rows are taken before either is put back, or one would be lost. At k = 10 both are row
    // 40 and nothing changes.
    expected.GetBlock(20, 30 + k, 60, 30 + k, main);
    expected.GetBlock(20, 50 - k, 60, 50 - k, second);
    expected.PutBlock(20, 30 + k, second, PutAction::Overwrite);
    expected.PutBlock(20, 50 - k, main, PutAction::Overwrite);
  }
  // Horizontal doubling of (60, 50)-(20, 30), then vertical of (40, 45)-(30, 35).
  for (int k = 1; k <= 40; ++k) {
    // Column 20 + k is put twice, side by side, from row 50 down: k = 1 takes column 21 to 22 and
    // 23, k = 40 takes 60 to 100 and 101. Row 50 is both read and written, so the order of the
    // steps counts.
    expected.GetBlock(20 + k, 30, 20 + k, 50, main);
    expected.PutBlock(20 + 2 * k, 50, main, PutAction::Xor);
    expected.PutBlock(20 + 2 * k + 1, 50, main, PutAction::Xor);
  }
  expected.FillBox(60, 50, 20, 30, 0);
  for (int k = 1; k <= 10; ++k) {
    expected.GetBlock(30, 35 + k, 40, 35 + k, main);
    expected.PutBlock(30, 45 + 2 * k, main, PutAction::Xor);
    expected.PutBlock(30, 45 + 2 * k + 1, main, PutAction::Xor);
  }
  expected.FillBox(40, 45, 30, 35, 0);

  Append({20, 60, 50, 20, 30, 0, 0, "A"});
  Append({21, 60, 50, 20, 30, 0, 0, "A"});
  Append({22, 40, 45, 30, 35, 0, 0, "A"});
  for (int i = 1; i <= 3; ++i) ReplayRecord(p(), i);
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

TEST_F(ReplayFixture, DoublingCountIsTheAbsoluteDifference) {
  // First point left of the second: the same columns are taken.
  Screen& s = p().screen;
  Paint(s);
  auto copy = std::make_unique<Screen>(s);
  Screen& expected = *copy;
  Block main(4501);
  for (int k = 1; k <= 10; ++k) {
    expected.GetBlock(30 + k, 40, 30 + k, 30, main);
    expected.PutBlock(30 + 2 * k, 30, main, PutAction::Xor);
    expected.PutBlock(30 + 2 * k + 1, 30, main, PutAction::Xor);
  }
  // The rectangle cleared is the one between the two points, columns 20 to 30, while the columns
  // taken are 31 to 40, counted from the second point.
  expected.FillBox(20, 30, 30, 40, 0);
  Append({21, 20, 30, 30, 40, 0, 0, "A"});
  ReplayRecord(p(), 1);
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

TEST_F(ReplayFixture, RedrawRestoresTheFullWindowAndClears) {
  p().screen.SetLogicalWindow(0, 0, 160, 100);  // a magnified view
  p().screen.FillBox(0, 0, 160, 100, 5);
  Append({4, 0, 0, 319, 199, 15, 0, ""});
  RedrawAll();
  EXPECT_EQ(p().screen.toPixelX(319), 319);
  EXPECT_EQ(p().screen.toPixelY(199), 199);
  EXPECT_EQ(pixel(319, 199), 15);
  // Colour 5 from the fill must be gone, and the new record is an outline that leaves the middle
  // empty.
  EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(ReplayFixture, EmptyLogClearsAndStartsTheLineTool) {
  p().screen.FillBox(0, 0, 319, 199, 3);
  RedrawAll();
  EXPECT_EQ(pixel(100, 100), 0);
  EXPECT_EQ(host.elapsed.count(), 0);
}

TEST(Display, AsksTheSpeedThenReplays) {
  // Menu item 10, then speed 7 typed.
  std::string down;
  // The pointer goes down the menu one item at a time, 10 rows each, with a wait after each move
  // so that the program can follow; item 10 is at y = 102.
  for (int i = 1; i <= 10; ++i) down += "move 4 " + std::to_string(2 + 10 * i) + "\nwait 15\n";
  auto run =
      support::RunScript("move 320 100\n" + support::ChooseDisplay(1) + "move 4 2\nwait 40\n" +
                             down + "press left\nwait 10\nmove 320 100\nrelease\nwait 500\n" +
                             "type 7\nkey Enter\nwait 200\n" + support::Settle(),
                         [](Program& p) {
                           // Put in the log directly, so the replay has something to show: a
                           // filled box that covers the pixel (50, 50) checked below.
                           p.log.Append({5, 10, 20, 100, 90, 2, 0, ""});
                         });
  Program& p = run.p();
  EXPECT_EQ(p.ReplaySpeed, 7);
  EXPECT_EQ(p.screen.pixel(50, 50), 2);
  EXPECT_EQ(support::TextAt(p.screen, 1, 33, 7), "line   ");
}

}  // namespace
}  // namespace velmora
