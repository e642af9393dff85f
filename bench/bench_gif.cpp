// velmora-render's GIFs of the kept 2000-record designs (the benchmark
// mixes in each display's colours), at the screen's size and at 4:3:
//
// - BM_GifRender: the render with its GIF, as velmora-render --gif makes it
//   (less the process and the file), coded on the render's thread or on a
//   thread a core;
// - BM_GifFrames: the GIF alone, from the frames the render showed it, kept
//   beforehand (only those the GIF keeps: a frame that comes too soon
//   takes the place of the one before, so the result is the same);
// - BM_GifRenderOnly: the render without a GIF, what the two above differ by.
//
// Arguments: design (0 shapes, 1 fills, 2 mixed, 3 roses), display (1..3),
// 4:3 (0 or 1); for BM_GifRender the GIF's threads (1, or 0: one a core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/entries.h"
#include "design/movie_file.h"
#include "host_support/gif_file.h"
#include "render/render.h"
#include "render/render_gif.h"

namespace velmora {
namespace {

constexpr const char* kNames[] = {"shapes", "fills", "mixed", "roses"};

// The design, in the display's own colours where one is kept.
std::vector<OpRecord> Design(int name, int display) {
  const std::string file =
      std::string(VELMORA_SOURCE_DIR) + "/tests/render/designs/" + kNames[name];
  if (display != 1) {
    const MovieReadResult own = ReadMovieFile(file + (display == 3 ? "_ega.ANH" : "_mono.ANH"));
    if (!own.readFailed && !own.records.empty()) return own.records;
  }
  return ReadMovieFile(file + ".ANH").records;
}

int64_t Centiseconds(std::chrono::microseconds us) {
  return (us.count() + 5000) / 10000;
}

// The frames a GIF keeps, at the times it keeps them: as GifAnimation
// takes them, a frame too soon after the last kept takes its place, and one
// equal to it is left out.
class KeptFrames final : public RenderWatcher {
 public:
  void Waited(const Frame& screen, std::chrono::microseconds at,
              std::chrono::microseconds) override {
    const int64_t cs = Centiseconds(at);
    if (!frames.empty() && cs - frames.back().second < kGifMinDelayCs) {
      frames.back().first = ScreenPicture::Of(screen);
    } else if (frames.empty() || !Same(frames.back().first, screen)) {
      frames.push_back({ScreenPicture::Of(screen), cs});
    }
  }
  std::vector<std::pair<ScreenPicture, int64_t>> frames;

 private:
  static bool Same(const ScreenPicture& a, const Frame& b) {
    return a.paletteSize == b.paletteSize && a.palette == b.palette &&
           std::equal(a.pixels.begin(), a.pixels.end(), b.pixels);
  }
};

void SetLabel(benchmark::State& state, const std::string& more = "") {
  state.SetLabel(std::string(kNames[state.range(0)]) + " d" + std::to_string(state.range(1)) +
                 (state.range(2) != 0 ? " 4:3" : "") + more);
}

void BM_GifRender(benchmark::State& state) {
  const std::vector<OpRecord> records =
      Design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool aspect = state.range(2) != 0;
  size_t bytes = 0;
  for (auto _ : state) {
    ReplayAnimation animation(aspect ? 1280 : 0, aspect ? 960 : 0,
                              static_cast<int>(state.range(3)));
    RenderSettings settings;
    settings.display = static_cast<int>(state.range(1));
    settings.watcher = &animation;
    const RenderResult r = RenderMovie(EntryRows(), records, settings);
    std::string out, error;
    animation.Finish(r.picture.frame(), r.length, out, error);
    bytes = out.size();
  }
  state.counters["gif_bytes"] = static_cast<double>(bytes);
  SetLabel(state, state.range(3) == 1 ? " one thread" : " a thread a core");
}

void BM_GifFrames(benchmark::State& state) {
  const std::vector<OpRecord> records =
      Design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool aspect = state.range(2) != 0;
  KeptFrames kept;
  RenderSettings settings;
  settings.display = static_cast<int>(state.range(1));
  settings.watcher = &kept;
  const RenderResult r = RenderMovie(EntryRows(), records, settings);
  const int64_t endCs = Centiseconds(r.length);
  size_t bytes = 0;
  for (auto _ : state) {
    GifAnimation animation(aspect ? 1280 : 0, aspect ? 960 : 0, kGifMinDelayCs);
    for (const auto& [picture, cs] : kept.frames) animation.Show(picture.frame(), cs);
    animation.Show(r.picture.frame(), endCs);
    std::string out, error;
    animation.Finish(endCs + kGifLastFrameCs, out, error);
    bytes = out.size();
  }
  state.counters["gif_bytes"] = static_cast<double>(bytes);
  state.counters["frames"] = static_cast<double>(kept.frames.size());
  SetLabel(state);
}

void BM_GifRenderOnly(benchmark::State& state) {
  const std::vector<OpRecord> records =
      Design(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    RenderSettings settings;
    settings.display = static_cast<int>(state.range(1));
    const RenderResult r = RenderMovie(EntryRows(), records, settings);
    benchmark::DoNotOptimize(r.picture.pixels.data());
  }
  SetLabel(state);
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int display : {1, 2, 3}) {
    for (int name = 0; name < 4; ++name) {
      for (int aspect : {0, 1}) b->Args({name, display, aspect});
    }
  }
}

BENCHMARK(BM_GifRender)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int display : {1, 2, 3}) {
        for (int name = 0; name < 4; ++name) {
          for (int aspect : {0, 1}) {
            for (int threads : {1, 0}) b->Args({name, display, aspect, threads});
          }
        }
      }
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GifFrames)->Apply(Cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifRenderOnly)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int display : {1, 2, 3}) {
        for (int name = 0; name < 4; ++name) b->Args({name, display, 0});
      }
    })
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
