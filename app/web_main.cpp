// velmora in the browser: the program on the page's host (platform/web/).
// The page starts it once its folder is read from the browser's storage;
// there are no options (the page's address says what to open).
#include <algorithm>
#include <chrono>
#include <string>

#include "app/entries.h"
#include "design/movie_file.h"
#include "history/movie_commands.h"
#include "host_support/window_geometry.h"
#include "platform/screen.h"
#include "platform/web/web_host.h"
#include "render/render.h"
#include "shell/layout.h"
#include "shell/program.h"

namespace {

// The page's Open does what a user's LOAD MOVIE does: the first menu, on
// its way to the second, keeps the screen under it in MainBlock, then the
// file is loaded behind the log's records and the picture redrawn.
void OpenMovie(velmora::Program& p, velmora::WebHost& host, const std::string& path,
               bool untilInput) {
  const velmora::layout::Rect& saved = velmora::layout::kSavedUnderMenu;
  p.screen.GetBlock(saved.left, saved.top, saved.right, saved.bottom, p.MainBlock);
  velmora::LoadMovieFile(p, path);
  if (untilInput) {
    // A design the page was opened with is shown as loaded (as
    // velmora-render draws it) until the user moves or types.
    p.Wait(std::chrono::microseconds{0});
    host.waitForInput();
  }
  p.enter(velmora::Entry::LineKey);
}

double BenchRender(std::string_view movie, int display) {
  const velmora::MovieReadResult read = velmora::ReadMovieBytes(movie);
  velmora::RenderSettings settings;
  settings.display = std::clamp(display, 1, 3);
  const auto start = std::chrono::steady_clock::now();
  velmora::RenderMovie(velmora::EntryRows(), read.records, settings);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main() {
  velmora::Program* running = nullptr;
  velmora::WebHost* page = nullptr;
  velmora::WebOptions options;
  options.fitPicture = [](int width, int height) {
    const velmora::PictureRect r = velmora::FitPicture(width, height);
    return velmora::CanvasRect{r.x, r.y, r.width, r.height};
  };
  options.mapPointer = [](const velmora::CanvasPointer& c) {
    const velmora::WindowSize size{c.cssWidth, c.cssHeight, c.deviceWidth, c.deviceHeight};
    return velmora::MapPointer(size, c.x, c.y, c.buttons);
  };
  // The host exists before the program it serves; these reach it through
  // the pointers set below.
  options.open = [&running, &page](const std::string& path, bool untilInput) {
    OpenMovie(*running, *page, path, untilInput);
  };
  options.recordCount = [&running] { return running ? running->log.recordCount() : 0; };
  options.movie = [&running] {
    return running ? velmora::FormatMovie(running->log) : std::string();
  };
  options.benchRender = &BenchRender;

  velmora::WebHost host(std::move(options));
  velmora::Program program(host, velmora::EntryRows());
  page = &host;
  running = &program;
  program.run();
  host.ended();
  return 0;
}
