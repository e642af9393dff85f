#pragma once
// The desktop window's pacing, free of any window system and on a clock it
// is given: how the program's pauses add up to the time it has to reach
// (the host sleeps only once it is well ahead, so that many short pauses
// cost one wake-up a frame), when a changed frame may be drawn, how long a
// hold gives the user, and how long one wait for events may be.
#include <algorithm>
#include <chrono>
#include <functional>

namespace velmora {

class HostPacing {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  using Milliseconds = std::chrono::milliseconds;

  // Waits draw a changed frame at most this often while the user is at
  // work (there was input in the last kActiveFor), and at 25 frames a
  // second when the program only runs on while the user watches (the title
  // banner, a slow replay): each frame drawn costs the window system a
  // round trip, the most of what a waiting program costs.
  static constexpr Milliseconds kDrawInterval{16};
  static constexpr Milliseconds kWatchedInterval{40};
  static constexpr Milliseconds kActiveFor{500};
  // While the program polls the pointer, hold() shows the screen about
  // every 16 ms with the cross on it; the frames of the waits in between
  // have no cross. So waits leave the window alone this long after a hold
  // (with room for a late poll: drawing them would make the cross flicker).
  static constexpr Milliseconds kHoldShowsFor{40};
  // How long hold() gives the user at most: input ends it at once, so this
  // only sets how often a waiting program wakes. Longer once the user has
  // left the mouse and keys alone (with no button held: a held button can
  // keep a tool drawing).
  static constexpr Milliseconds kHoldLength{15};
  static constexpr Milliseconds kIdleHoldLength{50};
  // The host sleeps once the program's pauses are this far ahead of the
  // clock, so that the many short pauses (the title banner's cells are
  // 2 ms) cost one wake-up a frame rather than one each.
  static constexpr Milliseconds kSleepAheadActive{16};
  static constexpr Milliseconds kSleepAheadWatched{40};
  // A program slower than its own pauses (a long redraw) is not let to
  // rush afterwards to catch up more than this.
  static constexpr Milliseconds kMostBehind{20};
  // Between sleeps, events are taken at least this often.
  static constexpr Milliseconds kPumpInterval{10};

  // The program's time starts at the clock's now.
  explicit HostPacing(std::function<TimePoint()> now = Clock::now);

  TimePoint now() const { return now_(); }

  // The time the program's pauses have reached.
  TimePoint due() const { return due_; }
  // A pause of the program (negative ones are none), added to the time it
  // has to reach, from no further back than kMostBehind.
  void owe(std::chrono::microseconds duration);
  // A tone of `length` starts now; the program waits it out.
  void toneStarted(std::chrono::microseconds length) { due_ = now() + length; }
  // Whether a wait at `now` sleeps until due(): the pauses are far enough
  // ahead of the clock.
  bool farAhead(TimePoint now) const;
  // A hold is over: the time it gave the user is not owed back.
  void caughtUp() { due_ = std::max(due_, now()); }

  // The user gave input at `at`.
  void input(TimePoint at) { lastInput_ = at; }
  // Whether the user gave input lately.
  bool active(TimePoint now) const { return now - lastInput_ < kActiveFor; }

  // The window's events were all taken at `at`.
  void pumped(TimePoint at) { lastPump_ = at; }
  bool pumpDue(TimePoint now) const { return now - lastPump_ >= kPumpInterval; }

  // The program presented a frame: it waits to be drawn.
  void presented() { frameWaiting_ = true; }
  bool frameWaiting() const { return frameWaiting_; }
  // When waits may next draw a changed frame.
  TimePoint drawFrom(TimePoint now) const;
  // Whether the waiting frame is drawn at `now`, the host not looking
  // again before `by`; then it waits no longer.
  bool takeFrame(TimePoint now, TimePoint by);
  // A frame was drawn at `at`.
  void drew(TimePoint at) { lastDraw_ = at; }

  // A hold starts at `at` (the frame with the cross is drawn then).
  void holdStarted(TimePoint at) { lastHold_ = at; }
  // When the hold that started last ends: once the pauses owed have
  // passed, and not before its length (the longer one when `idle`).
  TimePoint holdEnd(bool idle) const;

  // How many milliseconds one wait for events may take from `now` in a
  // sleep until `until` (or until the waiting frame may be drawn): whole
  // milliseconds, up to one more, never one less, at least 1, so that a
  // sleep ends in one wake-up (the pauses after it make up for it).
  int eventTimeoutMs(TimePoint now, TimePoint until) const;

 private:
  std::function<TimePoint()> now_;
  TimePoint due_;
  TimePoint lastDraw_{};
  TimePoint lastHold_{};
  TimePoint lastPump_{};
  TimePoint lastInput_{};
  bool frameWaiting_ = false;
};

}  // namespace velmora
