#pragma once
// The keys a window has taken and the program has not yet read, free of any
// window system: printable characters from text input, special keys, and a
// limit beyond which no one is reading them.
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/host.h"

namespace velmora {

class KeyQueue {
 public:
  // More keys than this waiting unread means no one is reading them.
  static constexpr std::size_t kMaxQueued = 64;

  // A key, dropped when the queue is full.
  void push(const KeyEvent& key);
  // A key of a kind other than a character (Enter, F1, ...).
  void pushSpecial(KeyEvent::Kind kind, int function = 0);
  // The bytes of text input (UTF-8, ending at a zero byte): printable
  // ASCII only, the bytes of other characters dropped.
  void pushText(const char* text);
  std::optional<KeyEvent> pop();
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<KeyEvent> keys_;
};

}  // namespace velmora
