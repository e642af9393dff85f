#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/timing.h"
#include "platform/window_geometry.h"

namespace velmora {
namespace {

using std::chrono::milliseconds;

constexpr int kMaxFramePixels = 640 * 200;

constexpr int kSampleRate = 44100;
constexpr int16_t kToneAmplitude = 2400;                     // about a fourteenth of full scale
constexpr int kToneChunk = 1024;                             // samples made and queued at a time
constexpr uint32_t kAudioAheadBytes = kSampleRate / 10 * 2;  // 100 ms of samples queued ahead
constexpr double kLowestToneHz = 20;
constexpr double kHighestToneHz = 20000;

// Waits draw a changed frame at most this often.
constexpr milliseconds kDrawInterval{16};
// While the program polls the pointer, hold() shows the screen about every
// 16 ms with the cross on it; the frames of the waits in between have no
// cross. So waits leave the window alone this long after a hold (with room
// for a late poll: drawing them would make the cross flicker).
constexpr milliseconds kHoldShowsFor{40};
// How long hold() gives the user at most: input ends it at once, so this
// only sets how often an idle program wakes (about 60 times a second).
constexpr milliseconds kHoldLength{15};
// How often a wait wakes to keep a tone's samples coming.
constexpr milliseconds kToneFeedInterval{20};
// More keys than this waiting unread means no one is reading them.
constexpr std::size_t kMaxQueuedKeys = 64;
// A short wait asks the window system for events only when it has not been
// asked for this long: the program makes a 1 ms wait after every mouse read,
// and a hold() about every 16 ms takes the events anyway.
constexpr milliseconds kPumpInterval{4};

KeyEvent Special(KeyEvent::Kind kind, int function = 0) {
  KeyEvent key;
  key.kind = kind;
  key.function = function;
  return key;
}

bool IsInputEvent(uint32_t type) {
  switch (type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_QUIT:
      return true;
    default:
      return false;
  }
}

}  // namespace

SdlHost::SdlHost()
    : drawnPixels_(kMaxFramePixels), converted_(kMaxFramePixels), samples_(kToneChunk) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  }
  // Nearest-neighbour scaling: the pixels stay sharp blocks.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");

  // The largest whole multiple of 320x240 that fits the usable area.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w / 320, usable.h / 240));
  }
  window_ = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                             240 * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, 160, 120);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) {
    const std::string error = SDL_GetError();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error("cannot open the window: " + error);
  }
  SDL_StartTextInput();

  // Without a sound device the tones are silent and still take their time.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ != 0) {
      SDL_PauseAudioDevice(audio_, 0);
    } else {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);  // its device-watching thread would only cost time
    }
  }

  draw();  // black until the program shows something
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  updateCursor(x, y);
}

SdlHost::~SdlHost() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlHost::present(const Frame& frame) {
  presented_ = frame;
  hasPresented_ = true;
  presentedChecked_ = false;
}

// mouse() and key() do not take events from the window system: the
// program reads them at every step, and asking the X server each time costs
// more than the whole idle program. The platform's waits after each read,
// and hold(), take the events; mouse() and key() report what they found.
MouseState SdlHost::mouse() {
  throwIfClosed();
  int windowX = 0, windowY = 0, width = 0, height = 0;
  const uint32_t pressed = SDL_GetMouseState(&windowX, &windowY);
  SDL_GetWindowSize(window_, &width, &height);
  WindowSize size{width, height, width, height};
  SDL_GetRendererOutputSize(renderer_, &size.drawableWidth, &size.drawableHeight);
  // A click quicker than the program's reads still shows as a press once.
  const int buttons = ((pressed & SDL_BUTTON_LMASK) != 0 ? 1 : 0) |
                      ((pressed & SDL_BUTTON_RMASK) != 0 ? 2 : 0) | pressedSinceRead_;
  pressedSinceRead_ = 0;
  return MapPointer(size, windowX, windowY, buttons);
}

std::optional<KeyEvent> SdlHost::key() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void SdlHost::tone(double frequencyHz, double ticks) {
  throwIfClosed();
  pollEvents();
  throwIfClosed();
  const Clock::time_point start = Clock::now();
  const std::chrono::microseconds length = timing::ToneLength(ticks);
  const bool audible = frequencyHz >= kLowestToneHz && frequencyHz <= kHighestToneHz;
  if (audio_ != 0 && audible) {
    toneSamplesLeft_ = (length.count() * kSampleRate + 500000) / 1000000;
    toneStep_ = frequencyHz / kSampleRate;
    tonePhase_ = 0;
    feedTone();
  }
  waitUntil(start + length);
  toneSamplesLeft_ = 0;
}

void SdlHost::wait(std::chrono::microseconds duration) {
  throwIfClosed();
  const Clock::time_point now = Clock::now();
  const Clock::time_point deadline = now + std::max(duration, std::chrono::microseconds{0});
  if (now - lastPump_ >= kPumpInterval) pollEvents();
  waitUntil(deadline);
}

void SdlHost::hold() {
  throwIfClosed();
  if (Clock::now() - lastPump_ >= kPumpInterval) pollEvents();
  throwIfClosed();
  drawIfChanged();
  lastHold_ = Clock::now();
  const Clock::time_point deadline = lastHold_ + kHoldLength;
  for (;;) {
    const auto remaining = deadline - Clock::now();
    if (remaining <= Clock::duration::zero()) return;
    const int timeoutMs =
        static_cast<int>(std::max<int64_t>(std::chrono::ceil<milliseconds>(remaining).count(), 1));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) return;
    const bool input = handle(event);
    throwIfClosed();
    if (input) {
      pollEvents();  // take the rest of a burst, then give the program its turn
      throwIfClosed();
      return;
    }
  }
}

void SdlHost::waitUntil(Clock::time_point deadline) {
  for (;;) {
    throwIfClosed();
    feedTone();
    Clock::time_point now = Clock::now();
    const bool frameWaiting = hasPresented_ && !presentedChecked_;
    const Clock::time_point drawFrom =
        std::max(lastDraw_ + kDrawInterval, lastHold_ + kHoldShowsFor);
    if (redrawNeeded_ || (frameWaiting && now >= drawFrom)) {
      drawIfChanged();
      now = Clock::now();
    }
    if (now >= deadline) return;

    Clock::time_point until = deadline;
    if (hasPresented_ && !presentedChecked_) until = std::min(until, drawFrom);
    if (toneSamplesLeft_ > 0) until = std::min(until, now + kToneFeedInterval);
    const auto remaining = until - now;
    if (remaining < milliseconds{1}) {
      // SDL waits in whole milliseconds; the rest of a short wait is a sleep.
      if (remaining > Clock::duration::zero()) std::this_thread::sleep_for(remaining);
      continue;
    }
    SDL_Event event;
    const int timeoutMs =
        static_cast<int>(std::chrono::duration_cast<milliseconds>(remaining).count());
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
      handle(event);
      pollEvents();
    } else {
      lastPump_ = Clock::now();
    }
  }
}

bool SdlHost::pollEvents() {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input = handle(event) || input;
  lastPump_ = Clock::now();
  return input;
}

bool SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_TEXTINPUT:
      // Printable ASCII only; the bytes of other characters are dropped.
      for (const char* c = event.text.text; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 32 && byte <= 126 && keys_.size() < kMaxQueuedKeys) {
          KeyEvent key;
          key.character = static_cast<char>(byte);
          keys_.push_back(key);
        }
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = event.key.keysym.sym;
      std::optional<KeyEvent> key;
      if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        key = Special(KeyEvent::Kind::Enter);
      } else if (sym == SDLK_BACKSPACE) {
        key = Special(KeyEvent::Kind::Backspace);
      } else if (sym == SDLK_ESCAPE) {
        key = Special(KeyEvent::Kind::Escape);
      } else if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        key = Special(KeyEvent::Kind::Function, static_cast<int>(sym - SDLK_F1) + 1);
      }
      if (key && keys_.size() < kMaxQueuedKeys) keys_.push_back(*key);
      break;
    }
    case SDL_MOUSEMOTION:
      updateCursor(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) pressedSinceRead_ |= 1;
      if (event.button.button == SDL_BUTTON_RIGHT) pressedSinceRead_ |= 2;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
          redrawNeeded_ = true;
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          updateCursor(x, y);
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          redrawNeeded_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The texture is gone with the device; make it again.
      texture_ = nullptr;
      textureWidth_ = 0;
      textureHeight_ = 0;
      redrawNeeded_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redrawNeeded_ = true;
      break;
    default:
      break;
  }
  return IsInputEvent(event.type);
}

void SdlHost::throwIfClosed() const {
  if (closed_) throw HostShutdown{};
}

void SdlHost::drawIfChanged() {
  if (!redrawNeeded_) {
    if (!hasPresented_ || presentedChecked_) return;
    const Frame& f = presented_;
    const bool same = f.width == drawn_.width && f.height == drawn_.height &&
                      f.paletteSize == drawn_.paletteSize && f.palette == drawn_.palette &&
                      std::memcmp(f.pixels, drawnPixels_.data(),
                                  static_cast<std::size_t>(f.width) * f.height) == 0;
    presentedChecked_ = true;
    if (same) return;
  }
  draw();
}

void SdlHost::draw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const Frame& f = presented_;
  const int count = f.width * f.height;
  if (hasPresented_ && f.pixels != nullptr && count > 0 && count <= kMaxFramePixels) {
    if (texture_ == nullptr || textureWidth_ != f.width || textureHeight_ != f.height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   f.width, f.height);
      textureWidth_ = texture_ != nullptr ? f.width : 0;
      textureHeight_ = texture_ != nullptr ? f.height : 0;
    }
    if (texture_ != nullptr) {
      ConvertFrame(f, converted_.data());
      SDL_UpdateTexture(texture_, nullptr, converted_.data(), f.width * 4);
      int outputWidth = 0, outputHeight = 0;
      SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
      const PictureRect picture = FitPicture(outputWidth, outputHeight);
      const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
      SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    std::memcpy(drawnPixels_.data(), f.pixels, static_cast<std::size_t>(count));
    drawn_ = f;
    presentedChecked_ = true;
  }
  SDL_RenderPresent(renderer_);
  redrawNeeded_ = false;
  lastDraw_ = Clock::now();
}

void SdlHost::updateCursor(int windowX, int windowY) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const PictureRect p = FitPicture(width, height);
  const bool overPicture =
      windowX >= p.x && windowX < p.x + p.width && windowY >= p.y && windowY < p.y + p.height;
  // The program draws its own cross over the picture; over the bars the
  // desktop's pointer shows where the mouse is.
  if (overPicture == cursorShown_) {
    cursorShown_ = !overPicture;
    SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
  }
}

void SdlHost::feedTone() {
  if (audio_ == 0) return;
  while (toneSamplesLeft_ > 0 && SDL_GetQueuedAudioSize(audio_) < kAudioAheadBytes) {
    const int count = static_cast<int>(std::min<int64_t>(toneSamplesLeft_, kToneChunk));
    for (int i = 0; i < count; ++i) {
      samples_[static_cast<std::size_t>(i)] = tonePhase_ < 0.5 ? kToneAmplitude : -kToneAmplitude;
      tonePhase_ += toneStep_;
      if (tonePhase_ >= 1) tonePhase_ -= 1;
    }
    SDL_QueueAudio(audio_, samples_.data(), static_cast<uint32_t>(count) * 2);
    toneSamplesLeft_ -= count;
  }
}

}  // namespace velmora
