#pragma once
// The vector level the raster engine works at. Every routine that has
// vector forms takes the level and runs the form of that level, so one
// setting chooses them all: the environment variable VELMORA_SIMD
// (scalar, sse2 or avx2), read once, on the first use, and fixed for the
// rest of the process. Without it, or with a name it does not know, the
// level is the best the processor has; a level the processor lacks falls
// back to the best below it.
#include <cstdint>
#include <string_view>

namespace velmora::raster {

// In order: each level runs everything the ones below it run.
enum class SimdLevel : uint8_t { Scalar, Sse2, Avx2 };

// The best level this processor runs.
SimdLevel ProcessorSimdLevel();
// The level a setting asks for (null: none), held to `best`.
SimdLevel ChooseSimdLevel(const char* setting, SimdLevel best);
// The process's level, from VELMORA_SIMD (see above). The one process-wide
// setting of the engine: made once, never changed.
SimdLevel ProcessSimdLevel();

std::string_view SimdLevelName(SimdLevel level);

}  // namespace velmora::raster
