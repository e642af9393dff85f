/*
 * Detects the best vector level, lets the environment lower but never raise it, and keeps the
 * result for the process.
 */
#include "platform/raster/simd_level.h"

#include <cstdlib>

namespace velmora::raster {

SimdLevel ProcessorSimdLevel() {
#if defined(__GNUC__) && defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
  return SimdLevel::Sse2;  // every x86-64 processor has SSE2
#elif defined(__SSE2__)
  // Decided by the build target alone, with no run-time check, so Avx2 is never reported here.
  return SimdLevel::Sse2;
#else
  return SimdLevel::Scalar;
#endif
}

SimdLevel ChooseSimdLevel(const char* setting, SimdLevel best) {
  if (setting == nullptr) return best;
  const std::string_view name(setting);
  // Names match exactly, so "AVX2" in capitals leaves this at best.
  SimdLevel asked = best;
  if (name == "scalar") {
    asked = SimdLevel::Scalar;
  } else if (name == "sse2") {
    asked = SimdLevel::Sse2;
  } else if (name == "avx2") {
    asked = SimdLevel::Avx2;
  }
  // Relies on the enumerators' ascending order: avx2 asked with best Sse2 gives Sse2.
  return asked < best ? asked : best;
}

SimdLevel ProcessSimdLevel() {
  // Made on the first call (thread-safe) and only read from then on.
  static const SimdLevel level = ChooseSimdLevel(std::getenv("VELMORA_SIMD"), ProcessorSimdLevel());
  return level;
}

std::string_view SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Scalar:
      return "scalar";
    case SimdLevel::Sse2:
      return "sse2";
    case SimdLevel::Avx2:
      return "avx2";
  }
  // Reached only by a value outside the enumerators.
  return "scalar";
}

}  // namespace velmora::raster
