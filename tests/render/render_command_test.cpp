// velmora-render's command called in the test's own process: the streams,
// statuses and files of a run, the renders a run plans, the checks on
// output names, and the bench's figures.
#include "render/render_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/entries.h"
#include "design/movie_file.h"
#include "host_support/png_file.h"
#include "render/hash_check.h"
#include "render/render_bench.h"
#include "render/render_gif.h"
#include "render/render_outputs.h"
#include "render/render_plan.h"
#include "render/render_status.h"
#include "tests/support/temp_dir.h"

namespace velmora::render {
namespace {

using support::ReadAll;
using support::TempDir;
using support::WriteAll;

// Three records of eight fields, each ended by CR LF. The fifth field is the colour, here 1, 2 and
// 3, and the last is the kind, which the check report below prints as kind 5.
const std::string kBoxes =
    "20,30,60,70,1,0,\"\",5\r\n100,30,140,70,2,0,\"\",5\r\n180,30,220,70,3,0,\"\",5\r\n";

struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs the command against string streams and hands it the terminal flag as a plain value, so a
// test can claim a terminal without having one.
Ran Command(const std::vector<std::string>& words, bool terminal = false) {
  std::ostringstream out, err;
  const std::vector<std::string_view> args(words.begin(), words.end());
  Ran ran;
  ran.status = RenderCommand(args, EntryRows(), {out, err, terminal});
  ran.out = out.str();
  ran.err = err.str();
  return ran;
}

TEST(RenderCommand, HelpIsTheUsageText) {
  const Ran r = Command({"--help"});
  EXPECT_EQ(r.status, kStatusOk);
  EXPECT_EQ(r.out, Usage());
  EXPECT_EQ(r.err, "");
}

// The hashes it prints are those of the program's own render, the picture
// is that render's last screen, and a check of the movie against them
// passes; a quick render draws no progress bar even on a terminal.
TEST(RenderCommand, PrintsTheRendersHashesAndWritesItsPicture) {
  TempDir dir;
  const std::string movie = dir.file("M.ANH"), picture = dir.file("M.png");
  WriteAll(movie, kBoxes);
  HashWatcher watcher;
  RenderSettings settings;
  // The direct render must use the same display as the command's -d 3, or its hashes and pixels
  // would not be comparable.
  settings.display = 3;
  settings.watcher = &watcher;
  const RenderResult expected = RenderMovie(EntryRows(), ReadMovieBytes(kBoxes).records, settings);

  const Ran r = Command({movie, "-d", "3", "--hashes", "-o", picture}, true);
  ASSERT_EQ(r.status, kStatusOk) << r.err;
  EXPECT_EQ(r.out, FormatHashes(watcher.hashes));
  EXPECT_EQ(r.err, "");
  DecodedPng png;
  std::string error;
  ASSERT_TRUE(ReadPngFile(picture, png, error)) << error;
  EXPECT_EQ(png.indices, expected.picture.pixels);
  EXPECT_EQ(png.movie, kBoxes);

  // The printed report is saved as it stands and read back by --check, so the format printed and
  // the format accepted are tested as one.
  WriteAll(dir.file("M.hashes"), r.out);
  const Ran check = Command({movie, "-d", "3", "--check", dir.file("M.hashes")});
  EXPECT_EQ(check.status, kStatusOk);
  EXPECT_EQ(check.out, movie + ": all 3 records match\n");
  // The same movie on display 1 hashes differently from display 3. The report names the record by
  // its number, its kind and its line in the movie.
  const Ran other = Command({movie, "-d", "1", "--check", dir.file("M.hashes")});
  EXPECT_EQ(other.status, kStatusDiffers);
  EXPECT_NE(other.out.find("record 1 (kind 5, line 1) differs"), std::string::npos) << other.out;
}

// A failure is one line on the error stream, after what the run reported
// before it, and nothing is written.
TEST(RenderCommand, AFailureIsOneLineAfterTheReportsAndWritesNothing) {
  TempDir dir;
  const std::string movie = dir.file("M.ANH");
  // The colour 7 starts at column 13, after the twelve characters of "10,10,20,20,", which is the
  // position the expected warning gives.
  WriteAll(movie, "10,10,20,20,7,0,\"\",1\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
  };
  // The second row shows the order of work: the lint warning is already on the output stream when
  // the unreadable hash file ends the run, and x.png must not exist afterwards.
  const Case cases[] = {
      {{movie, "--frobnicate"},
       "",
       "velmora-render: unknown option '--frobnicate' (see velmora-render --help)\n"},
      {{movie, "--lint", "--check", dir.file("none"), "-o", dir.file("x.png")},
       movie + ":1:13: warning: colour 7 above the display's top colour 3\n",
       "velmora-render: " + dir.file("none") + ": cannot read: No such file or directory\n"},
      {{movie, "-o", movie}, "", "velmora-render: " + movie + ": output would replace the input\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const Ran r = Command(c.args);
    EXPECT_EQ(r.status, kStatusError);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"M.ANH"}));
  }
}

// A GIF of megabytes goes to its file in pieces as it is made: the file is
// the one made whole in memory.
TEST(RenderCommand, ALongGifIsTheOneMadeWhole) {
  const std::string design = std::string(VELMORA_TEST_DATA) + "/render/designs/fills_ega.ANH";
  const MovieReadResult movie = ReadMovieFile(design);
  ASSERT_FALSE(movie.readFailed);
  ReplayAnimation animation(kAspectWidth, kAspectHeight);
  RenderSettings settings;
  settings.display = 3;
  settings.watcher = &animation;
  const RenderResult result = RenderMovie(EntryRows(), movie.records, settings);
  std::string whole, error;
  // Finish comes after the render because it takes the final frame and the length from the
  // render's result.
  ASSERT_TRUE(animation.Finish(result.picture.frame(), result.length, whole, error)) << error;
  // A GIF that fitted in one piece would not exercise the piecewise writing, so the design must
  // give more than four pieces' worth of bytes.
  ASSERT_GT(whole.size(), 4 * kGifPieceBytes);

  TempDir dir;
  const std::string gif = dir.file("fills.gif");
  WriteAll(gif, "old");
  const Ran toFile = Command({design, "-d", "3", "--aspect", "--gif", gif});
  ASSERT_EQ(toFile.status, kStatusOk) << toFile.err;
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both GIFs, megabytes of binary
  // data.
  EXPECT_TRUE(ReadAll(gif) == whole);
  EXPECT_EQ(dir.names(), std::set<std::string>{"fills.gif"});
}

TEST(RenderPlan, OneRenderServesThePictureHashesAndASpeedOneGif) {
  struct Case {
    std::vector<std::string> args;
    RenderPlan plan;
  };
  // The flags stand for the picture, the hashes, a GIF made along with that render, and a GIF at
  // another speed; in these rows the two numbers stay 0 unless --aspect goes with a GIF. A speed
  // of 2 or 0 moves the GIF from the third flag to the fourth, while --speed without --gif leaves
  // the plan alone. Lint, sheet and bench set nothing here.
  const Case cases[] = {
      {{"M.ANH"}, {true, false, false, false, 0, 0}},
      {{"M.ANH", "--hashes"}, {false, true, false, false, 0, 0}},
      {{"M.ANH", "--check", "h", "-o", "p.png"}, {true, true, false, false, 0, 0}},
      {{"M.ANH", "--gif", "g.gif"}, {false, false, true, false, 0, 0}},
      {{"M.ANH", "--gif", "g.gif", "--aspect"}, {false, false, true, false, 1280, 960}},
      {{"M.ANH", "--gif", "g.gif", "--speed", "2"}, {false, false, false, true, 0, 0}},
      {{"M.ANH", "--gif", "g.gif", "--speed", "0", "--hashes"}, {false, true, false, true, 0, 0}},
      {{"M.ANH", "--speed", "5"}, {true, false, false, false, 0, 0}},
      {{"M.ANH", "--lint", "--sheet", "s.png", "--bench", "1"}, {false, false, false, false, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options options;
    std::string error;
    const std::vector<std::string_view> args(c.args.begin(), c.args.end());
    ASSERT_TRUE(ParseOptions(args, options, error)) << error;
    const RenderPlan plan = PlanRenders(options);
    EXPECT_EQ(plan, c.plan);
    // The GIF at another speed does not count towards the first render, so --gif with --speed 2
    // and nothing else must give false.
    EXPECT_EQ(plan.firstRender(), c.plan.picture || c.plan.hashes || c.plan.gifAlong);
  }
}

// Names are compared as files: the same file by another path, or (for
// files not yet there) the same path made absolute.
TEST(RenderOutputs, RefuseReplacingTheInputAndOneFileForTwoOutputs) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  WriteAll(dir.file("P.png"), "x");
  const std::string d = dir.path().string() + "/";
  struct Case {
    std::vector<std::string> args;
    bool inputIsPng;
    std::string failure;  // empty: accepted
  };
  // No sub directory is made, so on POSIX sub/../M.ANH cannot be opened and has to match by its
  // normalised path. P.png without -o fails because the picture's default name is the input
  // itself. A dash as both input and output is accepted, being two different streams, but two
  // outputs, or an output and the report, cannot share standard output.
  const Case cases[] = {
      {{d + "M.ANH", "-o", d + "a.png", "--gif", d + "a.gif"}, false, ""},
      {{d + "M.ANH", "-o", d + "sub/../M.ANH"},
       false,
       d + "sub/../M.ANH: output would replace the input"},
      {{d + "M.ANH", "--extract", d + "./M.ANH"},
       false,
       d + "./M.ANH: output would replace the input"},
      {{d + "P.png"}, true, d + "P.png: -o is needed: the picture would replace the PNG input"},
      {{d + "P.png", "-o", d + "Q.png", "--sheet", d + "P.png"},
       true,
       d + "P.png: output would replace the input"},
      {{d + "P.png", "-o", d + "Q.png"}, true, ""},
      {{"-"}, false, "-: -o is needed: standard input has no name to take"},
      {{"-", "-o", "-"}, false, ""},
      {{d + "M.ANH", "-o", "-", "--gif", "-"}, false, "-: named for two outputs"},
      {{d + "M.ANH", "-o", "-", "--hashes"}, false, "-: standard output is taken by the report"},
      {{d + "P.png", "--gif", d + "P.png"}, true, d + "P.png: output would replace the input"},
      {{d + "M.ANH", "-o", d + "a.png", "--sheet", d + "./a.png"},
       false,
       d + "./a.png: named for two outputs"},
      {{d + "M.ANH", "--gif", d + "x", "--extract", d + "x"},
       false,
       d + "x: named for two outputs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Options options;
    std::string error;
    const std::vector<std::string_view> args(c.args.begin(), c.args.end());
    ASSERT_TRUE(ParseOptions(args, options, error)) << error;
    std::string failure;
    // CheckOutputs refuses by throwing; when it returns normally, failure stays empty and equals
    // the accepted rows' text.
    try {
      OutputSet outputs;
      CheckOutputs(options, c.inputIsPng, outputs);
    } catch (const RenderFailure& f) {
      failure = f.message;
    }
    EXPECT_EQ(failure, c.failure);
  }
}

TEST(RenderBench, MedianMinimumAndRate) {
  struct Case {
    std::vector<double> ms;
    double median, minimum;
  };
  // An even count takes the mean of the middle two: 4, 1, 2, 8 sorts to 1, 2, 4, 8 and gives (2 +
  // 4) / 2 = 3. No times at all give 0 for both figures.
  const Case cases[] = {
      {{3}, 3, 3}, {{5, 1, 3}, 3, 1}, {{4, 1, 2, 8}, 3, 1}, {{2, 2}, 2, 2}, {{}, 0, 0}};
  for (const Case& c : cases) {
    const BenchTimes t = MedianAndMinimum(c.ms);
    EXPECT_DOUBLE_EQ(t.medianMs, c.median);
    EXPECT_DOUBLE_EQ(t.minimumMs, c.minimum);
  }
  // The rate comes from the median: 2000 records in 4 ms is 500000 a second, where the minimum of
  // 3.5 ms would give about 571429.
  EXPECT_EQ(BenchLine("M.ANH", 3, 2000, {4, 3.5}),
            "M.ANH: 3 renders of 2000 records: median 4.000 ms, minimum 3.500 ms, 500000 "
            "records/s\n");
  // A median of 0 must give a rate of 0, not a division by zero.
  EXPECT_EQ(BenchLine("E.ANH", 1, 0, {0, 0}),
            "E.ANH: 1 renders of 0 records: median 0.000 ms, minimum 0.000 ms, 0 records/s\n");
  EXPECT_EQ(TimeRenders(EntryRows(), ReadMovieBytes(kBoxes).records, 1, 4).size(), 4u);
}

}  // namespace
}  // namespace velmora::render
