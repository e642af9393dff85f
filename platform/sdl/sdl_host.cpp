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
#include "host_support/window_title.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_view.h"
#include "platform/timing.h"

namespace velmora {
namespace {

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
    WindowSize first = DefaultWindowSize(usable.w, usable.h);
    if (options_.width > 0 && options_.height > 0) {
      // The size the last run left, within the display it opens on.
      first.width =
          std::clamp(options_.width, kMinWindowWidth, std::max(usable.w, kMinWindowWidth));
      first.height =
          std::clamp(options_.height, kMinWindowHeight, std::max(usable.h, kMinWindowHeight));
    }
    window_ =
        SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.width,
                         first.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) throw SdlError{SDL_GetError()};
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    SDL_GetWindowSize(window_, &windowedSize_.width, &windowedSize_.height);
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
  WatchForWindowLoss(window_);
  if (options_.fullscreen) toggleFullscreen();
  updateTitle();
  view_->draw(presented_);  // black until the program shows something
  updateCursor();
  pacing_ = HostPacing();  // the program's time starts once the window is open
}

SdlHost::~SdlHost() {
  speaker_.reset();
  if (WindowLost()) {
    // Every request that tears down a window destroyed from outside fails,
    // and the window library puts the handler back that would end the
    // process on the first one. The process is ending: leave it to that.
    IgnoreLostWindowErrors();
    (void)view_.release();
    return;
  }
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

// How long a message stays in the window's title.
constexpr std::chrono::milliseconds kMessageLength{4000};

void SdlHost::showMessage(const std::string& text) {
  message_ = text;
  messageUntil_ = pacing_.now() + kMessageLength;
  updateTitle();
}

void SdlHost::expireMessage() {
  if (message_.empty() || pacing_.now() < messageUntil_) return;
  message_.clear();
  updateTitle();
}

void SdlHost::linger(std::chrono::milliseconds length) {
  const TimePoint until = pacing_.now() + length;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - pacing_.now()).count();
    if (left <= 0 || closed_ || (options_.stop != nullptr && *options_.stop != 0)) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(left)) == 0) continue;
    if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) {
      return;
    }
    if (event.type == SDL_WINDOWEVENT) handle(event);
  }
}

WindowConfig SdlHost::remembered() const {
  return {windowedSize_.width, windowedSize_.height, fullscreen_};
}

void SdlHost::handleDrop(const SDL_Event& event) {
  if (event.type == SDL_DROPTEXT) {
    say("velmora: only a file can be opened, not text");
    showMessage("Only a file can be opened");
  } else if (event.drop.file != nullptr) {
    KeyEvent file;
    file.kind = KeyEvent::Kind::Open;
    file.path = event.drop.file;
    std::string error;
    if (!options_.openFile) {
      error = "cannot open " + file.path;
    } else if (options_.openFile(file.path, file.movie, error)) {
      keys_.push(file);
      error.clear();
    }
    if (!error.empty()) {
      say("velmora: " + error);
      showMessage("Not opened: " + error);
    }
  }
  SDL_free(event.drop.file);
}

void SdlHost::present(const Frame& frame) {
  presented_ = frame;
  pacing_.presented();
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
    state.pressedSinceRead = mouse_.takePressed();
  } else {
    const int pressed = mouse_.takePressed();
    state = {mouse_.x(), mouse_.y(), captured_ ? mouse_.held() : 0, captured_ ? pressed : 0};
  }
  return state;
}

void SdlHost::setMickeyRatio(int mickeysPer8X, int mickeysPer8Y) {
  mouse_.setMickeyRatio(mickeysPer8X, mickeysPer8Y);
}

std::optional<KeyEvent> SdlHost::key() {
  return keys_.pop();
}

void SdlHost::tone(double frequencyHz, double ticks) {
  throwIfStopped();
  // The tone starts when the pauses before it are over.
  sleepUntil(pacing_.due(), TimePoint::max());
  const std::chrono::microseconds length = timing::ToneLength(ticks);
  if (speaker_) speaker_->play(frequencyHz, length);
  pacing_.toneStarted(length);
  sleepUntil(pacing_.due(), TimePoint::max());
}

void SdlHost::wait(std::chrono::microseconds duration) {
  throwIfStopped();
  expireMessage();
  pacing_.owe(duration);
  const TimePoint now = pacing_.now();
  if (pacing_.farAhead(now)) {
    sleepUntil(pacing_.due(), TimePoint::max());
    return;
  }
  if (pacing_.pumpDue(now)) pollEvents();
  drawIfDue(now, now);
  throwIfStopped();
}

void SdlHost::hold() {
  throwIfStopped();
  expireMessage();
  if (pacing_.pumpDue(pacing_.now())) pollEvents();
  throwIfStopped();
  const TimePoint held = pacing_.now();
  pacing_.holdStarted(held);
  drawIfDue(held, TimePoint::max());  // the frame with the cross, at once
  // The pauses still owed pass here too; input ends the hold once they have.
  const bool idle = !pacing_.active(held) && mouse_.held() == 0 &&
                    (!options_.seamless || SDL_GetMouseState(nullptr, nullptr) == 0);
  sleepUntil(pacing_.holdEnd(idle), pacing_.due());
  pacing_.caughtUp();
}

void SdlHost::sleepUntil(TimePoint until, TimePoint inputFrom) {
  // The frame does not change while the program sleeps: when it is due
  // before the sleep ends it is drawn now, rather than waking for it.
  drawIfDue(pacing_.now(), until);
  for (;;) {
    throwIfStopped();
    const TimePoint now = pacing_.now();
    if (now >= until) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, pacing_.eventTimeoutMs(now, until)) != 0) {
      bool input = handle(event);
      input = pollEvents() || input;
      throwIfStopped();
      if (input && pacing_.now() >= inputFrom) return;
    } else {
      pacing_.pumped(pacing_.now());
    }
    const TimePoint woke = pacing_.now();
    drawIfDue(woke, woke);
  }
}

void SdlHost::drawIfDue(TimePoint now, TimePoint by) {
  if (!pacing_.takeFrame(now, by)) return;
  if (view_->draw(presented_)) pacing_.drew(now);
}

bool SdlHost::pollEvents() {
  bool input = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) input = handle(event) || input;
  pacing_.pumped(pacing_.now());
  return input;
}

void SdlHost::throwIfStopped() const {
  if (closed_ || WindowLost() || (options_.stop != nullptr && *options_.stop != 0))
    throw HostShutdown{};
}

bool SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_TEXTINPUT:
      keys_.pushText(event.text.text);
      break;
    case SDL_KEYDOWN:
      handleKey(event.key);
      break;
    case SDL_MOUSEMOTION:
      if (options_.seamless) {
        updateCursor();
      } else if (captured_) {
        mouse_.move(event.motion.xrel, event.motion.yrel);
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      const int bit = ButtonBit(event.button.button);
      if (bit == 0) break;
      if (!options_.seamless && !captured_) {
        // The first click takes the mouse; the program does not see it.
        setCaptured(true);
        mouse_.swallow(bit);
        break;
      }
      mouse_.press(bit);
      break;
    }
    case SDL_MOUSEBUTTONUP:
      mouse_.release(ButtonBit(event.button.button));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          if (!fullscreen_) SDL_GetWindowSize(window_, &windowedSize_.width, &windowedSize_.height);
          [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          view_->invalidate();
          view_->draw(view_->hasShown() ? presented_ : Frame{});
          pacing_.drew(pacing_.now());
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
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      handleDrop(event);
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      view_->resetDevice();
      break;
    default:
      break;
  }
  const bool input = IsInputEvent(event.type);
  if (input) pacing_.input(pacing_.now());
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

  if (enter) {
    keys_.pushSpecial(KeyEvent::Kind::Enter);
  } else if (sym == SDLK_BACKSPACE) {
    keys_.pushSpecial(KeyEvent::Kind::Backspace);
  } else if (sym == SDLK_ESCAPE) {
    keys_.pushSpecial(KeyEvent::Kind::Escape);
  } else if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    keys_.pushSpecial(KeyEvent::Kind::Function, static_cast<int>(sym - SDLK_F1) + 1);
  }
}

void SdlHost::setCaptured(bool captured) {
  if (options_.seamless || captured == captured_) return;
  if (captured && SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;
  if (!captured) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    mouse_.releaseAll();  // the program sees the buttons let go
  }
  captured_ = captured;
  mouse_.dropLeftover();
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
  std::string title = WindowTitle(display_, options_.seamless, captured_, message_);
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
    show = !PointerOverPicture(view_->size(), x, y);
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
    showMessage("Screenshot written to " + names.native + " and " + names.aspect);
  } else {
    say("velmora: no screenshot: " + error);
    showMessage("No screenshot: " + error);
  }
}

}  // namespace velmora
