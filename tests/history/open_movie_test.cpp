// A movie file opened from outside the program (the command line, a file
// dropped on the window): loaded as LOAD MOVIE loads the file it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/movie_input.h"
#include "design/movie_file.h"
#include "history/movie_commands.h"
#include "host_support/png_file.h"
#include "tests/support/run_entry.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::ProbeHost;
using support::ProgramRun;
using support::RunFromEntry;
using support::RunScriptProbed;
using support::Settle;
using support::TempDir;
using support::TextAt;
using support::WriteAll;

// A box drawn while loading, a paint drawn only by the redraw, a line.
const std::string kMovie =
    "0,0,60,60,3,0,\"\",5\r\n"
    "90,20,0,3,3,0,\"1\",7\r\n"
    "80,10,100,30,2,0,\"\",4\r\n"
    "10,150,300,190,1,0,\"\",1\r\n";

class OpenMovie : public ::testing::Test {
 protected:
  OpenMovie() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
    WriteAll("DESIGN.ANH", kMovie);
  }
  ~OpenMovie() override { std::filesystem::current_path(previous_); }

  // A run whose host opens files as the programs do and keeps what it says.
  ProgramRun Run(const std::string& script, const std::function<void(Program&)>& before = {}) {
    return RunScriptProbed(script, [&](ProbeHost& host, Program& p) {
      host.setFileOpener([](const std::string& path, std::string& movie, std::string& error) {
        return ReadMovieInput(path, movie, error);
      });
      host.setSay([this](const std::string& line) { said.push_back(line); });
      if (before) before(p);
    });
  }

  TempDir dir;
  std::vector<std::string> said;

 private:
  std::filesystem::path previous_;
};

std::vector<uint8_t> Pixels(const Screen& screen) {
  const Frame f = screen.frame();
  return {f.pixels, f.pixels + static_cast<size_t>(f.width) * f.height};
}

// LOAD MOVIE of DESIGN in display `display`, from an empty design.
ProgramRun LoadThroughTheMenu(int display) {
  return RunFromEntry("move 638 0\nkey " + std::to_string(display) +
                          "\nwait 50\ntype DESIGN\nkey Enter\nwait 3000\n" + Settle(),
                      Entry::LoadMovie);
}

// The command line's FILE and -d: no title screen, then the same load,
// count, pixels and speed as LOAD MOVIE of the same file.
TEST_F(OpenMovie, AFileOpenedAtTheStartIsLoadedAsLoadMovieLoadsIt) {
  for (int display : {1, 2, 3}) {
    ProgramRun opened = Run("move 638 0\nwait 3000\n" + Settle(), [&](Program& p) {
      p.StartDisplay = static_cast<int16_t>(display);
      p.OpenedMovie = kMovie;
    });
    ProgramRun loaded = LoadThroughTheMenu(display);
    EXPECT_EQ(opened.p().profile.display, display);
    EXPECT_EQ(opened.p().log.recordCount(), 4);
    EXPECT_EQ(FormatMovie(opened.p().log), kMovie);
    EXPECT_EQ(opened.p().ReplaySpeed, 1);
    EXPECT_FALSE(opened.p().OpenedMovie.has_value());
    EXPECT_EQ(Pixels(opened.screen()), Pixels(loaded.screen())) << "display " << display;
    EXPECT_EQ(TextAt(opened.screen(), 1, 33, 7), "line   ");
  }
}

// The load's walk shows the count at row 1, column 22, as LOAD MOVIE's
// does, behind the records already there.
TEST_F(OpenMovie, ADroppedFileIsLoadedBehindTheRecordsAtTheNextStep) {
  ProgramRun run =
      Run("move 200 100\nkey 1\nwait 50\npress left\nwait 40\nrelease\nwait 40\nmove 400 150\n"
          "press right\nwait 3\nrelease\nwait 300\ndrop DESIGN.ANH\nwait 3000\n" +
          Settle());
  Program& p = run.p();
  const int drawn = p.log.recordCount() - 4;
  ASSERT_GE(drawn, 1);
  EXPECT_EQ(p.log.record(drawn).kind, 1);  // the line drawn first
  const std::string loaded = FormatMovie(p.log);
  EXPECT_EQ(loaded.substr(loaded.size() - kMovie.size()), kMovie);
  EXPECT_EQ(p.screen.pixel(90, 20), 3);  // the paint, by the redraw
  EXPECT_TRUE(said.empty());
}

// Dropped on the title screen, the file waits for the display choice; a PNG
// carrying a movie opens as its movie.
TEST_F(OpenMovie, AFileDroppedOnTheTitleScreenIsOpenedOnceDrawingBegins) {
  std::vector<uint8_t> pixels(320 * 200, 0);
  Frame frame;
  frame.pixels = pixels.data();
  frame.width = 320;
  frame.height = 200;
  frame.paletteSize = 4;
  ASSERT_TRUE(WritePngFile("shot.png", frame, kMovie));
  ProgramRun run = Run("move 638 0\ndrop shot.png\nwait 500\nkey 3\nwait 3000\n" + Settle());
  EXPECT_EQ(run.p().profile.display, 3);
  EXPECT_EQ(FormatMovie(run.p().log), kMovie);
}

// Anything else is refused with one line and the design goes on as it was.
TEST_F(OpenMovie, WhatIsNotAMovieIsRefusedAndNothingChanges) {
  WriteAll("notes.txt", "shopping list\n");
  std::filesystem::create_directory("folder.ANH");
  const std::string drawing =
      "move 200 100\nkey 1\nwait 50\npress left\nwait 40\nrelease\nwait 40\nmove 400 150\n"
      "press right\nwait 3\nrelease\nwait 300\n";
  ProgramRun run =
      Run(drawing + "drop notes.txt\ndrop folder.ANH\ndrop missing.ANH\nwait 500\n" + Settle());
  ProgramRun plain = Run(drawing + "wait 500\n" + Settle());
  ASSERT_GE(plain.p().log.recordCount(), 1);
  EXPECT_EQ(FormatMovie(run.p().log), FormatMovie(plain.p().log));
  EXPECT_EQ(Pixels(run.screen()), Pixels(plain.screen()));
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0].rfind("notes.txt: not a movie file", 0), 0u) << said[0];
  EXPECT_EQ(said[1], "cannot read folder.ANH: Is a directory");
  EXPECT_EQ(said[2], "cannot read missing.ANH: No such file or directory");
}

}  // namespace
}  // namespace velmora
