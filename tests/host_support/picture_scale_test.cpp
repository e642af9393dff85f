// The 4:3 scaler: sizes, known pixels, even pixel widths, and that a part
// of the picture scaled alone is the same as in the whole picture.
#include "host_support/picture_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// A frame over its own pixels with a palette of clearly different colours.
struct TestFrame {
  TestFrame(int width, int height, int paletteSize) : pixels(std::size_t(width) * height, 0) {
    frame.pixels = pixels.data();
    frame.width = width;
    frame.height = height;
    frame.paletteSize = paletteSize;
    for (int i = 0; i < 16; ++i) {
      frame.palette[std::size_t(i)] = {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 7)};
    }
  }
  void set(int x, int y, uint8_t v) { pixels[std::size_t(y) * frame.width + x] = v; }
  void randomise(uint32_t seed) {
    std::mt19937 random(seed);
    for (uint8_t& p : pixels) p = uint8_t(random() % uint32_t(frame.paletteSize));
  }
  std::vector<uint8_t> pixels;
  Frame frame;
};

Rgb At(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  const std::size_t i = (std::size_t(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

TEST(AspectImage, StageIsTheLargestWholeMultiplePerAxis) {
  const struct {
    int sw, sh, ow, oh;
    StageSize stage;
  } cases[] = {
      {320, 200, 1280, 960, {1280, 800}}, {640, 200, 1280, 960, {1280, 800}},
      {320, 200, 1000, 750, {960, 600}},  {640, 200, 2880, 2160, {2560, 2000}},
      {320, 200, 960, 600, {960, 600}},   {320, 200, 160, 120, {320, 200}},
      {640, 200, 639, 479, {640, 400}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SharpStage(c.sw, c.sh, c.ow, c.oh), c.stage)
        << c.sw << "x" << c.sh << " to " << c.ow << "x" << c.oh;
  }
}

TEST(AspectImage, OutputHasTheAskedSizeAndNothingForAnEmptyFrame) {
  TestFrame f(320, 200, 4);
  std::vector<uint8_t> rgb;
  for (const auto& [w, h] : {std::pair{1280, 960}, std::pair{1, 1}, std::pair{333, 250}}) {
    ScaleSharp(f.frame, w, h, rgb);
    EXPECT_EQ(rgb.size(), std::size_t(w) * h * 3);
    ScaleNearest(f.frame, w, h, rgb);
    EXPECT_EQ(rgb.size(), std::size_t(w) * h * 3);
  }
  ScaleSharp(Frame{}, 1280, 960, rgb);
  EXPECT_TRUE(rgb.empty());
}

// 320x200 at 1280x960: four columns a pixel exactly; rows are four stage
// rows (800) stretched to 960, so where a row ends the next output row is
// a blend of the two.
TEST(AspectImage, KnownPixelsOfTheSharpScale) {
  TestFrame f(320, 200, 4);
  f.set(0, 0, 1);
  f.set(319, 199, 2);
  std::vector<uint8_t> rgb;
  ScaleSharp(f.frame, 1280, 960, rgb);
  const Rgb one = f.frame.palette[1], zero = f.frame.palette[0], two = f.frame.palette[2];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(rgb, 1280, x, y), one) << x << "," << y;
  EXPECT_EQ(At(rgb, 1280, 4, 0), zero);
  // Row 4's centre is a quarter of the way from stage row 3 (source row 0)
  // to stage row 4 (source row 1).
  auto mix = [](uint8_t a, uint8_t b) { return uint8_t((a * 192 + b * 64 + 128) >> 8); };
  EXPECT_EQ(At(rgb, 1280, 0, 4), (Rgb{mix(one.r, zero.r), mix(one.g, zero.g), mix(one.b, zero.b)}));
  EXPECT_EQ(At(rgb, 1280, 1279, 959), two);
  EXPECT_EQ(At(rgb, 1280, 1276, 959), two);
  EXPECT_EQ(At(rgb, 1280, 1275, 959), zero);
}

TEST(AspectImage, NearestTakesThePixelUnderEachCentre) {
  TestFrame f(640, 200, 16);
  f.randomise(7);
  std::vector<uint8_t> rgb;
  const int w = 1000, h = 750;
  ScaleNearest(f.frame, w, h, rgb);
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 3) {
      const int sx = (2 * x + 1) * 640 / (2 * w), sy = (2 * y + 1) * 200 / (2 * h);
      ASSERT_EQ(At(rgb, w, x, y), f.frame.palette[f.pixels[std::size_t(sy) * 640 + sx]])
          << x << "," << y;
    }
}

// At a whole multiple the sharp scale is the nearest one.
TEST(AspectImage, SharpAtAWholeMultipleIsNearest) {
  TestFrame f(320, 200, 16);
  f.randomise(3);
  std::vector<uint8_t> sharp, nearest;
  ScaleSharp(f.frame, 960, 600, sharp);
  ScaleNearest(f.frame, 960, 600, nearest);
  EXPECT_TRUE(sharp == nearest);
}

// Every source column shows as wide as every other: summed over a row, the
// share of each interior column is the same to within half an output
// pixel (nearest-neighbour to 1000 columns gives 3 or 4, off by 0.875).
TEST(AspectImage, EveryPixelOfARowIsEquallyWide) {
  const struct {
    int sw, ow, oh;
  } cases[] = {
      {320, 1000, 750}, {320, 1280, 960}, {640, 1280, 960}, {640, 2880, 2160}, {320, 1707, 1280}};
  for (const auto& c : cases) {
    // Column x is pure red, green or blue by x % 3: an output pixel, a
    // blend of two neighbouring columns, says in its channels how much of
    // each of the three columns around its centre it shows.
    TestFrame f(c.sw, 200, 3);
    f.frame.palette[0] = {255, 0, 0};
    f.frame.palette[1] = {0, 255, 0};
    f.frame.palette[2] = {0, 0, 255};
    for (int x = 0; x < c.sw; ++x) f.set(x, 0, uint8_t(x % 3));
    std::vector<uint8_t> rgb;
    ScaleSharp(f.frame, c.ow, c.oh, rgb);
    std::vector<double> share(std::size_t(c.sw), 0);
    for (int x = 0; x < c.ow; ++x) {
      const Rgb p = At(rgb, c.ow, x, 0);
      const double channel[3] = {p.r / 255.0, p.g / 255.0, p.b / 255.0};
      const int centre = int((2LL * x + 1) * c.sw / (2LL * c.ow));
      for (int column = std::max(0, centre - 1); column <= std::min(c.sw - 1, centre + 1); ++column)
        share[std::size_t(column)] += channel[column % 3];
    }
    const double expected = double(c.ow) / c.sw;
    for (int x = 2; x < c.sw - 2; ++x) {
      EXPECT_NEAR(share[std::size_t(x)], expected, 0.5)
          << c.sw << " to " << c.ow << " column " << x;
    }
  }
}

// The window scales only what changed: a part scaled alone is the same as
// that part of the whole picture, and nothing outside it is written.
TEST(AspectImage, PartOfThePictureMatchesTheWhole) {
  const struct {
    int sw, ow, oh;
    ScaleMode mode;
  } cases[] = {{320, 1280, 960, ScaleMode::Sharp},
               {640, 1440, 1080, ScaleMode::Sharp},
               {320, 1000, 750, ScaleMode::Nearest},
               {640, 300, 225, ScaleMode::Sharp}};
  std::mt19937 random(11);
  for (const auto& c : cases) {
    TestFrame f(c.sw, 200, 16);
    f.randomise(5);
    AspectScaler scaler;
    scaler.configure(c.sw, 200, c.ow, c.oh, c.mode);
    std::vector<uint32_t> whole(std::size_t(c.ow) * c.oh);
    scaler.scale(f.frame, {0, 0, c.sw, 200}, whole.data(), c.ow);
    for (int trial = 0; trial < 20; ++trial) {
      const int x = int(random() % uint32_t(c.sw)), y = int(random() % 200u);
      const PixelRect changed{x, y, 1 + int(random() % 40u), 1 + int(random() % 20u)};
      std::vector<uint32_t> part(whole.size(), 0xFFFFFFFFu);
      const PixelRect area = scaler.scale(f.frame, changed, part.data(), c.ow);
      ASSERT_EQ(area, scaler.affected(changed));
      ASSERT_FALSE(area.empty());
      for (int oy = 0; oy < c.oh; ++oy)
        for (int ox = 0; ox < c.ow; ++ox) {
          const std::size_t i = std::size_t(oy) * c.ow + ox;
          const bool inside =
              ox >= area.x && ox < area.x + area.width && oy >= area.y && oy < area.y + area.height;
          ASSERT_EQ(part[i], inside ? whole[i] : 0xFFFFFFFFu) << ox << "," << oy;
        }
      // The part covers every output pixel that reads a changed pixel:
      // changing those source pixels changes nothing outside it.
      TestFrame g = f;
      g.frame.pixels = g.pixels.data();
      for (int yy = changed.y; yy < std::min(200, changed.y + changed.height); ++yy)
        for (int xx = changed.x; xx < std::min(c.sw, changed.x + changed.width); ++xx)
          g.set(xx, yy, uint8_t((g.pixels[std::size_t(yy) * c.sw + xx] + 1) % 16));
      std::vector<uint32_t> after(whole.size());
      scaler.scale(g.frame, {0, 0, c.sw, 200}, after.data(), c.ow);
      for (int oy = 0; oy < c.oh; ++oy)
        for (int ox = 0; ox < c.ow; ++ox) {
          const bool inside =
              ox >= area.x && ox < area.x + area.width && oy >= area.y && oy < area.y + area.height;
          const std::size_t i = std::size_t(oy) * c.ow + ox;
          if (!inside) {
            ASSERT_EQ(after[i], whole[i]) << ox << "," << oy;
          }
        }
    }
  }
}

}  // namespace
}  // namespace velmora
