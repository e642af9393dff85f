// Animated GIFs of screens, read back with giflib and laid frame over frame
// as a viewer shows them: after each frame the picture is the screen then
// shown, at its own size or scaled sharply (the same pixels as the 4:3
// screenshots), whether the output is a whole multiple of the screen's
// width (worked on screen pixels) or not (scaled pixel by pixel).
#include "host_support/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "host_support/picture_scale.h"

namespace velmora {
namespace {

struct Reader {
  const std::string* bytes;
  size_t at = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* to, int size) {
  Reader& r = *static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(size), r.bytes->size() - r.at);
  std::memcpy(to, r.bytes->data() + r.at, n);
  r.at += n;
  return static_cast<int>(n);
}

struct Shown {
  int width = 0, height = 0;
  std::vector<std::vector<Rgb>> pictures;  // after each frame
  std::vector<int> delays;
};

Shown Decode(const std::string& bytes) {
  Shown out;
  Reader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
  EXPECT_NE(gif, nullptr);
  if (gif == nullptr) return out;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  std::vector<Rgb> picture(static_cast<size_t>(out.width) * out.height);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        EXPECT_LT(index, map->ColorCount);
        const GifColorType c = map->Colors[index % map->ColorCount];
        picture[static_cast<size_t>(d.Top + y) * out.width + d.Left + x] = {c.Red, c.Green, c.Blue};
      }
    }
    out.pictures.push_back(picture);
    out.delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return out;
}

// A screen and its colours.
struct Screen {
  int width = 320, height = 200;
  std::vector<uint8_t> pixels;
  std::array<Rgb, 16> palette{};
  int paletteSize = 4;
  Frame frame() const { return {pixels.data(), width, height, palette, paletteSize}; }
  void box(int x0, int y0, int x1, int y1, uint8_t v) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) pixels[static_cast<size_t>(y) * width + x] = v;
  }
};

Screen Blank(int width, int colours) {
  Screen s;
  s.width = width;
  s.pixels.assign(static_cast<size_t>(width) * s.height, 0);
  s.paletteSize = colours;
  for (int i = 0; i < colours; ++i) {
    s.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 15),
                                         static_cast<uint8_t>(255 - i * 13),
                                         static_cast<uint8_t>((i * 67) % 256)};
  }
  return s;
}

std::vector<Rgb> Expected(const Screen& s, int outWidth, int outHeight) {
  std::vector<Rgb> out;
  if (outWidth == 0) {
    for (const uint8_t p : s.pixels) out.push_back(s.palette[p]);
    return out;
  }
  std::vector<uint8_t> rgb;
  ScaleSharp(s.frame(), outWidth, outHeight, rgb);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) out.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return out;
}

struct Case {
  const char* name;
  int screenWidth, colours;
  int outWidth, outHeight;  // 0: the screen's size
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class GifFile : public testing::TestWithParam<Case> {};

// Frames of little and much change, one in other colours, one the same
// again (only a longer delay), and a stand longer than a frame can hold.
TEST_P(GifFile, EachFrameShowsItsScreen) {
  const Case& c = GetParam();
  Screen s = Blank(c.screenWidth, c.colours);
  const auto top = static_cast<uint8_t>(c.colours - 1);
  std::vector<Screen> screens;
  s.box(10, 10, 60, 40, 1);
  screens.push_back(s);
  s.box(30, 30, 33, 31, 0);  // a few pixels
  s.box(0, 0, 8, 8, top);
  screens.push_back(s);
  s.box(20, 50, c.screenWidth - 20, 190, top);  // most of the screen
  s.box(40, 60, 50, 180, 1);
  screens.push_back(s);
  std::swap(s.palette[0], s.palette[1]);  // the colours change, the pixels not
  screens.push_back(s);

  GifAnimation animation(c.outWidth, c.outHeight, 2);
  const int64_t at[] = {0, 5, 9, 20};
  for (size_t i = 0; i < screens.size(); ++i) animation.Show(screens[i].frame(), at[i]);
  animation.Show(screens.back().frame(), 30);  // the same again
  std::string bytes, error;
  ASSERT_TRUE(animation.Finish(20 + 70000, bytes, error)) << error;

  const Shown shown = Decode(bytes);
  ASSERT_EQ(shown.pictures.size(), 5u);  // the last stand in two frames
  const int width = c.outWidth == 0 ? c.screenWidth : c.outWidth;
  EXPECT_EQ(shown.width, width);
  const std::vector<int> delays = {5, 4, 11, 65535, 70000 - 65535};
  EXPECT_EQ(shown.delays, delays);
  for (size_t i = 0; i < screens.size(); ++i) {
    const std::vector<Rgb> expected = Expected(screens[i], c.outWidth, c.outHeight);
    ASSERT_EQ(shown.pictures[i].size(), expected.size());
    size_t differ = 0;
    for (size_t p = 0; p < expected.size(); ++p) differ += shown.pictures[i][p] != expected[p];
    EXPECT_EQ(differ, 0u) << "frame " << i;
  }
  EXPECT_EQ(shown.pictures[4], shown.pictures[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GifFile,
    testing::Values(Case{"native_4", 320, 4, 0, 0}, Case{"native_2", 640, 2, 0, 0},
                    Case{"aspect_4", 320, 4, 1280, 960}, Case{"aspect_16", 320, 16, 1280, 960},
                    Case{"aspect_2", 640, 2, 1280, 960}, Case{"odd_size_4", 320, 4, 400, 300},
                    Case{"odd_size_16", 320, 16, 1000, 750}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A 4:3 frame of more than 256 colours is shown in the nearest of its
// most frequent; a frame after it rewrites its whole rectangle in the
// screen's own colours, even where the screen did not change, and leaves
// the rest as the first showed it.
TEST(GifFileColours, AfterTooManyTheChangedPartIsExact) {
  Screen s = Blank(320, 16);
  std::mt19937 random(5);
  for (int y = 20; y < 120; ++y)
    for (int x = 0; x < 320; ++x) s.pixels[static_cast<size_t>(y) * 320 + x] = random() % 16;
  const Screen first = s;
  s.box(100, 40, 104, 43, 15);
  const Screen second = s;

  GifAnimation animation(1280, 960, 2);
  animation.Show(first.frame(), 0);
  animation.Show(second.frame(), 10);
  std::string bytes, error;
  ASSERT_TRUE(animation.Finish(20, bytes, error)) << error;
  const Shown shown = Decode(bytes);
  ASSERT_EQ(shown.pictures.size(), 2u);
  EXPECT_NE(shown.pictures[0], Expected(first, 1280, 960));  // the nearest colours

  AspectScaler scaler;
  scaler.configure(320, 200, 1280, 960, ScaleMode::Sharp);
  const PixelRect area = scaler.affected({100, 40, 4, 3});
  const std::vector<Rgb> exact = Expected(second, 1280, 960);
  size_t differ = 0;
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      const size_t p = static_cast<size_t>(y) * 1280 + x;
      const bool inside =
          x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      differ += shown.pictures[1][p] != (inside ? exact[p] : shown.pictures[0][p]);
    }
  }
  EXPECT_EQ(differ, 0u);
}

// Frames of more than 256 colours (at 4:3) between frames of few, changes
// inside and beside their rectangles, and one that puts back the screen
// before: coded on worker threads, the file is the one coded on one.
TEST(GifFileThreads, WriteTheBytesOfOneThread) {
  const PixelRect sizes[] = {{0, 0, 0, 0}, {0, 0, 1280, 960}, {0, 0, 1000, 750}};
  for (const PixelRect& size : sizes) {
    SCOPED_TRACE(size.width);
    GifAnimation alone(size.width, size.height, 2, 1), threaded(size.width, size.height, 2, 3);
    Screen s = Blank(320, 16);
    std::mt19937 random(7);
    int64_t at = 0;
    for (int i = 0; i < 40; ++i) {
      if (i % 9 == 2) {
        const int y0 = static_cast<int>(random() % 150);
        for (int y = y0; y < y0 + 40; ++y)
          for (int x = 0; x < 320; ++x) s.pixels[static_cast<size_t>(y) * 320 + x] = random() % 16;
      } else if (i % 13 == 12) {
        s = Blank(320, 16);
      } else {
        const int x = static_cast<int>(random() % 300), y = static_cast<int>(random() % 180);
        s.box(x, y, x + 1 + static_cast<int>(random() % 20),
              y + 1 + static_cast<int>(random() % 20), static_cast<uint8_t>(random() % 16));
      }
      alone.Show(s.frame(), at);
      threaded.Show(s.frame(), at);
      at += 1 + static_cast<int64_t>(random() % 4);
    }
    std::string one, several, error;
    ASSERT_TRUE(alone.Finish(at + 10, one, error)) << error;
    ASSERT_TRUE(threaded.Finish(at + 10, several, error)) << error;
    EXPECT_GT(alone.frames(), 20);
    EXPECT_TRUE(several == one);
  }
}

// A frame said to give way to the next is not kept: the file is the one
// written when every frame is; and where the next comes later than said,
// the GIF is refused rather than written from a frame not kept.
TEST(GifFileUntil, FramesThatGiveWayAreNotKept) {
  struct Step {
    int64_t at, until;
  };
  const std::vector<Step> steps = {{0, 1}, {1, 2}, {2, 3}, {3, 7}, {7, 8}, {8, 12}, {12, 13}};
  for (const int outWidth : {0, 1280}) {
    SCOPED_TRACE(outWidth);
    GifAnimation told(outWidth, outWidth * 3 / 4, 2), untold(outWidth, outWidth * 3 / 4, 2);
    Screen s = Blank(320, 4);
    for (size_t i = 0; i < steps.size(); ++i) {
      s.box(static_cast<int>(10 * i), 10, static_cast<int>(10 * i) + 8, 30, 1 + i % 3);
      told.Show(s.frame(), steps[i].at, steps[i].until);
      untold.Show(s.frame(), steps[i].at);
    }
    s.box(0, 100, 20, 120, 3);  // the frame the last said would come
    told.Show(s.frame(), 13);
    untold.Show(s.frame(), 13);
    std::string a, b, error;
    ASSERT_TRUE(told.Finish(20, a, error)) << error;
    ASSERT_TRUE(untold.Finish(20, b, error)) << error;
    EXPECT_TRUE(a == b);

    GifAnimation late(outWidth, outWidth * 3 / 4, 2);
    late.Show(s.frame(), 0);
    s.box(0, 0, 5, 5, 1);
    late.Show(s.frame(), 5, 6);  // gives way to a frame at 6 ...
    s.box(0, 0, 5, 5, 2);
    late.Show(s.frame(), 9);  // ... that comes at 9
    std::string bytes;
    EXPECT_FALSE(late.Finish(20, bytes, error));
    EXPECT_NE(error.find("later"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace velmora
