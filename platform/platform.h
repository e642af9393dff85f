#pragma once
// The platform layer: the services the program runs on, over one Host.
// Screen, keyboard (with the function-key traps), mouse driver, speaker,
// files and their listing, low memory and the end of the program.
//
// The services themselves are made together, apart from the Platform, and
// declared here only by name: a file that calls a service includes its
// header (platform/screen.h, keyboard.h, mouse.h, files.h, low_memory.h),
// and a file that only hands the program on includes none of them.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/screen_limits.h"
#include "platform/timing.h"

namespace velmora {

class Host;
class Screen;
class Keyboard;
class MouseDriver;
class LowMemory;
class Files;

// Thrown by EndProgram(); the program's top catches it and returns.
struct ProgramEnd {};

class Platform {
 public:
  explicit Platform(Host& host);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

 private:
  struct Services;
  std::unique_ptr<Services> services_;  // made first: the names below are its parts

 public:
  Host& host;
  Screen& screen;
  Keyboard& keyboard;
  MouseDriver& mouse;
  LowMemory& memory;
  Files& files;

  // Sounds the speaker; the flow waits for the tone (ticks of 1/18.2 s,
  // fractions allowed).
  bool PlayTone(double frequencyHz, double ticks);
  // Writes the names in the current directory that match the DOS pattern
  // (e.g. "*.ANH", any case) from the text cursor's row down to `lastRow`,
  // sorted, in columns: down the rows, then the next column, as many
  // columns as the names need. Each name is shown whole where the row has
  // room for it; when the names do not all fit, the last cell says how
  // many more there are ("+12 more"). The cursor is left at the start of
  // the row below the listing. No match fails and writes nothing.
  bool ListFiles(std::string_view pattern, int lastRow = kScreenTextRows);
  uint8_t PeekByte(uint16_t segment, uint16_t offset);
  [[noreturn]] void EndProgram();

  // Shows the screen and lets time pass (the counted pauses).
  void Wait(std::chrono::microseconds duration);
  // Shows the screen while the pointer cross is on it.
  void Hold();
  // A counted pause of `steps` pixel calls at (x, y), SetPixel in the
  // default colour or ResetPixel: the calls are made (each a step), then
  // one wait for the whole pause. PixelPause at the replay's short step,
  // ToolPause at the step of a tool's pause after a shape (timing.h).
  void PixelPause(double x, double y, int64_t steps, bool set);
  void ToolPause(double x, double y, int64_t steps, bool set);
  // An empty counting loop of `steps` passes of `step` each: one wait.
  void EmptyCount(int64_t steps, std::chrono::microseconds step = timing::kEmptyCountStep);

  // Sees every counted pause as it is made; for tests. May be null.
  struct PauseWatch {
    virtual void pixelPause(double x, double y, int64_t pixelCalls, bool set,
                            std::chrono::microseconds step) = 0;
    virtual void emptyCount(int64_t steps, std::chrono::microseconds step) = 0;

   protected:
    ~PauseWatch() = default;
  };
  PauseWatch* pauseWatch = nullptr;

 private:
  void pixelCalls(double x, double y, int64_t steps, bool set, std::chrono::microseconds step);
};

}  // namespace velmora
