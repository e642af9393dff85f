#pragma once
// What the three programs' command lines share: options read from a table
// of rows in one way (--name VALUE, --name=VALUE, -n VALUE, -nVALUE; "--"
// ends the options; "-" alone is an operand), and messages in one form.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct OptionRow {
  int id;                  // the program's own name for the option
  std::string_view brief;  // "-d", or empty
  std::string_view name;   // "--display"
  bool takesValue;
};

// One argument read: an option of the table (its id, and its value when it
// takes one) or an operand (id kOperand, the argument as value).
struct Argument {
  static constexpr int kOperand = -1;
  int id = kOperand;
  std::string option;  // as the row names it ("--display"), for messages
  std::string value;
};

// Reads every argument. False with the message for the first one that is
// not right: "unknown option '--x'", "option --x needs a value" (a value
// may not be empty), "option --x takes no value".
bool ReadArguments(std::span<const OptionRow> rows, const std::vector<std::string_view>& args,
                   std::vector<Argument>& out, std::string& error);

// "PROGRAM: MESSAGE (see PROGRAM --help)": a command line that is wrong,
// exit status 2.
std::string UsageError(std::string_view program, std::string_view message);

// "PROGRAM: warning: MESSAGE": an option that has no effect, said once.
std::string Warning(std::string_view program, std::string_view message);

}  // namespace velmora
