// What the window redraws of a new frame: the boxes found block by block,
// checked against where the pixels changed, and the copy kept of what was
// drawn, which must end equal to the frame whatever changed.
#include "host_support/shown_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The pixels are one byte each, row after row, and frame() only points into them. A Frame taken
// earlier therefore sees later set() calls, and it dangles once the vector is resized into new
// storage, which is why the tests call frame() again for each use.
struct Screen {
  int width = 320, height = 200;
  int paletteSize = 4;
  // Declared after width and height because its initializer reads them. Changing either one later
  // does not resize it, so a test that does so must resize it as well.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(width) * height);
  Frame frame() const {
    Frame f;
    f.pixels = pixels.data();
    f.width = width;
    f.height = height;
    f.paletteSize = paletteSize;
    return f;
  }
  // x and y must lie on the screen, as nothing here checks them. On the default screen (13, 21) is
  // index 21 * 320 + 13 = 6733.
  void set(int x, int y, uint8_t v) { pixels[static_cast<size_t>(y) * width + x] = v; }
};

struct Dot {
  int x, y;
};

TEST(ShownFrame, BoxesAreRunsOfChangedTextCellsJoinedDownColumns) {
  struct Case {
    const char* name;
    std::vector<Dot> dots;
    // Compared as a whole vector, so the order of the boxes counts as well as their extents.
    std::vector<PixelRect> boxes;
  };
  // Cells are 8 pixels wide and bands 8 rows high. Dots (13, 17) and (100, 22) both fall in the
  // band of rows 16 to 23, so both boxes take rows 17 to 22, at x 8 and 96. In the tall case the
  // upper box ends on row 7, the last of its band, and the next starts on row 8, so they join into
  // rows 7 to 15, a height of 9.
  const Case cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel: its cell's changed rows", {{13, 21}}, {{8, 21, 8, 1}}},
      {"rows of a band: from the first to the last",
       {{13, 17}, {100, 22}},
       {{8, 17, 8, 6}, {96, 17, 8, 6}}},
      {"neighbouring cells: one box", {{15, 0}, {16, 0}, {23, 0}}, {{8, 0, 16, 1}}},
      {"a column of cells: one taller box", {{0, 7}, {0, 8}, {0, 15}}, {{0, 7, 8, 9}}},
      {"joined only to a box that reaches the band",
       {{0, 0}, {0, 9}},
       {{0, 0, 8, 1}, {0, 9, 8, 1}}},
      {"other columns stay apart", {{0, 7}, {8, 8}}, {{0, 7, 8, 1}, {8, 8, 8, 1}}},
      {"the last column and row", {{319, 199}}, {{312, 199, 8, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    ShownFrame shown;
    EXPECT_EQ(shown.findChanges(screen.frame(), false), (std::vector<PixelRect>{{0, 0, 320, 200}}))
        << "the first frame is drawn whole";
    // Without this the blank screen would not be on record, and the second search would have
    // nothing to compare the dots with.
    shown.keep(screen.frame());
    // The screen starts as all zeros, so writing 3 makes each dot a real change.
    for (const Dot& d : c.dots) screen.set(d.x, d.y, 3);
    EXPECT_EQ(shown.findChanges(screen.frame(), false), c.boxes);
  }
}

TEST(ShownFrame, WholeWhenAskedOrWhenTheFrameIsOfAnotherKind) {
  struct Case {
    const char* name;
    void (*change)(Screen&);
    bool whole;  // findChanges asked for the whole frame
  };
  const Case cases[] = {
      {"asked", [](Screen&) {}, true},
      {"other palette size", [](Screen& s) { s.paletteSize = 16; }, false},
      {"other size",
       [](Screen& s) {
         s.width = 640;
         s.pixels.resize(640 * 200);
       },
       false},
      {"width not whole cells",
       [](Screen& s) {
         // 316 is 39 cells of 8 and 4 pixels over.
         s.width = 316;
         s.pixels.resize(316 * 200);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    ShownFrame shown;
    shown.findChanges(screen.frame(), false);
    shown.keep(screen.frame());
    c.change(screen);
    // The expected box is built after the change, so it has the new size and not the one that was
    // kept.
    EXPECT_EQ(shown.findChanges(screen.frame(), c.whole),
              (std::vector<PixelRect>{{0, 0, screen.width, screen.height}}));
  }
  Screen screen;
  ShownFrame shown;
  shown.findChanges(screen.frame(), false);
  shown.keep(screen.frame());
  Frame recoloured = screen.frame();
  // Only the copy's palette differs. A comparison of pixels alone would find no box, so the one
  // box expected below shows that colours are compared too.
  recoloured.palette[1] = {255, 0, 0};
  EXPECT_EQ(shown.findChanges(recoloured, false).size(), 1u) << "a palette change";
}

// Random changes frame after frame: every changed pixel is in a box, and
// the copy kept after drawing only the boxes is the frame itself.
TEST(ShownFrame, TheKeptCopyFollowsEveryFrame) {
  // The fixed seed gives the same changes on each run, so a failing round can be repeated.
  std::mt19937 random(3);
  for (const int width : {320, 640}) {
    SCOPED_TRACE(width);
    Screen screen;
    screen.width = width;
    screen.pixels.assign(static_cast<size_t>(width) * 200, 0);
    ShownFrame shown;
    shown.findChanges(screen.frame(), false);
    shown.keep(screen.frame());
    for (int round = 0; round < 50; ++round) {
      // A real copy, because the frame points at the live pixels that the loop below overwrites.
      const std::vector<uint8_t> before = screen.pixels;
      // From 0 to 39 dots, so a round may change nothing.
      const int dots = static_cast<int>(random() % 40);
      for (int i = 0; i < dots; ++i) {
        screen.set(static_cast<int>(random() % width), static_cast<int>(random() % 200),
                   static_cast<uint8_t>(random() % 4));
      }
      const std::vector<PixelRect> boxes = shown.findChanges(screen.frame(), false);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < width; ++x) {
          const size_t i = static_cast<size_t>(y) * width + x;
          // A dot may write the value already there, or two may hit one pixel, so changes are
          // judged by value and not by the list of dots.
          if (before[i] == screen.pixels[i]) continue;
          bool inBox = false;
          for (const PixelRect& b : boxes)
            inBox |= x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
          ASSERT_TRUE(inBox) << x << "," << y << " round " << round;
        }
      // The next round's boxes are measured from this copy, so it must be brought up to date
      // before more dots are set.
      shown.keep(screen.frame());
      const Frame kept = shown.shown();
      ASSERT_TRUE(std::equal(screen.pixels.begin(), screen.pixels.end(), kept.pixels))
          << "round " << round;
    }
  }
}

TEST(ShownFrame, FitsOnlyFramesWithPixelsUpToTheLargestScreen) {
  Screen screen;
  EXPECT_TRUE(ShownFrame::Fits(screen.frame()));
  EXPECT_FALSE(ShownFrame::Fits(Frame{}));
  Frame big = screen.frame();
  // One more than the 640 columns used above. Only the field is changed; the pixels behind it are
  // still those of a 320 by 200 screen.
  big.width = 641;
  EXPECT_FALSE(ShownFrame::Fits(big));
  Frame empty = screen.frame();
  empty.height = 0;
  EXPECT_FALSE(ShownFrame::Fits(empty));
}

}  // namespace
}  // namespace velmora
