// The second menu's opening and the block transforms at their largest:
// mirrors and doublings over the whole drawing area, and a 2000-record
// replay of block records (no pauses).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/entries.h"
#include "bench/bench_host.h"
#include "blocks/second_menu.h"
#include "design/kinds.h"
#include "design/records.h"
#include "history/replay.h"
#include "platform/screen.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace velmora {
namespace {

// The bars give the transforms and the menu something to work on: 40 of them, 6 pixels wide with
// gaps of 2. The last, i = 39, spans columns 312 to 317 in colour 39 % 15 + 1 = 10; no bar gets
// colour 0.
std::unique_ptr<Program> Ready(bench::QuietHost& host, int display) {
  auto p = std::make_unique<Program>(host, EntryRows());
  SetUpDisplay(*p, display);
  for (int i = 0; i < 40; ++i) p->screen.FillBox(8 * i, 8, 8 * i + 5, 196, i % 15 + 1);
  return p;
}

void BM_OpenSecondMenu(benchmark::State& state) {
  bench::QuietHost host;
  auto p = Ready(host, static_cast<int>(state.range(0)));
  // Saved before a menu is drawn, from the same corner the loop puts it back at, so each pass
  // opens the menu over the bars and not over the last menu.
  p->screen.GetBlock(111, 44, 208, 157, p->MainBlock);
  for (auto _ : state) {
    DrawMenu(*p, kSecondMenuRows, kSecondMenuStyle);
    p->screen.PutBlock(111, 44, p->MainBlock, PutAction::Overwrite);  // put back
  }
}
BENCHMARK(BM_OpenSecondMenu)->Arg(1)->Arg(2)->Arg(3);

// One transform over the largest region the pointer can give, (4, 8) to
// (315, 196), corners in the asked order, repeated on what it leaves.
void BM_Transform(benchmark::State& state, OpRecord record) {
  bench::QuietHost host;
  auto p = Ready(host, static_cast<int>(state.range(0)));
  for (auto _ : state) DrawRecord(p->drawTarget(), record);
}
BENCHMARK_CAPTURE(BM_Transform, MirrorHorizontal, records::Mirror(false, 315, 196, 4, 8))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Transform, MirrorVertical, records::Mirror(true, 315, 196, 4, 8))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Transform, DoubleHorizontal, records::Double(false, 315, 196, 4, 8))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Transform, DoubleVertical, records::Double(true, 315, 196, 4, 8))
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMicrosecond);

void BM_ReplayBlockRecords(benchmark::State& state) {
  bench::QuietHost host;
  auto p = Ready(host, static_cast<int>(state.range(0)));
  OperationLog& log = p->log;
  // A pass appends eleven records and the count is tested only between passes: 181 passes give
  // 1991, so a 182nd runs. Within a pass the lift must precede its steps and stamp, and the
  // capture the show that names the same 2.
  for (int i = 0; log.recordCount() < 2000; ++i) {
    // a stays within 20 to 219 and b within 20 to 139, so the farthest corner, (a + 60, b + 50),
    // is at most (279, 189).
    const int a = (i * 37) % 200 + 20, b = (i * 53) % 120 + 20;
    log.Append(records::FilledBox(a, b, a + 30, b + 20, i % 3 + 1));
    log.Append(records::Mirror(i % 2 == 1, a + 60, b + 50, a, b));
    log.Append(records::Double(i % 2 == 1, a + 40, b + 30, a, b));
    log.Append(records::BlockLift(a + 40, b + 30, a, b));
    for (int k = 0; k < 4; ++k) log.Append(records::BlockStep(a + 10 * k, b));
    log.Append(records::BlockStamp(a + 40, b));
    log.Append(records::FrameCapture(2, a + 20, b + 20, a, b));
    log.Append(records::FrameShow(2, 0, 0, b, a / 2));
  }
  p->ReplaySpeed = -1;  // no pauses
  for (auto _ : state) {
    // Redraw can leave by throwing Transfer; caught here it ends only this pass, not the whole
    // benchmark.
    try {
      Redraw(*p);
    } catch (const Transfer&) {
    }
  }
  state.SetItemsProcessed(state.iterations() * log.recordCount());
}
BENCHMARK(BM_ReplayBlockRecords)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
