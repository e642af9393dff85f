// The script parser of velmora-script on any bytes. Besides no crash and
// no undefined behaviour:
// - a bad script gives "fuzz:LINE: message" with LINE a line of the input,
//   in printable characters only;
// - a good one gives commands in line order, each within its ranges
//   (moves 0..639 and 0..199, buttons 1..3, waits of at most a year,
//   printable characters and F1..F10);
// - written back as a script and parsed again, it gives the same commands.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/script/script.h"
#include "tests/fuzz/program_input.h"

namespace {

using velmora::KeyEvent;
using velmora::Script;
using velmora::ScriptCommand;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

bool SameCommand(const ScriptCommand& a, const ScriptCommand& b) {
  return a.kind == b.kind && a.keys == b.keys && a.x == b.x && a.y == b.y &&
         a.buttons == b.buttons && a.waitMs == b.waitMs && a.file == b.file;
}

void CheckCommand(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Key:
    case Kind::Type:
      if (c.keys.empty() || (c.kind == Kind::Key && c.keys.size() != 1)) Fail("key count");
      for (const KeyEvent& k : c.keys) {
        if (k.kind == KeyEvent::Kind::Character && (k.character < 32 || k.character > 126))
          Fail("a character that is not printable");
        if (k.kind == KeyEvent::Kind::Function && (k.function < 1 || k.function > 10))
          Fail("a function key outside F1..F10");
        if (c.kind == Kind::Type && k.kind != KeyEvent::Kind::Character)
          Fail("type gives only characters");
      }
      break;
    case Kind::Move:
      if (c.x < 0 || c.x > 639 || c.y < 0 || c.y > 199) Fail("move outside the driver's range");
      break;
    case Kind::Press:
      if (c.buttons < 1 || c.buttons > 3) Fail("press without buttons");
      break;
    case Kind::Wait:
      if (c.waitMs < 0 || c.waitMs > int64_t{1000} * 60 * 60) Fail("wait length");
      break;
    case Kind::Shot:
    case Kind::Log:
    case Kind::Drop:
      if (c.file.empty()) Fail("no file name");
      break;
    case Kind::Release:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';

  Script script;
  std::string error;
  if (!velmora::ParseScript(text, "fuzz", script, error)) {
    if (error.rfind("fuzz:", 0) != 0) Fail("error without the script's name");
    for (char c : error)
      if (c < 32 || c > 126) Fail("an error message with a byte a terminal would not show");
    const std::size_t colon = error.find(':', 5);
    if (colon == std::string::npos) Fail("error without a line");
    const long line = std::strtol(error.substr(5, colon - 5).c_str(), nullptr, 10);
    if (line < 1 || static_cast<std::size_t>(line) > lines) Fail("error line not in the script");
    return 0;
  }

  int previous = 0;
  for (const ScriptCommand& c : script.commands) {
    if (c.line <= previous || static_cast<std::size_t>(c.line) > lines)
      Fail("command lines out of order");
    previous = c.line;
    CheckCommand(c);
  }

  Script again;
  if (!velmora::ParseScript(velmora::fuzz::ScriptText(script), "again", again, error))
    Fail("a parsed script written back does not parse");
  if (again.commands.size() != script.commands.size()) Fail("written back: command count");
  for (std::size_t i = 0; i < script.commands.size(); ++i)
    if (!SameCommand(script.commands[i], again.commands[i])) Fail("written back: a command");
  return 0;
}
