#pragma once
// The speaker through SDL audio: the tones of host_support/tone_wave.h, made
// on the audio thread as the device asks, so that a tone starts within one
// short device buffer of the call.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host_support/tone_wave.h"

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

  // Queues a tone after those still playing.
  void play(double frequencyHz, std::chrono::microseconds length);

  // For measuring: how long after its play() call the first sample of the
  // last tone was made, plus the device buffer it went into (the longest
  // it then waits to be heard); negative while it has not started.
  std::chrono::microseconds lastLatency() const;
  int sampleRate() const { return rate_; }
  int bufferSamples() const { return bufferSamples_; }

 private:
  static void Fill(void* self, uint8_t* stream, int bytes);

  uint32_t device_ = 0;  // SDL_AudioDeviceID
  std::string error_;
  int rate_ = 48000;
  int bufferSamples_ = 0;
  // Touched by the audio thread: only with the device locked.
  std::unique_ptr<ToneWave> wave_;
  uint64_t requestedAt_ = 0;  // SDL performance counter at the last play()
  bool started_ = true;       // the last tone played has begun
  std::atomic<int64_t> lastLatencyUs_{-1};
};

}  // namespace velmora
