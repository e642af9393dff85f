#include "history/zoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entries.h"
#include "shell/startup.h"
#include "tests/support/fake_host.h"
#include "tests/support/run_entry.h"

namespace velmora {
namespace {

using support::RunFromEntry;
using support::Settle;

// The pause before the first corner, then a press at the first corner, a
// drag to the second (raw x is twice the logical x) and the release.
std::string Drag(int x1, int y1, int x2, int y2, int display = 1) {
  return "move 320 100\nkey " + std::to_string(display) + "\nwait 400\nmove " +
         std::to_string(2 * x1) + " " + std::to_string(y1) + "\nwait 10\npress left\nwait 10\n" +
         "move " + std::to_string(2 * x2) + " " + std::to_string(y2) +
         "\nwait 10\nrelease\nwait 50\n";
}

void Design(Program& p) {
  p.log.Append({1, 0, 0, 160, 100, 3, 0, ""});    // corner to corner of the top-left quarter
  p.log.Append({4, 10, 110, 30, 130, 2, 0, ""});  // a box in the bottom-left quarter
  p.log.Append({3, 240, 60, 20, 1, 1, 0, ""});    // a circle on the right
}

std::vector<uint8_t> Pixels(const Screen& s) {
  return std::vector<uint8_t>(s.pixels(), s.pixels() + static_cast<size_t>(s.width()) * 200);
}

// Rows 9..199: below the status line.
bool DrawingEmpty(const Screen& s) {
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != 0) return false;
  return true;
}

TEST(Zoom, BothDragOrdersGiveTheSameView) {
  auto a = RunFromEntry(Drag(200, 150, 40, 50) + Settle(), Entry::Zoom, Design);
  auto b = RunFromEntry(Drag(40, 50, 200, 150) + Settle(), Entry::Zoom, Design);
  EXPECT_EQ(a.p().screen.toPixelX(40), 0);
  EXPECT_EQ(a.p().screen.toPixelX(200), 319);
  EXPECT_EQ(a.p().screen.toPixelY(50), 0);
  EXPECT_EQ(a.p().screen.toPixelY(150), 199);
  EXPECT_EQ(Pixels(a.screen()), Pixels(b.screen()));
  EXPECT_FALSE(DrawingEmpty(a.screen()));
}

// Zoom on a program of its own: the poll returns with the left button at
// the first corner, the drag then finds the pointer at the second corner
// and the button released. The flow ends where zoom hands it over.
Entry ZoomBetween(support::FakeHost& host, Program& p, int x1, int y1, int x2, int y2,
                  int buttons = 1) {
  host.mouseState = {2 * x1, y1, buttons};
  int steps = 0;
  host.onEmpty = [&, x2, y2] {
    if (p.AnchorX != x1 || p.AnchorY != y1) return;
    if (++steps == 1) host.mouseState = {2 * x2, y2, host.mouseState.buttons};
    if (steps == 6) host.mouseState.buttons = 0;
  };
  Entry next = Entry::Quit;
  try {
    Zoom(p);
  } catch (const Transfer& transfer) {
    next = transfer.entry;
  }
  host.onEmpty = nullptr;
  return next;
}

// (160, 100) to (0, 0): the second corner is not clamped, the window is the
// top-left quarter, twice as large in both directions, in every display.
TEST(Zoom, QuarterWindowDoublesTheDesign) {
  for (int display : {1, 2, 3}) {
    support::FakeHost host;
    Program p(host, EntryRows());
    SetUpDisplay(p, display);
    Design(p);
    EXPECT_EQ(ZoomBetween(host, p, 160, 100, 0, 0), Entry::LineLoop);
    const Screen& s = p.screen;
    const int maxX = s.width() - 1;
    EXPECT_EQ(s.toPixelX(160), maxX) << display;
    EXPECT_EQ(s.toPixelY(100), 199) << display;
    // The line runs corner to corner across the screen.
    for (int y = 0; y < 200; y += 10) {
      const int x = static_cast<int>(y * maxX / 199.0 + 0.5);
      const int at = std::max({s.pixel(x - 1, y), s.pixel(x, y), s.pixel(x + 1, y)});
      EXPECT_GT(at, 0) << "display " << display << " y " << y;
    }
    // The box (10, 110)-(30, 130) and the circle lie outside: nothing else.
    int lit = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < s.width(); ++x) lit += s.pixel(x, y) != 0;
    EXPECT_LT(lit, 3 * (maxX + 1)) << display;
    EXPECT_EQ(p.log.recordCount(), 3);  // zoom does not change the log
    // The working variables hold the last record's fields.
    EXPECT_EQ(p.AnchorX, 240);
    EXPECT_EQ(p.PointerX, 20);
    EXPECT_EQ(p.regs.y, 1);
  }
}

// A click without a drag (or a right press) gives no window: the window in
// force stays, here a doubled one from before.
TEST(Zoom, ZeroSizeRectangleKeepsTheWindowInForce) {
  for (int buttons : {1, 2}) {
    support::FakeHost host;
    Program p(host, EntryRows());
    SetUpDisplay(p, 1);
    Design(p);
    p.screen.SetLogicalWindow(0, 0, 160, 100);
    EXPECT_EQ(ZoomBetween(host, p, 100, 50, 100, 50, buttons), Entry::LineLoop);
    EXPECT_EQ(p.screen.toPixelX(160), 319);
    EXPECT_EQ(p.screen.toPixelY(100), 199);
    EXPECT_GT(p.screen.pixel(160, 100), 0);  // the doubled line through the middle
  }
}

TEST(Zoom, LettersAndBlocksShowNothing) {
  auto run = RunFromEntry(Drag(10, 10, 170, 110) + Settle(), Entry::Zoom, [](Program& p) {
    p.log.Append({6, 0, 0, 40, 40, 0, 0, "HELLO"});
    p.log.Append({9, 0, 0, 50, 50, 0, 0, ""});
    p.log.Append({12, 0, 0, 60, 20, 0, 0, ""});
    p.log.Append({19, 10, 10, 30, 30, 0, 0, "A"});
    p.log.Append({21, 10, 10, 30, 30, 0, 0, "A"});
    p.log.Append({17, 0, 0, 20, 20, 0, 0, "A"});
  });
  EXPECT_EQ(run.p().screen.toPixelX(170), 319);
  EXPECT_TRUE(DrawingEmpty(run.screen()));
}

// After a zoom the tools draw through the window with unmagnified records;
// both buttons then bring the normal view back at speed 1.
TEST(Zoom, ToolsRecordUnmagnifiedAndBothButtonsRestoreTheNormalView) {
  auto normal = RunFromEntry("move 320 100\nkey 1\nwait 50\n" + Settle(), Entry::Redraw, Design);
  auto run = RunFromEntry(Drag(200, 150, 40, 50) +
                              "move 200 150\nwait 10\npress right\nwait 3\nrelease\nwait 50\n"
                              "press both\nwait 10\nrelease\nwait 200\n" +
                              Settle(),
                          Entry::Zoom, Design);
  Program& p = run.p();
  ASSERT_EQ(p.log.recordCount(), 4);
  // The line tool's segment from the last record's anchor to the pointer,
  // in the coordinates the poll gave.
  EXPECT_EQ(p.log.record(4), (OpRecord{1, 240, 60, 100, 150, 1, 0, ""}));
  EXPECT_EQ(p.ReplaySpeed, 1);
  EXPECT_EQ(p.screen.toPixelX(319), 319);
  // The redraw shows the design at normal scale, with the new segment.
  std::vector<uint8_t> expected = Pixels(normal.screen());
  const std::vector<uint8_t> shown = Pixels(run.screen());
  EXPECT_EQ(shown[50 * 320 + 80], 3);  // where the normal line runs
  int differing = 0;
  for (size_t i = 8 * 320; i < shown.size(); ++i) differing += shown[i] != expected[i];
  EXPECT_GT(differing, 0);  // the new segment
  EXPECT_LT(differing, 400);
}

// While the first corner is awaited the menu corner opens the first menu;
// its choice goes on without a zoom.
TEST(Zoom, TheMenuCornerStillOpensTheMenu) {
  auto run = RunFromEntry("move 320 100\nkey 1\nwait 400\n" + support::ChooseMenuItem(0) + Settle(),
                          Entry::Zoom, Design);
  EXPECT_EQ(run.p().screen.toPixelX(319), 319);
  EXPECT_EQ(support::TextAt(run.screen(), 1, 33, 7), "line   ");
}

// Only the left button drags the rectangle: a first corner taken with the
// right button ends the drag at once, however long the button is held and
// wherever the pointer goes meanwhile, so no window is set and the design
// is drawn at its own scale.
TEST(Zoom, RightPressEndsTheDragAtOnce) {
  const std::string script =
      "move 320 100\nkey 1\nwait 400\nmove 200 100\nwait 10\n"
      "press right\nwait 10\nmove 280 140\nwait 100\nrelease\nwait 50\n";
  auto run = RunFromEntry(script, Entry::Zoom, Design);
  const Screen& s = run.screen();
  EXPECT_EQ(s.toPixelX(120), 120);
  EXPECT_EQ(s.toPixelY(120), 120);
  EXPECT_EQ(s.pixel(80, 50), 3);  // the first record's line, unmagnified
}

}  // namespace
}  // namespace velmora
