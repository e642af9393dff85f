// The graphics screen services at the sizes the program uses them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/frame.h"
#include "platform/screen.h"

namespace velmora {
namespace {

// The four-colour display as the program sets it up: viewport and window
// (0, 0)-(319, 199).
std::unique_ptr<Screen> ProgramScreen(int mode) {
  auto screen = std::make_unique<Screen>();
  screen->SetScreenMode(mode);
  screen->SetViewport(0, 0, screen->width() - 1, 199);
  screen->SetLogicalWindow(0, 0, 319, 199);
  return screen;
}

// The whole empty screen; the border colour never appears, so every pass
// fills all 64,000 pixels.
void BM_FloodFillEmptyScreen(benchmark::State& state) {
  auto s = ProgramScreen(1);
  int paint = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s->FloodFill(160, 100, paint, 3));
    paint = 3 - paint;  // 1, 2, 1, ...
  }
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_FloodFillEmptyScreen);

void BM_TileFillEmptyScreen(benchmark::State& state) {
  auto s = ProgramScreen(1);
  for (auto _ : state) benchmark::DoNotOptimize(s->TileFill(160, 100, "D", 3));  // 1 0 1 0
  state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_TileFillEmptyScreen);

// A three-row tile that holds the border colour: the screen is cleared in
// each pass so that the fill covers it all again.
void BM_ClearAndTileFillThreeRows(benchmark::State& state) {
  auto s = ProgramScreen(1);
  for (auto _ : state) {
    s->ClearScreen();
    benchmark::DoNotOptimize(s->TileFill(160, 100, "a+f", 3));
  }
}
BENCHMARK(BM_ClearAndTileFillThreeRows);

void BM_DrawCircleRadius100(benchmark::State& state) {
  auto s = ProgramScreen(1);
  for (auto _ : state) benchmark::DoNotOptimize(s->DrawCircle(160, 100, 100, 3));
}
BENCHMARK(BM_DrawCircleRadius100);

// Radius 32767 through a ten-times magnifying window, its top arc across
// the middle of the screen: the cost is that of the visible columns.
void BM_DrawCircleHugeThroughZoom(benchmark::State& state) {
  auto s = ProgramScreen(1);
  s->SetLogicalWindow(0, 0, 31.9, 19.9);
  const double vr = 32767.0 * 10 * 5 / 6;
  const double cy = (100 + vr) / 10;
  for (auto _ : state) benchmark::DoNotOptimize(s->DrawCircle(16, cy, 32767, 3));
}
BENCHMARK(BM_DrawCircleHugeThroughZoom);

void BM_DrawLineFarEnds(benchmark::State& state) {
  auto s = ProgramScreen(1);
  for (auto _ : state) benchmark::DoNotOptimize(s->DrawLine(-1e12, -3e11, 1e12, 4e11, 3));
}
BENCHMARK(BM_DrawLineFarEnds);

// A full-width block of 112 rows (the most MainBlock holds), taken and put
// back.
void BM_GetPutFullWidthBlock(benchmark::State& state) {
  auto s = ProgramScreen(1);
  for (int y = 0; y < 200; ++y) s->DrawLine(0, y, 319, 199 - y, y % 4);
  Block block(4501);
  for (auto _ : state) {
    benchmark::DoNotOptimize(s->GetBlock(0, 0, 319, 111, block));
    benchmark::DoNotOptimize(s->PutBlock(0, 0, block, PutAction::Overwrite));
  }
}
BENCHMARK(BM_GetPutFullWidthBlock);

void BM_ConvertFrame640x200(benchmark::State& state) {
  auto s = ProgramScreen(2);
  for (int y = 0; y < 200; y += 3) s->DrawLine(0, y, 319, y, 1);
  std::vector<uint32_t> out(640 * 200);
  for (auto _ : state) {
    ConvertFrame(s->frame(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 200);
}
BENCHMARK(BM_ConvertFrame640x200);

}  // namespace
}  // namespace velmora
