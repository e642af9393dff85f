// The fast paths of the screen services against their plain paths: the same
// random calls on a screen that takes the fast paths and on one that takes
// the plain ones (the slow reference) leave the same pixels, byte for byte,
// in all three displays, through random windows (whole corners, fractional
// zoom corners, tiny and huge ones) and viewports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/screen.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::ScreenInMode;

// Draws the same random calls on a fast and a plain screen.
class TwinScreens {
 public:
  explicit TwinScreens(int mode) : fast_(ScreenInMode(mode)), plain_(ScreenInMode(mode)) {
    plain_->setPlainPaths(true);
  }

  template <typename Call>
  void both(Call call) {
    const bool a = call(*fast_);
    const bool b = call(*plain_);
    EXPECT_EQ(a, b);
  }

  ::testing::AssertionResult same() const {
    const size_t bytes = static_cast<size_t>(fast_->width()) * fast_->height();
    if (std::memcmp(fast_->pixels(), plain_->pixels(), bytes) == 0)
      return ::testing::AssertionSuccess();
    for (int y = 0; y < fast_->height(); ++y)
      for (int x = 0; x < fast_->width(); ++x)
        if (fast_->pixel(x, y) != plain_->pixel(x, y))
          return ::testing::AssertionFailure()
                 << "first difference at pixel (" << x << ", " << y << "): fast "
                 << fast_->pixel(x, y) << ", plain " << plain_->pixel(x, y);
    return ::testing::AssertionFailure() << "pixels differ";
  }

  Screen& fast() { return *fast_; }
  Screen& plain() { return *plain_; }

 private:
  std::unique_ptr<Screen> fast_, plain_;
};

// Random values of the kinds the program and its files pass: whole
// coordinates on and off the screen, halves, reals, far values, NaN.
class Values {
 public:
  explicit Values(uint32_t seed) : rng_(seed) {}

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  double real(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng_);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  double coordinate() {
    const int pick = between(0, 99);
    if (pick < 70) return between(-40, 360);
    if (pick < 80) return between(-32768, 32767);
    if (pick < 88) return between(-200, 500) + 0.5;
    if (pick < 96) return real(-100, 400);
    if (pick < 99) return chance(0.5) ? 1e12 : -3e9;
    return std::numeric_limits<double>::quiet_NaN();
  }
  int colour() { return between(0, 17); }
  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
};

struct Window {
  double x1, y1, x2, y2;
};

Window RandomWindow(Values& v) {
  switch (v.between(0, 6)) {
    case 0:
      return {0, 0, 319, 199};  // the normal window
    case 1:
      return {319, 199, 0, 0};  // its corners swapped
    case 2: {                   // whole corners, magnifying or shrinking
      const int x = v.between(-100, 300), y = v.between(-100, 180);
      return {double(x), double(y), double(x + v.between(1, 700)), double(y + v.between(1, 400))};
    }
    case 3: {  // a zoom window with fractional corners
      const double x = v.real(0, 280), y = v.real(0, 170);
      const double w = v.real(8, 320);
      return {x, y, x + w, y + w * v.real(0.3, 1.0)};
    }
    case 4: {  // halves
      const int x = v.between(0, 200), y = v.between(0, 100);
      return {x + 0.5, y + 0.5, x + 0.5 + v.between(1, 200), y + 0.5 + v.between(1, 150)};
    }
    case 5:  // tiny: each unit many pixels
      return {double(v.between(0, 300)), double(v.between(0, 190)), 0, 0};
    default:  // huge whole corners
      return {-30000, -20000, 32000, 25000};
  }
}

void RandomView(TwinScreens& twins, Values& v) {
  const int w = twins.fast().width();
  if (v.chance(0.7)) {
    twins.both([&](Screen& s) { return s.SetViewport(0, 0, w - 1, 199); });
  } else {
    const int x1 = v.between(0, w - 1), x2 = v.between(0, w - 1);
    const int y1 = v.between(0, 199), y2 = v.between(0, 199);
    twins.both([&](Screen& s) { return s.SetViewport(x1, y1, x2, y2); });
  }
  const Window win = RandomWindow(v);
  twins.both([&](Screen& s) { return s.SetLogicalWindow(win.x1, win.y1, win.x2, win.y2); });
}

// Text at a random cell: characters of the whole code page, numbers and
// formatted fields, and the input mark.
void RandomText(TwinScreens& twins, Values& v) {
  // Half the time on the top row, where cells remember what they show.
  const int row = v.chance(0.5) ? 1 : v.between(0, 26), column = v.between(0, 82);
  twins.both([&](Screen& s) { return s.MoveTextCursor(row, column); });
  std::string text;
  for (int n = v.between(0, 30); n > 0; --n) text.push_back(static_cast<char>(v.between(0, 255)));
  const int number = v.between(-40000, 40000);
  switch (v.between(0, 3)) {
    case 0:
      twins.both([&](Screen& s) { return s.PrintText(text, number % 2 == 0); });
      break;
    case 1:
      twins.both([&](Screen& s) { return s.PrintNumber(number, number % 3 == 0); });
      break;
    case 2:
      twins.both([&](Screen& s) {
        return s.PrintFormatted("x ### y ##", {number, -number}, true);
      });
      break;
    default:
      twins.both([](Screen& s) {
        s.ToggleCursorMark();
        return true;
      });
      break;
  }
}

// A flood or tile fill at (x, y) with a random border; tiles of every
// length up to past the longest, with bytes of every value.
void RandomFill(TwinScreens& twins, Values& v, double x, double y) {
  const int paint = v.colour(), border = v.colour();
  if (v.chance(0.5)) {
    twins.both([&](Screen& s) { return s.FloodFill(x, y, paint, border); });
    return;
  }
  std::string tile;
  for (int n = v.chance(0.9) ? v.between(1, 16) : v.between(0, 300); n > 0; --n)
    tile.push_back(static_cast<char>(v.between(0, 255)));
  twins.both([&](Screen& s) { return s.TileFill(x, y, tile, border); });
}

// One random service call, the same on both screens.
void RandomCall(TwinScreens& twins, Values& v) {
  const double a = v.coordinate(), b = v.coordinate(), c = v.coordinate(), d = v.coordinate();
  const int colour = v.colour();
  switch (v.between(0, 11)) {
    case 0:
    case 1:
    case 2:
      twins.both([&](Screen& s) { return s.DrawLine(a, b, c, d, colour); });
      break;
    case 3:
      twins.both([&](Screen& s) { return s.DrawBox(a, b, c, d, colour); });
      break;
    case 4: {
      const auto style = static_cast<uint16_t>(v.between(0, 0xFFFF));
      twins.both([&](Screen& s) { return s.DrawBox(a, b, c, d, colour, style); });
      break;
    }
    case 5:
      twins.both([&](Screen& s) { return s.FillBox(a, b, c, d, colour); });
      break;
    case 6:
      twins.both([&](Screen& s) { return s.SetPixel(a, b, colour); });
      twins.both([&](Screen& s) { return s.ResetPixel(c, d); });
      break;
    case 7: {
      const double r = v.chance(0.8) ? v.between(0, 120) : v.real(0, 300);
      twins.both([&](Screen& s) { return s.DrawCircle(a, b, r, colour); });
      break;
    }
    case 8: {
      const double r = v.between(0, 120);
      const float aspect =
          static_cast<float>(v.between(0, 60)) / static_cast<float>(v.between(1, 60));
      twins.both([&](Screen& s) { return s.DrawCircle(a, b, r, colour, aspect); });
      break;
    }
    case 9:
      RandomText(twins, v);
      break;
    case 10:
      RandomFill(twins, v, a, b);
      break;
    default:
      RandomView(twins, v);
      break;
  }
}

TEST(ScreenFastPaths, RandomCallsLeaveTheSamePixelsAsThePlainPaths) {
  for (const int mode : {1, 2, 7}) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", seed " << seed);
      TwinScreens twins(mode);
      Values v(seed * 31 + static_cast<uint32_t>(mode));
      RandomView(twins, v);
      for (int call = 0; call < 400; ++call) {
        RandomCall(twins, v);
        ASSERT_TRUE(twins.same()) << "after call " << call;
      }
    }
  }
}

// Fills over busy pictures: every fill seeded on the screen, through
// random windows and viewports.
TEST(ScreenFastPaths, FillsOverBusyPictures) {
  for (const int mode : {1, 2, 7}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    TwinScreens twins(mode);
    Values v(555 + static_cast<uint32_t>(mode));
    for (int round = 0; round < 30; ++round) {
      RandomView(twins, v);
      for (int call = 0; call < 30; ++call) RandomCall(twins, v);
      for (int fill = 0; fill < 10; ++fill) {
        const int px = v.between(0, twins.fast().width() - 1), py = v.between(0, 199);
        // Straight at a pixel: the logical point of that pixel is not needed.
        twins.both([](Screen& s) { return s.SetLogicalWindow(0, 0, s.width() - 1, 199); });
        RandomFill(twins, v, px, py);
        ASSERT_TRUE(twins.same()) << "round " << round << ", fill " << fill;
      }
    }
  }
}

// Fills over a screen dotted with the border colour by earlier tile fills
// (areas of many short runs, found a row at a time), in viewports that
// reach each edge of the screen, are narrower than a row's compare, or
// are one row or one column; the 640-wide display included.
TEST(ScreenFastPaths, FillsOverDottedScreensInEveryViewport) {
  struct View {
    const char* name;
    int left, top, right, bottom;  // a right of -n is n pixels short of the edge
  };
  const View views[] = {
      {"whole screen", 0, 0, -1, 199},  {"left strip", 0, 0, 20, 199},
      {"right strip", -45, 0, -1, 199}, {"top rows", 0, 0, -1, 5},
      {"bottom rows", 0, 190, -1, 199}, {"unaligned inside", 37, 13, -70, 171},
      {"one column", 100, 0, 100, 199}, {"one row", 0, 100, -1, 100},
      {"one pixel", 63, 64, 63, 64},    {"across a word", 60, 30, 68, 160},
  };
  for (const int mode : {1, 2, 7}) {
    for (const View& view : views) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << view.name);
      TwinScreens twins(mode);
      Values v(777 + static_cast<uint32_t>(mode));
      const int w = twins.fast().width();
      const auto edge = [w](int x) { return x < 0 ? w + x : x; };
      twins.both([w](Screen& s) { return s.SetLogicalWindow(0, 0, w - 1, 199); });
      // Dots of every colour: tiles of random bytes over the whole screen,
      // each bounded by the last one's pixels.
      for (int layer = 0; layer < 4; ++layer) {
        std::string tile;
        for (int n = v.between(1, 8); n > 0; --n)
          tile.push_back(static_cast<char>(v.between(0, 255)));
        const int x = v.between(0, w - 1), y = v.between(0, 199), border = v.between(0, 3);
        twins.both([&](Screen& s) { return s.TileFill(x, y, tile, border); });
      }
      twins.both([&](Screen& s) {
        return s.SetViewport(edge(view.left), view.top, edge(view.right), view.bottom);
      });
      for (int fill = 0; fill < 24; ++fill) {
        const int x = v.between(edge(view.left), edge(view.right));
        const int y = v.between(view.top, view.bottom);
        RandomFill(twins, v, x, y);
        ASSERT_TRUE(twins.same()) << "fill " << fill;
      }
    }
  }
}

// Fills down winding corridors: walls of the border colour leave one
// path that turns up and down the screen and doubles back across it, so
// that the fill must follow it row by row in both directions, through
// gaps at either end and through one-pixel doors in the middle.
TEST(ScreenFastPaths, FillsAlongWindingCorridors) {
  struct Maze {
    const char* name;
    int wall, gap;  // corridor pitch and door width, in pixels
  };
  const Maze mazes[] = {{"wide", 12, 6}, {"narrow", 3, 1}, {"doors", 5, 1}};
  for (const int mode : {1, 2, 7}) {
    for (const Maze& maze : mazes) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << maze.name);
      TwinScreens twins(mode);
      const int w = twins.fast().width();
      twins.both([w](Screen& s) { return s.SetLogicalWindow(0, 0, w - 1, 199); });
      // Upright walls, open at the bottom and the top in turn, then
      // walls across between them with a door each.
      for (int x = maze.wall, k = 0; x < w - 1; x += maze.wall, ++k) {
        const int top = k % 2 == 0 ? 0 : maze.gap, bottom = k % 2 == 0 ? 199 - maze.gap : 199;
        twins.both([&](Screen& s) { return s.DrawLine(x, top, x, bottom, 2); });
        for (int y = 7 + k % 5; y < 190; y += 23) {
          const int door = x - maze.wall + 1 + (y + k) % std::max(1, maze.wall - 1);
          twins.both([&](Screen& s) { return s.DrawLine(x - maze.wall + 1, y, x - 1, y, 2); });
          twins.both([&](Screen& s) { return s.DrawLine(door, y, door + maze.gap - 1, y, 0); });
        }
      }
      const std::string tile = "\x5A\xA5\x3C";
      twins.both([](Screen& s) { return s.FloodFill(1, 1, 1, 2); });
      ASSERT_TRUE(twins.same()) << "flood";
      twins.both([&](Screen& s) { return s.TileFill(w - 2, 198, tile, 2); });
      ASSERT_TRUE(twins.same()) << "tile";
    }
  }
}

// Fills down a stack of corridors each one row high and the screen wide,
// every one entered through a single gap in the wall above it: at the
// left or right end, at either side of a word's edge, in the middle. Each
// corridor is one run taken from the one pixel below its gap, so the fill
// must carry it across whole open words in both directions; a comb of
// short runs above hands the fill to its row-at-a-time part first.
TEST(ScreenFastPaths, FillsAlongCorridorsEnteredAtOnePixel) {
  struct Gaps {
    const char* name;
    std::vector<int> at;  // a gap of -n is n pixels short of the right edge
  };
  const Gaps gapSets[] = {
      {"right end", {-1, -1, -1}},
      {"left end", {0, 0, 0}},
      {"word edges", {63, 64, 127, 128, 191, 192, 255, 256}},
      {"mixed", {-1, 0, -65, 100, -64, 5, 300, 0, -2}},
  };
  struct View {
    const char* name;
    int left, right;  // a right of -n is n pixels short of the edge
  };
  const View views[] = {{"whole screen", 0, -1}, {"unaligned", 37, -70}};
  for (const int mode : {1, 2, 7}) {
    for (const Gaps& gaps : gapSets) {
      for (const View& view : views) {
        for (const bool tile : {false, true}) {
          SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << gaps.name << ", "
                                          << view.name << (tile ? ", tile" : ", flood"));
          TwinScreens twins(mode);
          const int w = twins.fast().width();
          const auto edge = [w](int x) { return x < 0 ? w + x : x; };
          const int left = edge(view.left), right = edge(view.right);
          twins.both([w](Screen& s) { return s.SetLogicalWindow(0, 0, w - 1, 199); });
          for (int x = 2; x < w; x += 3)
            twins.both([x](Screen& s) { return s.DrawLine(x, 0, x, 40, 2); });
          int y = 50;
          for (int round = 0; round < 3; ++round) {
            for (const int at : gaps.at) {
              const int gap = std::clamp(edge(at), left, right);
              twins.both([&](Screen& s) { return s.DrawLine(0, y, w - 1, y, 2); });
              twins.both([&](Screen& s) { return s.SetPixel(gap, y, 0); });
              y += 2;
            }
          }
          twins.both([&](Screen& s) { return s.DrawLine(0, y, w - 1, y, 2); });
          twins.both([&](Screen& s) { return s.SetViewport(left, 0, right, 199); });
          const int seed = (left - 1) % 3 == 0 ? left + 2 : left + 1;  // between teeth
          twins.both([&](Screen& s) {
            return tile ? s.TileFill(seed, 20, "\x5A\xA5\x3C", 2) : s.FloodFill(seed, 20, 1, 2);
          });
          ASSERT_TRUE(twins.same());
        }
      }
    }
  }
}

// As a replay goes: the remaining count on the top row before every call,
// so that a cell left as it was must really still show its character.
TEST(ScreenFastPaths, RemainingCountBetweenCalls) {
  for (const int mode : {1, 2, 7}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    TwinScreens twins(mode);
    Values v(4242 + static_cast<uint32_t>(mode));
    RandomView(twins, v);
    for (int remaining = 3000; remaining > 0; --remaining) {
      twins.both([](Screen& s) { return s.MoveTextCursor(1, 25); });
      twins.both([&](Screen& s) { return s.PrintNumber(remaining, true); });
      ASSERT_TRUE(twins.same()) << "count " << remaining;
      RandomCall(twins, v);
    }
  }
}

// The remaining count as a replay prints it, once a record, with random
// calls between that may draw on its cells, read them or clear them, and
// the screens compared only now and then: a count waits, is replaced by
// the next, and is drawn when a call comes to its cells.
TEST(ScreenFastPaths, RemainingCountLookedAtNowAndThen) {
  for (const int mode : {1, 2, 7}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    TwinScreens twins(mode);
    Values v(9191 + static_cast<uint32_t>(mode));
    RandomView(twins, v);
    for (int remaining = 2500; remaining > 0; --remaining) {
      twins.both([](Screen& s) { return s.MoveTextCursor(1, 25); });
      twins.both([&](Screen& s) { return s.PrintNumber(remaining, true); });
      if (v.chance(0.7)) RandomCall(twins, v);
      if (v.chance(0.02)) twins.both([](Screen& s) { return s.ClearScreen(); });
      if (remaining % 97 == 0) {
        ASSERT_TRUE(twins.same()) << "count " << remaining;
      }
    }
    ASSERT_TRUE(twins.same());
  }
}

// Every way of reading or drawing over the top row, straight after a
// count was printed there, finds the count drawn.
TEST(ScreenFastPaths, EveryReaderSeesAWaitingCount) {
  struct Reader {
    const char* name;
    std::function<uint32_t(Screen&)> read;  // what it saw, for both screens to agree on
  };
  const auto cellsSum = [](Screen& s) {
    uint32_t sum = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 192; x < 240; ++x) sum = sum * 3 + static_cast<uint32_t>(s.pixel(x, y));
    return sum;
  };
  const Reader readers[] = {
      {"pixel", cellsSum},
      {"frame",
       [](Screen& s) {
         const Frame f = s.frame();
         uint32_t sum = 0;
         for (int i = 0; i < f.width * 8; ++i) sum = sum * 5 + f.pixels[i];
         return sum;
       }},
      {"block taken and put below",
       [](Screen& s) {
         Block block(Block::kMaxWords);
         return (s.GetBlock(190, 0, 250, 7, block) ? 1 : 0) +
                (s.PutBlock(10, 100, block, PutAction::Overwrite) ? 2 : 0);
       }},
      {"block put over it with xor",
       [](Screen& s) {
         Block block(Block::kMaxWords);
         s.GetBlock(0, 150, 90, 160, block);
         return s.PutBlock(180, 2, block, PutAction::Xor) ? 1 : 0;
       }},
      {"flood from inside a digit's cell",
       [](Screen& s) { return s.FloodFill(203, 3, 2, 1) ? 1 : 0; }},
      {"line across it", [](Screen& s) { return s.DrawLine(150, 4, 300, 4, 2) ? 1 : 0; }},
      {"line beside it", [](Screen& s) { return s.DrawLine(0, 4, 100, 4, 2) ? 1 : 0; }},
      {"box over it", [](Screen& s) { return s.FillBox(190, 0, 215, 30, 1) ? 1 : 0; }},
      {"text over part of it",
       [](Screen& s) { return s.MoveTextCursor(1, 22) && s.PrintText("ab", false) ? 1 : 0; }},
      {"a shorter number",
       [](Screen& s) { return s.MoveTextCursor(1, 25) && s.PrintNumber(7, true) ? 1 : 0; }},
      {"a number farther left",
       [](Screen& s) { return s.MoveTextCursor(1, 23) && s.PrintNumber(123456, true) ? 1 : 0; }},
      {"cursor mark",
       [](Screen& s) {
         s.MoveTextCursor(1, 26);
         s.ToggleCursorMark();
         return 1;
       }},
      {"cleared", [](Screen& s) { return s.ClearScreen() ? 1 : 0; }},
  };
  for (const int mode : {1, 7}) {
    for (const Reader& reader : readers) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << reader.name);
      TwinScreens twins(mode);
      twins.both([](Screen& s) { return s.FillBox(0, 0, 319, 199, 3); });
      for (const int count : {2000, 1999}) {
        twins.both([](Screen& s) { return s.MoveTextCursor(1, 25); });
        twins.both([&](Screen& s) { return s.PrintNumber(count, true); });
      }
      EXPECT_EQ(reader.read(twins.fast()), reader.read(twins.plain()));
      EXPECT_TRUE(twins.same());
    }
  }
}

// Text in every mode, the text mode included, in random colours.
TEST(ScreenFastPaths, TextInEveryModeAndColour) {
  for (const int mode : {0, 1, 2, 7}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    TwinScreens twins(mode);
    Values v(7 + static_cast<uint32_t>(mode));
    for (int call = 0; call < 300; ++call) {
      if (call % 20 == 0) {
        const int a = v.between(0, 31), b = v.between(0, 15);
        twins.both([&](Screen& s) { return s.SetTextColour(a, b); });
      }
      RandomText(twins, v);
      ASSERT_TRUE(twins.same()) << "after call " << call;
    }
  }
}

// Lines with every slope and clipping through whole windows: the exact
// mapping and the clipped walk.
TEST(ScreenFastPaths, LinesThroughWholeWindowsAndViewports) {
  for (const int mode : {1, 2, 7}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    TwinScreens twins(mode);
    Values v(99 + static_cast<uint32_t>(mode));
    for (int round = 0; round < 40; ++round) {
      RandomView(twins, v);
      for (int line = 0; line < 200; ++line) {
        // Now and then an end far beyond the exact maps' reach.
        const auto end = [&](int low, int high) {
          return v.chance(0.03) ? v.between(-2000000000, 2000000000) : v.between(low, high);
        };
        const int x1 = end(-400, 700), y1 = end(-300, 500);
        const int x2 = end(-400, 700), y2 = end(-300, 500);
        // Every other line through the entry for whole coordinates.
        twins.both([&](Screen& s) {
          return line % 2 == 0 ? s.DrawLine(x1, y1, x2, y2, line % 4 + 1)
                               : s.DrawWholeLine(x1, y1, x2, y2, line % 4 + 1);
        });
      }
      ASSERT_TRUE(twins.same()) << "round " << round;
    }
  }
}

// Circles and ellipses at the ends of what the outline walk takes in
// doubles: cut by each edge of small and one-pixel viewports, centres on
// halves (negative ones too) and far out, radii from nothing to 2^40 and
// past it, through the normal, a fractional and a mirrored window.
TEST(ScreenFastPaths, OutlinesAtTheEdgesOfTheirRange) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kBig = 1099511627776.0;  // 2^40
  struct View {
    int x1, y1, x2, y2;  // x2 < 0: the last column of the display
  };
  const View views[] = {{0, 0, -1, 199}, {40, 25, 200, 150}, {100, 0, 100, 199}, {0, 90, -1, 90}};
  const Window windows[] = {
      {0, 0, 0, 0}, {0, 0, 319, 199}, {12.25, 7.5, 95.75, 60.125}, {319, 199, 0, 0}};
  const double xs[] = {-41, -3.5,  0,   2.5,       39.5,       160,    318.5,
                       330, 639.5, 660, kBig + 50, -kBig + 90, 4.5e15, kNaN};
  const double ys[] = {-41, -0.5, 1.5, 100, 198.5, 230, kBig * 5 / 6 + 60, 4.4e15};
  const double radii[] = {0, 0.4, 1, 2.5, 17, 40, 130.3, kBig, kBig * (1 + 1e-12), 1e300};
  const double aspects[] = {0, 1.0 / 60, 0.3, 1, 7, 60, 1e30};
  for (const int mode : {1, 2, 7}) {
    TwinScreens twins(mode);
    for (const View& view : views) {
      const int right = view.x2 < 0 ? twins.fast().width() - 1 : view.x2;
      twins.both([&](Screen& s) { return s.SetViewport(view.x1, view.y1, right, view.y2); });
      for (const Window& win : windows) {
        if (win.x1 != win.x2)
          twins.both([&](Screen& s) { return s.SetLogicalWindow(win.x1, win.y1, win.x2, win.y2); });
        for (const double x : xs) {
          for (const double y : ys) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << ", viewport (" << view.x1 << ", " << view.y1 << ")-("
                         << right << ", " << view.y2 << "), window " << win.x1 << ", centre " << x
                         << ", " << y);
            int n = 0;
            for (const double r : radii) {
              const double aspect = aspects[static_cast<size_t>(n++) % std::size(aspects)];
              twins.both([&](Screen& s) { return s.DrawCircle(x, y, r, n % 3 + 1); });
              twins.both([&](Screen& s) { return s.DrawCircle(x, y, r, n % 3 + 1, aspect); });
            }
            ASSERT_TRUE(twins.same());
            twins.both([](Screen& s) { return s.ClearScreen(); });
          }
        }
      }
    }
  }
}

// Lines picked for the walks' edge cases, over a striped picture (so that
// a walk that writes a pixel past its line shows), through viewports that
// clip them at each edge. The window is the viewport itself, so the ends
// are pixels. W stands for the screen's last column.
TEST(ScreenFastPaths, LinesAtTheWalksEdges) {
  constexpr int W = 1 << 24;  // the last column
  struct Case {
    int x1, y1, x2, y2;
  };
  static constexpr Case kLines[] = {
      {0, 0, W, 0},
      {0, 199, W, 199},
      {W, 0, W, 199},
      {3, 3, 199, 199},
      {199, 3, 3, 199},
      {0, 0, 319, 39},
      {0, 0, 319, 35},
      {0, 0, 319, 40},
      {0, 0, 319, 19},
      {0, 0, 319, 18},
      {0, 0, 319, 20},
      {0, 0, 319, 70},
      {0, 0, 319, 90},
      {0, 0, 319, 120},
      {0, 0, 250, 199},
      {W, 10, 0, 150},
      {5, 100, 21, 101},
      {0, 120, 16, 121},
      {300, 10, W, 12},
      {W, 40, 200, 43},
      {W - 20, 199, W, 195},
      {W - 9, 199, W, 198},
      {W - 30, 190, W, 199},
      {0, 198, W, 199},
      {W, 199, 0, 190},
      {7, 199, 9, 0},
      {W, 0, W - 3, 199},
      {-100000, 5, 100000, 190},
      {-5000000, 100, 5000000, 101},
      {5, -100000, 300, 100000},
      {-700, -900, W + 800, 1000},
      {-3000, 50, W + 3000, 60},
      {150, -2000, 170, 2300},
      {-40, 60, 60, -40},
      {W + 30, 180, W - 70, 220},
      {100, 100, 101, 102},
      {100, 100, 100, 100},
  };
  for (const int mode : {1, 2, 7}) {
    TwinScreens twins(mode);
    const int w = twins.fast().width();
    const auto x = [w](int v) { return v > W / 2 ? w - 1 + (v - W) : v; };
    const int views[][4] = {
        {0, 0, w - 1, 199},        {7, 5, w - 9, 190},         {0, 0, 40, 30},
        {w - 41, 169, w - 1, 199}, {w / 2, 0, w / 2 + 3, 199}, {0, 100, w - 1, 101}};
    for (const auto& view : views) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", viewport " << view[0] << ","
                                      << view[1] << "-" << view[2] << "," << view[3]);
      twins.both([&](Screen& s) { return s.SetViewport(0, 0, w - 1, 199); });
      twins.both([&](Screen& s) { return s.SetLogicalWindow(0, 0, w - 1, 199); });
      for (int column = 0; column < w; ++column)
        twins.both([&](Screen& s) { return s.FillBox(column, 0, column, 199, column * 7 % 5); });
      twins.both([&](Screen& s) { return s.SetViewport(view[0], view[1], view[2], view[3]); });
      twins.both([&](Screen& s) { return s.SetLogicalWindow(view[0], view[1], view[2], view[3]); });
      int colour = 1;
      for (const Case& c : kLines) {
        const int x1 = x(c.x1), x2 = x(c.x2);
        twins.both([&](Screen& s) { return s.DrawLine(x1, c.y1, x2, c.y2, colour); });
        ASSERT_TRUE(twins.same()) << "line " << x1 << "," << c.y1 << " to " << x2 << "," << c.y2;
        colour = colour % 15 + 1;
      }
    }
  }
}

}  // namespace
}  // namespace velmora
