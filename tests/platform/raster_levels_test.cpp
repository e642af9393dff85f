// The raster engine's routines at every vector level this processor runs,
// side by side in one process: each level's form must leave the same
// pixels as the scalar form, whatever VELMORA_SIMD the suite runs with.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/raster/ellipse.h"
#include "platform/raster/fill.h"
#include "platform/raster/frame_convert.h"
#include "platform/raster/simd_level.h"
#include "platform/screen_limits.h"

namespace velmora::raster {
namespace {

// The levels the processor runs, the scalar one first.
std::vector<SimdLevel> Levels() {
  std::vector<SimdLevel> levels;
  for (const SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse2, SimdLevel::Avx2})
    if (level <= ProcessorSimdLevel()) levels.push_back(level);
  return levels;
}

// A screen's pixels with a viewport, as the Screen hands them over.
struct Pixels {
  Pixels(int width, int left, int top, int right, int bottom) : width(width) {
    canvas = Canvas{bytes.data(), bytes.size(), width, left, top, right, bottom};
  }
  int width;
  alignas(64) std::array<uint8_t, kScreenMaxWidth * kScreenHeight> bytes{};
  Canvas canvas;
};

// Fills over pictures dotted with the border colour (runs of every
// length, so both parts of the fill work), flood and tile, in viewports
// that cut words: the same pixels at every level.
TEST(RasterLevels, FillsLeaveTheSamePixelsAtEveryLevel) {
  struct View {
    int width, left, top, right, bottom;
  };
  const View views[] = {{320, 0, 0, 319, 199},
                        {640, 0, 0, 639, 199},
                        {640, 37, 13, 570, 171},
                        {320, 60, 30, 68, 160}};
  const uint8_t pattern[8 * 3] = {1, 2, 3, 0, 1, 2, 3, 0, 2, 2, 0, 0,
                                  2, 2, 0, 0, 3, 1, 3, 1, 3, 1, 3, 1};
  auto scratch = std::make_unique<FillScratch>();
  std::mt19937 rng(31337);
  for (const View& v : views) {
    for (const int perMille : {0, 150, 400}) {
      for (const bool tile : {false, true}) {
        SCOPED_TRACE(testing::Message() << v.width << " wide, view " << v.left << "," << v.top
                                        << "-" << v.right << "," << v.bottom << ", " << perMille
                                        << " per mille" << (tile ? ", tile" : ", flood"));
        auto picture = std::make_unique<Pixels>(v.width, v.left, v.top, v.right, v.bottom);
        std::uniform_int_distribution<int> perThousand(0, 999);
        for (int i = 0; i < v.width * kScreenHeight; ++i)
          picture->bytes[static_cast<size_t>(i)] = perThousand(rng) < perMille ? 1 : 0;
        std::uniform_int_distribution<int> x(v.left, v.right), y(v.top, v.bottom);
        int seedX = x(rng), seedY = y(rng);
        picture->bytes[static_cast<size_t>(seedY * v.width + seedX)] = 0;  // an open seed
        std::vector<uint8_t> first;
        for (const SimdLevel level : Levels()) {
          SCOPED_TRACE(SimdLevelName(level));
          auto at = std::make_unique<Pixels>(*picture);
          at->canvas.pixels = at->bytes.data();
          FillInk ink{2, nullptr, 0, nullptr, 0};
          if (tile) ink = FillInk{0, pattern, 3, scratch->tileRows.data(), 0};
          FillArea(at->canvas, seedX, seedY, 1, ink, *scratch, level);
          std::vector<uint8_t> now(at->bytes.begin(), at->bytes.end());
          if (first.empty()) {
            first = now;
            if (!tile) {  // the seed at least is painted
              EXPECT_NE(now, std::vector<uint8_t>(picture->bytes.begin(), picture->bytes.end()));
            }
          } else {
            ASSERT_EQ(now, first);
          }
        }
      }
    }
  }
}

// Outlines of every size, inside the viewport and cut by it: the half
// chords one, two and four at a time give the same pixels.
TEST(RasterLevels, OutlinesLeaveTheSamePixelsAtEveryLevel) {
  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> centre(-100, 420), radius(0, 400);
  for (int round = 0; round < 200; ++round) {
    const double cx = centre(rng), cy = centre(rng) / 2, a = radius(rng), b = radius(rng) / 3;
    EllipseOutline outline;
    if (!PlanEllipse(cx, cy, a, b, outline)) continue;
    SCOPED_TRACE(testing::Message() << "centre " << cx << "," << cy << " radii " << a << "," << b);
    std::vector<uint8_t> first;
    for (const SimdLevel level : Levels()) {
      SCOPED_TRACE(SimdLevelName(level));
      auto at = std::make_unique<Pixels>(320, 10, 5, 300, 190);
      DrawEllipse(at->canvas, outline, 3, level);
      std::vector<uint8_t> now(at->bytes.begin(), at->bytes.end());
      if (first.empty())
        first = now;
      else
        ASSERT_EQ(now, first);
    }
  }
}

// The frame conversion's wide path converts whole passes and leaves the
// rest to its caller; what it converts is each pixel's colour.
TEST(RasterLevels, TheWidePathConvertsWholePassesOfColours) {
  std::array<uint32_t, 16> colours{};
  for (size_t c = 0; c < colours.size(); ++c) colours[c] = static_cast<uint32_t>(0x10203 * c + 7);
  std::vector<uint8_t> pixels(1000);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
  for (const SimdLevel level : Levels()) {
    SCOPED_TRACE(SimdLevelName(level));
    std::vector<uint32_t> out(pixels.size(), 0xDEADBEEF);
    const int done = ConvertPixelsWide(pixels.data(), 999, colours, out.data(), level);
    ASSERT_GE(done, 0);
    ASSERT_LE(done, 999);
    if (level == SimdLevel::Avx2) {
      EXPECT_EQ(done, 999 / 32 * 32);
    }
    for (int i = 0; i < done; ++i)
      ASSERT_EQ(out[static_cast<size_t>(i)], colours[pixels[static_cast<size_t>(i)] & 15u]) << i;
    EXPECT_EQ(out[static_cast<size_t>(done)], 0xDEADBEEF);
  }
}

}  // namespace
}  // namespace velmora::raster
