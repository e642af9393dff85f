/*
 * Checks how command-line words become an Options value, which words are refused and with what
 * message, and what the parsed value then implies. Tables of word lists go through ParseOptions,
 * and the whole result or the exact error text is compared. Another test walks the option table
 * itself, so a new row is held to the same rules without a case of its own. The last tests parse
 * first and then ask whether a picture is written, where it goes, and which options had no effect.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::render {
namespace {

std::vector<std::string_view> Args(const std::vector<std::string>& words) {
  return {words.begin(), words.end()};
}

// Expected values start from the defaults with M.ANH as input, and the change sets what a row
// adds. As whole Options are compared, a field set by mistake fails the row too.
Options With(void (*change)(Options&)) {
  Options o;
  o.input = "M.ANH";
  change(o);
  return o;
}

// Every option in each of its spellings: short and long names, a value
// inline or as the next argument, and "--" before an input that looks like
// an option.
TEST(RenderOptions, EachSpellingSetsWhatItsRowSays) {
  struct Case {
    std::vector<std::string> args;
    Options expected;
  };
  // A value option takes the next word even if it looks like an option, so --output -x sets the
  // output to -x. The speed rows use both ends of its range. Help is accepted without an input,
  // and with it --strict passes without the --lint it otherwise needs.
  const Case cases[] = {
      {{"M.ANH"}, With([](Options&) {})},
      {{"M.ANH", "-o", "a.png"}, With([](Options& o) { o.output = "a.png"; })},
      {{"-oa.png", "M.ANH"}, With([](Options& o) { o.output = "a.png"; })},
      {{"M.ANH", "--output=a.png"}, With([](Options& o) { o.output = "a.png"; })},
      {{"M.ANH", "--output", "-x"}, With([](Options& o) { o.output = "-x"; })},
      {{"M.ANH", "-d", "2"}, With([](Options& o) { o.display = 2; })},
      {{"M.ANH", "-d3"}, With([](Options& o) { o.display = 3; })},
      {{"M.ANH", "--display=+1"}, With([](Options& o) { o.display = 1; })},
      {{"M.ANH", "--aspect"}, With([](Options& o) { o.aspect = true; })},
      {{"M.ANH", "--gif", "m.gif", "--speed", "-32768"}, With([](Options& o) {
         o.gif = "m.gif";
         o.speed = -32768;
       })},
      {{"M.ANH", "--speed=32767"}, With([](Options& o) { o.speed = 32767; })},
      {{"M.ANH", "--hashes", "--check", "h.txt"}, With([](Options& o) {
         o.hashes = true;
         o.check = "h.txt";
       })},
      {{"--lint", "--strict", "M.ANH"}, With([](Options& o) {
         o.lint = true;
         o.strict = true;
       })},
      {{"M.ANH", "--sheet=s.png", "--extract", "e.ANH"}, With([](Options& o) {
         o.sheet = "s.png";
         o.extract = "e.ANH";
       })},
      {{"M.ANH", "--bench", "1000000"}, With([](Options& o) { o.bench = 1000000; })},
      {{"M.ANH", "--progress"}, With([](Options& o) { o.progress = true; })},
      {{"M.ANH", "--out-dir", "pics", "N.png", "-j", "4", "--gif=pics", "--", "-P.ANH"},
       With([](Options& o) {
         o.outDir = "pics";
         o.gif = "pics";
         o.jobs = 4;
         // The first plain word is the input and later ones follow here in order; after "--" even
         // -P.ANH counts as a file.
         o.moreInputs = {"N.png", "-P.ANH"};
       })},
      {{"--", "-M.ANH"}, With([](Options& o) { o.input = "-M.ANH"; })},
      {{"-"}, With([](Options& o) { o.input = "-"; })},
      {{"-h"}, With([](Options& o) {
         o.input.clear();
         o.help = true;
       })},
      {{"--help", "--strict"}, With([](Options& o) {
         o.input.clear();
         o.help = true;
         o.strict = true;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options got;
    got.bench = 5;  // left from an earlier parse: each parse starts afresh
    std::string error;
    ASSERT_TRUE(ParseOptions(Args(c.args), got, error)) << error;
    EXPECT_EQ(got, c.expected);
  }
}

TEST(RenderOptions, RefusesWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A name must be complete: --out is neither --output nor --out-dir. An empty value counts as a
  // missing one, inline or as its own word. In -hx the x is read as a value of -h, not as a second
  // flag, whereas -xyz fails on its first letter. Numbers must be whole and in range, so 1.0 and a
  // bare + are refused, as are 32768 and 257, one past their limits. Asking for help does not
  // excuse an unknown option.
  const Case cases[] = {
      {{}, "no input file given"},
      {{"M.ANH", "N.ANH"}, "more than one input: N.ANH"},
      {{"M.ANH", "--frobnicate=1"}, "unknown option '--frobnicate'"},
      {{"M.ANH", "-xyz"}, "unknown option '-x'"},
      {{"M.ANH", "--out"}, "unknown option '--out'"},
      {{"M.ANH", "-o"}, "option -o needs a value"},
      {{"M.ANH", "--output="}, "option --output needs a value"},
      {{"M.ANH", "--gif", ""}, "option --gif needs a value"},
      {{"M.ANH", "--aspect=yes"}, "option --aspect takes no value"},
      {{"M.ANH", "-hx"}, "option -h takes no value"},
      {{"M.ANH", "-d", "4"}, "bad display '4' (1, 2 or 3)"},
      {{"M.ANH", "-d", "1.0"}, "bad display '1.0' (1, 2 or 3)"},
      {{"M.ANH", "--speed", "32768"}, "bad speed '32768' (a whole number from -32768 to 32767)"},
      {{"M.ANH", "--speed", "fast"}, "bad speed 'fast' (a whole number from -32768 to 32767)"},
      {{"M.ANH", "--bench", "0"}, "bad count '0' for --bench (1 to 1000000)"},
      {{"M.ANH", "--bench", "+"}, "bad count '+' for --bench (1 to 1000000)"},
      {{"M.ANH", "--strict"}, "--strict needs --lint"},
      {{"M.ANH", "-j", "0"}, "bad count '0' for -j (1 to 256)"},
      {{"M.ANH", "--jobs=257"}, "bad count '257' for -j (1 to 256)"},
      {{"M.ANH", "--out-dir", "d", "-o", "x.png"}, "-o cannot be used with --out-dir"},
      {{"M.ANH", "--out-dir", "d", "--check", "h"}, "--check cannot be used with --out-dir"},
      {{"M.ANH", "--out-dir", "d", "--lint"}, "--lint cannot be used with --out-dir"},
      {{"M.ANH", "--out-dir", "d", "--sheet", "s"}, "--sheet cannot be used with --out-dir"},
      {{"M.ANH", "--out-dir", "d", "--extract", "e"}, "--extract cannot be used with --out-dir"},
      {{"M.ANH", "--out-dir", "d", "--bench", "1"}, "--bench cannot be used with --out-dir"},
      {{"M.ANH", "--out-dir", "d", "--gif", "-"},
       "--gif - cannot be used with --out-dir (one GIF per input)"},
      {{"M.ANH", "-", "--out-dir", "d"},
       "standard input cannot be an input of --out-dir (it has no name)"},
      {{"--help", "--frobnicate"}, "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options got;
    std::string error;
    EXPECT_FALSE(ParseOptions(Args(c.args), got, error));
    EXPECT_EQ(error, c.error);
  }
}

// The parser and the usage text come from the same rows: every row is found
// by each of its names, refuses a value it does not take or asks for one it
// needs, and has its lines in the usage text, the help at column 20.
TEST(RenderOptions, EveryRowIsParsedAndInTheUsageText) {
  const std::string usage = Usage();
  // Collects short and long names together over all rows, so a name used twice is caught even
  // between the two kinds.
  std::set<std::string_view> names;
  for (const OptionRow& row : OptionRows()) {
    SCOPED_TRACE(std::string(row.longName));
    ASSERT_FALSE(row.longName.empty());
    for (const std::string_view name : {row.shortName, row.longName}) {
      if (name.empty()) continue;
      EXPECT_TRUE(names.insert(name).second) << name << " names two rows";
      // Addresses are compared: FindOption has to return the table's own row, so the loop must
      // take rows by reference.
      EXPECT_EQ(FindOption(name), &row);
      Options got;
      std::string error;
      // The mistake fits the row: --output alone lacks its value, and --aspect=1 has one too many.
      const std::string wrong = row.takesValue() ? std::string(name) : std::string(name) + "=1";
      // A value option must be the last word here, or the next word would be taken as its value.
      // So no input is given, and the missing value must be reported ahead of the missing input.
      const std::string input = row.takesValue() ? "" : "M.ANH";
      std::vector<std::string> args = {wrong};
      if (!input.empty()) args.insert(args.begin(), input);
      EXPECT_FALSE(ParseOptions(Args(args), got, error));
      EXPECT_EQ(error, "option " + std::string(name) +
                           (row.takesValue() ? " needs a value" : " takes no value"));
    }
    std::string first(row.help.substr(0, row.help.find('\n')));
    std::string synopsis = "  " + row.synopsis();
    // A synopsis of 12 characters is padded to 20; one of 25 becomes 26, so a long one still has a
    // space before its help.
    synopsis.resize(std::max<size_t>(synopsis.size() + 1, 20), ' ');
    EXPECT_NE(usage.find("\n" + synopsis + first + "\n"), std::string::npos);
    std::istringstream more{std::string(row.help)};
    std::string line;
    std::getline(more, line);
    while (std::getline(more, line)) {
      EXPECT_NE(usage.find("\n" + std::string(20, ' ') + line + "\n"), std::string::npos) << line;
    }
  }
  // A row without a short name holds an empty one, which an empty word must not find; a bare "--"
  // ends the options and is no option itself.
  EXPECT_EQ(FindOption(""), nullptr);
  EXPECT_EQ(FindOption("--"), nullptr);
}

TEST(RenderOptions, PictureIsWrittenWhenAskedOrWhenNothingElseIs) {
  struct Case {
    std::vector<std::string> args;
    bool writes;
    std::string path;
  };
  // The last extension alone is replaced, so dir/a.b.ANH gives dir/a.b.png, and a name without one
  // gains .png. --aspect and -d leave the picture as the default output, while --gif, --hashes and
  // the like take its place unless -o asks for it as well. The path is worked out even when no
  // picture is written.
  const Case cases[] = {
      {{"M.ANH"}, true, "M.png"},
      {{"dir/a.b.ANH", "--aspect", "-d", "2"}, true, "dir/a.b.png"},
      {{"noext"}, true, "noext.png"},
      {{"M.png"}, true, "M.png"},
      {{"M.ANH", "-o", "x.gif", "--gif", "m.gif"}, true, "x.gif"},
      {{"M.ANH", "--gif", "m.gif"}, false, "M.png"},
      {{"M.ANH", "--hashes"}, false, "M.png"},
      {{"M.ANH", "--check", "h"}, false, "M.png"},
      {{"M.ANH", "--lint"}, false, "M.png"},
      {{"M.ANH", "--sheet", "s.png"}, false, "M.png"},
      {{"M.ANH", "--extract", "e"}, false, "M.png"},
      {{"M.ANH", "--bench", "2"}, false, "M.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(Args(c.args), o, error)) << error;
    EXPECT_EQ(o.writesPicture(), c.writes);
    EXPECT_EQ(o.picturePath(), c.path);
  }
}

}  // namespace
}  // namespace velmora::render

namespace velmora::render {
namespace {

// An option that changes nothing written is warned of, once.
TEST(RenderOptions, WarnsOfOptionsThatHaveNoEffect) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> warnings;
  };
  // Three displays in two spellings give one warning, under the long name. --aspect has its effect
  // as soon as a picture or a GIF is written, and the default picture counts, as does a run with
  // --out-dir.
  const Case cases[] = {
      {{"M.ANH", "--speed", "5"}, {"--speed has no effect without --gif"}},
      {{"M.ANH", "--speed=5", "--gif", "a.gif"}, {}},
      {{"M.ANH", "--aspect", "--hashes"},
       {"--aspect has no effect without a picture (-o) or --gif"}},
      {{"M.ANH", "--aspect", "--hashes", "-o", "a.png"}, {}},
      {{"M.ANH", "--aspect"}, {}},  // the picture is written
      {{"M.ANH", "-d", "2", "-d3", "-d", "1"},
       {"--display is given more than once; the last counts"}},
      {{"-o", "--speed", "M.ANH"}, {}},  // "--speed" is -o's value here
      {{"M.ANH", "-j", "2"}, {"-j has no effect without --out-dir"}},
      {{"M.ANH", "-j", "2", "--out-dir", "d", "--aspect"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options options;
    std::string error;
    ASSERT_TRUE(ParseOptions(Args(c.args), options, error)) << error;
    // The words are needed beside the parsed options because a repeated -d leaves just its last
    // value there.
    EXPECT_EQ(IneffectiveOptions(Args(c.args), options), c.warnings);
  }
}

}  // namespace
}  // namespace velmora::render
