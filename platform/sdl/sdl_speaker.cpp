#include "platform/sdl/sdl_speaker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// About an eighth of full scale: clearly heard, never harsh.
constexpr double kAmplitude = 4000;
// Ramps at each end of a tone (or a quarter of a shorter tone).
constexpr double kRampSeconds = 0.003;
// A device buffer of this many samples is a little over 10 ms at 48 kHz.
constexpr int kWantedBufferSamples = 512;
constexpr double kLowestHz = 20;
constexpr double kHighestHz = 20000;

}  // namespace

SdlSpeaker::SdlSpeaker() {
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kWantedBufferSamples;
  want.callback = &SdlSpeaker::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    error_ = SDL_GetError();
    return;
  }
  rate_ = have.freq > 0 ? have.freq : want.freq;
  bufferSamples_ = have.samples;
  rampSamples_ = std::max(1, static_cast<int>(std::lround(rate_ * kRampSeconds)));
  SDL_PauseAudioDevice(device_, 0);
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::play(double frequencyHz, std::chrono::microseconds length) {
  if (device_ == 0 || length.count() <= 0) return;
  Tone tone;
  tone.samples = (length.count() * rate_ + 500000) / 1000000;
  if (frequencyHz >= kLowestHz && frequencyHz <= std::min(kHighestHz, rate_ / 2.0)) {
    tone.step = frequencyHz / rate_;
  }
  tone.requestedAt = SDL_GetPerformanceCounter();
  SDL_LockAudioDevice(device_);
  // The program waits out each tone, so more than a second queued means
  // the device has stalled: start afresh rather than play old tones late.
  if (queuedSamples_ > rate_) {
    queue_.clear();
    queuedSamples_ = 0;
  }
  queue_.push_back(tone);
  queuedSamples_ += tone.samples;
  SDL_UnlockAudioDevice(device_);
}

std::chrono::microseconds SdlSpeaker::lastLatency() const {
  return std::chrono::microseconds{lastLatencyUs_.load()};
}

void SdlSpeaker::Fill(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlSpeaker*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                       bytes / static_cast<int>(sizeof(int16_t)));
}

void SdlSpeaker::fill(int16_t* out, int count) {
  int i = 0;
  while (i < count) {
    if (queue_.empty()) {
      std::fill(out + i, out + count, int16_t{0});
      return;
    }
    Tone& tone = queue_.front();
    if (tone.done == 0) {
      const uint64_t now = SDL_GetPerformanceCounter();
      const double waited =
          static_cast<double>(now - tone.requestedAt) / SDL_GetPerformanceFrequency();
      const double buffer = static_cast<double>(count) / rate_;
      lastLatencyUs_ = static_cast<int64_t>(std::lround((waited + buffer) * 1e6));
    }
    const int64_t ramp = std::min<int64_t>(rampSamples_, std::max<int64_t>(tone.samples / 4, 1));
    for (; i < count && tone.done < tone.samples; ++i, ++tone.done) {
      if (tone.step == 0) {
        out[i] = 0;
        continue;
      }
      const int64_t fromEnd = tone.samples - 1 - tone.done;
      const double envelope = std::min(
          {1.0, static_cast<double>(tone.done) / ramp, static_cast<double>(fromEnd) / ramp});
      const double level = phase_ < 0.5 ? kAmplitude : -kAmplitude;
      out[i] = static_cast<int16_t>(std::lround(level * envelope));
      phase_ += tone.step;
      if (phase_ >= 1) phase_ -= 1;
    }
    if (tone.done >= tone.samples) {
      queuedSamples_ -= tone.samples;
      queue_.pop_front();
      phase_ = 0;
    }
  }
}

}  // namespace velmora
