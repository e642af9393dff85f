// Whole designs replayed and zoomed on a screen that takes the fast paths
// and on one that takes the plain paths (the slow reference) leave the same
// screen, byte for byte: random designs of every kind of record, in all
// three displays, through the normal window and random zoom windows with
// whole and fractional corners.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/entries.h"
#include "design/records.h"
#include "history/replay.h"
#include "history/zoom.h"
#include "platform/screen.h"
#include "shell/program.h"
#include "shell/startup.h"
#include "tests/support/fake_host.h"

namespace velmora {
namespace {

// A design of `count` random records of every kind a tool writes, the
// points mostly on the screen, sometimes off it.
std::vector<OpRecord> RandomDesign(uint32_t seed, int count, int topColour, int tileBytesPerRow) {
  std::mt19937 rng(seed);
  const auto between = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  // One coordinate in ten comes from the wider range, which still includes the screen, so shapes
  // also get clipped or miss the screen entirely.
  const auto x = [&] { return between(0, 9) == 0 ? between(-200, 600) : between(0, 319); };
  const auto y = [&] { return between(0, 9) == 0 ? between(-200, 400) : between(0, 199); };
  // The range runs one past the top colour, so designs also hold a colour value above the
  // display's highest.
  const auto colour = [&] { return between(0, topColour + 1); };
  std::vector<OpRecord> design;
  // The size is checked before each pass and the block case appends three records, so a design may
  // end up to two over: at 299 of 300, a block makes 302.
  while (static_cast<int>(design.size()) < count) {
    switch (between(0, 15)) {
      case 0:
      case 1:
      case 2:
        // C++ leaves the order of these argument calls open, so one seed may give other designs
        // under another compiler. The comparison still holds, since both runs replay the same
        // vector.
        design.push_back(records::Line(x(), y(), x(), y(), colour()));
        break;
      case 3:
        // The last two arguments form the aspect; the ranges let it be zero or negative and let
        // the divisor be 0, which counts as one.
        design.push_back(
            records::Ellipse(x(), y(), between(0, 90), colour(), between(-5, 60), between(0, 60)));
        break;
      case 4:
        design.push_back(records::Circle(x(), y(), between(0, 120), colour()));
        break;
      case 5:
        design.push_back(records::Box(x(), y(), x(), y(), colour()));
        break;
      case 6:
        design.push_back(records::FilledBox(x(), y(), x(), y(), colour()));
        break;
      case 7: {
        std::string text;
        for (int n = between(1, 12); n > 0; --n)
          text.push_back(static_cast<char>(between(32, 126)));
        design.push_back(records::Letter(0, 0, x(), y(), 0, 0, text));
        break;
      }
      case 8:
      case 9:
        design.push_back(records::Paint(x(), y(), 1, colour(), colour()));
        break;
      case 10: {
        std::string tile;
        // The length is a whole number of tile rows: with 4 bytes per row, 4 to 24 bytes. Zero
        // bytes are left out.
        for (int n = between(1, 6) * tileBytesPerRow; n > 0; --n)
          tile.push_back(static_cast<char>(between(1, 255)));
        design.push_back(records::Tile(x(), y(), colour(), tile));
        break;
      }
      case 11:
        design.push_back(records::Rose(x(), y(), between(0, 70), colour(), between(-6, 12), 0));
        break;
      case 12: {  // a block moved a step and dropped
        // Corners are bounded so the block stays on the screen: at most 250 + 60 = 310 across and
        // 150 + 40 = 190 down, both where it is lifted and where it is dropped.
        const int bx = between(0, 250), by = between(0, 150);
        design.push_back(records::BlockLift(bx, by, bx + between(1, 60), by + between(1, 40)));
        design.push_back(records::BlockStep(between(0, 250), between(0, 150)));
        design.push_back(records::BlockStamp(between(0, 250), between(0, 150)));
        break;
      }
      case 13: {
        // The far corner reaches at most 300 + 19 = 319 and 180 + 19 = 199, the last column and
        // row.
        const int a = between(0, 300), b = between(0, 180);
        design.push_back(
            records::Mirror(between(0, 1) == 1, a, b, a + between(1, 19), b + between(1, 19)));
        break;
      }
      case 14: {
        const int a = between(0, 200), b = between(0, 120);
        design.push_back(
            records::Double(between(0, 1) == 1, a, b, a + between(1, 30), b + between(1, 30)));
        break;
      }
      default:
        design.push_back(records::Box(x(), y(), x(), y(), colour()));
        break;
    }
  }
  return design;
}

// The program is built on this host, so the host is declared first and destroyed last. Handing the
// pair around by pointer keeps the host at one address.
struct ReplayRun {
  support::FakeHost host;
  std::unique_ptr<Program> program;
};

std::unique_ptr<ReplayRun> Replayed(int display, const std::vector<OpRecord>& design, bool plain) {
  auto run = std::make_unique<ReplayRun>();
  run->program = std::make_unique<Program>(run->host, EntryRows());
  Program& p = *run->program;
  SetUpDisplay(p, display);
  p.screen.setPlainPaths(plain);
  for (const OpRecord& r : design) p.log.Append(r);
  // A pause lasts speed plus one resets, so -1 makes the replay run without waiting.
  p.ReplaySpeed = -1;
  try {
    Redraw(p);
  } catch (const Transfer&) {
    // Redraw ends by entering the line tool.
  }
  return run;
}

::testing::AssertionResult SameScreen(const Screen& a, const Screen& b) {
  // One byte per pixel is compared in a single pass; the loops below run only after a mismatch, to
  // name the first differing pixel.
  const size_t bytes = static_cast<size_t>(a.width()) * a.height();
  if (a.width() == b.width() && std::memcmp(a.pixels(), b.pixels(), bytes) == 0)
    return ::testing::AssertionSuccess();
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return ::testing::AssertionFailure()
               << "first difference at (" << x << ", " << y << "): fast " << a.pixel(x, y)
               << ", plain " << b.pixel(x, y);
  return ::testing::AssertionFailure() << "screens differ";
}

TEST(ReplayFastPaths, RandomDesignsReplayAndZoomAsThePlainPaths) {
  for (const int display : {1, 2, 3}) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << "display " << display << ", seed " << seed);
      const DisplayProfile profile = ProfileFor(display);
      // The multiplier keeps the seeds of all display and seed pairs apart: 102 for display 1,
      // seed 1, up to 609 for display 3, seed 6.
      const auto design = RandomDesign(seed * 101 + static_cast<uint32_t>(display), 300,
                                       profile.topColour, profile.screenMode == 7 ? 4 : 1);
      auto fast = Replayed(display, design, false);
      auto plain = Replayed(display, design, true);
      ASSERT_TRUE(SameScreen(fast->program->screen, plain->program->screen)) << "replay";

      // Then zoomed through a window: whole corners, or fractional ones.
      std::mt19937 rng(seed);
      std::uniform_real_distribution<double> corner(0, 250);
      for (int zoom = 0; zoom < 3; ++zoom) {
        double x1 = corner(rng), y1 = corner(rng) * 0.7;
        // Widths run from 8 to just under 133, and 0.625 is 200 / 320, so the window keeps the
        // screen's proportions. In the first zoom a width of 20.4 from x1 = 12 gives x2 = 32 and
        // y2 = y1 + 12.75.
        const double w = 8 + corner(rng) / 2;
        if (zoom == 0) {
          x1 = static_cast<int>(x1);
          y1 = static_cast<int>(y1);
        }
        const double x2 = x1 + (zoom == 0 ? static_cast<int>(w) : w), y2 = y1 + w * 0.625;
        // Both runs still hold their logs from the replay, so nothing is appended again; clearing
        // first keeps the earlier picture out of this comparison.
        for (ReplayRun* run : {fast.get(), plain.get()}) {
          Screen& s = run->program->screen;
          s.ClearScreen();
          s.SetLogicalWindow(x1, y1, x2, y2);
          DrawZoomed(*run->program);
        }
        ASSERT_TRUE(SameScreen(fast->program->screen, plain->program->screen))
            << "zoom " << x1 << "," << y1 << " - " << x2 << "," << y2;
      }
    }
  }
}

}  // namespace
}  // namespace velmora
