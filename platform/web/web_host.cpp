#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "platform/timing.h"

// The page's side of the host (platform/web/web_host.js). None of these
// blocks but velmora_page_sleep, which hands the page the flow.
extern "C" {
void velmora_page_attach(velmora::WebHost* host, velmora::PageView* view);
void velmora_page_sleep(double ms, int wakeOnInput);
int velmora_page_input_count();
// Writes x, y, CSS width, CSS height, device width, device height,
// buttons, captured, captured motion x and y (CSS pixels since the last
// call), whether the pointer has been seen over the canvas at all, and the
// buttons pressed since the last call.
void velmora_page_pointer(int32_t* out);
int velmora_page_key();
// Writes the canvas's device width and height and a count that changes
// whenever its size does.
void velmora_page_canvas(int32_t* out);
void velmora_page_draw(const uint8_t* pixels, int width, int height, const uint8_t* rgb, int x,
                       int y, int pictureWidth, int pictureHeight);
void velmora_page_tone(double frequencyHz, double seconds);
// The path of a file the page wants loaded, or 0 when none waits.
int velmora_page_take_open(char* buffer, int size, int* untilInput);
void velmora_page_ended();

// The page's questions, asked while the program sleeps.
EMSCRIPTEN_KEEPALIVE int velmora_record_count(velmora::WebHost* host) {
  return host->recordCount();
}
EMSCRIPTEN_KEEPALIVE const char* velmora_movie(velmora::WebHost* host, int* size) {
  const std::string& movie = host->movie();
  *size = static_cast<int>(movie.size());
  return movie.data();
}
EMSCRIPTEN_KEEPALIVE double velmora_bench(velmora::WebHost* host, const char* bytes, int size,
                                          int display) {
  return host->benchRender(std::string_view(bytes, static_cast<size_t>(size)), display);
}
}

namespace velmora {
namespace {

// Waits draw a changed frame at most this often while the user is at
// work, and at 25 frames a second while the program only runs on (the
// title banner, a slow replay), as in the window.
constexpr double kDrawIntervalMs = 16;
constexpr double kWatchedIntervalMs = 40;
constexpr double kActiveForMs = 500;
// How long hold() gives the page at most; input ends it at once.
constexpr double kHoldMs = 15;
constexpr double kIdleHoldMs = 50;
// The page is handed the flow once the program's pauses are this far ahead
// of the clock, so that short pauses cost one hand-over a frame.
constexpr double kSleepAheadActiveMs = 16;
constexpr double kSleepAheadWatchedMs = 40;
// A program slower than its own pauses does not rush afterwards to catch
// up more than this.
constexpr double kMostBehindMs = 20;
// A program that works this long without a pause (a long load) still
// hands the page the flow, so that the page answers and shows progress.
constexpr double kBusyMs = 50;
// Sleeping for a design to be looked at: woken by input anyway.
constexpr double kLookMs = 1000;

constexpr int kKeyNone = -1;
constexpr int kKeyFunction = 0x100;  // + 1..10
constexpr int kKeyEnter = 0x200;
constexpr int kKeyBackspace = 0x201;
constexpr int kKeyEscape = 0x202;

bool SameFrame(const Frame& a, const Frame& b) {
  return a.width == b.width && a.height == b.height && a.paletteSize == b.paletteSize &&
         a.palette == b.palette;
}

}  // namespace

WebHost::WebHost(WebOptions options) : options_(std::move(options)) {
  keysComeWithTime_ = true;  // the page's events run only while the host sleeps
  velmora_page_attach(this, &view_);
  lastYield_ = due_ = Now();
}

WebHost::~WebHost() = default;

double WebHost::Now() {
  return emscripten_get_now();
}

void WebHost::present(const Frame& frame) {
  presented_ = frame;
  hasPresented_ = true;
  view_.pixels = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(frame.pixels));
  view_.width = frame.width;
  view_.height = frame.height;
  view_.paletteSize = frame.paletteSize;
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = frame.palette[static_cast<size_t>(i)];
    view_.rgb[3 * i] = c.r;
    view_.rgb[3 * i + 1] = c.g;
    view_.rgb[3 * i + 2] = c.b;
  }
}

void WebHost::takeInput() {
  const int count = velmora_page_input_count();
  if (count != inputCount_) {
    inputCount_ = count;
    lastInput_ = Now();
  }
  int32_t p[12] = {};
  velmora_page_pointer(p);
  // The buttons pressed since the page was last asked, kept for the next
  // mouse read (the page is asked at holds too).
  pressedSinceRead_ |= p[11] & 3;
  const bool captured = p[7] != 0;
  if (captured != captured_) {
    captured_ = captured;
    leftoverX_ = leftoverY_ = 0;
  }
  if (captured_) {
    // One mickey a CSS pixel of motion, moved by the ratio in force:
    // mickeys * 8 / ratio positions, the rest kept for the next motion.
    leftoverX_ += int64_t{p[8]} * 8;
    leftoverY_ += int64_t{p[9]} * 8;
    const int64_t dx = leftoverX_ / ratioX_, dy = leftoverY_ / ratioY_;
    leftoverX_ -= dx * ratioX_;
    leftoverY_ -= dy * ratioY_;
    const int64_t x = int64_t{pointer_.x} + dx, y = int64_t{pointer_.y} + dy;
    // At an edge the motion beyond it is lost, as with the driver.
    if (x < 0 || x >= 640) leftoverX_ = 0;
    if (y < 0 || y >= 200) leftoverY_ = 0;
    pointer_.x = static_cast<int>(std::clamp<int64_t>(x, 0, 639));
    pointer_.y = static_cast<int>(std::clamp<int64_t>(y, 0, 199));
    pointer_.buttons = p[6];
  } else if (p[10] != 0 && options_.mapPointer) {
    CanvasPointer c;
    c.x = p[0];
    c.y = p[1];
    c.cssWidth = p[2];
    c.cssHeight = p[3];
    c.deviceWidth = p[4];
    c.deviceHeight = p[5];
    c.buttons = p[6];
    pointer_ = options_.mapPointer(c);
  } else {
    pointer_.buttons = p[6];
  }
}

MouseState WebHost::mouse() {
  // An Open of the page is run here, at a mouse read of a program that
  // has just polled the pointer: between two shapes, where a menu pick
  // would hand the flow on.
  if (heldSinceRead_ && options_.open) {
    heldSinceRead_ = false;
    char path[1024];
    int untilInput = 0;
    const int n = velmora_page_take_open(path, sizeof path, &untilInput);
    if (n > 0 && n < static_cast<int>(sizeof path)) {
      options_.open(std::string(path, static_cast<size_t>(n)), untilInput != 0);
    }
  }
  heldSinceRead_ = false;
  takeInput();
  MouseState state = pointer_;
  state.pressedSinceRead = pressedSinceRead_;
  pressedSinceRead_ = 0;
  return state;
}

void WebHost::setMickeyRatio(int mickeysPer8X, int mickeysPer8Y) {
  // A ratio of 0 would stop the pointer; the driver never sets one.
  ratioX_ = std::max(mickeysPer8X, 1);
  ratioY_ = std::max(mickeysPer8Y, 1);
  leftoverX_ = leftoverY_ = 0;
}

std::optional<KeyEvent> WebHost::key() {
  const int code = velmora_page_key();
  if (code == kKeyNone) return std::nullopt;
  KeyEvent key;
  if (code == kKeyEnter) {
    key.kind = KeyEvent::Kind::Enter;
  } else if (code == kKeyBackspace) {
    key.kind = KeyEvent::Kind::Backspace;
  } else if (code == kKeyEscape) {
    key.kind = KeyEvent::Kind::Escape;
  } else if (code > kKeyFunction && code <= kKeyFunction + 10) {
    key.kind = KeyEvent::Kind::Function;
    key.function = code - kKeyFunction;
  } else if (code >= 32 && code <= 126) {
    key.character = static_cast<char>(code);
  } else {
    return std::nullopt;  // the page sends nothing else
  }
  return key;
}

void WebHost::tone(double frequencyHz, double ticks) {
  const std::chrono::microseconds length = timing::ToneLength(ticks);
  velmora_page_tone(frequencyHz, static_cast<double>(length.count()) / 1e6);
  wait(length);
}

void WebHost::owe(std::chrono::microseconds duration) {
  const double now = Now();
  due_ = std::max(due_, now - kMostBehindMs) + static_cast<double>(duration.count()) / 1000.0;
}

bool WebHost::active(double now) const {
  return now - lastInput_ < kActiveForMs;
}

void WebHost::wait(std::chrono::microseconds duration) {
  owe(duration);
  const double now = Now();
  const bool watched = !active(now);
  const double ahead = due_ - now;
  if (ahead >= (watched ? kSleepAheadWatchedMs : kSleepAheadActiveMs)) {
    drawIfChanged(watched ? kWatchedIntervalMs : kDrawIntervalMs);
    sleep(ahead, false);
  } else if (now - lastYield_ >= kBusyMs) {
    drawIfChanged(watched ? kWatchedIntervalMs : kDrawIntervalMs);
    sleep(0, false);
  }
}

void WebHost::hold() {
  takeInput();
  heldSinceRead_ = true;
  drawIfChanged(0);  // the frame with the cross, at once
  const double now = Now();
  const bool idle = !active(now) && pointer_.buttons == 0;
  sleep(std::max(due_ - now, idle ? kIdleHoldMs : kHoldMs), true);
  due_ = std::max(due_, Now());
}

void WebHost::waitForInput() {
  const int before = velmora_page_input_count();
  while (velmora_page_input_count() == before) {
    drawIfChanged(0);
    sleep(kLookMs, true);
  }
  due_ = Now();
}

void WebHost::sleep(double ms, bool wakeOnInput) {
  velmora_page_sleep(ms, wakeOnInput ? 1 : 0);
  lastYield_ = Now();
}

void WebHost::drawIfChanged(double interval) {
  if (!hasPresented_ || presented_.pixels == nullptr) return;
  int32_t canvas[3] = {};
  velmora_page_canvas(canvas);
  const bool resized = canvas[2] != canvasGeneration_;
  const double now = Now();
  if (!resized && now - lastDraw_ < interval) return;
  const size_t n = static_cast<size_t>(presented_.width) * presented_.height;
  if (!resized && SameFrame(presented_, shownFrame_) && shown_.size() == n &&
      std::memcmp(shown_.data(), presented_.pixels, n) == 0) {
    return;  // the canvas shows this frame already
  }
  canvasGeneration_ = canvas[2];
  shown_.assign(presented_.pixels, presented_.pixels + n);
  shownFrame_ = presented_;
  shownFrame_.pixels = shown_.data();
  CanvasRect rect;
  if (options_.fitPicture) rect = options_.fitPicture(canvas[0], canvas[1]);
  velmora_page_draw(shown_.data(), presented_.width, presented_.height, view_.rgb, rect.x, rect.y,
                    rect.width, rect.height);
  lastDraw_ = now;
}

const std::string& WebHost::movie() {
  movie_ = options_.movie ? options_.movie() : std::string();
  return movie_;
}

double WebHost::benchRender(std::string_view movie, int display) const {
  return options_.benchRender ? options_.benchRender(movie, display) : -1;
}

void WebHost::ended() {
  drawIfChanged(0);
  velmora_page_ended();
}

}  // namespace velmora
