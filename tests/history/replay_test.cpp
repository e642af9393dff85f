#include "history/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "app/entries.h"
#include "design/records.h"
#include "design/rose.h"
#include "platform/rounding.h"
#include "shell/startup.h"
#include "tests/support/fake_host.h"
#include "tests/support/run_program.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::FakeHost;

struct ReplayFixture : ::testing::Test {
  FakeHost host;
  std::unique_ptr<Program> program;

  Program& p() { return *program; }
  void SetUpDisplay(int display) {
    program = std::make_unique<Program>(host, EntryRows());
    velmora::SetUpDisplay(*program, display);
    host.elapsed = {};
    host.waits = 0;
  }
  void SetUp() override { SetUpDisplay(3); }
  void Append(OpRecord r) { p().log.Append(r); }
  // Replays the whole log as Redraw does; Redraw ends by entering the line tool.
  void RedrawAll() {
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
  for (const Case& c :
       {Case{0, 1}, Case{-1, 0}, Case{-500, 0}, Case{100, 101}, Case{32767, 32768}}) {
    SetUpDisplay(1);
    p().ReplaySpeed = c.speed;
    Append(records::Box(10, 10, 50, 50, 2));  // one pause
    Append(records::Paint(30, 30, 1, 3, 2));  // two pauses
    RedrawAll();
    EXPECT_EQ(host.elapsed, std::chrono::microseconds(3 * c.resetsPerPause * 500)) << c.speed;
  }
}

TEST_F(ReplayFixture, LineRecordsHaveNoPause) {
  p().ReplaySpeed = 100;
  for (int i = 0; i < 500; ++i) Append(records::Line(i % 320, 0, 0, 199, 15));
  RedrawAll();
  EXPECT_EQ(host.elapsed.count(), 0);
  EXPECT_EQ(pixel(0, 199), 15);
}

TEST_F(ReplayFixture, UnknownKindsDrawNothingButPause) {
  p().ReplaySpeed = 3;
  for (int16_t kind : {0, 14, 23, -1, 32767})
    Append(
        {.kind = kind, .p1 = 10, .p2 = 10, .p3 = 100, .p4 = 100, .p5 = 15, .p6 = 1, .text = "x"});
  RedrawAll();
  EXPECT_EQ(host.elapsed, std::chrono::microseconds(5 * 4 * 500));
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), 0);
}

TEST_F(ReplayFixture, RemainingCountAndWorkingVariables) {
  Append(records::FilledBox(10, 20, 30, 40, 4));
  Append(records::Letter(7, 8, 100, 100, 0, 0, "HELLO"));
  RedrawAll();
  EXPECT_EQ(support::TextAt(p().screen, 1, 25, 3), " 0 ");  // 2 - 2 remain
  EXPECT_EQ(p().AnchorX, 7);
  EXPECT_EQ(p().AnchorY, 8);
  EXPECT_EQ(p().PointerX, 100);
  EXPECT_EQ(p().regs.y, 100);
  EXPECT_EQ(p().CurrentTile, "HELLO");
}

TEST_F(ReplayFixture, LetterGoesToTheNearestCellHalvesToEven) {
  struct Case {
    int display, x, y;
    int row, column;  // where the text stands
  };
  const Case cases[] = {
      {3, 100, 108, 14, 12},  // y 13.5 rounds up to 14, x 12.5 down to 12
      {3, 108, 100, 12, 14},  // y 12.5 down to 12, x 13.5 up to 14
      {3, 103, 99, 12, 13},   // 12.875 and 12.375: the nearest, not the lower
      {2, 50, 108, 14, 12},   // four units a column: 12.5 to 12
      {2, 54, 84, 10, 14},    // 13.5 to 14; y 10.5 to 10
      {3, 100, 2, 2, 1},      // row 0 cannot be placed: at the cursor, below the count
      {3, 4, 60, 2, 1},       // nor column 0
  };
  for (const Case& c : cases) {
    SetUpDisplay(c.display);
    Append(records::Letter(0, 0, c.x, c.y, 0, 0, "HI"));
    RedrawAll();
    EXPECT_EQ(support::TextAt(p().screen, c.row, c.column, 2), "HI")
        << "display " << c.display << " at " << c.x << "," << c.y;
  }
}

TEST_F(ReplayFixture, EllipseDivisorZeroCountsAsOne) {
  Append(records::Ellipse(160, 100, 40, 15, 0, 0));  // aspect 0: a flat line
  RedrawAll();
  EXPECT_EQ(pixel(160 + 39, 100) | pixel(160 + 40, 100), 15);
  EXPECT_EQ(pixel(160, 99), 0);
  EXPECT_EQ(EllipseAspect(5, 0), 5.0f);
  EXPECT_EQ(EllipseAspect(5, 6), 5.0f / 6.0f);
}

// The rose formula evaluated plainly in extended precision, N x i included.
std::vector<std::pair<int64_t, int64_t>> PlainRose(int cx, int cy, int radius, int petals) {
  std::vector<std::pair<int64_t, int64_t>> points;
  const long double r = radius;
  const int64_t last = RoundHalfEven(r * static_cast<long double>(6.28318f));
  for (int64_t i = 0; i <= last; ++i) {
    const int64_t a = RoundHalfEven(r * std::cos(static_cast<long double>(petals) * i / r));
    points.emplace_back(RoundHalfEven(cx + a * std::cos(i / r)),
                        RoundHalfEven(cy + a * std::sin(i / r) * static_cast<long double>(0.8f)));
  }
  return points;
}

TEST_F(ReplayFixture, RoseOfManyPetalsFollowsThePlainFormula) {
  // 27 x i passes 32767 from i = 1214 on, before the last point (1257).
  const auto plain = PlainRose(160, 100, 200, 27);
  ASSERT_EQ(plain.size(), 1258u);
  std::vector<std::pair<int64_t, int64_t>> points;
  RosePoints(160, 100, 200, 27, [&](int64_t x, int64_t y) { points.emplace_back(x, y); });
  EXPECT_EQ(points, plain);

  // Replayed, the record draws the lines between those points.
  auto reference = support::ProgramScreen(7);
  int64_t x0 = 360, y0 = 100;
  for (auto [x, y] : plain) {
    reference->DrawLine(static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x),
                        static_cast<double>(y), 4);
    x0 = x;
    y0 = y;
  }
  Append(records::Rose(160, 100, 200, 4, 27, 0));
  ReplayRecord(p(), 1);
  int differ = 0;
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) differ += pixel(x, y) != reference->pixel(x, y);
  EXPECT_EQ(differ, 0);
}

// Colours 1 to 15 in a pattern over (20, 30)-(60, 50), 0 elsewhere.
int Pattern(int x, int y) {
  return x >= 20 && x <= 60 && y >= 30 && y <= 50 ? (x + 2 * y) % 15 + 1 : 0;
}

void PaintPattern(Screen& s, int left = 20, int top = 30, int right = 60, int bottom = 50) {
  for (int x = left; x <= right; ++x)
    for (int y = top; y <= bottom; ++y) s.SetPixel(x, y, Pattern(x, y));
}

// The pixels below the top text row that differ from expected(x, y).
int Differences(Screen& s, const std::function<int(int, int)>& expected) {
  int differ = 0;
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) differ += s.pixel(x, y) != expected(x, y);
  return differ;
}

TEST_F(ReplayFixture, BlockStepLeavesTheScreenAsItWas) {
  Screen& s = p().screen;
  PaintPattern(s);
  s.GetBlock(20, 30, 40, 40, p().MainBlock);
  p().ReplaySpeed = 0;
  Append(records::BlockStep(30, 35));
  ReplayRecord(p(), 1);
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_EQ(host.tones[0].hz, 600);
  EXPECT_EQ(host.tones[0].ticks, 0.5);
  EXPECT_EQ(host.elapsed, std::chrono::microseconds(2 * 500));  // two pauses
  EXPECT_EQ(Differences(s, Pattern), 0);
}

TEST_F(ReplayFixture, BlockKindsMoveTheirRectangles) {
  PaintPattern(p().screen);
  // Colour 9 under both frames' places and around them: a frame shown
  // replaces what lies under it.
  p().screen.FillBox(195, 15, 230, 35, 9);
  p().screen.FillBox(245, 145, 300, 180, 9);
  Append(records::BlockLift(60, 50, 20, 30));  // lower right corner first
  Append(records::BlockStamp(100, 100));
  Append(records::FrameCapture(2, 100, 100, 120, 110));
  Append(records::FrameShow(2, 0, 0, 200, 20));
  Append(records::FrameShow(1, 0, 0, 250, 150));
  for (int i = 1; i <= 5; ++i) ReplayRecord(p(), i);
  auto in = [](int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
  };
  // The lift leaves its place black; the stamp shows the block at (100, 100);
  // frame two is its top left 21 x 11, cut out onto the stamp's lower right
  // by exclusive-or and shown at (200, 20); frame one is the whole block
  // again at (250, 150), each over the colour 9 there.
  EXPECT_EQ(Differences(p().screen,
                        [&](int x, int y) {
                          if (in(x, y, 200, 20, 220, 30)) return Pattern(x - 180, y + 10);
                          if (in(x, y, 250, 150, 290, 170)) return Pattern(x - 230, y - 120);
                          if (in(x, y, 195, 15, 230, 35) || in(x, y, 245, 145, 300, 180)) return 9;
                          if (!in(x, y, 100, 100, 140, 120)) return 0;
                          int v = Pattern(x - 80, y - 70);
                          if (in(x, y, 120, 110, 140, 120)) v ^= Pattern(x - 100, y - 80);
                          return v;
                        }),
            0);
}

// Columns 100 .. 100 + d, each painted its own colour; mirrors them with a
// record whose first point is the lower right corner.
std::vector<int> MirrorColumns(ReplayFixture& f, int d) {
  Screen& s = f.p().screen;
  s.ClearScreen();
  for (int x = 100; x <= 100 + d; ++x) s.DrawLine(x, 60, x, 80, x - 99);
  f.p().log.DropLast(2000);
  f.Append(records::Mirror(false, 100 + d, 80, 100, 60));
  ReplayRecord(f.p(), 1);
  std::vector<int> columns;
  for (int x = 100; x <= 100 + d; ++x) columns.push_back(s.pixel(x, 70));
  return columns;
}

TEST_F(ReplayFixture, MirrorSwapsColumnPairsInwards) {
  // d = 7: four exchanges; the fourth swaps the middle pair back.
  EXPECT_EQ(MirrorColumns(*this, 7), (std::vector<int>{1, 7, 6, 4, 5, 3, 2, 8}));
  // d = 5: two exchanges.
  EXPECT_EQ(MirrorColumns(*this, 5), (std::vector<int>{1, 5, 4, 3, 2, 6}));
  // d = 3 changes nothing.
  EXPECT_EQ(MirrorColumns(*this, 3), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ReplayFixture, MirrorRowsAndDoublingsMoveRowsAndColumns) {
  struct Case {
    const char* what;
    OpRecord record;
    int left, top, right, bottom;  // the part of the pattern painted
    std::function<int(int, int)> expected;
  };
  const Case cases[] = {
      // 19 apart: 9.5 rounds to 10 exchanges, and the tenth swaps the middle
      // pair 39, 40 back: rows 31 to 38 and 41 to 48 change places.
      {"vertical mirror", records::Mirror(true, 60, 49, 20, 30), 20, 30, 60, 50,
       [](int x, int y) {
         return (y > 30 && y < 39) || (y > 40 && y < 49) ? Pattern(x, 79 - y) : Pattern(x, y);
       }},
      // 40 strips: column 20 + k shows at 20 + 2k and 21 + 2k, put from the
      // first point's row 50 down; the source is cleared. The painted part
      // leaves the strips' end rows black, so no strip meets an earlier put.
      {"horizontal doubling", records::Double(false, 60, 50, 20, 30), 21, 31, 60, 49,
       [](int x, int y) {
         return x >= 22 && x <= 101 && y >= 51 && y <= 69 ? Pattern(20 + (x - 20) / 2, y - 20) : 0;
       }},
      // 10 strips: row 35 + k shows at 45 + 2k and 46 + 2k.
      {"vertical doubling", records::Double(true, 40, 45, 30, 35), 30, 36, 40, 45,
       [](int x, int y) {
         return x >= 30 && x <= 40 && y >= 47 && y <= 66 ? Pattern(x, 35 + (y - 45) / 2) : 0;
       }},
      // Columns 31 to 40 are taken although the first point lies left of the
      // second: the count is the absolute difference. Each strip reads what
      // the earlier puts left, so one lit column spreads to 31 .. 51.
      {"doubling from the left", records::Double(false, 20, 30, 30, 40), 31, 30, 31, 40,
       [](int x, int y) { return x >= 31 && x <= 51 && y >= 30 && y <= 40 ? Pattern(31, y) : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p().screen.ClearScreen();
    p().log.DropLast(2000);
    PaintPattern(p().screen, c.left, c.top, c.right, c.bottom);
    Append(c.record);
    ReplayRecord(p(), 1);
    EXPECT_EQ(Differences(p().screen, c.expected), 0);
  }
}

TEST_F(ReplayFixture, DoublingStripsReadWhatEarlierPutsLeftAndPutByExclusiveOr) {
  using Pixel = std::tuple<int, int, int>;  // x, y, colour
  struct Case {
    const char* what;
    OpRecord record;
    std::vector<Pixel> before, after;
  };
  const Case cases[] = {
      // The pixel at the top of column 21: strip 1 puts it at (22, 50) and
      // (23, 50); strips 2 and 3 take those as their bottom rows and put them
      // at row 70; the source and row 50 are then cleared. The two pixels at
      // row 60 lie under the two puts of strip 10, which is black.
      {"horizontal",
       records::Double(false, 60, 50, 20, 30),
       {{21, 30, 5}, {40, 60, 3}, {41, 60, 3}},
       {{40, 60, 3}, {41, 60, 3}, {24, 70, 5}, {25, 70, 5}, {26, 70, 5}, {27, 70, 5}}},
      // Row 36 goes to rows 47 and 48; the black row 45 is put over the
      // pixels at rows 65 and 66.
      {"vertical",
       records::Double(true, 40, 45, 30, 35),
       {{30, 36, 5}, {30, 65, 3}, {30, 66, 3}},
       {{30, 47, 5}, {30, 48, 5}, {30, 65, 3}, {30, 66, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen& s = p().screen;
    s.ClearScreen();
    p().log.DropLast(2000);
    for (auto [x, y, colour] : c.before) s.SetPixel(x, y, colour);
    Append(c.record);
    ReplayRecord(p(), 1);
    std::vector<Pixel> lit;
    for (int y = 8; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (s.pixel(x, y) != 0) lit.emplace_back(x, y, s.pixel(x, y));
    std::vector<Pixel> expected = c.after;
    std::sort(expected.begin(), expected.end(), [](const Pixel& a, const Pixel& b) {
      return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
    });
    EXPECT_EQ(lit, expected);
  }
}

TEST_F(ReplayFixture, RedrawRestoresTheFullWindowAndClears) {
  p().screen.SetLogicalWindow(0, 0, 160, 100);  // a magnified view
  p().screen.FillBox(0, 0, 160, 100, 5);
  Append(records::Box(0, 0, 319, 199, 15));
  RedrawAll();
  EXPECT_EQ(p().screen.toPixelX(319), 319);
  EXPECT_EQ(p().screen.toPixelY(199), 199);
  EXPECT_EQ(pixel(319, 199), 15);
  EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(ReplayFixture, EmptyLogClearsAndStartsTheLineTool) {
  p().screen.FillBox(0, 0, 319, 199, 3);
  RedrawAll();
  EXPECT_EQ(pixel(100, 100), 0);
  EXPECT_EQ(host.elapsed.count(), 0);
}

TEST(Display, AsksTheSpeedThenReplays) {
  auto run = support::RunScript(
      "move 320 100\n" + support::ChooseDisplay(1) + support::ChooseMenuItem(10) +
          "type 7\nkey Enter\nwait 200\n" + support::Settle(),
      [](Program& p) { p.log.Append(records::FilledBox(10, 20, 100, 90, 2)); });
  Program& p = run.p();
  EXPECT_EQ(p.ReplaySpeed, 7);
  EXPECT_EQ(p.screen.pixel(50, 50), 2);
  EXPECT_EQ(support::TextAt(p.screen, 1, 33, 7), "line   ");
}

}  // namespace
}  // namespace velmora
