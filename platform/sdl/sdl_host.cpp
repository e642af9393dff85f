#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "host_support/screenshot.h"
#include "host_support/window_geometry.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_view.h"
#include "platform/timing.h"

namespace velmora {
namespace {

using std::chrono::milliseconds;

// Waits draw a changed frame at most this often while the user is at
// work (there was input in the last kActiveFor), and at 25 frames a second
// when the program only runs on while the user watches (the title banner,
// a slow replay): each frame drawn costs the window system a round trip,
// the most of what a waiting program costs.
constexpr milliseconds kDrawInterval{16};
constexpr milliseconds kWatchedInterval{40};
constexpr milliseconds kActiveFor{500};
// While the program polls the pointer, hold() shows the screen about every
// 16 ms with the cross on it; the frames of the waits in between have no
// cross. So waits leave the window alone this long after a hold (with room
// for a late poll: drawing them would make the cross flicker).
constexpr milliseconds kHoldShowsFor{40};
// How long hold() gives the user at most: input ends it at once, so this
// only sets how often a waiting program wakes. Longer once the user has
// left the mouse and keys alone (with no button held: a held button can
// keep a tool drawing).
constexpr milliseconds kHoldLength{15};
constexpr milliseconds kIdleHoldLength{50};
// The host sleeps once the program's pauses are this far ahead of the
// clock, so that the many short pauses (the title banner's cells are 2 ms)
// cost one wake-up a frame rather than one each.
constexpr milliseconds kSleepAheadActive{16};
constexpr milliseconds kSleepAheadWatched{40};
// A program slower than its own pauses (a long redraw) is not let to rush
// afterwards to catch up more than this.
constexpr milliseconds kMostBehind{20};
// Between sleeps, events are taken at least this often.
constexpr milliseconds kPumpInterval{10};
// More keys than this waiting unread means no one is reading them.
constexpr std::size_t kMaxQueuedKeys = 64;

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

int ButtonBit(uint8_t button) {
  if (button == SDL_BUTTON_LEFT) return 1;
  if (button == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

// Which display a frame shows: 1 four colours, 2 black and white, 3
// sixteen colours, 0 text (the title screen).
int DisplayOf(const Frame& f) {
  if (f.width == 320 && f.paletteSize == 4) return 1;
  if (f.width == 640 && f.paletteSize == 2) return 2;
  if (f.width == 320 && f.paletteSize == 16) return 3;
  return 0;
}

const char* DisplayName(int display) {
  switch (display) {
    case 1:
      return "CGA four colours";
    case 2:
      return "black and white";
    case 3:
      return "EGA sixteen colours";
    default:
      return nullptr;
  }
}

bool Asked(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// SDL's messages, and those of the libraries it loads (the sound
// libraries print to standard error when they find no device), reach the
// user only when asked for with SDL_LOGGING.
class QuietStderr {
 public:
  QuietStderr() {
    if (Asked("SDL_LOGGING")) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

void NoLog(void*, int, SDL_LogPriority, const char*) {}

// Starts SDL's video on a real display. Without SDL_VIDEODRIVER SDL would
// fall back to an offscreen driver and run on with no window at all, so
// only the display drivers whose display is named are tried.
void StartVideo() {
  if (Asked("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError{SDL_GetError()};
    return;
  }
  struct Driver {
    const char* name;
    const char* variable;  // names the display
    const char* what;
  };
  static constexpr Driver kDrivers[] = {{"x11", "DISPLAY", "X display"},
                                        {"wayland", "WAYLAND_DISPLAY", "Wayland display"}};
  std::string errors;
  bool named = false;
  for (const Driver& driver : kDrivers) {
    if (!Asked(driver.variable)) continue;
    named = true;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.name);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
    if (!errors.empty()) errors += "; ";
    errors += std::string("no ") + driver.what + " at " + std::getenv(driver.variable) + " (" +
              SDL_GetError() + ")";
  }
  if (!named) throw SdlError{"no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
  throw SdlError{errors};
}

}  // namespace

SdlHost::SdlHost(SdlOptions options) : options_(std::move(options)) {
  keysComeWithTime_ = true;  // the waits, holds and tones take the window's events
  if (!Asked("SDL_LOGGING")) SDL_LogSetOutputFunction(&NoLog, nullptr);
  // The program stops on SIGINT and SIGTERM through options_.stop.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "Velmora");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's surface as the window system's own image, updated by
  // rectangles; SDL would otherwise put a whole-window texture of a 3D
  // renderer behind it and redraw all of it for every rectangle.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0)
    throw SdlError{std::string("cannot open a window: ") + SDL_GetError()};
  try {
    QuietStderr quiet;
    StartVideo();

    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 480};
    const WindowSize first = DefaultWindowSize(usable.w, usable.h);
    window_ =
        SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width,
                         first.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) throw SdlError{SDL_GetError()};
    SDL_SetWindowMinimumSize(window_, 160, 120);
    SetWindowIcon(window_);
    int points = 0, pixels = 0, unused = 0;
    SDL_GetWindowSize(window_, &points, &unused);
    SDL_GetWindowSizeInPixels(window_, &pixels, &unused);
    // The window's own surface has one pixel a point; where the display
    // has more, or a renderer is asked for, draw through a renderer.
    const bool useRenderer = pixels != points || Asked("SDL_RENDER_DRIVER");
    try {
      view_ = std::make_unique<SdlView>(window_, options_.scale, useRenderer);
    } catch (const std::exception& e) {
      throw SdlError{e.what()};
    }

    // Without a sound device the tones are silent and still take their time.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      speaker_ = std::make_unique<SdlSpeaker>();
      if (!speaker_->available()) {
        speaker_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // its device-watching thread would only cost time
      }
    }
  } catch (const SdlError& e) {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    view_.reset();
    SDL_Quit();
    throw SdlError{"cannot open a window: " + e.message};
  }
  if (!speaker_) say("velmora: no sound device; the tones are silent");

  SDL_StartTextInput();
  focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  windowManager_ = HasWindowManager(window_);
  if (options_.fullscreen) toggleFullscreen();
  updateTitle();
  view_->draw(presented_);  // black until the program shows something
  updateCursor();
  due_ = Clock::now();
}

SdlHost::~SdlHost() {
  speaker_.reset();
  view_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

const SdlSpeaker* SdlHost::speaker() const {
  return speaker_.get();
}

void SdlHost::say(const std::string& line) const {
  if (options_.say) options_.say(line);
}

void SdlHost::present(const Frame& frame) {
  presented_ = frame;
  hasPresented_ = true;
  presentedChecked_ = false;
  const int display = DisplayOf(frame);
  if (display != display_) {
    display_ = display;
    updateTitle();
  }
}

// mouse() and key() do not take events from the window system: the
// program reads them at every step, and asking the X server each time costs
// more than the whole idle program. The waits and hold() take the events;
// mouse() and key() report what they found.
MouseState SdlHost::mouse() {
  throwIfStopped();
  MouseState state;
  if (options_.seamless) {
    int x = 0, y = 0;
    const uint32_t pressed = SDL_GetMouseState(&x, &y);
    const int buttons =
        ((pressed & SDL_BUTTON_LMASK) != 0 ? 1 : 0) | ((pressed & SDL_BUTTON_RMASK) != 0 ? 2 : 0);
    state = MapPointer(view_->size(), x, y, buttons);
    state.pressedSinceRead = pressedSinceRead_;
  } else {
    state = {pointerX_, pointerY_, captured_ ? buttonsDown_ : 0, captured_ ? pressedSinceRead_ : 0};
  }
  pressedSinceRead_ = 0;
  return state;
}

void SdlHost::setMickeyRatio(int mickeysPer8X, int mickeysPer8Y) {
  ratioX_ = std::max(mickeysPer8X, 1);
  ratioY_ = std::max(mickeysPer8Y, 1);
  leftoverX_ = leftoverY_ = 0;
}

std::optional<KeyEvent> SdlHost::key() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void SdlHost::tone(double frequencyHz, double ticks) {
  throwIfStopped();
  // The tone starts when the pauses before it are over.
  sleepUntil(due_, Clock::time_point::max());
  const std::chrono::microseconds length = timing::ToneLength(ticks);
  if (speaker_) speaker_->play(frequencyHz, length);
  due_ = Clock::now() + length;
  sleepUntil(due_, Clock::time_point::max());
}

void SdlHost::owe(std::chrono::microseconds duration) {
  const Clock::time_point now = Clock::now();
  due_ = std::max(due_, now - kMostBehind) + std::max(duration, std::chrono::microseconds{0});
}

void SdlHost::wait(std::chrono::microseconds duration) {
  throwIfStopped();
  owe(duration);
  const Clock::time_point now = Clock::now();
  if (due_ - now >= (active(now) ? kSleepAheadActive : kSleepAheadWatched)) {
    sleepUntil(due_, Clock::time_point::max());
    return;
  }
  if (now - lastPump_ >= kPumpInterval) pollEvents();
  drawIfDue(now, now);
  throwIfStopped();
}

void SdlHost::hold() {
  throwIfStopped();
  if (Clock::now() - lastPump_ >= kPumpInterval) pollEvents();
  throwIfStopped();
  lastHold_ = Clock::now();
  drawIfDue(lastHold_, Clock::time_point::max());  // the frame with the cross, at once
  // The pauses still owed pass here too; input ends the hold once they have.
  const bool idle = !active(lastHold_) && buttonsDown_ == 0 &&
                    (!options_.seamless || SDL_GetMouseState(nullptr, nullptr) == 0);
  sleepUntil(std::max(due_, lastHold_ + (idle ? kIdleHoldLength : kHoldLength)), due_);
  due_ = std::max(due_, Clock::now());
}

void SdlHost::sleepUntil(Clock::time_point until, Clock::time_point inputFrom) {
  // The frame does not change while the program sleeps: when it is due
  // before the sleep ends it is drawn now, rather than waking for it.
  drawIfDue(Clock::now(), until);
  for (;;) {
    throwIfStopped();
    const Clock::time_point now = Clock::now();
    if (now >= until) return;
    Clock::time_point next = until;
    if (hasPresented_ && !presentedChecked_) next = std::min(next, drawFrom(now));
    // SDL waits in whole milliseconds: up to one more, never one less, so
    // that a wait ends in one wake-up (the pauses after it make up for it).
    const auto timeout = std::max<int64_t>(std::chrono::ceil<milliseconds>(next - now).count(), 1);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout)) != 0) {
      bool input = handle(event);
      input = pollEvents() || input;
      throwIfStopped();
      if (input && Clock::now() >= inputFrom) return;
    } else {
      lastPump_ = Clock::now();
    }
    const Clock::time_point woke = Clock::now();
    drawIfDue(woke, woke);
  }
}

bool SdlHost::active(Clock::time_point now) const {
  return now - lastInput_ < kActiveFor;
}

void SdlHost::drawIfDue(Clock::time_point now, Clock::time_point by) {
  if (!hasPresented_ || presentedChecked_ || by < drawFrom(now)) return;
  presentedChecked_ = true;
  if (view_->draw(presented_)) lastDraw_ = now;
}

SdlHost::Clock::time_point SdlHost::drawFrom(Clock::time_point now) const {
  const milliseconds interval = active(now) ? kDrawInterval : kWatchedInterval;
  return std::max(lastDraw_ + interval, lastHold_ + kHoldShowsFor);
}

bool SdlHost::pollEvents() {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input = handle(event) || input;
  lastPump_ = Clock::now();
  return input;
}

void SdlHost::throwIfStopped() const {
  if (closed_ || (options_.stop != nullptr && *options_.stop != 0)) throw HostShutdown{};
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
    case SDL_KEYDOWN:
      handleKey(event.key);
      break;
    case SDL_MOUSEMOTION:
      if (options_.seamless) {
        updateCursor();
      } else if (captured_) {
        // One mickey a pixel of motion, moved by the ratio in force:
        // mickeys * 8 / ratio positions, the rest kept for the next motion.
        leftoverX_ += int64_t{event.motion.xrel} * 8;
        leftoverY_ += int64_t{event.motion.yrel} * 8;
        const int64_t dx = leftoverX_ / ratioX_, dy = leftoverY_ / ratioY_;
        leftoverX_ -= dx * ratioX_;
        leftoverY_ -= dy * ratioY_;
        const int64_t x = int64_t{pointerX_} + dx, y = int64_t{pointerY_} + dy;
        // At an edge the motion beyond it is lost, as with the driver.
        if (x < 0 || x >= kDriverWidth) leftoverX_ = 0;
        if (y < 0 || y >= kDriverHeight) leftoverY_ = 0;
        pointerX_ = static_cast<int>(std::clamp<int64_t>(x, 0, kDriverWidth - 1));
        pointerY_ = static_cast<int>(std::clamp<int64_t>(y, 0, kDriverHeight - 1));
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      const int bit = ButtonBit(event.button.button);
      if (bit == 0) break;
      if (!options_.seamless && !captured_) {
        // The first click takes the mouse; the program does not see it.
        setCaptured(true);
        swallowed_ |= bit;
        break;
      }
      if ((swallowed_ & bit) == 0) {
        buttonsDown_ |= bit;
        pressedSinceRead_ |= bit;
      }
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      const int bit = ButtonBit(event.button.button);
      swallowed_ &= ~bit;
      buttonsDown_ &= ~bit;
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          view_->invalidate();
          view_->draw(view_->hasShown() ? presented_ : Frame{});
          lastDraw_ = Clock::now();
          updateCursor();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          updateKeyboardGrab();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          setCaptured(false);
          updateKeyboardGrab();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      view_->resetDevice();
      break;
    default:
      break;
  }
  const bool input = IsInputEvent(event.type);
  if (input) lastInput_ = Clock::now();
  return input;
}

void SdlHost::handleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  // The window's own keys; none of them is one the program reads.
  if ((enter && alt) || sym == SDLK_F11) {
    if (key.repeat == 0) toggleFullscreen();
    return;
  }
  if (sym == SDLK_PRINTSCREEN) {
    if (key.repeat == 0) takeScreenshot();
    return;
  }
  if (sym == SDLK_F4 && alt) {
    closed_ = true;  // the desktop's close key, also while the keyboard is grabbed
    return;
  }
  const bool ctrlKey = sym == SDLK_LCTRL || sym == SDLK_RCTRL;
  const bool altKey = sym == SDLK_LALT || sym == SDLK_RALT;
  if ((ctrlKey && alt) || (altKey && ctrl)) {
    setCaptured(false);
    return;
  }

  std::optional<KeyEvent> event;
  if (enter) {
    event = Special(KeyEvent::Kind::Enter);
  } else if (sym == SDLK_BACKSPACE) {
    event = Special(KeyEvent::Kind::Backspace);
  } else if (sym == SDLK_ESCAPE) {
    event = Special(KeyEvent::Kind::Escape);
  } else if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    event = Special(KeyEvent::Kind::Function, static_cast<int>(sym - SDLK_F1) + 1);
  }
  if (event && keys_.size() < kMaxQueuedKeys) keys_.push_back(*event);
}

void SdlHost::setCaptured(bool captured) {
  if (options_.seamless || captured == captured_) return;
  if (captured && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
  if (!captured) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    buttonsDown_ = 0;  // the program sees the buttons let go
    swallowed_ = 0;
  }
  captured_ = captured;
  leftoverX_ = leftoverY_ = 0;
  updateTitle();
}

void SdlHost::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (windowManager_) {
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (fullscreen_) {
    // No one to ask: cover the display with a window without a frame.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_Rect bounds{0, 0, windowed_.width, windowed_.height};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  } else {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
  }
  updateKeyboardGrab();
  view_->invalidate();
}

void SdlHost::updateKeyboardGrab() {
  // In full screen the desktop's shortcuts on F1..F10 would take keys the
  // program needs: the keyboard is the program's while it has the focus.
  const bool focus = focused_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
  SDL_SetWindowKeyboardGrab(window_, fullscreen_ && focus ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::updateTitle() {
  std::string title = "Velmora";
  if (const char* name = DisplayName(display_)) title += std::string(" - ") + name;
  if (!options_.seamless) {
    title += captured_ ? " - Ctrl+Alt releases the mouse" : " - click to capture the mouse";
  }
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlHost::updateCursor() {
  bool show = true;
  if (options_.seamless) {
    // The program draws its own cross over the picture; over the bars the
    // desktop's pointer shows where the mouse is.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    const WindowSize size = view_->size();
    const PictureRect p = FitPicture(size.drawableWidth, size.drawableHeight);
    const int64_t px = int64_t{x} * size.drawableWidth / std::max(size.width, 1);
    const int64_t py = int64_t{y} * size.drawableHeight / std::max(size.height, 1);
    show = !(px >= p.x && px < p.x + p.width && py >= p.y && py < p.y + p.height);
  }
  if (show != cursorShown_) {
    cursorShown_ = show;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }
}

void SdlHost::takeScreenshot() {
  // What the window shows, cross included when it is there.
  const Frame frame = view_->hasShown() ? view_->shown() : presented_;
  if (frame.pixels == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  ScreenshotNames names;
  std::string error;
  const std::string movie = options_.movie ? options_.movie() : std::string();
  if (WriteScreenshots(frame, movie, options_.screenshotDirectory, local, names, error)) {
    say("velmora: screenshot " + names.native + " and " + names.aspect);
  } else {
    say("velmora: no screenshot: " + error);
  }
}

}  // namespace velmora
