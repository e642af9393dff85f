#include "record/render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "record/movie_file.h"
#include "tests/support/run_entry.h"
#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::RunFromEntry;
using support::Settle;
using support::TempDir;
using support::WriteAll;

struct LoadCase {
  const char* name;
  std::string movie;
};

// Movies over most kinds; the block one stamps before it captures, so the
// redraw stamps the block the load left in MainBlock.
const LoadCase kLoadCases[] = {
    {"shapes",
     "10,20,100,150,3,0,\"\",1\r\n160,100,40,2,5,6,\"A\",2\r\n160,100,96,40,5,6,\"PAINT\",6\r\n"
     "20,120,80,180,2,0,\"\",5\r\n200,30,300,90,1,0,\"\",4\r\n250,150,30,3,1,0,\"\",3\r\n"
     "250,60,0,2,1,0,\"1\",7\r\n160,100,30,1,5,0,\"A\",13\r\n"},
    {"blocks",
     "0,100,20,120,3,0,\"\",5\r\n0,0,100,50,0,0,\"\",12\r\n0,100,20,120,0,0,\"\",9\r\n"
     "0,0,150,60,0,0,\"\",11\r\n0,0,200,80,0,0,\"\",12\r\n"},
    {"mirror and doubling",
     "10,10,60,40,2,0,\"\",5\r\n0,0,30,20,1,0,\"\",1\r\n0,0,70,50,0,0,\"A\",19\r\n"
     "100,100,120,110,3,0,\"\",5\r\n100,100,120,110,0,0,\"A\",21\r\n"},
};

// The program after LOAD MOVIE into its empty log, and the render of the
// same file, are the same screen below the status line.
TEST(RenderMovie, EqualsTheProgramAfterLoadMovie) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  for (const int display : {1, 2, 3}) {
    for (const LoadCase& c : kLoadCases) {
      SCOPED_TRACE(std::string(c.name) + ", display " + std::to_string(display));
      WriteAll("M.ANH", c.movie);
      auto run = RunFromEntry("move 320 100\nkey " + std::to_string(display) +
                                  "\nwait 50\ntype M\nkey Enter\nwait 3000\n" + Settle(),
                              Entry::LoadMovie);
      RenderSettings settings;
      settings.display = display;
      const RenderResult r = RenderMovie(ReadMovieBytes(c.movie).records, settings);
      const Frame shown = run.screen().frame();
      ASSERT_EQ(r.picture.width, shown.width);
      ASSERT_EQ(r.picture.paletteSize, shown.paletteSize);
      EXPECT_EQ(r.picture.palette, shown.palette);
      int differ = 0, drawn = 0;
      for (int y = 8; y < 200; ++y)
        for (int x = 0; x < shown.width; ++x) {
          const size_t i = static_cast<size_t>(y) * shown.width + x;
          differ += r.picture.pixels[i] != shown.pixels[i];
          drawn += shown.pixels[i] != 0;
        }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(drawn, 300);
    }
  }
  std::filesystem::current_path(previous);
}

TEST(RenderMovie, RedrawStampsTheBlockTheLoadTook) {
  RenderSettings settings;
  const RenderResult r = RenderMovie(ReadMovieBytes(kLoadCases[1].movie).records, settings);
  // Record 2 stamps at (100, 50) what record 3 took while loading.
  EXPECT_EQ(r.picture.pixels[55 * 320 + 105], 3);
  EXPECT_EQ(r.picture.pixels[75 * 320 + 125], 0);
}

class Counting final : public RenderWatcher {
 public:
  void Waited(const Frame&, std::chrono::microseconds at,
              std::chrono::microseconds length) override {
    EXPECT_EQ(at, total);
    total += length;
  }
  void Replayed(const Frame&, int index, const OpRecord&) override { indices.push_back(index); }
  std::chrono::microseconds total{0};
  std::vector<int> indices;
};

// Time is the host's table: ReplaySpeed + 1 pixel steps of 0.5 ms before
// every record but a line, the block step's tone and its own pause.
TEST(RenderMovie, TimesTheRedrawByTheHostTable) {
  struct Case {
    std::string movie;
    int16_t speed;
    int64_t us;
  };
  const Case cases[] = {
      {"1,1,5,5,1,0,\"\",1\r\n1,1,5,5,1,0,\"\",1\r\n", 40, 0},
      {"1,1,5,5,1,0,\"\",5\r\n1,1,5,5,1,0,\"\",4\r\n", 1, 2 * 1000},
      {"1,1,5,5,1,0,\"\",5\r\n", 99, 50 * 1000},
      {"1,1,5,5,1,0,\"\",5\r\n", -1, 0},
      {"0,0,10,10,0,0,\"\",11\r\n", 0, 2 * 500 + 27473},  // two pauses and a tone of 0.5 tick
  };
  for (const Case& c : cases) {
    Counting watcher;
    RenderSettings settings;
    settings.replaySpeed = c.speed;
    settings.watcher = &watcher;
    const auto records = ReadMovieBytes(c.movie).records;
    const RenderResult r = RenderMovie(records, settings);
    EXPECT_EQ(r.length.count(), c.us) << c.movie;
    EXPECT_EQ(watcher.total, r.length);
    EXPECT_EQ(watcher.indices.size(), records.size());
  }
}

TEST(ScreenHash, IsFnv1a64OverTheIndices) {
  const uint8_t pixels[] = {0, 1, 2, 3};
  Frame f;
  f.pixels = pixels;
  f.width = 2;
  f.height = 2;
  uint64_t h = 0xcbf29ce484222325ULL;
  for (uint8_t b : pixels) h = (h ^ b) * 0x100000001b3ULL;
  EXPECT_EQ(ScreenHash(f), h);
  f.width = 0;
  EXPECT_EQ(ScreenHash(f), 0xcbf29ce484222325ULL);
}

}  // namespace
}  // namespace velmora
