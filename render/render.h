#pragma once
// A movie rendered as the program shows it: the records loaded into a fresh
// program's empty log as LOAD MOVIE loads them, then the redraw that ends
// the load, record by record. Everything is drawn by the program itself (the
// same set-up of the display, the same table of kinds, the same replay); the
// render only watches the screen.
//
// The program the movie is loaded into is the one a user has just started:
// the display chosen on the title screen, nothing drawn, and the screen
// under the menus taken into MainBlock when the menu that leads to LOAD
// MOVIE opened. That area was blank, so MainBlock holds a blank block of the
// menu's size and SecondBlock nothing. The load draws the kinds its table
// marks as drawn while loading (taking and putting blocks as it goes), then
// the screen is cleared and the whole log is replayed at ReplaySpeed 1 (or
// the speed asked for), starting with the block buffers the load left.
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "design/operation_log.h"
#include "platform/frame.h"
#include "shell/entry.h"

namespace velmora {

class Screen;

// A copy of the screen as it stood.
struct ScreenPicture {
  std::vector<uint8_t> pixels;  // width * height palette indices, row by row
  int width = 0;
  int height = 0;
  std::array<Rgb, 16> palette{};
  int paletteSize = 0;

  // Points into this picture.
  Frame frame() const;
  static ScreenPicture Of(const Frame& frame);
};

// What a render shows along the way. Each call sees the live screen.
class RenderWatcher {
 public:
  // The replay lets `length` pass (a pause or a tone) from `at` on, counted
  // from the start of the redraw: the screen stands as it is for that long.
  virtual void Waited(const Frame& screen, std::chrono::microseconds at,
                      std::chrono::microseconds length) {
    (void)screen;
    (void)at;
    (void)length;
  }
  // Record `index` (from 1) has been replayed.
  virtual void Replayed(const Frame& screen, int index, const OpRecord& record) {
    (void)screen;
    (void)index;
    (void)record;
  }

 protected:
  ~RenderWatcher() = default;
};

struct RenderSettings {
  int display = 1;          // as the title screen's keys 1, 2, 3
  int16_t replaySpeed = 1;  // the redraw's ReplaySpeed (LOAD MOVIE uses 1)
  RenderWatcher* watcher = nullptr;
};

struct RenderResult {
  ScreenPicture picture;             // the screen once the last record is replayed
  std::chrono::microseconds length;  // how long the redraw took on the host
};

// Renders the records (at most the log's 2000 are loaded, as LOAD MOVIE
// does into an empty log) on a program with the entries table `entries`.
RenderResult RenderMovie(EntryTable entries, const std::vector<OpRecord>& records,
                         const RenderSettings& settings);

// The hash of a screen: FNV-1a, 64 bits (offset basis 0xcbf29ce484222325,
// prime 0x100000001b3), over the palette indices, one byte each, row by row
// from the top-left pixel.
uint64_t ScreenHash(const Frame& frame);

}  // namespace velmora
