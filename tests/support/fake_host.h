/*
 * Lets a test drive a service without real time or devices. The test queues keys and sets the
 * mouse fields; the service takes them through the Host overrides, which also record tones and
 * count waits, presents and holds for the test to read afterwards.
 */
#pragma once
// A host for unit tests of the platform services: keys and mouse state set
// by the test, time counted, nothing shown.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace velmora::support {

class FakeHost : public Host {
 public:
  void present(const Frame&) override { ++presents; }
  MouseState mouse() override { return mouseState; }
  bool mousePresent() const override { return hasMouse; }
  std::optional<KeyEvent> key() override {
    if (keys.empty()) {
      // The hook may queue keys, so the queue is looked at again before reporting none.
      if (onEmpty) onEmpty();
      if (keys.empty()) return std::nullopt;
    }
    KeyEvent k = keys.front();
    keys.pop_front();
    return k;
  }
  void tone(double hz, double ticks) override { tones.push_back({hz, ticks}); }
  void wait(std::chrono::microseconds d) override {
    elapsed += d;
    // Ends a service that would otherwise loop for ever: with a limit of 2 the third wait throws,
    // its time already added to elapsed.
    if (++waits > waitLimit) throw HostShutdown{};
  }
  void hold() override { ++holds; }

  void type(char c) { keys.push_back({KeyEvent::Kind::Character, c, 0}); }
  void type(std::string_view text) {
    for (char c : text) type(c);
  }
  void enter() { keys.push_back({KeyEvent::Kind::Enter, 0, 0}); }
  void backspace() { keys.push_back({KeyEvent::Kind::Backspace, 0, 0}); }
  void function(int n) { keys.push_back({KeyEvent::Kind::Function, 0, n}); }

  struct Tone {
    double hz, ticks;
  };
  std::deque<KeyEvent> keys;
  std::function<void()> onEmpty;  // called when the queue is found empty
  MouseState mouseState;
  bool hasMouse = true;
  std::vector<Tone> tones;
  std::chrono::microseconds elapsed{0};
  int waits = 0;
  int waitLimit = 1000000;
  int presents = 0;
  int holds = 0;
};

}  // namespace velmora::support
