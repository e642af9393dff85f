// The graphics screen services: modes, colours, the logical window, lines,
// boxes, points and circles, and the step boundary of every service.
// Fills and blocks have their own files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

using support::CountingHook;
using support::Pixels;
using support::ProgramScreen;
using support::ScreenInMode;
using support::ThrowingHook;

// Coordinates that no comparison or integer conversion handles in the usual way. Below they stand
// for arguments a drawing service has to turn down or ignore without changing a pixel.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Point = std::pair<int, int>;  // (x, y)

// Lit means a pixel index other than 0, whatever the palette shows for it. A drawing made in
// colour 0 is therefore invisible to this helper, and tests that need to see one compare whole
// pixel arrays or prepare a field of another colour first.
std::set<Point> Lit(const Screen& s) {
  std::set<Point> out;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != 0) out.insert({x, y});
  return out;
}

// Inclusive pixel box. It starts inside out, so the first point put through min and max replaces
// all four sides. For an empty set it stays inside out and cannot equal a real box. The equality
// and stream operators let EXPECT_EQ compare boxes and print them as corners.
struct Bounds {
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
  friend bool operator==(const Bounds&, const Bounds&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
  }
};

Bounds BoundsOf(const std::set<Point>& points) {
  Bounds b;
  for (const auto& [x, y] : points) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

// True when every point can reach every other through 8-neighbours.
bool EightConnected(const std::set<Point>& points) {
  // An empty set counts as connected, so a caller that also needs something to have been drawn
  // must check that separately, for example through the bounds.
  if (points.empty()) return true;
  std::set<Point> reached{*points.begin()};
  std::vector<Point> todo{*points.begin()};
  // Depth-first walk with the vector as a stack. insert().second is true only the first time a
  // point is met, so a point is pushed once at most and the loop ends. The offset (0, 0) needs no
  // special case, because the point itself is already in the reached set.
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Point n{x + dx, y + dy};
        if (points.count(n) && reached.insert(n).second) todo.push_back(n);
      }
  }
  return reached.size() == points.size();
}

// --- modes ------------------------------------------------------------------

struct ModeCase {
  // What a freshly set mode reports. topColour is the highest colour index a drawing can leave in
  // a pixel, and paletteSize the number of palette entries the frame announces. For mode 0
  // topColour is not checked, since pixels cannot be set there.
  int mode, width, textColumns, defaultColour, topColour, paletteSize;
};

TEST(ScreenModes, TableOfModes) {
  const ModeCase cases[] = {
      {1, 320, 40, 3, 3, 4},
      {2, 640, 80, 1, 1, 2},
      {7, 320, 40, 15, 15, 16},
      {0, 640, 80, 7, 15, 16},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    auto s = ScreenInMode(c.mode);
    EXPECT_EQ(s->mode(), c.mode);
    EXPECT_EQ(s->width(), c.width);
    EXPECT_EQ(s->height(), 200);
    EXPECT_EQ(s->textColumns(), c.textColumns);
    EXPECT_EQ(s->defaultColour(), c.defaultColour);
    const Frame f = s->frame();
    EXPECT_EQ(f.pixels, s->pixels());
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, 200);
    EXPECT_EQ(f.paletteSize, c.paletteSize);
    // The last column and row still belong to the screen, and one step further gives -1. That
    // value is distinct from colour 0, so reading outside the screen cannot be mistaken for
    // reading an unlit pixel.
    EXPECT_EQ(s->pixel(c.width - 1, 199), 0);
    EXPECT_EQ(s->pixel(c.width, 0), -1);
    EXPECT_EQ(s->pixel(0, 200), -1);
    EXPECT_EQ(s->pixel(-1, 0), -1);
    // SetPixel fails in the text mode, so the colour checks are for the graphics modes only.
    if (c.mode != 0) {
      // The top colour: anything above it draws as it.
      EXPECT_TRUE(s->SetPixel(0, 0, 1000));
      EXPECT_EQ(s->pixel(0, 0), c.topColour);
      EXPECT_TRUE(s->SetPixel(1, 0));
      EXPECT_EQ(s->pixel(1, 0), c.defaultColour);
    }
  }
}

TEST(ScreenModes, InvalidModeFailsAndChangesNothing) {
  auto s = ProgramScreen(1);
  // Put the screen in a state that a reset would visibly undo: lit pixels, and a blue background
  // in place of the black one. On an untouched screen a wrongly performed reset would look the
  // same as no change.
  s->FillBox(10, 10, 20, 20, 2);
  s->SetTextColour(1, 0);
  const auto before = Pixels(*s);
  const Frame frameBefore = s->frame();
  for (int mode : {-1, 3, 4, 5, 6, 8, 9, 13, 1000}) {
    EXPECT_FALSE(s->SetScreenMode(mode));
    EXPECT_EQ(s->mode(), 1);
    EXPECT_EQ(Pixels(*s), before);
    EXPECT_EQ(s->frame().palette, frameBefore.palette);
    EXPECT_EQ(s->toPixelX(319), 319);
  }
}

// The state is first moved away from its defaults: viewport, window, text colour, background and
// pixels. The same mode is then set again, which shows that the reset does not depend on the mode
// number changing.
TEST(ScreenModes, SetScreenModeResetsEverything) {
  auto s = ProgramScreen(7);
  s->SetViewport(10, 10, 100, 100);
  s->SetLogicalWindow(0, 0, 10, 10);
  s->SetTextColour(4, 2);
  s->FillBox(0, 0, 10, 10, 5);
  ASSERT_TRUE(s->SetScreenMode(7));
  EXPECT_EQ(Lit(*s).size(), 0u);
  EXPECT_EQ(s->defaultColour(), 15);
  EXPECT_EQ(s->textColour(), 15);
  EXPECT_EQ(s->frame().palette[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(s->cursorRow(), 1);
  EXPECT_EQ(s->cursorColumn(), 1);
  // No window: logical is pixel; the viewport is the whole screen again.
  EXPECT_EQ(s->toPixelX(250), 250);
  EXPECT_EQ(s->toPixelY(150), 150);
  // A fill far larger than the screen is cut at the viewport, so the count of lit pixels measures
  // the viewport itself. All 64000 lit means that the old 10 to 100 limits are gone.
  s->FillBox(-1000, -1000, 1000, 1000, 1);
  EXPECT_EQ(Lit(*s).size(), 320u * 200u);
}

TEST(ScreenModes, ClearScreenClearsAndHomesCursor) {
  auto s = ProgramScreen(1);
  s->FillBox(0, 0, 319, 199, 2);
  EXPECT_TRUE(s->ClearScreen());
  EXPECT_EQ(Lit(*s).size(), 0u);
  EXPECT_EQ(s->cursorRow(), 1);
  EXPECT_EQ(s->cursorColumn(), 1);
  // Text mode clears to the text background.
  auto t = ScreenInMode(0);
  // In the text mode palette entry 0 stays black whatever background is chosen, so the background
  // has to be written into the pixels. That is why the clear leaves index 1 here and not 0.
  ASSERT_TRUE(t->SetTextColour(4, 1));
  EXPECT_TRUE(t->ClearScreen());
  EXPECT_EQ(t->pixel(0, 0), 1);
  EXPECT_EQ(t->pixel(639, 199), 1);
  EXPECT_TRUE(t->HideSoftKeys());
}

TEST(ScreenModes, TextModeHasNoGraphics) {
  auto s = ScreenInMode(0);
  // Large enough for the biggest block, so GetBlock below cannot be failing for lack of room. The
  // text mode is the only reason left.
  Block block(Block::kMaxWords);
  EXPECT_FALSE(s->DrawLine(0, 0, 10, 10, 1));
  EXPECT_FALSE(s->DrawBox(0, 0, 10, 10, 1));
  EXPECT_FALSE(s->DrawBox(0, 0, 10, 10, 1, 0xFFFF));
  EXPECT_FALSE(s->FillBox(0, 0, 10, 10, 1));
  EXPECT_FALSE(s->SetPixel(1, 1));
  EXPECT_FALSE(s->SetPixel(1, 1, 1));
  EXPECT_FALSE(s->ResetPixel(1, 1));
  EXPECT_FALSE(s->DrawCircle(50, 50, 10, 1));
  EXPECT_FALSE(s->DrawCircle(50, 50, 10, 1, 0.5));
  EXPECT_FALSE(s->FloodFill(50, 50, 1, 2));
  EXPECT_FALSE(s->TileFill(50, 50, "D", 2));
  EXPECT_FALSE(s->GetBlock(0, 0, 10, 10, block));
  EXPECT_FALSE(s->PutBlock(0, 0, block, PutAction::Xor));
  EXPECT_EQ(Lit(*s).size(), 0u);
}

// --- colours ----------------------------------------------------------------

TEST(ScreenColours, ClampingInEachMode) {
  // One colour argument and the index that ends up in the pixel. In modes 1 and 7 the value is
  // limited to the range from 0 to the top colour, so -5 gives 0 and 99 gives 15. Mode 2 differs
  // for negative values: anything but 0 draws as 1, so -1 gives 1 and not 0.
  struct Case {
    int mode, colour, drawn;
  };
  const Case cases[] = {
      {1, 0, 0},   {1, 1, 1},         {1, 3, 3},         {1, 4, 3},   {1, 5, 3}, {1, 16, 3},
      {1, -1, 0},  {1, -5, 0},        {2, 0, 0},         {2, 1, 1},   {2, 2, 1}, {2, 15, 1},
      {2, -1, 1},  {7, 0, 0},         {7, 15, 15},       {7, 16, 15}, {7, 5, 5}, {7, -3, 0},
      {7, 99, 15}, {1, INT32_MAX, 3}, {7, INT32_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " colour " << c.colour);
    auto s = ScreenInMode(c.mode);
    s->FillBox(0, 0, 40, 40, c.drawn == 0 ? 1 : 0);  // so that every write shows
    // The point, the box and the line lie apart from one another inside the prepared 40 by 40
    // field, so each reading shows the work of one service. All three must agree on the colour
    // rule.
    EXPECT_TRUE(s->SetPixel(2, 2, c.colour));
    EXPECT_EQ(s->pixel(2, 2), c.drawn);
    EXPECT_TRUE(s->FillBox(10, 10, 12, 12, c.colour));
    EXPECT_EQ(s->pixel(11, 11), c.drawn);
    EXPECT_TRUE(s->DrawLine(20, 20, 30, 20, c.colour));
    EXPECT_EQ(s->pixel(25, 20), c.drawn);
  }
}

// Channels are built from 0xAA, and the bright half of the sixteen colours adds 0x55 to all three
// channels: light grey 0xAA becomes white 0xFF. Brown is the exception. Its green is 0x55 and not
// 0xAA, so adding 0x55 to it does not give yellow.
constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 0xAA}, kGreen{0, 0xAA, 0}, kCyan{0, 0xAA, 0xAA},
    kRed{0xAA, 0, 0}, kMagenta{0xAA, 0, 0xAA}, kBrown{0xAA, 0x55, 0}, kLightGrey{0xAA, 0xAA, 0xAA},
    kDarkGrey{0x55, 0x55, 0x55}, kLightCyan{0x55, 0xFF, 0xFF}, kLightMagenta{0xFF, 0x55, 0xFF},
    kYellow{0xFF, 0xFF, 0x55}, kWhite{0xFF, 0xFF, 0xFF};

TEST(ScreenColours, SixteenColourPalette) {
  auto s = ScreenInMode(7);
  const Frame f = s->frame();
  const Rgb expected[16] = {kBlack,
                            kBlue,
                            kGreen,
                            kCyan,
                            kRed,
                            kMagenta,
                            kBrown,
                            kLightGrey,
                            kDarkGrey,
                            {0x55, 0x55, 0xFF},
                            {0x55, 0xFF, 0x55},
                            kLightCyan,
                            {0xFF, 0x55, 0x55},
                            kLightMagenta,
                            kYellow,
                            kWhite};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f.palette[static_cast<size_t>(i)], expected[i]) << i;
  // The text mode shows the same sixteen, directly.
  EXPECT_EQ(ScreenInMode(0)->frame().palette, f.palette);
  // Mode 7: index 0 shows the background.
  ASSERT_TRUE(s->SetTextColour(14, 1));
  // The second argument, 1, changes only what index 0 looks like. Foreground 14 selects an index
  // for later drawing and leaves entry 14 of the palette as it was.
  EXPECT_EQ(s->frame().palette[0], kBlue);
  EXPECT_EQ(s->frame().palette[14], kYellow);
}

// In mode 1 the first argument of SetTextColour picks the colour shown for index 0, and the second
// picks which of two fixed sets indices 1 to 3 show. Pixels keep their indices, so the whole
// picture changes colour without being redrawn.
TEST(ScreenColours, FourColourPalettes) {
  auto s = ScreenInMode(1);
  Frame f = s->frame();
  EXPECT_EQ(f.paletteSize, 4);
  EXPECT_EQ(f.palette[0], kBlack);
  EXPECT_EQ(f.palette[1], kLightCyan);
  EXPECT_EQ(f.palette[2], kLightMagenta);
  EXPECT_EQ(f.palette[3], kWhite);
  ASSERT_TRUE(s->SetTextColour(1, 0));  // background blue, palette 0
  f = s->frame();
  EXPECT_EQ(f.palette[0], kBlue);
  EXPECT_EQ(f.palette[1], kGreen);
  EXPECT_EQ(f.palette[2], kRed);
  EXPECT_EQ(f.palette[3], kBrown);
  // a AND 15, b AND 1.
  ASSERT_TRUE(s->SetTextColour(16 + 6, 3));
  // 22 AND 15 is 6, which is brown. 3 AND 1 is 1, the set with light cyan at index 1 that the mode
  // starts with.
  f = s->frame();
  EXPECT_EQ(f.palette[0], kBrown);
  EXPECT_EQ(f.palette[1], kLightCyan);
  // Setting the mode again brings palette 1 and a black background back.
  ASSERT_TRUE(s->SetScreenMode(1));
  EXPECT_EQ(s->frame().palette[0], kBlack);
  EXPECT_EQ(s->frame().palette[1], kLightCyan);
}

TEST(ScreenColours, TwoColourPalette) {
  auto s = ScreenInMode(2);
  const Frame f = s->frame();
  EXPECT_EQ(f.paletteSize, 2);
  EXPECT_EQ(f.palette[0], kBlack);
  EXPECT_EQ(f.palette[1], kWhite);
}

TEST(ScreenColours, SetTextColourPerMode) {
  // The arguments, the expected result, and the state afterwards. Each case begins with a fresh
  // screen, so in the failing rows the last three values are simply the defaults of the mode. In
  // mode 1 the foreground stays 3 even on success, because there the first argument is the
  // background.
  struct Case {
    int mode, a, b;
    bool ok;
    int defaultColour, textColour;
    Rgb shownForZero;
  };
  // Worked values: in the text mode 20 loses its blink bit, 16, and leaves 4, and 31 leaves 15. In
  // mode 1 only the low bits count, so INT32_MAX gives 15 (white) and -16 gives 0 (black).
  const Case cases[] = {
      // Text mode: foreground 0..31 (blink ignored), background 0..15.
      {0, 4, 1, true, 4, 4, kBlack},
      {0, 20, 1, true, 4, 4, kBlack},
      {0, 31, 15, true, 15, 15, kBlack},
      {0, 32, 1, false, 7, 7, kBlack},
      {0, 4, 16, false, 7, 7, kBlack},
      {0, -1, 0, false, 7, 7, kBlack},
      // Sixteen colours: both 0..15 or nothing at all.
      {7, 5, 2, true, 5, 5, kGreen},
      {7, 0, 0, true, 0, 0, kBlack},
      {7, 16, 2, false, 15, 15, kBlack},
      {7, 5, 16, false, 15, 15, kBlack},
      {7, -1, 2, false, 15, 15, kBlack},
      {7, 5, -1, false, 15, 15, kBlack},
      // Four colours: never fails.
      {1, 1, 0, true, 3, 3, kBlue},
      {1, 17, 3, true, 3, 3, kBlue},
      {1, -16, -2, true, 3, 3, kBlack},
      {1, INT32_MAX, INT32_MIN, true, 3, 3, kWhite},
      // Black and white: fails.
      {2, 1, 1, false, 1, 1, kBlack},
      {2, 0, 0, false, 1, 1, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " (" << c.a << ", " << c.b << ")");
    auto s = ScreenInMode(c.mode);
    EXPECT_EQ(s->SetTextColour(c.a, c.b), c.ok);
    EXPECT_EQ(s->defaultColour(), c.defaultColour);
    EXPECT_EQ(s->textColour(), c.textColour);
    EXPECT_EQ(s->frame().palette[0], c.shownForZero);
  }
}

TEST(ScreenColours, SixteenColourForegroundAbove15DoesNothingAtAll) {
  auto s = ScreenInMode(7);
  ASSERT_TRUE(s->SetTextColour(5, 2));
  s->FillBox(0, 0, 10, 10, 3);
  const auto pixels = Pixels(*s);
  const Frame before = s->frame();
  // The background, 3, would be valid by itself. The call must be refused as a whole, so both
  // arguments have to be checked before either is stored. Otherwise palette entry 0 would change
  // from green to cyan.
  EXPECT_FALSE(s->SetTextColour(16, 3));
  EXPECT_EQ(s->frame().palette, before.palette);
  EXPECT_EQ(s->defaultColour(), 5);
  EXPECT_EQ(s->textColour(), 5);
  EXPECT_EQ(Pixels(*s), pixels);
  s->SetPixel(100, 100);  // still drawn in the foreground set before
  EXPECT_EQ(s->pixel(100, 100), 5);
}

// --- viewport and logical window ---------------------------------------------

TEST(ScreenWindow, TwoColourDisplayDoublesLogicalX) {
  auto s = ProgramScreen(2);
  // The window is 319 units wide over 639 pixel steps, so a unit is slightly more than two pixels:
  // 111 * 639 / 319 is 222.35, which gives 222, and 208 gives 416.65, which rounds to 417.
  EXPECT_EQ(s->toPixelX(111), 222);
  EXPECT_EQ(s->toPixelX(208), 417);
  // Only the two corners are converted and the fill then runs over pixels, so the odd columns
  // between two logical units are covered too: 417 - 222 + 1 = 196 pixels.
  s->FillBox(111, 10, 208, 10, 1);
  const auto lit = Lit(*s);
  EXPECT_EQ(lit.size(), 417u - 222u + 1u);
  EXPECT_EQ(BoundsOf(lit), (Bounds{222, 10, 417, 10}));
}

TEST(ScreenWindow, LineAcrossTwoColourDisplayCoversWholeRow) {
  auto s = ProgramScreen(2);
  // 319 maps to 639 exactly. The line is laid out in pixels between its converted ends, which is
  // why it has no gaps although a whole logical unit spans about two columns.
  EXPECT_TRUE(s->DrawLine(0, 0, 319, 0, 1));
  const auto lit = Lit(*s);
  EXPECT_EQ(lit.size(), 640u);
  EXPECT_EQ(BoundsOf(lit), (Bounds{0, 0, 639, 0}));
}

TEST(ScreenWindow, CornersInAnyOrder) {
  // The same rectangle given by each of its corners first. All four must produce one mapping,
  // which is compared with the first order as reference.
  const double corners[4][4] = {
      {40, 50, 200, 150}, {200, 150, 40, 50}, {40, 150, 200, 50}, {200, 50, 40, 150}};
  auto reference = ScreenInMode(1);
  ASSERT_TRUE(reference->SetLogicalWindow(40, 50, 200, 150));
  for (const auto& c : corners) {
    auto s = ScreenInMode(1);
    ASSERT_TRUE(s->SetLogicalWindow(c[0], c[1], c[2], c[3]));
    // The range goes well past the window on both sides, because the conversion goes on outside it
    // without clipping. Steps of 0.25 are exact in binary, so the loop adds no rounding error of
    // its own.
    for (double v = -50; v <= 400; v += 0.25) {
      EXPECT_EQ(s->toPixelX(v), reference->toPixelX(v));
      EXPECT_EQ(s->toPixelY(v), reference->toPixelY(v));
    }
  }
  // The smaller y is the top of the viewport.
  EXPECT_EQ(reference->toPixelY(50), 0);
  EXPECT_EQ(reference->toPixelY(150), 199);
  EXPECT_EQ(reference->toPixelX(40), 0);
  EXPECT_EQ(reference->toPixelX(200), 319);
}

TEST(ScreenWindow, EqualCornersFailAndKeepTheWindow) {
  auto s = ScreenInMode(1);
  // A window other than the default, so that a refused call which still stored something would
  // move the last checks: 160 and 100 must go on mapping to the far corner (319, 199).
  ASSERT_TRUE(s->SetLogicalWindow(0, 0, 160, 100));
  // Equal x or equal y would leave a zero width or height to divide by, so one equal pair is
  // enough to fail. Corners that are not finite fail in the same way.
  EXPECT_FALSE(s->SetLogicalWindow(5, 0, 5, 100));
  EXPECT_FALSE(s->SetLogicalWindow(0, 7, 160, 7));
  EXPECT_FALSE(s->SetLogicalWindow(3, 3, 3, 3));
  EXPECT_FALSE(s->SetLogicalWindow(kNaN, 0, 10, 10));
  EXPECT_FALSE(s->SetLogicalWindow(0, 0, kInf, 10));
  EXPECT_FALSE(s->SetLogicalWindow(0, -kInf, 10, 10));
  EXPECT_EQ(s->toPixelX(160), 319);
  EXPECT_EQ(s->toPixelY(100), 199);
}

TEST(ScreenWindow, ZoomWindowMagnifies) {
  auto s = ProgramScreen(1);
  ASSERT_TRUE(s->SetLogicalWindow(160, 100, 0, 0));
  // 319/160 pixels a unit: 80 gives 159.5, a half, which goes to even 160.
  EXPECT_EQ(s->toPixelX(80), 160);
  EXPECT_EQ(s->toPixelY(50), 100);  // 99.5
  EXPECT_EQ(s->toPixelX(1), 2);     // 1.99
  EXPECT_TRUE(s->DrawLine(0, 0, 160, 100, 3));
  EXPECT_EQ(s->pixel(0, 0), 3);
  EXPECT_EQ(s->pixel(319, 199), 3);
  EXPECT_EQ(s->pixel(160, 100), 3);
  // The line is wider than it is high, so it has one pixel in each of the 320 columns, however
  // much the window magnifies it.
  EXPECT_EQ(Lit(*s).size(), 320u);
  // Everything beyond the window is clipped.
  s->ClearScreen();
  // 161 * 319 / 160 is 320.99, which rounds to 321. The line starts just right of the last column
  // and leads away from the screen.
  s->DrawLine(161, 0, 300, 150, 3);
  EXPECT_TRUE(Lit(*s).empty());
}

TEST(ScreenWindow, HalvesRoundToEven) {
  auto s = ScreenInMode(1);
  // Viewport and window are chosen so that one unit is 317 / 2 = 158.5 pixels. Whole logical
  // values then fall on exact halves: 1 goes down to the even 158, while 3 gives 475.5 and goes up
  // to the even 476. Rounding halves up would fail the first, and rounding them down the second.
  ASSERT_TRUE(s->SetViewport(0, 0, 317, 199));
  ASSERT_TRUE(s->SetLogicalWindow(0, 0, 2, 199));
  EXPECT_EQ(s->toPixelX(1), 158);  // 158.5
  EXPECT_EQ(s->toPixelX(3), 476);  // 475.5, unclipped
  // Changing the viewport keeps the logical window and stretches it over the new area. The factor
  // becomes 319 / 2, so the same unit now gives 159.5 and rounds up to 160.
  ASSERT_TRUE(s->SetViewport(0, 0, 319, 199));
  EXPECT_EQ(s->toPixelX(1), 160);  // 159.5
  // Without a window logical is pixel, rounded the same way.
  auto p = ScreenInMode(1);
  EXPECT_EQ(p->toPixelX(17.5), 18);
  EXPECT_EQ(p->toPixelX(18.5), 18);
  EXPECT_EQ(p->toPixelY(-0.5), 0);
  EXPECT_EQ(p->toPixelY(-1.5), -2);
}

TEST(ScreenWindow, ViewportLimitsDrawingAndCarriesTheWindow) {
  auto s = ProgramScreen(1);
  // SetViewport takes pixels, unlike the drawing services, which take logical coordinates. The
  // window now spans the viewport, so logical 319 lands on 10 + 90 = 100 and logical 199 on 20 +
  // 60 = 80.
  ASSERT_TRUE(s->SetViewport(100, 80, 10, 20));  // corners in any order
  EXPECT_EQ(s->toPixelX(0), 10);
  EXPECT_EQ(s->toPixelX(319), 100);
  EXPECT_EQ(s->toPixelY(0), 20);
  EXPECT_EQ(s->toPixelY(199), 80);
  s->FillBox(-1e9, -1e9, 1e9, 1e9, 2);
  EXPECT_EQ(BoundsOf(Lit(*s)), (Bounds{10, 20, 100, 80}));
  // Both edges belong to the viewport: 100 - 10 + 1 columns by 80 - 20 + 1 rows.
  EXPECT_EQ(Lit(*s).size(), 91u * 61u);
  // Off the screen: fails and keeps the viewport.
  EXPECT_FALSE(s->SetViewport(0, 0, 320, 199));
  EXPECT_FALSE(s->SetViewport(-1, 0, 319, 199));
  EXPECT_FALSE(s->SetViewport(0, 0, 319, 200));
  EXPECT_EQ(s->toPixelX(319), 100);
  // The limit follows the width of the mode: 639 is the last valid column here, although it would
  // be refused in mode 1.
  auto wide = ScreenInMode(2);
  EXPECT_TRUE(wide->SetViewport(0, 0, 639, 199));
  EXPECT_FALSE(wide->SetViewport(0, 0, 640, 199));
}

// --- lines ------------------------------------------------------------------

// Checks that the lit pixels are the line from (x1, y1) to (x2, y2), in
// pixels (no window): one pixel in every column (or row, for a steep line)
// that the line crosses inside the screen, each within `tolerance` of the
// true line, and nothing else.
void ExpectLine(const Screen& s, double x1, double y1, double x2, double y2, double tolerance) {
  SCOPED_TRACE(testing::Message() << "line (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
                                  << ")");
  // The major axis is the one along which the line covers more ground, with x taken when both are
  // equal. Along it the line has exactly one pixel per step, so the checks below can be written
  // once for flat and steep lines.
  const bool xMajor = std::fabs(x2 - x1) >= std::fabs(y2 - y1);
  // Major and minor coordinates of the true line.
  const double m1 = xMajor ? x1 : y1, m2 = xMajor ? x2 : y2;
  const double n1 = xMajor ? y1 : x1, n2 = xMajor ? y2 : x2;
  // The exact minor coordinate at a major position. When the line is a single point m1 equals m2,
  // and the guard avoids dividing by zero.
  const auto minorAt = [&](double m) {
    return m1 == m2 ? n1 : n1 + (m - m1) * (n2 - n1) / (m2 - m1);
  };
  const int majorSize = xMajor ? s.width() : s.height();
  const int minorSize = xMajor ? s.height() : s.width();
  // Group the lit pixels by major coordinate, swapping x and y for steep lines, so that a doubled
  // pixel shows up as a second entry in a group.
  std::map<int, std::vector<int>> byMajor;
  for (const auto& [x, y] : Lit(s)) byMajor[xMajor ? x : y].push_back(xMajor ? y : x);
  for (const auto& [m, ns] : byMajor) {
    // An assertion here ends only this helper, which must return void for that to compile. The
    // calling test goes on with its next line.
    ASSERT_EQ(ns.size(), 1u) << "two pixels at " << m;
    EXPECT_GE(m, std::min(m1, m2) - tolerance);
    EXPECT_LE(m, std::max(m1, m2) + tolerance);
    EXPECT_LE(std::fabs(ns[0] - minorAt(m)), tolerance) << "at " << m;
  }
  // The opposite direction: positions the line must have covered. Those within the tolerance of an
  // end, or where the true line runs within the tolerance of the screen edge, are skipped, since
  // rounding may put the pixel on either side there.
  for (int m = 0; m < majorSize; ++m) {
    if (m < std::min(m1, m2) + tolerance || m > std::max(m1, m2) - tolerance) continue;
    const double n = minorAt(m);
    if (n < tolerance || n > minorSize - 1 - tolerance) continue;
    EXPECT_EQ(byMajor.count(m), 1u) << "gap at " << m;
  }
}

TEST(ScreenLines, ShortLinesAreBresenham) {
  // A fixed seed repeats the same lines on each run, so a failure can be reproduced. The trace in
  // ExpectLine prints the coordinates of the line concerned.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> px(0, 639), py(0, 199);
  for (int i = 0; i < 120; ++i) {
    const int x1 = px(rng), y1 = py(rng);
    // Mostly short lines, some across the screen.
    const int x2 = i % 3 ? std::clamp(x1 + px(rng) % 41 - 20, 0, 639) : px(rng);
    // Two cases out of three take an offset from -20 to 20 around the first end, clamped to the
    // screen. The third draws the end freely. Both ends are on the screen, so no clipping takes
    // part in this test.
    const int y2 = i % 3 ? std::clamp(y1 + py(rng) % 41 - 20, 0, 199) : py(rng);
    auto s = ScreenInMode(2);
    ASSERT_TRUE(s->DrawLine(x1, y1, x2, y2, 1));
    ExpectLine(*s, x1, y1, x2, y2, 0.5);
    const auto lit = Lit(*s);
    EXPECT_TRUE(lit.count({x1, y1}) && lit.count({x2, y2})) << "ends included";
    // One pixel per major step, both ends counted: a line that goes 20 across and 5 down has 21
    // pixels.
    EXPECT_EQ(lit.size(), static_cast<size_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
    // The tolerance of 0.5 accepts either neighbour when the true line passes exactly between two
    // pixels. From (0, 0) to (2, 1) the middle column has y = 0.5, so row 0 and row 1 would both
    // pass. Drawing from the other end shows that the choice does not depend on direction.
    auto reversed = ScreenInMode(2);
    reversed->DrawLine(x2, y2, x1, y1, 1);
    EXPECT_EQ(Lit(*reversed), lit) << "the same pixels whichever end comes first";
  }
}

TEST(ScreenLines, FarEndsAreClipped) {
  // Ends far beyond the integer range, which could not be reached by stepping pixel by pixel. The
  // visible part has to be worked out first and still lie on the true line. A whole pixel of
  // tolerance is allowed here, against half a pixel for lines within the screen.
  const double lines[][4] = {
      {-32768, -32768, 32767, 32767}, {-32768, 150.2, 32767, 20.7},
      {100, -32768, 130, 32767},      {-1e6, 3, 1e6, 190},
      {-1e15, 100.2, 1e15, 99.8},     {-1e9, -1e9, 1e9, 1e9},
      {160, -1e12, 161, 1e12},        {-1e300, 50, 1e300, 150},
      {-1e18, 7e17, 5e17, -3e17},     {319, 199, 1e13, 1e13 + 5},
  };
  for (const auto& l : lines) {
    auto s = ScreenInMode(1);
    ASSERT_TRUE(s->DrawLine(l[0], l[1], l[2], l[3], 3));
    ExpectLine(*s, l[0], l[1], l[2], l[3], 1.0);
  }
  // Wholly outside: nothing.
  auto s = ScreenInMode(1);
  // These two lines and the infinite one below share one screen. The 320 pixels counted afterwards
  // are exactly row 10, so the first two must have drawn nothing.
  EXPECT_TRUE(s->DrawLine(-1e12, -5, 1e12, -1, 3));
  EXPECT_TRUE(s->DrawLine(400, -1e9, 401, 1e9, 3));
  EXPECT_TRUE(s->DrawLine(-kInf, 10, kInf, 10, 3));
  EXPECT_EQ(Lit(*s).size(), 320u) << "an infinite line is clipped like a long one";
  s->ClearScreen();
  // A NaN coordinate is not reported as a failure: the call returns true and draws nothing.
  EXPECT_TRUE(s->DrawLine(kNaN, 10, 100, 10, 3));
  EXPECT_TRUE(s->DrawLine(0, 10, 100, kNaN, 3));
  EXPECT_TRUE(Lit(*s).empty());
}

TEST(ScreenLines, ClippedAtTheViewport) {
  auto s = ScreenInMode(1);
  ASSERT_TRUE(s->SetViewport(50, 50, 99, 99));
  s->DrawLine(0, 0, 319, 199, 2);
  s->DrawLine(0, 75, 319, 75, 2);
  for (const auto& [x, y] : Lit(*s)) {
    EXPECT_GE(x, 50);
    EXPECT_LE(x, 99);
    EXPECT_GE(y, 50);
    EXPECT_LE(y, 99);
  }
  // The viewport edges are inclusive, so the horizontal line has to reach both column 50 and
  // column 99.
  EXPECT_EQ(s->pixel(50, 75), 2);
  EXPECT_EQ(s->pixel(99, 75), 2);
}

// --- boxes and points --------------------------------------------------------

// The outline of a pixel rectangle clockwise from its top-left corner, each
// pixel once: the order a box style runs in.
std::vector<Point> OutlineWalk(int left, int top, int right, int bottom) {
  // Expects left <= right and top <= bottom. The top row takes both of its corners, and the later
  // sides start one pixel on, so no corner comes twice. The two conditions stop a box one pixel
  // high or wide from being walked back over itself. For 10..109 by 10..59 the sides give 100 + 49
  // + 99 + 48 = 296 pixels.
  std::vector<Point> walk;
  for (int x = left; x <= right; ++x) walk.push_back({x, top});
  for (int y = top + 1; y <= bottom; ++y) walk.push_back({right, y});
  if (bottom > top)
    for (int x = right - 1; x >= left; --x) walk.push_back({x, bottom});
  if (right > left)
    for (int y = bottom - 1; y > top; --y) walk.push_back({left, y});
  return walk;
}

std::set<Point> Visible(const std::vector<Point>& points, int width) {
  std::set<Point> out;
  // Clipping is applied to points already chosen, so a pixel off the screen still uses up its
  // place in the style. The height is 200 in every mode, so only the width is passed in.
  for (const auto& [x, y] : points)
    if (x >= 0 && x < width && y >= 0 && y < 200) out.insert({x, y});
  return out;
}

TEST(ScreenBoxes, OutlineIsTheRectangle) {
  // Besides ordinary boxes with their corners swapped, these cover the shapes where sides
  // coincide: a single column, a single row, one pixel, and a 2 by 2 box that has no inside.
  const int boxes[][4] = {{10, 20, 50, 40}, {50, 40, 10, 20}, {10, 40, 50, 20}, {5, 5, 5, 30},
                          {5, 5, 30, 5},    {7, 7, 7, 7},     {0, 0, 319, 199}, {3, 3, 4, 4}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(testing::Message() << b[0] << "," << b[1] << "," << b[2] << "," << b[3]);
    auto s = ScreenInMode(1);
    ASSERT_TRUE(s->DrawBox(b[0], b[1], b[2], b[3], 2));
    const auto walk = OutlineWalk(std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]),
                                  std::max(b[1], b[3]));
    EXPECT_EQ(Lit(*s), std::set<Point>(walk.begin(), walk.end()));
    // Checks the helper and not the screen: the walk must not repeat a pixel. The style test
    // depends on that, because a repeated pixel would shift the pattern for everything after it.
    EXPECT_EQ(walk.size(), std::set<Point>(walk.begin(), walk.end()).size());
  }
}

TEST(ScreenBoxes, StyleRunsAlongTheOutline) {
  // The sixteen bits of the style are used from the highest down, one per outline pixel, starting
  // at the top-left corner and beginning again after sixteen. 0x8000 therefore draws the first
  // pixel of each sixteen, and 0x0001 the last.
  struct Case {
    uint16_t style;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {0x8000, 10, 10, 109, 59},    {0x0001, 10, 10, 109, 59}, {0xF0F0, 20, 30, 60, 35},
      {0x0001, -20, 10, 100, 50},  // clipped: the pattern keeps its place
      {0xAAAA, 200, -37, 400, 150}, {0xFFFF, 1, 1, 300, 190},  {0x1234, -1000, -1000, 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << c.style << std::dec << " " << c.left << "," << c.top);
    auto s = ScreenInMode(1);
    ASSERT_TRUE(s->DrawBox(c.left, c.top, c.right, c.bottom, 3, c.style));
    // The whole outline is walked, including the parts off the screen. For the box starting at x =
    // -20 the pixel at x = 0 has index 20 and uses the fifth place of the pattern, not the first.
    const auto walk = OutlineWalk(c.left, c.top, c.right, c.bottom);
    std::vector<Point> drawn;
    for (size_t i = 0; i < walk.size(); ++i)
      if ((c.style >> (15 - i % 16)) & 1) drawn.push_back(walk[i]);
    EXPECT_EQ(Lit(*s), Visible(drawn, 320));
  }
  // Style 1: one pixel in 16, the sixteenth first.
  auto s = ScreenInMode(1);
  s->DrawBox(10, 10, 109, 59, 3, 1);
  // The drawn indices are 15, 31 and so on up to 287. The next would be 303, past the 296 pixels,
  // which leaves 18. Index 15 along the top row is x = 25.
  EXPECT_EQ(Lit(*s).size(), 18u);  // 296 outline pixels
  EXPECT_EQ(s->pixel(25, 10), 3);
  EXPECT_EQ(s->pixel(10, 10), 0);
}

TEST(ScreenBoxes, ZeroBitsLeavePixelsAlone) {
  auto s = ScreenInMode(7);
  // The field is colour 9 and not 0, so a zero bit that wrote the background instead of skipping
  // the pixel would show.
  s->FillBox(0, 0, 319, 199, 9);
  const auto before = Pixels(*s);
  EXPECT_TRUE(s->DrawBox(10, 10, 100, 100, 4, 0));
  EXPECT_EQ(Pixels(*s), before);
  // Only the first bit is clear, so the top-left corner keeps the field colour and its right
  // neighbour is drawn.
  EXPECT_TRUE(s->DrawBox(10, 10, 100, 100, 4, 0x7FFF));
  EXPECT_EQ(s->pixel(10, 10), 9);
  EXPECT_EQ(s->pixel(11, 10), 4);
}

TEST(ScreenBoxes, FarSidesAreClipped) {
  auto s = ScreenInMode(1);
  EXPECT_TRUE(s->DrawBox(-1e12, 50, 1e12, 60, 1));
  std::set<Point> expected;
  // The left and right sides are off the screen, so just the two horizontal sides remain, each
  // over the full width. Clipping must not pull the missing sides in to the screen edge.
  for (int x = 0; x < 320; ++x) expected.insert({x, 50}), expected.insert({x, 60});
  EXPECT_EQ(Lit(*s), expected);
  s->ClearScreen();
  EXPECT_TRUE(s->DrawBox(-5, -5, 330, 210, 1));
  // With the style 0xFFFF the result is the same wherever the pattern starts, so this tests the
  // clipping of a styled box whose sides are too long for an exact pixel count.
  EXPECT_TRUE(s->DrawBox(-1e300, -1e300, 1e300, 1e300, 1, 0xFFFF));
  EXPECT_TRUE(s->DrawBox(-kInf, -kInf, kInf, kInf, 1));
  EXPECT_TRUE(s->DrawBox(kNaN, 0, 10, 10, 1));
  EXPECT_TRUE(Lit(*s).empty());
  EXPECT_TRUE(s->DrawBox(10, -1e300, 20, 1e300, 2, 0xFFFF));
  // Only the two vertical sides cross the screen: 2 columns of 200 pixels.
  EXPECT_EQ(Lit(*s).size(), 400u);
}

TEST(ScreenBoxes, FillBoxFillsClippedRectangle) {
  auto s = ScreenInMode(1);
  EXPECT_TRUE(s->FillBox(30, 40, 10, 20, 2));
  EXPECT_EQ(Lit(*s).size(), 21u * 21u);
  EXPECT_EQ(BoundsOf(Lit(*s)), (Bounds{10, 20, 30, 40}));
  s->ClearScreen();
  EXPECT_TRUE(s->FillBox(300, 190, 1e9, 1e9, 1));
  EXPECT_EQ(BoundsOf(Lit(*s)), (Bounds{300, 190, 319, 199}));
  EXPECT_TRUE(s->FillBox(kNaN, 0, 100, 100, 1));
  EXPECT_TRUE(s->FillBox(-1e300, -10, 1e300, -1, 1));
  // Still the 20 by 10 corner from the fill before. The box with a NaN and the one wholly above
  // the screen return true but add nothing.
  EXPECT_EQ(Lit(*s).size(), 20u * 10u);
}

TEST(ScreenPoints, SetAndResetPixel) {
  auto s = ProgramScreen(2);
  EXPECT_TRUE(s->SetPixel(111, 5));
  EXPECT_EQ(s->pixel(222, 5), 1);
  EXPECT_TRUE(s->ResetPixel(111, 5));
  EXPECT_EQ(s->pixel(222, 5), 0);
  auto t = ProgramScreen(7);
  ASSERT_TRUE(t->SetTextColour(6, 0));
  EXPECT_TRUE(t->SetPixel(3, 4));
  EXPECT_EQ(t->pixel(3, 4), 6);
  EXPECT_TRUE(t->SetPixel(5, 4, 2));
  EXPECT_EQ(t->pixel(5, 4), 2);
  // Outside the window: ignored without an error.
  for (double v : {-1.0, 320.0, 1e300, -1e300, kInf, kNaN}) {
    EXPECT_TRUE(t->SetPixel(v, 10));
    EXPECT_TRUE(t->SetPixel(10, v, 3));
    EXPECT_TRUE(t->ResetPixel(v, v));
  }
  EXPECT_EQ(Lit(*t).size(), 2u);
}

// --- what a drawing met again reads and writes -------------------------------

// The box of the pixels that do not show a colour, as the display draws
// it, holds exactly those pixels of the viewport (or of a part of it),
// against every pixel looked at one by one: random scenes in every
// display, colours above the top, viewports short of the screen with
// other colours outside them; none in the text mode.
TEST(ScreenPixelBoxes, HoldEveryPixelNotInTheColour) {
  std::mt19937 rng(5);
  const auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (const int mode : {1, 2, 7}) {
    for (int t = 0; t < 300; ++t) {
      auto s = ProgramScreen(mode);
      // The range is 0 to 16, one more than the highest index of any mode, so values the display
      // has to reduce come up as well.
      const int colour = below(17);
      s->FillBox(0, 0, 319, 199, colour);
      // Ask a second screen how this colour comes out, instead of repeating the colour rule of
      // each mode here. Pixels are then compared with the index really stored.
      auto ink = ProgramScreen(mode);
      ink->SetPixel(0, 0, colour);
      const int shown = ink->pixel(0, 0);
      Screen::PixelBox view{0, 0, s->width() - 1, 199};
      // Every third case shrinks the viewport by 1 to 20 pixels on each side, after setting pixels
      // that end up outside it. Those must not enlarge the box that is found.
      if (t % 3 == 0) {
        for (const auto& [x, y] : {Point{0, 0}, Point{s->width() - 1, 199}}) s->SetPixel(x, y, 1);
        view = {1 + below(20), 1 + below(20), s->width() - 2 - below(20), 198 - below(20)};
        ASSERT_TRUE(s->SetViewport(view.left, view.top, view.right, view.bottom));
      }
      // Up to three single pixels, placed by pixel and not by logical unit. In the modes 320 wide
      // an x from 320 up falls off the screen and changes nothing. With no pixel changed the
      // expected answer is that there is no box.
      for (int k = below(4); k > 0; --k)
        s->WritePixelRuns({{{static_cast<int16_t>(below(640)), static_cast<int16_t>(below(200)), 1,
                             static_cast<uint8_t>(below(16))}}});
      Screen::PixelBox within = view;
      // Odd cases search only a part of the viewport. The part may stick out beyond it, or have
      // its right side left of its left one. It then holds no pixels, the loops below do not run,
      // and the expected answer is false.
      if (t % 2 == 1) within = {below(400) - 40, below(250) - 25, below(700), below(220)};
      // Inside out on purpose: right stays -1 until a differing pixel is found, so want.right >= 0
      // tells whether there is one.
      Screen::PixelBox want{9999, 9999, -1, -1};
      for (int y = std::max(view.top, within.top); y <= std::min(view.bottom, within.bottom); ++y)
        for (int x = std::max(view.left, within.left); x <= std::min(view.right, within.right); ++x)
          if (s->pixel(x, y) != shown) {
            want = {std::min(want.left, x), std::min(want.top, y), std::max(want.right, x),
                    std::max(want.bottom, y)};
          }
      Screen::PixelBox got;
      const bool any =
          t % 2 == 1 ? s->pixelsOtherThan(colour, within, got) : s->pixelsOtherThan(colour, got);
      ASSERT_EQ(any, want.right >= 0) << "mode " << mode << " case " << t;
      if (any) {
        // As vectors the four sides are compared together, and a failure prints them as numbers.
        EXPECT_EQ(std::vector({got.left, got.top, got.right, got.bottom}),
                  std::vector({want.left, want.top, want.right, want.bottom}))
            << "mode " << mode << " case " << t;
      }
    }
  }
  Screen::PixelBox box;
  EXPECT_FALSE(ScreenInMode(0)->pixelsOtherThan(3, box));
}

// Runs of pixels go in as they are: each pixel its own (the odd pixels of
// the 640-wide display too), the colour as the display draws it, clipped
// at the viewport, with no step; the text mode takes none.
TEST(ScreenPixelRuns, GoInAsTheyAreClippedAtTheViewport) {
  auto s = ProgramScreen(2);
  // Leaves ten columns free on either side and ten rows at the bottom, so the runs below can be
  // cut at the left, cut at the right, or dropped whole.
  ASSERT_TRUE(s->SetViewport(10, 0, 629, 189));
  CountingHook hook;
  s->setStepHook(&hook);
  // A run is x, y, length and colour, in pixels. The first covers 5 to 14 and keeps 10 to 14, the
  // third keeps 625 to 629, and the last lies below the viewport. Column 101 cannot be reached
  // from a whole logical x here, since 50 maps to 100 and 51 to 102.
  s->WritePixelRuns({{{5, 3, 10, 1}, {101, 4, 1, 7}, {625, 5, 20, 1}, {0, 190, 640, 1}}});
  EXPECT_EQ(hook.steps, 0);
  std::set<Point> lit;
  for (int x = 10; x <= 14; ++x) lit.insert({x, 3});
  lit.insert({101, 4});
  for (int x = 625; x <= 629; ++x) lit.insert({x, 5});
  EXPECT_EQ(Lit(*s), lit);
  auto t = ProgramScreen(7);
  t->WritePixelRuns({{{3, 4, 2, 20}}});
  EXPECT_EQ(t->pixel(3, 4), 15);
  EXPECT_EQ(t->pixel(4, 4), 15);
  auto text = ScreenInMode(0);
  const std::vector<int> before = Pixels(*text);
  text->WritePixelRuns({{{0, 0, 100, 3}}});
  EXPECT_EQ(Pixels(*text), before);
}

// Over the top row's cells, runs are what the same pixels set one by one
// are: a number waiting there is drawn first, under them, and text printed
// there again afterwards is drawn again over them.
TEST(ScreenPixelRuns, ShowOnTheTopRowAsPixelsSetOneByOne) {
  // Mode 1 has 320 / 40 = 8 pixels a cell, so text column 25 starts at x = 192. The second run,
  // from 190 to 209, therefore crosses the waiting number, while the first lies over the printed
  // letters.
  const std::vector<Screen::PixelRun> runs = {{{0, 2, 30, 1}, {190, 0, 20, 2}, {5, 7, 1, 3}}};
  std::vector<int> seen[2];
  for (const bool asRuns : {false, true}) {
    auto s = ProgramScreen(1);
    s->MoveTextCursor(1, 1);
    s->PrintText("AB", false);
    s->MoveTextCursor(1, 25);
    s->PrintNumber(77, true);  // waits to be drawn
    if (asRuns) {
      s->WritePixelRuns(runs);
    } else {
      // In mode 1 this window maps logical units one to one to pixels, so SetPixel hits the very
      // pixels the run names. In a mode 640 wide this comparison would not hold.
      for (const Screen::PixelRun& r : runs)
        for (int x = r.x; x < r.x + r.length; ++x) s->SetPixel(x, r.y, r.colour);
    }
    // Print the same text once more over the changed pixels. Both routes must leave the screen
    // knowing that these cells no longer show what was printed, or the second printing could
    // differ between them.
    s->MoveTextCursor(1, 1);
    s->PrintText("AB", false);
    seen[asRuns] = Pixels(*s);
  }
  EXPECT_TRUE(seen[0] == seen[1]);
}

// --- circles ----------------------------------------------------------------

// The vertical radius is 5/6 of r in pixel rows at the normal window, halves
// to even, in every display; through a window it scales by the window's
// horizontal factor relative to the normal one. The horizontal radius is r
// through the window's own factor (639/319 pixels a unit at 640).
TEST(ScreenCircles, VerticalRadiusIsFiveSixthsOfRInEveryDisplay) {
  struct Case {
    double r;
    double windowRight, windowBottom;  // window (0, 0)-(right, bottom)
    int rows;                          // the vertical radius in pixel rows
  };
  // Rows are r * (319 / window right) * 5 / 6, rounded once at the end. For r = 39 in a window to
  // 159.5 that is 39 * 2 * 5 / 6 = 65. Rounding the scaled radius before taking five sixths could
  // give another row count.
  const Case cases[] = {
      {1, 319, 199, 1},       // the normal window
      {3, 319, 199, 2},       // 2.5 rounds to 2
      {9, 319, 199, 8},       // 7.5 rounds to 8
      {39, 319, 199, 32},     // 32.5 rounds to 32
      {75, 319, 199, 62},     // 62.5 rounds to 62
      {60, 319, 199, 50},     // 50 exactly
      {100, 319, 199, 83},    // 83.3
      {39, 159.5, 99.5, 65},  // twice the normal factor: 65 rows
      {1.5, 159.5, 99.5, 2},  // 2.5 rounds to 2
      {12, 638, 398, 5},      // half the factor: 5 rows
      {30, 319, 99.5, 25},    // only the vertical factor changed: still 25
  };
  for (const int mode : {1, 2, 7}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", r " << c.r << ", window to "
                                      << c.windowRight << "," << c.windowBottom);
      auto s = ProgramScreen(mode);
      ASSERT_TRUE(s->SetLogicalWindow(0, 0, c.windowRight, c.windowBottom));
      const double cx = c.windowRight / 2, cy = c.windowBottom / 2;
      ASSERT_TRUE(s->DrawCircle(cx, cy, c.r, 1));
      const Bounds b = BoundsOf(Lit(*s));
      const int64_t py = s->toPixelY(cy);
      EXPECT_EQ(b.top, py - c.rows);
      EXPECT_EQ(b.bottom, py + c.rows);
      // The horizontal radius does depend on the width of the display: r = 75 in the normal window
      // is 75 columns in modes 1 and 7, but 75 * 639 / 319 = 150.2, so 150, in mode 2. Comparing
      // the full width keeps the rounding of the centre out of the check.
      const long double across = c.r * (s->width() - 1) / static_cast<long double>(c.windowRight);
      const int64_t columns = static_cast<int64_t>(std::nearbyint(static_cast<double>(across)));
      EXPECT_EQ(b.right - b.left, 2 * columns);
    }
  }
}

TEST(ScreenCircles, AspectBothSidesOfOne) {
  // The sign of the aspect is ignored. Up to 1 it shortens the vertical radius, so 0.25 gives 60 *
  // 0.25 = 15 rows. Above 1 it shortens the horizontal one, so 4 gives 60 / 4 = 15 columns. The
  // longer radius stays r, and 0 and infinity flatten the circle to a line.
  struct Case {
    double aspect;
    int halfWidth, halfHeight;
  };
  const Case cases[] = {
      {0.5, 60, 30}, {-0.5, 60, 30}, {2.0, 30, 60},  {-2.0, 30, 60}, {1.0, 60, 60},
      {0.0, 60, 0},  {4.0, 15, 60},  {0.25, 60, 15}, {kInf, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    auto s = ProgramScreen(1);
    ASSERT_TRUE(s->DrawCircle(160, 100, 60, 3, c.aspect));
    EXPECT_EQ(BoundsOf(Lit(*s)), (Bounds{160 - c.halfWidth, 100 - c.halfHeight, 160 + c.halfWidth,
                                         100 + c.halfHeight}));
  }
  // Through the two-colour display's window the radius is in pixels.
  auto w = ProgramScreen(2);
  // With an aspect given, both radii start from the horizontal factor: 40 * 639 / 319 is 80.1, so
  // 80 columns, and half of it gives 40 rows.
  ASSERT_TRUE(w->DrawCircle(160, 100, 40, 1, 0.5));
  const auto b = BoundsOf(Lit(*w));
  EXPECT_EQ(b.right - b.left, 2 * 80);
  EXPECT_EQ(b.bottom - b.top, 2 * 40);
}

TEST(ScreenCircles, RadiusZeroNegativeAndNaN) {
  auto s = ProgramScreen(1);
  EXPECT_TRUE(s->DrawCircle(100, 100, 0, 2));
  EXPECT_EQ(Lit(*s), (std::set<Point>{{100, 100}}));
  s->ClearScreen();
  // A negative or NaN radius and a NaN aspect are errors. A NaN centre or an infinite radius is
  // not: those calls return true and leave the screen empty.
  EXPECT_FALSE(s->DrawCircle(100, 100, -1, 2));
  EXPECT_FALSE(s->DrawCircle(100, 100, -0.001, 2, 0.5));
  EXPECT_FALSE(s->DrawCircle(100, 100, kNaN, 2));
  EXPECT_FALSE(s->DrawCircle(100, 100, 10, 2, kNaN));
  EXPECT_TRUE(s->DrawCircle(kNaN, 100, 10, 2));
  EXPECT_TRUE(s->DrawCircle(100, 100, kInf, 2));
  EXPECT_TRUE(Lit(*s).empty());
}

TEST(ScreenCircles, OutlineIsConnectedAndNearTheEllipse) {
  const double aspects[] = {0, 0.05, 0.1, 0.3, 0.5, 0.83, 1, 1.2, 1.7, 3, 10, 100};
  for (double aspect : aspects) {
    for (double r : {0.4, 1.0, 1.5, 2.0, 3.0, 4.5, 7.0, 12.0, 19.5, 33.0, 47.0, 80.0, 95.0}) {
      SCOPED_TRACE(testing::Message() << "r " << r << " aspect " << aspect);
      auto s = ProgramScreen(1);
      ASSERT_TRUE(s->DrawCircle(160, 100, r, 3, aspect));
      const auto lit = Lit(*s);
      EXPECT_TRUE(EightConnected(lit));
      // The aspect rule again, this time unrounded, to get the half-width a and half-height b of
      // the true ellipse.
      const double a = aspect > 1 ? r / aspect : r;
      const double b = aspect < 1 ? r * aspect : r;
      // Points of the true quarter outline, under half a pixel apart.
      std::vector<std::pair<double, double>> outline;
      const int samples = 8 + static_cast<int>(4 * (a + b));
      for (int k = 0; k <= samples; ++k) {
        const double t = k * (3.14159265358979 / 2) / samples;
        outline.push_back({a * std::cos(t), b * std::sin(t)});
      }
      for (const auto& [x, y] : lit) {
        // Mirror images are drawn too.
        EXPECT_TRUE(lit.count({320 - x, y}) && lit.count({x, 200 - y}));
        // Only the lower right quarter is measured. The check above ties each pixel to its mirror
        // images about (160, 100), so the other quarters follow from this one.
        if (x < 160 || y < 100) continue;
        // Within a pixel of the true outline.
        double nearest = 1e9;
        for (const auto& [ox, oy] : outline)
          nearest =
              std::min(nearest, (x - 160 - ox) * (x - 160 - ox) + (y - 100 - oy) * (y - 100 - oy));
        EXPECT_LE(std::sqrt(nearest), 1.0) << x << "," << y;
      }
    }
  }
}

TEST(ScreenCircles, HugeRadiusThroughMagnifyingWindow) {
  auto s = ProgramScreen(1);
  // Ten pixels a unit across, about ten down.
  ASSERT_TRUE(s->SetLogicalWindow(0, 0, 31.9, 19.9));
  const double hr = 32767.0 * 319 / 31.9;
  const double vr = hr * 5 / 6;
  // Centred below the screen so that its top crosses the middle row.
  const double cy = (100 + vr) * 19.9 / 199;
  ASSERT_TRUE(s->DrawCircle(16, cy, 32767, 3));
  const auto lit = Lit(*s);
  EXPECT_TRUE(EightConnected(lit));
  EXPECT_EQ(BoundsOf(lit).left, 0);
  EXPECT_EQ(BoundsOf(lit).right, 319);
  EXPECT_NEAR(BoundsOf(lit).top, 100, 1);
  // With a radius of 327670 pixels the arc drops only about 0.03 of a row between the centre
  // column and the screen edge. It must look like a flat line across all the columns.
  EXPECT_LE(BoundsOf(lit).bottom, 101);
  // Far off every side, and centred with the outline beyond the screen.
  s->ClearScreen();
  EXPECT_TRUE(s->DrawCircle(16, 10, 32767, 3));
  EXPECT_TRUE(s->DrawCircle(1e300, 1e300, 1e300, 3));
  // The rightmost point is at -1e15 + (1e15 - 1e9) = -1e9, so the ellipse ends left of the screen.
  // The centre and radius nearly cancel, and the small difference has to survive the arithmetic.
  EXPECT_TRUE(s->DrawCircle(-1e15, 10, 1e15 - 1e9, 3, 0.1));
  EXPECT_TRUE(Lit(*s).empty());
}

TEST(ScreenCircles, LongFlatEllipseShowsItsFlatSides) {
  auto s = ScreenInMode(1);
  // Half-height 40, half-width 4e13: two rows across the whole screen.
  ASSERT_TRUE(s->DrawCircle(160, 100, 4e13, 3, 1e-12));
  std::set<Point> expected;
  for (int x = 0; x < 320; ++x) expected.insert({x, 60}), expected.insert({x, 140});
  EXPECT_EQ(Lit(*s), expected);
  // Through a magnifying window: 1e301 pixels across, 10 high.
  auto z = ProgramScreen(1);
  ASSERT_TRUE(z->SetLogicalWindow(0, 0, 31.9, 19.9));
  ASSERT_TRUE(z->DrawCircle(16, 10, 1e300, 3, 1e-300));
  expected.clear();
  for (int x = 0; x < 320; ++x) expected.insert({x, 90}), expected.insert({x, 110});
  EXPECT_EQ(Lit(*z), expected);
}

// --- robustness and steps ----------------------------------------------------

TEST(ScreenRobustness, OutOfRangeInputNeverCrashes) {
  // There are no expectations inside the loops. The test passes when the calls return. The values
  // mix the ends of the 16-bit range, numbers that fit no integer, infinities, NaN, negative zero
  // and one ordinary coordinate.
  const double values[] = {INT16_MIN, INT16_MAX, kNaN, kInf, -kInf, 1e300, -1e300, 1e18, -0.0, 5};
  const int colours[] = {INT32_MIN, -1, 0, 3, 16, INT32_MAX};
  for (int mode : {1, 2, 7}) {
    auto s = ProgramScreen(mode);
    Block block(Block::kMaxWords);
    // Fill the block with a real picture first, so that the PutBlock calls below have something to
    // draw.
    ASSERT_TRUE(s->GetBlock(0, 0, 10, 10, block));
    for (int window = 0; window < 3; ++window) {
      if (window == 1) {
        ASSERT_TRUE(s->SetLogicalWindow(-1e300, -1e300, 1e300, 1e300));
      } else if (window == 2) {
        // With a window this small the factor itself is about 3e302, so multiplying it by a
        // coordinate such as 1e300 overflows to infinity. The window before it is the opposite
        // case: nearly all finite values fall together in the middle of the screen.
        ASSERT_TRUE(s->SetLogicalWindow(0, 0, 1e-300, 1e-300));
      }
      for (double a : values)
        for (double b : values) {
          for (double c : values) {
            s->DrawLine(a, b, c, a, 3);
            s->DrawBox(a, b, c, 5, 3);
            s->DrawBox(b, a, 5, c, 3, 0x5555);
            s->FillBox(a, b, c, b, 2);
            s->DrawCircle(a, b, c, 1);
            s->DrawCircle(a, b, std::fabs(c), 1, a);
            s->GetBlock(a, b, c, 5, block);
          }
          s->SetPixel(a, b);
          s->SetPixel(a, b, 2);
          s->ResetPixel(a, b);
          s->PutBlock(a, b, block, PutAction::Xor);
        }
      for (double a : values)
        for (int colour : colours) {
          s->FloodFill(a, 5, colour, colour);
          s->FloodFill(5, a, colour, 0);
          s->TileFill(a, a, "a+f", colour);
        }
      s->SetViewport(INT32_MIN, INT32_MAX, 0, 0);
      s->SetTextColour(INT32_MIN, INT32_MAX);
    }
  }
}

// Every service, with arguments that work and with arguments that fail.
std::vector<std::function<void(Screen&)>> AllServices() {
  // Static, so the lambdas can use it without a capture and it outlives the returned list. The
  // entries share it, so when they run in order the GetBlock entry fills it for the PutBlock
  // entries after it.
  static Block block(Block::kMaxWords);
  return {
      [](Screen& s) { s.SetScreenMode(1); },
      [](Screen& s) { s.SetScreenMode(4); },
      [](Screen& s) { s.ClearScreen(); },
      [](Screen& s) { s.HideSoftKeys(); },
      [](Screen& s) { s.SetTextColour(2, 0); },
      [](Screen& s) { s.SetViewport(0, 0, 100, 100); },
      [](Screen& s) { s.SetViewport(0, 0, 1000, 100); },
      [](Screen& s) { s.SetLogicalWindow(0, 0, 10, 10); },
      [](Screen& s) { s.SetLogicalWindow(0, 0, 0, 10); },
      [](Screen& s) { s.DrawLine(0, 0, 50, 50, 1); },
      [](Screen& s) { s.DrawBox(0, 0, 50, 50, 1); },
      [](Screen& s) { s.DrawBox(0, 0, 50, 50, 1, 0xFF00); },
      [](Screen& s) { s.FillBox(0, 0, 50, 50, 1); },
      [](Screen& s) { s.SetPixel(5, 5); },
      [](Screen& s) { s.SetPixel(5, 5, 2); },
      [](Screen& s) { s.ResetPixel(50, 50); },
      [](Screen& s) { s.DrawCircle(50, 50, 20, 1); },
      [](Screen& s) { s.DrawCircle(50, 50, -20, 1); },
      [](Screen& s) { s.DrawCircle(50, 50, 20, 1, 0.5); },
      [](Screen& s) { s.FloodFill(200, 100, 2, 1); },
      [](Screen& s) { s.TileFill(200, 100, "Gy", 1); },
      [](Screen& s) { s.TileFill(200, 100, "", 1); },
      [](Screen& s) { s.GetBlock(0, 0, 30, 30, block); },
      [](Screen& s) { s.PutBlock(10, 10, block, PutAction::Xor); },
      [](Screen& s) { s.PutBlock(310, 10, block, PutAction::Overwrite); },
  };
}

TEST(ScreenSteps, EveryServiceIsOneStep) {
  for (const auto& service : AllServices()) {
    auto s = ProgramScreen(1);
    // Drawn before the hook is installed, so its own step is not counted. It gives the fills and
    // blocks something to work on.
    s->DrawBox(10, 10, 60, 60, 1);
    CountingHook hook;
    s->setStepHook(&hook);
    service(*s);
    // Exactly one step, for failing calls as well as working ones. A service built from other
    // services must not let their steps through as extra ones.
    EXPECT_EQ(hook.steps, 1);
  }
}

TEST(ScreenSteps, StepComesBeforeAnyChange) {
  int index = 0;
  for (const auto& service : AllServices()) {
    SCOPED_TRACE(index++);
    auto s = ProgramScreen(1);
    s->DrawBox(10, 10, 60, 60, 1);
    // A viewport that ends at column 200 makes its own survival visible: logical 319 maps to 200
    // as long as neither the viewport nor the window has changed.
    s->SetViewport(0, 0, 200, 150);
    const auto pixels = Pixels(*s);
    const Frame frame = s->frame();
    ThrowingHook hook;
    s->setStepHook(&hook);
    // The hook throws out of the service at its step. Anything the service had changed by then
    // would remain, so the step has to come before the first write, and also before an early
    // return for bad arguments.
    EXPECT_THROW(service(*s), ThrowingHook::Stop);
    EXPECT_EQ(Pixels(*s), pixels);
    EXPECT_EQ(s->frame().palette, frame.palette);
    EXPECT_EQ(s->mode(), 1);
    EXPECT_EQ(s->toPixelX(319), 200);
    // Take the hook off first, or the fill below would throw as well.
    s->setStepHook(nullptr);
    // The viewport held: a fill of everything stops at its edge.
    s->FillBox(-1000, -1000, 1000, 1000, 3);
    // Column 201 is the first one outside the viewport. A lit pixel there would mean that the
    // interrupted service had already widened it.
    EXPECT_EQ(s->pixel(201, 0), 0);
  }
}

}  // namespace
}  // namespace velmora
