// A movie file named from outside the program: the file, or a PNG's movie.
#include "app/movie_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_support/png_file.h"
#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::TempDir;
using support::WriteAll;

TEST(MovieInput, GivesTheMovieOrOneLineThatSaysWhy) {
  TempDir dir;
  const std::string movie = "1,2,30,40,3,0,\"\",5\r\n";
  WriteAll(dir.file("a.ANH"), movie);
  WriteAll(dir.file("empty.ANH"), "");
  WriteAll(dir.file("text.txt"), "hello\n");
  std::filesystem::create_directory(dir.file("sub"));
  // The frame only points at this byte, so it has to live until both PNG files are written.
  const uint8_t pixel = 0;
  Frame frame;
  frame.pixels = &pixel;
  frame.width = frame.height = 1;
  frame.paletteSize = 2;
  ASSERT_TRUE(WritePngFile(dir.file("with.png"), frame, movie));
  ASSERT_TRUE(WritePngFile(dir.file("without.png"), frame, ""));
  // Signature and header chunk take 8 + 25 = 33 bytes, so the cut at 40 leaves a file that starts
  // as a PNG and breaks off inside the next chunk.
  WriteAll(dir.file("broken.png"), support::ReadAll(dir.file("with.png")).substr(0, 40));

  // In an expected error % stands for the file's path, and the text need only be the start of the
  // message, so the last row can stop before the column number.
  const struct {
    std::string name;
    bool ok;
    std::string movieOrError;
  } cases[] = {
      {"a.ANH", true, movie},
      {"empty.ANH", true, ""},
      {"with.png", true, movie},
      {"missing.ANH", false, "cannot read %: No such file or directory"},
      {"sub", false, "cannot read %: Is a directory"},
      {"without.png", false, "%: the PNG holds no movie"},
      {"broken.png", false, "%: not a readable PNG"},
      {"text.txt", false, "%: not a movie file (line 1, column "},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file(c.name);
    // The marker shows that a failed read leaves the output alone, and that an empty movie really
    // sets it to empty.
    std::string got = "untouched", error;
    EXPECT_EQ(ReadMovieInput(path, got, error), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(got, c.movieOrError) << c.name;
    } else {
      std::string want = c.movieOrError;
      want.replace(want.find('%'), 1, path);
      EXPECT_EQ(error.rfind(want, 0), 0u) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
      EXPECT_EQ(got, "untouched");
    }
  }
}

}  // namespace
}  // namespace velmora
