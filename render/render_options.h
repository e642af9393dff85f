#pragma once
// The command line of velmora-render: its options, the table they are read
// from (one row per option, which also writes the option's lines of the
// usage text), their checks, and the usage text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::render {

// The most threads -j asks for.
inline constexpr int kMaxJobs = 256;

struct Options {
  std::string input;                    // the first INPUT
  std::vector<std::string> moreInputs;  // the others, with --out-dir
  std::optional<std::string> output;    // -o
  int display = 1;                      // -d
  bool aspect = false;
  std::optional<std::string> gif;
  int16_t speed = 1;
  bool hashes = false;
  std::optional<std::string> check;
  bool lint = false;
  bool strict = false;
  std::optional<std::string> sheet;
  std::optional<std::string> extract;
  std::optional<int> bench;
  bool progress = false;
  std::optional<std::string> outDir;  // --out-dir: every input to DIR/NAME.png
  int jobs = 0;                       // -j; 0: one thread a core
  // Threads the GIF is coded on (no command-line option): 0, one a core;
  // 1, the render's own (each input of --out-dir has a thread already).
  int gifThreads = 0;
  bool help = false;
  bool version = false;

  // The picture is written when -o or --out-dir asks for it, or when
  // nothing else is asked for.
  bool writesPicture() const {
    return output.has_value() || outDir.has_value() ||
           !(gif || hashes || check || lint || sheet || extract || bench.has_value());
  }
  // -o, or INPUT with its extension replaced by ".png".
  std::string picturePath() const;

  friend bool operator==(const Options&, const Options&) = default;
};

// One option of the command line.
struct OptionRow {
  std::string_view shortName;  // "-o", or empty
  std::string_view longName;   // "--output", or empty
  // What the usage text calls the value ("OUT.png"); empty for an option
  // that takes none.
  std::string_view valueName;
  // Sets what the option sets from its value (empty for an option without
  // one); false with a one-line reason for a bad value.
  bool (*set)(std::string_view value, Options& options, std::string& error);
  // The option's lines in the usage text, beside its name.
  std::string_view help;

  bool takesValue() const { return !valueName.empty(); }
  // How the usage text names it: an option with a value by its short name
  // (or its long one) and the value, one without by all its names.
  std::string synopsis() const;
};

// Every option, in the order of the usage text.
std::span<const OptionRow> OptionRows();

// The row named `name` ("-o", "--output"), or null.
const OptionRow* FindOption(std::string_view name);

// False with a one-line reason for a bad option or value.
bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error);

// The text of --help.
std::string Usage();

// One line for each option of `args` (read into `options`) that has no
// effect on what is written (--speed without --gif, --aspect with neither
// a picture nor a GIF, an option given more than once), for the warnings.
std::vector<std::string> IneffectiveOptions(const std::vector<std::string_view>& args,
                                            const Options& options);

}  // namespace velmora::render
