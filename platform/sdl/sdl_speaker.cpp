#include "platform/sdl/sdl_speaker.h"

#include <SDL.h>

#include <cmath>

namespace velmora {
namespace {

// A device buffer of this many samples is a little over 10 ms at 48 kHz.
constexpr int kWantedBufferSamples = 512;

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
  wave_ = std::make_unique<ToneWave>(rate_);
  SDL_PauseAudioDevice(device_, 0);
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::play(double frequencyHz, std::chrono::microseconds length) {
  if (device_ == 0 || length.count() <= 0) return;
  SDL_LockAudioDevice(device_);
  // The program waits out each tone, so more than a second queued means
  // the device has stalled: start afresh rather than play old tones late.
  if (wave_->pending() > rate_) wave_->clear();
  wave_->add(frequencyHz, length);
  requestedAt_ = SDL_GetPerformanceCounter();
  started_ = false;
  SDL_UnlockAudioDevice(device_);
}

std::chrono::microseconds SdlSpeaker::lastLatency() const {
  return std::chrono::microseconds{lastLatencyUs_.load()};
}

void SdlSpeaker::Fill(void* self, uint8_t* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  const int count = bytes / static_cast<int>(sizeof(int16_t));
  const int began = speaker.wave_->fill(reinterpret_cast<int16_t*>(stream), count);
  // The program waits out each tone, so a tone that begins here is the
  // one asked for last.
  if (!speaker.started_ && began >= 0) {
    const double waited = static_cast<double>(SDL_GetPerformanceCounter() - speaker.requestedAt_) /
                          static_cast<double>(SDL_GetPerformanceFrequency());
    const double buffer = static_cast<double>(count) / speaker.rate_;
    speaker.lastLatencyUs_ = std::llround((waited + buffer) * 1e6);
    speaker.started_ = true;
  }
}

}  // namespace velmora
