// The speaker's sound: length, pitch, level, and ends that ramp from and
// to silence so that no tone clicks.
#include "host_support/tone_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace velmora {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int kRate = 48000;

// Everything the wave makes until it is silent, in device-sized pieces.
std::vector<int16_t> Play(ToneWave& wave, int extra = 0) {
  std::vector<int16_t> out;
  std::vector<int16_t> buffer(512);
  while (wave.pending() > 0) {
    wave.fill(buffer.data(), static_cast<int>(buffer.size()));
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  for (int i = 0; i < extra; ++i) out.push_back(0);
  return out;
}

TEST(ToneWave, LengthPitchAndLevel) {
  const struct {
    double hz;
    int ms;
  } cases[] = {{440, 100}, {1000, 55}, {150, 300}, {5000, 20}};
  for (const auto& c : cases) {
    ToneWave wave(kRate);
    wave.add(c.hz, milliseconds{c.ms});
    EXPECT_EQ(wave.pending(), int64_t{kRate} * c.ms / 1000) << c.hz;
    const std::vector<int16_t> out = Play(wave);
    // The sound is exactly as long as asked, then silence.
    const auto last = std::find_if(out.rbegin(), out.rend(), [](int16_t s) { return s != 0; });
    const auto sounding = static_cast<int64_t>(out.rend() - last);
    EXPECT_LE(sounding, int64_t{kRate} * c.ms / 1000) << c.hz;
    EXPECT_GE(sounding, int64_t{kRate} * c.ms / 1000 - kRate / 1000) << c.hz;
    // Full level between the ramps, a square wave of the asked pitch: a
    // rise through zero once a cycle.
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), ToneWave::kAmplitude) << c.hz;
    int rises = 0;
    for (std::size_t i = 1; i < out.size(); ++i) rises += out[i - 1] < 0 && out[i] > 0;
    const double cycles = c.hz * c.ms / 1000.0;
    EXPECT_NEAR(rises, cycles, 1.5) << c.hz;
  }
}

// From silence to full level (and back) only over the ramps: apart from
// the wave's own swing between the halves of a cycle, no step is larger
// than a ramp's. A ramp is 3 ms, or a quarter of a shorter tone.
TEST(ToneWave, StartsAndEndsWithoutAClick) {
  ToneWave wave(kRate);
  wave.add(440, milliseconds{60});
  wave.add(660, milliseconds{60});    // straight after: each has its ramps
  wave.add(880, microseconds{1500});  // 72 samples: ramps of 18
  const std::vector<int16_t> out = Play(wave, 10);
  const int fullRamp = static_cast<int>(kRate * ToneWave::kRampSeconds);
  const struct {
    std::size_t from, to;
    int ramp;
  } parts[] = {{1, 5760, fullRamp}, {5760, out.size(), 18}};
  for (const auto& part : parts) {
    const int largestStep = ToneWave::kAmplitude / part.ramp + 1;
    for (std::size_t i = part.from; i < part.to; ++i) {
      const bool swing = (out[i] > 0) != (out[i - 1] > 0) && out[i] != 0 && out[i - 1] != 0;
      if (!swing) {
        ASSERT_LE(std::abs(out[i] - out[i - 1]), largestStep) << "sample " << i;
      }
    }
  }
  // Each tone comes down to zero before the next rises from it.
  EXPECT_EQ(out.front(), 0);
  EXPECT_EQ(out[2880], 0);
  EXPECT_EQ(out[5760], 0);
  EXPECT_EQ(out.back(), 0);
}

TEST(ToneWave, InaudibleFrequenciesAreSilenceOfTheirLength) {
  for (const double hz : {0.0, 10.0, 30000.0, -5.0}) {
    ToneWave wave(kRate);
    wave.add(hz, milliseconds{50});
    EXPECT_EQ(wave.pending(), kRate / 20) << hz;
    const std::vector<int16_t> out = Play(wave);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; })) << hz;
  }
  ToneWave wave(kRate);
  wave.add(440, microseconds{0});
  wave.add(440, microseconds{-3});
  EXPECT_EQ(wave.pending(), 0);
}

TEST(ToneWave, ReportsWhereATonesFirstSampleIs) {
  ToneWave wave(kRate);
  std::vector<int16_t> buffer(100);
  EXPECT_EQ(wave.fill(buffer.data(), 100), -1);  // nothing queued
  wave.add(440, microseconds{1000});             // 48 samples
  wave.add(440, microseconds{1000});
  EXPECT_EQ(wave.fill(buffer.data(), 30), 0);
  EXPECT_EQ(wave.fill(buffer.data(), 30), 18);  // the second begins after the first's 48
  wave.clear();
  EXPECT_EQ(wave.pending(), 0);
  EXPECT_EQ(wave.fill(buffer.data(), 30), -1);
}

}  // namespace
}  // namespace velmora
