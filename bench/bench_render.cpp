// velmora-render's work: a full design of 2000 records rendered (fresh
// program, load, redraw), its hashes, and its replay as a GIF at the
// screen's size and at 4:3.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/entries.h"
#include "render/render.h"
#include "render/render_gif.h"

namespace velmora {
namespace {

// Lines, boxes, filled boxes, circles, ellipses, roses and letters all over
// the screen, as a user's full design would hold.
std::vector<OpRecord> FullDesign() {
  std::vector<OpRecord> records;
  constexpr int16_t kKinds[] = {1, 1, 1, 2, 3, 4, 5, 6, 13};
  for (int i = 0; i < 2000; ++i) {
    const auto v = [&](int k, int range) {
      return static_cast<int16_t>((i * 37 + k * 101) % range);
    };
    const int16_t kind = kKinds[i % 9];
    const int16_t colour = static_cast<int16_t>(1 + i % 3);
    OpRecord r{kind, v(1, 320), v(2, 200), v(3, 320), v(4, 200), colour, 6, "A"};
    if (kind == 2 || kind == 3 || kind == 13) {
      r.p3 = v(3, 60);
      r.p4 = colour;
      r.p5 = 5;
    }
    if (kind == 6) r.text = "HELLO";
    records.push_back(r);
  }
  return records;
}

class Hashing final : public RenderWatcher {
 public:
  void Replayed(const Frame& screen, int, const OpRecord&) override {
    benchmark::DoNotOptimize(ScreenHash(screen));
  }
};

void BM_Render2000(benchmark::State& state) {
  const std::vector<OpRecord> records = FullDesign();
  RenderSettings settings;
  settings.display = static_cast<int>(state.range(0));
  for (auto _ : state) {
    RenderResult r = RenderMovie(EntryRows(), records, settings);
    benchmark::DoNotOptimize(r.picture.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Render2000)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_RenderHashes2000(benchmark::State& state) {
  const std::vector<OpRecord> records = FullDesign();
  Hashing hashing;
  RenderSettings settings;
  settings.watcher = &hashing;
  for (auto _ : state) {
    RenderResult r = RenderMovie(EntryRows(), records, settings);
    benchmark::DoNotOptimize(r.picture.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_RenderHashes2000)->Unit(benchmark::kMillisecond);

// Arg 0: the screen's size; 1: 1280x960.
void BM_Gif2000(benchmark::State& state) {
  const std::vector<OpRecord> records = FullDesign();
  const bool aspect = state.range(0) != 0;
  size_t bytes = 0;
  for (auto _ : state) {
    ReplayAnimation animation(aspect ? 1280 : 0, aspect ? 960 : 0);
    RenderSettings settings;
    settings.watcher = &animation;
    const RenderResult r = RenderMovie(EntryRows(), records, settings);
    std::string out, error;
    animation.Finish(r.picture.frame(), r.length, out, error);
    bytes = out.size();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["gif_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Gif2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
