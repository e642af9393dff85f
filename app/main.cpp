// velmora: the program in a desktop window.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/entries.h"
#include "app/movie_input.h"
#include "design/movie_file.h"
#include "host_support/command_line.h"
#include "host_support/recovery_file.h"
#include "host_support/session_recording.h"
#include "host_support/window_config.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/program.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "unknown"
#endif

namespace {

// The process's own state, two pieces for the ways out that cannot reach
// main's objects. A signal handler can only reach a flag: SIGINT, SIGTERM
// and SIGHUP set it, the host stops the program at its next call, and the
// design is kept as when the window is closed. A second signal ends the
// program at once.
volatile std::sig_atomic_t stopSignal = 0;

// The program while it runs, for the one other way out: a library that
// ends the process itself (Xlib exits when the window is destroyed under
// it or the display goes away). The design is kept then too.
const velmora::Program* runningProgram = nullptr;

extern "C" void OnStopSignal(int signal) {
  stopSignal = signal;
  std::signal(signal, SIG_DFL);
}

constexpr const char* kProgram = "velmora";

constexpr const char* kHelp =
    "Usage: velmora [OPTION]... [FILE]\n"
    "A paint program in the manner of the early PC paint programs: the picture is\n"
    "a list of operations that can be replayed, undone, saved and loaded.\n"
    "\n"
    "FILE, a movie file (.ANH) or a PNG written by Velmora (which carries its\n"
    "movie), is loaded once the display is chosen, as LOAD MOVIE loads it; SAVE\n"
    "MOVIE and LOAD MOVIE then work in FILE's directory.\n"
    "\n"
    "  -d, --display 1|2|3   choose the display instead of the title screen: 1 CGA\n"
    "                        four colours, 2 black and white, 3 EGA or VGA\n"
    "                        sixteen colours\n"
    "      --recover         load the newest kept design (see below)\n"
    "      --fullscreen      start in full screen (Alt+Enter or F11 switch)\n"
    "      --seamless        put the pointer where the desktop pointer is, instead\n"
    "                        of capturing the mouse on the first click\n"
    "      --scale sharp|nearest  how the picture is scaled to 4:3: sharp (whole\n"
    "                        pixels, then smooth to the exact size; the default)\n"
    "                        or nearest-neighbour\n"
    "      --record FILE     record the session into FILE; velmora-script\n"
    "                        --replay FILE plays it back\n"
    "  -h, --help            show this help and end\n"
    "      --version         show the version and end\n"
    "\n"
    "Press 1, 2 or 3 on the title screen to choose the display. The first click\n"
    "captures the mouse (the window's title says so); Ctrl+Alt releases it. A\n"
    "movie file dropped on the window is loaded as LOAD MOVIE loads it. Print\n"
    "Screen writes velmora-YYYYMMDD-HHMMSS.png and ...-4x3.png into the current\n"
    "directory, each carrying the design.\n"
    "\n"
    "When the program ends with a design in its log (QUIT, the window closed,\n"
    "Ctrl+C, the terminal closed), the design is kept in a file of its own,\n"
    "design-YYYYMMDD-HHMMSS-PID.ANH, in $XDG_STATE_HOME/velmora/\n"
    "(~/.local/state/velmora/ by default). The newest 10 are kept there, and\n"
    "last.ANH always names the newest; velmora --recover loads it again. The\n"
    "window's size and full-screen state are remembered in\n"
    "$XDG_CONFIG_HOME/velmora/window.conf (~/.config/velmora/window.conf).\n"
    "\n"
    "Exit status: 0 when the program ended, 1 when no window could be opened, 2 on\n"
    "a bad command line or a FILE that cannot be opened, 128+N after signal N.\n";

// A command line that is wrong: one line, exit status 2.
int BadUse(const std::string& message) {
  std::cerr << velmora::UsageError(kProgram, message) << "\n";
  return 2;
}

// Any other error before the window opens: one line, exit status 2.
int Failed(const std::string& message) {
  std::cerr << kProgram << ": " << message << "\n";
  return 2;
}

const char* Getenv(const char* name) {
  return std::getenv(name);
}

// Whether `path` could be written (an existing file, or a new one in its
// directory), asked without opening it.
bool CanWrite(const std::string& path, std::string& reason) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) {
    reason = std::strerror(EISDIR);
    return false;
  }
  if (std::filesystem::exists(status)) {
    if (::access(path.c_str(), W_OK) == 0) return true;
    reason = std::strerror(errno);
    return false;
  }
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  if (::access(dir.c_str(), W_OK | X_OK) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

// Keeps the design where the next session can find it; the line said, or
// "" when there was nothing to keep.
std::string KeepDesign(const velmora::Program& program) {
  if (program.log.recordCount() <= 0) return "";
  const std::string path = velmora::RecoveryFilePath(Getenv);
  std::string error;
  std::string line;
  std::string kept;
  if (velmora::KeepDesignFile(path, velmora::FormatMovie(program.log), velmora::KeepStamp::Now(),
                              kept, error)) {
    line = "the design is kept in " + path + " (" +
           std::filesystem::path(kept).filename().string() + ")";
  } else {
    line = "the design could not be kept: " + error;
  }
  std::cerr << "velmora: " << line << "\n";
  return line;
}

// The window's size and full-screen state for the next run.
void RememberWindow(const velmora::SdlHost& window) {
  std::string error;
  if (!velmora::WriteWindowConfig(velmora::WindowConfigPath(Getenv), window.remembered(), error)) {
    std::cerr << "velmora: the window's size is not remembered: " << error << "\n";
  }
}

enum Option { Display, Recover, Fullscreen, Seamless, Scale, Record, Help, Version };

constexpr velmora::OptionRow kOptions[] = {
    {Display, "-d", "--display", true},
    {Recover, "", "--recover", false},
    {Fullscreen, "", "--fullscreen", false},
    {Seamless, "", "--seamless", false},
    {Scale, "", "--scale", true},
    {Record, "", "--record", true},
    {Help, "-h", "--help", false},
    {Version, "", "--version", false},
};

struct CommandLine {
  velmora::SdlOptions window;
  int display = 0;
  bool recover = false;
  std::string file;
  std::string recordPath;
  bool help = false;
  bool version = false;
};

// False with the message for a command line that is wrong.
bool ReadCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  std::vector<velmora::Argument> args;
  if (!velmora::ReadArguments(kOptions, {argv + 1, argv + argc}, args, error)) return false;
  std::map<int, int> seen;  // how often each option was given
  for (const velmora::Argument& a : args) {
    if (a.id != velmora::Argument::kOperand && ++seen[a.id] == 2) {  // said once
      std::cerr << velmora::Warning(kProgram,
                                    a.option + " is given more than once; the last counts")
                << "\n";
    }
    switch (a.id) {
      case Display:
        if (a.value != "1" && a.value != "2" && a.value != "3") {
          error = "bad display '" + a.value + "' (1, 2 or 3)";
          return false;
        }
        out.display = a.value[0] - '0';
        break;
      case Recover:
        out.recover = true;
        break;
      case Fullscreen:
        out.window.fullscreen = true;
        break;
      case Seamless:
        out.window.seamless = true;
        break;
      case Scale:
        if (a.value == "sharp") {
          out.window.scale = velmora::ScaleMode::Sharp;
        } else if (a.value == "nearest") {
          out.window.scale = velmora::ScaleMode::Nearest;
        } else {
          error = "bad scale '" + a.value + "' (sharp or nearest)";
          return false;
        }
        break;
      case Record:
        out.recordPath = a.value;
        break;
      case Help:
        out.help = true;
        break;
      case Version:
        out.version = true;
        break;
      default:
        if (!out.file.empty()) {
          error = "more than one file given: " + a.value;
          return false;
        }
        out.file = a.value;
        break;
    }
  }
  if (out.recover && !out.file.empty()) {
    error = "--recover and a FILE cannot be given together";
    return false;
  }
  return true;
}

void KeepDesignAtExit() {
  const velmora::Program* program = runningProgram;
  runningProgram = nullptr;
  if (program != nullptr) KeepDesign(*program);
}

// The design the command line names (FILE, or --recover's newest kept
// one), read before any window opens, and the directory the program then
// works in: the exit status when it cannot be had.
std::optional<int> ReadDesign(CommandLine& line, std::optional<std::string>& movie) {
  if (line.recover) {
    const std::vector<std::string> kept = velmora::KeptDesigns(velmora::RecoveryFilePath(Getenv));
    if (kept.empty()) return Failed("no kept design to recover");
    line.file = kept.back();
  }
  if (line.file.empty()) return std::nullopt;
  std::string bytes, error;
  if (!velmora::ReadMovieInput(line.file, bytes, error)) return Failed(error);
  movie = std::move(bytes);
  // SAVE MOVIE and LOAD MOVIE work in the opened file's directory (not in
  // the one of the kept designs).
  const std::filesystem::path dir = std::filesystem::path(line.file).parent_path();
  if (!line.recover && !dir.empty() && chdir(dir.c_str()) != 0) {
    return Failed("cannot work in " + dir.string() + ": " + std::strerror(errno));
  }
  return std::nullopt;
}

// A recording that cannot be written is said before any window opens,
// without touching the file: an existing one is replaced only when the new
// recording starts. It is written where it was named, whichever directory
// the program works in.
std::optional<int> CheckRecording(std::string& recordPath) {
  if (recordPath.empty()) return std::nullopt;
  std::string reason;
  if (!CanWrite(recordPath, reason)) {
    std::cerr << "velmora: cannot record into " << recordPath << ": " << reason << "\n";
    return 1;
  }
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(recordPath, ec);
  if (!ec) recordPath = absolute.string();
  return std::nullopt;
}

// The window as the last run left it (the command line's full screen
// wins), and what it does with a file dropped on it.
void SetUpWindow(velmora::SdlOptions& options) {
  velmora::WindowConfig remembered;
  std::string error;
  if (!velmora::ReadWindowConfig(velmora::WindowConfigPath(Getenv), remembered, error)) {
    std::cerr << "velmora: " << error << " (ignored)\n";
  }
  options.width = remembered.width;
  options.height = remembered.height;
  options.fullscreen = options.fullscreen || remembered.fullscreen;
  options.openFile = [](const std::string& path, std::string& bytes, std::string& why) {
    return velmora::ReadMovieInput(path, bytes, why);
  };
  options.stop = &stopSignal;
  options.say = [](const std::string& line) { std::cerr << line << "\n"; };
}

// What stays of the run: the window's size and the design; after QUIT the
// window stays a moment to say where the design is.
void EndRun(velmora::SdlHost& window, const velmora::Program& program, bool quit) {
  RememberWindow(window);
  std::string kept = KeepDesign(program);
  if (kept.empty() || !quit || stopSignal != 0) return;
  kept[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kept[0])));
  window.showMessage(kept);
  window.linger(std::chrono::milliseconds(2500));
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  std::string error;
  if (!ReadCommandLine(argc, argv, line, error)) return BadUse(error);
  if (line.help) {
    std::cout << kHelp;
    return 0;
  }
  if (line.version) {
    std::cout << "velmora " << VELMORA_VERSION << "\n";
    return 0;
  }
  std::optional<std::string> movie;
  if (const std::optional<int> status = ReadDesign(line, movie)) return *status;
  if (const std::optional<int> status = CheckRecording(line.recordPath)) return *status;
  const std::string& recordPath = line.recordPath;
  SetUpWindow(line.window);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);

  std::optional<velmora::SdlHost> window;
  try {
    window.emplace(line.window);
  } catch (const velmora::SdlError& e) {
    std::cerr << "velmora: " << e.message << "\n";
    return 1;
  }
  std::unique_ptr<velmora::SessionRecorder> recorder;
  if (!recordPath.empty()) {
    recorder = std::make_unique<velmora::SessionRecorder>(*window, recordPath);
    if (!recorder->ok()) {
      std::cerr << "velmora: cannot record into " << recordPath << "\n";
      return 1;
    }
  }
  velmora::Host& host = recorder ? static_cast<velmora::Host&>(*recorder) : *window;
  velmora::Program program(host, velmora::EntryRows());
  program.StartDisplay = static_cast<int16_t>(line.display);
  program.OpenedMovie = std::move(movie);
  // Screenshots carry the design; the window asks for it when one is taken.
  // (Set here: the window exists before the program it shows.)
  window->setMovieSource([&program] { return velmora::FormatMovie(program.log); });

  runningProgram = &program;
  std::atexit(KeepDesignAtExit);
  velmora::Program::RunResult result = velmora::Program::RunResult::Stopped;
  try {
    result = program.run();
  } catch (const velmora::HostShutdown&) {
    // The program's top lets nothing else out; this is only a safety net.
  }
  runningProgram = nullptr;
  if (recorder && !recorder->finish()) {
    std::cerr << "velmora: the recording " << recordPath << " could not be written whole\n";
  }
  EndRun(*window, program, result == velmora::Program::RunResult::Ended);
  window.reset();
  return stopSignal != 0 ? 128 + stopSignal : 0;
}
