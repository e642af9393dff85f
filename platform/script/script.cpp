/*
 * Turns script text into a list of commands, one for each line that is neither blank nor a
 * comment, without running any of them. ParseScript cuts the text into lines and hands each to
 * ParseLine, which picks the command by its first word and fills in the fields that command uses.
 * The text is passed along as views into the caller's buffer, and only what a command keeps is
 * copied out. The first bad line ends the parse, and its message goes back to the caller with the
 * script's name and line number.
 */
#include "platform/script/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velmora {
namespace {

// An hour of the program's clock: the program runs a wait that long in
// about a second when it is idle, so no script can hang on one.
constexpr int64_t kLongestWaitMs = int64_t{1000} * 60 * 60;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
// Bytes from 128 up fail whether char is signed or not: they are either negative or above 126.
bool IsPrintable(char c) {
  return c >= 32 && c <= 126;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word of s (s is trimmed).
std::string_view NextWord(std::string_view& s) {
  // An empty s gives an empty word, which is how callers notice a missing argument. What remains
  // is trimmed, so a non-empty rest means that something more was written.
  std::size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  s = Trim(s.substr(end));
  return word;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because std::tolower is undefined for a negative char other than
           // EOF.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A decimal integer with no sign, blanks or fraction.
bool ParseCount(std::string_view s, int64_t& value) {
  // The digit check comes first because from_chars would accept a leading minus sign.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // A number too large for int64_t fails here through ec, and value is left as it was.
  return ec == std::errc{} && end == s.data() + s.size();
}

KeyEvent CharacterKey(char c) {
  KeyEvent key;
  key.kind = KeyEvent::Kind::Character;
  key.character = c;
  return key;
}

// Parses one line (already known not blank nor a comment); `raw` is the
// line with only its line end removed, for the verbatim text of "type".
bool ParseLine(std::string_view raw, std::string_view line, ScriptCommand& cmd,
               std::string& message) {
  std::string_view rest = line;
  const std::string_view word = NextWord(rest);
  using Kind = ScriptCommand::Kind;

  if (word == "type") {
    cmd.kind = Kind::Type;
    // Everything after "type" and the one blank that ends it, trailing
    // blanks included, so "type  a " types two blanks, 'a' and a blank.
    std::string_view text = raw.substr(raw.find("type") + 4);
    // Takes off only the separating blank; a bare "type" has nothing to remove and is refused
    // below.
    if (!text.empty()) text.remove_prefix(1);
    if (text.empty()) {
      message = "type needs some text";
      return false;
    }
    // A tab inside the text is refused too, since it is not in the printable range.
    for (char c : text) {
      if (!IsPrintable(c)) {
        message = "type: only printable characters can be typed";
        return false;
      }
      cmd.keys.push_back(CharacterKey(c));
    }
    return true;
  }

  if (word == "key") {
    cmd.kind = Kind::Key;
    const std::string_view name = NextWord(rest);
    if (name.empty()) {
      message = "key needs a key name";
      return false;
    }
    KeyEvent key;
    if (!ParseKeyName(name, key)) {
      message = "unknown key name \"" + Printable(name) + "\"";
      return false;
    }
    if (!rest.empty()) {
      message = "key takes one key name";
      return false;
    }
    cmd.keys.push_back(key);
    return true;
  }

  if (word == "move") {
    cmd.kind = Kind::Move;
    int64_t x = 0, y = 0;
    const std::string_view xs = NextWord(rest);
    const std::string_view ys = NextWord(rest);
    // A missing word is empty and fails ParseCount. No lower bound is needed, as a sign is refused
    // as well.
    if (!ParseCount(xs, x) || x > 639) {
      message = "move: X must be a whole number 0..639";
      return false;
    }
    if (!ParseCount(ys, y) || y > 199) {
      message = "move: Y must be a whole number 0..199";
      return false;
    }
    if (!rest.empty()) {
      message = "move takes two numbers, X and Y";
      return false;
    }
    cmd.x = static_cast<int>(x);
    cmd.y = static_cast<int>(y);
    return true;
  }

  if (word == "press") {
    cmd.kind = Kind::Press;
    const std::string_view which = NextWord(rest);
    if (which == "left") {
      // The buttons are bits, left 1 and right 2, so both is 1 + 2 = 3.
      cmd.buttons = 1;
    } else if (which == "right") {
      cmd.buttons = 2;
    } else if (which == "both") {
      cmd.buttons = 3;
    } else {
      message = "press needs left, right or both";
      return false;
    }
    if (!rest.empty()) {
      message = "press takes one of left, right or both";
      return false;
    }
    return true;
  }

  if (word == "release") {
    cmd.kind = Kind::Release;
    if (!rest.empty()) {
      message = "release takes nothing after it";
      return false;
    }
    return true;
  }

  if (word == "wait") {
    cmd.kind = Kind::Wait;
    const std::string_view ms = NextWord(rest);
    // The value is parsed straight into the command, which the caller discards when this fails.
    if (!ParseCount(ms, cmd.waitMs) || !rest.empty()) {
      message = "wait needs a whole number of milliseconds, 0 or more";
      return false;
    }
    if (cmd.waitMs > kLongestWaitMs) {
      message = "wait: longer than an hour (3600000 ms)";
      return false;
    }
    return true;
  }

  if (word == "shot" || word == "log" || word == "drop") {
    cmd.kind = word == "shot" ? Kind::Shot : word == "log" ? Kind::Log : Kind::Drop;
    if (rest.empty()) {
      message = std::string(word) + " needs a file name";
      return false;
    }
    // A control byte (a stray CR, a NUL) would name a file other than the
    // one the line shows, or none at all.
    if (std::any_of(rest.begin(), rest.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; })) {
      message = std::string(word) + ": the file name holds a control character";
      return false;
    }
    // The name is all the rest of the line, so it may hold blanks: "shot my screen.png" gives "my
    // screen.png".
    cmd.file = std::string(rest);
    return true;
  }

  message = "unknown command \"" + Printable(word) + "\"";
  return false;
}

}  // namespace

// Makes text fit for a one-line message. Backslashes are doubled so that an escape can't be
// confused with literal text; a tab becomes \x09. The limit counts bytes before escaping, so the
// result can be up to four times longest, plus the dots.
std::string Printable(std::string_view text, std::size_t longest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  const bool cut = text.size() > longest;
  if (cut) text = text.substr(0, longest);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 32 || byte >= 127) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  if (cut) out += "...";
  return out;
}

// Expects a name that is not empty, which ParseLine checks first. key is written only on success.
bool ParseKeyName(std::string_view name, KeyEvent& key) {
  if (name.size() == 1) {
    // Single characters are settled first and keep their case, so "f" is the letter and never a
    // function key. A blank has to be spelled Space.
    if (!IsPrintable(name[0]) || name[0] == ' ') return false;
    key = CharacterKey(name[0]);
    return true;
  }
  if (EqualsNoCase(name, "Space")) {
    key = CharacterKey(' ');
    return true;
  }
  struct Named {
    std::string_view name;
    KeyEvent::Kind kind;
  };
  static constexpr Named kNamed[] = {{"Enter", KeyEvent::Kind::Enter},
                                     {"Backspace", KeyEvent::Kind::Backspace},
                                     {"Escape", KeyEvent::Kind::Escape}};
  for (const Named& n : kNamed) {
    if (EqualsNoCase(name, n.name)) {
      // Starts from a fresh event so that nothing the caller's key held before carries over.
      key = KeyEvent{};
      key.kind = n.kind;
      return true;
    }
  }
  if (name[0] == 'F' || name[0] == 'f') {
    int64_t n = 0;
    // Testing name[1] refuses a leading zero: "F10" gives 10, but "F01" is no key.
    if (ParseCount(name.substr(1), n) && n >= 1 && n <= 10 && name[1] != '0') {
      key = KeyEvent{};
      key.kind = KeyEvent::Kind::Function;
      key.function = static_cast<int>(n);
      return true;
    }
  }
  return false;
}

bool ParseScript(std::string_view text, std::string_view scriptName, Script& out,
                 std::string& error) {
  out = Script{};
  out.name = std::string(scriptName);
  int lineNumber = 0;
  // Empty text still goes round once as a blank line and succeeds with no commands. A final
  // newline adds no further line.
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Drops one CR, so that lines ending in CR LF read the same as those ending in LF.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    const std::string_view line = Trim(raw);
    // A '#' starts a comment only as the first character that is not blank; "type #" types it.
    if (line.empty() || line.front() == '#') continue;

    ScriptCommand cmd;
    cmd.line = lineNumber;
    std::string message;
    if (!ParseLine(raw, line, cmd, message)) {
      // Gives, for example, "demo:3: key needs a key name". On failure, out still holds the
      // commands from the lines before.
      error = Printable(scriptName, 200) + ":" + std::to_string(lineNumber) + ": " + message;
      return false;
    }
    out.commands.push_back(std::move(cmd));
  }
  return true;
}

}  // namespace velmora
