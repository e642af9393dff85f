// GCC 12 with the sanitizers warns that std::regex's internal std::function
// may be used uninitialised, inside the library's own headers; the warning
// is a false one, and it is silenced for this file alone, before any header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// velmora-render run as a process, as a user runs it.
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host_support/png_file.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::ReadAll;
using support::TempDir;
using support::WriteAll;

// What one process left behind. The status stays -1 unless the process exited by itself, and no
// exit code can be -1, so a crash never passes for an expected status.
struct Ran {
  int status = -1;
  std::string out, err;
};

// Runs a program with `args` in `dir`; its output is caught outside it.
Ran RunIn(const char* binary, const TempDir& dir, const std::string& args) {
  // One directory serves all calls, and each call overwrites the two files of the one before.
  // Keeping them out of `dir` lets a test compare the names in `dir` and see only what the program
  // itself made.
  static TempDir capture;
  const std::string out = capture.file("out"), err = capture.file("err");
  // The paths are quoted, but `args` is left bare so that the shell splits it into words. Input
  // comes from /dev/null, so a program that reads it meets the end at once instead of waiting.
  const std::string command = "cd '" + dir.path().string() + "' && '" + binary + "' " + args +
                              " >'" + out + "' 2>'" + err + "' </dev/null";
  const int raw = std::system(command.c_str());
  Ran ran;
  // std::system gives a wait status, not the exit code: the code has to be taken out of it, and is
  // there only after a normal exit.
  ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  ran.out = ReadAll(out);
  ran.err = ReadAll(err);
  return ran;
}

Ran Render(const TempDir& dir, const std::string& args) {
  return RunIn(VELMORA_RENDER_BINARY, dir, args);
}

// Three filled boxes of colours 1, 2 and 3, centred on (40, 50), (120, 50)
// and (200, 50).
const std::string kBoxes =
    "20,30,60,70,1,0,\"\",5\r\n100,30,140,70,2,0,\"\",5\r\n180,30,220,70,3,0,\"\",5\r\n";

// ASSERT cannot be used in a function that returns a value, so a failed read is marked with EXPECT
// and the caller goes on with whatever `png` holds.
DecodedPng Png(const std::string& path) {
  DecodedPng png;
  std::string error;
  EXPECT_TRUE(ReadPngFile(path, png, error)) << path << ": " << error;
  return png;
}

// Reads the three bytes of one pixel from rows stored one after another. In a picture 1280 wide,
// (162, 242) is pixel 242 * 1280 + 162 = 309922 and starts at byte 929766. It needs `rgb` to be
// filled and x and y to lie inside the picture.
Rgb RgbAt(const DecodedPng& png, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * png.width + x) * 3;
  return {png.rgb[i], png.rgb[i + 1], png.rgb[i + 2]};
}

// --- the picture ------------------------------------------------------

std::string Click(int x, int y, const std::string& button) {
  return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 10\npress " + button +
         "\nwait 3\nrelease\nwait 400\n";
}

// A fresh run of the program in `display` that loads M.ANH through the
// menus' LOAD MOVIE and takes a shot once the redraw is over.
std::string LoadScript(int display) {
  // The shot comes last, after the long wait and Settle, because a picture taken during the redraw
  // would show only some of the records.
  return "move 320 100\nkey " + std::to_string(display) + "\nwait 20\n" +
         support::ChooseSecondMenuItem(8) + "type M\nkey Enter\nwait 3000\n" + support::Settle() +
         "shot shot.png\n";
}

// The render of a movie is the program's screen after LOAD MOVIE in a
// fresh run, below the status line: a design drawn with the tools (its log
// written by velmora-script), and movies whose blocks come from what the
// load and the menus left in the buffers.
TEST(RenderCli, PictureEqualsTheProgramAfterLoadMovie) {
  struct Case {
    const char* name;
    std::string movie;  // empty: drawn with the tools
  };
  // In a movie line the kind is the last field, while OpRecord has it first. So
  // 0,100,20,120,3,0,"",5 is a kind 5 box from (0, 100) to (20, 120) in colour 3.
  const Case cases[] = {
      {"drawn with the tools", ""},
      {"stamp before capture",
       "0,100,20,120,3,0,\"\",5\r\n0,0,100,50,0,0,\"\",12\r\n0,100,20,120,0,0,\"\",9\r\n"
       "0,0,150,60,0,0,\"\",11\r\n0,0,200,80,0,0,\"\",12\r\n"},
      {"frame shown before any capture", "0,40,319,199,2,0,\"\",5\r\n0,0,100,50,0,0,\"A\",17\r\n"},
      {"mirror, doubling, paint and rose",
       "10,10,60,40,2,0,\"\",5\r\n0,0,30,20,1,0,\"\",1\r\n0,0,70,50,0,0,\"A\",19\r\n"
       "100,100,120,110,3,0,\"\",5\r\n100,100,120,110,0,0,\"A\",21\r\n"
       "250,150,30,3,1,0,\"\",3\r\n250,150,0,2,3,0,\"1\",7\r\n160,100,30,1,5,0,\"A\",13\r\n"},
  };
  // Each pair of clicks gives a tool a left and a right press, and the function keys change tools
  // in between. The log command at the end writes M.ANH, the file that both the program and the
  // renderer then load.
  const std::string drawing =
      Click(100, 60, "left") + Click(300, 150, "right") + "key F3\nwait 20\n" +
      Click(400, 20, "left") + Click(600, 90, "right") + "key F2\nwait 20\n" +
      Click(200, 140, "left") + Click(260, 140, "right") + "key F8\nwait 20\n" +
      Click(480, 150, "left") + Click(560, 180, "right") + "log M.ANH\n";
  for (const int display : {1, 2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", display " + std::to_string(display));
      // A new directory for each case keeps a shot.png or M.png of an earlier case from being
      // compared by mistake.
      TempDir dir;
      if (c.movie.empty()) {
        WriteAll(dir.file("draw.txt"),
                 "move 320 100\nkey " + std::to_string(display) + "\nwait 20\n" + drawing);
        ASSERT_EQ(RunIn(VELMORA_SCRIPT_BINARY, dir, "draw.txt").status, 0);
        // A drawing that recorded nothing would still give two equal pictures, so the log must
        // have a fair size before the comparison means anything.
        ASSERT_GE(ReadAll(dir.file("M.ANH")).size(), 80u);
      } else {
        WriteAll(dir.file("M.ANH"), c.movie);
      }
      WriteAll(dir.file("load.txt"), LoadScript(display));
      ASSERT_EQ(RunIn(VELMORA_SCRIPT_BINARY, dir, "load.txt").status, 0);
      // No output is named here, so the picture goes to the movie's name with .png in place of
      // .ANH.
      const Ran r = Render(dir, "M.ANH -d " + std::to_string(display));
      ASSERT_EQ(r.status, 0) << r.err;
      const DecodedPng shot = Png(dir.file("shot.png"));
      const DecodedPng render = Png(dir.file("M.png"));
      ASSERT_TRUE(render.indexed);
      // The loop below uses one index for both pictures, which is right only when they are equally
      // wide.
      ASSERT_EQ(render.width, shot.width);
      ASSERT_EQ(render.height, 200);
      int differ = 0, drawn = 0;
      for (int y = 8; y < 200; ++y)
        for (int x = 0; x < render.width; ++x) {
          const size_t i = static_cast<size_t>(y) * render.width + x;
          // Colours are compared through each file's own palette, so the two files may number the
          // same colour differently.
          differ += render.palette[render.indices[i]] != shot.palette[shot.indices[i]];
          drawn += render.indices[i] != 0;
        }
      EXPECT_EQ(differ, 0);
      // Two blank pictures would also agree; this makes sure that something was drawn.
      EXPECT_GT(drawn, 300);
    }
  }
}

TEST(RenderCli, DisplaysGiveTheirSizeColoursAndMovie) {
  struct Case {
    int display;
    int width;
    std::vector<int> boxIndices;  // at the three boxes' centres
  };
  // Display 2 is twice as wide and shows colours 1, 2 and 3 alike as index 1, while displays 1 and
  // 3 keep them apart.
  const Case cases[] = {{1, 320, {1, 2, 3}}, {2, 640, {1, 1, 1}}, {3, 320, {1, 2, 3}}};
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  for (const Case& c : cases) {
    SCOPED_TRACE("display " + std::to_string(c.display));
    const Ran r = Render(dir, "-d " + std::to_string(c.display) + " -o d.png M.ANH");
    ASSERT_EQ(r.status, 0) << r.err;
    // A render that succeeds prints nothing, neither on the output nor on the error stream.
    EXPECT_EQ(r.out + r.err, "");
    const DecodedPng png = Png(dir.file("d.png"));
    ASSERT_TRUE(png.indexed);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.movie, kBoxes);
    // Movie coordinates are for a width of 320. On display 2 the scale is 2, so the third box's
    // centre, x 200, is read at column 400.
    const int scale = c.width / 320;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(png.indices[50u * c.width + (40 + 80 * i) * scale], c.boxIndices[i]) << i;
    }
    EXPECT_EQ(png.indices[150u * c.width + 10], 0);
  }
}

TEST(RenderCli, AspectIs1280By960WithTheScreensColours) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  for (const int display : {1, 2, 3}) {
    SCOPED_TRACE("display " + std::to_string(display));
    // Both pictures come from the same movie and display, so the native one supplies the colours
    // expected in the large one.
    ASSERT_EQ(Render(dir, "M.ANH -d " + std::to_string(display) + " -o n.png").status, 0);
    ASSERT_EQ(Render(dir, "M.ANH --aspect -d " + std::to_string(display) + " -o a.png").status, 0);
    const DecodedPng native = Png(dir.file("n.png"));
    const DecodedPng aspect = Png(dir.file("a.png"));
    ASSERT_EQ(aspect.width, 1280);
    ASSERT_EQ(aspect.height, 960);
    // A screen 320 wide grows 4 times across and one of 640 twice, but 200 rows become 960 at 4.8
    // times, which is no whole number. The result is stored as RGB, not as palette indices.
    ASSERT_FALSE(aspect.indexed);
    EXPECT_EQ(aspect.movie, kBoxes);
    // Screen (40 + 80i, 50) lands at (162 + 320i, 242); (5, 150) at (22, 722).
    const int scale = native.width / 320;
    // The points lie 2 pixels inside the enlarged screen pixel: 40 * 4 + 2 = 162 and 50 * 4.8 + 2
    // = 242.
    for (int i = 0; i < 3; ++i) {
      const int index = native.indices[50u * native.width + (40 + 80 * i) * scale];
      EXPECT_EQ(RgbAt(aspect, 162 + 320 * i, 242), native.palette[static_cast<size_t>(index)]);
    }
    EXPECT_EQ(RgbAt(aspect, 22, 722), native.palette[0]);
    // The box's edge is sharp across: screen column 20 starts at output 80.
    EXPECT_EQ(RgbAt(aspect, 79, 242), native.palette[0]);
    EXPECT_NE(RgbAt(aspect, 80, 242), native.palette[0]);
  }
}

// --- the GIF ------------------------------------------------------------

struct GifFrame {
  // Place and size of the part of the picture that the frame stores, and how long it is shown, in
  // hundredths of a second.
  int left, top, width, height, delayCs;
};
struct Gif {
  int width = 0, height = 0;
  std::vector<GifFrame> frames;
  std::vector<Rgb> last;  // the picture after the last frame
};

Gif ReadGif(const std::string& path) {
  Gif out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return out;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  out.last.assign(static_cast<size_t>(out.width) * out.height, Rgb{});
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    out.frames.push_back({d.Left, d.Top, d.Width, d.Height, control.DelayTime});
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;  // left as it is
        const GifColorType c = map->Colors[index];
        out.last[static_cast<size_t>(d.Top + y) * out.width + d.Left + x] = {c.Red, c.Green,
                                                                             c.Blue};
      }
  }
  DGifCloseFile(gif, &error);
  return out;
}

// At speed 99 each box waits 100 pixel steps of 0.5 ms: a frame every 5/100 s,
// the finished picture held 3 s, only the changed part stored after the
// first, and the last frame the picture itself.
TEST(RenderCli, GifFramesFollowTheReplaysPauses) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  const Ran r = Render(dir, "M.ANH --gif m.gif --speed 99 -o m.png");
  ASSERT_EQ(r.status, 0) << r.err;
  const Gif gif = ReadGif(dir.file("m.gif"));
  ASSERT_EQ(gif.frames.size(), 4u);
  // 100 steps of 0.5 ms are 50 ms, or 5 hundredths of a second; the last frame's 3 s are 300.
  const int delays[] = {5, 5, 5, 300};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(gif.frames[i].delayCs, delays[i]) << i;
  EXPECT_EQ(gif.frames[0].width * gif.frames[0].height, 320 * 200);
  for (size_t i = 1; i < 4; ++i) {
    // A box covers 41 by 41 = 1681 pixels, far below the limit of 16000, while a frame that stored
    // the full screen would need 64000.
    EXPECT_LT(gif.frames[i].width * gif.frames[i].height, 320 * 200 / 4) << i;
  }
  const DecodedPng png = Png(dir.file("m.png"));
  int differ = 0;
  // Both pictures are 320 by 200 and stored row by row, so the same i is the same pixel in each.
  for (size_t i = 0; i < gif.last.size(); ++i) differ += gif.last[i] != png.palette[png.indices[i]];
  EXPECT_EQ(differ, 0);
}

// Thirty boxes at speed 1 pass in 30 ms: at most 50 frames a second.
TEST(RenderCli, GifMergesRecordsToFiftyFramesASecond) {
  TempDir dir;
  std::string movie;
  // Box i spans x 10i to 10i + 8, so the last one ends at 298, still on the screen, and the
  // colours go round 1, 2, 3.
  for (int i = 0; i < 30; ++i) {
    movie += std::to_string(i * 10) + ",100," + std::to_string(i * 10 + 8) + ",120," +
             std::to_string(1 + i % 3) + ",0,\"\",5\r\n";
  }
  WriteAll(dir.file("M.ANH"), movie);
  ASSERT_EQ(Render(dir, "M.ANH --gif m.gif").status, 0);
  const Gif gif = ReadGif(dir.file("m.gif"));
  ASSERT_GE(gif.frames.size(), 1u);
  EXPECT_LE(gif.frames.size(), 3u);
  int total = 0;
  for (const GifFrame& f : gif.frames) {
    EXPECT_GE(f.delayCs, 2);
    total += f.delayCs;
  }
  // Merging may not lose time: the 30 ms of the replay are 3 hundredths, and the 300 of the final
  // hold make 303.
  EXPECT_EQ(total, 303);
  EXPECT_GE(gif.frames.back().delayCs, 300);
  EXPECT_FALSE(std::filesystem::exists(dir.file("M.png")));  // only the GIF was asked for
}

// A GIF of megabytes on standard output is the file's, byte for byte.
TEST(RenderCli, ALongGifOnStandardOutputIsTheFiles) {
  TempDir dir;
  const std::string design = std::string(VELMORA_TEST_DATA) + "/render/designs/fills_ega.ANH";
  ASSERT_EQ(Render(dir, design + " -d 3 --aspect --gif f.gif").status, 0);
  const Ran out = Render(dir, design + " -d 3 --aspect --gif -");
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_GT(out.out.size(), 1000000u);
  EXPECT_TRUE(out.out == ReadAll(dir.file("f.gif")));
}

TEST(RenderCli, GifAtAspect) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  ASSERT_EQ(Render(dir, "M.ANH --gif m.gif --aspect --speed 99 -o m.png").status, 0);
  const Gif gif = ReadGif(dir.file("m.gif"));
  EXPECT_EQ(gif.width, 1280);
  EXPECT_EQ(gif.height, 960);
  EXPECT_EQ(gif.frames.size(), 4u);
  const DecodedPng aspect = Png(dir.file("m.png"));
  int differ = 0;
  for (size_t i = 0; i < gif.last.size(); ++i) {
    // Index i is turned back into column i % 1280 and row i / 1280. The match is exact, so the
    // GIF's colour tables must hold every colour of the enlarged picture.
    differ += gif.last[i] != RgbAt(aspect, static_cast<int>(i % 1280), static_cast<int>(i / 1280));
  }
  EXPECT_EQ(differ, 0);
}

// --- hashes and --check --------------------------------------------------

TEST(RenderCli, HashesAreStableAndDocumented) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  // The two runs differ in the order of their arguments and in whether a picture is written too;
  // neither may change the hashes.
  const Ran first = Render(dir, "M.ANH --hashes -o m.png");
  const Ran second = Render(dir, "--hashes M.ANH");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  std::istringstream lines(first.out);
  std::string line, last;
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    // Each line holds the record's number counted from 1, its kind, here 5, and 16 hex digits with
    // leading zeros kept.
    EXPECT_TRUE(std::regex_match(line, std::regex(std::to_string(n) + " 5 [0-9a-f]{16}"))) << line;
    last = line;
  }
  EXPECT_EQ(n, 3);
  // The last hash is FNV-1a 64 over the picture's indices.
  const DecodedPng png = Png(dir.file("m.png"));
  uint64_t h = 0xcbf29ce484222325ULL;
  // The byte is mixed in before the multiplication, which is what sets FNV-1a apart from FNV-1.
  // Only the indices go in, all rows included, so a change of palette alone leaves the hash as it
  // is.
  for (uint8_t b : png.indices) h = (h ^ b) * 0x100000001b3ULL;
  // 16 digits and the closing zero byte.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  EXPECT_EQ(last.substr(last.size() - 16), hex);
}

TEST(RenderCli, CheckFindsTheFirstChangedRecord) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  const Ran hashes = Render(dir, "M.ANH --hashes");
  ASSERT_EQ(hashes.status, 0);
  WriteAll(dir.file("M.hashes"), hashes.out);
  struct Case {
    std::string movie;
    int status;
    std::string says;
  };
  std::string changed = kBoxes;
  // The first "2,0," in the text is in the second line, where 2 is the colour, so only record 2
  // changes. Each hash covers the picture so far, which makes record 3 differ as well; the check
  // has to name the first.
  changed.replace(changed.find("2,0,"), 1, "3");
  const Case cases[] = {
      {kBoxes, 0, "all 3 records match"},
      {changed, 1, "record 2 (kind 5, line 2) differs"},
      {"bad line\r\n" + changed, 1, "record 2 (kind 5, line 3) differs"},
      {kBoxes.substr(0, kBoxes.rfind("180")), 1,
       "record 3 missing: the movie has 2 records, M.hashes has 3"},
      {kBoxes + "1,1,2,2,1,0,\"\",1\r\n", 1, "record 4 (kind 1, line 4) is not in M.hashes"},
  };
  for (const Case& c : cases) {
    WriteAll(dir.file("C.ANH"), c.movie);
    const Ran r = Render(dir, "C.ANH --check M.hashes");
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    // A check only compares; it leaves no picture.
    EXPECT_FALSE(std::filesystem::exists(dir.file("C.png")));
  }
}

// --- lint ------------------------------------------------------------------

TEST(RenderCli, LintReportsEachProblemWithLineAndColumn) {
  struct Case {
    std::string movie;
    std::string args;
    int status;
    std::string out;
  };
  // One line more than a movie may hold.
  std::string long2001;
  for (int i = 0; i < 2001; ++i) long2001 += "1,1,2,2,1,0,\"\",1\r\n";
  // Columns count from 1: in 10,10,20,20,7 twelve characters come before the 7, so it is at column
  // 13. Warnings leave the status at 0 unless --strict is given, and errors make it 1 by
  // themselves. The same colour 7 passes on display 3, so the limits depend on -d.
  const Case cases[] = {
      {kBoxes, "", 0, ""},
      {"10,10,20,20,7,0,\"\",1\r\n", "", 0,
       "M.ANH:1:13: warning: colour 7 above the display's top colour 3\n"},
      {"10,10,20,20,7,0,\"\",1\r\n", "--strict", 1,
       "M.ANH:1:13: warning: colour 7 above the display's top colour 3\n"},
      {"10,10,20,20,7,0,\"\",1\r\n", "-d 3", 0, ""},
      {"10,10,20,20,1,0,\"\",1\r\n1,2,3,4,5,6,\"\",14\r\n", "", 0,
       "M.ANH:2:16: warning: kind 14 is written by no tool\n"},
      {"1,2,x,4,5,6,\"\",1\r\n", "", 1, "M.ANH:1:5: error: not a whole number\n"},
      {"1,2,3,4,1,6,\"\",1\n", "", 0, "M.ANH:1:17: warning: missing CR before LF\n"},
      {"1,2,3,4,1,6,\"a\"b\",6\r\n", "", 0, "M.ANH:1:15: warning: a text holding a double quote\n"},
      {"1,2,3,4,1,6,\"\",1\r\n\x1ajunk", "", 0,
       "M.ANH:2:1: warning: bytes after a byte 26 (not read)\n"},
      {long2001, "", 0, "M.ANH:2001:1: warning: 1 line beyond the 2000 records left out\n"},
      {"400,10,20,-3,1,0,\"\",1\r\n", "", 0,
       "M.ANH:1:1: warning: x 400 off the screen (0..319)\n"
       "M.ANH:1:11: warning: y -3 off the screen (0..199)\n"},
      {"100,100,-4,1,5,0,\"A\",2\r\n", "", 0,
       "M.ANH:1:9: warning: negative radius -4\n"
       "M.ANH:1:16: warning: ellipse divisor 0 (the ellipse tool writes 1 or more)\n"},
      {"100,100,1,5,9,0,\"1\",7\r\n", "", 0,
       "M.ANH:1:11: warning: paint colour 5 above the display's top paint colour 3\n"
       "M.ANH:1:13: warning: colour 9 above the display's top colour 3\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteAll(dir.file("M.ANH"), c.movie);
    const Ran r = Render(dir, "M.ANH --lint " + c.args);
    EXPECT_EQ(r.status, c.status) << c.out;
    // The whole output must match, so one warning too many fails the case as surely as a missing
    // one. The findings go to the output stream, even those that are errors.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("M.png")));
  }
}

// --- PNG that carries its movie ------------------------------------------

TEST(RenderCli, PngCarriesItsMovieByteForByte) {
  TempDir dir;
  // LF alone, a text with a comma, and an end byte with bytes after it.
  const std::string movie = kBoxes + "10,10,40,180,3,0,\"A,B\",6\n\x1a tail";
  WriteAll(dir.file("M.ANH"), movie);
  ASSERT_EQ(Render(dir, "M.ANH").status, 0);
  const Ran extract = Render(dir, "M.png --extract back.ANH");
  ASSERT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(ReadAll(dir.file("back.ANH")), movie);
  ASSERT_EQ(Render(dir, "M.png -o again.png").status, 0);
  EXPECT_EQ(Png(dir.file("again.png")).indices, Png(dir.file("M.png")).indices);
  // Rendered again, it keeps its movie; but never in place over itself.
  ASSERT_EQ(Render(dir, "M.png --aspect -o wide.png").status, 0);
  EXPECT_EQ(Png(dir.file("wide.png")).width, 1280);
  EXPECT_EQ(Png(dir.file("wide.png")).movie, movie);
  const std::string shot = ReadAll(dir.file("M.png"));
  const Ran inPlace = Render(dir, "M.png");
  EXPECT_EQ(inPlace.status, 2);
  EXPECT_NE(inPlace.err.find("M.png: -o is needed"), std::string::npos) << inPlace.err;
  EXPECT_EQ(ReadAll(dir.file("M.png")), shot);
}

// What the user's files look like after a run: a table of runs, each with
// the files that must stay as they were.
TEST(RenderCli, NoFileOfTheUserIsLostOrClobbered) {
  struct Case {
    std::string args;
    int status;
    std::string says;                 // in standard error
    std::vector<std::string> intact;  // files that keep their bytes
    std::vector<std::string> absent;  // files that must not be there
  };
  const Case cases[] = {
      {"M.ANH --check h.txt -o h.txt", 2, "h.txt: output would replace an input", {"h.txt"}, {}},
      {"shot.png", 2, "shot.png: -o is needed", {"shot.png"}, {}},
      {"shot.png --sheet shot.png -o x.png",
       2,
       "output would replace the input",
       {"shot.png"},
       {"x.png"}},
      {"M.ANH -o link.png", 0, "", {}, {}},
      {"M.ANH -o good.png --gif nodir/new.gif", 2, "nodir/new.gif: cannot write", {}, {"good.png"}},
      {"M.ANH -o hard.ANH", 2, "output would replace the input", {"M.ANH"}, {}},
      {"M.ANH -o /dev/null", 0, "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    WriteAll(dir.file("M.ANH"), kBoxes);
    WriteAll(dir.file("h.txt"), "1 0123456789abcdef\n");
    ASSERT_EQ(Render(dir, "M.ANH -o shot.png").status, 0);
    std::filesystem::create_symlink("target.png", dir.file("link.png"));
    std::filesystem::create_hard_link(dir.file("M.ANH"), dir.file("hard.ANH"));
    std::map<std::string, std::string> before;
    for (const std::string& f : c.intact) before[f] = ReadAll(dir.file(f));
    const Ran r = Render(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.says.empty()) {
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    for (const std::string& f : c.intact) EXPECT_EQ(ReadAll(dir.file(f)), before[f]) << f;
    for (const std::string& f : c.absent) EXPECT_FALSE(std::filesystem::exists(dir.file(f))) << f;
    // A link output keeps the link and writes where it leads.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.png")));
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// "-" is standard input for the input and standard output for an output.
TEST(RenderCli, ADashIsStandardInputAndOutput) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  ASSERT_EQ(Render(dir, "M.ANH -o file.png").status, 0);
  const std::string command = "cd '" + dir.path().string() +
                              "' && '" VELMORA_RENDER_BINARY
                              "' -o - - <M.ANH >piped.png && '" VELMORA_RENDER_BINARY
                              "' --extract - piped.png >back.ANH";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Png(dir.file("piped.png")).indices, Png(dir.file("file.png")).indices);
  EXPECT_EQ(ReadAll(dir.file("back.ANH")), kBoxes);
  EXPECT_FALSE(std::filesystem::exists(dir.file("-")));
}

// An empty movie (what SAVE MOVIE writes for an empty log) is a design
// with no records: the blank picture, a clean lint, no hashes.
TEST(RenderCli, AnEmptyMovieIsADesignWithNoRecords) {
  TempDir dir;
  WriteAll(dir.file("E.ANH"), "");
  const Ran picture = Render(dir, "E.ANH");
  ASSERT_EQ(picture.status, 0) << picture.err;
  const DecodedPng png = Png(dir.file("E.png"));
  EXPECT_EQ(png.movie, std::string());
  EXPECT_EQ(std::count(png.indices.begin(), png.indices.end(), 0),
            static_cast<long>(png.indices.size()));
  const Ran lint = Render(dir, "--lint E.ANH");
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  EXPECT_EQ(lint.out, "");
  const Ran hashes = Render(dir, "--hashes E.ANH");
  EXPECT_EQ(hashes.status, 0) << hashes.err;
  EXPECT_EQ(hashes.out, "");
  // The picture carries the empty movie, and renders as blank again.
  const Ran again = Render(dir, "E.png -o again.png");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Png(dir.file("again.png")).indices, png.indices);
}

TEST(RenderCli, SheetShowsTheThreeDisplaysLabelled) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  ASSERT_EQ(Render(dir, "M.ANH --sheet s.png").status, 0);
  const DecodedPng sheet = Png(dir.file("s.png"));
  // Three panels of 640 by 480, each followed by a gap of 16, after a left margin of 16: 1984 in
  // all. Above the panels are 40 rows for the labels and below them 16, which gives 536.
  ASSERT_EQ(sheet.width, 16 + 3 * 656);
  ASSERT_EQ(sheet.height, 40 + 480 + 16);
  EXPECT_EQ(sheet.movie, kBoxes);
  for (int display = 1; display <= 3; ++display) {
    SCOPED_TRACE(display);
    ASSERT_EQ(Render(dir, "M.ANH -o n.png -d " + std::to_string(display)).status, 0);
    const DecodedPng native = Png(dir.file("n.png"));
    // The panels start at 16, 672 and 1328. Inside a panel the screen grows 2 times across and 2.4
    // times down on a screen 320 wide, so (40, 50) begins at (80, 120) and one pixel further in is
    // tested.
    const int x0 = 16 + (display - 1) * 656;
    // Box one's centre, screen (40, 50), at panel (81, 121).
    EXPECT_EQ(RgbAt(sheet, x0 + 81, 40 + 121),
              native.palette[native.indices[50u * native.width + 40 * native.width / 320]]);
    EXPECT_EQ(RgbAt(sheet, x0 + 300, 40 + 400), native.palette[0]);
    // Counts pixels of the label's colour in the rows above the panel. That shows a label is
    // there, not what it says.
    int ink = 0;
    for (int y = 16; y < 32; ++y)
      for (int x = x0; x < x0 + 200; ++x) ink += RgbAt(sheet, x, y) == Rgb{224, 224, 224};
    EXPECT_GT(ink, 40);
  }
}

TEST(RenderCli, BenchPrintsMedianMinimumAndRate) {
  TempDir dir;
  WriteAll(dir.file("M.ANH"), kBoxes);
  const Ran r = Render(dir, "M.ANH --bench 3");
  ASSERT_EQ(r.status, 0) << r.err;
  // Times vary from run to run, so only the form of the line is checked, along with the two
  // counts, which are known.
  EXPECT_TRUE(std::regex_search(
      r.out, std::regex("3 renders of 3 records: median [0-9.]+ ms, minimum [0-9.]+ ms, "
                        "[0-9]+ records/s")))
      << r.out;
  // The movie is still the only file: a bench run writes no picture.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"M.ANH"}));
}

// --- --out-dir ------------------------------------------------------------

// A whole folder in one run: each output is the file a single render of its
// input with the same options writes, byte for byte; a bad input, a second
// input of the same name and an input the outputs would replace are named,
// and stop none of the others; nothing else is written.
TEST(RenderCli, OutDirRendersEachInputAsItsOwnRunWould) {
  struct Case {
    std::string args;
    int status;
    std::vector<std::string> says;  // in standard error, one line each
    // Each file the run writes, with the single render that makes it.
    std::map<std::string, std::string> outputs;
  };
  const Case cases[] = {
      {"--out-dir out a/M.ANH a/bad.ANH a/N.ANH",
       2,
       {"a/bad.ANH: not a movie file"},
       {{"out/M.png", "a/M.ANH"}, {"out/N.png", "a/N.ANH"}}},
      {"--out-dir out -j 2 a/M.ANH b/M.ANH a/N.ANH",
       2,
       {"b/M.ANH: refused: a/M.ANH has the same name (both would be out/M.png)"},
       {{"out/M.png", "a/M.ANH"}, {"out/N.png", "a/N.ANH"}}},
      {"--out-dir out a/M.ANH a/D.ANH",
       2,
       {"a/D.ANH: out/D.png: cannot write"},
       {{"out/M.png", "a/M.ANH"}}},
      {"--out-dir a/ a/M.ANH a/N.png",
       2,
       {"a/N.png: refused: a/N.png would replace an input"},
       {{"a/M.png", "a/M.ANH"}}},
      {"--out-dir out -d 3 --aspect --gif out --speed 99 a/M.ANH b/P.ANH",
       0,
       {},
       {{"out/M.png", "-d 3 --aspect a/M.ANH"},
        {"out/M.gif", "-d 3 --aspect --speed 99 a/M.ANH"},
        {"out/P.png", "-d 3 --aspect b/P.ANH"},
        {"out/P.gif", "-d 3 --aspect --speed 99 b/P.ANH"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TempDir dir;
    for (const char* folder : {"a", "b", "out", "out/D.png", "single"})
      std::filesystem::create_directory(dir.file(folder));
    WriteAll(dir.file("a/M.ANH"), kBoxes);
    WriteAll(dir.file("a/N.ANH"), "10,10,300,190,2,0,\"\",1\r\n");
    WriteAll(dir.file("a/D.ANH"), kBoxes);
    WriteAll(dir.file("a/bad.ANH"), "not a movie\r\n");
    WriteAll(dir.file("b/M.ANH"), "0,0,319,199,3,0,\"\",4\r\n");
    WriteAll(dir.file("b/P.ANH"), "160,100,40,3,5,0,\"A\",13\r\n" + kBoxes);
    ASSERT_EQ(Render(dir, "-o a/N.png a/N.ANH").status, 0);
    const std::string inputPng = ReadAll(dir.file("a/N.png"));
    std::set<std::string> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      before.insert(std::filesystem::relative(entry.path(), dir.path()).string());

    const Ran r = Render(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(c.says.size()))
        << r.err;
    for (const std::string& line : c.says) {
      EXPECT_NE(r.err.find("velmora-render: " + line), std::string::npos) << r.err;
    }
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
      if (!before.contains(name)) written.insert(name);
    }
    std::set<std::string> expected;
    for (const auto& [output, single] : c.outputs) {
      expected.insert(output);
      const bool gif = output.ends_with(".gif");
      const std::string alone = gif ? "single/x.gif" : "single/x.png";
      ASSERT_EQ(Render(dir, (gif ? "--gif " : "-o ") + alone + " " + single).status, 0);
      EXPECT_EQ(ReadAll(dir.file(output)), ReadAll(dir.file(alone))) << output;
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(ReadAll(dir.file("a/N.png")), inputPng);
  }
}

// --hashes: each input's lines, as a render of it alone prints them, come
// together, after its name.
TEST(RenderCli, OutDirPrintsEachInputsHashesTogether) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("out"));
  std::vector<std::string> inputs;
  std::map<std::string, std::string> alone;
  const std::string boxes[] = {"20,30,60,70,1,0,\"\",5\r\n", "100,30,140,70,2,0,\"\",5\r\n",
                               "180,30,220,70,3,0,\"\",5\r\n"};
  for (int i = 0; i < 6; ++i) {
    const std::string name = "M" + std::to_string(i) + ".ANH";
    WriteAll(dir.file(name), boxes[i % 3] + (i > 2 ? boxes[(i + 1) % 3] : ""));
    inputs.push_back(name);
    std::istringstream lines(Render(dir, "--hashes " + name).out);
    for (std::string line; std::getline(lines, line);) alone[name] += name + ": " + line + "\n";
  }
  std::string args = "--out-dir out -j 3 --hashes";
  for (const std::string& name : inputs) args += " " + name;
  const Ran r = Render(dir, args);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string rest = r.out;
  while (!rest.empty()) {
    const std::string name = rest.substr(0, rest.find(':'));
    ASSERT_TRUE(alone.contains(name)) << rest;
    ASSERT_TRUE(rest.starts_with(alone[name])) << rest;
    rest.erase(0, alone[name].size());
    alone.erase(name);
  }
  EXPECT_TRUE(alone.empty());
}

// A signal in the middle of a run on several threads: the status of a
// signal, no temporary left, and each input's picture and GIF both in
// place or neither.
TEST(RenderCli, OutDirEndsOnASignalWithNoTemporaryNorHalfAnInput) {
  const std::string design = ReadAll(std::string(VELMORA_TEST_DATA) + "/render/designs/mixed.ANH");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    std::filesystem::create_directory(dir.file("out"));
    std::vector<std::string> words = {VELMORA_RENDER_BINARY,
                                      "--out-dir",
                                      dir.file("out"),
                                      "--gif",
                                      dir.file("out"),
                                      "--aspect",
                                      "-j",
                                      "8"};
    for (int i = 0; i < 400; ++i) {
      words.push_back(dir.file("M" + std::to_string(i) + ".ANH"));
      WriteAll(words.back(), design);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // Once the first input is written, files are being made on every thread.
    auto written = [&] {
      for (const auto& entry : std::filesystem::directory_iterator(dir.file("out")))
        if (entry.path().extension() == ".png") return true;
      return false;
    };
    for (int wait = 0; wait < 5000 && !written(); ++wait) ::usleep(1000);
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    std::set<std::string> pictures, gifs;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("out"))) {
      const std::filesystem::path name = entry.path().filename();
      EXPECT_NE(name.extension(), ".tmp") << name;
      (name.extension() == ".png" ? pictures : gifs).insert(name.stem().string());
    }
    EXPECT_EQ(pictures, gifs);
    EXPECT_LT(pictures.size(), 400u);
  }
}

// --- usage and errors ------------------------------------------------------

TEST(RenderCli, EveryOptionIsInTheHelpAndTheManPage) {
  TempDir dir;
  const Ran help = Render(dir, "--help");
  ASSERT_EQ(help.status, 0);
  std::string man = ReadAll(std::string(VELMORA_TEST_DATA) + "/../data/velmora-render.1");
  std::erase(man, '\\');
  for (const char* option :
       {"-o", "-d", "--aspect", "--gif", "--speed", "--hashes", "--check", "--lint", "--strict",
        "--sheet", "--extract", "--bench", "--progress", "--out-dir", "-j", "--help", "FNV-1a",
        "0xcbf29ce484222325", "0x100000001b3"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(man.find(option), std::string::npos) << option;
  }
}

TEST(RenderCli, ErrorsSayWhatAndLeaveNoOutput) {
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"missing.ANH", "velmora-render: missing.ANH: cannot read"},
      {"sub", "velmora-render: sub: cannot read: Is a directory"},
      {"", "no input file given"},
      {"M.ANH --frobnicate", "unknown option '--frobnicate'"},
      {"M.ANH -d 4", "bad display '4'"},
      {"M.ANH --speed fast", "bad speed 'fast'"},
      {"M.ANH --bench 0", "bad count '0'"},
      {"M.ANH --gif", "option --gif needs a value"},
      {"M.ANH --aspect=yes", "option --aspect takes no value"},
      {"M.ANH --strict", "--strict needs --lint"},
      {"M.ANH N.ANH", "more than one input"},
      {"M.ANH -o M.ANH/x.png", "velmora-render: M.ANH/x.png: cannot write"},
      {"M.ANH --gif nodir/x.gif", "velmora-render: nodir/x.gif: cannot write"},
      {"M.ANH --sheet nodir/s.png", "velmora-render: nodir/s.png: cannot write"},
      {"M.ANH --extract nodir/x.ANH", "velmora-render: nodir/x.ANH: cannot write"},
      {"M.ANH -o M.ANH", "M.ANH: output would replace the input"},
      {"M.ANH -o a.png --sheet ./a.png", "a.png: named for two outputs"},
      {"plain.png", "plain.png: the PNG holds no movie"},
      {"broken.png", "broken.png: not a readable PNG"},
      {"garbage.ANH", "garbage.ANH: not a movie file (line 1"},
      {"M.ANH --check bad.txt", "bad.txt:2: not a hash line"},
      {"M.ANH --check none.txt", "none.txt: cannot read"},
      {"M.ANH --out-dir nodir", "velmora-render: nodir: cannot write"},
      {"M.ANH --out-dir M.ANH", "velmora-render: M.ANH: cannot write: not a folder"},
      {"M.ANH --out-dir . --gif nodir", "velmora-render: nodir: cannot write"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteAll(dir.file("M.ANH"), kBoxes);
    std::filesystem::create_directory(dir.file("sub"));
    const uint8_t pixel = 0;
    Frame frame;
    frame.pixels = &pixel;
    frame.width = frame.height = 1;
    frame.paletteSize = 2;
    ASSERT_TRUE(WritePngFile(dir.file("plain.png"), frame, ""));
    WriteAll(dir.file("broken.png"), ReadAll(dir.file("plain.png")).substr(0, 30));
    WriteAll(dir.file("garbage.ANH"), std::string("\x7f"
                                                  "ELF\x01\x02",
                                                  6));
    WriteAll(dir.file("bad.txt"), "1 5 0123456789abcdef\n2 5 xyz\n");
    const std::set<std::string> before = dir.names();
    const Ran r = Render(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(dir.names(), before) << c.args;
  }
}

}  // namespace
}  // namespace velmora
