// Screenshots: names for the moment, both pictures written with the movie.
#include "host_support/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host_support/picture_scale.h"
#include "host_support/png_file.h"

namespace velmora {
namespace {

// tm counts years from 1900 and months from 0. The one-digit month, day, hour, minute and second
// show that names pad with zeros: 20240307-090503.
std::tm Moment() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;  // March
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  return t;
}

// The first pair of a second carries no serial. A serial comes before the 4x3 mark, so both names
// of a pair share the same stem.
TEST(Screenshot, NamesAreTheLocalTimeWithASerialForTheSameSecond) {
  EXPECT_EQ(ScreenshotNamesAt(Moment()).native, "velmora-20240307-090503.png");
  EXPECT_EQ(ScreenshotNamesAt(Moment()).aspect, "velmora-20240307-090503-4x3.png");
  EXPECT_EQ(ScreenshotNamesAt(Moment(), 2).native, "velmora-20240307-090503-2.png");
  EXPECT_EQ(ScreenshotNamesAt(Moment(), 2).aspect, "velmora-20240307-090503-2-4x3.png");
}

TEST(Screenshot, WritesTheScreenAndItsFourByThreeViewWithTheMovie) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velmora-shots-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> pixels(640 * 200);
  // Stripes seven pixels wide. 640 is not a multiple of 7, so they shift from row to row: row 1
  // starts three pixels into a stripe.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i / 7) % 2);
  Frame frame;
  frame.pixels = pixels.data();
  frame.width = 640;
  frame.height = 200;
  frame.paletteSize = 2;
  frame.palette[1] = {255, 255, 255};
  const std::string movie = "1,2,3,4,1,0,\"\",1\r\n";

  ScreenshotNames first, second;
  std::string error;
  ASSERT_TRUE(WriteScreenshots(frame, movie, dir.string(), Moment(), first, error)) << error;
  // The same moment again: the names are taken, so this pair must move on to serial 2.
  ASSERT_TRUE(WriteScreenshots(frame, movie, dir.string(), Moment(), second, error)) << error;
  EXPECT_EQ(first.native, (dir / "velmora-20240307-090503.png").string());
  EXPECT_EQ(second.aspect, (dir / "velmora-20240307-090503-2-4x3.png").string());

  DecodedPng native, aspect;
  ASSERT_TRUE(ReadPngFile(first.native, native, error)) << error;
  ASSERT_TRUE(ReadPngFile(first.aspect, aspect, error)) << error;
  EXPECT_TRUE(native.indexed);
  EXPECT_EQ(native.indices, pixels);
  EXPECT_EQ(native.movie, movie);
  EXPECT_FALSE(aspect.indexed);
  EXPECT_EQ(aspect.width, 1280);
  EXPECT_EQ(aspect.height, 960);
  std::vector<uint8_t> sharp;
  ScaleSharp(frame, 1280, 960, sharp);
  // Compared inside EXPECT_TRUE, so a mismatch does not print values from two pictures of
  // 3,686,400 bytes.
  EXPECT_TRUE(aspect.rgb == sharp);
  EXPECT_EQ(aspect.movie, movie);

  // A missing directory is not created, and the message names the native picture's path.
  EXPECT_FALSE(WriteScreenshots(frame, movie, (dir / "missing").string(), Moment(), first, error));
  EXPECT_EQ(error, "cannot write " + (dir / "missing" / "velmora-20240307-090503.png").string());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora
