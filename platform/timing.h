#pragma once
// How long the program's counted pauses last on a host. This is the one
// place that turns counts (pixel calls, empty counting steps, tone ticks)
// into time; both hosts use it.
#include <chrono>
#include <cmath>
#include <cstdint>

namespace velmora::timing {

using Microseconds = std::chrono::microseconds;

// One pixel call of a counted pause (a run of SetPixel or ResetPixel).
inline constexpr Microseconds kPixelPauseStep{500};
// One step of an empty counting loop.
inline constexpr Microseconds kEmptyCountStep{20};
// One cell of the title banner.
inline constexpr Microseconds kBannerCell{2000};
// A mouse read, or a keyboard read that finds no key: keeps every loop
// that only reads input moving forward in time.
inline constexpr Microseconds kDeviceRead{1000};
// How long a message stays on the top row (its tone included).
inline constexpr Microseconds kTopRowMessage{2'000'000};
// The speaker's clock: 18.2 ticks a second.
inline constexpr double kTicksPerSecond = 18.2;

inline Microseconds PixelPause(int64_t steps) {
  return steps > 0 ? kPixelPauseStep * steps : Microseconds{0};
}
inline Microseconds EmptyCount(int64_t steps) {
  return steps > 0 ? kEmptyCountStep * steps : Microseconds{0};
}
// Length of a tone of `ticks` clock ticks (fractions allowed, negative is none).
inline Microseconds ToneLength(double ticks) {
  if (!(ticks > 0)) return Microseconds{0};
  double us = ticks * 1e6 / kTicksPerSecond;
  if (us > 3.6e9) us = 3.6e9;  // an hour is more than any tone the program asks for
  return Microseconds{static_cast<int64_t>(std::llround(us))};
}

}  // namespace velmora::timing
