/*
 * Times whole RenderMovie() calls, run without a watcher, then reduces the times to a median and a
 * minimum and formats them as one line.
 */
#include "render/render_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace velmora::render {

BenchTimes MedianAndMinimum(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  if (n == 0) return {};
  // An even count averages the middle two: 1, 2, 3 and 4 ms give 2.5 ms.
  const double median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  return {median, ms.front()};
}

std::vector<double> TimeRenders(EntryTable entries, const std::vector<OpRecord>& records,
                                int display, int renders) {
  std::vector<double> ms;
  // The cast would turn a negative count into a huge size, so it is raised to 0 first.
  ms.reserve(static_cast<size_t>(std::max(renders, 0)));
  RenderSettings settings;
  settings.display = display;
  for (int i = 0; i < renders; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const RenderResult result = RenderMovie(entries, records, settings);
    const auto end = std::chrono::steady_clock::now();
    (void)result;
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return ms;
}

std::string BenchLine(const std::string& input, int renders, int records, const BenchTimes& times) {
  char numbers[160];
  // The rate follows the median: 500 records in 250 ms make 2000 records/s, and a median of 0
  // gives 0 rather than a division by zero.
  std::snprintf(numbers, sizeof numbers,
                ": %d renders of %d records: median %.3f ms, minimum %.3f ms, %.0f records/s\n",
                renders, records, times.medianMs, times.minimumMs,
                times.medianMs > 0 ? records / (times.medianMs / 1000.0) : 0.0);
  return input + numbers;
}

}  // namespace velmora::render
