#include "tests/fuzz/program_input.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora::fuzz {
namespace {

using Kind = ScriptCommand::Kind;

// Reads the bytes in order; past the end every read gives 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return next_ >= size_; }
  uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  int word() { return byte() | (byte() << 8); }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// Typed characters: every printable one but '/', so that a typed file name
// stays in the program's directory.
char Printable(uint8_t b) {
  const char c = static_cast<char>(32 + b % 95);
  return c == '/' ? '\\' : c;
}

// Numbers worth typing at the prompts: in and out of every range the
// program asks for, 16-bit edges, fractions, blanks and words.
constexpr std::array<std::string_view, 24> kNumbers = {
    "0",     "1",      "2",      "5",   "9",   "10",   "99",       "100",
    "101",   "-1",     "-5",     "-99", "255", "2000", "2001",     "32767",
    "32768", "-32768", "-32769", "1.5", "2.5", " 7 ",  "99999999", "x"};

class Decoder {
 public:
  explicit Decoder(Script& script) : script_(script) {}

  bool full() const {
    return static_cast<int>(script_.commands.size()) >= kMaxCommands || ms_ >= kMaxProgramMs;
  }

  void key(KeyEvent event) { add(Kind::Key).keys.push_back(event); }
  void character(char c) { key({KeyEvent::Kind::Character, c, 0}); }
  void special(KeyEvent::Kind kind) { key({kind, 0, 0}); }
  void function(int n) { key({KeyEvent::Kind::Function, 0, n}); }

  void type(std::string_view text) {
    if (text.empty()) return;
    ScriptCommand& c = add(Kind::Type);
    for (char ch : text) c.keys.push_back({KeyEvent::Kind::Character, ch, 0});
  }
  void move(int x, int y) {
    x_ = x;
    y_ = y;
    ScriptCommand& c = add(Kind::Move);
    c.x = x;
    c.y = y;
  }
  void press(int buttons) { add(Kind::Press).buttons = buttons; }
  void release() { add(Kind::Release); }
  void wait(int64_t ms) {
    ms = std::min(ms, kMaxProgramMs - ms_);
    ms_ += ms;
    add(Kind::Wait).waitMs = ms;
  }

  void click(int buttons) {
    press(buttons);
    wait(10);
    release();
    wait(10);
  }

  // Opens the first menu in the corner, takes the highlight down to `item`
  // and chooses it with the left button, as a user does.
  void firstMenu(int item) {
    move(4, 2);
    wait(40);
    for (int i = 1; i <= item; ++i) {
      move(4, 2 + 10 * i);
      wait(15);
    }
    press(1);
    wait(15);
    release();
    wait(500);  // the choice's tones
  }
  // The same through "NEXT MENU " (the last first-menu item).
  void secondMenu(int item) {
    firstMenu(12);
    for (int i = 1; i <= item; ++i) {
      move(4, 122 + 5 * i);
      wait(25);
    }
    press(1);
    wait(25);
    release();
    wait(500);  // the choice's tones
  }

  int x() const { return x_; }
  int y() const { return y_; }

 private:
  ScriptCommand& add(Kind kind) {
    ScriptCommand& c = script_.commands.emplace_back();
    c.kind = kind;
    c.line = static_cast<int>(script_.commands.size());
    return c;
  }

  Script& script_;
  int64_t ms_ = 0;
  int x_ = 320;
  int y_ = 100;
};

void Step(Decoder& d, Bytes& in) {
  const uint8_t op = in.byte();
  switch (op % 18) {
    case 0:
      d.character(Printable(in.byte()));
      break;
    case 1:
      d.function(1 + in.byte() % 10);
      break;
    case 2:
      d.special(KeyEvent::Kind::Enter);
      break;
    case 3: {
      const uint8_t b = in.byte();
      d.special(b % 2 ? KeyEvent::Kind::Backspace : KeyEvent::Kind::Escape);
      break;
    }
    case 4: {
      // Anywhere on the driver's screen and a little past each edge.
      const int x = in.word() % 720 - 40;
      const int y = in.byte() % 240 - 20;
      d.move(x, y);
      break;
    }
    case 5: {
      // A short move from where the pointer is: strokes and drags.
      const int dx = static_cast<int8_t>(in.byte());
      const int dy = static_cast<int8_t>(in.byte()) / 4;
      d.move(d.x() + dx, d.y() + dy);
      break;
    }
    case 6: {
      // Held for at least a few polls, as a hand holds a button.
      const uint8_t b = in.byte();
      d.press(1 + b % 3);
      d.wait(4 + b / 3 % 64);
      break;
    }
    case 7:
      d.release();
      break;
    case 8:
      d.wait(in.byte());
      break;
    case 9:
      d.wait(256 + 4 * int64_t{in.byte()});
      break;
    case 10: {
      d.type(kNumbers[in.byte() % kNumbers.size()]);
      d.special(KeyEvent::Kind::Enter);
      break;
    }
    case 11: {
      std::string text;
      const int length = in.byte() % 24;
      for (int i = 0; i < length && !in.empty(); ++i) text += Printable(in.byte());
      d.type(text);
      break;
    }
    case 12: {
      d.type(kSeedNames[in.byte() % std::size(kSeedNames)]);
      d.special(KeyEvent::Kind::Enter);
      break;
    }
    case 13:
      d.firstMenu(in.byte() % 13);
      break;
    case 14:
      d.secondMenu(in.byte() % 14);
      break;
    case 15: {
      // Into the menu corner, or just beside it.
      const uint8_t b = in.byte();
      d.move(b % 16, (b >> 4) % 10);
      break;
    }
    case 16: {
      // Two corners, as every two-button tool takes them: a left click at
      // the first, a right click at the second.
      const int x1 = in.word() % 640, y1 = in.byte() % 200;
      const int x2 = in.word() % 640, y2 = in.byte() % 200;
      d.move(x1, y1);
      d.click(1);
      d.move(x2, y2);
      d.click(2);
      break;
    }
    case 17:
      d.click(1 + in.byte() % 3);
      break;
  }
}

std::string KeyName(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::Character:
      return key.character == ' ' ? "Space" : std::string(1, key.character);
    case KeyEvent::Kind::Enter:
      return "Enter";
    case KeyEvent::Kind::Backspace:
      return "Backspace";
    case KeyEvent::Kind::Escape:
      return "Escape";
    case KeyEvent::Kind::Function:
      return "F" + std::to_string(key.function);
    case KeyEvent::Kind::Open:  // a dropped file: the fuzzer makes none
      return "?";
  }
  return "?";
}

}  // namespace

ProgramInput DecodeProgramInput(const uint8_t* data, std::size_t size) {
  ProgramInput input;
  input.script.name = "fuzz";
  Bytes in(data, size);
  const uint8_t first = in.byte();
  // One input in sixteen runs without a mouse driver (the program shows its
  // message and ends).
  input.mousePresent = first / 3 % 16 != 15;
  Decoder d(input.script);
  d.move(320, 100);
  d.character(static_cast<char>('1' + first % 3));
  d.wait(20);
  while (!in.empty() && !d.full()) Step(d, in);
  d.wait(10);
  return input;
}

std::string ScriptText(const Script& script) {
  std::string out;
  for (const ScriptCommand& c : script.commands) {
    switch (c.kind) {
      case Kind::Key:
        for (const KeyEvent& k : c.keys) out += "key " + KeyName(k) + "\n";
        break;
      case Kind::Type:
        out += "type ";
        for (const KeyEvent& k : c.keys) out += k.character;
        out += "\n";
        break;
      case Kind::Move:
        out += "move " + std::to_string(std::clamp(c.x, 0, 639)) + " " +
               std::to_string(std::clamp(c.y, 0, 199)) + "\n";
        break;
      case Kind::Press:
        out += c.buttons == 1 ? "press left\n" : c.buttons == 2 ? "press right\n" : "press both\n";
        break;
      case Kind::Release:
        out += "release\n";
        break;
      case Kind::Wait:
        out += "wait " + std::to_string(c.waitMs) + "\n";
        break;
      case Kind::Shot:
        out += "shot " + c.file + "\n";
        break;
      case Kind::Log:
        out += "log " + c.file + "\n";
        break;
      case Kind::Drop:
        out += "drop " + c.file + "\n";
        break;
    }
  }
  return out;
}

}  // namespace velmora::fuzz
