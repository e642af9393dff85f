// The program's pace as a user feels it, on the script host's virtual
// clock: how long the redraw of a 2000-record design takes at replay
// speed 1 (the redraw of both buttons, F10 and a load), for the five seeded
// mixes in each display. The figure is the clock's seconds per redraw
// ("clock_s"); the wall time beside it is only the program's own work.
//
//   bench_pace --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/entries.h"
#include "bench/replay_designs.h"
#include "history/replay.h"
#include "platform/script/script.h"
#include "platform/script/script_host.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace velmora {
namespace {

using bench::MakeDesign;
using bench::Mix;

// A script that only lets time pass (an hour, the longest wait): the clock
// runs as the program waits.
Script LongWait() {
  Script script;
  std::string error;
  if (!ParseScript("wait 3600000\n", "pace", script, error)) std::abort();
  return script;
}

void BM_RedrawAtSpeedOne(benchmark::State& state) {
  const Mix mix = static_cast<Mix>(state.range(0));
  const int display = static_cast<int>(state.range(1));
  double clockSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ScriptHost host(LongWait());
    auto p = std::make_unique<Program>(host, EntryRows());
    SetUpDisplay(*p, display);
    MakeDesign(p->log, mix, p->profile.topColour, p->profile.screenMode);
    p->ReplaySpeed = 1;
    const auto before = host.clock();
    state.ResumeTiming();
    try {
      Redraw(*p);
    } catch (const Transfer&) {
      // Redraw ends by entering the line tool.
    }
    clockSeconds = static_cast<double>((host.clock() - before).count()) / 1e6;
  }
  state.counters["clock_s"] = clockSeconds;
  static constexpr const char* kNames[] = {"lines", "shapes", "fills", "mixed", "roses"};
  state.SetLabel(std::string(kNames[mix]) + ", display " + std::to_string(display));
}
BENCHMARK(BM_RedrawAtSpeedOne)
    ->ArgsProduct({{bench::Lines, bench::Shapes, bench::Fills, bench::Mixed, bench::Roses},
                   {1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
