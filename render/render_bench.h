#pragma once
// velmora-render --bench: a movie rendered again and again, timed on the
// machine's steady clock.
#include <string>
#include <vector>

#include "render/render.h"

namespace velmora::render {

struct BenchTimes {
  double medianMs = 0;
  double minimumMs = 0;
};

// The median and the minimum of some times (at least one).
BenchTimes MedianAndMinimum(std::vector<double> ms);

// The milliseconds of each of `renders` renders of `records` in `display`.
std::vector<double> TimeRenders(EntryTable entries, const std::vector<OpRecord>& records,
                                int display, int renders);

// "INPUT: N renders of R records: median M ms, minimum M ms, S records/s".
std::string BenchLine(const std::string& input, int renders, int records, const BenchTimes& times);

}  // namespace velmora::render
