/*
 * Turns queued tones into signed 16-bit samples. add() appends a tone, measured in samples, and
 * fill() uses up the queue from the front, carrying a half-made tone over to the next call through
 * its done count and the shared phase. Nothing here locks, so calls from different threads have to
 * be kept apart by the caller.
 */
#include "host_support/tone_wave.h"

#include <algorithm>
#include <cmath>

namespace velmora {

ToneWave::ToneWave(int sampleRate)
    : rate_(std::max(sampleRate, 1)),
      rampSamples_(std::max<int64_t>(1, std::llround(rate_ * kRampSeconds))) {}

void ToneWave::add(double frequencyHz, std::chrono::microseconds length) {
  if (length.count() <= 0) return;
  Tone tone;
  // Rounded to the nearest sample: 1000 microseconds at 44100 Hz is 44.1, so 44.
  tone.samples = (length.count() * rate_ + 500000) / 1000000;
  if (tone.samples <= 0) return;
  if (frequencyHz >= kLowestHz && frequencyHz <= std::min(kHighestHz, rate_ / 2.0)) {
    tone.step = frequencyHz / rate_;
  }
  queue_.push_back(tone);
  pending_ += tone.samples;
}

void ToneWave::clear() {
  queue_.clear();
  pending_ = 0;
  phase_ = 0;
}

int ToneWave::fill(int16_t* out, int count) {
  int began = -1;
  int i = 0;
  while (i < count) {
    if (queue_.empty()) {
      std::fill(out + i, out + count, int16_t{0});
      return began;
    }
    Tone& tone = queue_.front();
    // A tone carried over from an earlier call has done above 0 and is not reported again; a
    // silent tone counts as begun.
    if (tone.done == 0 && began < 0) began = i;
    // At 48000 Hz the ramp is 144 samples, but a tone of 400 samples ramps over 100.
    const int64_t ramp = std::min(rampSamples_, std::max<int64_t>(tone.samples / 4, 1));
    for (; i < count && tone.done < tone.samples; ++i, ++tone.done, --pending_) {
      if (tone.step == 0) {
        out[i] = 0;
        continue;
      }
      // Rising over the first ramp, falling over the last: the tone starts
      // and ends at zero whatever the phase.
      const int64_t fromEnd = tone.samples - 1 - tone.done;
      const double envelope = std::min(
          {1.0, static_cast<double>(tone.done) / ramp, static_cast<double>(fromEnd) / ramp});
      const double level = phase_ < 0.5 ? kAmplitude : -kAmplitude;
      out[i] = static_cast<int16_t>(std::lround(level * envelope));
      phase_ += tone.step;
      if (phase_ >= 1) phase_ -= 1;
    }
    if (tone.done >= tone.samples) {
      queue_.pop_front();
      phase_ = 0;
    }
  }
  return began;
}

}  // namespace velmora
