// The frame conversion for the hosts against the plain rule: each pixel is
// the colour of its palette index (the low four bits) as 0x00RRGGBB.
#include "platform/frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace velmora {
namespace {

TEST(ConvertFrame, EveryPixelIsItsPaletteColour) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> byte(0, 255);
  struct Size {
    int width, height;
  };
  // The two screen sizes, and sizes that leave pixels over after whole
  // passes of any width.
  for (const Size size : {Size{640, 200}, Size{320, 200}, Size{33, 3}, Size{1, 1}, Size{31, 1}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    std::vector<uint8_t> pixels(static_cast<size_t>(size.width * size.height));
    for (uint8_t& p : pixels) p = static_cast<uint8_t>(byte(rng));
    Frame frame;
    frame.pixels = pixels.data();
    frame.width = size.width;
    frame.height = size.height;
    frame.paletteSize = 16;
    for (Rgb& c : frame.palette)
      c = {static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng)),
           static_cast<uint8_t>(byte(rng))};
    std::vector<uint32_t> out(pixels.size() + 1, 0xDEADBEEF);
    ConvertFrame(frame, out.data());
    for (size_t i = 0; i < pixels.size(); ++i) {
      const Rgb& c = frame.palette[pixels[i] & 15];
      ASSERT_EQ(out[i], (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b) << "pixel " << i;
    }
    EXPECT_EQ(out.back(), 0xDEADBEEFu);  // nothing written past the frame
  }
}

}  // namespace
}  // namespace velmora
