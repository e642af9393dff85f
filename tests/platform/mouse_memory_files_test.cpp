/*
 * Checks the platform services against a fake host, with no real mouse, speaker or clock. A test
 * sets fields on a FakeHost, builds a Platform on it, calls one service and reads the outcome from
 * registers, low memory, the text cursor or what the host recorded. The host is changed after the
 * Platform is built and the next call sees the change, so the host must outlive the Platform. The
 * low memory and pattern tests need no host.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "platform/low_memory.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "tests/support/fake_host.h"

namespace velmora {
namespace {

using support::FakeHost;

TEST(MouseDriver, FunctionThreeGivesButtonsAndPositionInRange) {
  FakeHost host;
  Platform platform(host);
  MouseRegs regs;
  struct Case {
    MouseState state;
    int buttons, x, y;
  };
  // Positions off the 640 by 200 screen are clamped to its edge: x 700 gives 639, y -5 gives 0, y
  // 250 gives 199.
  for (const Case& c : {Case{{639, 199, 3}, 3, 639, 199}, Case{{700, -5, 1}, 1, 639, 0},
                        Case{{-1, 250, 2}, 2, 0, 199}, Case{{320, 100, 0}, 0, 320, 100}}) {
    host.mouseState = c.state;
    regs.fn = 3;
    platform.mouse.CallMouse(regs);
    EXPECT_EQ(regs.buttons, c.buttons);
    EXPECT_EQ(regs.x, c.x);
    EXPECT_EQ(regs.y, c.y);
    EXPECT_EQ(regs.fn, 3);  // still 3 for the next call
  }
}

// A press that began and ended since the last read is reported as down for
// that read, in place of the buttons down now, which come at the next read;
// a press still down, or one the last read saw, is just the buttons.
TEST(MouseDriver, AClickBetweenTwoReadsIsReportedForOneRead) {
  FakeHost host;
  Platform platform(host);
  MouseRegs regs;
  struct Case {
    int down, pressedSince, reported;
  };
  // A click counts only for buttons pressed since the last read and now up. With 2 down and 3
  // pressed, button 1 came and went, so 1 is reported and the held 2 is left out; with 1 down and
  // 1 pressed nothing was released, so the answer is 1 as held.
  for (const Case& c :
       {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 2, 2}, Case{0, 3, 3}, Case{1, 1, 1}, Case{2, 2, 2},
        Case{2, 3, 1}, Case{1, 3, 2}, Case{3, 3, 3}, Case{3, 0, 3}}) {
    host.mouseState = {100, 50, c.down, c.pressedSince};
    regs.fn = 3;
    platform.mouse.CallMouse(regs);
    EXPECT_EQ(regs.buttons, c.reported) << c.down << " " << c.pressedSince;
    host.mouseState.pressedSinceRead = 0;  // the next read: the buttons down
    platform.mouse.CallMouse(regs);
    EXPECT_EQ(regs.buttons, c.down) << c.down << " " << c.pressedSince;
  }
}

TEST(MouseDriver, RawXCanGoIntoAnotherVariable) {
  FakeHost host;
  Platform platform(host);
  MouseRegs regs;
  regs.fn = 3;
  // A marker value: it must survive the call, which shows x went to pointerX alone.
  regs.x = -7;
  int16_t pointerX = 0;
  host.mouseState = {411, 20, 1};
  platform.mouse.CallMouse(regs.fn, regs.buttons, pointerX, regs.y);
  EXPECT_EQ(pointerX, 411);
  EXPECT_EQ(regs.x, -7);
  EXPECT_EQ(regs.y, 20);
}

TEST(MouseDriver, ResetAndRatioReachTheHost) {
  // A host that moves the pointer by relative motion needs the ratio.
  struct RatioHost : FakeHost {
    void setMickeyRatio(int x, int y) override { told.push_back({x, y}); }
    std::vector<std::pair<int, int>> told;
  } host;
  Platform platform(host);
  MouseRegs regs;
  regs.fn = 15;
  regs.x = 20;
  regs.y = 32;
  platform.mouse.CallMouse(regs);
  EXPECT_EQ(platform.mouse.ratioX(), 20);
  EXPECT_EQ(platform.mouse.ratioY(), 32);
  // Function 0 also puts the ratio back to 8 by 16 and tells the host, which accounts for the
  // second pair expected below.
  regs.fn = 0;
  platform.mouse.CallMouse(regs);
  EXPECT_EQ(regs.fn, -1);  // installed
  EXPECT_EQ(platform.mouse.ratioX(), 8);
  EXPECT_EQ(platform.mouse.ratioY(), 16);
  const std::vector<std::pair<int, int>> expected = {{20, 32}, {8, 16}};
  EXPECT_EQ(host.told, expected);
}

TEST(LowMemory, MouseVectorBytes) {
  LowMemory memory;
  for (int offset = 0xCC; offset <= 0xCF; ++offset) EXPECT_EQ(memory.PeekByte(0, offset), 0);
  // The vector is stored low byte first, offset before segment: 0x0010 gives 10 00 at 0xCC, and
  // 0xC800 gives 00 C8 at 0xCE. The third argument is the byte found at the address it points to.
  memory.SetMouseVector(0xC800, 0x0010, 0xCF);
  EXPECT_EQ(memory.PeekByte(0, 0xCC), 0x10);
  EXPECT_EQ(memory.PeekByte(0, 0xCD), 0x00);
  EXPECT_EQ(memory.PeekByte(0, 0xCE), 0x00);
  EXPECT_EQ(memory.PeekByte(0, 0xCF), 0xC8);
  EXPECT_EQ(memory.PeekByte(0xC800, 0x0010), 0xCF);
  // Segment times 16 plus offset: 0xC8010 + 0 equals 0xC8000 + 0x10.
  EXPECT_EQ(memory.PeekByte(0xC801, 0x0000), 0xCF);  // the same address another way
}

TEST(Platform, MouseDriverFollowsTheHost) {
  FakeHost withMouse;
  FakeHost withoutMouse;
  withoutMouse.hasMouse = false;
  Platform a(withMouse);
  Platform b(withoutMouse);
  // 0xCF holds the high byte of the vector's segment, so non-zero here means a driver is present.
  EXPECT_NE(a.PeekByte(0, 0xCF), 0);
  EXPECT_EQ(b.PeekByte(0, 0xCF), 0);
  EXPECT_EQ(b.PeekByte(0, 0xCE), 0);
}

TEST(MatchesPattern, DosPatternsWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A star may match nothing, so ".ANH" fits "*.ANH", while a question mark needs one character,
  // so "rse.anh" fails. "*.*" takes a name without a dot too.
  for (const Case& c :
       {Case{"*.ANH", "ROSE.ANH", true}, Case{"*.ANH", "rose.anh", true},
        Case{"*.ANH", "rose.anhx", false}, Case{"*.ANH", "ANH", false}, Case{"*.ANH", ".ANH", true},
        Case{"R?SE.*", "rose.anh", true}, Case{"R?SE.*", "rse.anh", false},
        Case{"*.*", "README", true}, Case{"*", "a.b", true}, Case{"a*b*c", "aXXbYYc", true},
        Case{"a*b*c", "aXXbYY", false}}) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(Platform, ListFilesWritesMatchesOrFails) {
  const auto dir = std::filesystem::temp_directory_path() / "velmora_listfiles_test";
  // Files left by an interrupted run would make the first listing, which must find nothing,
  // succeed.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  FakeHost host;
  Platform platform(host);
  platform.screen.SetScreenMode(1);
  EXPECT_FALSE(platform.ListFiles("*.ANH"));
  EXPECT_EQ(platform.screen.cursorRow(), 1);
  for (const char* name : {"A.ANH", "b.anh", "c.txt", "D.ANH", "E.ANH"}) std::ofstream(name) << "";
  EXPECT_TRUE(platform.ListFiles("*.ANH"));
  // Four names down the rows of one column; the cursor below them.
  EXPECT_EQ(platform.screen.cursorRow(), 5);
  // The current directory belongs to the whole process, so it is restored for later tests, and
  // before the removal because some systems refuse to delete a directory in use.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}

TEST(Platform, TonesAndPausesTakeTheirTime) {
  FakeHost host;
  Platform platform(host);
  platform.screen.SetScreenMode(1);
  platform.PlayTone(800, 4);
  ASSERT_EQ(host.tones.size(), 1u);
  EXPECT_EQ(host.tones[0].hz, 800);
  EXPECT_EQ(host.tones[0].ticks, 4);
  // Drops any time the tone added, so that the pause is measured alone: 31 * 500 = 15500
  // microseconds.
  host.elapsed = {};
  platform.PixelPause(0, 1, 31, false);
  EXPECT_EQ(host.elapsed, std::chrono::microseconds(31 * 500));
  EXPECT_EQ(host.waits, 1);  // one wait for the whole pause
  // A negative length returns without waiting, so the count stays at 1.
  platform.PixelPause(0, 1, -4, false);
  EXPECT_EQ(host.waits, 1);
  EXPECT_THROW(platform.EndProgram(), ProgramEnd);
}

}  // namespace
}  // namespace velmora
