// The one setting of the raster engine's vector level: VELMORA_SIMD's
// value, held to what the processor runs.
#include "platform/raster/simd_level.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace velmora::raster {
namespace {

TEST(SimdLevel, TheSettingChoosesALevelTheProcessorRuns) {
  using L = SimdLevel;
  struct Case {
    const char* setting;  // null: not set
    L best, chosen;
  };
  const Case cases[] = {
      {nullptr, L::Avx2, L::Avx2},    {nullptr, L::Sse2, L::Sse2},
      {"scalar", L::Avx2, L::Scalar}, {"sse2", L::Avx2, L::Sse2},
      {"avx2", L::Avx2, L::Avx2},     {"avx2", L::Sse2, L::Sse2},  // the best below
      {"sse2", L::Scalar, L::Scalar}, {"avx2", L::Scalar, L::Scalar},
      {"", L::Avx2, L::Avx2},         {"AVX2", L::Sse2, L::Sse2},  // unknown: the best
      {"avx512", L::Avx2, L::Avx2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting == nullptr ? "(not set)" : c.setting);
    EXPECT_EQ(ChooseSimdLevel(c.setting, c.best), c.chosen);
  }
}

// The suites that compare the fast paths with the plain ones run again
// with VELMORA_SIMD set (see CMakeLists.txt): the level they run at must be
// the one asked for.
TEST(SimdLevel, TheProcessRunsAtTheLevelAskedFor) {
  const SimdLevel level = ProcessSimdLevel();
  EXPECT_EQ(level, ChooseSimdLevel(std::getenv("VELMORA_SIMD"), ProcessorSimdLevel()));
  EXPECT_LE(level, ProcessorSimdLevel());
  EXPECT_EQ(ProcessSimdLevel(), level);  // fixed once made
  std::cout << "raster engine at " << SimdLevelName(level) << "\n";
}

}  // namespace
}  // namespace velmora::raster
