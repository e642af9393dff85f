// velmora-script [--no-mouse] [--replay SESSION] [--] [SCRIPT]: the whole
// program, headless, with its input from a recorded session and then from
// SCRIPT, and time on a virtual clock, in the current directory.
#include <fstream>
#include <iostream>
#include <iterator>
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

}  // namespace

int main(int argc, char** argv) {
  bool mousePresent = true;
  std::string path, replayPath;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--no-mouse") {
      mousePresent = false;
    } else if (options && arg == "--replay") {
      if (++i == argc || !replayPath.empty()) return Usage();
      replayPath = argv[i];
    } else if (options && arg == "--help") {
      Usage();
      return 0;
    } else if (options && !arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path.empty() && replayPath.empty()) return Usage();

  velmora::Script script;
  if (!path.empty()) {
    std::string text;
    if (!ReadWhole(path, text)) return kBadUse;
    std::string error;
    if (!velmora::ParseScript(text, path, script, error)) {
      std::cerr << error << "\n";
      return kBadUse;
    }
  }

  velmora::ScriptHost host(std::move(script), mousePresent);
  if (!replayPath.empty()) {
    std::string text, error;
    velmora::SessionReplay replay;
    if (!ReadWhole(replayPath, text)) return kBadUse;
    if (!replay.parse(text, error)) {
      std::cerr << velmora::Printable(replayPath, 200) << ":" << error << "\n";
      return kBadUse;
    }
    host.setReplay(std::move(replay), replayPath);
  }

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
  const bool ended = result == velmora::Program::RunResult::Ended;
  if (host.replaying() || (!replayPath.empty() && path.empty())) {
    std::cout << "velmora-script: " << (ended ? "program ended in the replay" : "replay ended")
              << std::endl;
  } else {
    std::cout << "velmora-script: " << (ended ? "program" : "script") << " ended at line "
              << host.lastLine() << std::endl;
  }
  return 0;
}
