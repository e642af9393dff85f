/*
 * Turns a program's arguments into a list of options and operands in the order given, stopping at
 * the first error. ReadArguments splits each option into a name and an attached value, looks the
 * name up with Find, and then settles whether a value is due. The two message functions only build
 * text for the caller to show.
 */
#include "host_support/command_line.h"

namespace velmora {

namespace {

const OptionRow* Find(std::span<const OptionRow> rows, std::string_view name) {
  for (const OptionRow& row : rows) {
    if (name == row.name || (!row.brief.empty() && name == row.brief)) return &row;
  }
  return nullptr;
}

}  // namespace

bool ReadArguments(std::span<const OptionRow> rows, const std::vector<std::string_view>& args,
                   std::vector<Argument>& out, std::string& error) {
  // On a false return, out keeps what was read before the bad argument.
  out.clear();
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options || arg.size() < 2 || arg[0] != '-') {
      out.push_back({Argument::kOperand, {}, std::string(arg)});
      continue;
    }
    if (arg == "--") {
      options = false;
      continue;
    }
    // "--name=value" or "--name"; "-nVALUE" or "-n".
    std::string_view name = arg;
    // Unset differs from empty: "--name=" attaches an empty value, "--name" attaches none.
    std::optional<std::string_view> attached;
    if (arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        attached = arg.substr(eq + 1);
      }
    } else if (arg.size() > 2) {
      // "-d5" splits into "-d" and "5"; "-d=5" gives the value "=5".
      name = arg.substr(0, 2);
      attached = arg.substr(2);
    }
    const OptionRow* row = Find(rows, name);
    if (row == nullptr) {
      error =
          "unknown option '" + std::string(attached && !arg.starts_with("--") ? arg : name) + "'";
      return false;
    }
    Argument a{row->id, std::string(row->name), {}};
    if (!row->takesValue) {
      if (attached) {
        error = "option " + std::string(row->name) + " takes no value";
        return false;
      }
    } else {
      if (attached) {
        a.value = std::string(*attached);
      } else if (i + 1 < args.size()) {
        // The next argument is consumed whatever it looks like, even "--" or another option.
        a.value = std::string(args[++i]);
      }
      // Catches "--name=", an empty next argument and no next argument alike.
      if (a.value.empty()) {
        error = "option " + std::string(row->name) + " needs a value";
        return false;
      }
    }
    out.push_back(std::move(a));
  }
  return true;
}

std::string UsageError(std::string_view program, std::string_view message) {
  return std::string(program) + ": " + std::string(message) + " (see " + std::string(program) +
         " --help)";
}

std::string Warning(std::string_view program, std::string_view message) {
  return std::string(program) + ": warning: " + std::string(message);
}

}  // namespace velmora
