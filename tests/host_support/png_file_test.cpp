/*
 * Sends pictures and their movie text through the PNG encoder and decoder and compares what comes
 * back, for indexed frames and for RGB bytes. MakeFrame supplies frames with a known pattern; the
 * encoded bytes stay in a string, or go through a temporary directory in the disk test. One test
 * reads the bytes with libpng directly, so the encoder and decoder cannot merely agree on a format
 * of their own. The last test feeds in damaged input and expects a refusal with a message and no
 * indices.
 */
#include "host_support/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::TempDir;

// frame points into pixels, so the two must stay together. A move keeps the vector's buffer and so
// the pointer; the frame of a copy would still read the pixels of the object it was copied from.
struct TestFrame {
  std::vector<uint8_t> pixels;
  Frame frame;
};

TestFrame MakeFrame(int width, int paletteSize) {
  TestFrame t;
  t.pixels.resize(static_cast<size_t>(width) * 200);
  for (size_t i = 0; i < t.pixels.size(); ++i) {
    // i / 320 shifts the pattern from one run of 320 pixels to the next. With four colours at
    // width 320, i = 320 gives (2240 + 1) % 4 = 1 where row 0 starts with 0; without it the rows
    // would all be alike and a mixed-up row would go unnoticed.
    t.pixels[i] = static_cast<uint8_t>((i * 7 + i / 320) % static_cast<size_t>(paletteSize));
  }
  t.frame.pixels = t.pixels.data();
  t.frame.width = width;
  t.frame.height = 200;
  t.frame.paletteSize = paletteSize;
  for (int i = 0; i < 16; ++i) {
    t.frame.palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 16),
                                               static_cast<uint8_t>(255 - i), 85};
  }
  return t;
}

// A movie line followed by the 256 byte values. It comes back whole only if its length is carried
// along, since a zero byte would end a C string early.
std::string EveryByteMovie() {
  std::string movie = "10,20,100,150,3,0,\"\",1\r\n";
  for (int i = 0; i < 256; ++i) movie.push_back(static_cast<char>(i));  // zero bytes too
  return movie;
}

// The header's bit depth: the indices are packed at the fewest bits that
// hold the palette.
int BitDepth(const std::string& png) {
  // Offset 24 follows the 8 signature bytes, the header chunk's length and type (4 each) and the
  // width and height (4 each).
  return static_cast<unsigned char>(png.at(24));
}

TEST(PngFile, IndexedScreensComeBackWithPaletteAndMovie) {
  struct Case {
    int width, paletteSize;
    std::string movie;
    // PNG has no 3-bit depth, so nine colours take 4 bits. A row of 321 pixels at 2 bits is 642
    // bits: 80 whole bytes and 2 bits in the next.
    int bits;
  };
  // Widths that end inside a byte too.
  for (const Case& c :
       {Case{320, 4, EveryByteMovie(), 2}, Case{640, 2, "1,2,3,4,5,6,\"\",1\r\n", 1},
        Case{320, 16, "", 4}, Case{321, 4, "", 2}, Case{317, 2, "", 1}, Case{319, 16, "", 4},
        Case{320, 3, "", 2}, Case{5, 9, "", 4}}) {
    SCOPED_TRACE(c.width * 100 + c.paletteSize);
    const TestFrame t = MakeFrame(c.width, c.paletteSize);
    std::string bytes;
    ASSERT_TRUE(EncodePng(t.frame, c.movie, bytes));
    EXPECT_EQ(BitDepth(bytes), c.bits);
    DecodedPng png;
    std::string error;
    ASSERT_TRUE(DecodePng(bytes, png, error)) << error;
    EXPECT_TRUE(png.indexed);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.indices, t.pixels);
    // The palette keeps its own length and is not filled up to the depth: three colours at 2 bits
    // come back as three. It is an ASSERT because the loop below indexes by that count.
    ASSERT_EQ(png.palette.size(), static_cast<size_t>(c.paletteSize));
    for (int i = 0; i < c.paletteSize; ++i) {
      EXPECT_EQ(png.palette[static_cast<size_t>(i)], t.frame.palette[static_cast<size_t>(i)]);
    }
    if (c.movie.empty()) {
      EXPECT_FALSE(png.movie.has_value());
    } else {
      ASSERT_TRUE(png.movie.has_value());
      EXPECT_EQ(*png.movie, c.movie);
    }
  }
}

TEST(PngFile, RgbPicturesThroughTheDisk) {
  TempDir dir;
  const int width = 1280, height = 960;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // A row is 3840 bytes, a multiple of 256, so i * 31 alone would repeat in each row; i / 3840
  // adds the row number to tell them apart.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 31 + i / 3840);
  const std::string movie = EveryByteMovie();
  const std::string path = dir.file("view.png");
  ASSERT_TRUE(WriteRgbPngFile(path, width, height, rgb.data(), movie));
  DecodedPng png;
  std::string error;
  ASSERT_TRUE(ReadPngFile(path, png, error)) << error;
  EXPECT_FALSE(png.indexed);
  EXPECT_EQ(png.width, width);
  EXPECT_EQ(png.height, height);
  EXPECT_EQ(png.rgb, rgb);
  EXPECT_EQ(png.movie, movie);
  EXPECT_FALSE(WriteRgbPngFile(dir.file("none/view.png"), width, height, rgb.data(), movie));
  EXPECT_FALSE(WriteRgbPngFile(path, 0, height, rgb.data(), movie));
  // The failed writes above must leave no file behind, neither a partial nor a temporary one.
  EXPECT_EQ(dir.names(), std::set<std::string>{"view.png"});
}

// Each row of an RGB picture is filtered on its own: rows that repeat the
// one above, smooth ones, noisy ones, and pictures narrower than a pixel's
// three bytes of lookback.
TEST(PngFile, RgbRowsOfEveryShapeComeBackExactly) {
  struct Case {
    int width, height;
    const char* rows;  // per row: r repeats the row above, g a gradient, n noise
  };
  for (const Case& c : {Case{1, 1, "n"}, Case{1, 4, "nrgn"}, Case{2, 3, "gnr"},
                        Case{7, 6, "grrnng"}, Case{333, 5, "nrgrn"}, Case{640, 8, "gnnnnnnn"}}) {
    std::vector<uint8_t> rgb(static_cast<size_t>(c.width) * c.height * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < c.height; ++y) {
      uint8_t* row = rgb.data() + static_cast<size_t>(y) * c.width * 3;
      for (int i = 0; i < c.width * 3; ++i) {
        // The seed steps for each byte whatever the row's kind, so a later noisy row does not
        // repeat an earlier one.
        seed = seed * 1103515245u + 12345u;
        switch (c.rows[y]) {
          case 'r':
            // Reads width * 3 bytes back, so a case must not begin with r: row 0 has nothing above
            // it.
            row[i] = row[i - c.width * 3];
            break;
          case 'g':
            // Bytes three apart, the same channel of neighbouring pixels, differ by 9, modulo 256.
            row[i] = static_cast<uint8_t>(i * 3 + y);
            break;
          default:
            row[i] = static_cast<uint8_t>(seed >> 24);
            break;
        }
      }
    }
    std::string bytes;
    ASSERT_TRUE(EncodeRgbPng(c.width, c.height, rgb.data(), "", bytes));
    DecodedPng png;
    std::string error;
    ASSERT_TRUE(DecodePng(bytes, png, error)) << c.width << "x" << c.height << ": " << error;
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.rgb, rgb) << c.width << "x" << c.height;
    EXPECT_FALSE(png.movie.has_value());
  }
}

// The chunk is a standard compressed text chunk: a plain libpng reader
// finds it under its keyword.
TEST(PngFile, OtherReadersSeeTheMovieAsText) {
  const TestFrame t = MakeFrame(320, 4);
  const std::string movie = "10,20,100,150,3,0,\"\",1\r\n160,100,40,2,5,6,\"A\",2\r\n";
  std::string bytes;
  ASSERT_TRUE(EncodePng(t.frame, movie, bytes));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  // Only the header was read through the simplified interface, so its state is freed here by hand.
  png_image_free(&image);

  struct Reader {
    std::string_view bytes;
    size_t at = 0;
  } reader{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a nonzero value, which then fails the test.
  ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep data, size_t size) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(p));
    std::memcpy(data, r->bytes.data() + r->at, size);
    r->at += size;
  });
  // This stops at the first picture data, so the text is found only if its chunk comes before the
  // picture.
  png_read_info(png, info);
  png_textp texts = nullptr;
  int count = 0;
  png_get_text(png, info, &texts, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(texts[0].compression, PNG_TEXT_COMPRESSION_zTXt);
  EXPECT_STREQ(texts[0].key, "velmora-movie");
  // The text belongs to info, so it is compared before the structures are destroyed.
  EXPECT_EQ(std::string(texts[0].text, texts[0].text_length), movie);
  png_destroy_read_struct(&png, &info, nullptr);
}

TEST(PngFile, IndicesAbovePaletteSizeWidenThePalette) {
  TestFrame t = MakeFrame(320, 2);
  // The frame claims two colours but uses index 6, so the palette must grow to 7 entries. Index 6
  // needs three bits, which makes the depth 4.
  t.pixels[5] = 6;
  std::string bytes;
  ASSERT_TRUE(EncodePng(t.frame, "", bytes));
  DecodedPng png;
  std::string error;
  ASSERT_TRUE(DecodePng(bytes, png, error)) << error;
  EXPECT_EQ(png.palette.size(), 7u);
  EXPECT_EQ(png.indices[5], 6);
  EXPECT_EQ(BitDepth(bytes), 4);
}

TEST(PngFile, BrokenInputIsRefused) {
  const TestFrame t = MakeFrame(320, 4);
  std::string bytes;
  ASSERT_TRUE(EncodePng(t.frame, EveryByteMovie(), bytes));
  std::string flipped = bytes;
  flipped[bytes.size() / 2] ^= 0x55;  // the picture's checksum no longer holds
  DecodedPng png;
  std::string error;
  for (const std::string& input :
       {std::string(), std::string("not a picture"), bytes.substr(0, bytes.size() / 2), flipped}) {
    EXPECT_FALSE(DecodePng(input, png, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(png.indices.empty());
  }
  Frame empty;
  EXPECT_FALSE(EncodePng(empty, "", bytes));
  EXPECT_FALSE(ReadPngFile("/nonexistent/x.png", png, error));
}

}  // namespace
}  // namespace velmora
