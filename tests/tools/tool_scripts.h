#pragma once
// Script pieces and checks shared by the tests of the drawing tools.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/entries.h"
#include "platform/script/script_host.h"
#include "tests/support/run_program.h"

namespace velmora::tool_tests {

// Pointer to raw (x, y), a moment for a poll to see it.
inline std::string MoveTo(int x, int y) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 10\n";
}

// A click of `button` ("left" or "right") at raw (x, y): short enough for
// one poll, then time for the tool's pause (372 ms at the start-up
// ButtonDelay).
inline std::string Click(const std::string& button, int x, int y) {
  return MoveTo(x, y) + "press " + button + "\nwait 3\nrelease\nwait 400\n";
}

// A line typed as a user would, a few keys at a time (the script's "type"
// queues all its keys at once, more than the type-ahead buffer's fifteen),
// then Enter.
inline std::string TypeLine(std::string_view text) {
  std::string lines;
  for (size_t i = 0; i < text.size(); i += 10)
    lines += "type " + std::string(text.substr(i, 10)) + "\nwait 20\n";
  return lines + "key Enter\nwait 20\n";
}

// The picture below the status line must come back the same from the log:
// `script` (from the line tool in `display`) is run once as it is, and once
// followed by a redraw (both buttons), and the two screens are compared
// from pixel row 8 down, apart from the logical points in `unrecorded`
// (the tool's anchor dots, which the log does not hold).
inline void ExpectReplayGivesTheSamePixels(
    const std::string& script, int display,
    const std::vector<std::pair<int, int>>& unrecorded = {}) {
  using support::InLineTool;
  using support::RunScript;
  using support::Settle;
  auto drawn = RunScript(InLineTool(script + Settle(), display));
  auto replayed =
      RunScript(InLineTool(script + "press both\nwait 5\nrelease\nwait 300\n" + Settle(), display));
  const Screen& a = drawn.screen();
  const Screen& b = replayed.screen();
  ASSERT_GT(drawn.p().log.recordCount(), 0) << "display " << display;
  ASSERT_EQ(drawn.p().log.recordCount(), replayed.p().log.recordCount()) << "display " << display;
  auto masked = [&](int px, int py) {
    for (const auto& [x, y] : unrecorded) {
      const int64_t mx = a.toPixelX(x);
      if (py == a.toPixelY(y) && (px == mx || px == mx + 1)) return true;
    }
    return false;
  };
  int differences = 0;
  for (int py = 8; py < a.height(); ++py)
    for (int px = 0; px < a.width(); ++px)
      if (!masked(px, py) && a.pixel(px, py) != b.pixel(px, py)) {
        if (differences == 0)
          ADD_FAILURE() << "display " << display << ": first difference at pixel (" << px << ", "
                        << py << "): drawn " << a.pixel(px, py) << ", replayed " << b.pixel(px, py);
        ++differences;
      }
  EXPECT_EQ(differences, 0) << "display " << display;
}

// What a host saw of the selection bar (21 x 3 at y 10, left end at pixel
// `barX` of a 320-wide display) at each wait: the bar must be up, exactly
// there, for each flicker pause of a choice (2 ms) and down for each mouse
// read (1 ms), from the choice's first pass on.
class BarWatch : public ScriptHost {
 public:
  using ScriptHost::ScriptHost;
  int barX = 0;
  int shownPauses = 0, otherPauses = 0, shownReads = 0;

  void wait(std::chrono::microseconds d) override {
    const Frame& f = lastFrame();
    if (f.pixels != nullptr) {
      auto lit = [&](int x) { return f.pixels[11 * f.width + x] != 0; };
      const bool shown = lit(barX) && lit(barX + 20);
      const bool exactly = shown && !lit(barX - 1) && !lit(barX + 21);
      // Counted from the first pause that shows it (the title's banner
      // cells before it take 2 ms too).
      if (d.count() == 2000 && (exactly || shownPauses > 0))
        (exactly ? shownPauses : otherPauses) += 1;
      if (d.count() == 1000 && shown) ++shownReads;
    }
    ScriptHost::wait(d);
  }
};

// Runs `script` (from the title screen) on a BarWatch looking at `barX`.
inline std::unique_ptr<BarWatch> WatchBar(const std::string& script, int barX) {
  Script parsed;
  std::string error;
  EXPECT_TRUE(ParseScript(script, "bar", parsed, error)) << error;
  auto host = std::make_unique<BarWatch>(std::move(parsed));
  host->barX = barX;
  auto program = std::make_unique<Program>(*host, EntryRows());
  program->run();
  return host;
}

}  // namespace velmora::tool_tests
