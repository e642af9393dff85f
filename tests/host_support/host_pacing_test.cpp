// The window's pacing on a clock the test moves: the pauses owed, when a
// wait sleeps, when frames are drawn, the holds and the event timeouts.
#include "host_support/host_pacing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velmora {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using TimePoint = HostPacing::TimePoint;

// A clock that stands still until the test moves it, from one second on
// (so that "long ago" is representable).
class FakeClock {
 public:
  TimePoint now = TimePoint{} + std::chrono::seconds(1);
  HostPacing pacing() {
    return HostPacing([this] { return now; });
  }
  TimePoint at(double ms) const {
    return start_ + std::chrono::duration_cast<TimePoint::duration>(
                        std::chrono::duration<double, std::milli>(ms));
  }
  void moveTo(double ms) { now = at(ms); }

 private:
  TimePoint start_ = TimePoint{} + std::chrono::seconds(1);
};

double MsFromStart(const FakeClock& clock, TimePoint t) {
  return std::chrono::duration<double, std::milli>(t - clock.at(0)).count();
}

// The program's time: pauses add up from where they were, but never from
// further back than 20 ms, so a slow stretch is not made up by rushing.
TEST(HostPacing, PausesAddUpFromNoFurtherBackThan20Ms) {
  struct Pause {
    double atMs;
    double lengthMs;
  };
  struct Case {
    const char* name;
    std::vector<Pause> pauses;
    double dueMs;
  };
  const Case cases[] = {
      {"one pause", {{0, 5}}, 5},
      {"pauses add up", {{0, 5}, {0, 5}, {1, 0.02}}, 10.02},
      {"a negative pause is none", {{0, 5}, {0, -3}}, 5},
      {"behind by 10: all owed", {{0, 5}, {15, 1}}, 6},
      {"behind by 30: 20 owed", {{0, 5}, {35, 1}}, 16},
      {"far ahead stays ahead", {{0, 100}, {50, 1}}, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    HostPacing pacing = clock.pacing();
    for (const Pause& p : c.pauses) {
      clock.moveTo(p.atMs);
      pacing.owe(std::chrono::duration_cast<microseconds>(
          std::chrono::duration<double, std::milli>(p.lengthMs)));
    }
    EXPECT_NEAR(MsFromStart(clock, pacing.due()), c.dueMs, 1e-6);
  }
}

// A wait sleeps only once the pauses are a frame ahead (16 ms while the
// user is at work, 40 ms while they only watch): 100 pauses of 2 ms wake
// the host once a frame, not once each.
TEST(HostPacing, ShortPausesSleepOnceAFrame) {
  struct Case {
    const char* name;
    bool userActive;
    int sleeps;
  };
  const Case cases[] = {{"user at work", true, 12}, {"user watching", false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    HostPacing pacing = clock.pacing();
    int sleeps = 0;
    for (int i = 0; i < 100; ++i) {
      if (c.userActive) pacing.input(clock.now);
      pacing.owe(milliseconds(2));
      if (pacing.farAhead(clock.now)) {
        ++sleeps;
        clock.now = pacing.due();
      }
    }
    EXPECT_EQ(sleeps, c.sleeps);
  }
}

TEST(HostPacing, FarAheadByAFrameOfTheUsersPace) {
  struct Case {
    double aheadMs;
    bool active;
    bool far;
  };
  const Case cases[] = {{15.9, true, false}, {16, true, true},   {39.9, false, false},
                        {40, false, true},   {16, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    FakeClock clock;
    HostPacing pacing = clock.pacing();
    if (c.active) pacing.input(clock.now);  // else no input yet
    pacing.owe(std::chrono::duration_cast<microseconds>(
        std::chrono::duration<double, std::milli>(c.aheadMs)));
    EXPECT_EQ(pacing.farAhead(clock.now), c.far) << c.aheadMs << " " << c.active;
  }
}

TEST(HostPacing, ActiveFor500MsAfterInputAndPumpEvery10Ms) {
  FakeClock clock;
  HostPacing pacing = clock.pacing();
  pacing.input(clock.at(0));
  pacing.pumped(clock.at(0));
  EXPECT_TRUE(pacing.active(clock.at(499.9)));
  EXPECT_FALSE(pacing.active(clock.at(500)));
  EXPECT_FALSE(pacing.pumpDue(clock.at(9.9)));
  EXPECT_TRUE(pacing.pumpDue(clock.at(10)));
}

// A presented frame is drawn by a wait once 16 ms (active) or 40 ms
// (watching) have passed since the last draw, and not within 40 ms of a
// hold (which drew the cross); once taken it waits no longer.
TEST(HostPacing, FramesWaitForTheirIntervalAndTheHold) {
  struct Case {
    const char* name;
    bool active;
    double drewMs, heldMs;  // negative: never
    double nowMs;
    bool drawn;
  };
  const Case cases[] = {
      {"active, 15 ms after a draw", true, 0, -1, 15, false},
      {"active, 16 ms after a draw", true, 0, -1, 16, true},
      {"watching, 39 ms after a draw", false, 600, -1, 639, false},
      {"watching, 40 ms after a draw", false, 600, -1, 640, true},
      {"39 ms after a hold", true, 0, 20, 59, false},
      {"40 ms after a hold", true, 0, 20, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    HostPacing pacing = clock.pacing();
    if (c.active) pacing.input(clock.at(0));
    if (c.drewMs >= 0) pacing.drew(clock.at(c.drewMs));
    if (c.heldMs >= 0) pacing.holdStarted(clock.at(c.heldMs));
    const TimePoint now = clock.at(c.nowMs);
    EXPECT_FALSE(pacing.takeFrame(now, now)) << "no frame presented";
    pacing.presented();
    EXPECT_EQ(pacing.takeFrame(now, now), c.drawn);
    EXPECT_EQ(pacing.frameWaiting(), !c.drawn);
    // A sleep that lasts until the frame is due draws it at its start.
    EXPECT_TRUE(pacing.takeFrame(now, pacing.drawFrom(now)) || c.drawn);
    EXPECT_FALSE(pacing.frameWaiting());
  }
}

// A hold gives the user 15 ms (50 ms when idle), and lasts at least until
// the pauses owed have passed; afterwards the program's time is now.
TEST(HostPacing, HoldsLastTheirLengthOrThePausesOwed) {
  struct Case {
    bool idle;
    double owedMs;
    double endMs;
  };
  const Case cases[] = {
      {false, 0, 15}, {true, 0, 50}, {false, 30, 30}, {true, 30, 50}, {true, 70, 70}};
  for (const Case& c : cases) {
    FakeClock clock;
    HostPacing pacing = clock.pacing();
    pacing.owe(std::chrono::duration_cast<microseconds>(
        std::chrono::duration<double, std::milli>(c.owedMs)));
    pacing.holdStarted(clock.now);
    EXPECT_NEAR(MsFromStart(clock, pacing.holdEnd(c.idle)), c.endMs, 1e-6) << c.idle << c.owedMs;
    clock.moveTo(80);
    pacing.caughtUp();
    EXPECT_EQ(pacing.due(), clock.now);
  }
}

TEST(HostPacing, ATonesLengthIsOwedFromItsStart) {
  FakeClock clock;
  HostPacing pacing = clock.pacing();
  pacing.owe(milliseconds(100));
  clock.moveTo(100);
  pacing.toneStarted(microseconds(54945));
  EXPECT_NEAR(MsFromStart(clock, pacing.due()), 154.945, 1e-6);
}

// SDL waits in whole milliseconds: rounded up, at least 1, and no later
// than a waiting frame may be drawn.
TEST(HostPacing, EventTimeoutsAreWholeMillisecondsRoundedUp) {
  struct Case {
    double untilMs;
    bool frameWaiting;
    int timeoutMs;
  };
  const Case cases[] = {{0, false, 1},   {0.2, false, 1}, {1, false, 1},  {1.2, false, 2},
                        {16, false, 16}, {50, true, 40},  {30, true, 30}, {-5, false, 1}};
  for (const Case& c : cases) {
    FakeClock clock;
    HostPacing pacing = clock.pacing();
    pacing.drew(clock.at(0));  // the next frame no sooner than 40 ms (watching)
    clock.moveTo(0);
    if (c.frameWaiting) pacing.presented();
    EXPECT_EQ(pacing.eventTimeoutMs(clock.now, clock.at(c.untilMs)), c.timeoutMs)
        << c.untilMs << " " << c.frameWaiting;
  }
}

}  // namespace
}  // namespace velmora
