#include "tools/tiling.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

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
using tool_tests::MoveTo;

constexpr int kTilingItem = 8;
// The two tones (220 ms) and the pause after the choice (300 ms).
const std::string kAfterChoice = "wait 550\n";

// The tiling tool, a press at raw x `x` to choose.
std::string ChooseTile(int x) {
  return ChooseMenuItem(kTilingItem) + MoveTo(x, 150) + "press left\nwait 5\nrelease\n" +
         kAfterChoice;
}

// The tile table: the bytes, and the four-colour pixels of each row.
struct TileRow {
  std::string bytes;
  std::vector<std::array<int, 4>> fourColourRows;
};
const std::array<TileRow, 9> kTileTable = {{
    {"\xDD", {{3, 1, 3, 1}}},
    {"\xCD", {{3, 0, 3, 1}}},
    {"D", {{1, 0, 1, 0}}},
    {"w", {{1, 3, 1, 3}}},
    {"3", {{0, 3, 0, 3}}},
    {"Gy", {{1, 0, 1, 3}, {1, 3, 2, 1}}},
    {"25", {{0, 3, 0, 2}, {0, 3, 1, 1}}},
    {"a+f", {{1, 2, 0, 1}, {0, 2, 2, 3}, {1, 2, 1, 2}}},
    {"J", {{1, 0, 2, 2}}},
}};

// The pattern's pixel at screen pixel (px, py): the four-colour column of
// the table; one bit a pixel in black and white; in sixteen colours one
// row whose planes are the bytes.
int TilePixel(int display, const TileRow& tile, int px, int py) {
  const auto bit = [&](size_t i) {
    return (static_cast<uint8_t>(tile.bytes[i]) >> (7 - px % 8)) & 1;
  };
  switch (display) {
    case 1:
      return tile.fourColourRows[static_cast<size_t>(py) % tile.fourColourRows.size()]
                                [static_cast<size_t>(px % 4)];
    case 2:
      return bit(static_cast<size_t>(py) % tile.bytes.size());
    default: {
      int value = 0;
      for (size_t plane = 0; plane < tile.bytes.size(); ++plane) value |= bit(plane) << plane;
      return value;
    }
  }
}

TEST(TilingTool, NineSamplesShowTheTileTable) {
  for (int display : {1, 2, 3}) {
    auto run =
        RunScript(InLineTool(ChooseMenuItem(kTilingItem) + "move 600 150\nwait 20\n", display));
    const Screen& s = run.screen();
    for (int k = 0; k < 9; ++k) {
      const int left = static_cast<int>(s.toPixelX(25 * k));
      const int right = static_cast<int>(s.toPixelX(25 * k + 20));
      EXPECT_EQ(s.pixel(left, 0), 1) << display << " box " << k;  // the outline
      // In the 640-wide display the label's last letter, left at text
      // column 39 (pixels 304 to 311), stands inside box 6 and bounds its
      // fill: look right of it there.
      const int from = display == 2 && k == 6 ? 312 : left + 2;
      int wrong = 0;
      for (int py = 1; py <= 6; ++py)
        for (int px = from; px <= right - 2; ++px)
          wrong +=
              s.pixel(px, py) != TilePixel(display, kTileTable[static_cast<size_t>(k)], px, py);
      EXPECT_EQ(wrong, 0) << display << " box " << k;
    }
  }
}

TEST(TilingTool, ChoiceByXHeldBetween5And210) {
  struct Case {
    int firstRawX;  // an earlier choice, or -1 for the first use
    int rawX;
    const char* tile;
  };
  const Case cases[] = {
      {-1, 0, "\xDD"},    // held at 5
      {-1, 48, "\xDD"},   // 24
      {-1, 50, ""},       // 25: no tile, still empty on first use
      {-1, 52, "\xCD"},   // 26
      {-1, 400, ""},      // 200
      {-1, 402, "J"},     // 201
      {-1, 639, "J"},     // held at 210
      {320, 300, "25"},   // 150 keeps the tile chosen at 160
      {320, 352, "a+f"},  // 176
  };
  for (const Case& c : cases) {
    const std::string first = c.firstRawX < 0 ? "" : ChooseTile(c.firstRawX);
    auto run = RunScript(InLineTool(first + ChooseTile(c.rawX)));
    EXPECT_EQ(run.p().CurrentTile, c.tile) << c.firstRawX << " " << c.rawX;
  }
}

TEST(TilingTool, EmptyTileFillsNothingAndIsRecorded) {
  auto run =
      RunScript(InLineTool("key F4\nwait 20\n" + Click("left", 80, 40) + Click("right", 200, 100) +
                           ChooseTile(50) + Click("left", 140, 70) + Settle()));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 2);
  EXPECT_EQ(p.log.record(2), (OpRecord{8, 70, 70, 1, 1, 2, 0, ""}));
  EXPECT_EQ(p.screen.pixel(70, 70), 0);
}

TEST(TilingTool, LeftFillsAtThePointerRightAgainAtTheAnchor) {
  const std::string boxes = "key F4\nwait 20\n" + Click("left", 80, 40) + Click("right", 200, 100) +
                            Click("left", 300, 40) + Click("right", 500, 100);
  // A right press before any left one fills at the box tool's anchor.
  auto run = RunScript(InLineTool(boxes + ChooseTile(220) + Click("right", 140, 70) +
                                  Click("left", 140, 70) + Click("right", 400, 70) + Settle()));
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 5);
  EXPECT_EQ(p.log.record(3), (OpRecord{8, 150, 40, 1, 1, 2, 0, "3"}));
  EXPECT_EQ(p.log.record(4), (OpRecord{8, 70, 70, 1, 1, 2, 0, "3"}));
  EXPECT_EQ(p.log.record(5), (OpRecord{8, 70, 70, 1, 1, 2, 0, "3"}));
  EXPECT_EQ(p.screen.pixel(71, 70), 3);   // "3" is 0 3 0 3
  EXPECT_EQ(p.screen.pixel(201, 70), 0);  // the second box stays empty
}

TEST(TilingTool, LabelTonesAndThePauseAfterTheChoice) {
  // While choosing, the blanks have left only the label's last letter.
  {
    auto run = RunScript(InLineTool(ChooseMenuItem(kTilingItem) + "move 600 150\nwait 20\n"));
    EXPECT_EQ(TextAt(run.screen(), 1, 33, 7), "      g");
    EXPECT_EQ(TextAt(run.screen(), 1, 30, 10), "         g");
  }
  // The samples stay up through the tones and the 15,000-pass pause.
  const std::string press =
      ChooseMenuItem(kTilingItem) + MoveTo(60, 150) + "press left\nwait 5\nrelease\n";
  auto during = RunScript(InLineTool(press + "wait 480\n"));
  EXPECT_EQ(during.screen().pixel(25, 0), 1);
  const auto& tones = during.host->tones();
  ASSERT_EQ(tones.size(), 4u);
  EXPECT_EQ(tones[2].frequencyHz, 600);
  EXPECT_EQ(tones[2].ticks, 3);
  EXPECT_EQ(tones[3].frequencyHz, 900);
  EXPECT_EQ(tones[3].ticks, 1);
  auto after = RunScript(InLineTool(press + "wait 560\n"));
  EXPECT_EQ(after.screen().pixel(25, 0), 0);
}

TEST(TilingTool, BarStandsFourLeftOfTheHeldPointer) {
  struct Case {
    int rawX;
    int barX;
  };
  for (const Case& c : {Case{0, 1}, Case{200, 96}, Case{639, 206}}) {  // x 5, 100, 210
    auto host = tool_tests::WatchBar(InLineTool(ChooseMenuItem(kTilingItem) + "move " +
                                                std::to_string(c.rawX) + " 150\nwait 100\n"),
                                     c.barX);
    EXPECT_GE(host->shownPauses, 25) << c.rawX;
    EXPECT_EQ(host->otherPauses, 0) << c.rawX;
    EXPECT_EQ(host->shownReads, 0) << c.rawX;
  }
}

TEST(TilingTool, ReplayGivesTheSamePixels) {
  const std::string picture = "key F4\nwait 20\n" + Click("left", 80, 40) +
                              Click("right", 200, 100) + Click("left", 300, 40) +
                              Click("right", 500, 100) + ChooseTile(360) + Click("left", 140, 70) +
                              Click("left", 400, 150) + ChooseTile(270) + Click("left", 400, 70);
  for (int display : {1, 2, 3})
    ExpectReplayGivesTheSamePixels(picture, display, {{40, 40}, {150, 40}});
}

}  // namespace
}  // namespace velmora
