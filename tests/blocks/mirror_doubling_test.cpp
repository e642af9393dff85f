// The mirror and doubling tools, checked column by column (row by row) on
// a scene of one-unit strips of distinct colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "design/records.h"
#include "platform/rounding.h"
#include "tests/blocks/block_scenes.h"

namespace velmora {
namespace {

using namespace blocktest;

constexpr int kLeft = 100, kTop = 60;

// Strips of colours 1..15 in turn from (kLeft, kTop) on: columns for the
// horizontal tools, rows for the vertical ones, `count` of them, each
// `length` long.
std::vector<OpRecord> Strips(bool vertical, int count, int length) {
  std::vector<OpRecord> strips;
  for (int i = 0; i < count; ++i) {
    const int colour = i % 15 + 1;
    strips.push_back(
        vertical ? records::FilledBox(kLeft, kTop + i, kLeft + length - 1, kTop + i, colour)
                 : records::FilledBox(kLeft + i, kTop, kLeft + i, kTop + length - 1, colour));
  }
  return strips;
}
int StripColour(int i) {
  return i % 15 + 1;
}

// The colour of strip position i (0 = kLeft or kTop) along the middle of
// the strips.
int ColourAt(const Screen& s, bool vertical, int i, int along) {
  return vertical ? s.pixel(kLeft + along, kTop + i) : s.pixel(kLeft + i, kTop + along);
}

TEST(Mirror, ReversesTheStripsStrictlyBetweenTheCorners) {
  for (bool vertical : {false, true}) {
    for (int d = 0; d <= 11; ++d) {
      // First corner at the lower right, second at the upper left, d apart
      // along the mirror's direction; the strips are 12 units long.
      const int span = 11;
      const int firstX = vertical ? kLeft + span : kLeft + d;
      const int firstY = vertical ? kTop + d : kTop + span;
      auto run = RunScript(StartIn(3, vertical ? 1 : 0) + Click("left", firstX, firstY) +
                               Click("right", kLeft, kTop) + Settle(),
                           WithRecords(Strips(vertical, 16, 12)));
      const Screen& s = run.screen();
      // Strips 1..d-1 are reversed, except that when d / 2 rounds up (d =
      // 3, 7, 11) the middle pair is swapped back; d <= 3 changes nothing.
      for (int i = 0; i < 16; ++i) {
        int from = i;
        if (i >= 1 && i <= d - 1) from = d - i;
        if (d % 4 == 3 && (i == d / 2 || i == d / 2 + 1)) from = i;
        for (int along : {0, 5, 11})
          ASSERT_EQ(ColourAt(s, vertical, i, along), StripColour(from))
              << (vertical ? "rows" : "columns") << " d=" << d << " strip " << i;
      }
      EXPECT_EQ(KindsFrom(run.p(), 17), vertical ? "20" : "19") << d;
      const OpRecord r = run.p().log.record(17);
      EXPECT_EQ((std::vector<int>{r.p1, r.p2, r.p3, r.p4, r.p5, r.p6}),
                (std::vector<int>{firstX, firstY, kLeft, kTop, 0, 0}));
      EXPECT_EQ(r.text, "A");
    }
  }
}

TEST(Mirror, TonesOfTheTwoCorners) {
  struct Case {
    int item;
    double first, second;
  };
  for (const Case& c :
       {Case{0, 800, 600}, Case{1, 700, 800}, Case{2, 800, 600}, Case{3, 700, 800}}) {
    auto run = RunScript(StartIn(1, c.item) + Click("left", 150, 150) + Click("right", 100, 100));
    const auto& tones = run.host->tones();
    ASSERT_GE(tones.size(), 2u);
    EXPECT_EQ(tones[tones.size() - 2].frequencyHz, c.first) << c.item;
    EXPECT_EQ(tones[tones.size() - 2].ticks, 6);
    EXPECT_EQ(tones.back().frequencyHz, c.second) << c.item;
    EXPECT_EQ(tones.back().ticks, 4);
  }
}

// Doubling: the region from (kLeft, kTop) to (kLeft + w, kTop + h), corners
// in the asked order, over colour 0 or over a box of colour 5 below it.
struct DoubleCase {
  bool vertical;
  int w, h;
  bool overColour;
};

TEST(Doubling, CopiesEachStripTwiceBelowAndClearsTheRegion) {
  const DoubleCase cases[] = {
      {false, 10, 8, false}, {false, 10, 8, true}, {true, 8, 10, false},
      {true, 8, 10, true},   {false, 0, 8, false}, {true, 8, 0, false},
  };
  for (const DoubleCase& c : cases) {
    const int right = kLeft + c.w, bottom = kTop + c.h;
    // Distinct strips across the doubled direction, so each source strip
    // can be found in the copy.
    std::vector<OpRecord> scene =
        Strips(c.vertical, c.vertical ? c.h + 1 : c.w + 1, c.vertical ? c.w + 1 : c.h + 1);
    const int under = c.overColour ? 5 : 0;
    if (c.overColour) scene.insert(scene.begin(), records::FilledBox(90, bottom, 200, 190, 5));
    auto run = RunScript(StartIn(3, c.vertical ? 3 : 2) + Click("left", right, bottom) +
                             Click("right", kLeft, kTop) + Settle(),
                         WithRecords(scene));
    const Screen& s = run.screen();
    const std::string name = std::string(c.vertical ? "vertical " : "horizontal ") +
                             std::to_string(c.w) + "x" + std::to_string(c.h) +
                             (c.overColour ? " over colour" : "");
    for (int y = kTop; y <= bottom; ++y)
      for (int x = kLeft; x <= right; ++x) ASSERT_EQ(s.pixel(x, y), 0) << name << " region";
    const int n = c.vertical ? c.h : c.w;
    for (int i = 1; i <= n; ++i) {
      const int colour = StripColour(i) ^ under;
      if (c.vertical) {
        // Row kTop + i twice, from two rows below the region on.
        for (int x = kLeft; x <= right; ++x) {
          ASSERT_EQ(s.pixel(x, bottom + 2 * i), colour) << name << " row " << i;
          ASSERT_EQ(s.pixel(x, bottom + 2 * i + 1), colour) << name << " row " << i;
        }
      } else {
        // Column kLeft + i twice, its rows from the region's bottom row on;
        // the copy's top and bottom rows hold the mixed pixels of the
        // shared row, the rows between are the source's.
        for (int k = 1; k < c.h; ++k) {
          ASSERT_EQ(s.pixel(kLeft + 2 * i, bottom + k), colour) << name << " column " << i;
          ASSERT_EQ(s.pixel(kLeft + 2 * i + 1, bottom + k), colour) << name << " column " << i;
        }
      }
    }
    // Past the copy the picture is untouched.
    if (c.vertical)
      EXPECT_EQ(s.pixel(kLeft, bottom + 2 * n + 2), under) << name;
    else
      EXPECT_EQ(s.pixel(kLeft + 2 * n + 2, bottom + 1), under) << name;
    EXPECT_EQ(KindsFrom(run.p(), static_cast<int>(scene.size()) + 1), c.vertical ? "22" : "21")
        << name;
  }
}

TEST(Doubling, CopyIsCutOffAtTheRightAndBottomEdges) {
  // Horizontal: columns 251..300 would be drawn up to x 351.
  auto wide = RunScript(StartIn(1, 2) + Click("left", 300, 40) + Click("right", 250, 20) + Settle(),
                        WithRecords({records::FilledBox(250, 20, 300, 40, 2)}));
  for (int y = 41; y < 60; ++y) {
    EXPECT_EQ(wide.screen().pixel(319, y), 2) << y;  // column 284 copied to 318 and 319
    EXPECT_EQ(wide.screen().pixel(251, y), 0) << y;
  }
  EXPECT_EQ(wide.screen().pixel(270, 30), 0);  // the region cleared
  // Vertical: rows 151..190 would be drawn down to row 232.
  auto tall = RunScript(StartIn(1, 3) + Click("left", 60, 190) + Click("right", 40, 150) + Settle(),
                        WithRecords({records::FilledBox(40, 150, 60, 190, 3)}));
  for (int x = 40; x <= 60; ++x) {
    EXPECT_EQ(tall.screen().pixel(x, 199), 3) << x;  // row 194's copy at 198 and 199 (y 196 max)
    EXPECT_EQ(tall.screen().pixel(x, 170), 0) << x;
  }
}

// In the 640-wide display a logical unit is two pixels: each strip of a
// mirror or a doubling across moves both of its pixels. The tools are
// checked against a slow reference on the pixels, over a scene whose tile
// fill differs between the two halves of its units and a solid box.
const std::vector<OpRecord> kWideScene = {
    records::Box(30, 30, 170, 110, 1),
    records::Tile(60, 60, 1, "\x96\x5A\x3C\xE1\x0F\x81"),
    records::FilledBox(120, 40, 150, 70, 1),
};

using WidePixels = std::vector<int>;  // 640 x 200

WidePixels Snapshot(const Screen& s) {
  WidePixels v;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) v.push_back(s.pixel(x, y));
  return v;
}

// Unit u's two pixels of rows top..bottom, put with their top row at `at`
// (the put is skipped when it reaches past the screen); exclusive-or or
// overwrite.
void PutColumn(WidePixels& v, const std::vector<int>& column, int u, int at, bool exclusive) {
  const int h = static_cast<int>(column.size()) / 2;
  if (2 * u + 1 > 639 || at + h - 1 > 199) return;
  for (int r = 0; r < h; ++r)
    for (int half = 0; half < 2; ++half) {
      int& px = v[static_cast<size_t>((at + r) * 640 + 2 * u + half)];
      const int value = column[static_cast<size_t>(2 * r + half)];
      px = exclusive ? px ^ value : value;
    }
}
std::vector<int> TakeColumn(const WidePixels& v, int u, int top, int bottom) {
  std::vector<int> column;
  for (int y = top; y <= bottom; ++y)
    for (int half = 0; half < 2; ++half)
      column.push_back(v[static_cast<size_t>(y * 640 + 2 * u + half)]);
  return column;
}

// The first corner (ax, ay) at the lower right, the second (x, y) at the
// upper left, as the tools ask.
void MirrorAcross(WidePixels& v, int ax, int ay, int x, int y) {
  const int n = static_cast<int>(RoundHalfEven(std::abs(x - ax) / 2.0L));
  for (int i = 1; i <= n; ++i) {
    const std::vector<int> a = TakeColumn(v, x + i, y, ay), b = TakeColumn(v, ax - i, y, ay);
    PutColumn(v, b, x + i, y, false);
    PutColumn(v, a, ax - i, y, false);
  }
}
void DoubleAcross(WidePixels& v, const Screen& s, int ax, int ay, int x, int y) {
  for (int i = 1; i <= std::abs(ax - x); ++i) {
    const std::vector<int> strip = TakeColumn(v, x + i, y, ay);
    PutColumn(v, strip, x + 2 * i, ay, true);
    PutColumn(v, strip, x + 2 * i + 1, ay, true);
  }
  // The region is cleared by a filled box, whose corners are points.
  for (int py = y; py <= ay; ++py)
    for (int64_t px = s.toPixelX(x); px <= s.toPixelX(ax); ++px)
      v[static_cast<size_t>(py * 640 + px)] = 0;
}

TEST(WideDisplay, MirrorAndDoublingAcrossMoveBothPixelsOfEachUnit) {
  struct Case {
    int item, ax, ay, x, y;
  };
  for (const Case& c : {Case{0, 165, 100, 40, 35}, Case{0, 158, 90, 122, 50},
                        Case{2, 100, 80, 50, 45}, Case{2, 150, 70, 120, 40}}) {
    const std::string name = (c.item == 0 ? "mirror " : "doubling ") + std::to_string(c.ax) + "," +
                             std::to_string(c.ay) + " to " + std::to_string(c.x) + "," +
                             std::to_string(c.y);
    auto before = RunScript(StartIn(2, c.item) + Settle(), WithRecords(kWideScene));
    auto after = RunScript(
        StartIn(2, c.item) + Click("left", c.ax, c.ay) + Click("right", c.x, c.y) + Settle(),
        WithRecords(kWideScene));
    WidePixels expected = Snapshot(before.screen());
    if (c.item == 0)
      MirrorAcross(expected, c.ax, c.ay, c.x, c.y);
    else
      DoubleAcross(expected, before.screen(), c.ax, c.ay, c.x, c.y);
    const WidePixels got = Snapshot(after.screen());
    int differences = 0;
    for (size_t i = 8 * 640; i < got.size(); ++i)
      if (got[i] != expected[i] && differences++ == 0)
        ADD_FAILURE() << name << ": first difference at pixel " << i % 640 << "," << i / 640;
    EXPECT_EQ(differences, 0) << name;
  }
  // A solid box doubled onto colour 0 gives a solid copy: both pixels of
  // every unit, not every second pixel.
  auto doubled =
      RunScript(StartIn(2, 2) + Click("left", 230, 40) + Click("right", 200, 20) + Settle(),
                WithRecords({records::FilledBox(200, 20, 230, 40, 1)}));
  for (int px = 2 * 202; px <= 2 * 261 + 1; ++px)
    ASSERT_EQ(doubled.screen().pixel(px, 50), 1) << px;
}

// The second corner is taken with the right button: a left click after the
// first corner changes nothing, in the mirrors and the doublings alike.
TEST(TwoCorners, ALeftPressIsNotTheSecondCorner) {
  for (int item : {0, 1, 2, 3}) {
    auto run = RunScript(StartIn(1, item) + Click("left", 130, 100) + Click("left", 60, 60) +
                             Click("right", 40, 30) + Settle(),
                         WithRecords(Strips(false, 16, 12)));
    const Program& p = run.p();
    ASSERT_EQ(p.log.recordCount(), 17) << item;
    const OpRecord r = p.log.record(17);
    EXPECT_EQ((std::vector<int>{r.p1, r.p2, r.p3, r.p4}), (std::vector<int>{130, 100, 40, 30}))
        << item;
  }
}

}  // namespace
}  // namespace velmora
