// velmora-script [--no-mouse] [--replay SESSION] [--] [SCRIPT]: the whole
// program, headless, with its input from a recorded session and then from
// SCRIPT, and time on a virtual clock, in the current directory.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/entries.h"
#include "design/movie_file.h"
#include "host_support/session_recording.h"
#include "platform/file_reader.h"
#include "platform/script/script.h"
#include "platform/script/script_host.h"
#include "shell/program.h"

namespace {

constexpr int kBadUse = 2;

int Usage() {
  std::cerr << "usage: velmora-script [--no-mouse] [--replay SESSION] [--] SCRIPT\n"
               "       velmora-script --replay SESSION [--] [SCRIPT]\n";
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

// Reads the command line: the exit status when the program ends here
// (--help, a bad command line).
std::optional<int> ReadArguments(int argc, char** argv, Arguments& out) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--no-mouse") {
      out.mousePresent = false;
    } else if (options && arg == "--replay") {
      if (++i == argc || !out.replayPath.empty()) return Usage();
      out.replayPath = argv[i];
    } else if (options && arg == "--help") {
      Usage();
      return 0;
    } else if ((options && arg.starts_with('-')) || !out.path.empty()) {
      return Usage();  // an unknown option, or a second script
    } else {
      out.path = arg;
    }
  }
  if (out.path.empty() && out.replayPath.empty()) return Usage();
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
