#pragma once
// The speaker: square-wave tones through SDL audio, one after another as
// the program asks for them, each ramped in and out over a few
// milliseconds so that it starts and stops without a click. The audio
// thread makes the samples as the device asks, so a tone starts within
// one short device buffer of the call.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

namespace velmora {

class SdlSpeaker {
 public:
  // Opens the default audio device (SDL's audio must be initialised).
  // Without one, available() is false and tones are silent.
  SdlSpeaker();
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  bool available() const { return device_ != 0; }
  // Why there is no device (SDL's message), when there is none.
  const std::string& error() const { return error_; }

  // Queues a tone after those still playing. Frequencies outside what can
  // be heard (or played at the device's rate) are silence of that length.
  void play(double frequencyHz, std::chrono::microseconds length);

  // For measuring: how long after its play() call the first sample of the
  // last tone was made, plus the device buffer it went into (the longest
  // it then waits to be heard); negative while it has not started.
  std::chrono::microseconds lastLatency() const;
  int sampleRate() const { return rate_; }
  int bufferSamples() const { return bufferSamples_; }

 private:
  struct Tone {
    double step = 0;           // cycles per sample; 0: silence
    int64_t samples = 0;       // length
    int64_t done = 0;          // samples made so far
    uint64_t requestedAt = 0;  // SDL performance counter at play()
  };

  static void Fill(void* self, uint8_t* stream, int bytes);
  void fill(int16_t* out, int count);

  uint32_t device_ = 0;  // SDL_AudioDeviceID
  std::string error_;
  int rate_ = 48000;
  int bufferSamples_ = 0;
  int rampSamples_ = 0;
  // Touched by the audio thread: only with the device locked.
  std::deque<Tone> queue_;
  int64_t queuedSamples_ = 0;
  double phase_ = 0;
  std::atomic<int64_t> lastLatencyUs_{-1};
};

}  // namespace velmora
