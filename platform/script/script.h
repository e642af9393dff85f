#pragma once
// The input script of velmora-script: one command a line.
//
//   key K          K: one printable character, F1..F10, Enter, Backspace,
//                  Escape or Space (names in any case)
//   type TEXT      each character of TEXT, everything after "type "
//   move X Y       pointer to driver position X 0..639, Y 0..199
//   press left|right|both
//   release
//   wait MS        let the program run MS milliseconds of its clock
//   shot FILE      the screen as an indexed PNG
//   log FILE       the design record in the movie-file line format
//   drop FILE      FILE dropped on the window: a movie file, or a PNG
//                  that carries one, opened as a function key takes effect
//
// Lines starting with '#' are comments; blank lines are allowed; blanks
// around a line are ignored (but not the text of "type"). The pointer
// starts in the middle (320, 100) with no button down.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace velmora {

struct ScriptCommand {
  enum class Kind { Key, Type, Move, Press, Release, Wait, Shot, Log, Drop };
  Kind kind = Kind::Key;
  int line = 0;                // 1-based line in the script file
  std::vector<KeyEvent> keys;  // Key, Type: the events queued, in order
  int x = 0;                   // Move
  int y = 0;                   // Move
  int buttons = 0;             // Press: 1 left, 2 right, 3 both
  int64_t waitMs = 0;          // Wait
  std::string file;            // Shot, Log, Drop
};

struct Script {
  std::string name;  // the file name as given, for messages
  std::vector<ScriptCommand> commands;
};

// Parses the whole script. On the first bad line returns false with
// error = "NAME:LINE: message" and out unspecified.
bool ParseScript(std::string_view text, std::string_view scriptName, Script& out,
                 std::string& error);

// The bytes of a script as they may be shown on a terminal: control
// bytes, DEL and bytes above 127 as \xHH, a backslash as \\, and at most
// `longest` bytes of the text, cut with "..." after them.
std::string Printable(std::string_view text, std::size_t longest = 60);

// One key name of the "key" command ("a", "F3", "enter", ...); false when
// it names no key.
bool ParseKeyName(std::string_view name, KeyEvent& key);

}  // namespace velmora
