// What the window remembers between runs: its size and full screen, and
// nothing of a file it cannot trust.
#include "host_support/window_config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::TempDir;
using support::WriteAll;

TEST(WindowConfig, ReadsGoodLinesAndRefusesABadFileWhole) {
  struct Case {
    const char* text;
    bool ok;
    // Compared only when ok is true; the refused rows leave it at its defaults.
    WindowConfig config;
  };
  // Width and height must come as a pair, in either order and each once, while an empty text is
  // good and means the defaults. Comments, blank lines, CRLF endings and a last line without a
  // newline are accepted.
  const Case cases[] = {
      {"", true, {}},
      {"width=1280\nheight=960\nfullscreen=0\n", true, {1280, 960, false}},
      {"# the window\r\nfullscreen=1\r\n\r\nheight=300\r\nwidth=400", true, {400, 300, true}},
      {"width=1280\n", false, {}},                         // height missing
      {"width=1280\nheight=960\nwidth=800\n", false, {}},  // twice
      {"width=100\nheight=960\n", false, {}},              // smaller than a window may be
      {"width=99999\nheight=960\n", false, {}},
      {"width=12x\nheight=960\n", false, {}},
      {"width=-5\nheight=960\n", false, {}},
      {"fullscreen=yes\n", false, {}},
      {"colour=3\n", false, {}},  // no other state is kept
      {"fullscreen\n", false, {}},
  };
  for (const Case& c : cases) {
    // Starts away from the defaults, so the empty text passes only if parsing really resets all
    // three fields.
    WindowConfig got{7, 7, true};
    std::string error;
    EXPECT_EQ(ParseWindowConfig(c.text, got, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(got, c.config) << c.text;
    } else {
      // rfind with position 0 tests for a prefix. An error either names its line or, when no
      // single line is to blame, says that values belong together.
      EXPECT_EQ(error.rfind("line ", 0) == 0 || error.find("together") != std::string::npos, true)
          << error;
    }
  }
}

TEST(WindowConfig, WrittenThenReadGivesTheSameAndBadFilesAreIgnored) {
  TempDir dir;
  // Variables are looked up through a function, so the test supplies its own and does not depend
  // on the real environment. The returned pointers stay valid because the map outlives the call.
  const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", dir.path().string()}};
  const std::string path = WindowConfigPath([&](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(path, dir.file("velmora/window.conf"));
  // Every name but HOME yields "relative" here, so a configuration directory that is not an
  // absolute path is passed over for .config under HOME.
  EXPECT_EQ(WindowConfigPath([](const char* name) -> const char* {
              return std::string(name) == "HOME" ? "/home/u" : "relative";
            }),
            "/home/u/.config/velmora/window.conf");

  WindowConfig read{1, 1, true};
  std::string error;
  EXPECT_TRUE(ReadWindowConfig(path, read, error)) << "no file yet: the defaults";
  EXPECT_EQ(read, WindowConfig{});
  const WindowConfig config{1000, 750, true};
  ASSERT_TRUE(WriteWindowConfig(path, config, error)) << error;
  EXPECT_EQ(support::ReadAll(path), "width=1000\nheight=750\nfullscreen=1\n");
  ASSERT_TRUE(ReadWindowConfig(path, read, error)) << error;
  EXPECT_EQ(read, config);

  WriteAll(path, "width=1000\nheight=lots\n");
  EXPECT_FALSE(ReadWindowConfig(path, read, error));
  EXPECT_EQ(read, WindowConfig{});
  EXPECT_EQ(error, path + ": line 2: height is not a number from 120 to 16384");
}

}  // namespace
}  // namespace velmora
