// The graphics screen services at the sizes the program uses them.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/replay_designs.h"
#include "design/operation_log.h"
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

// A flood that leaks over a screen dotted with its border colour (1):
// every row is runs of one or three pixels, 40,000 pixels in all, joined
// only through the rows above and below, which the fill finds a row at a
// time. Each pass dots the screen again first ("D" is 1 0 1 0, "@" 1 0 0
// 0, 4 is 0 0 1 0), so the figure includes a clear and a tile fill as in
// BM_ClearAndTileFillThreeRows.
void BM_FloodFillThroughDots(benchmark::State& state) {
  auto s = ProgramScreen(1);
  for (auto _ : state) {
    s->ClearScreen();
    s->TileFill(160, 100, "D@D\x04", 3);
    benchmark::DoNotOptimize(s->FloodFill(1, 0, 2, 1));
  }
}
BENCHMARK(BM_FloodFillThroughDots);

// A fill of the whole empty 320x200 screen against a memset of the same
// 64,000 bytes, timed in the same run, batch by batch in turn: the counters
// give both per call and their ratio.
// Argument 1: the plain fill, for comparison.
template <typename Fill>
void FillAgainstMemset(benchmark::State& state, Fill fill) {
  auto s = ProgramScreen(1);
  s->setPlainPaths(state.range(0) == 1);
  std::vector<uint8_t> bytes(320 * 200);
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 16;
  Clock::duration fillTime{}, memsetTime{};
  int64_t calls = 0;
  int paint = 1;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      fill(*s, paint);
      paint = 3 - paint;
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      std::memset(bytes.data(), paint + i, bytes.size());
      benchmark::ClobberMemory();
    }
    const auto t2 = Clock::now();
    fillTime += t1 - t0;
    memsetTime += t2 - t1;
    calls += kBatch;
  }
  const double fillNs = std::chrono::duration<double, std::nano>(fillTime).count() / calls;
  const double memsetNs = std::chrono::duration<double, std::nano>(memsetTime).count() / calls;
  state.counters["fill_ns"] = fillNs;
  state.counters["memset_ns"] = memsetNs;
  state.counters["ratio"] = fillNs / memsetNs;
}

void BM_FloodFillAgainstMemset(benchmark::State& state) {
  FillAgainstMemset(state, [](Screen& s, int paint) { s.FloodFill(160, 100, paint, 3); });
}
BENCHMARK(BM_FloodFillAgainstMemset)->Arg(0)->Arg(1);

// "D" is 01 00 01 00 in the four-colour display; "Q" 01 01 00 01.
void BM_TileFillAgainstMemset(benchmark::State& state) {
  FillAgainstMemset(state,
                    [](Screen& s, int paint) { s.TileFill(160, 100, paint == 1 ? "D" : "Q", 3); });
}
BENCHMARK(BM_TileFillAgainstMemset)->Arg(0)->Arg(1);

// ClearScreen in each graphics mode: a 320-wide mode clears its 64,000
// pixels, the 640-wide one 128,000.
void BM_ClearScreen(benchmark::State& state) {
  auto s = ProgramScreen(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(s->ClearScreen());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * s->width() * s->height());
}
BENCHMARK(BM_ClearScreen)->Arg(1)->Arg(2)->Arg(7);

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

// A design's circles, ellipses and filled boxes, 256 of each kind at
// seeded points of the logical screen (many cut by its edges), drawn in
// turn. Argument: the display (1, 2, 7), plus 10 for the plain paths.
struct DesignShape {
  int x, y, r, dx, dy;
  float aspect;
};

std::vector<DesignShape> DesignShapes() {
  std::mt19937 random(1988);
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<DesignShape> shapes(256);
  for (DesignShape& s : shapes) {
    s.x = between(0, 319);
    s.y = between(0, 199);
    s.r = between(2, 40);
    s.dx = between(-100, 100);
    s.dy = between(-60, 60);
    s.aspect = static_cast<float>(between(1, 60)) / static_cast<float>(between(1, 60));
  }
  return shapes;
}

template <typename Draw>
void DrawDesignShapes(benchmark::State& state, Draw draw) {
  auto s = ProgramScreen(static_cast<int>(state.range(0)) % 10);
  s->setPlainPaths(state.range(0) >= 10);
  const std::vector<DesignShape> shapes = DesignShapes();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw(*s, shapes[i], static_cast<int>(i % 3) + 1));
    i = (i + 1) % shapes.size();
  }
}

void BM_DesignCircles(benchmark::State& state) {
  DrawDesignShapes(state, [](Screen& s, const DesignShape& d, int colour) {
    return s.DrawCircle(d.x, d.y, d.r, colour);
  });
}
BENCHMARK(BM_DesignCircles)->Arg(1)->Arg(2)->Arg(11);

void BM_DesignEllipses(benchmark::State& state) {
  DrawDesignShapes(state, [](Screen& s, const DesignShape& d, int colour) {
    return s.DrawCircle(d.x, d.y, d.r, colour, d.aspect);
  });
}
BENCHMARK(BM_DesignEllipses)->Arg(1)->Arg(2)->Arg(11);

void BM_DesignFilledBoxes(benchmark::State& state) {
  DrawDesignShapes(state, [](Screen& s, const DesignShape& d, int colour) {
    return s.FillBox(d.x, d.y, d.x + d.dx, d.y + d.dy, colour);
  });
}
BENCHMARK(BM_DesignFilledBoxes)->Arg(1)->Arg(2)->Arg(11);

void BM_DesignBoxes(benchmark::State& state) {
  DrawDesignShapes(state, [](Screen& s, const DesignShape& d, int colour) {
    return s.DrawBox(d.x, d.y, d.x + d.dx, d.y + d.dy, colour);
  });
}
BENCHMARK(BM_DesignBoxes)->Arg(1)->Arg(2)->Arg(11);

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

// One line of 300 pixels at a slope: 0 horizontal, 1 shallow, 2 diagonal,
// 3 steep, 4 vertical (200 pixels).
void BM_DrawLine300(benchmark::State& state) {
  auto s = ProgramScreen(1);
  static constexpr int kEnds[5][4] = {{10, 100, 309, 100},
                                      {10, 50, 309, 150},
                                      {10, 0, 209, 199},
                                      {100, 0, 160, 199},
                                      {50, 0, 50, 199}};
  const int* e = kEnds[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(s->DrawLine(e[0], e[1], e[2], e[3], 3));
}
BENCHMARK(BM_DrawLine300)->DenseRange(0, 4);

// The 2000 lines of the replay benchmark's lines design, drawn straight on
// the screen as the program sets it up for display 1, 2 or 3 (argument:
// the screen mode 1, 2 or 7): the walk's own time, without the replay's
// per-record work. Argument 2 set: the plain paths, for comparison.
void BM_DesignLines(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  auto s = ProgramScreen(mode);
  s->setPlainPaths(state.range(1) == 1);
  OperationLog log;
  bench::MakeDesign(log, bench::Lines, mode == 1 ? 3 : mode == 2 ? 1 : 15, mode);
  std::vector<OpRecord> lines;
  for (int i = 1; i <= log.recordCount(); ++i) lines.push_back(log.record(i));
  for (auto _ : state) {
    for (const OpRecord& r : lines) s->DrawWholeLine(r.p1, r.p2, r.p3, r.p4, r.p5);
    benchmark::DoNotOptimize(s->pixels());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_DesignLines)
    ->ArgsProduct({{1, 2, 7}, {0}})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// Short lines (one to twelve pixels, every direction) wholly in view: the
// cost of a call.
void BM_ShortLines(benchmark::State& state) {
  auto s = ProgramScreen(1);
  std::mt19937 random(5);
  std::uniform_int_distribution<int> place(20, 299), step(-11, 11);
  std::vector<std::array<int, 4>> lines(1000);
  for (auto& l : lines) {
    l[0] = place(random);
    l[1] = place(random) % 170 + 15;
    l[2] = l[0] + step(random);
    l[3] = l[1] + step(random);
  }
  for (auto _ : state) {
    for (const auto& l : lines) s->DrawLine(l[0], l[1], l[2], l[3], 2);
    benchmark::DoNotOptimize(s->pixels());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ShortLines)->Unit(benchmark::kMicrosecond);

// The remaining count a replay writes before each record: the cursor to
// row 1, column 25, then the number and a new line.
void BM_RemainingCount(benchmark::State& state) {
  auto s = ProgramScreen(static_cast<int>(state.range(0)) % 10);
  s->setPlainPaths(state.range(0) >= 10);
  int count = 2000;
  for (auto _ : state) {
    s->MoveTextCursor(1, 25);
    s->PrintNumber(count, true);
    count = count > 0 ? count - 1 : 2000;
  }
}
BENCHMARK(BM_RemainingCount)->Arg(1)->Arg(2)->Arg(11);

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
