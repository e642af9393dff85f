// The window host's costs that are not idle time (that is measured under
// Xvfb by bench/idle_cpu.sh): how soon a tone is heard after the program
// asks for it (SDL's disk audio driver plays in real time into a file), and
// what drawing a changed frame and a whole frame cost (SDL's dummy video
// driver, the window's own surface).
//
// Tone latency is the time from SdlHost::tone() to the audio thread making
// the tone's first sample, plus the device buffer it goes into (the
// longest it then waits to be played): reported as the manual time and as
// the counter latency_ms.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/frame.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_view.h"

namespace velmora {
namespace {

void UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
}

struct TestScreen {
  explicit TestScreen(int width) : pixels(std::size_t(width) * 200, 0) {
    frame.pixels = pixels.data();
    frame.width = width;
    frame.height = 200;
    frame.paletteSize = width == 640 ? 2 : 4;
    frame.palette[1] = {85, 255, 255};
    frame.palette[2] = {255, 85, 255};
    frame.palette[3] = {255, 255, 255};
  }
  std::vector<uint8_t> pixels;
  Frame frame;
};

void BM_ToneLatency(benchmark::State& state) {
  UseHeadlessDrivers();
  SdlHost host(SdlOptions{});
  const SdlSpeaker* speaker = host.speaker();
  if (speaker == nullptr) {
    state.SkipWithError("no audio device");
    return;
  }
  std::vector<double> latencies;
  for (auto _ : state) {
    // A menu's short tone, as the program plays them (ticks of 1/18.2 s).
    host.tone(880, 1);
    const double seconds = std::chrono::duration<double>(speaker->lastLatency()).count();
    latencies.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["latency_ms"] = latencies[latencies.size() / 2] * 1e3;
  state.counters["worst_ms"] = latencies.back() * 1e3;
  state.counters["buffer_ms"] = 1e3 * speaker->bufferSamples() / speaker->sampleRate();
}
BENCHMARK(BM_ToneLatency)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// Drawing into a 1280x960 window's surface: one text cell changed (what
// an idle program's screen costs when something small moves: the title
// banner, the status line), and the whole picture (a resize, a new display).
class WindowFixture {
 public:
  WindowFixture() {
    UseHeadlessDrivers();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bench", 0, 0, 1280, 960, 0);
  }
  ~WindowFixture() {
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  SDL_Window* window = nullptr;
};

void BM_DrawOneCell(benchmark::State& state) {
  WindowFixture fixture;
  SdlView view(fixture.window, ScaleMode::Sharp, false);
  TestScreen screen(static_cast<int>(state.range(0)));
  view.draw(screen.frame);
  int step = 0;
  for (auto _ : state) {
    uint8_t& pixel = screen.pixels[std::size_t(step % 40) * 8 + 3 * screen.frame.width];
    pixel = static_cast<uint8_t>((pixel + 1) % 4);
    ++step;
    view.draw(screen.frame);
  }
}
BENCHMARK(BM_DrawOneCell)->Arg(320)->Arg(640)->Unit(benchmark::kMicrosecond);

void BM_DrawWholePicture(benchmark::State& state) {
  WindowFixture fixture;
  SdlView view(fixture.window, state.range(1) == 0 ? ScaleMode::Sharp : ScaleMode::Nearest, false);
  TestScreen screen(static_cast<int>(state.range(0)));
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = uint8_t(i * 7 / 5 % 4);
  for (auto _ : state) {
    view.invalidate();
    view.draw(screen.frame);
  }
}
BENCHMARK(BM_DrawWholePicture)
    ->Args({320, 0})
    ->Args({640, 0})
    ->Args({320, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora
