// Movie files: reading and writing a full design of 2000 records.
#include <benchmark/benchmark.h>

#include <string>

#include "record/movie_file.h"
#include "record/operation_log.h"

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

}  // namespace
}  // namespace velmora
