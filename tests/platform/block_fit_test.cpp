// GetBlock at the edge of its buffer: a take that fits to the last word is
// taken whole, one more row or column is refused and leaves the buffer as
// it was.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>

#include "platform/screen.h"
#include "shell/layout.h"
#include "tests/support/screens.h"

namespace velmora {
namespace {

constexpr int kMain = layout::kMainBlockWords;
constexpr int kSecond = layout::kSecondBlockWords;

TEST(BlockFit, TakesWhatFitsItsBufferExactlyAndNoMore) {
  // Sizes in pixels. A packed row is 2 bits a pixel in mode 1, 1 bit in
  // mode 2, 1 bit in each of four planes in mode 7, in whole bytes; 4 bytes
  // of header. No take fills MainBlock to its last word (4 + rows x row
  // bytes never makes 9001 or 9002), nor SecondBlock in mode 7: there the
  // largest take that fits and the next row stand for the edge.
  struct Case {
    int mode, words, width, height;
    bool fits;
  };
  const Case cases[] = {
      {1, kSecond, 232, 131, true},   // 4 + 131 x 58 = 7602 bytes: all 3801 words
      {1, kSecond, 232, 132, false},  // a 132nd row
      {1, kSecond, 233, 131, false},  // a 59th byte in every row
      {1, kSecond, 284, 107, true},   // 7601 bytes: the last word half used
      {1, kSecond, 284, 108, false}, {1, kMain, 208, 173, true},    // 9000 bytes
      {1, kMain, 208, 174, false},   {1, kMain, 320, 112, true},    // full width
      {1, kMain, 320, 113, false},   {2, kSecond, 464, 131, true},  // 58 bytes a row, as in mode 1
      {2, kSecond, 464, 132, false}, {2, kSecond, 465, 131, false}, {2, kMain, 416, 173, true},
      {2, kMain, 416, 174, false},   {7, kSecond, 208, 73, true},  // 4 + 73 x 104 = 7596 bytes
      {7, kSecond, 208, 74, false},  {7, kMain, 104, 173, true},   // 4 + 173 x 52 = 9000 bytes
      {7, kMain, 104, 174, false},
  };
  // One picture of noise a mode, left as it was by every case.
  std::mt19937 rng(3);
  std::map<int, std::unique_ptr<Screen>> screens;
  auto screenFor = [&](int mode) -> Screen& {
    auto& screen = screens[mode];
    if (screen) return *screen;
    screen = support::ProgramScreen(mode);
    // Logical units are pixels here, so a take is exactly width x height.
    EXPECT_TRUE(screen->SetLogicalWindow(0, 0, screen->width() - 1, 199));
    std::uniform_int_distribution<int> colour(0, mode == 1 ? 3 : mode == 2 ? 1 : 15);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < screen->width(); ++x) screen->SetPixel(x, y, colour(rng));
    return *screen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.words << " words, " << c.width
                                    << " x " << c.height);
    Screen& s = screenFor(c.mode);
    const auto picture = support::Pixels(s);
    Block block(c.words);
    ASSERT_TRUE(s.GetBlock(0, 0, 9, 4, block));  // something taken before
    const bool taken = s.GetBlock(0, 0, c.width - 1, c.height - 1, block);
    EXPECT_EQ(taken, c.fits);
    if (!taken) {
      EXPECT_EQ(block.widthPixels(), 10);
      EXPECT_EQ(block.heightPixels(), 5);
      continue;
    }
    EXPECT_EQ(block.widthPixels(), c.width);
    EXPECT_EQ(block.heightPixels(), c.height);
    EXPECT_LE(block.usedBytes(), 2 * c.words);
    EXPECT_GT(block.usedBytes(), 2 * c.words - 40);  // at the edge, as planned
    // Every pixel of the take came along, the last row's too: put on itself
    // by exclusive-or it leaves exactly its rectangle black.
    ASSERT_TRUE(s.PutBlock(0, 0, block, PutAction::Xor));
    const auto cut = support::Pixels(s);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < s.width(); ++x) {
        const size_t i = static_cast<size_t>(y) * s.width() + x;
        const bool inside = x < c.width && y < c.height;
        wrong += cut[i] != (inside ? 0 : picture[i]);
      }
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(s.PutBlock(0, 0, block, PutAction::Xor));
  }
}

}  // namespace
}  // namespace velmora
