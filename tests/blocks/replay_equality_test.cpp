// GCC 12 with the sanitizers warns that std::regex's internal std::function
// may be used uninitialised, inside the library's own headers; the warning
// is a false one, and it is silenced for this file alone, before any header.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// What every block tool leaves on the screen is what its records give
// again: a redraw of the log in the same run, the redraw that ends a save,
// and the saved movie loaded in a fresh program.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>

#include "design/records.h"
#include "tests/blocks/block_scenes.h"
#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using namespace blocktest;

// Shapes in every colour, crossing each other, away from the top row.
const std::vector<OpRecord> kScene = {
    records::FilledBox(40, 40, 90, 90, 1),   records::FilledBox(60, 50, 130, 70, 2),
    records::Circle(80, 70, 25, 3),          records::Line(30, 120, 150, 30, 3),
    records::FilledBox(20, 95, 60, 110, 3),  records::Box(150, 100, 240, 170, 2),
    records::FilledBox(250, 10, 300, 40, 1), records::Line(250, 60, 310, 20, 2),
};

struct Case {
  std::string name;
  int item;
  std::string actions;
  std::string kinds;  // a pattern for the kinds the tool appends
};

std::vector<Case> Cases() {
  const std::string cut = Click("left", 60, 60) + Click("right", 40, 40) + Click("left", 130, 100) +
                          Click("right", 100, 60);
  return {
      {"mirror horizontal", 0, Click("left", 130, 100) + Click("right", 40, 30), "19"},
      {"mirror horizontal, corners reversed", 0, Click("left", 40, 30) + Click("right", 130, 100),
       "19"},
      {"mirror vertical", 1, Click("left", 130, 100) + Click("right", 40, 30), "20"},
      // Reversed, the strips are taken outside the region: here above it
      // down to row 40, clear of the status line, which no replay shows.
      {"mirror vertical, corners reversed", 1, Click("left", 40, 60) + Click("right", 130, 100),
       "20"},
      {"two mirrors, overlapping", 0,
       Click("left", 131, 100) + Click("right", 40, 30) + Click("left", 101, 60) +
           Click("right", 60, 41),
       "19 19"},
      {"doubling horizontal", 2, Click("left", 90, 80) + Click("right", 40, 40), "21"},
      {"doubling horizontal, corners reversed", 2, Click("left", 40, 40) + Click("right", 90, 80),
       "21"},
      {"doubling horizontal past the edge", 2, Click("left", 300, 40) + Click("right", 250, 10),
       "21"},
      {"doubling vertical", 3, Click("left", 90, 80) + Click("right", 40, 40), "22"},
      {"doubling vertical, corners reversed", 3, Click("left", 40, 40) + Click("right", 90, 80),
       "22"},
      {"doubling vertical past the bottom", 3, Click("left", 60, 120) + Click("right", 20, 60),
       "22"},
      {"copy, dropped twice", 4,
       Click("left", 90, 90) + DragRight({{40, 40}, {100, 80}, {160, 110}}) +
           DragRight({{200, 20}, {300, 150}}),
       "9 12 12"},
      {"move", 5, Click("left", 90, 90) + DragRight({{40, 40}, {80, 60}, {150, 100}, {180, 120}}),
       "10( 11)+ 12"},
      {"move, corners reversed, dropped past the edge", 5,
       Click("left", 40, 40) + DragRight({{90, 90}, {200, 150}, {300, 190}}), "10( 11)+ 12"},
      {"animation", 6,
       cut + Click("left", 200, 120) + Click("right", 250, 150) + MoveTo(150, 130) +
           "press left\nwait 400\nmove 330 140\nwait 400\nmove 360 150\nwait 400\nrelease\n"
           "wait 400\n" +
           Click("right", 310, 190),
       "15 16( 17)+ 18( 17)+ 18"},
  };
}

// Each case works in a directory of its own, where its movie file is saved.
class BlockReplay : public ::testing::TestWithParam<Case> {
 protected:
  BlockReplay() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~BlockReplay() override { std::filesystem::current_path(previous_); }

 private:
  support::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_P(BlockReplay, ToolResultEqualsTheRedrawOfItsRecordsAndTheLoadedMovie) {
  const Case& c = GetParam();
  for (int display : {1, 2, 3}) {
    const std::string name = c.name + ", display " + std::to_string(display);
    const std::string script = StartIn(display, c.item) + c.actions;
    auto tool = RunScript(script + Settle(), WithRecords(kScene));
    const Program& p = tool.p();
    const std::string kinds = KindsFrom(p, static_cast<int>(kScene.size()) + 1);
    EXPECT_TRUE(std::regex_match(kinds, std::regex(c.kinds))) << name << ": " << kinds;
    auto untouched = RunScript(StartIn(display, c.item) + Settle(), WithRecords(kScene));
    EXPECT_NE(FirstDifference(tool.screen(), untouched.screen()), "") << name << ": no change";

    // The same run, then both buttons.
    auto redrawn = RunScript(script + RedrawByBothButtons() + Settle(), WithRecords(kScene));
    EXPECT_EQ(FirstDifference(tool.screen(), redrawn.screen()), "") << name << ", redrawn";

    // Saved as a movie, which redraws, then loaded in a program of its own.
    const std::string file = "BLOCK" + std::to_string(display);
    auto saved = RunScript(
        script + ChooseSecondMenuItem(7) + "type " + file + "\nkey Enter\nwait 3000\n" + Settle(),
        WithRecords(kScene));
    EXPECT_EQ(FirstDifference(tool.screen(), saved.screen()), "") << name << ", saved";
    auto loaded = RunScript(InLineTool(
        ChooseSecondMenuItem(8) + "type " + file + "\nkey Enter\nwait 3000\n" + Settle(), display));
    EXPECT_EQ(loaded.p().log.recordCount(), p.log.recordCount()) << name;
    EXPECT_EQ(FirstDifference(tool.screen(), loaded.screen()), "") << name << ", loaded";
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char ch : info.param.name)
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Tools, BlockReplay, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace velmora
