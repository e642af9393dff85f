#pragma once
// How long the program's counted pauses last on a host. This is the one
// place that turns counts (pixel calls, empty counting steps, tone ticks)
// into time; both hosts use it.
#include <chrono>
#include <cmath>
#include <cstdint>

namespace velmora::timing {

using Microseconds = std::chrono::microseconds;

// One pixel call of the pause a drawing or block tool makes after a shape
// (a run of SetPixel or ResetPixel, ButtonDelay + 1 of them, or
// ButtonDelay / 2 for the line). Long enough that a click held up to
// 150 ms makes one shape at the start-up ButtonDelay of 30 (the line's 15
// calls last 180 ms), short enough that a button held a second repeats the
// shape three times (31 calls, 372 ms); the pauses keep their proportion
// to ButtonDelay.
inline constexpr Microseconds kToolPauseStep{12'000};
// One pixel call of the other counted pauses: the replay's (so that a
// redraw keeps its pace) and the move drag's (so that the block follows
// the hand, as the copy drag's count does).
inline constexpr Microseconds kPixelPauseStep{500};
// One step of an empty counting loop.
inline constexpr Microseconds kEmptyCountStep{20};
// One step of the pass wait of a pop-up menu's tracking loop: the first
// menu counts 501 a pass, the second 801, so that a pass with its mouse
// read lasts about 90 ms in either and the highlight moves at a pace a
// hand can follow (twelve items in about 1.1 s).
inline constexpr Microseconds kFirstMenuPassStep{178};
inline constexpr Microseconds kSecondMenuPassStep{111};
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
inline Microseconds EmptyCount(int64_t steps, Microseconds step = kEmptyCountStep) {
  return steps > 0 ? step * steps : Microseconds{0};
}
// Length of a tone of `ticks` clock ticks (fractions allowed, negative is none).
inline Microseconds ToneLength(double ticks) {
  if (!(ticks > 0)) return Microseconds{0};
  double us = ticks * 1e6 / kTicksPerSecond;
  if (us > 3.6e9) us = 3.6e9;  // an hour is more than any tone the program asks for
  return Microseconds{static_cast<int64_t>(std::llround(us))};
}

}  // namespace velmora::timing
