// velmora-script [--no-mouse] SCRIPT: the whole program, headless, with its
// input from SCRIPT and time on a virtual clock, in the current directory.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/script/script.h"
#include "platform/script/script_host.h"
#include "record/movie_file.h"
#include "shell/program.h"

namespace {

constexpr int kBadUse = 2;

int Usage() {
  std::cerr << "usage: velmora-script [--no-mouse] SCRIPT\n";
  return kBadUse;
}

}  // namespace

int main(int argc, char** argv) {
  bool mousePresent = true;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--no-mouse") {
      mousePresent = false;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (!file || !(text << file.rdbuf())) {
    std::cerr << "velmora-script: cannot read " << path << "\n";
    return kBadUse;
  }

  velmora::Script script;
  std::string error;
  if (!velmora::ParseScript(text.str(), path, script, error)) {
    std::cerr << error << "\n";
    return kBadUse;
  }

  velmora::ScriptHost host(std::move(script), mousePresent);
  velmora::Program program(host);
  host.setLogWriter([&program](const std::string& logPath) {
    return velmora::WriteLogFile(program.log, logPath);
  });
  host.start();
  velmora::Program::RunResult result = velmora::Program::RunResult::Stopped;
  try {
    result = program.run();
  } catch (const velmora::HostShutdown&) {
    // The program's top lets nothing else out; this is only a safety net.
  }

  for (const std::string& failure : host.failures()) std::cerr << failure << "\n";
  const char* what = result == velmora::Program::RunResult::Stopped ? "script" : "program";
  std::cout << "velmora-script: " << what << " ended at line " << host.lastLine() << std::endl;
  return 0;
}
