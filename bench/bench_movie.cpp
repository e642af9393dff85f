// Movie files: reading and writing a full design of 2000 records; the
// zoomed redraw of such a design.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/entries.h"
#include "bench/bench_host.h"
#include "design/movie_file.h"
#include "design/operation_log.h"
#include "design/records.h"
#include "history/zoom.h"
#include "platform/screen.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace velmora {
namespace {

// A design of every kind, with coordinates all over the screen and a few
// letter texts, as a user's full log would hold.
OperationLog FullLog() {
  OperationLog log;
  for (int i = 0; i < OperationLog::kCapacity; ++i) {
    const auto v = [&](int k) { return static_cast<int16_t>((i * 37 + k * 101) % 320 - 5); };
    const int16_t kind = static_cast<int16_t>(i % 3 == 0 ? 1 : i % 23);
    log.AppendAll({kind, v(1), v(2), v(3), v(4), v(5), v(6), i % 10 == 6 ? "HELLO, WORLD" : "A"});
  }
  return log;
}

void BM_ReadMovie2000Lines(benchmark::State& state) {
  const std::string bytes = FormatMovie(FullLog());
  for (auto _ : state) {
    MovieReadResult result = ReadMovieBytes(bytes);
    benchmark::DoNotOptimize(result.records.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * OperationLog::kCapacity);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadMovie2000Lines)->Unit(benchmark::kMicrosecond);

void BM_FormatMovie2000Records(benchmark::State& state) {
  const OperationLog log = FullLog();
  for (auto _ : state) {
    std::string bytes = FormatMovie(log);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * OperationLog::kCapacity);
}
BENCHMARK(BM_FormatMovie2000Records)->Unit(benchmark::kMicrosecond);

// The bound case: a 10 MB line is skipped without being held.
void BM_ReadMovieTenMegabyteLine(benchmark::State& state) {
  const std::string bytes = std::string(10u << 20, 'x') + "\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(ReadMovieBytes(bytes).problems.size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadMovieTenMegabyteLine)->Unit(benchmark::kMillisecond);

// A drawing of 2000 records of the kinds zoom draws, with letters and block
// records among them (which it skips): lines, boxes, filled boxes, circles,
// ellipses, fills inside boxes and roses.
void ZoomDesign(OperationLog& log) {
  for (int i = 0; i < OperationLog::kCapacity; ++i) {
    const int16_t a = static_cast<int16_t>((i * 37) % 260 + 10);
    const int16_t b = static_cast<int16_t>((i * 53) % 150 + 10);
    switch (i % 10) {
      case 0:
      case 1:
      case 2:
        log.Append(records::Line(a, b, (a * 7) % 320, (b * 3) % 200, i % 3 + 1));
        break;
      case 3:
        log.Append(records::Box(a, b, a + 40, b + 30, 3));
        break;
      case 4:
        log.Append(records::Paint(a + 5, b + 5, 3, i % 3, 3));
        break;
      case 5:
        log.Append(records::FilledBox(a, b, a + 20, b + 15, 2));
        break;
      case 6:
        log.Append(records::Circle(a, b, i % 40 + 5, 1));
        break;
      case 7:
        log.Append(records::Ellipse(a, b, i % 40 + 5, 2, 30, 60));
        break;
      case 8:
        log.Append(records::Rose(a, b, i % 30 + 10, 3, i % 7, 0));
        break;
      default:
        log.Append({6, 0, 0, a, b, 0, 0, "TEXT"});
    }
  }
}

// Arg: 0 the top-left quarter (twice the size), 1 a window of 40 by 25
// (eight times).
void BM_ZoomedRedraw2000Records(benchmark::State& state) {
  bench::QuietHost host;
  auto p = std::make_unique<Program>(host, EntryRows());
  SetUpDisplay(*p, 1);
  ZoomDesign(p->log);
  const int size = state.range(0) == 0 ? 160 : 40;
  for (auto _ : state) {
    p->screen.ClearScreen();
    p->screen.SetLogicalWindow(100, 60, 100 + size, 60 + size * 5 / 8);
    DrawZoomed(*p);
  }
  state.SetItemsProcessed(state.iterations() * OperationLog::kCapacity);
}
BENCHMARK(BM_ZoomedRedraw2000Records)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
