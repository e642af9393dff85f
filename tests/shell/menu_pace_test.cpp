// The pace of the pop-up menus on the script host's clock: a turn of the
// tracking loop (the mouse read, the flashes and the pass wait) lasts 80
// to 100 ms in both menus, so that the highlight moves at most one item in
// 80 ms and a steady hand takes it from item 0 to item 12 within 1.2 s.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/entries.h"
#include "platform/script/script_host.h"
#include "tests/support/run_program.h"

namespace velmora {
namespace {

using support::ChooseMenuItem;
using support::InLineTool;

// The clock at every mouse read.
class ReadClock : public ScriptHost {
 public:
  using ScriptHost::ScriptHost;
  MouseState mouse() override {
    reads.push_back(clock());
    return ScriptHost::mouse();
  }
  std::vector<std::chrono::microseconds> reads;
};

struct Run {
  std::unique_ptr<ReadClock> host;
  std::unique_ptr<Program> program;
};

Run RunWithReadClock(const std::string& text) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(text, "pace", script, error)) << error;
  Run run;
  run.host = std::make_unique<ReadClock>(std::move(script));
  run.program = std::make_unique<Program>(*run.host, EntryRows());
  run.program->run();
  return run;
}

// The first menu opened in the corner, or the second through NEXT MENU.
std::string OpenMenu(bool second) {
  return InLineTool(second ? ChooseMenuItem(12) : "move 4 2\nwait 40\n");
}

TEST(MenuPace, ATurnOfEitherMenuLasts80To100Ms) {
  for (bool second : {false, true}) {
    // The pointer held still in the open menu for two seconds.
    auto run = RunWithReadClock(OpenMenu(second) + "wait 2000\n");
    const auto& reads = run.host->reads;
    ASSERT_GE(reads.size(), 20u);
    // The last reads are the menu's, one a turn.
    for (size_t i = reads.size() - 15; i < reads.size(); ++i) {
      const auto turn = reads[i] - reads[i - 1];
      EXPECT_GE(turn, std::chrono::milliseconds(80)) << (second ? "second" : "first");
      EXPECT_LE(turn, std::chrono::milliseconds(100)) << (second ? "second" : "first");
    }
  }
}

TEST(MenuPace, ASteadyHandMovesOneItemIn80MsAndAllTwelveIn1200Ms) {
  for (bool second : {false, true}) {
    for (int motionMs : {200, 400, 800, 1200}) {
      // The pointer moved down one position every 20 ms: slowly, as a hand
      // follows the highlight.
      std::string motion;
      const int start = second ? 122 : 12;
      for (int t = 20; t <= motionMs; t += 20)
        motion += "move 4 " + std::to_string(start + t / 20) + "\nwait 20\n";
      auto run = support::RunScript(OpenMenu(second) + "wait 200\n" + motion);
      const int item = run.program->MenuIndex;
      const std::string name =
          (second ? "second menu, " : "first menu, ") + std::to_string(motionMs) + " ms";
      EXPECT_LE(item, motionMs / 80 + 1) << name;
      if (motionMs == 1200) {
        EXPECT_EQ(item, 12) << name;
      }
    }
  }
}

}  // namespace
}  // namespace velmora
