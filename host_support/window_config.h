#pragma once
// What the desktop window remembers between runs, and nothing else: its
// size and whether it was in full screen, as a few "key=value" lines in
// $XDG_CONFIG_HOME/velmora/window.conf (~/.config/velmora/window.conf).
//
//   width=1280
//   height=960
//   fullscreen=0
#include <string>
#include <string_view>

#include "host_support/recovery_file.h"

namespace velmora {

struct WindowConfig {
  int width = 0;  // the window's size out of full screen, in points; 0 not known
  int height = 0;
  bool fullscreen = false;
  friend bool operator==(const WindowConfig&, const WindowConfig&) = default;
};

// Sizes outside this range are not a window's.
inline constexpr int kMinWindowWidth = 160;
inline constexpr int kMinWindowHeight = 120;
inline constexpr int kMaxWindowSide = 16384;

// The file's path, "" when there is no home to put it in. A relative
// XDG_CONFIG_HOME is ignored, as the XDG rules say.
std::string WindowConfigPath(const Environment& environment);

// Reads the lines; false with "line N: message" for a line that is not one
// of the keys with a good value (the file is then ignored whole). Blank
// lines and lines starting with '#' are allowed; keys may come in any order
// and each at most once.
bool ParseWindowConfig(std::string_view text, WindowConfig& out, std::string& error);
std::string FormatWindowConfig(const WindowConfig& config);

// The file read: true with the defaults when there is none; false with a
// reason ("PATH: line 2: ...") when it cannot be read or is bad.
bool ReadWindowConfig(const std::string& path, WindowConfig& out, std::string& error);
// Written atomically, its directory made first. False with a reason.
bool WriteWindowConfig(const std::string& path, const WindowConfig& config, std::string& error);

}  // namespace velmora
