#pragma once
// The speaker's sound: square-wave tones one after another, each ramped in
// and out over a few milliseconds so that it starts and stops without a
// click. Made sample by sample as a sound device asks for them; the SDL
// speaker runs this on its audio thread.
#include <chrono>
#include <cstdint>
#include <deque>

namespace velmora {

class ToneWave {
 public:
  // About an eighth of full scale: clearly heard, never harsh.
  static constexpr int kAmplitude = 4000;
  // Each end of a tone ramps over this long (over a quarter of a shorter tone).
  static constexpr double kRampSeconds = 0.003;
  static constexpr double kLowestHz = 20;
  static constexpr double kHighestHz = 20000;

  explicit ToneWave(int sampleRate);

  // Queues a tone after those not yet played. Frequencies outside what can
  // be heard (or played at this rate) are silence of that length.
  void add(double frequencyHz, std::chrono::microseconds length);
  // Drops every tone not yet played (the device stalled: old tones would
  // only come late).
  void clear();
  // Samples queued and not yet made.
  int64_t pending() const { return pending_; }

  // The next `count` samples: the queued tones, then silence. Returns how
  // many samples into `out` the first tone that began here began, or -1
  // when none did.
  int fill(int16_t* out, int count);

 private:
  struct Tone {
    double step = 0;      // cycles per sample; 0: silence
    int64_t samples = 0;  // length
    int64_t done = 0;     // samples made so far
  };

  int rate_;
  int64_t rampSamples_;
  std::deque<Tone> queue_;
  int64_t pending_ = 0;
  double phase_ = 0;
};

}  // namespace velmora
