/*
 * Keeps key events first in, first out; special keys and typed text both go through push, so one
 * limit covers them all.
 */
#include "host_support/key_queue.h"

namespace velmora {

void KeyQueue::push(const KeyEvent& key) {
  if (keys_.size() < kMaxQueued) keys_.push_back(key);
}

void KeyQueue::pushSpecial(KeyEvent::Kind kind, int function) {
  KeyEvent key;
  key.kind = kind;
  key.function = function;
  push(key);
}

void KeyQueue::pushText(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    // As a signed char, a UTF-8 byte above 127 would be negative.
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 32 || byte > 126) continue;
    KeyEvent key;
    key.character = static_cast<char>(byte);
    push(key);
  }
}

std::optional<KeyEvent> KeyQueue::pop() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace velmora
