// The LZW coder writes, byte for byte, the image data giflib's encoder
// writes for the same pixels: the same longest strings, the same code
// widths, the table started again at the same code, in the same blocks.
// Each case is coded a pixel at a time, by runs, and in runs cut anywhere.
#include "host_support/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velmora {
namespace {

int Append(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
  return size;
}

// giflib's image data for `pixels` as one image of width x height (the
// bytes after the image descriptor, up to the block that ends them).
std::string GiflibData(const std::vector<uint8_t>& pixels, int width, int height, int bits) {
  std::string file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, Append, &error);
  if (gif == nullptr) return {};
  std::vector<GifColorType> colours(size_t{1} << bits, GifColorType{0, 0, 0});
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EGifPutScreenDesc(gif, width, height, bits, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  const size_t start = file.size() - 1;  // giflib has written the code size
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, width, row.begin());
    EGifPutLine(gif, row.data(), width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return file.substr(start, file.size() - start - 1);  // less the trailer
}

struct Case {
  const char* name;
  int bits;
  int width, height;
  std::vector<uint8_t> (*pixels)(int count);
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

std::vector<uint8_t> Noise(int count) {
  std::mt19937 random(7);
  std::vector<uint8_t> p(static_cast<size_t>(count));
  for (uint8_t& v : p) v = static_cast<uint8_t>(random());
  return p;
}

// Runs of every length from 1 up, in a few values: the chains of runs grow
// past the longest run the table knows, again and again.
std::vector<uint8_t> Runs(int count) {
  std::vector<uint8_t> p;
  for (int length = 1; static_cast<int>(p.size()) < count; ++length) {
    p.insert(p.end(), static_cast<size_t>(length), static_cast<uint8_t>(length % 5));
  }
  p.resize(static_cast<size_t>(count));
  return p;
}

// A screen at 4:3: each pixel four times across, rows again and again,
// now and then a row blended into another colour.
std::vector<uint8_t> Scaled(int count) {
  std::mt19937 random(3);
  std::vector<uint8_t> row, p;
  for (int x = 0; x < 320; ++x) {
    const uint8_t v = random() % 7 == 0 ? static_cast<uint8_t>(random() % 40) : 0;
    row.insert(row.end(), 4, v);
  }
  for (int y = 0; static_cast<int>(p.size()) < count; ++y) {
    if (y % 5 == 4) {
      for (uint8_t& v : row) v = v == 0 ? 0 : static_cast<uint8_t>((v + 3) % 40);
    }
    p.insert(p.end(), row.begin(), row.end());
  }
  p.resize(static_cast<size_t>(count));
  return p;
}

// Pixels with bits above the code size, which are dropped (as giflib
// does): values 0..7 coded in two bits.
std::vector<uint8_t> Wide(int count) {
  std::vector<uint8_t> p(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>((i / 3) % 8);
  return p;
}

std::vector<uint8_t> One(int count) {
  return std::vector<uint8_t>(static_cast<size_t>(count), 1);
}

class GifLzw : public testing::TestWithParam<Case> {};

TEST_P(GifLzw, WritesWhatGiflibWrites) {
  const Case& c = GetParam();
  const std::vector<uint8_t> pixels = c.pixels(c.width * c.height);
  const std::string expected = GiflibData(pixels, c.width, c.height, c.bits);
  ASSERT_FALSE(expected.empty());
  GifLzwEncoder lzw;

  std::string byPixel;
  lzw.encode(pixels.data(), static_cast<size_t>(c.width), static_cast<size_t>(c.height),
             static_cast<size_t>(c.width), c.bits, byPixel);
  EXPECT_EQ(byPixel, expected) << "a pixel at a time";

  std::vector<GifRun> runs;
  AppendRuns(pixels.data(), pixels.size(), runs);
  std::string byRuns;
  lzw.encode(runs, c.bits, byRuns);
  EXPECT_EQ(byRuns, expected) << "by runs";

  // Runs of one value given in pieces, and the same coder used again.
  std::string byPieces;
  lzw.begin(c.bits);
  for (const GifRun& run : runs) {
    for (uint32_t left = run.length; left > 0;) {
      const uint32_t piece = std::min<uint32_t>(left, 1 + left % 3);
      lzw.add(run.pixel, piece);
      left -= piece;
    }
  }
  lzw.finish(byPieces);
  EXPECT_EQ(byPieces, expected) << "runs in pieces";
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, GifLzw,
    testing::Values(Case{"noise_8_bits", 8, 300, 200, Noise},  // the table starts again often
                    Case{"runs_4_bits", 4, 640, 200, Runs}, Case{"runs_8_bits", 8, 320, 200, Runs},
                    Case{"scaled", 6, 1280, 96, Scaled}, Case{"wide_pixels", 2, 100, 30, Wide},
                    Case{"one_colour", 1, 320, 200, One}, Case{"one_pixel", 2, 1, 1, One}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
