#include "history/movie_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstring>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/entries.h"
#include "design/movie_file.h"
#include "shell/startup.h"
#include "shell/top_row_message.h"
#include "tests/support/fake_host.h"
#include "tests/support/run_entry.h"
#include "tests/support/screens.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::ReadAll;
using support::RunFromEntry;
using support::Settle;
using support::TempDir;
using support::TextAt;
using support::WriteAll;

const std::string kExample =
    "10,20,100,150,3,0,\"\",1\r\n"
    "160,100,40,2,5,6,\"A\",2\r\n"
    "160,100,96,40,5,6,\"PAINT\",6\r\n";

// Each test works in a directory of its own, as the program works in the
// current one.
// A host that lets a test look at the screen at each wait (where a
// message on the top row stands for its two seconds).
struct WatchingHost : support::FakeHost {
  std::function<void(std::chrono::microseconds)> onWait;
  void wait(std::chrono::microseconds d) override {
    if (onWait) onWait(d);
    FakeHost::wait(d);
  }
};

class MovieCommands : public ::testing::Test {
 protected:
  MovieCommands() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~MovieCommands() override { std::filesystem::current_path(previous_); }

  TempDir dir;

 private:
  std::filesystem::path previous_;
};

void ExampleDesign(Program& p) {
  p.log.Append({1, 10, 20, 100, 150, 3, 0, ""});
  p.log.Append({2, 160, 100, 40, 2, 5, 6, "A"});
  p.log.Append({6, 160, 100, 96, 40, 5, 6, "PAINT"});
}

// After the redraw, at normal scale, the flow goes to the line tool.
void ExpectRedrawn(Program& p, Entry next) {
  EXPECT_EQ(next, Entry::LineKey);
  EXPECT_EQ(p.screen.toPixelX(319), 319);
  EXPECT_EQ(p.screen.toPixelY(199), 199);
}

// On the script host the line tool then runs: its label is written.
void ExpectRedrawnInLineTool(Program& p) {
  ExpectRedrawn(p, Entry::LineKey);
  EXPECT_EQ(TextAt(p.screen, 1, 33, 7), "line   ");
}

TEST_F(MovieCommands, SaveListsAsksAtRow22WritesTheFileAndRedraws) {
  for (const char* name : {"OLD.ANH", "b.anh", "x.txt"}) WriteAll(name, "");
  auto run = RunFromEntry(
      "move 320 100\nkey 1\nwait 50\nshot list.png\n"
      "type DESIGN\nkey Enter\nwait 300\n" +
          Settle(),
      Entry::SaveMovie, [](Program& p) {
        ExampleDesign(p);
        p.ReplaySpeed = 7;
      });
  Program& p = run.p();
  EXPECT_EQ(ReadAll("DESIGN.ANH"), kExample);
  EXPECT_EQ(p.ReplaySpeed, 7);  // the save's redraw keeps the speed
  EXPECT_EQ(p.log.recordCount(), 3);
  EXPECT_EQ(p.screen.pixel(55, 85), 3);  // the line, redrawn
  ExpectRedrawnInLineTool(p);
  EXPECT_EQ(dir.names(),
            (std::set<std::string>{"DESIGN.ANH", "OLD.ANH", "b.anh", "list.png", "x.txt"}));
}

// The screens while the name is asked for, caught at the first step that
// finds no key waiting: the listing from row 1 down in columns, the prompt
// at row 22.
struct AskedScreen {
  std::string row1, row2, row3, row22;
  Entry next = Entry::LineKey;  // where the command handed the flow
};

AskedScreen RunCommand(support::FakeHost& host, Program& p, void (*command)(Program&),
                       const std::string& typed) {
  AskedScreen seen;
  bool asked = false;
  host.onEmpty = [&] {
    if (asked || p.screen.cursorRow() != kPromptRow || p.screen.cursorColumn() != 29) return;
    asked = true;
    seen.row1 = TextAt(p.screen, 1, 1, 40);
    seen.row2 = TextAt(p.screen, 2, 1, 40);
    seen.row3 = TextAt(p.screen, 3, 1, 40);
    seen.row22 = TextAt(p.screen, 22, 1, 28);
    host.type(typed);
    host.enter();
  };
  try {
    command(p);
  } catch (const Transfer& transfer) {
    seen.next = transfer.entry;
  }
  host.onEmpty = nullptr;
  return seen;
}

TEST_F(MovieCommands, PromptsAndListingOfBothCommands) {
  for (const char* name : {"ROSE.ANH", "a.anh", "notes.txt"}) WriteAll(name, "");
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  ExampleDesign(p);
  const AskedScreen save = RunCommand(host, p, SaveMovie, "X");
  EXPECT_EQ(save.row22, kSavePrompt);
  EXPECT_EQ(save.row1, "ROSE.ANH" + std::string(32, ' '));
  EXPECT_EQ(save.row2, "a.anh" + std::string(35, ' '));
  const AskedScreen load = RunCommand(host, p, LoadMovie, "X");
  EXPECT_EQ(load.row22, kLoadPrompt);
  EXPECT_EQ(load.row1, "ROSE.ANH" + std::string(32, ' '));
  EXPECT_EQ(load.row2, "X.ANH" + std::string(35, ' '));
  EXPECT_EQ(load.row3, "a.anh" + std::string(35, ' '));
  EXPECT_EQ(p.log.recordCount(), 6);

  // Nothing to list: the prompt follows on an empty screen.
  for (const char* name : {"ROSE.ANH", "a.anh", "X.ANH"}) std::filesystem::remove(name);
  const AskedScreen none = RunCommand(host, p, LoadMovie, "NONE");
  EXPECT_EQ(none.row1, std::string(40, ' '));
  EXPECT_EQ(p.log.recordCount(), 6);
}

// Loading behind 12 records: the count at row 1, column 22 before each
// record, the records that loading draws drawn at once (a paint is left to
// the redraw), then speed 1 and the redraw of everything.
// The listing fills rows 1 to 21 in columns, never the prompt's row, and
// counts what does not fit.
TEST_F(MovieCommands, ListingFitsAboveThePromptAndCountsTheRest) {
  const struct {
    int display;
    int files;
    const char* longName;  // one more file, or none
    int row;
    int column;
    const char* cell;  // what stands there
  } cases[] = {
      {1, 21, nullptr, 21, 1, "F021.ANH"},
      {1, 22, nullptr, 1, 11, "F022.ANH"},
      {1, 84, nullptr, 21, 31, "F084.ANH"},
      {1, 260, nullptr, 21, 23, "+198 more"},
      {2, 260, nullptr, 21, 67, "+114 more"},
      {1, 3, "A-NAME-OF-THIRTY-BYTES-ABC.ANH", 1, 1, "A-NAME-OF-THIRTY-BYTES-ABC.ANH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.display) + " " + std::to_string(c.files));
    for (const auto& entry : std::filesystem::directory_iterator("."))
      std::filesystem::remove(entry.path());
    for (int i = 1; i <= c.files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d.ANH", i);
      WriteAll(name, "");
    }
    if (c.longName != nullptr) WriteAll(c.longName, "");
    support::FakeHost host;
    Program p(host, EntryRows());
    SetUpDisplay(p, c.display);
    std::string row22;
    std::string cell;
    host.onEmpty = [&] {
      if (p.screen.cursorRow() != kPromptRow || p.screen.cursorColumn() != 29 || !row22.empty())
        return;
      row22 = TextAt(p.screen, 22, 1, 28);
      cell = TextAt(p.screen, c.row, c.column, static_cast<int>(std::strlen(c.cell)));
      host.type("NONE");
      host.enter();
    };
    try {
      LoadMovie(p);
    } catch (const Transfer&) {
    }
    EXPECT_EQ(row22, kLoadPrompt);
    EXPECT_EQ(cell, c.cell);
  }
}

TEST_F(MovieCommands, LoadOpensTheListedFileWhateverItsCase) {
  WriteAll("lower.anh", "0,0,60,60,3,0,\"\",5\r\n");
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  RunCommand(host, p, LoadMovie, "lower");
  EXPECT_EQ(p.log.recordCount(), 1);
  RunCommand(host, p, LoadMovie, "LOWER");
  EXPECT_EQ(p.log.recordCount(), 2);
}

TEST_F(MovieCommands, LoadShowsTheCountDrawsByTheTableAndRedrawsAtSpeedOne) {
  WriteAll("LOAD.ANH",
           "0,0,60,60,3,0,\"\",5\r\n"       // filled box: drawn while loading
           "90,20,0,3,3,0,\"1\",7\r\n"      // paint: only by the redraw
           "80,10,100,30,3,0,\"\",4\r\n");  // box around the paint's seed
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  for (int i = 0; i < 12; ++i) p.log.Append({4, 200, 100, 210, 110, 1, 0, ""});
  p.ReplaySpeed = 50;
  std::set<std::string> counts;
  bool boxSeenWhileLoading = false, paintSeenWhileLoading = false;
  bool asked = false;
  host.onEmpty = [&] {
    if (!asked && p.screen.cursorRow() == kPromptRow && p.screen.cursorColumn() == 29) {
      asked = true;
      host.type("LOAD");
      host.enter();
    }
    if (!asked || p.ReplaySpeed != 50) return;  // only while loading
    counts.insert(TextAt(p.screen, 1, 22, 4));
    boxSeenWhileLoading |= p.screen.pixel(30, 30) == 3;
    paintSeenWhileLoading |= p.screen.pixel(90, 20) == 3;
  };
  Entry next = Entry::Quit;
  try {
    LoadMovie(p);
  } catch (const Transfer& transfer) {
    next = transfer.entry;
  }
  EXPECT_TRUE(counts.count(" 12 ") && counts.count(" 13 ") && counts.count(" 14 "));
  EXPECT_TRUE(boxSeenWhileLoading);
  EXPECT_FALSE(paintSeenWhileLoading);
  EXPECT_EQ(p.ReplaySpeed, 1);
  ASSERT_EQ(p.log.recordCount(), 15);
  EXPECT_EQ(p.log.record(13), (OpRecord{5, 0, 0, 60, 60, 3, 0, ""}));
  EXPECT_EQ(p.screen.pixel(90, 20), 3);  // the paint, by the redraw
  ExpectRedrawn(p, next);
}

// A function key's handler that runs during the load's walk sees the
// screen as it stands when every record before has been drawn, however
// much of the walk nobody else can see; and the walk leaves the log and
// the block buffers as drawing every record does. The key is pressed at
// the start of a record; the handler re-arms it and takes time. A host
// whose keys come at any moment gives each press at once; one whose keys
// come with time gives none while the walk runs but the one waiting when
// it starts.
TEST(LoadWalk, ShowsAKeyHandlerEveryRecordBeforeIt) {
  const std::vector<OpRecord> withBlock = {
      {5, 0, 0, 60, 40, 3, 0, ""},     // filled box
      {9, 150, 0, 230, 30, 0, 0, ""},  // block over the count, taken
      {1, 0, 0, 319, 199, 2, 0, ""},   // drawn after the last block taken
      {4, 10, 10, 300, 190, 1, 0, ""},   {12, 0, 0, 100, 100, 0, 0, ""},  // the block put down
      {6, 0, 0, 100, 96, 0, 0, "HELLO"},                                  // letters
      {3, 160, 100, 40, 1, 5, 0, ""},
  };
  const std::vector<OpRecord> noBlock(withBlock.begin() + 2, withBlock.end());
  struct TimedHost : support::FakeHost {
    explicit TimedHost(bool withTime) { keysComeWithTime_ = withTime; }
  };
  const auto blockPixels = [](Program& p) {
    p.screen.ClearScreen();
    p.screen.PutBlock(0, 0, p.MainBlock, PutAction::Overwrite);
    return support::Pixels(p.screen);
  };
  for (const std::vector<OpRecord>* records : {&withBlock, &noBlock}) {
    // Every record drawn, and the screen before each.
    support::FakeHost referenceHost;
    Program reference(referenceHost, EntryRows());
    SetUpDisplay(reference, 1);
    std::vector<std::vector<int>> before;
    for (const OpRecord& r : *records) {
      before.push_back(support::Pixels(reference.screen));
      reference.screen.MoveTextCursor(1, layout::kLoadCountColumn);
      reference.screen.PrintNumber(reference.log.recordCount(), true);
      reference.log.AppendAll(r);
      if (RowFor(r.kind).drawnWhileLoading) DrawRecord(reference.drawTarget(), r);
    }
    const std::vector<int> referenceBlock = blockPixels(reference);
    for (const bool withTime : {false, true}) {
      for (int presses = 0; presses <= 4; ++presses) {
        SCOPED_TRACE(testing::Message() << records->size() << " records, keys with time "
                                        << withTime << ", presses " << presses);
        TimedHost host(withTime);
        Program p(host, EntryRows());
        SetUpDisplay(p, 1);
        std::vector<std::vector<int>> seen;
        p.keyboard.TrapFunctionKey(1, [&] {
          seen.push_back(support::Pixels(p.screen));
          p.keyboard.EnableFunctionKey(1);
          p.Wait(std::chrono::microseconds{1});
        });
        p.keyboard.EnableFunctionKey(1);
        int pressed = 0;
        host.onEmpty = [&] {
          if (pressed < presses && pressed == static_cast<int>(seen.size()) &&
              p.log.recordCount() == pressed) {
            ++pressed;
            host.function(1);
          }
        };
        p.keyboard.hostHadTime();
        AppendLoadedRecords(p, *records);
        ASSERT_EQ(static_cast<int>(seen.size()), withTime ? std::min(presses, 1) : presses);
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i] == before[i]) << i;
        ASSERT_EQ(p.log.recordCount(), static_cast<int>(records->size()));
        for (int i = 1; i <= p.log.recordCount(); ++i)
          EXPECT_EQ(p.log.record(i), (*records)[i - 1]);
        EXPECT_TRUE(blockPixels(p) == referenceBlock);
      }
    }
  }
}

TEST_F(MovieCommands, LoadKeepsTheLogWhenTheFileCannotBeRead) {
  std::filesystem::create_directory("DIR.ANH");
  ASSERT_EQ(::mkfifo("FIFO.ANH", 0644), 0);  // no writer: opening must not wait
  WriteAll("FULL.ANH", kExample);
  struct Case {
    const char* name;
    bool failRead;
    int before, after;
  };
  for (const Case& c :
       {Case{"MISSING", false, 2, 2}, Case{"DIR", false, 2, 2}, Case{"FULL", true, 2, 2},
        Case{"FULL", false, 1999, 2000}, Case{"FULL", false, 2000, 2000}}) {
    support::FakeHost host;
    Program p(host, EntryRows());
    SetUpDisplay(p, 1);
    for (int i = 0; i < c.before; ++i) p.log.Append({1, 0, 0, 5, 5, 1, 0, ""});
    if (c.failRead) p.files.readFaults.failAtByte = 10;
    const AskedScreen seen = RunCommand(host, p, LoadMovie, c.name);
    EXPECT_EQ(p.log.recordCount(), c.after) << c.name;
    EXPECT_EQ(p.log.record(c.before), (OpRecord{1, 0, 0, 5, 5, 1, 0, ""})) << c.name;
    EXPECT_EQ(p.log.record(OperationLog::kLastSlot), OpRecord{});  // nothing past the log
    ExpectRedrawn(p, seen.next);
  }
}

// A read that fails part-way keeps every record read before it, behind the
// log's own, and says so on the top row for about two seconds with the
// low error tone; the redraw follows. The first 64 KiB chunk reads, the
// next fails: 65536 / 34 = 1927 whole lines of 34 bytes came before it.
TEST_F(MovieCommands, LoadKeepsTheRecordsReadBeforeAReadError) {
  const std::string line = "10,20,100,150,3,0,\"abcdefghij\",1\r\n";
  ASSERT_EQ(line.size(), 34u);
  std::string file;
  for (int i = 0; i < 2000; ++i) file += line;
  WriteAll("LONG.ANH", file);
  WatchingHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  for (int i = 0; i < 5; ++i) p.log.Append({4, 200, 100, 210, 110, 1, 0, ""});
  p.files.readFaults.failAtByte = 70000;
  std::string shown;
  std::chrono::microseconds shownFor{0};
  host.onWait = [&](std::chrono::microseconds d) {
    const std::string row = TextAt(p.screen, 1, 1, 40);
    if (row.find("read error") == std::string::npos) return;
    shown = row;
    shownFor += d;
  };
  const AskedScreen seen = RunCommand(host, p, LoadMovie, "LONG");
  ASSERT_EQ(p.log.recordCount(), 5 + 1927);
  EXPECT_EQ(p.log.record(5), (OpRecord{4, 200, 100, 210, 110, 1, 0, ""}));
  EXPECT_EQ(p.log.record(6), (OpRecord{1, 10, 20, 100, 150, 3, 0, "abcdefghij"}));
  EXPECT_EQ(p.log.record(5 + 1927), p.log.record(6));
  EXPECT_EQ(shown, "1927 records loaded, then a read error  ");
  EXPECT_GE(shownFor, std::chrono::milliseconds(1500));
  EXPECT_LE(shownFor, std::chrono::milliseconds(2000));
  ASSERT_FALSE(host.tones.empty());
  EXPECT_EQ(host.tones.back().hz, 220);
  EXPECT_EQ(TextAt(p.screen, 1, 1, 40).find("read error"), std::string::npos);  // cleared
  ExpectRedrawn(p, seen.next);
  EXPECT_EQ(LoadedThenReadError(1), "1 record loaded, then a read error");
}

// A CR alone ends a line as an LF alone does: the two lines are two
// records, and a save writes them back with CR LF and no CR in a text.
TEST_F(MovieCommands, LoadTakesACrAloneAsTheEndOfALine) {
  WriteAll("CR.ANH", "1,2,3,4,5,6,\"\",1\r7,8,9,10,11,12,\"x\",4\r");
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  RunCommand(host, p, LoadMovie, "CR");
  ASSERT_EQ(p.log.recordCount(), 2);
  EXPECT_EQ(p.log.record(1), (OpRecord{1, 1, 2, 3, 4, 5, 6, ""}));
  EXPECT_EQ(p.log.record(2), (OpRecord{4, 7, 8, 9, 10, 11, 12, "x"}));
  RunCommand(host, p, SaveMovie, "BACK");
  EXPECT_EQ(ReadAll("BACK.ANH"), "1,2,3,4,5,6,\"\",1\r\n7,8,9,10,11,12,\"x\",4\r\n");
}

// The save walks the records through the anchor, as replay does: when the
// file is closed, before the redraw (which walks them again), the anchor
// is the first point of the last record.
TEST_F(MovieCommands, SaveLeavesTheAnchorAtTheLastRecordsFirstPoint) {
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  ExampleDesign(p);  // the last record's first point: (160, 100)
  p.AnchorX = 7;
  p.AnchorY = 8;
  std::pair<int, int> atLastFileStep{0, 0};  // the close
  {
    support::StepWatch watch(p, [&](support::StepWatch::Service service) {
      if (service == support::StepWatch::Service::Files) atLastFileStep = {p.AnchorX, p.AnchorY};
    });
    RunCommand(host, p, SaveMovie, "WALK");
  }
  ASSERT_EQ(ReadAll("WALK.ANH"), kExample);
  EXPECT_EQ(atLastFileStep, std::make_pair(160, 100));
}

// Whatever fails in a save, the old file is byte for byte what it was, no
// other file is left, the log is unchanged and the redraw follows.
TEST_F(MovieCommands, EveryFailurePointOfASaveKeepsTheOldFile) {
  const std::string old = "1,2,3,4,5,6,\"old\",1\r\n";
  using Step = WriteFaults::Step;
  std::vector<WriteFaults> faults = {
      {Step::Open, 0}, {Step::Flush, 0}, {Step::Sync, 0}, {Step::Close, 0}, {Step::Rename, 0}};
  for (size_t byte = 0; byte < kExample.size(); ++byte) faults.push_back({Step::Write, byte});
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  ExampleDesign(p);
  for (const WriteFaults& f : faults) {
    WriteAll("KEEP.ANH", old);
    p.files.writer.faults = f;
    const AskedScreen seen = RunCommand(host, p, SaveMovie, "KEEP");
    ASSERT_EQ(ReadAll("KEEP.ANH"), old) << static_cast<int>(f.failAt) << " " << f.failAtByte;
    ASSERT_EQ(dir.names(), std::set<std::string>{"KEEP.ANH"});
    ASSERT_EQ(p.log.recordCount(), 3);
    ExpectRedrawn(p, seen.next);
  }
  p.files.writer.faults = {};
  RunCommand(host, p, SaveMovie, "KEEP");
  EXPECT_EQ(ReadAll("KEEP.ANH"), kExample);

  // A name that is a directory is a real failure of the same kind.
  std::filesystem::create_directory("DIR.ANH");
  RunCommand(host, p, SaveMovie, "DIR");
  EXPECT_TRUE(std::filesystem::is_directory("DIR.ANH"));
  EXPECT_EQ(dir.names(), (std::set<std::string>{"DIR.ANH", "KEEP.ANH"}));
}

// A save that cannot be written and a load that cannot open its file say
// so on the top row for about two seconds with the low error tone, then
// the redraw follows; a save that works says nothing.
TEST_F(MovieCommands, AFailedSaveOrLoadSaysSo) {
  std::filesystem::create_directory("DIR.ANH");
  const struct {
    void (*command)(Program&);
    const char* typed;
    WriteFaults faults;
    const char* says;  // "" for nothing
  } cases[] = {
      {SaveMovie, "DIR", {}, "NOT SAVED: DIR.ANH"},
      {SaveMovie, "FULL", {WriteFaults::Step::Write, 10}, "NOT SAVED: FULL.ANH"},
      {SaveMovie, "GOOD", {}, ""},
      {LoadMovie, "MISSING", {}, "CANNOT LOAD MISSING.ANH"},
      {LoadMovie, "GOOD", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WatchingHost host;
    Program p(host, EntryRows());
    SetUpDisplay(p, 1);
    ExampleDesign(p);
    p.files.writer.faults = c.faults;
    std::string shown;
    std::chrono::microseconds shownFor{0};
    host.onWait = [&](std::chrono::microseconds d) {
      const std::string row = TextAt(p.screen, 1, 1, 40);
      if (row.find("SAVED") == std::string::npos && row.find("LOAD ") == std::string::npos) return;
      shown = row.substr(0, row.find_last_not_of(' ') + 1);
      shownFor += d;
    };
    host.tones.clear();
    const AskedScreen seen = RunCommand(host, p, c.command, c.typed);
    EXPECT_EQ(shown, c.says);
    if (*c.says != '\0') {
      EXPECT_GE(shownFor, std::chrono::milliseconds(1500));
      ASSERT_FALSE(host.tones.empty());
      EXPECT_EQ(host.tones.back().hz, 220);
    }
    EXPECT_FALSE(std::filesystem::exists("FULL.ANH"));
    ExpectRedrawn(p, seen.next);
  }
}

// A function key in the middle of a save takes the flow away before the
// close: nothing of the new file is written.
TEST_F(MovieCommands, ASaveTakenAwayByAKeyWritesNothing) {
  WriteAll("KEEP.ANH", "old");
  support::FakeHost host;
  Program p(host, EntryRows());
  SetUpDisplay(p, 1);
  for (int i = 0; i < 50; ++i) p.log.Append({1, 0, 0, 5, 5, 1, 0, ""});
  p.keyboard.EnableFunctionKey(10);
  bool asked = false;
  host.onEmpty = [&] {
    if (asked || p.screen.cursorRow() != kPromptRow || p.screen.cursorColumn() != 29) return;
    asked = true;
    host.type("KEEP");
    host.enter();
    host.function(10);  // held while the line is typed, then fires at the next step
  };
  EXPECT_THROW(SaveMovie(p), Transfer);
  EXPECT_EQ(ReadAll("KEEP.ANH"), "old");
  EXPECT_EQ(dir.names(), std::set<std::string>{"KEEP.ANH"});
}

// Save, then load into an empty log on the script host: every field of
// every kind comes back.
TEST_F(MovieCommands, SaveThenLoadGivesBackEveryRecord) {
  std::vector<OpRecord> records;
  for (int16_t kind = 0; kind <= 22; ++kind) {
    records.push_back({kind, static_cast<int16_t>(-kind), 32767, -32768, kind, 0,
                       static_cast<int16_t>(kind * 3), kind % 2 ? "a,b\"c\"," : ""});
  }
  auto saved = RunFromEntry("move 320 100\nkey 1\nwait 50\ntype ALL\nkey Enter\nwait 2000\n",
                            Entry::SaveMovie, [&](Program& p) {
                              for (const OpRecord& r : records) p.log.AppendAll(r);
                            });
  ASSERT_TRUE(std::filesystem::exists("ALL.ANH"));
  auto loaded =
      RunFromEntry("move 320 100\nkey 1\nwait 50\ntype ALL\nkey Enter\nwait 2000\n" + Settle(),
                   Entry::LoadMovie);
  Program& p = loaded.p();
  ASSERT_EQ(p.log.recordCount(), static_cast<int>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(p.log.record(static_cast<int>(i) + 1), records[i]) << "kind " << i;
  }
  EXPECT_EQ(p.ReplaySpeed, 1);
  ExpectRedrawnInLineTool(p);
}

}  // namespace
}  // namespace velmora
