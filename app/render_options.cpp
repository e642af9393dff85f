/*
 * Turns the arguments of velmora-render into an Options value and holds its usage text.
 * ParseOptions walks the list once, splits each option into a name and perhaps an attached value,
 * and then uses one of two lambdas to fetch a value or to refuse one. Numbers pass through
 * WholeNumber, whose range check makes the later narrowing casts lossless. Rules that involve
 * several options wait until the walk is over, since options may come in any order. The first
 * error ends the parse and can leave the result half filled, so callers must test the return value
 * before using it.
 */
#include "app/render_options.h"

#include <charconv>
#include <filesystem>

namespace velmora::render {

namespace {

// Accepts the text only if all of it is one number within low and high: an empty text, 3x and a
// number too big for 64 bits all fail. The value may have been overwritten even when the answer is
// false.
bool WholeNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  // from_chars understands a minus sign but not a plus, so the plus is stepped over. A lone plus
  // leaves no digits and fails.
  if (*first == '+') ++first;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last && value >= low && value <= high;
}

}  // namespace

std::string Options::picturePath() const {
  if (output) return *output;
  std::filesystem::path path(input);
  // a/x.ANH becomes a/x.png, and a name without an extension gets one. For an input x.png the
  // result is the input itself, which CheckOutputs permits.
  path.replace_extension(".png");
  return path.string();
}

bool ParseOptions(const std::vector<std::string_view>& args, Options& out, std::string& error) {
  // Starts from the defaults, so nothing from an earlier use of the object remains.
  out = Options{};
  bool inputSeen = false;
  bool onlyInput = false;  // after "--"
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone dash is taken as a file name, not as standard input, and an empty argument counts as
    // an input too. After "--" even names that begin with a dash land here.
    if (onlyInput || arg.empty() || arg[0] != '-' || arg == "-") {
      if (inputSeen) {
        error = "more than one input: " + std::string(arg);
        return false;
      }
      out.input = std::string(arg);
      inputSeen = true;
      continue;
    }
    if (arg == "--") {
      onlyInput = true;
      continue;
    }
    // "--name=value" or "--name value"; "-o value" or "-ovalue".
    std::string name(arg);
    // Being optional, it tells --gif= (a value, but empty) from --gif (no value attached).
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--")) {
      // Only the first equals sign splits, so --gif=a=b.gif names the file a=b.gif.
      if (const size_t eq = arg.find('='); eq != std::string_view::npos) {
        name = std::string(arg.substr(0, eq));
        inlineValue = std::string(arg.substr(eq + 1));
      }
    } else if (arg.size() > 2) {
      // -d3 splits into -d and 3. Short options therefore cannot be bundled: -ho is read as -h
      // with the value o, which flag() refuses.
      name = std::string(arg.substr(0, 2));
      inlineValue = std::string(arg.substr(2));
    }
    // An attached value wins; otherwise the next argument is used and i moves on, so the loop does
    // not see it again. That argument may begin with a dash, which is what makes --speed -3 work.
    auto value = [&](std::string& into) {
      if (inlineValue) {
        into = *inlineValue;
      } else if (i + 1 < args.size()) {
        into = std::string(args[++i]);
      } else {
        error = "option " + name + " needs a value";
        return false;
      }
      // Catches an empty value in both forms, attached or as an argument of its own.
      if (into.empty()) {
        error = "option " + name + " needs a value";
        return false;
      }
      return true;
    };
    auto flag = [&]() {
      if (!inlineValue) return true;
      error = "option " + name + " takes no value";
      return false;
    };
    std::string v;
    int64_t n = 0;
    if (name == "-h" || name == "--help") {
      if (!flag()) return false;
      out.help = true;
    } else if (name == "-o" || name == "--output") {
      if (!value(v)) return false;
      out.output = v;
    } else if (name == "-d" || name == "--display") {
      if (!value(v)) return false;
      if (!WholeNumber(v, 1, 3, n)) {
        error = "bad display '" + v + "' (1, 2 or 3)";
        return false;
      }
      out.display = static_cast<int>(n);
    } else if (name == "--aspect") {
      if (!flag()) return false;
      out.aspect = true;
    } else if (name == "--gif") {
      if (!value(v)) return false;
      out.gif = v;
    } else if (name == "--speed") {
      if (!value(v)) return false;
      // Exactly the range of int16_t, the type of Options::speed.
      if (!WholeNumber(v, -32768, 32767, n)) {
        error = "bad speed '" + v + "' (a whole number from -32768 to 32767)";
        return false;
      }
      out.speed = static_cast<int16_t>(n);
    } else if (name == "--hashes") {
      if (!flag()) return false;
      out.hashes = true;
    } else if (name == "--check") {
      if (!value(v)) return false;
      out.check = v;
    } else if (name == "--lint") {
      if (!flag()) return false;
      out.lint = true;
    } else if (name == "--strict") {
      if (!flag()) return false;
      out.strict = true;
    } else if (name == "--sheet") {
      if (!value(v)) return false;
      out.sheet = v;
    } else if (name == "--extract") {
      if (!value(v)) return false;
      out.extract = v;
    } else if (name == "--bench") {
      if (!value(v)) return false;
      if (!WholeNumber(v, 1, 1000000, n)) {
        error = "bad count '" + v + "' for --bench (1 to 1000000)";
        return false;
      }
      out.bench = static_cast<int>(n);
    } else {
      error = "unknown option " + name;
      return false;
    }
  }
  // Help needs no input file. It is looked at only after the loop, so an unknown option beside it
  // is still an error.
  if (out.help) return true;
  if (!inputSeen) {
    error = "no input file given";
    return false;
  }
  if (out.strict && !out.lint) {
    error = "--strict needs --lint";
    return false;
  }
  return true;
}

// The view refers to a string literal, so it never dangles. Options added to or changed in
// ParseOptions have to be changed in this text by hand.
std::string_view Usage() {
  return R"(usage: velmora-render [OPTIONS] INPUT

Renders a Velmora movie file (.ANH), or a PNG written by Velmora (which
carries its movie), as the program shows it once the file is loaded into an
empty design with LOAD MOVIE and the redraw has replayed the last record.

  -o OUT.png        write the picture to OUT.png (default: INPUT with its
                    extension replaced by .png); 8-bit indexed, the screen's
                    own size (320x200, 640x200 in the black-and-white display)
  -d 1|2|3          the display, as on the title screen: 1 CGA four colours
                    (default), 2 black and white, 3 EGA or VGA sixteen colours
  --aspect          write pictures and GIFs at 1280x960 instead, each screen
                    pixel as on a 4:3 monitor (whole multiple, then smooth)
  --gif OUT.gif     write the replay as an animated GIF: the screen during
                    each pause and tone, timed as the program pauses, at most
                    50 frames a second, the finished picture held 3 seconds
  --speed N         the replay speed of --gif (ReplaySpeed, default 1)
  --hashes          print one line per record: INDEX KIND HASH
  --check FILE      render and compare with a file of --hashes lines; exit 1
                    at the first record that differs
  --lint            report each problem as FILE:LINE:COLUMN: message; exit 1
                    when a line cannot be read
  --strict          with --lint, warnings count as problems too
  --sheet OUT.png   write the picture in all three displays side by side,
                    each at 4:3 and labelled
  --extract OUT.ANH write the movie the input holds, byte for byte
  --bench N         render N times and print the median and the minimum time
                    of one render and the records rendered per second
  -h, --help        print this text

The picture is written when -o is given or when no other output is asked
for. Every PNG written holds the movie in a compressed text chunk with the
keyword velmora-movie, so it can be rendered again.

HASH is 16 hexadecimal digits: FNV-1a 64 (offset basis 0xcbf29ce484222325,
prime 0x100000001b3) over the whole screen's palette indices after the
record (the replay's count of records still to come in the top row
included), one byte per pixel, row by row from the top-left pixel, in the
display of -d. --check compares the number of records first.

Exit status: 0 success; 1 --check found a difference or --lint a problem;
2 a bad option, an input that cannot be read, or an output that cannot be
written (one line on standard error; no partial output is left).
)";
}

}  // namespace velmora::render
