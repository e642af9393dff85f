// FloodFill and TileFill, checked against a slow 4-connected reference fill
// (tests/support/reference_fill.h).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "tests/support/reference_fill.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::Pixels;
using support::ProgramScreen;
using support::Rect;
using support::ReferenceFill;
using support::ScreenInMode;

// Random lines, boxes and circles in all colours of the mode.
void RandomPicture(Screen& s, std::mt19937& rng, int top) {
  std::uniform_int_distribution<int> px(-20, s.width() + 20), py(-20, 220), colour(0, top),
      shape(0, 3), radius(1, 60);
  for (int i = 0; i < 40; ++i) {
    const int c = colour(rng);
    switch (shape(rng)) {
      case 0:
        s.DrawLine(px(rng), py(rng), px(rng), py(rng), c);
        break;
      case 1:
        s.DrawBox(px(rng), py(rng), px(rng), py(rng), c);
        break;
      case 2:
        s.DrawCircle(px(rng), py(rng), radius(rng), c);
        break;
      default:
        s.SetPixel(px(rng), py(rng), c);
        break;
    }
  }
}

TEST(ScreenFloodFill, MatchesSlowReferenceOnRandomPictures) {
  std::mt19937 rng(2024);
  for (int mode : {1, 2, 7}) {
    const int top = mode == 1 ? 3 : mode == 2 ? 1 : 15;
    for (int picture = 0; picture < 12; ++picture) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " picture " << picture);
      auto s = ScreenInMode(mode);
      RandomPicture(*s, rng, top);
      Rect view{0, 0, s->width() - 1, 199};
      if (picture % 3 == 2) {
        view = {17, 9, s->width() - 40, 170};
        ASSERT_TRUE(s->SetViewport(view.left, view.top, view.right, view.bottom));
      }
      std::uniform_int_distribution<int> px(0, s->width() - 1), py(0, 199), colour(0, top);
      for (int fill = 0; fill < 4; ++fill) {
        const int x = px(rng), y = py(rng), paint = colour(rng), border = colour(rng);
        const auto expected =
            ReferenceFill(*s, view, x, y, border, [paint](int, int) { return paint; });
        ASSERT_TRUE(s->FloodFill(x, y, paint, border));
        ASSERT_EQ(Pixels(*s), expected) << "fill at " << x << "," << y;
      }
    }
  }
}

TEST(ScreenFloodFill, ClosedOutlineHoldsTheFill) {
  auto s = ScreenInMode(1);
  s->DrawCircle(100, 100, 50, 1);
  s->DrawBox(200, 20, 300, 180, 1);
  s->SetPixel(250, 100, 3);  // another colour inside is filled over
  const auto expected = ReferenceFill(*s, {0, 0, 319, 199}, 250, 50, 1, [](int, int) { return 2; });
  ASSERT_TRUE(s->FloodFill(250, 50, 2, 1));
  EXPECT_EQ(Pixels(*s), expected);
  EXPECT_EQ(s->pixel(250, 100), 2);
  EXPECT_EQ(s->pixel(201, 21), 2);
  EXPECT_EQ(s->pixel(100, 100), 0) << "the circle's inside is another area";
  EXPECT_EQ(s->pixel(199, 100), 0);
  EXPECT_EQ(s->pixel(0, 0), 0);
}

TEST(ScreenFloodFill, OpenAreaLeaksToTheEdgesOverOtherColours) {
  auto s = ScreenInMode(1);
  s->DrawBox(100, 50, 200, 150, 1);
  s->ResetPixel(150, 50);  // a gap in the outline
  s->DrawLine(0, 10, 319, 10, 3);
  s->DrawCircle(50, 100, 20, 2);
  ASSERT_TRUE(s->FloodFill(150, 100, 2, 1));
  int borders = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      if (s->pixel(x, y) == 1) {
        ++borders;
      } else {
        ASSERT_EQ(s->pixel(x, y), 2) << x << "," << y;
      }
    }
  EXPECT_EQ(borders, 4 * 100 - 1);
}

TEST(ScreenFloodFill, PaintColourAlreadyInsideIsFilledOver) {
  // A wall of the paint colour splits the area: a fill that looked at the
  // paint colour to know where it had been would stop there.
  auto s = ScreenInMode(1);
  s->DrawBox(10, 10, 100, 100, 1);
  s->DrawLine(11, 50, 99, 50, 2);
  s->SetPixel(40, 80, 2);
  ASSERT_TRUE(s->FloodFill(30, 30, 2, 1));
  EXPECT_EQ(s->pixel(30, 90), 2);
  EXPECT_EQ(s->pixel(99, 99), 2);
  // And with paint equal to the border colour the area is still filled once.
  auto t = ScreenInMode(1);
  t->DrawBox(10, 10, 100, 100, 1);
  const auto expected = ReferenceFill(*t, {0, 0, 319, 199}, 50, 50, 1, [](int, int) { return 1; });
  ASSERT_TRUE(t->FloodFill(50, 50, 1, 1));
  EXPECT_EQ(Pixels(*t), expected);
  EXPECT_EQ(t->pixel(150, 150), 0);
}

TEST(ScreenFloodFill, SeedOnBorderOrOutsideViewportChangesNothing) {
  auto s = ScreenInMode(1);
  s->DrawBox(10, 10, 100, 100, 1);
  const auto before = Pixels(*s);
  EXPECT_TRUE(s->FloodFill(10, 50, 2, 1));
  EXPECT_TRUE(s->FloodFill(-1, 50, 2, 1));
  EXPECT_TRUE(s->FloodFill(320, 50, 2, 1));
  EXPECT_TRUE(s->FloodFill(50, 200, 2, 1));
  EXPECT_TRUE(s->FloodFill(std::nan(""), 50, 2, 1));
  EXPECT_TRUE(s->FloodFill(1e300, -1e300, 2, 1));
  ASSERT_TRUE(s->SetViewport(0, 0, 150, 150));
  EXPECT_TRUE(s->FloodFill(200, 50, 2, 1));
  EXPECT_EQ(Pixels(*s), before);
  // Inside the viewport the open area stops at its edge.
  EXPECT_TRUE(s->FloodFill(120, 120, 2, 1));
  EXPECT_EQ(s->pixel(150, 150), 2);
  EXPECT_EQ(s->pixel(151, 150), 0);
  EXPECT_EQ(s->pixel(150, 151), 0);
  EXPECT_EQ(s->pixel(50, 50), 0);
}

TEST(ScreenFloodFill, ColoursAreClamped) {
  auto s = ScreenInMode(1);
  s->DrawBox(10, 10, 100, 100, 3);
  ASSERT_TRUE(s->FloodFill(50, 50, 7, 9));  // paint 3, border 3
  EXPECT_EQ(s->pixel(50, 50), 3);
  EXPECT_EQ(s->pixel(150, 150), 0);
  auto w = ScreenInMode(2);
  w->DrawBox(10, 10, 100, 100, 1);
  ASSERT_TRUE(w->FloodFill(50, 50, 5, 2));  // paint 1, border 1
  EXPECT_EQ(w->pixel(50, 50), 1);
  EXPECT_EQ(w->pixel(150, 150), 0);
}

TEST(ScreenFloodFill, ManyRunsAndMazes) {
  // A comb: one-pixel teeth of border down the whole screen, joined at the
  // top. Every gap of every row is its own run: the most a fill can have.
  auto comb = ScreenInMode(2);
  for (int x = 1; x < 640; x += 2) comb->DrawLine(x, 1, x, 199, 1);
  // Tile 10101010 turns the gaps to 1 and the top row's odd pixels to 0.
  const auto expected =
      ReferenceFill(*comb, {0, 0, 639, 199}, 0, 199, 1, [](int x, int) { return x % 2 ? 0 : 1; });
  ASSERT_TRUE(comb->TileFill(0, 199, "\xAA", 1));
  EXPECT_EQ(Pixels(*comb), expected);
  EXPECT_EQ(comb->pixel(638, 100), 1);
  EXPECT_EQ(comb->pixel(639, 0), 0);

  // A serpentine passage through the whole screen.
  auto maze = ScreenInMode(1);
  for (int y = 1; y < 200; y += 2) {
    maze->DrawLine(0, y, 319, y, 1);
    maze->ResetPixel((y / 2) % 2 ? 0 : 319, y);
  }
  const auto serpentine =
      ReferenceFill(*maze, {0, 0, 319, 199}, 5, 198, 1, [](int, int) { return 2; });
  ASSERT_TRUE(maze->FloodFill(5, 198, 2, 1));
  EXPECT_EQ(Pixels(*maze), serpentine);
  EXPECT_EQ(maze->pixel(100, 0), 2);

  // A checkerboard of border: every area is one pixel.
  auto board = ScreenInMode(7);
  for (int y = 0; y < 200; ++y)
    for (int x = (y % 2); x < 320; x += 2) board->SetPixel(x, y, 4);
  ASSERT_TRUE(board->FloodFill(1, 0, 9, 4));
  EXPECT_EQ(board->pixel(1, 0), 9);
  EXPECT_EQ(board->pixel(3, 0), 0);
  EXPECT_EQ(board->pixel(0, 1), 0);
}

TEST(ScreenFloodFill, SeedGoesThroughTheWindow) {
  auto s = ScreenInMode(1);
  ASSERT_TRUE(s->SetLogicalWindow(0, 0, 160, 100));  // doubles everything
  s->DrawBox(10, 10, 50, 50, 1);
  ASSERT_TRUE(s->FloodFill(30, 30, 2, 1));
  EXPECT_EQ(s->pixel(60, 60), 2);
  EXPECT_EQ(s->pixel(110, 110), 0);
  // A seed beyond the magnified window lies outside the viewport.
  const auto before = Pixels(*s);
  EXPECT_TRUE(s->FloodFill(200, 50, 3, 1));
  EXPECT_EQ(Pixels(*s), before);
}

// Areas of many short runs (a leak through dots of the border colour),
// which the fill finds a row at a time, in viewports of every shape, at
// the vector level the process runs (VELMORA_SIMD); the tile's pattern
// rows too.
TEST(ScreenFloodFill, AreasOfManyRunsMatchTheReference) {
  struct Dots {
    int mode;
    int perMille;  // border pixels among a thousand
    Rect view;     // a right of -n is n pixels short of the edge
  };
  const Dots cases[] = {
      {1, 300, {0, 0, -1, 199}},   {1, 450, {37, 13, -70, 171}}, {2, 350, {0, 0, -1, 199}},
      {2, 420, {60, 30, 68, 160}}, {7, 380, {0, 0, 20, 199}},    {7, 300, {0, 100, -1, 100}},
  };
  // "Gy" in the four-colour display: two pattern rows of four pixels.
  const std::vector<std::vector<int>> gy = {{1, 0, 1, 3}, {1, 3, 2, 1}};
  std::mt19937 rng(4096);
  for (const Dots& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.perMille << " per mille");
    auto s = ScreenInMode(c.mode);
    const int w = s->width();
    const auto edge = [w](int x) { return x < 0 ? w + x : x; };
    const Rect view{edge(c.view.left), c.view.top, edge(c.view.right), c.view.bottom};
    std::uniform_int_distribution<int> perMille(0, 999);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < w; ++x)
        if (perMille(rng) < c.perMille) s->SetPixel(x, y, 1);
    ASSERT_TRUE(s->SetViewport(view.left, view.top, view.right, view.bottom));
    std::uniform_int_distribution<int> px(view.left, view.right), py(view.top, view.bottom);
    for (int fill = 0; fill < 12; ++fill) {
      const int x = px(rng), y = py(rng);
      const int paint = fill % 2 == 0 ? 0 : 1 + fill % 3;  // the border colour itself now and then
      const int shown = c.mode == 2 && paint != 0 ? 1 : paint;  // two colours there
      const auto expected = ReferenceFill(*s, view, x, y, 1, [&](int, int) { return shown; });
      ASSERT_TRUE(s->FloodFill(x, y, paint, 1));
      ASSERT_EQ(Pixels(*s), expected) << "flood fill " << fill << " at " << x << "," << y;
      if (c.mode != 1) continue;
      const int tx = px(rng), ty = py(rng);
      const auto tiled = ReferenceFill(*s, view, tx, ty, 1, [&](int qx, int qy) {
        return gy[static_cast<size_t>(qy) % 2][static_cast<size_t>(qx) % 4];
      });
      ASSERT_TRUE(s->TileFill(tx, ty, "Gy", 1));
      ASSERT_EQ(Pixels(*s), tiled) << "tile fill " << fill << " at " << tx << "," << ty;
    }
  }
}

// --- tiles ------------------------------------------------------------------

struct TileCase {
  std::string tile;
  std::vector<std::vector<int>> rows;
};

TEST(ScreenTileFill, TheNineSampleTilesOfTheFourColourDisplay) {
  const TileCase cases[] = {
      {"\xDD", {{3, 1, 3, 1}}},
      {"\xCD", {{3, 0, 3, 1}}},
      {"D", {{1, 0, 1, 0}}},
      {"w", {{1, 3, 1, 3}}},
      {"3", {{0, 3, 0, 3}}},
      {"Gy", {{1, 0, 1, 3}, {1, 3, 2, 1}}},
      {"25", {{0, 3, 0, 2}, {0, 3, 1, 1}}},
      {"a+f", {{1, 2, 0, 1}, {0, 2, 2, 3}, {1, 2, 1, 2}}},
      {"J", {{1, 0, 2, 2}}},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.tile);
    auto s = ScreenInMode(1);
    ASSERT_TRUE(s->TileFill(5, 5, c.tile, 1));
    // The pattern is aligned to screen pixels, not to the seed.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(s->pixel(x, y), c.rows[static_cast<size_t>(y) % c.rows.size()][x % 4])
            << x << "," << y;
  }
}

TEST(ScreenTileFill, TwoAndSixteenColourTiles) {
  struct Case {
    int mode;
    std::string tile;
    std::vector<std::vector<int>> rows;  // eight pixels a row
  };
  const Case cases[] = {
      {2, "D", {{0, 1, 0, 0, 0, 1, 0, 0}}},
      {2, "\x81\x18", {{1, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 1, 0, 0, 0}}},
      {7, "D", {{0, 1, 0, 0, 0, 1, 0, 0}}},
      {7, std::string("\x80\x40\x20", 3), {{1, 2, 4, 0, 0, 0, 0, 0}}},
      {7,
       std::string("\x80\x80\x80\x80\x01\x00\x00\x01", 8),
       {{15, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 9}}},
      {7,
       std::string("\xFF\x00\xFF\x00\x0F", 5),
       {{5, 5, 5, 5, 5, 5, 5, 5}, {0, 0, 0, 0, 1, 1, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tile of " << c.tile.size());
    auto s = ScreenInMode(c.mode);
    ASSERT_TRUE(s->TileFill(5, 5, c.tile, 14));
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < s->width(); ++x)
        ASSERT_EQ(s->pixel(x, y), c.rows[static_cast<size_t>(y) % c.rows.size()][x % 8])
            << x << "," << y;
  }
}

TEST(ScreenTileFill, SizeLimits) {
  auto s = ScreenInMode(1);
  EXPECT_FALSE(s->TileFill(5, 5, "", 1));
  EXPECT_FALSE(s->TileFill(5, 5, std::string(65, 'D'), 1));
  EXPECT_TRUE(Pixels(*s) == std::vector<int>(320 * 200, 0));
  EXPECT_TRUE(s->TileFill(5, 5, std::string(64, 'D'), 1));
  EXPECT_EQ(s->pixel(0, 0), 1);
  auto w = ScreenInMode(2);
  EXPECT_FALSE(w->TileFill(5, 5, std::string(65, 'D'), 1));
  EXPECT_FALSE(w->TileFill(5, 5, "", 1));
  auto e = ScreenInMode(7);
  EXPECT_FALSE(e->TileFill(5, 5, "", 1));
  EXPECT_FALSE(e->TileFill(5, 5, std::string(256, 'D'), 1));  // past 255 bytes
  EXPECT_TRUE(Pixels(*e) == std::vector<int>(320 * 200, 0));
  EXPECT_TRUE(e->TileFill(5, 5, std::string(255, 'D'), 1));  // 64 rows
  EXPECT_EQ(e->pixel(1, 0), 15);
  EXPECT_EQ(e->pixel(1, 63), 7);  // the last row has three planes
}

TEST(ScreenTileFill, SameAreaAsFloodFill) {
  std::mt19937 rng(99);
  const std::string tiles[] = {"a+f", "\xFF", "Gy", "J"};
  for (int picture = 0; picture < 8; ++picture) {
    SCOPED_TRACE(picture);
    auto s = ScreenInMode(1);
    RandomPicture(*s, rng, 3);
    std::uniform_int_distribution<int> px(0, 319), py(0, 199), colour(0, 3);
    const std::string& tile = tiles[picture % 4];
    const int x = px(rng), y = py(rng), border = colour(rng);
    const auto expected = ReferenceFill(*s, {0, 0, 319, 199}, x, y, border, [&](int qx, int qy) {
      const auto byte = static_cast<unsigned char>(tile[static_cast<size_t>(qy) % tile.size()]);
      return (byte >> (6 - 2 * (qx % 4))) & 3;
    });
    ASSERT_TRUE(s->TileFill(x, y, tile, border));
    EXPECT_EQ(Pixels(*s), expected);
  }
}

TEST(ScreenTileFill, HeldByOutlineEvenWhenTheTileHoldsTheBorderColour) {
  auto s = ScreenInMode(1);
  s->DrawBox(20, 20, 120, 80, 1);
  const auto expected = ReferenceFill(*s, {0, 0, 319, 199}, 50, 50, 1, [](int x, int) {
    return x % 2 == 0 ? 1 : 3;  // "w": 1 3 1 3
  });
  ASSERT_TRUE(s->TileFill(50, 50, "w", 1));
  EXPECT_EQ(Pixels(*s), expected);
  EXPECT_EQ(s->pixel(150, 50), 0);
  // A seed on the border changes nothing.
  const auto before = Pixels(*s);
  EXPECT_TRUE(s->TileFill(20, 50, "w", 1));
  EXPECT_EQ(Pixels(*s), before);
}

// --- the screen value -------------------------------------------------------

// The fills' working memory is not part of a Screen: a Screen is its pixels
// and a few settings, and a copy fills on its own.
TEST(ScreenValue, CarriesNoFillScratchAndCopiesFillAlone) {
  static_assert(sizeof(Screen) < Screen::kMaxWidth * Screen::kHeight + 4096);
  auto s = ProgramScreen(1);
  s->DrawBox(10, 10, 100, 100, 1);
  ASSERT_TRUE(s->FloodFill(50, 50, 2, 1));  // the original has made its scratch
  auto copy = std::make_unique<Screen>(*s);
  ASSERT_TRUE(copy->FloodFill(200, 150, 3, 1));
  EXPECT_EQ(copy->pixel(50, 50), 2);
  EXPECT_EQ(copy->pixel(200, 150), 3);
  EXPECT_EQ(s->pixel(200, 150), 0);
  ASSERT_TRUE(s->FloodFill(200, 150, 1, 2));
  EXPECT_EQ(s->pixel(5, 5), 1);
  EXPECT_EQ(s->pixel(50, 50), 2);
}

}  // namespace
}  // namespace velmora
