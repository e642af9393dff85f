// The window's arithmetic over a table of window sizes: where the picture
// sits, and which driver position each pointer position stands for.
#include "host_support/window_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora {
namespace {

// A pointer position and the driver position expected for it. Points may lie in the bars or
// outside the window, where the expected position is clamped to the nearest edge.
struct Point {
  int x, y;  // window points
  int driverX, driverY;
};

// The window's size is given twice, first in points and then in drawable pixels. The two differ
// only in the high-DPI rows, where the picture's pixels must be halved to compare them with the
// points.
struct WindowCase {
  const char* name;
  WindowSize window;
  PictureRect picture;  // in drawable pixels
  std::vector<Point> points;
};

// Built once, on the first call, and shared by the tests below, so a new row is checked for its
// rectangle, its points and its even shares together.
const std::vector<WindowCase>& Cases() {
  // For 1920 by 1080 the picture is 1080 * 4 / 3 = 1440 wide, leaving bars of (1920 - 1440) / 2 =
  // 240. Driver positions round down: x 243 is 3 into the picture, and 3 * 640 / 1440 = 1.33 gives
  // 1, while y 5 gives 5 * 200 / 1080 = 0.93, so 0. In the odd size, 641 * 3 / 4 = 480.75 becomes
  // a height of 480. The smallest picture is still one pixel high.
  static const std::vector<WindowCase> cases = {
      {"exact 4:3",
       {1280, 960, 1280, 960},
       {0, 0, 1280, 960},
       {{0, 0, 0, 0},
        {1279, 959, 639, 199},
        {640, 480, 320, 100},
        {1, 4, 0, 0},
        {2, 5, 1, 1},
        {-40, -3, 0, 0},
        {5000, 5000, 639, 199}}},
      {"wide, bars left and right",
       {1920, 1080, 1920, 1080},
       {240, 0, 1440, 1080},
       {{240, 0, 0, 0},
        {1679, 1079, 639, 199},
        {960, 540, 320, 100},
        {100, 500, 0, 92},  // in the left bar: clamped to the left edge
        {1800, 10, 639, 1},
        {242, 6, 0, 1},
        {243, 5, 1, 0}}},
      {"full screen 2560x1440",
       {2560, 1440, 2560, 1440},
       {320, 0, 1920, 1440},
       {{320, 0, 0, 0}, {2239, 1439, 639, 199}, {0, 720, 0, 100}, {2559, 0, 639, 0}}},
      {"tall, bars above and below",
       {800, 1200, 800, 1200},
       {0, 300, 800, 600},
       {{0, 300, 0, 0},
        {799, 899, 639, 199},
        {400, 100, 320, 0},
        {400, 1199, 320, 199},
        {400, 600, 320, 100}}},
      {"odd size",
       {641, 481, 641, 481},
       {0, 0, 641, 480},
       {{0, 0, 0, 0}, {640, 479, 639, 199}, {640, 480, 639, 199}, {321, 240, 320, 100}}},
      {"high-DPI, two pixels a point",
       {640, 480, 1280, 960},
       {0, 0, 1280, 960},
       {{0, 0, 0, 0}, {320, 240, 320, 100}, {639, 479, 639, 199}, {1, 3, 1, 1}}},
      {"high-DPI, wide",
       {960, 540, 1920, 1080},
       {240, 0, 1440, 1080},
       {{120, 0, 0, 0}, {480, 270, 320, 100}, {839, 539, 639, 199}, {900, 0, 639, 0}}},
      {"smallest", {1, 1, 1, 1}, {0, 0, 1, 1}, {{0, 0, 0, 0}, {3, 3, 639, 199}}},
  };
  return cases;
}

TEST(WindowGeometry, PictureIsTheLargestCentred4By3Rectangle) {
  for (const WindowCase& c : Cases()) {
    const PictureRect p = FitPicture(c.window.drawableWidth, c.window.drawableHeight);
    EXPECT_EQ(p, c.picture) << c.name;
  }
}

TEST(WindowGeometry, PointerLandsOnTheDriverPositionUnderIt) {
  for (const WindowCase& c : Cases()) {
    for (const Point& point : c.points) {
      // The buttons must come through unchanged wherever the pointer is, including in the bars.
      const MouseState m = MapPointer(c.window, point.x, point.y, 2);
      EXPECT_EQ(m.x, point.driverX) << c.name << " at " << point.x << "," << point.y;
      EXPECT_EQ(m.y, point.driverY) << c.name << " at " << point.x << "," << point.y;
      EXPECT_EQ(m.buttons, 2);
    }
  }
}

// Walking the pointer across the picture one point at a time reaches every
// driver position in order, each over an even share of the picture: runs
// of points that differ in length by at most one.
TEST(WindowGeometry, EveryDriverPositionIsReachedOverAnEvenShare) {
  for (const WindowCase& c : Cases()) {
    // With fewer columns than driver positions some would have to be skipped, so the rule cannot
    // hold. Of the present rows this leaves out only the smallest.
    if (c.picture.width < kDriverWidth) continue;
    // Whole-number division, so a row whose drawable size is not a whole multiple of its window
    // size would walk the wrong range.
    const int scaleX = c.window.drawableWidth / c.window.width;
    const int scaleY = c.window.drawableHeight / c.window.height;
    // The picture is in pixels but MapPointer takes points: a bar of 240 pixels at two a point
    // starts the walk at 120.
    const int left = c.picture.x / scaleX, top = c.picture.y / scaleY;
    struct Axis {
      const char* name;
      int points, driverSize;
    };
    const Axis axes[] = {{"x", c.picture.width / scaleX, kDriverWidth},
                         {"y", c.picture.height / scaleY, kDriverHeight}};
    for (const Axis& axis : axes) {
      std::vector<int> runs(static_cast<size_t>(axis.driverSize), 0);
      // One before the first position, so that landing on 0 counts as an ordinary step forward.
      int last = -1;
      for (int i = 0; i < axis.points; ++i) {
        const bool isX = axis.name[0] == 'x';
        // One axis moves while the other stays on the picture's top or left edge.
        const MouseState m = MapPointer(c.window, isX ? left + i : left, isX ? top : top + i, 0);
        const int value = isX ? m.x : m.y;
        ASSERT_TRUE(value == last || value == last + 1) << c.name << " " << axis.name << " " << i;
        last = value;
        ++runs[static_cast<size_t>(value)];
      }
      EXPECT_EQ(last, axis.driverSize - 1) << c.name << " " << axis.name;
      const auto [shortest, longest] = std::minmax_element(runs.begin(), runs.end());
      EXPECT_GE(*shortest, 1) << c.name << " " << axis.name;
      // For example, 1440 points over 640 positions are 2.25 each, so runs of 2 and 3; 641 points
      // give one run of 2 and the rest 1.
      EXPECT_LE(*longest - *shortest, 1) << c.name << " " << axis.name;
    }
  }
}

// The unit is 320 by 240, and the tighter direction decides: 1920 by 1050 holds 6 across but only
// 4 down, so 1280 by 960. Where not even one fits, as with 300 by 200 or 0 by 0, the size is still
// one unit.
TEST(WindowGeometry, FirstSizeIsTheLargestWholeMultipleThatFits) {
  const struct {
    int usableWidth, usableHeight, width, height;
  } cases[] = {{1920, 1050, 1280, 960}, {1280, 1024, 1280, 960}, {3840, 2100, 2560, 1920},
               {800, 600, 640, 480},    {300, 200, 320, 240},    {0, 0, 320, 240}};
  for (const auto& c : cases) {
    const WindowSize size = DefaultWindowSize(c.usableWidth, c.usableHeight);
    EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
    EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
  }
}

}  // namespace
}  // namespace velmora
