/*
 * Replays short movies with a watcher that adds up the reported waits, then compares that sum with
 * the length the renderer returns, itself checked against expected microseconds. A separate test
 * recomputes the screen hash independently over a 2 by 2 frame.
 */
#include "render/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entries.h"
#include "design/movie_file.h"

namespace velmora {
namespace {

class Counting final : public RenderWatcher {
 public:
  void Waited(const Frame&, std::chrono::microseconds at,
              std::chrono::microseconds length) override {
    // Each wait must start where the previous one ended, the first at 0, so a gap or overlap in
    // the reported times fails here even if the final sum is right.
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
  // At speed 1 a record that is not a line waits 2 steps of 500 us, so two make 2000; speed -1
  // gives 0 steps and no wait.
  const Case cases[] = {
      {"1,1,5,5,1,0,\"\",1\r\n1,1,5,5,1,0,\"\",1\r\n", 40, 0},
      {"1,1,5,5,1,0,\"\",5\r\n1,1,5,5,1,0,\"\",4\r\n", 1, 2 * 1000},
      {"1,1,5,5,1,0,\"\",5\r\n", 99, 50 * 1000},
      {"1,1,5,5,1,0,\"\",5\r\n", -1, 0},
      {"0,0,10,10,0,0,\"\",11\r\n", 0, 2 * 500 + 27473},  // two pauses and a tone of 0.5 tick
  };
  for (const Case& c : cases) {
    // A fresh watcher for each case, because total must be 0 at the first wait.
    Counting watcher;
    RenderSettings settings;
    settings.replaySpeed = c.speed;
    settings.watcher = &watcher;
    const auto records = ReadMovieBytes(c.movie).records;
    const RenderResult r = RenderMovie(EntryRows(), records, settings);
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
  // With no pixels to hash, the result is the starting value.
  f.width = 0;
  EXPECT_EQ(ScreenHash(f), 0xcbf29ce484222325ULL);
}

}  // namespace
}  // namespace velmora
