// velmora-script [OPTION]... [--replay SESSION] [--] [SCRIPT]: the whole
// program, headless, with its input from a recorded session and then from
// SCRIPT, and time on a virtual clock, in the current directory.
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/entries.h"
#include "app/movie_input.h"
#include "design/movie_file.h"
#include "host_support/command_line.h"
#include "host_support/session_recording.h"
#include "platform/file_reader.h"
#include "platform/script/script.h"
#include "platform/script/script_host.h"
#include "shell/program.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "unknown"
#endif

namespace {

constexpr int kBadUse = 2;
constexpr const char* kProgram = "velmora-script";

constexpr const char* kHelp =
    "Usage: velmora-script [OPTION]... [--] SCRIPT\n"
    "       velmora-script --replay SESSION [OPTION]... [--] [SCRIPT]\n"
    "Runs the Velmora paint program headless, from its title screen, in the\n"
    "current directory, with its input from SCRIPT and its time on a virtual\n"
    "clock.\n"
    "\n"
    "      --no-mouse        run as if no mouse driver were installed\n"
    "      --replay SESSION  first replay a session recorded with velmora --record\n"
    "  -h, --help            show this help and end\n"
    "      --version         show the version and end\n"
    "\n"
    "Commands, one a line (# starts a comment): key K, type TEXT, move X Y,\n"
    "press left|right|both, release, wait MS, shot FILE.png, log FILE.ANH,\n"
    "drop FILE (a movie file dropped on the window). The language is described\n"
    "in /usr/share/doc/velmora/script-language.md and velmora-script(1).\n"
    "\n"
    "Exit status: 0 when the script or replay ran to its end or the program\n"
    "ended (the last line printed says which), 2 on a bad command line, a bad\n"
    "script, a shot or log that cannot be written, or a replay the program left.\n";

// A command line that is wrong: one line, exit status 2.
int BadUse(const std::string& message) {
  std::cerr << velmora::UsageError(kProgram, message) << "\n";
  return kBadUse;
}

// Scripts and recorded sessions are text of a few lines a second of use:
// 8 MB is hours of a session, and bounds what a wrong file (/dev/zero) can
// take.
constexpr std::size_t kMaxInputBytes = std::size_t{8} << 20;

// The whole file; false with a message when it cannot be read (an empty
// file is fine).
bool ReadWhole(const std::string& path, std::string& text) {
  std::string reason;
  if (velmora::ReadWholeFile(path, kMaxInputBytes, text, reason)) return true;
  std::cerr << "velmora-script: cannot read " << velmora::Printable(path, 200) << ": " << reason
            << "\n";
  return false;
}

struct Arguments {
  bool mousePresent = true;
  std::string path, replayPath;
};

enum Option { NoMouse, Replay, Help, Version };
constexpr velmora::OptionRow kOptions[] = {
    {NoMouse, "", "--no-mouse", false},
    {Replay, "", "--replay", true},
    {Help, "-h", "--help", false},
    {Version, "", "--version", false},
};

// Reads the command line: the exit status when the program ends here
// (--help, --version, a bad command line).
std::optional<int> ReadArguments(int argc, char** argv, Arguments& out) {
  std::vector<velmora::Argument> args;
  std::string error;
  if (!velmora::ReadArguments(kOptions, {argv + 1, argv + argc}, args, error)) {
    return BadUse(error);
  }
  std::map<int, int> seen;  // how often each option was given
  for (const velmora::Argument& a : args) {
    if (a.id == Replay && !out.replayPath.empty()) {
      return BadUse("--replay is given more than once");
    }
    if (a.id != velmora::Argument::kOperand && ++seen[a.id] == 2) {  // said once
      std::cerr << velmora::Warning(kProgram, a.option + " is given more than once") << "\n";
    }
    switch (a.id) {
      case NoMouse:
        out.mousePresent = false;
        break;
      case Replay:
        out.replayPath = a.value;
        break;
      case Help:
        std::cout << kHelp;
        return 0;
      case Version:
        std::cout << kProgram << " " << VELMORA_VERSION << "\n";
        return 0;
      default:
        if (!out.path.empty()) return BadUse("more than one script given: " + a.value);
        out.path = a.value;
        break;
    }
  }
  if (out.path.empty() && out.replayPath.empty()) return BadUse("no script given");
  if (!out.mousePresent && !out.replayPath.empty()) {
    std::cerr << velmora::Warning(kProgram,
                                  "--no-mouse has no effect with --replay (the recording says "
                                  "whether there was a mouse)")
              << "\n";
  }
  return std::nullopt;
}

// The script in `path` (none when empty); false after saying why it
// cannot be run.
bool LoadScript(const std::string& path, velmora::Script& script) {
  if (path.empty()) return true;
  std::string text;
  if (!ReadWhole(path, text)) return false;
  std::string error;
  if (!velmora::ParseScript(text, path, script, error)) {
    std::cerr << error << "\n";
    return false;
  }
  return true;
}

// The recorded session in `path` (none when empty) handed to the host;
// false after saying why it cannot be replayed.
bool LoadReplay(const std::string& path, velmora::ScriptHost& host) {
  if (path.empty()) return true;
  std::string text, error;
  velmora::SessionReplay replay;
  if (!ReadWhole(path, text)) return false;
  if (!replay.parse(text, error)) {
    std::cerr << velmora::Printable(path, 200) << ":" << error << "\n";
    return false;
  }
  host.setReplay(std::move(replay), path);
  return true;
}

// The last line: how the run ended.
void SayHowItEnded(const velmora::ScriptHost& host, const Arguments& args, bool ended) {
  if (host.replaying() || (!args.replayPath.empty() && args.path.empty())) {
    std::cout << "velmora-script: " << (ended ? "program ended in the replay" : "replay ended")
              << std::endl;
  } else {
    std::cout << "velmora-script: " << (ended ? "program" : "script") << " ended at line "
              << host.lastLine() << std::endl;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (const std::optional<int> status = ReadArguments(argc, argv, args)) return *status;

  velmora::Script script;
  if (!LoadScript(args.path, script)) return kBadUse;
  velmora::ScriptHost host(std::move(script), args.mousePresent);
  if (!LoadReplay(args.replayPath, host)) return kBadUse;

  velmora::Program program(host, velmora::EntryRows());
  host.setLogWriter([&program](const std::string& logPath) {
    return velmora::WriteLogFile(program.log, logPath);
  });
  host.setMovieSource([&program] { return velmora::FormatMovie(program.log); });
  host.setFileOpener([](const std::string& file, std::string& movie, std::string& why) {
    return velmora::ReadMovieInput(file, movie, why);
  });
  host.setSay([](const std::string& said) { std::cerr << "velmora-script: " << said << "\n"; });
  host.start();
  velmora::Program::RunResult result = velmora::Program::RunResult::Stopped;
  try {
    result = program.run();
  } catch (const velmora::HostShutdown&) {
    // The program's top lets nothing else out; this is only a safety net.
  }

  if (!host.failures().empty()) {
    for (const std::string& failure : host.failures()) std::cerr << failure << "\n";
    return kBadUse;
  }
  SayHowItEnded(host, args, result == velmora::Program::RunResult::Ended);
  return 0;
}
