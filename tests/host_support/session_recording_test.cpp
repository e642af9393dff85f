// Recording a session as the host's answers, and replaying it: the file's
// lines, its regular flushes, the replay's answers, and a whole program
// replayed to the same design and screen.
#include "host_support/session_recording.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/entries.h"
#include "platform/script/script_host.h"
#include "shell/program.h"
#include "tests/support/fake_host.h"

namespace velmora {
namespace {

using std::chrono::milliseconds;
using Kind = SessionReplay::Answer::Kind;
using Call = SessionReplay::Call;

std::filesystem::path TempFile(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() /
         ("velmora-" + std::to_string(getpid()) + "-" + info->name() + "-" + name);
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

KeyEvent Key(KeyEvent::Kind kind, char c = 0, int function = 0) {
  KeyEvent k;
  k.kind = kind;
  k.character = c;
  k.function = function;
  return k;
}

TEST(SessionRecorder, WritesWhatTheProgramReadAndCountsTheRest) {
  const auto path = TempFile("rec");
  support::FakeHost host;
  host.waitLimit = 2;
  host.mouseState = kRestingPointer;
  {
    SessionRecorder recorder(host, path.string());
    ASSERT_TRUE(recorder.ok());
    recorder.key();    // none
    recorder.mouse();  // at rest: nothing new
    recorder.wait(milliseconds{1});
    host.type('a');
    EXPECT_EQ(recorder.key(), Key(KeyEvent::Kind::Character, 'a'));
    host.mouseState = {10, 20, 1};
    recorder.mouse();
    recorder.mouse();  // the same again
    recorder.hold();
    recorder.tone(440, 2);
    host.function(10);
    host.enter();
    host.backspace();
    host.keys.push_back(Key(KeyEvent::Kind::Escape));
    for (int i = 0; i < 4; ++i) recorder.key();
    recorder.key();
    recorder.wait(milliseconds{1});                              // the second wait
    EXPECT_THROW(recorder.wait(milliseconds{1}), HostShutdown);  // the window closes
  }
  EXPECT_EQ(ReadAll(path),
            "velmora-session 1\n"
            "mouse-driver yes\n"
            "3 k 97\n"
            "0 m 10 20 1\n"
            "3 k f10\n"
            "0 k enter\n"
            "0 k backspace\n"
            "0 k escape\n"
            "2 end\n");
  std::filesystem::remove(path);
}

TEST(SessionRecorder, FlushesAsTheSessionGoes) {
  const auto path = TempFile("flush");
  support::FakeHost host;
  host.hasMouse = false;
  auto now = SessionRecorder::Clock::time_point{};
  SessionRecorder recorder(host, path.string(), [&now] { return now; });
  host.mouseState = {1, 2, 0};
  recorder.mouse();
  recorder.key();
  EXPECT_EQ(ReadAll(path), "velmora-session 1\nmouse-driver no\n");  // not yet
  now += milliseconds{300};
  recorder.hold();
  // What came before is on disk, the calls since the last event included.
  EXPECT_EQ(ReadAll(path), "velmora-session 1\nmouse-driver no\n0 m 1 2 0\n2 idle\n");
  recorder.key();
  ASSERT_TRUE(recorder.finish());
  EXPECT_EQ(ReadAll(path), "velmora-session 1\nmouse-driver no\n0 m 1 2 0\n2 idle\n1 idle\n");
  std::filesystem::remove(path);
}

TEST(SessionRecorder, CannotOpenTheFile) {
  support::FakeHost host;
  SessionRecorder recorder(host, (TempFile("none") / "x").string());
  EXPECT_FALSE(recorder.ok());
  recorder.key();  // still passes calls on
}

TEST(SessionReplay, AnswersCallByCall) {
  SessionReplay replay;
  std::string error;
  ASSERT_TRUE(replay.parse(
      "velmora-session 1\r\nmouse-driver no\n2 k 65\n0 m 5 6 3\n1 idle\n1 k f2\n1 end\n", error))
      << error;
  EXPECT_FALSE(replay.mousePresent());
  const struct {
    Call call;
    Kind kind;
  } steps[] = {{Call::Key, Kind::Nothing},   {Call::Time, Kind::Nothing},
               {Call::Key, Kind::Key},       {Call::Mouse, Kind::Mouse},
               {Call::Mouse, Kind::Nothing}, {Call::Key, Kind::Nothing},
               {Call::Key, Kind::Key},       {Call::Time, Kind::Nothing},
               {Call::Time, Kind::End},      {Call::Key, Kind::Exhausted}};
  int i = 0;
  for (const auto& step : steps) {
    const SessionReplay::Answer a = replay.next(step.call);
    EXPECT_EQ(a.kind, step.kind) << "step " << i;
    if (i == 2) {
      EXPECT_EQ(a.key, Key(KeyEvent::Kind::Character, 'A'));
    }
    if (i == 6) {
      EXPECT_EQ(a.key, Key(KeyEvent::Kind::Function, 0, 2));
    }
    if (i == 3) {
      EXPECT_EQ(a.mouse.buttons, 3);
    }
    ++i;
  }
  // A key where the recording has a mouse read: the program went elsewhere.
  ASSERT_TRUE(replay.parse("velmora-session 1\nmouse-driver yes\n0 m 1 1 0\n", error));
  EXPECT_EQ(replay.next(Call::Key).kind, Kind::Mismatch);
}

// A file to open is recorded by its path, any bytes of it kept in one word.
TEST(SessionReplay, GivesBackTheFilesOpenedByTheirPaths) {
  for (const std::string path : {"plain.ANH", "/tmp/two words 100%.ANH", "caf\xc3\xa9\n.png"}) {
    SessionEvent event;
    event.kind = SessionEvent::Kind::Key;
    event.skip = 3;
    event.key.kind = KeyEvent::Kind::Open;
    event.key.path = path;
    event.key.movie = "not recorded";
    const std::string line = FormatSessionEvent(event);
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 3) << line;
    SessionReplay replay;
    std::string error;
    ASSERT_TRUE(replay.parse("velmora-session 1\nmouse-driver yes\n" + line + "\n", error))
        << line << ": " << error;
    ASSERT_EQ(replay.events().size(), 1u);
    EXPECT_EQ(replay.events()[0].key.kind, KeyEvent::Kind::Open);
    EXPECT_EQ(replay.events()[0].key.path, path);
    EXPECT_EQ(replay.events()[0].key.movie, "");
    EXPECT_EQ(replay.events()[0].skip, 3);
  }
  for (const char* bad : {"0 k open", "0 k open %4", "0 k open %zz.ANH", "0 k open a b"}) {
    SessionReplay replay;
    std::string error;
    EXPECT_FALSE(
        replay.parse(std::string("velmora-session 1\nmouse-driver yes\n") + bad + "\n", error))
        << bad;
  }
}

// A click quicker than the reads is recorded with the buttons pressed since
// the last read as a fifth number, and replayed with them.
TEST(SessionRecorder, PressedButtonsSinceTheLastReadRoundTrip) {
  const auto path = TempFile("pressed");
  support::FakeHost host;
  {
    SessionRecorder recorder(host, path.string());
    host.mouseState = {10, 20, 0, 1};
    recorder.mouse();
    host.mouseState = {10, 20, 0, 0};
    recorder.mouse();  // the same place, nothing pressed: new all the same
    ASSERT_TRUE(recorder.finish());
  }
  EXPECT_EQ(ReadAll(path), "velmora-session 1\nmouse-driver yes\n0 m 10 20 0 1\n0 m 10 20 0\n");
  SessionReplay replay;
  std::string error;
  ASSERT_TRUE(replay.parse(ReadAll(path), error)) << error;
  const SessionReplay::Answer first = replay.next(Call::Mouse);
  ASSERT_EQ(first.kind, Kind::Mouse);
  EXPECT_EQ(first.mouse.buttons, 0);
  EXPECT_EQ(first.mouse.pressedSinceRead, 1);
  EXPECT_EQ(replay.next(Call::Mouse).mouse.pressedSinceRead, 0);
  for (const char* bad : {"0 m 1 1 0 0\n", "0 m 1 1 0 4\n", "0 m 1 1 0 1 1\n"})
    EXPECT_FALSE(replay.parse(std::string("velmora-session 1\nmouse-driver yes\n") + bad, error))
        << bad;
  std::filesystem::remove(path);
}

TEST(SessionReplay, RefusesWhatIsNotARecording) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "1: not a recorded session"},
      {"velmora-session 2\n", "1: not a recorded session"},
      {"velmora-session 1\nmouse-driver maybe\n", "2: expected mouse-driver yes or no"},
      {"velmora-session 1\nmouse-driver yes\n0 m 640 0 0\n0 idle\n", "3: not an event"},
      {"velmora-session 1\nmouse-driver yes\n0 k 7\n", "3: not an event"},
      {"velmora-session 1\nmouse-driver yes\n-1 idle\n", "3: not an event"},
      // More skipped calls than a recording can hold on one line.
      {"velmora-session 1\nmouse-driver yes\n9223372036854775807 idle\n", "3: not an event"},
      {"velmora-session 1\nmouse-driver yes\n16777217 m 1 1 0\n", "3: not an event"},
      {"velmora-session 1\nmouse-driver yes\n0 k f11\n", "3: not an event"},
      {"velmora-session 1\nmouse-driver yes\n0 jump\n", "3: not an event"},
  };
  for (const auto& c : cases) {
    SessionReplay replay;
    std::string error;
    EXPECT_FALSE(replay.parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  // A last line cut off while it was written is left out.
  SessionReplay replay;
  std::string error;
  ASSERT_TRUE(replay.parse("velmora-session 1\nmouse-driver yes\n0 k 65\n3 m 1", error));
  EXPECT_EQ(replay.events().size(), 1u);
}

// ------------------------------------------------- a whole program replayed

// A few drawing actions in the line tool: anchors and lines.
constexpr const char* kDrawing =
    "move 320 100\nkey 1\nwait 20\n"
    "move 100 60\npress left\nwait 40\nrelease\nwait 40\n"
    "move 300 150\npress right\nwait 3\nrelease\nwait 300\n"
    "move 500 20\npress right\nwait 3\nrelease\nwait 300\n"
    "move 40 190\npress left\nwait 40\nrelease\nwait 40\n"
    "move 630 180\npress right\nwait 3\nrelease\nwait 300\n";

struct Outcome {
  std::vector<OpRecord> records;
  std::vector<uint8_t> screen;
  std::vector<std::string> failures;
};

Outcome Capture(Program& program, const ScriptHost& host) {
  Outcome out;
  for (int i = 1; i <= program.log.recordCount(); ++i) out.records.push_back(program.log.record(i));
  const Frame f = program.screen.frame();
  out.screen.assign(f.pixels, f.pixels + std::size_t(f.width) * f.height);
  out.failures = host.failures();
  return out;
}

Outcome Record(const std::string& scriptText, const std::filesystem::path& path) {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(scriptText, "draw", script, error)) << error;
  ScriptHost host(std::move(script));
  SessionRecorder recorder(host, path.string());
  Program program(recorder, EntryRows());
  program.run();
  EXPECT_TRUE(recorder.finish());
  return Capture(program, host);
}

Outcome Replay(const std::string& recording, const std::string& scriptText = "") {
  Script script;
  std::string error;
  EXPECT_TRUE(ParseScript(scriptText, "after", script, error)) << error;
  ScriptHost host(std::move(script));
  SessionReplay replay;
  EXPECT_TRUE(replay.parse(recording, error)) << error;
  host.setReplay(std::move(replay), "session");
  Program program(host, EntryRows());
  program.run();
  return Capture(program, host);
}

TEST(SessionReplayProgram, GivesTheSameDesignAndScreen) {
  const auto path = TempFile("session");
  const Outcome original = Record(kDrawing, path);
  // Each press of the left button records a line of no length, as the
  // tool does, and each right press a line.
  ASSERT_EQ(original.records.size(), 5u);
  const std::string recording = ReadAll(path);
  std::filesystem::remove(path);

  const Outcome replayed = Replay(recording);
  EXPECT_TRUE(replayed.failures.empty());
  EXPECT_EQ(replayed.records, original.records);
  EXPECT_TRUE(replayed.screen == original.screen);

  // A script after the replay goes on from where the session stopped: one
  // more line from the last anchor.
  const Outcome continued =
      Replay(recording, "move 200 30\npress right\nwait 3\nrelease\nwait 300\n");
  ASSERT_EQ(continued.records.size(), 6u);
  EXPECT_EQ(std::vector<OpRecord>(continued.records.begin(), continued.records.begin() + 5),
            original.records);
}

TEST(SessionReplayProgram, ACutOffSessionReplaysWhatItKept) {
  const auto path = TempFile("session");
  const Outcome original = Record(kDrawing, path);
  const std::string recording = ReadAll(path);
  std::filesystem::remove(path);
  // As after a crash just after the second right press was read: the
  // lines up to that mouse read are kept.
  std::string kept;
  std::size_t start = 0;
  for (int rights = 0; rights < 2 && start < recording.size();) {
    const std::size_t end = recording.find('\n', start) + 1;
    const std::string line = recording.substr(start, end - start);
    kept += line;
    if (line.find(" m ") != std::string::npos && line.ends_with(" 2\n")) ++rights;
    start = end;
  }
  const Outcome partial = Replay(kept);
  // The left press and the first line; the replay stops at the first call
  // past what was kept, before the poll that read the press returns.
  ASSERT_EQ(partial.records.size(), 2u);
  EXPECT_EQ(partial.records,
            std::vector<OpRecord>(original.records.begin(), original.records.begin() + 2));
}

TEST(SessionReplayProgram, ReportsWhereTheProgramLeavesTheRecording) {
  const auto path = TempFile("session");
  Record(kDrawing, path);
  std::string recording = ReadAll(path);
  std::filesystem::remove(path);
  // The key that chose the display becomes a mouse read.
  const std::size_t at = recording.find(" k 49\n");
  ASSERT_NE(at, std::string::npos);
  recording.replace(at, 6, " m 1 1 0\n");
  const Outcome replayed = Replay(recording);
  ASSERT_EQ(replayed.failures.size(), 1u);
  EXPECT_NE(replayed.failures[0].find("session: the program left the recorded session at call"),
            std::string::npos)
      << replayed.failures[0];
  EXPECT_TRUE(replayed.records.empty());
}

}  // namespace
}  // namespace velmora
