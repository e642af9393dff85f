// The command line read by one table for all three programs.
#include "host_support/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// The values double as the ids in the expected strings below: 0, 1 and 2, so reordering them
// breaks the cases. Operands come back with id -1.
enum { Out, Display, Aspect };
// The last field says whether the option takes a value; --aspect has no short form, so its short
// name is empty.
constexpr OptionRow kRows[] = {
    {Out, "-o", "--output", true},
    {Display, "-d", "--display", true},
    {Aspect, "", "--aspect", false},
};

// "id=value" for each argument read, or the error.
std::string Read(const std::vector<std::string_view>& args) {
  std::vector<Argument> out;
  std::string error;
  if (!ReadArguments(kRows, args, out, error)) return "error: " + error;
  std::string text;
  // The space follows every pair, the last one too, so "--aspect" alone reads as "2= ".
  for (const Argument& a : out) text += std::to_string(a.id) + "=" + a.value + " ";
  return text;
}

TEST(CommandLine, ReadsOptionsAndOperandsInEveryForm) {
  // A missing value is reported under the long name even when the short one was given (-d gives
  // --display), and an unknown "--frob=1" is named without its value.
  const struct {
    std::vector<std::string_view> args;
    std::string read;
  } cases[] = {
      {{"-o", "a.png", "in.ANH"}, "0=a.png -1=in.ANH "},
      {{"-oa.png", "--display=3", "--aspect"}, "0=a.png 1=3 2= "},
      {{"--output", "-", "-"}, "0=- -1=- "},  // "-" alone is an operand, or a value
      {{"--", "--aspect", "-d"}, "-1=--aspect -1=-d "},
      {{"--frobnicate"}, "error: unknown option '--frobnicate'"},
      {{"--frob=1"}, "error: unknown option '--frob'"},
      {{"-x"}, "error: unknown option '-x'"},
      {{"-xyz"}, "error: unknown option '-xyz'"},
      {{"-d"}, "error: option --display needs a value"},
      {{"--output="}, "error: option --output needs a value"},
      {{"--aspect=yes"}, "error: option --aspect takes no value"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.args), c.read) << c.read;
  EXPECT_EQ(UsageError("velmora", "unknown option '--x'"),
            "velmora: unknown option '--x' (see velmora --help)");
  EXPECT_EQ(Warning("velmora-render", "--speed has no effect without --gif"),
            "velmora-render: warning: --speed has no effect without --gif");
}

}  // namespace
}  // namespace velmora
