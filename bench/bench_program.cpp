// The program's beat and its replay: its making and display set-up, one
// pointer poll, the menu's opening, and the replay of 2000-record logs of
// four mixes (no pauses). The sizes of a Screen and a Program are counters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/entries.h"
#include "bench/bench_host.h"
#include "design/records.h"
#include "design/rose.h"
#include "history/replay.h"
#include "platform/screen.h"
#include "shell/first_menu.h"
#include "shell/pointer_poll.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace velmora {
namespace {

// The callers declare host before the program, so it is destroyed after it; keep that order, since
// the program goes on using the host.
std::unique_ptr<Program> Ready(bench::QuietHost& host, int display = 1) {
  auto p = std::make_unique<Program>(host, EntryRows());
  SetUpDisplay(*p, display);
  return p;
}

// A program made and its display set up, as at start-up.
void BM_StartUp(benchmark::State& state) {
  bench::QuietHost host;
  for (auto _ : state) {
    // The program is made and dropped inside the loop, so its destruction is timed along with its
    // making.
    auto p = Ready(host, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(p->screen.pixels());
  }
  // sizeof counts the objects' own bytes, not memory they may hold elsewhere.
  state.counters["screen_kb"] = static_cast<double>(sizeof(Screen)) / 1024;
  state.counters["program_kb"] = static_cast<double>(sizeof(Program)) / 1024;
}
BENCHMARK(BM_StartUp)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_PollPointer(benchmark::State& state) {
  bench::QuietHost host;
  auto p = Ready(host, static_cast<int>(state.range(0)));
  // QuietHost reports the same pointer state and no key each time, so every poll meets the same
  // input.
  for (auto _ : state) PollPointer(*p);
}
BENCHMARK(BM_PollPointer)->Arg(1)->Arg(2)->Arg(3);

void BM_OpenFirstMenu(benchmark::State& state) {
  bench::QuietHost host;
  auto p = Ready(host, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DrawMenu(*p, kFirstMenuRows, kFirstMenuStyle);
    p->screen.PutBlock(111, 44, p->MainBlock, PutAction::Overwrite);  // closed again
  }
}
BENCHMARK(BM_OpenFirstMenu)->Arg(1)->Arg(2)->Arg(3);

// The values double as benchmark arguments, cast back to Mix in BM_Replay, so reordering them
// changes which mix an argument such as 0 stands for.
enum Mix { Lines, Shapes, Fills, Roses };

void Fill(OperationLog& log, Mix mix) {
  for (int i = 0; i < 2000; ++i) {
    // Stepping by fixed factors spreads the points yet repeats exactly on each run. a and c lie in
    // 10 to 309, b and d in 10 to 189; i = 1 gives the line (47, 63) to (81, 39) in colour 2.
    const int16_t a = static_cast<int16_t>((i * 37) % 300 + 10);
    const int16_t b = static_cast<int16_t>((i * 53) % 180 + 10);
    const int16_t c = static_cast<int16_t>((i * 71) % 300 + 10);
    const int16_t d = static_cast<int16_t>((i * 29) % 180 + 10);
    switch (mix) {
      case Lines:
        log.Append(records::Line(a, b, c, d, i % 3 + 1));
        break;
      case Shapes:
        switch (i % 4) {
          case 0:
            log.Append(records::Box(a, b, c, d, 2));
            break;
          case 1:
            log.Append(records::FilledBox(a, b, a + 20, b + 15, 3));
            break;
          case 2:
            log.Append(records::Circle(a, b, i % 60 + 5, 1));
            break;
          default:
            log.Append(records::Ellipse(a, b, i % 60 + 5, 2, 30, 60));
        }
        break;
      case Fills:
        // A closed box, then a fill inside it, alternating paint colours.
        if (i % 2 == 0)
          log.Append(records::Box(a, b, a + 40, b + 30, 3));
        else
          log.Append(records::Paint(log.record(log.recordCount()).p1 + 5,
                                    log.record(log.recordCount()).p2 + 5, 3, i % 3, 3));
        break;
      case Roses:
        log.Append(records::Rose(160, 100, i % 60 + 10, 2, i % 7, 0));
        break;
    }
  }
}

void BM_Replay(benchmark::State& state) {
  bench::QuietHost host;
  auto p = Ready(host);
  Fill(p->log, static_cast<Mix>(state.range(0)));
  p->ReplaySpeed = -1;  // no pauses
  for (auto _ : state) {
    try {
      Redraw(*p);
    } catch (const Transfer&) {
    }
  }
  // Fill appends exactly one record per pass in each mix, hence the fixed 2000.
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Replay)->Arg(Lines)->Arg(Shapes)->Arg(Fills)->Arg(Roses)->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

void BM_RosePointsOnly(benchmark::State& state) {
  int64_t sum = 0;
  for (auto _ : state) {
    RosePoints(160, 100, 40, 5, [&](int64_t x, int64_t y) { sum += x + y; });
  }
  // Using the sum keeps the compiler from dropping the point calculation as dead work.
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RosePointsOnly);

void BM_RoseDrawn(benchmark::State& state) {
  Screen screen;
  screen.SetScreenMode(1);
  // A bare Screen, without SetUpDisplay, needs its mode and window set before drawing. The rose
  // has the same 160, 100, 40 and 5 as in BM_RosePointsOnly, so the gap between the two times is
  // mainly the drawing.
  screen.SetLogicalWindow(0, 0, 319, 199);
  for (auto _ : state) RoseRenderer(screen, 160, 100, 40, 2, 5);
}
BENCHMARK(BM_RoseDrawn);

}  // namespace
}  // namespace velmora
