// velmora: the program in a desktop window.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/entries.h"
#include "design/movie_file.h"
#include "host_support/recovery_file.h"
#include "host_support/session_recording.h"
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

constexpr const char* kHelp =
    "Usage: velmora [OPTION]...\n"
    "A paint program in the manner of the early PC paint programs: the picture is\n"
    "a list of operations that can be replayed, undone, saved and loaded.\n"
    "\n"
    "  --fullscreen          start in full screen (Alt+Enter or F11 switch)\n"
    "  --seamless            put the pointer where the desktop pointer is, instead\n"
    "                        of capturing the mouse on the first click\n"
    "  --scale sharp|nearest how the picture is scaled to 4:3: sharp (whole\n"
    "                        pixels, then smooth to the exact size; the default)\n"
    "                        or nearest-neighbour\n"
    "  --record FILE         record the session into FILE; velmora-script\n"
    "                        --replay FILE plays it back\n"
    "  --help                show this help and end\n"
    "  --version             show the version and end\n"
    "\n"
    "Press 1, 2 or 3 on the title screen to choose the display. The first click\n"
    "captures the mouse (the window's title says so); Ctrl+Alt releases it. Print\n"
    "Screen writes velmora-YYYYMMDD-HHMMSS.png and ...-4x3.png into the current\n"
    "directory, each carrying the design.\n"
    "\n"
    "When the program ends with a design in its log (QUIT, the window closed,\n"
    "Ctrl+C, the terminal closed), the design is kept in a file of its own,\n"
    "design-YYYYMMDD-HHMMSS-PID.ANH, in $XDG_STATE_HOME/velmora/\n"
    "(~/.local/state/velmora/ by default). The newest 10 are kept there, and\n"
    "last.ANH always names the newest. To load it again, copy it into\n"
    "the directory you start velmora in, choose LOAD MOVIE in the second menu and\n"
    "type its name without the ending:\n"
    "    cp ~/.local/state/velmora/last.ANH .   then LOAD MOVIE, last\n";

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

int BadUse(const std::string& message) {
  std::cerr << "velmora: " << message << "\nTry 'velmora --help'.\n";
  return 2;
}

// Keeps the design where the next session can find it.
void KeepDesign(const velmora::Program& program) {
  if (program.log.recordCount() <= 0) return;
  const std::string path = velmora::RecoveryFilePath(
      [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
  std::string error;
  std::string kept;
  if (velmora::KeepDesignFile(path, velmora::FormatMovie(program.log), velmora::KeepStamp::Now(),
                              kept, error)) {
    std::cerr << "velmora: the design is kept in " << path << " ("
              << std::filesystem::path(kept).filename().string() << ")\n";
  } else {
    std::cerr << "velmora: the design could not be kept: " << error << "\n";
  }
}

void KeepDesignAtExit() {
  const velmora::Program* program = runningProgram;
  runningProgram = nullptr;
  if (program != nullptr) KeepDesign(*program);
}

// Whether `arg` is the option `name` with a value, as "NAME VALUE" (the
// next argument, taken) or "NAME=VALUE"; `value` is then the value, empty
// when there is none.
bool ValueOption(std::string_view arg, std::string_view name, int argc, char** argv, int& i,
                 std::string_view& value) {
  if (arg == name) {
    value = ++i < argc ? std::string_view(argv[i]) : std::string_view();
    return true;
  }
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

bool ScaleNamed(std::string_view name, velmora::ScaleMode& scale) {
  if (name == "sharp") {
    scale = velmora::ScaleMode::Sharp;
  } else if (name == "nearest") {
    scale = velmora::ScaleMode::Nearest;
  } else {
    return false;
  }
  return true;
}

// Reads the command line into `options` and `recordPath`: the exit status
// when the program ends here (--help, --version, a bad option).
std::optional<int> ReadArguments(int argc, char** argv, velmora::SdlOptions& options,
                                 std::string& recordPath) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string_view value;
    if (arg == "--help") {
      std::cout << kHelp;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "velmora " << VELMORA_VERSION << "\n";
      return 0;
    }
    if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--seamless") {
      options.seamless = true;
    } else if (ValueOption(arg, "--scale", argc, argv, i, value)) {
      if (!ScaleNamed(value, options.scale)) return BadUse("--scale needs sharp or nearest");
    } else if (ValueOption(arg, "--record", argc, argv, i, value)) {
      if (value.empty()) return BadUse("--record needs a file");
      recordPath = std::string(value);
    } else {
      return BadUse("unknown option '" + std::string(arg) + "'");
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::SdlOptions options;
  std::string recordPath;
  if (const std::optional<int> status = ReadArguments(argc, argv, options, recordPath)) {
    return *status;
  }

  // A recording that cannot be written is said before any window opens,
  // without touching the file: an existing one is replaced only when the
  // new recording starts.
  if (!recordPath.empty()) {
    std::string reason;
    if (!CanWrite(recordPath, reason)) {
      std::cerr << "velmora: cannot record into " << recordPath << ": " << reason << "\n";
      return 1;
    }
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);
  options.stop = &stopSignal;
  options.say = [](const std::string& line) { std::cerr << line << "\n"; };

  std::optional<velmora::SdlHost> window;
  try {
    window.emplace(options);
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
  // Screenshots carry the design; the window asks for it when one is taken.
  // (Set here: the window exists before the program it shows.)
  window->setMovieSource([&program] { return velmora::FormatMovie(program.log); });

  runningProgram = &program;
  std::atexit(KeepDesignAtExit);
  try {
    program.run();
  } catch (const velmora::HostShutdown&) {
    // The program's top lets nothing else out; this is only a safety net.
  }
  runningProgram = nullptr;
  if (recorder && !recorder->finish()) {
    std::cerr << "velmora: the recording " << recordPath << " could not be written whole\n";
  }
  KeepDesign(program);
  window.reset();
  return stopSignal != 0 ? 128 + stopSignal : 0;
}
