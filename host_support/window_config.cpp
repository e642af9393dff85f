/*
 * Finds, reads and writes the small text file that holds the window's size and full-screen state.
 * WindowConfigPath gives the path that the read and write functions take; an empty one reads as
 * defaults but cannot be written. Parsing and formatting work on text alone, and the file
 * functions wrap them, putting the path into the errors they report. Failures come back as false
 * with a reason in `error`.
 */
#include "host_support/window_config.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_writer.h"
#include "platform/files.h"

namespace velmora {

namespace {

constexpr std::size_t kMaxConfigBytes = 4096;

// The number has to fill the whole text, so "640x" or a trailing space is refused. `value` may
// already be changed when this returns false, which is why the caller parses into a local config.
bool ParseSide(std::string_view text, int low, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= low &&
         value <= kMaxWindowSide;
}

}  // namespace

std::string WindowConfigPath(const Environment& environment) {
  const char* config = environment("XDG_CONFIG_HOME");
  std::filesystem::path dir;
  // An unset, empty or relative value falls through to HOME, which has to be absolute too.
  if (config != nullptr && config[0] == '/') {
    dir = config;
  } else {
    const char* home = environment("HOME");
    if (home == nullptr || home[0] != '/') return "";
    dir = std::filesystem::path(home) / ".config";
  }
  return (dir / "velmora" / "window.conf").string();
}

bool ParseWindowConfig(std::string_view text, WindowConfig& out, std::string& error) {
  WindowConfig config;
  bool seen[3] = {false, false, false};
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // After a final newline the rest is empty and the loop ends, so no extra line is counted.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : line.substr(eq + 1);
    const int index = key == "width" ? 0 : key == "height" ? 1 : key == "fullscreen" ? 2 : -1;
    auto bad = [&](const std::string& what) {
      error = "line " + std::to_string(number) + ": " + what;
      return false;
    };
    // Comes before `seen` is touched, since an unknown key has index -1.
    if (eq == std::string_view::npos || index < 0) return bad("not width=, height= or fullscreen=");
    if (seen[index]) return bad(std::string(key) + " given twice");
    seen[index] = true;
    // The message spells out the limits, so it has to change together with the constants.
    if (index == 0 && !ParseSide(value, kMinWindowWidth, config.width)) {
      return bad("width is not a number from 160 to 16384");
    }
    if (index == 1 && !ParseSide(value, kMinWindowHeight, config.height)) {
      return bad("height is not a number from 120 to 16384");
    }
    if (index == 2) {
      if (value != "0" && value != "1") return bad("fullscreen is not 0 or 1");
      config.fullscreen = value == "1";
    }
  }
  // One side without the other is refused; neither is fine and leaves both 0, meaning not known.
  if (seen[0] != seen[1]) {
    error = "width and height come together";
    return false;
  }
  // Reached only when every line was good; on failure `out` keeps what it had.
  out = config;
  return true;
}

std::string FormatWindowConfig(const WindowConfig& config) {
  std::string text;
  // An unknown size is left out, not written as 0, because the parser would refuse 0 as below the
  // minimum.
  if (config.width > 0 && config.height > 0) {
    text += "width=" + std::to_string(config.width) + "\n";
    text += "height=" + std::to_string(config.height) + "\n";
  }
  text += std::string("fullscreen=") + (config.fullscreen ? "1" : "0") + "\n";
  return text;
}

bool ReadWindowConfig(const std::string& path, WindowConfig& out, std::string& error) {
  out = WindowConfig{};
  if (path.empty()) return true;
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling link counts as present and goes on
  // to the read.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
  std::string text;
  // Cleared so that an error left from an earlier call is not given as the cause; if it stays 0,
  // the message names none.
  errno = 0;
  if (!ReadFileBytes(path, text, kMaxConfigBytes)) {
    error = path + ": cannot read" + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  std::string why;
  if (!ParseWindowConfig(text, out, why)) {
    out = WindowConfig{};
    error = path + ": " + why;
    return false;
  }
  return true;
}

bool WriteWindowConfig(const std::string& path, const WindowConfig& config, std::string& error) {
  if (path.empty()) {
    error = "no home directory";
    return false;
  }
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // A directory that already exists is no error here.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir.string() + ": " + ec.message();
    return false;
  }
  errno = 0;
  if (!WriteFileAtomically(path, FormatWindowConfig(config))) {
    error = "cannot write " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

}  // namespace velmora
