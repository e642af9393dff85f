/*
 * Turns the argument list into Options and writes the usage text, both from one table of rows. The
 * parser goes left to right, splits each option into name and inline value, finds its row and
 * calls the row's setter, which converts the value and stores it. Rules that span several options
 * wait until all arguments are read, so the order in which they are typed does not matter. A
 * second, lenient walk over the same arguments finds options that were given in vain; it has to
 * split and skip values just as the parser does, or the two would disagree on what is an option.
 */
#include "render/render_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <utility>

namespace velmora::render {

namespace {

// Where the options' help starts on their lines of the usage text.
constexpr size_t kHelpColumn = 20;
constexpr std::string_view kIndent = "  ";

// The range is checked after the parse, so `value` may have been written even when the result is
// false; callers use it only on true. With 1 to 3 allowed, "2" passes, while "4", "2x" and a
// number too big for 64 bits all fail.
bool WholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over here. A lone "+"
  // leaves nothing to parse and fails.
  if (*first == '+') ++first;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && value >= low && value <= high;
}

// The member is a template argument, so each instance is a plain function that fits the `set`
// pointer of a row. A flag can only be switched on: giving it twice changes nothing.
template <bool Options::*kFlag>
bool SetFlag(std::string_view /*value*/, Options& options, std::string& /*error*/) {
  options.*kFlag = true;
  return true;
}

// A later value replaces an earlier one, which is what the "last counts" warning relies on. The
// text is copied, so the options do not depend on the arguments' storage.
template <std::optional<std::string> Options::*kPath>
bool SetPath(std::string_view value, Options& options, std::string& /*error*/) {
  options.*kPath = std::string(value);
  return true;
}

bool SetDisplay(std::string_view value, Options& options, std::string& error) {
  int64_t n = 0;
  if (!WholeNumber(value, 1, 3, n)) {
    error = "bad display '" + std::string(value) + "' (1, 2 or 3)";
    return false;
  }
  options.display = static_cast<int>(n);
  return true;
}

// The bounds are those of int16_t, so the cast below cannot change the number. A bad value leaves
// the speed as it was.
bool SetSpeed(std::string_view value, Options& options, std::string& error) {
  int64_t n = 0;
  if (!WholeNumber(value, -32768, 32767, n)) {
    error = "bad speed '" + std::string(value) + "' (a whole number from -32768 to 32767)";
    return false;
  }
  options.speed = static_cast<int16_t>(n);
  return true;
}

bool SetBench(std::string_view value, Options& options, std::string& error) {
  int64_t n = 0;
  if (!WholeNumber(value, 1, 1000000, n)) {
    error = "bad count '" + std::string(value) + "' for --bench (1 to 1000000)";
    return false;
  }
  options.bench = static_cast<int>(n);
  return true;
}

// Zero is refused, so the default of 0 (one thread a core) is reached only by leaving -j out.
bool SetJobs(std::string_view value, Options& options, std::string& error) {
  int64_t n = 0;
  if (!WholeNumber(value, 1, kMaxJobs, n)) {
    error = "bad count '" + std::string(value) + "' for -j (1 to " + std::to_string(kMaxJobs) + ")";
    return false;
  }
  options.jobs = static_cast<int>(n);
  return true;
}

// The order here is the order of the usage text and of the repeat warnings. An empty value name is
// what makes an option take no value, so it decides parsing as well as help. Every row has a long
// name, which the warnings count by. Names have to be unique, since a lookup stops at the first
// match.
constexpr auto kOptionRows = std::to_array<OptionRow>({
    {"-o", "--output", "OUT.png", &SetPath<&Options::output>,
     "write the picture to OUT.png (default: INPUT with its\n"
     "extension replaced by .png); indexed, the screen's\n"
     "own size (320x200, 640x200 in the black-and-white display)"},
    {"-d", "--display", "1|2|3", &SetDisplay,
     "the display, as on the title screen: 1 CGA four colours\n"
     "(default), 2 black and white, 3 EGA or VGA sixteen colours"},
    {"", "--aspect", "", &SetFlag<&Options::aspect>,
     "write pictures and GIFs at 1280x960 instead, each screen\n"
     "pixel as on a 4:3 monitor (whole multiple, then smooth)"},
    {"", "--gif", "OUT.gif", &SetPath<&Options::gif>,
     "write the replay as an animated GIF: the screen during\n"
     "each pause and tone, timed as the program pauses, at most\n"
     "50 frames a second, the finished picture held 3 seconds;\n"
     "line records have no pause, so a GIF of lines alone is\n"
     "one frame; with --out-dir, OUT.gif is a folder (DIR too\n"
     "if you like) that gets each input's GIF as NAME.gif"},
    {"", "--speed", "N", &SetSpeed, "the replay speed of --gif (ReplaySpeed, default 1)"},
    {"", "--hashes", "", &SetFlag<&Options::hashes>,
     "print one line per record: INDEX KIND HASH (with --out-dir\n"
     "INPUT: INDEX KIND HASH, each input's lines together)"},
    {"", "--check", "FILE", &SetPath<&Options::check>,
     "render and compare with a file of --hashes lines; exit 1\n"
     "at the first record that differs"},
    {"", "--lint", "", &SetFlag<&Options::lint>,
     "report each problem as FILE:LINE:COLUMN: message; exit 1\n"
     "when a line cannot be read"},
    {"", "--strict", "", &SetFlag<&Options::strict>, "with --lint, warnings count as problems too"},
    {"", "--sheet", "OUT.png", &SetPath<&Options::sheet>,
     "write the picture in all three displays side by side,\n"
     "each at 4:3 and labelled"},
    {"", "--extract", "OUT.ANH", &SetPath<&Options::extract>,
     "write the movie the input holds, byte for byte"},
    {"", "--bench", "N", &SetBench,
     "render N times and print the median and the minimum time\n"
     "of one render and the records rendered per second"},
    {"", "--progress", "", &SetFlag<&Options::progress>,
     "show how far each render has come on standard error even\n"
     "when it is not a terminal, as lines"},
    {"", "--out-dir", "DIR", &SetPath<&Options::outDir>,
     "render every INPUT to DIR/NAME.png, NAME its file name\n"
     "without the extension, in parallel; with -d, --aspect,\n"
     "--gif, --speed, --hashes and --progress"},
    {"-j", "--jobs", "N", &SetJobs, "with --out-dir, render on N threads (default: one a core)"},
    {"-h", "--help", "", &SetFlag<&Options::help>, "print this text"},
    {"", "--version", "", &SetFlag<&Options::version>, "print the version"},
});

// An option as typed: "--name=value" or "--name" (its value, if any, the
// next argument), "-ovalue" or "-o".
struct TypedOption {
  std::string name;
  // Unset when nothing was attached, but an empty string for "--gif=": the first lets the next
  // argument be the value, the second is an error.
  std::optional<std::string> inlineValue;
};

// Only the first "=" splits a long option, so "--gif=a=b.gif" has the value "a=b.gif". A short
// option is cut after two characters: "-j8" is "-j" with "8". Short flags therefore cannot be
// bundled, as the rest of "-hd" is a value that -h does not take.
TypedOption SplitOption(std::string_view arg) {
  if (arg.starts_with("--")) {
    const size_t eq = arg.find('=');
    if (eq == std::string_view::npos) return {std::string(arg), std::nullopt};
    return {std::string(arg.substr(0, eq)), std::string(arg.substr(eq + 1))};
  }
  if (arg.size() > 2) return {std::string(arg.substr(0, 2)), std::string(arg.substr(2))};
  return {std::string(arg), std::nullopt};
}

// One pass over the arguments, left to right.
class Parser {
 public:
  // Only references are kept, so the arguments, the options and the error string have to outlive
  // the parser.
  Parser(const std::vector<std::string_view>& args, Options& out, std::string& error)
      : args_(args), out_(out), error_(error) {}

  // Starts from fresh defaults, so nothing of an earlier parse survives in `out_`. After a failure
  // it holds whatever was set up to that point.
  bool run() {
    out_ = Options{};
    while (next_ < args_.size()) {
      // The index moves on before the call, so that takeOption finds a separate value at `next_`.
      if (!take(args_[next_++])) return false;
    }
    return finish();
  }

 private:
  bool fail(std::string reason) {
    error_ = std::move(reason);
    return false;
  }

  // An empty argument and a lone "-" are inputs, not options. After "--" so is everything else,
  // which allows a file name that begins with a dash.
  bool take(std::string_view arg) {
    if (onlyInput_ || arg.empty() || arg[0] != '-' || arg == "-") return takeInput(arg);
    if (arg == "--") {
      onlyInput_ = true;
      return true;
    }
    return takeOption(SplitOption(arg));
  }

  // Whether an input came first is kept in a flag, because the first input may itself be an empty
  // string. Extra inputs are collected without complaint, since --out-dir may still follow.
  bool takeInput(std::string_view arg) {
    if (inputSeen_) {
      out_.moreInputs.emplace_back(arg);
    } else {
      out_.input = std::string(arg);
      inputSeen_ = true;
    }
    return true;
  }

  bool takeOption(const TypedOption& typed) {
    const OptionRow* row = FindOption(typed.name);
    if (row == nullptr) return fail("unknown option '" + typed.name + "'");
    std::string value;
    if (row->takesValue()) {
      if (typed.inlineValue) {
        value = *typed.inlineValue;
      } else if (next_ < args_.size()) {
        // The next argument is taken whatever it looks like, so "--speed -5" works, and in "-o
        // --gif" the name "--gif" is the output path.
        value = std::string(args_[next_++]);
      }
      // Catches both a missing value at the end of the arguments and an empty one, so setters of
      // options with a value never see an empty string.
      if (value.empty()) return fail("option " + typed.name + " needs a value");
    } else if (typed.inlineValue) {
      return fail("option " + typed.name + " takes no value");
    }
    return row->set(value, out_, error_);
  }

  bool finish() {
    // Comes before the other checks so that --help needs no input. A bad option anywhere in the
    // arguments has already failed by now.
    if (out_.help || out_.version) return true;
    if (!inputSeen_) return fail("no input file given");
    if (out_.strict && !out_.lint) return fail("--strict needs --lint");
    if (!out_.outDir) {
      if (!out_.moreInputs.empty()) return fail("more than one input: " + out_.moreInputs[0]);
      return true;
    }
    return finishOutDir();
  }

  // --out-dir writes one picture (and GIF) for each input: the options
  // that name a single output, or report on one input, are refused.
  bool finishOutDir() {
    // --strict needs no entry: without --lint it was refused earlier, and with it --lint is
    // refused here. If several are given, the first in this order is named.
    const std::pair<bool, std::string_view> single[] = {
        {out_.output.has_value(), "-o"},
        {out_.check.has_value(), "--check"},
        {out_.lint, "--lint"},
        {out_.sheet.has_value(), "--sheet"},
        {out_.extract.has_value(), "--extract"},
        {out_.bench.has_value(), "--bench"},
    };
    for (const auto& [given, name] : single) {
      if (given) return fail(std::string(name) + " cannot be used with --out-dir");
    }
    if (out_.gif == "-") return fail("--gif - cannot be used with --out-dir (one GIF per input)");
    // Each output is named after its input's file name, and standard input has none to give.
    if (out_.input == "-" ||
        std::find(out_.moreInputs.begin(), out_.moreInputs.end(), "-") != out_.moreInputs.end()) {
      return fail("standard input cannot be an input of --out-dir (it has no name)");
    }
    return true;
  }

  const std::vector<std::string_view>& args_;
  Options& out_;
  std::string& error_;
  size_t next_ = 0;
  bool inputSeen_ = false;
  bool onlyInput_ = false;  // after "--"
};

}  // namespace

// Only the last extension is replaced: "take.1.ANH" gives "take.1.png", and "take" gives
// "take.png". An input of "-" would give "-.png", which CheckOutputs refuses before it is used.
std::string Options::picturePath() const {
  if (output) return *output;
  std::filesystem::path path(input);
  path.replace_extension(".png");
  return path.string();
}

// Gives "-o OUT.png", "--gif OUT.gif", "-h, --help" or "--aspect". An option with a value shows
// one name only, to keep the name column narrow.
std::string OptionRow::synopsis() const {
  if (takesValue()) {
    return std::string(shortName.empty() ? longName : shortName) + " " + std::string(valueName);
  }
  if (shortName.empty()) return std::string(longName);
  if (longName.empty()) return std::string(shortName);
  return std::string(shortName) + ", " + std::string(longName);
}

std::span<const OptionRow> OptionRows() {
  return kOptionRows;
}

// Names match in full, with no abbreviations. Without the test for an empty name, one would match
// the first row that lacks a short name. The pointer is into the static table and stays valid.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptionRows) {
    if (!name.empty() && (row.shortName == name || row.longName == name)) return &row;
  }
  return nullptr;
}

bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error) {
  return Parser(args, out, error).run();
}

namespace {

// The long names of the options in `args`, as often as each is given.
std::vector<std::string_view> GivenOptions(const std::vector<std::string_view>& args) {
  std::vector<std::string_view> names;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") break;
    // Inputs are passed over, the empty argument and "-" among them, by the same test as in
    // Parser::take.
    if (arg.size() < 2 || arg[0] != '-') continue;
    const TypedOption typed = SplitOption(arg);
    const OptionRow* row = FindOption(typed.name);
    if (row == nullptr) continue;
    // Both spellings count under the long name, so "-d 1 --display=2" is two of --display. The
    // views point into the table, not into `args`.
    names.push_back(row->longName);
    // Without this skip, the value in "-o --gif" would be counted as an option.
    if (row->takesValue() && !typed.inlineValue) ++i;  // its value
  }
  return names;
}

}  // namespace

// Works from the arguments as well as the parsed options, because "--speed 1" leaves the same
// Options as no --speed at all, and a repeated option leaves only its last value.
std::vector<std::string> IneffectiveOptions(const std::vector<std::string_view>& args,
                                            const Options& options) {
  const std::vector<std::string_view> names = GivenOptions(args);
  std::vector<std::string> lines;
  auto given = [&](std::string_view name) { return std::count(names.begin(), names.end(), name); };
  if (given("--speed") > 0 && !options.gif)
    lines.emplace_back("--speed has no effect without --gif");
  // --hashes alone, for example, turns the default picture off, and then there is nothing to
  // scale.
  if (given("--aspect") > 0 && !options.writesPicture() && !options.gif) {
    lines.emplace_back("--aspect has no effect without a picture (-o) or --gif");
  }
  if (given("--jobs") > 0 && !options.outDir)
    lines.emplace_back("-j has no effect without --out-dir");
  for (const OptionRow& row : kOptionRows) {
    if (given(row.longName) > 1) {
      lines.push_back(std::string(row.longName) + " is given more than once; the last counts");
    }
  }
  return lines;
}

std::string Usage() {
  std::string text = R"(Usage: velmora-render [OPTIONS] INPUT
       velmora-render --out-dir DIR [-j N] [OPTIONS] INPUT...
       velmora-render -h | --help | --version

Renders a Velmora movie file (.ANH), or a PNG written by Velmora (which
carries its movie), as the program shows it once the file is loaded into an
empty design with LOAD MOVIE and the redraw has replayed the last record.

)";
  for (const OptionRow& row : kOptionRows) {
    std::string name = std::string(kIndent) + row.synopsis();
    // "  -o OUT.png" is 12 characters and is padded to 20. A name too long for the column still
    // gets one space, and only its first help line shifts to the right.
    name.resize(std::max(name.size() + 1, kHelpColumn), ' ');
    text += name;
    // The indent follows each line break, so help text in the table should not end with one: it
    // would leave a line of spaces.
    for (const char c : row.help) {
      text += c;
      if (c == '\n') text.append(kHelpColumn, ' ');
    }
    text += '\n';
  }
  // This part is fixed text, not made from the table, so a change in how outputs, hashes or exit
  // statuses behave has to be carried over by hand.
  text += R"(
The picture is written when -o is given or when no other output is asked
for; without -o it is INPUT with .png for its ending, but a PNG input (or
standard input) needs -o. INPUT "-" is standard input, and "-" for -o,
--gif or --extract is standard output. No file the command reads (INPUT,
the --check file) is ever an output. Every PNG written holds the movie in a
compressed text chunk with the keyword velmora-movie, so it can be rendered
again.

With --out-dir each INPUT is rendered on its own, as the same options would
render it alone, to DIR/NAME.png (and its GIF), written when it is done. An
input that fails is named with its reason on standard error and the others
go on. An input whose NAME an earlier input has, or whose picture would
replace an input, is refused before any is rendered. DIR must exist; a
picture already there is replaced.

HASH is 16 hexadecimal digits: FNV-1a 64 (offset basis 0xcbf29ce484222325,
prime 0x100000001b3) over the whole screen's palette indices after the
record (the replay's count of records still to come in the top row
included), one byte per pixel, row by row from the top-left pixel, in the
display of -d. --check compares the number of records first.

Exit status: 0 success; 1 --check found a difference or --lint a problem;
2 a bad option, an input that cannot be read, or an output that cannot be
written (one line on standard error; no output is left: all are written
together at the end), or with --out-dir any input that failed (the others'
outputs are written); 128 + the signal when SIGINT, SIGTERM or SIGHUP
ended it (its temporary files removed).
)";
  return text;
}

}  // namespace velmora::render
