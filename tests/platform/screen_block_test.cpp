// GetBlock and PutBlock: packed sizes, the fixed buffers, round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/screen.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::Pixels;
using support::ProgramScreen;
using support::ScreenInMode;

// Checks that a rectangle of the screen can be taken into a Block and put back, in displays 1, 2
// and 7. Most tests draw a picture, often random noise within this function's colour range, take a
// block with GetBlock, put it with PutBlock, and compare the pixels with a copy saved beforehand.
// Calls use logical coordinates while blocks are measured in pixels, so expected sizes and
// positions go through toPixelX and toPixelY. Refused calls must leave the screen or the block as
// it was.
int TopColour(int mode) {
  return mode == 1 ? 3 : mode == 2 ? 1 : 15;
}

// Every pixel a random colour of the mode (pixel coordinates).
void Noise(Screen& s, std::mt19937& rng) {
  std::uniform_int_distribution<int> colour(0, TopColour(s.mode()));
  const int width = s.width();
  // Draw through a one-pixel window so that logical = pixel.
  s.SetLogicalWindow(0, 0, width - 1, 199);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < width; ++x) s.SetPixel(x, y, colour(rng));
  // The tests pass logical coordinates in this window, so it must be put back after the noise.
  s.SetLogicalWindow(0, 0, 319, 199);
}

TEST(ScreenBlocks, PackedSizes) {
  struct Case {
    int mode, width, height, bytes;
  };
  // A size is 4 bytes plus the rows, each rounded up to whole bytes. Mode 1 has 2 bits a pixel, so
  // 5 pixels take 10 bits, 2 bytes, 6 in all. Mode 7 stores four one-bit rows for each row: 9 x 2
  // gives 4 + 2 * 4 * 2 = 20. Other modes and empty sizes give 0.
  const Case cases[] = {
      {1, 320, 112, 4 + 112 * 80},
      {1, 320, 113, 4 + 113 * 80},
      {1, 1, 1, 5},
      {1, 4, 1, 5},
      {1, 5, 1, 6},
      {1, 95, 8, 4 + 8 * 24},
      {2, 8, 1, 5},
      {2, 9, 2, 8},
      {2, 640, 200, 4 + 200 * 80},
      {7, 8, 1, 8},
      {7, 9, 2, 20},
      {7, 320, 200, 4 + 200 * 4 * 40},
      {0, 10, 10, 0},
      {3, 10, 10, 0},
      {1, 0, 5, 0},
      {1, 5, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Block::PackedBytes(c.mode, c.width, c.height), c.bytes)
        << c.mode << " " << c.width << "x" << c.height;
}

TEST(ScreenBlocks, TakenSizesInTheThreeDisplays) {
  for (int mode : {1, 2, 7}) {
    SCOPED_TRACE(mode);
    auto s = ProgramScreen(mode);
    Block block(Block::kMaxWords);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(block.usedBytes(), 0);
    // The menu bar of the program, 95 x 8 logical units.
    ASSERT_TRUE(s->GetBlock(121, 0, 215, 7, block));
    const int w = static_cast<int>(s->toPixelX(215) - s->toPixelX(121) + 1);
    EXPECT_EQ(block.widthPixels(), w);
    EXPECT_EQ(block.heightPixels(), 8);
    EXPECT_EQ(block.usedBytes(), Block::PackedBytes(mode, w, 8));
    EXPECT_FALSE(block.empty());
  }
  // In the two-colour display a logical unit is two pixels (nearly).
  auto s = ProgramScreen(2);
  Block block(Block::kMaxWords);
  ASSERT_TRUE(s->GetBlock(121, 0, 215, 7, block));
  // 121 * 639 / 319 = 242.4 and 215 * 639 / 319 = 430.7, so the columns are 242 to 431. These 190
  // pixels take 24 bytes a row at one bit each.
  EXPECT_EQ(block.widthPixels(), 431 - 242 + 1);
  EXPECT_EQ(block.usedBytes(), 4 + 8 * 24);
}

TEST(ScreenBlocks, FullWidthRowsIntoTheFixedBuffers) {
  std::mt19937 rng(5);
  auto s = ProgramScreen(1);
  Noise(*s, rng);
  const auto picture = Pixels(*s);
  Block main(4501);
  ASSERT_TRUE(s->GetBlock(0, 0, 319, 111, main));
  EXPECT_EQ(main.usedBytes(), 8964);
  // 113 rows do not fit: the buffer keeps the 112 rows it had.
  Noise(*s, rng);
  // 4501 words are 9002 bytes; 112 rows need 8964 and 113 need 9044. The next call asks for the
  // same 113 rows with the bottom corner first, so swapped corners must not get past the limit.
  EXPECT_FALSE(s->GetBlock(0, 0, 319, 112, main));
  EXPECT_FALSE(s->GetBlock(0, 199, 319, 87, main));
  EXPECT_EQ(main.widthPixels(), 320);
  EXPECT_EQ(main.heightPixels(), 112);
  // The screen holds new noise by now, so the old picture can only come back from the buffer.
  ASSERT_TRUE(s->PutBlock(0, 0, main, PutAction::Overwrite));
  const auto now = Pixels(*s);
  for (size_t i = 0; i < 320u * 112u; ++i) ASSERT_EQ(now[i], picture[i]) << i;

  // The second buffer, 3801 words: 94 rows fit, 95 do not.
  Block second(3801);
  EXPECT_TRUE(s->GetBlock(0, 0, 319, 93, second));
  EXPECT_EQ(second.heightPixels(), 94);
  EXPECT_FALSE(s->GetBlock(0, 0, 319, 94, second));
  EXPECT_EQ(second.heightPixels(), 94);
  // A capacity is never more than the largest buffer.
  EXPECT_EQ(Block(100000).capacityWords(), Block::kMaxWords);
}

TEST(ScreenBlocks, XorTwiceRestores) {
  std::mt19937 rng(11);
  for (int mode : {1, 2, 7}) {
    SCOPED_TRACE(mode);
    auto s = ProgramScreen(mode);
    Noise(*s, rng);
    Block block(Block::kMaxWords);
    std::uniform_int_distribution<int> x(0, 250), y(0, 150), size(0, 60);
    for (int i = 0; i < 20; ++i) {
      const int x1 = x(rng), y1 = y(rng);
      ASSERT_TRUE(s->GetBlock(x1, y1, x1 + size(rng), y1 + size(rng) / 2, block));
      const auto before = Pixels(*s);
      const int px = x(rng), py = y(rng);
      ASSERT_TRUE(s->PutBlock(px, py, block, PutAction::Xor));
      // Where the logical unit (lx, ly) starts: a block's corner pixel.
      const auto at = [&](int lx, int ly) {
        return static_cast<size_t>(ly * s->width() + lx * (s->width() / 320));
      };
      ASSERT_EQ(Pixels(*s)[at(px, py)], before[at(px, py)] ^ before[at(x1, y1)]);
      ASSERT_TRUE(s->PutBlock(px, py, block, PutAction::Xor));
      ASSERT_EQ(Pixels(*s), before);
    }
  }
}

TEST(ScreenBlocks, OverwriteCopiesExactlyAndXorOnItselfClears) {
  std::mt19937 rng(3);
  for (int mode : {1, 2, 7}) {
    SCOPED_TRACE(mode);
    auto s = ProgramScreen(mode);
    Noise(*s, rng);
    Block block(Block::kMaxWords);
    ASSERT_TRUE(s->GetBlock(13, 7, 60, 40, block));
    const auto before = Pixels(*s);
    // The first pixels of the units (13, 7) and (200, 120).
    const int unitWidth = s->width() / 320;
    const int64_t sx = 13 * unitWidth, sy = 7;
    const int64_t dx = 200 * unitWidth, dy = 120;
    ASSERT_TRUE(s->PutBlock(200, 120, block, PutAction::Overwrite));
    const int w = s->width();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside =
            x >= dx && x < dx + block.widthPixels() && y >= dy && y < dy + block.heightPixels();
        const int expected = inside ? before[static_cast<size_t>((y - dy + sy) * w + (x - dx + sx))]
                                    : before[static_cast<size_t>(y * w + x)];
        ASSERT_EQ(s->pixel(x, y), expected) << x << "," << y;
      }
    // The about box: a block put on itself with Xor clears it to 0.
    ASSERT_TRUE(s->GetBlock(50, 78, 260, 126, block));
    ASSERT_TRUE(s->PutBlock(50, 78, block, PutAction::Xor));
    for (int64_t y = s->toPixelY(78); y <= s->toPixelY(126); ++y)
      for (int64_t x = s->toPixelX(50); x <= s->toPixelX(260); ++x)
        ASSERT_EQ(s->pixel(static_cast<int>(x), static_cast<int>(y)), 0);
    EXPECT_NE(s->pixel(static_cast<int>(s->toPixelX(261)), 100), -1);
  }
}

TEST(ScreenBlocks, PutPastTheEdgeFails) {
  for (int mode : {1, 2, 7}) {
    SCOPED_TRACE(mode);
    auto s = ProgramScreen(mode);
    // The box gives the block non-zero pixels, since putting zeros with Xor would change nothing
    // and hide a partial write.
    s->FillBox(120, 3, 140, 5, 1);
    Block bar(Block::kMaxWords);
    ASSERT_TRUE(s->GetBlock(120, 3, 140, 5, bar));  // 21 x 3 units
    const auto before = Pixels(*s);
    // The block is 21 units wide, so from 300 it would reach 320, one past the edge. From 299 it
    // ends at 319 and fits, as it does from row 197 but not from 198.
    EXPECT_FALSE(s->PutBlock(300, 10, bar, PutAction::Xor));
    EXPECT_FALSE(s->PutBlock(310, 10, bar, PutAction::Overwrite));
    EXPECT_FALSE(s->PutBlock(10, 198, bar, PutAction::Xor));
    EXPECT_FALSE(s->PutBlock(-1, 10, bar, PutAction::Xor));
    EXPECT_FALSE(s->PutBlock(10, -1, bar, PutAction::Xor));
    EXPECT_FALSE(s->PutBlock(std::nan(""), 10, bar, PutAction::Xor));
    EXPECT_FALSE(s->PutBlock(10, 1e300, bar, PutAction::Xor));
    EXPECT_FALSE(s->PutBlock(-1e300, 10, bar, PutAction::Xor));
    EXPECT_EQ(Pixels(*s), before);
    EXPECT_TRUE(s->PutBlock(10, 197, bar, PutAction::Xor));
    EXPECT_TRUE(s->PutBlock(299, 10, bar, PutAction::Xor));
  }
}

// In the 640-wide display a logical unit is two pixels wide for blocks too:
// units x1 to x2 are pixels 2 x1 to 2 x2 + 1, and a put at unit x starts at
// pixel 2 x, on both sides of x 160 (where the point x itself maps to
// 2 x + 1) and at both edges of the screen.
TEST(ScreenBlocks, WideDisplayBlocksAreWholeUnitsOfTwoPixels) {
  struct Case {
    int x1, x2, putX;
  };
  for (const Case& c : {Case{0, 0, 319}, Case{0, 319, 0}, Case{111, 208, 50}, Case{159, 160, 7},
                        Case{200, 200, 170}, Case{318, 319, 100}, Case{100, 106, 313}}) {
    SCOPED_TRACE(std::to_string(c.x1) + ".." + std::to_string(c.x2) + " at " +
                 std::to_string(c.putX));
    std::mt19937 rng(5);
    auto s = ProgramScreen(2);
    Noise(*s, rng);
    const std::vector<int> before = Pixels(*s);
    Block block(Block::kMaxWords);
    ASSERT_TRUE(s->GetBlock(c.x2, 30, c.x1, 20, block));  // corners in either order
    const int w = 2 * (c.x2 - c.x1 + 1);
    ASSERT_EQ(block.widthPixels(), w);
    ASSERT_EQ(block.heightPixels(), 11);
    ASSERT_TRUE(s->PutBlock(c.putX, 150, block, PutAction::Overwrite));
    for (int y = 140; y < 170; ++y)
      for (int px = 0; px < 640; ++px) {
        const bool inside = px >= 2 * c.putX && px < 2 * c.putX + w && y >= 150 && y < 161;
        const int from = inside ? (y - 130) * 640 + px - 2 * c.putX + 2 * c.x1 : y * 640 + px;
        ASSERT_EQ(s->pixel(px, y), before[static_cast<size_t>(from)]) << px << "," << y;
      }
  }
}

// The edges the program relies on in the 640-wide display: the area saved
// under a menu is pixels 222 to 417, the pointer cross (units 100 to 106)
// is 14 pixels and fits with its left end at unit 313 (a pointer at 316)
// but not at 314, and a line from 0 to 319 covers the whole row.
TEST(ScreenBlocks, WideDisplayEdgesOfTheMenuTheCrossAndALine) {
  auto s = ProgramScreen(2);
  Block menu(4501);
  ASSERT_TRUE(s->GetBlock(111, 44, 208, 157, menu));
  EXPECT_EQ(menu.widthPixels(), 417 - 222 + 1);
  EXPECT_EQ(menu.heightPixels(), 114);
  ASSERT_TRUE(s->FillBox(0, 0, 319, 199, 1));
  ASSERT_TRUE(s->PutBlock(111, 44, menu, PutAction::Overwrite));  // a block of colour 0
  for (int y : {44, 100, 157}) {
    EXPECT_EQ(s->pixel(221, y), 1);
    EXPECT_EQ(s->pixel(222, y), 0);
    EXPECT_EQ(s->pixel(417, y), 0);
    EXPECT_EQ(s->pixel(418, y), 1);
  }
  Block cross(Block::kMaxWords);
  ASSERT_TRUE(s->GetBlock(100, 1, 106, 6, cross));
  EXPECT_EQ(cross.widthPixels(), 14);
  EXPECT_TRUE(s->PutBlock(316 - 3, 100, cross, PutAction::Xor));
  EXPECT_FALSE(s->PutBlock(317 - 3, 100, cross, PutAction::Xor));
  ASSERT_TRUE(s->FillBox(0, 0, 319, 199, 0));
  ASSERT_TRUE(s->DrawLine(0, 0, 319, 0, 1));
  for (int px = 0; px < 640; ++px) ASSERT_EQ(s->pixel(px, 0), 1) << px;
}

TEST(ScreenBlocks, TakeOutsideTheWindowFails) {
  auto s = ProgramScreen(1);
  Block block(Block::kMaxWords);
  ASSERT_TRUE(s->GetBlock(0, 0, 9, 9, block));
  EXPECT_FALSE(s->GetBlock(0, 0, 320, 10, block));
  EXPECT_FALSE(s->GetBlock(-1, 0, 10, 10, block));
  EXPECT_FALSE(s->GetBlock(0, 0, 10, 200, block));
  EXPECT_FALSE(s->GetBlock(std::nan(""), 0, 10, 10, block));
  EXPECT_FALSE(s->GetBlock(0, 0, 1e300, 10, block));
  ASSERT_TRUE(s->SetViewport(100, 50, 200, 150));
  // The test is on pixels: logical 320 still rounds to the last column.
  EXPECT_TRUE(s->GetBlock(0, 0, 320, 10, block));
  // The viewport is 101 pixels wide, so 320 * 100 / 319 = 100.3 rounds to its last column, offset
  // 100, but 322 gives 100.9 and rounds to 101, outside.
  EXPECT_FALSE(s->GetBlock(0, 0, 322, 10, block));
  // Through the window the viewport is logical 0..319 again.
  EXPECT_TRUE(s->GetBlock(319, 199, 0, 0, block));
  EXPECT_EQ(block.widthPixels(), 101);
  EXPECT_EQ(block.heightPixels(), 101);
  // The block fills the viewport, so only a put at its top left corner fits; logical 5 is already
  // 2 pixels to the right.
  EXPECT_FALSE(s->PutBlock(5, 0, block, PutAction::Overwrite));
  EXPECT_TRUE(s->PutBlock(0, 0, block, PutAction::Overwrite));
}

TEST(ScreenBlocks, EmptyOrForeignBlockPutFails) {
  auto s = ProgramScreen(7);
  Block empty(Block::kMaxWords);
  EXPECT_FALSE(s->PutBlock(0, 0, empty, PutAction::Overwrite));
  EXPECT_FALSE(s->PutBlock(0, 0, empty, PutAction::Xor));
  // A block keeps the layout of the display it was taken in.
  auto four = ProgramScreen(1);
  Block taken(Block::kMaxWords);
  ASSERT_TRUE(four->GetBlock(0, 0, 10, 10, taken));
  // Mode 1 and mode 7 pack pixels differently, so the put is refused. The next line shows that the
  // block itself is still good in its own display.
  EXPECT_FALSE(s->PutBlock(0, 0, taken, PutAction::Overwrite));
  EXPECT_TRUE(four->PutBlock(0, 0, taken, PutAction::Overwrite));
}

}  // namespace
}  // namespace velmora
