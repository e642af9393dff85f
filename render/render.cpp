#include "render/render.h"

#include <algorithm>
#include <memory>

#include "design/kinds.h"
#include "history/movie_commands.h"
#include "history/replay.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "platform/timing.h"
#include "render/repeat_drawing.h"
#include "shell/program.h"
#include "shell/startup.h"

namespace velmora {

Frame ScreenPicture::frame() const {
  return {pixels.data(), width, height, palette, paletteSize};
}

ScreenPicture ScreenPicture::Of(const Frame& frame) {
  ScreenPicture picture;
  picture.pixels.assign(frame.pixels,
                        frame.pixels + static_cast<size_t>(frame.width) * frame.height);
  picture.width = frame.width;
  picture.height = frame.height;
  picture.palette = frame.palette;
  picture.paletteSize = frame.paletteSize;
  return picture;
}

uint64_t ScreenHash(const Frame& frame) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  const size_t n = static_cast<size_t>(frame.width) * frame.height;
  for (size_t i = 0; i < n; ++i) {
    hash ^= frame.pixels[i];
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

namespace {

// A machine with a mouse that never moves, no keys and no time of its own:
// waits and tones only move a clock, which the watcher is told about once
// the redraw has begun. Having no keys, it has none that come between its
// waits: the keyboard asks it only after one, not at every step.
class RenderHost final : public Host {
 public:
  explicit RenderHost(RenderWatcher* watcher) : watcher_(watcher) { keysComeWithTime_ = true; }

  void present(const Frame& frame) override { frame_ = frame; }
  MouseState mouse() override { return {}; }
  bool mousePresent() const override { return true; }
  std::optional<KeyEvent> key() override { return std::nullopt; }
  void tone(double, double ticks) override { pass(timing::ToneLength(ticks)); }
  void wait(std::chrono::microseconds duration) override { pass(duration); }
  void hold() override {}

  // From now on the clock counts, from 0.
  void startClock() {
    counting_ = true;
    clock_ = std::chrono::microseconds{0};
  }
  std::chrono::microseconds clock() const { return clock_; }

 private:
  void pass(std::chrono::microseconds duration) {
    if (!counting_ || duration.count() <= 0) return;
    if (watcher_ != nullptr) watcher_->Waited(frame_, clock_, duration);
    clock_ += duration;
  }

  RenderWatcher* watcher_;
  Frame frame_;
  bool counting_ = false;
  std::chrono::microseconds clock_{0};
};

// The fresh program the user has just started in `display`, standing in
// LOAD MOVIE: the menus saved the blank screen under them in MainBlock.
void StartFresh(Program& p, int display) {
  SetUpDisplay(p, display);
  const layout::Rect& saved = layout::kSavedUnderMenu;
  p.screen.GetBlock(saved.left, saved.top, saved.right, saved.bottom, p.MainBlock);
}

}  // namespace

RenderResult RenderMovie(EntryTable entries, const std::vector<OpRecord>& records,
                         const RenderSettings& settings) {
  RenderHost host(settings.watcher);
  auto program = std::make_unique<Program>(host, entries);
  Program& p = *program;
  StartFresh(p, std::clamp(settings.display, 1, 3));

  // LOAD MOVIE from its screen cleared: the normal view, then its walk.
  p.screen.ClearScreen();
  p.SetNormalView();
  if (records.size() <= static_cast<size_t>(OperationLog::kCapacity)) {
    AppendLoadedRecords(p, records);
  } else {
    AppendLoadedRecords(
        p, std::vector<OpRecord>(records.begin(), records.begin() + OperationLog::kCapacity));
  }

  // The load's end: ReplaySpeed set, the screen cleared, then Redraw's own
  // steps (clear, the normal view, records 1 to the count), stopping where
  // it would enter the line tool.
  p.ReplaySpeed = settings.replaySpeed;
  p.screen.ClearScreen();
  host.startClock();
  p.screen.ClearScreen();
  p.SetNormalView();
  const int total = p.log.recordCount();
  OpRecord record;
  // No key can see the steps of a drawing here: a rose met again is drawn
  // from the pixels it wrote.
  render::RepeatDrawing repeats;
  for (int i = 1; i <= total; ++i) {
    ReplayRecord(p, i, record, &repeats);
    if (settings.watcher != nullptr) settings.watcher->Replayed(p.screen.frame(), i, record);
  }
  return RenderResult{ScreenPicture::Of(p.screen.frame()), host.clock()};
}

}  // namespace velmora
