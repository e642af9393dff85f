// The replay of whole designs: 2000 records of five seeded mixes, replayed
// by the program's own Redraw with no pauses (ReplaySpeed -1), the
// remaining count included, in each of the three displays. Figures are
// milliseconds per replay and records per second.
//
//   bench_replay --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/entries.h"
#include "bench/bench_host.h"
#include "bench/replay_designs.h"
#include "history/replay.h"
#include "platform/screen.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace velmora {
namespace {

using bench::kRecords;
using bench::MakeDesign;
using bench::Mix;

// Arguments: the mix and the display choice (1 four colours, 2 black and
// white at 640, 3 sixteen colours).
void BM_Replay(benchmark::State& state) {
  const Mix mix = static_cast<Mix>(state.range(0));
  const int display = static_cast<int>(state.range(1));
  bench::QuietHost host;
  auto p = std::make_unique<Program>(host, EntryRows());
  SetUpDisplay(*p, display);
  MakeDesign(p->log, mix, p->profile.topColour, p->profile.screenMode);
  p->ReplaySpeed = -1;  // no pauses
  for (auto _ : state) {
    try {
      Redraw(*p);
    } catch (const Transfer&) {
      // Redraw ends by entering the line tool.
    }
    benchmark::DoNotOptimize(p->screen.pixels());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  static constexpr const char* kNames[] = {"lines", "shapes", "fills", "mixed", "roses"};
  state.SetLabel(std::string(kNames[mix]) + ", display " + std::to_string(display));
}
BENCHMARK(BM_Replay)
    ->ArgsProduct({{bench::Lines, bench::Shapes, bench::Fills, bench::Mixed, bench::Roses},
                   {1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
