// The three programs' command lines follow one set of conventions: help on
// standard output, the CMake project's version, an unknown option or a
// missing value named in one line with status 2, errors as "PROGRAM:
// message" with the reason, and one warning for an option with no effect.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::ReadAll;
using support::TempDir;
using support::WriteAll;

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran RunIn(const std::string& binary, const TempDir& dir, const std::string& args) {
  const std::string out = dir.file(".out"), err = dir.file(".err");
  const std::string command = "cd '" + dir.path().string() + "' && '" + binary + "' " + args +
                              " >'" + out + "' 2>'" + err + "' </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
}

struct Tool {
  std::string name;
  std::string binary;
  std::string missingValue;  // an option that takes a value, alone
  std::string noEffect;      // a command line that has an option with no effect
  std::string warning;       // what it then says
  std::string unreadable;    // a command line naming a file that is not there
  std::string cannotRead;    // what it then says
};

std::vector<Tool> Tools() {
  std::vector<Tool> tools = {
      {"velmora-render", VELMORA_RENDER_BINARY, "--gif", "--speed 5 M.ANH",
       "velmora-render: warning: --speed has no effect without --gif", "nothing.ANH",
       "velmora-render: nothing.ANH: cannot read: No such file or directory"},
      {"velmora-script", VELMORA_SCRIPT_BINARY, "--replay", "--no-mouse --replay short.rec",
       "velmora-script: warning: --no-mouse has no effect with --replay", "nothing.vs",
       "velmora-script: cannot read nothing.vs: No such file or directory"},
  };
#ifdef VELMORA_WINDOW_BINARY
  tools.push_back({"velmora", VELMORA_WINDOW_BINARY, "--record",
                   "--seamless --seamless --seamless --version",
                   "velmora: warning: --seamless is given more than once", "-d 3 nothing.ANH",
                   "velmora: cannot read nothing.ANH: No such file or directory"});
#endif
  return tools;
}

TEST(CommandLines, TheThreeProgramsFollowOneSetOfConventions) {
  for (const Tool& tool : Tools()) {
    TempDir dir;
    WriteAll(dir.file("short.rec"), "velmora-session 1\nmouse-driver yes\n40 k 49\n");
    WriteAll(dir.file("M.ANH"), "20,30,60,70,1,0,\"\",5\r\n");
    const std::string see = " (see " + tool.name + " --help)\n";
    for (const char* help : {"--help", "-h"}) {
      const Ran r = RunIn(tool.binary, dir, help);
      EXPECT_EQ(r.status, 0) << tool.name << " " << help;
      EXPECT_EQ(r.out.rfind("Usage: " + tool.name + " ", 0), 0u) << tool.name << ": " << r.out;
      EXPECT_EQ(r.err, "") << tool.name;
    }
    const Ran version = RunIn(tool.binary, dir, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, tool.name + " " + VELMORA_PROJECT_VERSION + "\n");

    const struct {
      std::string args;
      int status;
      std::string err;  // exactly, or its first line for a warning
    } cases[] = {
        {"--x", 2, tool.name + ": unknown option '--x'" + see},
        {"-q", 2, tool.name + ": unknown option '-q'" + see},
        {"--help=yes", 2, tool.name + ": option --help takes no value" + see},
        {tool.missingValue, 2,
         tool.name + ": option " + tool.missingValue + " needs a value" + see},
        {tool.unreadable, 2, tool.cannotRead + "\n"},
    };
    for (const auto& c : cases) {
      const Ran r = RunIn(tool.binary, dir, c.args);
      EXPECT_EQ(r.status, c.status) << tool.name << " " << c.args;
      EXPECT_EQ(r.err, c.err) << tool.name << " " << c.args;
      EXPECT_EQ(r.out, "") << tool.name << " " << c.args;
    }
    const Ran warned = RunIn(tool.binary, dir, tool.noEffect);
    EXPECT_EQ(warned.status, 0) << tool.name << " " << tool.noEffect << ": " << warned.err;
    EXPECT_EQ(warned.err.rfind(tool.warning, 0), 0u) << tool.name << ": " << warned.err;
    EXPECT_EQ(std::count(warned.err.begin(), warned.err.end(), '\n'), 1) << warned.err;
  }
}

}  // namespace
}  // namespace velmora
