#pragma once
// The browser host: the program compiled to WebAssembly, in a page. The
// program's one flow runs as it does on the desktop; every time it lets
// time pass (a wait, a hold, a tone) the host gives the page the flow for
// that long through ASYNCIFY, so that the browser draws, takes input and
// runs the page's buttons meanwhile. Nothing of the program runs on the
// page's events: they only leave input for the host to read.
//
// The page's side (platform/web/web_host.js, the page's own script) keeps
// the canvas, the pointer, the keys, the tones and the files; this class
// asks it for them. This header names nothing of emscripten.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace velmora {

// Where the 4:3 picture sits on the canvas, in the canvas's device pixels.
struct CanvasRect {
  int x = 0, y = 0, width = 1, height = 1;
};

// The pointer over the canvas as the page saw it last.
struct CanvasPointer {
  int x = 0, y = 0;                       // CSS pixels from the canvas's corner
  int cssWidth = 1, cssHeight = 1;        // the canvas's size in CSS pixels
  int deviceWidth = 1, deviceHeight = 1;  // and in device pixels
  int buttons = 0;                        // 1 left, 2 right, 3 both
};

struct WebOptions {
  // Where the picture sits on a canvas of width x height device pixels.
  std::function<CanvasRect(int width, int height)> fitPicture;
  // The driver position of the pointer while it is not captured: the
  // window's seamless mapping.
  std::function<MouseState(const CanvasPointer&)> mapPointer;
  // Loads the movie file at `path` as LOAD MOVIE does and hands the flow
  // on; never returns. Called from mouse() once the program is polling the
  // pointer. `untilInput`: a design the page was opened with, shown as the
  // load leaves it until the user gives input.
  std::function<void(const std::string& path, bool untilInput)> open;
  // For the page's buttons and tests, asked while the program sleeps.
  std::function<int()> recordCount;
  std::function<std::string()> movie;
  // Milliseconds of one render of the movie in the display (1..3), as
  // velmora-render --bench measures it.
  std::function<double(std::string_view movie, int display)> benchRender;
};

// What the page reads of the screen for window.velmora.screen(), at an
// address it is told once. Plain 32-bit fields, in this order.
struct PageView {
  uint32_t pixels = 0;  // address of width * height palette indices
  int32_t width = 0;
  int32_t height = 0;
  int32_t paletteSize = 0;
  uint8_t rgb[48] = {};  // red, green, blue of each palette index
};

class WebHost : public Host {
 public:
  explicit WebHost(WebOptions options);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Only remembers the frame; it is drawn in hold(), and in waits at most
  // once a frame interval when it changed.
  void present(const Frame& frame) override;
  // The pointer as the page last saw it; first runs a waiting Open of the
  // page when the program has polled the pointer since the last read.
  MouseState mouse() override;
  bool mousePresent() const override { return true; }
  void setMickeyRatio(int mickeysPer8X, int mickeysPer8Y) override;
  std::optional<KeyEvent> key() override;
  // A square wave on the page's audio (silent until the user's first
  // click); the flow waits for its length.
  void tone(double frequencyHz, double ticks) override;
  void wait(std::chrono::microseconds duration) override;
  // Draws the frame at once if it changed, then gives the page 15 ms (50 ms
  // once the user has been idle half a second); input ends it at once.
  void hold() override;

  // Draws the frame and sleeps until the user gives input (a design opened
  // with the page stays as loaded until then).
  void waitForInput();
  // Tells the page that the program has ended.
  void ended();

  // --- answers to the page ----------------------------------------------
  int recordCount() const { return options_.recordCount ? options_.recordCount() : 0; }
  // The design as a movie file, kept until the next call.
  const std::string& movie();
  double benchRender(std::string_view movie, int display) const;

 private:
  // Milliseconds on the page's clock.
  static double Now();
  void takeInput();
  bool active(double now) const;
  // Hands the page the flow for `ms`; input ends it early when asked.
  void sleep(double ms, bool wakeOnInput);
  // Draws the frame if it changed and the last draw is `interval` ms old.
  void drawIfChanged(double interval);
  void owe(std::chrono::microseconds duration);

  WebOptions options_;
  PageView view_;
  std::string movie_;

  Frame presented_;
  bool hasPresented_ = false;
  std::vector<uint8_t> shown_;  // the pixels last drawn
  Frame shownFrame_;
  int canvasGeneration_ = -1;  // the canvas's size as drawn for

  // The pointer: absolute by default, moved by relative motion at the
  // mickey ratio while the page has it captured (pointer lock).
  MouseState pointer_ = {320, 100, 0};
  bool captured_ = false;
  int64_t leftoverX_ = 0, leftoverY_ = 0;
  int ratioX_ = 8, ratioY_ = 16;
  bool heldSinceRead_ = false;  // a hold came since the last mouse read
  int pressedSinceRead_ = 0;    // buttons the page saw pressed since the last mouse read

  int inputCount_ = 0;  // the page's count of input events, as last read
  double lastInput_ = -1e9;
  double lastDraw_ = -1e9;
  double lastYield_ = 0;
  double due_ = 0;  // when the program's owed pauses are over
};

}  // namespace velmora
