// The file names of "shot" and "log": the name the line shows is the file
// written, whatever bytes the script holds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/script/script.h"

namespace velmora {
namespace {

using namespace std::string_literals;

TEST(ScriptFileName, ControlBytesInANameAreRefused) {
  // A CR left inside a line (not at its end) once became part of the name,
  // so "log a \r\t" wrote a file whose name ends in CR.
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"log y10199  \r\t", "s:1: log: the file name holds a control character"},
      {"shot a\rb.png", "s:1: shot: the file name holds a control character"},
      {"shot a\0b.png"s, "s:1: shot: the file name holds a control character"},
      {"log a\tb", "s:1: log: the file name holds a control character"},
      {"log a\x7f", "s:1: log: the file name holds a control character"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.line + "\n", "s", script, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

TEST(ScriptFileName, BlanksAndNonAsciiBytesStayInTheName) {
  struct Case {
    std::string line;
    std::string file;
  };
  const Case cases[] = {
      {"shot my shot.png  \r", "my shot.png"},
      {"log \xc3\xa9t\xc3\xa9.anh", "\xc3\xa9t\xc3\xa9.anh"},
      {"\tlog  a\t", "a"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript(c.line, "s", script, error)) << error;
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].file, c.file);
  }
}

}  // namespace
}  // namespace velmora
